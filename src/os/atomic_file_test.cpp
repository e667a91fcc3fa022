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
  ASSERT_TRUE(open_atomic_file(path, &second, &why)) << why;
  std::fputs("first", first.stream);
  std::fputs("second", second.stream);
  discard_atomic_file(&first);
  discard_atomic_file(&second);
  discard_atomic_file(&second);  // a second discard finds nothing left to do
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.pdf"});
  EXPECT_EQ(read_file(path), "earlier");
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

}  // namespace
