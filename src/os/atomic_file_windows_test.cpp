// The temporary file's mark for deletion is Windows's alone.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "os/atomic_file.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

// Until the commit, the temporary file goes when its handle closes, as every handle does when
// the process ends in any way: here the stream is closed without a commit or a discard.
TEST(AtomicFile, TheTemporaryFileGoesWithItsLastHandle) {
  TempFolder folder;
  const std::string path = folder.path + "/report.pdf";
  write_file(path, "earlier");
  AtomicFile file;
  std::string why;
  ASSERT_TRUE(open_atomic_file(path, &file, &why)) << why;
  EXPECT_TRUE(file.temp_path.starts_with(path + std::string(PARTIAL_FILE_MARK)))
      << file.temp_path;
  std::fputs("unfinished", file.stream);
  std::fclose(file.stream);
  file.stream = nullptr;
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.pdf"});
  EXPECT_EQ(read_file(path), "earlier");
}

// A second file of a commit that another program holds open (a viewer, without sharing its
// deletion) cannot take its name: the first one's earlier file is put back, and the commit
// says the file is in use.
TEST(AtomicFile, AHeldSecondFileLeavesTheFirstAsItWas) {
  TempFolder folder;
  const std::string first_path = folder.path + "/report.pdf";
  const std::string second_path = folder.path + "/summary.json";
  write_file(first_path, "earlier report");
  write_file(second_path, "earlier summary");
  AtomicFile first;
  AtomicFile second;
  std::string why;
  ASSERT_TRUE(open_atomic_file(first_path, &first, &why)) << why;
  ASSERT_TRUE(open_atomic_file(second_path, &second, &why)) << why;
  std::fputs("new report", first.stream);
  std::fputs("new summary", second.stream);
  const HANDLE held = CreateFileA(second_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  AtomicFile* const both[] = {&first, &second};
  std::size_t failed = 0;
  EXPECT_FALSE(commit_atomic_files(both, &failed, &why));
  CloseHandle(held);
  EXPECT_EQ(failed, 1u);
  EXPECT_TRUE(second.final_file_in_use) << why;
  EXPECT_EQ(read_file(first_path), "earlier report");
  EXPECT_EQ(read_file(second_path), "earlier summary");
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"report.pdf", "summary.json"}));
}

// A device's name is written into, never replaced: NUL takes the content and stays a device.
TEST(AtomicFile, ADeviceIsWrittenIntoAtTheCommit) {
  TempFolder folder;
  const std::string beside = folder.path + "/report.pdf";
  EXPECT_EQ(destination_kind("NUL"), DestinationKind::stream);
  EXPECT_EQ(destination_kind(folder.path + "/nul.json"), DestinationKind::stream);
  EXPECT_EQ(destination_kind(folder.path), DestinationKind::folder);
  EXPECT_EQ(destination_kind(beside), DestinationKind::file);
  AtomicFile file;
  std::string why;
  ASSERT_TRUE(open_atomic_stream("NUL", beside, &file, &why)) << why;
  std::fputs("into the device", file.stream);
  EXPECT_TRUE(commit_atomic_file(&file, &why)) << why;
  EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

}  // namespace
