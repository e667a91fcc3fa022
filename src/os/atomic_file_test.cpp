#include "os/atomic_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/system_reasons.h"
#include "support/temp_folder.h"

namespace {

// Needs no discard on failure: a failed open creates nothing, and a failed commit discards the
// file itself. The result of fwrite is not looked at, since the commit checks the stream's error
// flag.
bool write_and_commit(const std::string& path, const std::string& content, std::string* why) {
  AtomicFile file;
  if (!open_atomic_file(path, &file, why)) return false;
  std::fwrite(content.data(), 1, content.size(), file.stream);
  return commit_atomic_file(&file, why);
}

// Two temporary files of one final name are apart, and a discard leaves nothing of either.
TEST(AtomicFile, TemporaryFilesAreApartAndADiscardLeavesNothing) {
  TempFolder folder;
  const std::string path = folder.path + "/report.pdf";
  write_file(path, "earlier");
  AtomicFile first;
  AtomicFile second;
  std::string why;
  ASSERT_TRUE(open_atomic_file(path, &first, &why)) << why;
  // This open also clears leftovers of ended runs; the first file must survive it because its
  // process is still running.
  ASSERT_TRUE(open_atomic_file(path, &second, &why)) << why;
  std::fputs("first", first.stream);
  std::fputs("second", second.stream);
  discard_atomic_file(&first);
  discard_atomic_file(&second);
  discard_atomic_file(&second);  // a second discard finds nothing left to do
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.pdf"});
  EXPECT_EQ(read_file(path), "earlier");
  // A discarded AtomicFile can be used again, as opening resets all its fields.
  ASSERT_TRUE(open_atomic_file(path, &first, &why)) << why;
  std::fputs("committed", first.stream);
  ASSERT_TRUE(commit_atomic_file(&first, &why)) << why;
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.pdf"});
  EXPECT_EQ(read_file(path), "committed");
}

TEST(AtomicFile, FailuresGiveTheSystemsReasonAndLeaveNothingBehind) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path + "/taken.pdf");
  write_file(folder.path + "/taken.pdf/inside", "kept");
  write_file(folder.path + "/plain", "a file, not a folder");
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"missing/report.pdf", "No such file or directory"},
      {"plain/report.pdf", THROUGH_A_FILE_REASON},
      // A folder is never replaced: refused before anything is written.
      {"taken.pdf", "it is a folder"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(write_and_commit(folder.path + "/" + c.name, "content", &why)) << c.name;
    EXPECT_EQ(why, c.why) << c.name;
  }
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"plain", "taken.pdf"}));
  EXPECT_EQ(read_file(folder.path + "/taken.pdf/inside"), "kept");
}

// Two files committed together: the second's name is taken by a folder after both were opened,
// so that its rename fails once the first is in place. The first's earlier file is put back, or
// its name holds nothing again where it held nothing; nothing else is left.
TEST(AtomicFile, FilesCommittedTogetherAllTakeTheirNamesOrNoneDoes) {
  for (const bool first_existed : {true, false}) {
    SCOPED_TRACE(first_existed ? "the first file had an earlier one" : "the first was new");
    TempFolder folder;
    const std::string first_path = folder.path + "/report.pdf";
    const std::string second_path = folder.path + "/summary.json";
    if (first_existed) write_file(first_path, "earlier report");
    AtomicFile first;
    AtomicFile second;
    std::string why;
    ASSERT_TRUE(open_atomic_file(first_path, &first, &why)) << why;
    ASSERT_TRUE(open_atomic_file(second_path, &second, &why)) << why;
    std::fputs("new report", first.stream);
    std::fputs("new summary", second.stream);
    std::filesystem::create_directory(second_path);
    AtomicFile* const both[] = {&first, &second};
    std::size_t failed = 0;
    EXPECT_FALSE(commit_atomic_files(both, &failed, &why));
    EXPECT_EQ(failed, 1u);
    EXPECT_EQ(why, FOLDER_AS_FILE_REASON);
    const std::vector<std::string> left =
        first_existed ? std::vector<std::string>{"report.pdf", "summary.json"}
                      : std::vector<std::string>{"summary.json"};
    EXPECT_EQ(folder.entries(), left);
    if (first_existed) {
      EXPECT_EQ(read_file(first_path), "earlier report");
    }

    std::filesystem::remove(second_path);
    ASSERT_TRUE(open_atomic_file(first_path, &first, &why)) << why;
    ASSERT_TRUE(open_atomic_file(second_path, &second, &why)) << why;
    std::fputs("new report", first.stream);
    std::fputs("new summary", second.stream);
    ASSERT_TRUE(commit_atomic_files(both, &failed, &why)) << why;
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"report.pdf", "summary.json"}));
    EXPECT_EQ(read_file(first_path), "new report");
    EXPECT_EQ(read_file(second_path), "new summary");
  }
}

// A temporary name holds more than its final name: where the final name is as long as a
// folder takes (255), the temporary one holds only its first part, and the file is written.
TEST(AtomicFile, NamesAsLongAsAFolderTakesAreWritten) {
  TempFolder folder;
  const std::string name = std::string(251, 'n') + ".pdf";
  const std::string path = folder.path + "/" + name;
  std::string why;
  write_file(path, "earlier");
  EXPECT_TRUE(write_and_commit(path, "content", &why)) << why;
  EXPECT_EQ(read_file(path), "content");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{name});
}

}  // namespace
