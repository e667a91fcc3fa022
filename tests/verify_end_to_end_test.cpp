// covreport --verify: a report made again from the export it carries, or the one given, is
// verified byte for byte wherever the file now lies and whatever it is called; a report altered
// in any way is not, with the first reason; what cannot be checked says why. Verification
// writes nothing and starts no tool. POSIX only: the tampering is done with the build machine's
// QPDF and Python.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "end_to_end_support.h"
#include "support/commands.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* DATE_EPOCH = "1797338096";  // 2026-12-15 21:34:56 in Japan
constexpr const char* REPORT = "engine_coverage_src_all_20261215.pdf";

// Makes the source report of the sample with `options` in the folder and gives its path.
std::string make_report(const TempFolder& folder, std::vector<std::string> options) {
  for (const std::string& arg : {std::string("--export"), sample_export_path(), std::string("0"),
                                 std::string("s"), std::string("engine.zlcprj")}) {
    options.push_back(arg);
  }
  CovreportRun run;
  run.args = options;
  run.working_folder = folder.path;
  run.environment = {{"SOURCE_DATE_EPOCH", DATE_EPOCH}};
  const ProcessResult made = run_covreport(run);
  EXPECT_EQ(made.status, 0) << made.err;
  return folder.path + "/" + REPORT;
}

// Runs --verify in the folder; the tool's stand-in is not on its PATH.
ProcessResult verify(const TempFolder& folder, std::vector<std::string> args) {
  CovreportRun run;
  run.args = {"--verify"};
  run.args.insert(run.args.end(), args.begin(), args.end());
  run.working_folder = folder.path;
  return run_covreport(run);
}

std::string verified_line(const std::string& report) {
  return "verified: " + report +
         " is the report covreport " COVREPORT_VERSION " makes from sample_export.csv (sha256 " +
         sha256_text(read_file(sample_export_path())) +
         ") as a source report of a whole analysis at 2026-12-15 21:34:56 +09:00\n";
}

void shell(const std::string& command) {
  const ProcessResult result = run_command(command);
  ASSERT_EQ(result.status, 0) << command << "\n" << result.out << result.err;
}

// Verified: with the export inside, after a copy to another folder under another name; without
// it, given the export; with a font of its own, given that font. The folder is left as it was.
TEST(Verify, TheReportMadeAgainIsTheFile) {
  TempFolder made;
  const std::string attached = make_report(made, {"--attach-export"});
  TempFolder elsewhere;
  write_file(elsewhere.path + "/kept.pdf", read_file(attached));
  const ProcessResult copied = verify(elsewhere, {"kept.pdf"});
  EXPECT_EQ(copied.status, 0) << copied.out;
  EXPECT_EQ(copied.out, verified_line("kept.pdf"));
  EXPECT_EQ(copied.err, "");
  EXPECT_EQ(elsewhere.entries(), std::vector<std::string>{"kept.pdf"});

  TempFolder plain_folder;
  const std::string plain = make_report(plain_folder, {});
  const ProcessResult without = verify(plain_folder, {REPORT});
  EXPECT_EQ(without.status, 1);
  EXPECT_EQ(without.out, "cannot verify: " + std::string(REPORT) +
                             ": no export is attached to it, and none was given: give the "
                             "export it was made from with --export FILE\n");
  const ProcessResult given = verify(plain_folder, {REPORT, "--export", sample_export_path()});
  EXPECT_EQ(given.status, 0) << given.out;
  EXPECT_EQ(given.out, verified_line(REPORT));
  EXPECT_EQ(plain_folder.entries(), std::vector<std::string>{REPORT});

  TempFolder font_folder;
  make_report(font_folder, {"--pdfa", "--attach-export", "--font", IPAEX_GOTHIC_FILE});
  const ProcessResult with_font = verify(font_folder, {REPORT, "--font", IPAEX_GOTHIC_FILE});
  EXPECT_EQ(with_font.status, 0) << with_font.out;
  EXPECT_EQ(with_font.out, verified_line(REPORT));
  const ProcessResult no_font = verify(font_folder, {REPORT});
  EXPECT_EQ(no_font.status, 1);
  EXPECT_EQ(no_font.out, "cannot verify: " + std::string(REPORT) +
                             ": it was drawn with the font \"ipaexg.ttf\": give that font with "
                             "--font FILE\n");
}

