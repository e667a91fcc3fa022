// On Windows a backslash separates folders as a slash does: an export given by a path of
// either records the name of the file alone, in the JSON summary and in the XMP packet (which
// the report holds uncompressed). Linux, where a backslash is part of a name, has its own test
// of such names (attachment_names_end_to_end_test.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "end_to_end_support.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* DATE_EPOCH = "1797338096";  // 2026-12-15 21:34:56 in Japan
constexpr const char* REPORT = "sample_coverage_src_all_20261215.pdf";

TEST(ExportNameWindows, BackslashesAndSlashesBothSeparateFolders) {
  for (const std::string path : {"back\\sl\\ash.csv", "back/sl\\ash.csv", "back\\sl/ash.csv"}) {
    SCOPED_TRACE(path);
    TempFolder folder;
    std::filesystem::create_directories(utf8_path(folder.path + "/back/sl"));
    write_file(folder.path + "/back/sl/ash.csv", read_file(sample_export_path()));
    CovreportRun run;
    run.args = {"--attach-export", "--export", path, "--json", "s.json",
                "0", "s", "C:\\x\\sample.zlcprj"};
    run.working_folder = folder.path;
    run.environment = {{"SOURCE_DATE_EPOCH", DATE_EPOCH}};
    const ProcessResult result = run_covreport(run);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(read_file(folder.path + "/s.json").find("\"export\": {\"file_name\": \"ash.csv\","),
              std::string::npos);
    EXPECT_NE(read_file(folder.path + "/" + REPORT)
                  .find("<covreport:ExportFileName>ash.csv</covreport:ExportFileName>"),
              std::string::npos);
  }
}

}  // namespace
