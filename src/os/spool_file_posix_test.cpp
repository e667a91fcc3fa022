// A file without a name in the folder is POSIX's alone: Windows lists a spool until it closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/spool_file.h"
#include "support/temp_folder.h"

namespace {

TEST(SpoolFile, AnOpenSpoolIsNeverListed) {
  TempFolder folder;
  folder.write("report.pdf", "earlier");
  SpoolFile file;
  std::string why;
  ASSERT_TRUE(open_spool_file(folder.path + "/report.pdf", &file, &why)) << why;
  ASSERT_TRUE(append_to_spool_file(&file, std::string(100000, 'x'), &why)) << why;
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.pdf"});
}

}  // namespace
