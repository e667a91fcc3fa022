/*
 * Checks names_same_file on pairs of paths, both to files that exist and to files not made yet,
 * with relative and absolute spellings mixed.
 */
#include "os/file_identity.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/files.h"
#include "support/temp_folder.h"

namespace {

TEST(FileIdentity, PathsOfOneFileAndOfOthers) {
  TempFolder folder(FolderRole::working);
  // The folder must exist for sub/../engine.csv to resolve on Linux, and for the full path of
  // sub/new.json to be found.
  std::filesystem::create_directory("sub");
  // Both files hold the same content, so a comparison by content would fail the other.csv case.
  write_file("engine.csv", "x");
  write_file("other.csv", "x");
  const struct {
    std::string a;
    std::string b;
    bool same;
  } cases[] = {
      {"engine.csv", "engine.csv", true},
      {"engine.csv", "./engine.csv", true},
      {"engine.csv", "sub/../engine.csv", true},
      {"engine.csv", folder.path + "/engine.csv", true},
      {"engine.csv", "other.csv", false},
      // Files not made yet, by their full paths.
      {"new.json", "./new.json", true},
      {"new.json", "sub/new.json", false},
      {"sub/new.json", folder.path + "/sub/new.json", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(names_same_file(c.a, c.b), c.same) << c.a << " " << c.b;
  }
}

}  // namespace
