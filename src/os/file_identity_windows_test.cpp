#include "os/file_identity.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/temp_folder.h"

namespace {

// Windows compares names without regard to case, with either slash.
TEST(FileIdentity, NamesCompareAsWindowsComparesThem) {
  TempFolder folder(FolderRole::working);
  write_file("engine.csv", "x");
  EXPECT_TRUE(names_same_file("ENGINE.CSV", "engine.csv"));
  EXPECT_TRUE(names_same_file("New.JSON", ".\\new.json"));
  EXPECT_FALSE(names_same_file("new.json", "new.jsn"));
}

}  // namespace
