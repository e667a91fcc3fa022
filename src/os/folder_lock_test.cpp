/*
 * Exercises the folder lock through calls that every system's version offers, so the same
 * expectations hold for each of them. Several FolderLock objects in one process stand in for
 * separate runs, since a lock held through one object makes a try through another come back busy.
 * The tests go from single tries, through one thread waiting on another, to several threads
 * contending, and end with a folder that cannot be locked.
 */
#include "os/folder_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace {

TEST(FolderLock, OneHolderAtATimeWhateverThePathNamesTheFolderBy) {
  // The bare name "engine.csv" below means the working folder, so the temporary folder has to be
  // that folder for both spellings to meet on one lock.
  TempFolder folder(FolderRole::working);
  FolderLock first;
  FolderLock second;
  ASSERT_EQ(try_lock_folder_of("engine.csv", &first), FolderLockTry::taken);
  // Another file of the folder, named by its full path: the same lock.
  EXPECT_EQ(try_lock_folder_of(folder.path + "/other.csv", &second), FolderLockTry::busy);
  // A try that fails leaves the object unheld, so its destructor has nothing to close.
  EXPECT_EQ(second.handle, -1);
  unlock_folder(&first);
  EXPECT_EQ(first.handle, -1);
  EXPECT_EQ(try_lock_folder_of(folder.path + "/other.csv", &second), FolderLockTry::taken);
  unlock_folder(&second);
  // A lock that goes out of scope is given up.
  {
    FolderLock scoped;
    ASSERT_EQ(try_lock_folder_of("engine.csv", &scoped), FolderLockTry::taken);
  }
  EXPECT_EQ(try_lock_folder_of("engine.csv", &first), FolderLockTry::taken);
  unlock_folder(&first);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

TEST(FolderLock, FoldersAreLockedApart) {
  TempFolder one;
  TempFolder other;
  FolderLock first;
  FolderLock second;
  ASSERT_EQ(try_lock_folder_of(one.path + "/engine.csv", &first), FolderLockTry::taken);
  EXPECT_EQ(try_lock_folder_of(other.path + "/engine.csv", &second), FolderLockTry::taken);
}

TEST(FolderLock, AWaitEndsOnceTheHolderLetsGo) {
  TempFolder folder;
  const std::string export_path = folder.path + "/engine.csv";
  FolderLock holder;
  ASSERT_EQ(try_lock_folder_of(export_path, &holder), FolderLockTry::taken);
  FolderLock waiter;
  std::atomic<bool> waited{false};
  bool taken = false;
  std::thread waiting([&] {
    taken = wait_for_folder_lock(export_path, &waiter);
    waited = true;
  });
  // Timing cannot make this fail wrongly: the flag stays false while the holder has the lock,
  // however late the thread starts.
  EXPECT_FALSE(waited) << "the wait ended while the lock was held";
  unlock_folder(&holder);
  // The join comes before `taken` is read: it is a plain bool written by the other thread.
  waiting.join();
  EXPECT_TRUE(taken);
  FolderLock third;
  // Busy here shows that the waiter really holds the lock, not merely that its wait returned true.
  EXPECT_EQ(try_lock_folder_of(export_path, &third), FolderLockTry::busy);
  unlock_folder(&waiter);
  EXPECT_EQ(try_lock_folder_of(export_path, &third), FolderLockTry::taken);
}

// Holders that take the lock again and again, all at once, never hold it together: the lock is
// given up and taken in the same instants that a run's end and the next run's start meet.
TEST(FolderLock, HoldersThatComeAndGoNeverHoldItTogether) {
  constexpr int HOLDERS = 4;
  constexpr int ROUNDS = 25;
  TempFolder folder;
  const std::string export_path = folder.path + "/engine.csv";
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  std::atomic<int> failed_waits{0};
  std::vector<std::thread> holders;
  for (int holder = 0; holder < HOLDERS; ++holder) {
    holders.emplace_back([&] {
      for (int round = 0; round < ROUNDS; ++round) {
        FolderLock lock;
        if (!wait_for_folder_lock(export_path, &lock)) {
          ++failed_waits;
          continue;
        }
        // The count after the increment is 1 for a holder that is alone; a second one entering
        // meanwhile would get 2 and be counted as an overlap. The decrement comes before `lock` is
        // destroyed at the end of the round, so the next holder starts from 0.
        if (++inside != 1) ++overlaps;
        --inside;
      }
    });
  }
  for (std::thread& holder : holders) holder.join();
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(failed_waits, 0);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

TEST(FolderLock, AMissingFolderCannotBeLocked) {
  TempFolder folder;
  const std::string export_path = folder.path + "/missing/engine.csv";
  FolderLock lock;
  EXPECT_EQ(try_lock_folder_of(export_path, &lock), FolderLockTry::unavailable);
  EXPECT_FALSE(wait_for_folder_lock(export_path, &lock));
  EXPECT_EQ(lock.handle, -1);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

}  // namespace
