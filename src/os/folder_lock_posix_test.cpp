/*
 * Checks what the POSIX folder lock does in its own way: it splits a path at '/' alone, and a held
 * lock adds no entry to the folder.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/folder_lock.h"
#include "support/temp_folder.h"

namespace {

TEST(FolderLockPosix, TheFolderOfAFile) {
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"engine.csv", ""},
      {"ci/engine.csv", "ci"},
      {"ci/out/engine.csv", "ci/out"},
      {"/engine.csv", "/"},
      {"/work/engine.csv", "/work"},
      // A backslash is a character of a name here.
      {"ci\\engine.csv", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(folder_of_file(c.path), c.folder) << c.path;
}

TEST(FolderLockPosix, TheLockIsTheFolderItselfAndNotInherited) {
  TempFolder folder;
  FolderLock lock;
  ASSERT_EQ(try_lock_folder_of(folder.path + "/engine.csv", &lock), FolderLockTry::taken);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{});
  // With this flag the descriptor, and the lock with it, ends at exec instead of passing to a
  // started program.
  EXPECT_NE(fcntl(static_cast<int>(lock.handle), F_GETFD) & FD_CLOEXEC, 0);
}

}  // namespace
