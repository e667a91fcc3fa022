// --attach-export, read back by readers no one here wrote: poppler's pdfdetach and QPDF list
// the export and give back its exact bytes, whose SHA-256 is the one the report states, and
// MuPDF and Ghostscript still open the report. POSIX only: the readers are the build machine's
// (the Windows build's reports are compared with these byte for byte).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "end_to_end_support.h"
#include "support/commands.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* DATE_EPOCH = "1797338096";  // 2026-12-15 21:34:56 in Japan
// The export's modification time: 2026-12-15 21:00:00 in Japan.
constexpr std::int64_t EXPORT_MODIFIED = 1797336000;

std::string quoted(const std::string& path) { return "'" + path + "'"; }

// The output of a reader's command line that must succeed.
std::string reader_output(const std::string& command_line) {
  const ProcessResult result = run_command(command_line);
  EXPECT_EQ(result.status, 0) << command_line << "\n" << result.err;
  return result.out;
}

void set_modified(const std::string& path, std::int64_t seconds) {
  std::filesystem::last_write_time(
      utf8_path(path), std::filesystem::file_time_type::clock::from_sys(
                           std::chrono::sys_seconds{std::chrono::seconds{seconds}}));
}

// Runs `covreport [--attach-export] --export NAME 0 s engine.zlcprj` in the folder and gives
// the report's path.
std::string make_report(const TempFolder& folder, const std::string& export_name, bool attach) {
  CovreportRun run;
  if (attach) run.args.emplace_back("--attach-export");
  for (const std::string& arg : std::vector<std::string>{"--export", export_name, "0", "s",
                                                         "engine.zlcprj"}) {
    run.args.push_back(arg);
  }
  run.working_folder = folder.path;
  run.environment = {{"SOURCE_DATE_EPOCH", DATE_EPOCH}};
  const ProcessResult result = run_covreport(run);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  return folder.path + "/engine_coverage_src_all_20261215.pdf";
}

// The value of a key of the document information, as pdfinfo shows it.
std::string info_value(const std::string& pdf, const std::string& key) {
  const std::string info = reader_output("pdfinfo -custom " + quoted(pdf));
  const std::size_t at = info.find("\n" + key + ":");
  if (at == std::string::npos) return "";
  const std::size_t start = info.find_first_not_of(' ', at + key.size() + 2);
  return info.substr(start, info.find('\n', start) - start);
}

TEST(AttachedExportEndToEnd, ReadersGiveBackTheExportTheReportWasMadeFrom) {
  const std::string sample = read_file(sample_export_path());
  for (const std::string name : {"engine.csv", "エンジン制御.csv"}) {  // NOLINT: a copy each
    SCOPED_TRACE(name);
    TempFolder folder;
    write_file(folder.path + "/" + name, sample);
    set_modified(folder.path + "/" + name, EXPORT_MODIFIED);
    const std::string pdf = make_report(folder, name, true);

    EXPECT_EQ(reader_output("pdfdetach -list " + quoted(pdf)), "1 embedded files\n1: " + name + "\n");
    const std::string saved = folder.path + "/saved.csv";
    reader_output("pdfdetach -save 1 -o " + quoted(saved) + " " + quoted(pdf));
    EXPECT_TRUE(read_file(saved) == sample);
    const std::string sha256 = reader_output("sha256sum " + quoted(saved)).substr(0, 64);
    EXPECT_EQ(sha256, info_value(pdf, "ExportFileSHA256"));

    EXPECT_TRUE(reader_output("qpdf --show-attachment=" + quoted(name) + " " + quoted(pdf)) ==
                sample);
    const std::string listed = reader_output("qpdf --list-attachments --verbose " + quoted(pdf));
    const std::string md5 = reader_output("md5sum " + quoted(saved)).substr(0, 32);
    EXPECT_TRUE(listed.starts_with(name + " -> ")) << listed;
    for (const std::string& line : std::vector<std::string>{ "    /UF -> " + name, "    /F -> " + name,
          "      modification date: D:20261215210000+09'00'", "      mime type: text/csv",
          "      checksum: " + md5}) {
      EXPECT_NE(listed.find(line + "\n"), std::string::npos) << line << "\n" << listed;
    }
    // The catalog lists it as the report's source, and its stream says its type and size.
    const std::string objects =
        reader_output("qpdf --qdf --object-streams=disable " + quoted(pdf) + " -");
    for (const std::string& entry : std::vector<std::string>{
             "/AF [\n", "/AFRelationship /Source\n", "/EmbeddedFiles <<\n",
             "/Subtype /text#2fcsv\n", "/Size " + std::to_string(sample.size()) + "\n"}) {
      EXPECT_NE(objects.find(entry), std::string::npos) << entry;
    }
    reader_output("qpdf --check " + quoted(pdf));
    reader_output("mutool info " + quoted(pdf));
    const ProcessResult ghostscript =
        run_command("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage " + quoted(pdf));
    EXPECT_EQ(ghostscript.status, 0) << ghostscript.err;
    EXPECT_EQ(ghostscript.out + ghostscript.err, "");
  }
}

