#include "os/file_name.h"

#include <gtest/gtest.h>

namespace {

// Only '/' separates: a backslash is a character of a Linux file name.
TEST(FileName, LastPieceAfterTheLastSlash) {
  const struct {
    std::string path;
    std::string name;
  } cases[] = {
      {"engine.csv", "engine.csv"},
      {"out/engine.csv", "engine.csv"},
      {"/a/b/engine.csv", "engine.csv"},
      {"back\\sl\\ash.csv", "back\\sl\\ash.csv"},
      {"dir/back\\slash.csv", "back\\slash.csv"},
      {"C:\\x\\sample.zlcprj", "C:\\x\\sample.zlcprj"},
      {"dir/", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(file_name_of(c.path), c.name) << c.path;
  }
}

}  // namespace
