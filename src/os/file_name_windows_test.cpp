/*
 * Runs a table of paths through file_name_of and compares the piece left after the last separator
 * of either kind, with mixed separators, a network share and empty names among them.
 */
#include "os/file_name.h"

#include <gtest/gtest.h>

namespace {

// Both '/' and '\' separate the folders of a Windows path.
TEST(FileName, LastPieceAfterTheLastSlashOrBackslash) {
  const struct {
    std::string path;
    std::string name;
  } cases[] = {
      {"engine.csv", "engine.csv"},
      {"out/engine.csv", "engine.csv"},
      {"back\\sl\\ash.csv", "ash.csv"},
      {"C:\\x/y\\engine.csv", "engine.csv"},
      {"C:/x\\y/engine.csv", "engine.csv"},
      {"\\\\server\\share\\engine.csv", "engine.csv"},
      {"dir\\", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(file_name_of(c.path), c.name) << c.path;
  }
}

}  // namespace
