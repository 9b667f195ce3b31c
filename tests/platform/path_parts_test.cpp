/*
 * Checks how a path splits into file name and directory, and how a single directory is made. The
 * split works on text alone, so its paths need not exist; the directory test works in a fresh
 * folder under /tmp.
 */
#include "platform/path_parts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace qm::platform {
namespace {

struct PartsCase {
  const char* path;
  const char* file;
  const char* dir;
};

// The separator before the file name belongs to neither part, except at the root or when doubled;
// a path ending in one has an empty file name.
TEST(PathParts, FileAndDirectoryParts) {
  const PartsCase cases[] = {
      {"/data/INTRO.BIG", "INTRO.BIG", "/data"},
      {"/INTRO.BIG", "INTRO.BIG", "/"},            // the root keeps its separator
      {"INTRO.BIG", "INTRO.BIG", ""},              // no separator: no directory part
      {"data//INTRO.BIG", "INTRO.BIG", "data//"},  // a doubled separator stays
      {"data/", "", "data"},
      {"", "", ""},
      {"a/b/c.cel", "c.cel", "a/b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileNamePart(c.path), c.file);
    EXPECT_EQ(DirectoryPart(c.path), c.dir);
  }
}

TEST(PathParts, MakeDirectoryCreatesOneLevelAndRefusesExisting) {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array.
  char tmpl[] = "/tmp/qm_parts_XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  EXPECT_EQ(MakeDirectory(root + "/d"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(root + "/d"));
  EXPECT_EQ(MakeDirectory(root + "/d"), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(MakeDirectory(root + "/x/y"), -1);  // one level only
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace qm::platform