// Each alteration is caught, with the first reason and status 5.
TEST(Verify, AnAlteredReportIsNotVerified) {
  TempFolder folder;
  const std::string report = make_report(folder, {"--attach-export"});
  const std::string q = "'" + report + "'";
  const std::string pdf = read_file(report);
  const std::string tamper = std::string("python3 '") + TAMPER_REPORT_SCRIPT + "' ";
  const auto in_folder = [&folder](const char* name) {
    return "'" + folder.path + "/" + name + "'";
  };
  shell(tamper + "figure " + q + " " + in_folder("figure.pdf"));
  shell(tamper + "attached " + q + " " + in_folder("attached.pdf"));
  shell("qpdf " + q + " " + in_folder("resaved.pdf"));
  shell("qpdf " + q + " --pages " + q + " 1-2 -- " + in_folder("removed.pdf"));
  write_file(folder.path + "/appended.pdf", pdf + "\n1 0 obj\n<< >>\nendobj\n");
  std::string metadata = pdf;
  const std::size_t sha = metadata.find("<covreport:ExportFileSHA256>") + 28;
  metadata[sha] = metadata[sha] == '0' ? '1' : '0';
  write_file(folder.path + "/metadata.pdf", metadata);
  std::string version = pdf;
  for (std::size_t at = 0;
       (at = version.find("covreport " COVREPORT_VERSION, at)) != std::string::npos;) {
    version.replace(at, 10 + std::string(COVREPORT_VERSION).size(), "covreport 0.0.9");
  }
  write_file(folder.path + "/version.pdf", version);
  const std::string export_sha = sha256_text(read_file(sample_export_path()));
  const struct {
    const char* file;
    std::string reason;  // the line's start after "not verified: FILE: "
  } cases[] = {
      {"figure.pdf", "it differs from the report covreport makes from byte "},
      {"attached.pdf", "the export differs from the one it was made from: its SHA-256 is "},
      {"metadata.pdf",
       "the export differs from the one it was made from: its SHA-256 is " + export_sha},
      {"resaved.pdf", "it differs from the report covreport makes from byte "},
      {"removed.pdf", "it differs from the report covreport makes from byte "},
      {"appended.pdf", "it holds 22 bytes more than the report covreport makes, from byte " +
                           std::to_string(pdf.size()) +
                           " on: something was appended to it, such as an update"},
      {"version.pdf", "it was made by covreport 0.0.9, and this is covreport " COVREPORT_VERSION
                      ": verify it with covreport 0.0.9, as a tool is qualified for a project "
                      "version by version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const ProcessResult result = verify(folder, {c.file});
    EXPECT_EQ(result.status, 5) << result.out;
    EXPECT_TRUE(result.out.starts_with("not verified: " + std::string(c.file) + ": " + c.reason))
        << result.out;
    EXPECT_TRUE(result.out.ends_with("\n") && result.out.find('\n') + 1 == result.out.size());
  }
  // The page whose figure changed is told by its object.
  EXPECT_NE(verify(folder, {"figure.pdf"}).out.find(", in object "), std::string::npos);
}

// What cannot be verified says why, naming the file, with status 1.
TEST(Verify, WhatIsNoCovreportReportCannotBeVerified) {
  TempFolder folder;
  const std::string report = make_report(folder, {"--attach-export"});
  write_file(folder.path + "/truncated.pdf", read_file(report).substr(0, 2000));
  write_file(folder.path + "/notes.pdf", "not a PDF at all\n");
  shell("qpdf --empty '" + folder.path + "/empty.pdf'");
  const struct {
    const char* file;
    std::string line;
  } cases[] = {
      {"truncated.pdf",
       "cannot verify: truncated.pdf: it is not a report covreport made: it has "
       "no XMP packet\n"},
      {"notes.pdf", "cannot verify: notes.pdf: it is not a PDF file\n"},
      {"empty.pdf",
       "cannot verify: empty.pdf: it is not a report covreport made: it has no XMP "
       "packet\n"},
  };
  for (const auto& c : cases) {
    const ProcessResult result = verify(folder, {c.file});
    EXPECT_EQ(result.status, 1) << c.file;
    EXPECT_EQ(result.out, c.line);
  }
  const ProcessResult missing = verify(folder, {"missing.pdf"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(missing.out.starts_with("cannot verify: missing.pdf: cannot read it: "))
      << missing.out;
  // Nothing else goes with it.
  const ProcessResult json = verify(folder, {REPORT, "--json", "x.json"});
  EXPECT_EQ(json.status, 3);
  EXPECT_TRUE(
      json.err.starts_with("covreport: error: option \"--json\" does not go with \"--verify\"\n"))
      << json.err;
  const ProcessResult arguments = verify(folder, {REPORT, "0", "s", "p"});
  EXPECT_EQ(arguments.status, 3);
  EXPECT_TRUE(
      arguments.err.starts_with("covreport: error: --verify takes no ANALYSIS, KIND or "
                                "PROJECT: 3 arguments given\n"))
      << arguments.err;
}

}  // namespace
