// What a report says of its making, read back by readers no one here wrote: exiftool (the
// document information and the XMP packet), poppler's pdfinfo and QPDF's check.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "os/sha256.h"
#include "end_to_end_support.h"
#include "support/commands.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

// 2026-12-15 12:34:56 UTC, 21:34:56 in Japan.
constexpr const char* INSTANT = "1797338096";
const std::string PRODUCER = std::string("covreport ") + COVREPORT_VERSION;

std::string quoted(const std::string& path) {
  std::string text = "'";
  for (const char c : path) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

// exiftool's tags of the file, "GROUP:Tag" to value; "ExifTool:Validate" says whether the
// file and its XMP are well formed.
std::map<std::string, std::string> exiftool_tags(const std::string& pdf) {
  const ProcessResult run =
      run_command("exiftool -validate -warning -a -G1 -s -t -PDF:all -XMP:all " + quoted(pdf));
  EXPECT_EQ(run.status, 0) << run.err;
  std::map<std::string, std::string> tags;
  std::istringstream lines(run.out);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t group_end = line.find('\t');
    const std::size_t tag_end = line.find('\t', group_end + 1);
    if (group_end == std::string::npos || tag_end == std::string::npos) continue;
    tags[line.substr(0, group_end) + ":" + line.substr(group_end + 1, tag_end - group_end - 1)] =
        line.substr(tag_end + 1);
  }
  return tags;
}

// Runs covreport on the sample export under `project`, dated by INSTANT; gives the report.
std::string sample_report(const TempFolder& folder, const std::vector<std::string>& args,
                          const std::string& report) {
  CovreportRun run;
  run.args = args;
  run.working_folder = folder.path;
  run.environment = {{"SOURCE_DATE_EPOCH", INSTANT},
                     {"ZELCOV_STANDIN_EXPORT", sample_export_path()}};
  const ProcessResult result = run_covreport(run);
  EXPECT_EQ(result.status, 0) << result.err;
  return folder.path + "/" + report;
}

// Every fact is in the document information and, the same, in the XMP packet; the totals are
// those of the whole sample, whatever the report shows; the digest is that of the export.
TEST(ReportMetadataReaders, ExiftoolShowsEveryFactInBothPlaces) {
  const std::string sample_sha256 = sha256_text(read_file(sample_export_path()));
  const std::string sample_size = std::to_string(read_file(sample_export_path()).size());
  struct Case {
    std::vector<std::string> args;
    std::string report;
    std::string kind;
    std::string analysis;
  };
  const Case cases[] = {
      {{"0", "s", "C:\\w\\sample.zlcprj"}, "sample_coverage_src_all_20261215.pdf", "source", "all"},
      {{"1", "m", "R&D <試験>.zlcprj"}, "R&D <試験>_coverage_mod_multi_20261215.pdf", "module",
       "multiple"},
      {{"2", "x", "s.zlcprj"}, "s_coverage_all_20261215.pdf", "exclusions only", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    TempFolder folder;
    const std::string pdf = sample_report(folder, c.args, c.report);
    std::string export_name = c.args[2].substr(c.args[2].find_last_of('\\') + 1);
    export_name = export_name.substr(0, export_name.size() - 7) + ".csv";
    const std::map<std::string, std::string> facts = {
        {"ExportFileName", export_name},
        {"ExportFileSizeBytes", sample_size},
        {"ExportFileSHA256", sample_sha256},
        {"ExportFileEncoding", "CP932"},
        {"ExportDataRows", "94"},
        {"ProjectFileName", c.args[2].substr(c.args[2].find_last_of('\\') + 1)},
        {"ReportOptions", ""},
        {"ReportKind", c.kind},
        {"AnalysisKind", c.analysis},
        {"TotalEffectiveTestPoints", "1961"},
        {"TotalPassedTestPoints", "1453"},
        {"TotalBranchRoutes", "576"},
        {"TotalPassedBranchRoutes", "427"},
        {"TotalStatementCoverageC0", "74.1"},
        {"TotalBranchCoverageC1", "74.1"},
    };
    std::map<std::string, std::string> expected = {
        {"ExifTool:Validate", "OK"},
        {"PDF:PDFVersion", "1.5"},
        {"PDF:Linearized", "No"},
        {"PDF:Author", ""},
        {"PDF:Title", ""},
        {"PDF:Subject", ""},
        {"PDF:Producer", PRODUCER},
        {"PDF:CreateDate", "2026:12:15 21:34:56+09:00"},
        {"PDF:PageMode", "UseOutlines"},
        {"PDF:PageCount", "3"},
        {"XMP-xmp:CreateDate", "2026:12:15 21:34:56+09:00"},
        {"XMP-xmp:CreatorTool", PRODUCER},
        {"XMP-pdf:Producer", PRODUCER},
        {"XMP-dc:Format", "application/pdf"},
    };
    if (c.kind == "exclusions only") expected["PDF:PageCount"] = "1";
    if (c.kind == "module") expected["PDF:PageCount"] = "2";
    for (const auto& [name, value] : facts) {
      expected["PDF:" + name] = value;
      expected["XMP-covreport:" + name] = value;
    }
    EXPECT_EQ(exiftool_tags(pdf), expected);

    const ProcessResult info = run_command("pdfinfo -isodates " + quoted(pdf));
    EXPECT_NE(info.out.find("Producer:        " + PRODUCER + "\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("CreationDate:    2026-12-15T21:34:56+09\n"), std::string::npos)
        << info.out;
    EXPECT_NE(info.out.find("Custom Metadata: yes\nMetadata Stream: yes\n"), std::string::npos)
        << info.out;
    const ProcessResult check = run_command("qpdf --check " + quoted(pdf));
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors found"), std::string::npos);
  }
}

// Names XML cannot hold as they are (bytes that are not UTF-8, control characters) still make
// a well-formed packet; their characters stand as U+FFFD.
TEST(ReportMetadataReaders, ExportNamesXmlCannotHoldLeaveThePacketWellFormed) {
  TempFolder folder;
  const std::string pdf = sample_report(folder, {"2", "m", "bad\xff\x01name.zlcprj"},
                                        "bad\xff\x01name_coverage_mod_all_20261215.pdf");
  const std::map<std::string, std::string> tags = exiftool_tags(pdf);
  EXPECT_EQ(tags.at("ExifTool:Validate"), "OK");
  EXPECT_EQ(tags.at("XMP-covreport:ExportFileName"), "bad\xEF\xBF\xBD\xEF\xBF\xBDname.csv");
}

}  // namespace
