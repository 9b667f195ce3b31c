#include "disc/disc_names.h"

#include <gtest/gtest.h>

#include <tuple>

namespace qm::disc {
namespace {

TEST(DiscNames, EscapesWhatAHostPathCannotHold) {
  // The listing's spelling, and the host file's: the disc's own, "%" a letter like any other.
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"wall w/ light", "wall w%2F light", "wall w%2F light"},
      {"100%", "100%25", "100%"},
      {"100%_done.cel", "100%25_done.cel", "100%_done.cel"},
      {"%2F", "%252F", "%2F"},
      {"a\x7F\x01", "a%7F%01", "a%7F%01"},
      {".", "%2E", "%2E"},
      {"..", "%2E%2E", "%2E%2E"},
      {"...", "...", "..."},
      {"", "%00", "%00"},
      {"caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const auto& [stored, shown, host] : cases) {
    EXPECT_EQ(EscapeName(stored), shown) << stored;
    EXPECT_EQ(HostName(stored), host) << stored;
  }
}

TEST(DiscNames, RepeatedNamesGetSuffixesThatNothingElseHas) {
  EXPECT_EQ(ShownNames({"a", "b", "a", "a"}), (std::vector<std::string>{"a", "b", "a~2", "a~3"}));
  // "a~2" is taken by a stored name: the second "a" skips to ~3.
  EXPECT_EQ(ShownNames({"a", "a", "a~2"}), (std::vector<std::string>{"a", "a~3", "a~2"}));
  // Names equal once escaped are repeats too.
  EXPECT_EQ(ShownNames({"x/", "x/"}), (std::vector<std::string>{"x%2F", "x%2F~2"}));
  // On the host "a/b" is spelled as a stored "a%2Fb" is: the later one gets the suffix.
  EXPECT_EQ(HostNames({"a%2Fb", "a/b"}), (std::vector<std::string>{"a%2Fb", "a%2Fb~2"}));
}

TEST(DiscNames, SplitsPathsAndComparesWithoutCase) {
  EXPECT_EQ(SplitDiscPath("/Art//title.cel/"), (std::vector<std::string>{"Art", "title.cel"}));
  EXPECT_TRUE(SplitDiscPath("").empty());
  EXPECT_TRUE(SameNameIgnoringCase("LaunchMe", "launchme"));
  EXPECT_FALSE(SameNameIgnoringCase("a", "ab"));
}

}  // namespace
}  // namespace qm::disc
