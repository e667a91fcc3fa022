#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "os/folder_lock.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

TEST(FolderLockWindows, TheFolderOfAFile) {
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"engine.csv", ""},
      {"ci\\engine.csv", "ci"},
      {"ci/out\\engine.csv", "ci/out"},
      {"C:engine.csv", "C:"},
      {"C:\\engine.csv", "C:\\"},
      {"C:\\work\\engine.csv", "C:\\work"},
      {"\\engine.csv", "\\"},
      {"\\\\server\\share\\engine.csv", "\\\\server\\share"},
  };
  for (const auto& c : cases) EXPECT_EQ(folder_of_file(c.path), c.folder) << c.path;
}

// The lock file is there, hidden, only while a run holds it.
TEST(FolderLockWindows, TheLockFileIsThereOnlyWhileHeld) {
  TempFolder folder;
  const std::string lock_path = folder.path + "/" + std::string(LOCK_FILE_NAME);
  FolderLock lock;
  ASSERT_EQ(try_lock_folder_of(folder.path + "\\engine.csv", &lock), FolderLockTry::taken);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{std::string(LOCK_FILE_NAME)});
  const DWORD attributes = GetFileAttributesW(utf8_path(lock_path).c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
  unlock_folder(&lock);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

// A folder of the lock file's name is nobody's lock: the run goes on without one rather than
// wait for ever.
TEST(FolderLockWindows, ALockFileNameTakenByAFolderIsNoLock) {
  TempFolder folder;
  std::filesystem::create_directory(utf8_path(folder.path + "/" + std::string(LOCK_FILE_NAME)));
  FolderLock lock;
  EXPECT_EQ(try_lock_folder_of(folder.path + "/engine.csv", &lock), FolderLockTry::unavailable);
  EXPECT_FALSE(wait_for_folder_lock(folder.path + "/engine.csv", &lock));
}

}  // namespace