// Made again from the attachment saved with its modification time, the report is the same
// file; made without the option, it carries nothing.
TEST(AttachedExportEndToEnd, MadeAgainFromTheAttachment) {
  TempFolder first;
  write_file(first.path + "/engine.csv", read_file(sample_export_path()));
  set_modified(first.path + "/engine.csv", EXPORT_MODIFIED);
  const std::string pdf = make_report(first, "engine.csv", true);
  const std::string report = read_file(pdf);

  TempFolder again;
  reader_output("pdfdetach -save 1 -o " + quoted(again.path + "/engine.csv") + " " + quoted(pdf));
  set_modified(again.path + "/engine.csv", EXPORT_MODIFIED);
  EXPECT_TRUE(read_file(make_report(again, "engine.csv", true)) == report);

  TempFolder plain;
  write_file(plain.path + "/engine.csv", read_file(sample_export_path()));
  EXPECT_EQ(reader_output("pdfdetach -list " + quoted(make_report(plain, "engine.csv", false))),
            "0 embedded files\n");
}

// The export rewritten in place as the attachment opens it, after the first read: the report
// must not be made again from the new bytes, which the reading would find once it starts over;
// the run fails and leaves no report. The same bytes written again change nothing.
TEST(AttachedExportEndToEnd, AnExportChangedAfterTheFirstReadFailsTheRun) {
  const std::string sample = read_file(sample_export_path());
  const std::string shorter = sample.substr(0, sample.rfind('\n', sample.size() - 2) + 1);
  ASSERT_LT(shorter.size(), sample.size());
  const std::string report = "engine_coverage_src_all_20261215.pdf";
  const struct {
    const char* name;
    const std::string& rewritten;
    int status;
    std::string err;
    std::vector<std::string> entries;
  } cases[] = {
      {"the same bytes", sample, 0, "", {"engine.csv", report}},
      {"other bytes", shorter, 1,
       "covreport: error: engine.csv: the export changed while the report was made; run again\n",
       {"engine.csv"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    TempFolder elsewhere;
    folder.write("engine.csv", sample);
    elsewhere.write("rewritten.csv", c.rewritten);
    CovreportRun run;
    run.args = {"--attach-export", "--export", "engine.csv", "0", "s", "engine.zlcprj"};
    run.working_folder = folder.path;
    // The first open is the reading's; the second, the attachment's.
    run.environment = {{"SOURCE_DATE_EPOCH", DATE_EPOCH},
                       {"LD_PRELOAD", REWRITE_ON_OPEN_LIBRARY},
                       {"ASAN_OPTIONS", "verify_asan_link_order=0"},
                       {"REWRITE_ON_OPEN_PATH", "engine.csv"},
                       {"REWRITE_ON_OPEN_COUNT", "2"},
                       {"REWRITE_ON_OPEN_BYTES", elsewhere.path + "/rewritten.csv"}};
    const ProcessResult result = run_covreport(run);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(folder.entries(), c.entries);
    EXPECT_TRUE(read_file(folder.path + "/engine.csv") == c.rewritten);
    if (c.status != 0) continue;
    const std::string pdf = folder.path + "/" + report;
    EXPECT_EQ(info_value(pdf, "ExportFileSizeBytes"), std::to_string(sample.size()));
  }
}

}  // namespace
