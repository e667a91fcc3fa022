// The temporary file's mark for deletion is Windows's alone.
#include <gtest/gtest.h>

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

}  // namespace
