// Exports no run can read: larger than the reader's limit, endless, or more than memory holds.
// Each ends at once, or as soon as the limit is met, with one message saying so in words of
// covreport's own. POSIX only (a sparse file, /dev/zero, an address-space limit).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "end_to_end_support.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

ProcessResult run_on(const TempFolder& folder, const std::string& export_name,
                     std::vector<std::string> launcher = {}) {
  CovreportRun run;
  run.args = {"--export", export_name, "2", "s", "engine.zlcprj"};
  run.working_folder = folder.path;
  run.environment = {{"SOURCE_DATE_EPOCH", "1797336000"}};
  run.launcher = std::move(launcher);
  return run_covreport(run);
}

// A file that says it is larger than 2 GiB is refused before a byte is read (100 GiB of a
// sparse file would take minutes); one that cannot say (a device, endless) is read up to the
// limit and refused then.
TEST(EndlessInput, ExportsBeyondTheLimitAreRefused) {
  TempFolder folder;
  const std::string sparse = folder.path + "/sparse.csv";
  write_file(sparse, "");
  ASSERT_EQ(truncate(sparse.c_str(), 100LL << 30), 0);
  std::filesystem::create_symlink("/dev/zero", folder.path + "/zero.csv");
  const struct {
    const char* name;
    const char* err;
  } cases[] = {
      {"sparse.csv",
       "covreport: error: sparse.csv: the export is 107374182400 bytes, more than the "
       "2147483647 bytes (2 GiB) covreport reads\n"},
      {"zero.csv",
       "covreport: error: zero.csv: the export is more than the 2147483647 bytes (2 GiB) "
       "covreport reads\n"},
  };
  for (const auto& c : cases) {
    const ProcessResult result = run_on(folder, c.name);
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"sparse.csv", "zero.csv"}));
  }
}

// Memory that runs out is said so, never in a library's words ("std::bad_alloc").
TEST(EndlessInput, RunningOutOfMemoryIsSaidSo) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve address space of their own";
#endif
  TempFolder folder;
  std::string err;
  ASSERT_TRUE(generate_export(100000, folder.path + "/engine.csv", &err)) << err;
  // 40 MB of address space: the program and its libraries, and not the export's text beside
  // its bytes.
  const ProcessResult result =
      run_on(folder, "engine.csv", {"/usr/bin/prlimit", "--as=40000000", "--"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.err.starts_with("covreport: error: ") &&
              result.err.ends_with(": not enough memory\n"))
      << result.err;
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"engine.csv"});
}

}  // namespace
