#include "disc/disc_names.h"

#include <gtest/gtest.h>

namespace qm::disc {
namespace {

TEST(DiscNames, EscapesWhatAHostPathCannotHold) {
  const std::pair<std::string, std::string> cases[] = {
      {"wall w/ light", "wall w%2F light"},
      {"100%", "100%25"},
      {"%2F", "%252F"},
      {"a\x7F\x01", "a%7F%01"},
      {".", "%2E"},
      {"..", "%2E%2E"},
      {"...", "..."},
      {"", "%00"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const auto& [stored, shown] : cases) EXPECT_EQ(EscapeName(stored), shown) << stored;
}

TEST(DiscNames, RepeatedNamesGetSuffixesThatNothingElseHas) {
  EXPECT_EQ(ShownNames({"a", "b", "a", "a"}), (std::vector<std::string>{"a", "b", "a~2", "a~3"}));
  // "a~2" is taken by a stored name: the second "a" skips to ~3.
  EXPECT_EQ(ShownNames({"a", "a", "a~2"}), (std::vector<std::string>{"a", "a~3", "a~2"}));
  // Names equal once escaped are repeats too.
  EXPECT_EQ(ShownNames({"x/", "x/"}), (std::vector<std::string>{"x%2F", "x%2F~2"}));
}

TEST(DiscNames, SplitsPathsAndComparesWithoutCase) {
  EXPECT_EQ(SplitDiscPath("/Art//title.cel/"), (std::vector<std::string>{"Art", "title.cel"}));
  EXPECT_TRUE(SplitDiscPath("").empty());
  EXPECT_TRUE(SameNameIgnoringCase("LaunchMe", "launchme"));
  EXPECT_FALSE(SameNameIgnoringCase("a", "ab"));
}

}  // namespace
}  // namespace qm::disc
