// An export's name as a report records it, for names a Linux folder may hold that are no
// plain text: not UTF-8, with control characters, or with backslashes, which Linux keeps as
// characters of the name. The document information, the XMP packet and the JSON summary give
// one name, and the attachment's name, read back by poppler's pdfdetach and by QPDF, saves the
// export in the folder it is saved to and nowhere else. POSIX only: the readers are the build
// machine's, and Windows cannot make these names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "end_to_end_support.h"
#include "support/commands.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* DATE_EPOCH = "1797338096";  // 2026-12-15 21:34:56 in Japan
constexpr const char* PROJECT = "C:\\x\\sample.zlcprj";
constexpr const char* REPORT = "sample_coverage_src_all_20261215.pdf";
const std::string R = "\xEF\xBF\xBD";  // U+FFFD

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string reader_output(const std::string& command_line) {
  const ProcessResult result = run_command(command_line);
  EXPECT_EQ(result.status, 0) << command_line << "\n" << result.err;
  return result.out;
}

// The value of the report's /ExportFileName, as pdfinfo gives it in UTF-8.
std::string information_name(const std::string& pdf) {
  const std::string info = reader_output("pdfinfo -custom " + quoted(pdf));
  const std::string key = "\nExportFileName:";
  const std::size_t at = info.find(key);
  if (at == std::string::npos) return "(none)";
  const std::size_t start = info.find_first_not_of(' ', at + key.size());
  return info.substr(start, info.find('\n', start) - start);
}

// The XMP packet's covreport:ExportFileName, as the file holds it (the packet is not
// compressed); the names here hold nothing XML escapes.
std::string xmp_name(const std::string& pdf) {
  const std::string bytes = read_file(pdf);
  const std::string open = "<covreport:ExportFileName>";
  const std::size_t start = bytes.find(open);
  if (start == std::string::npos) return "(none)";
  const std::size_t from = start + open.size();
  return bytes.substr(from, bytes.find("</covreport:ExportFileName>", from) - from);
}

// The JSON summary's export file name, as Python's json module reads it.
std::string json_name(const std::string& json) {
  return reader_output("python3 -c 'import json, sys; sys.stdout.buffer.write(json.load(open("
                       "sys.argv[1], encoding=\"utf-8\"))[\"export\"][\"file_name\"]"
                       ".encode())' " + quoted(json));
}

TEST(AttachmentNamesEndToEnd, OneNameEverywhereAndAnAttachmentThatStaysInItsFolder) {
  const std::string sample = read_file(sample_export_path());
  const struct {
    std::string file;        // the export's name in the working folder
    std::string recorded;    // /ExportFileName, the XMP and the JSON
    std::string attachment;  // /F, /UF and the name tree's key
  } cases[] = {
      // An overlong '/' (C0 AF) is two ill-formed bytes, never a separator.
      {"..\xC0\xAF..\xC0\xAF" "evil.csv", ".." + R + R + ".." + R + R + "evil.csv",
       ".." + R + R + ".." + R + R + "evil.csv"},
      {"back\\sl\\ash.csv", "back\\sl\\ash.csv", "back_sl_ash.csv"},
      {"..\\..\\evil.csv", "..\\..\\evil.csv", ".._.._evil.csv"},
      {"ctl\x01name\xFF.csv", "ctl" + R + "name" + R + ".csv", "ctl" + R + "name" + R + ".csv"},
      {"エンジン制御.csv", "エンジン制御.csv", "エンジン制御.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attachment);
    TempFolder folder;
    write_file(folder.path + "/" + c.file, sample);
    CovreportRun run;
    run.args = {"--attach-export", "--export", c.file, "--json", "s.json", "0", "s", PROJECT};
    run.working_folder = folder.path;
    run.environment = {{"SOURCE_DATE_EPOCH", DATE_EPOCH}};
    const ProcessResult result = run_covreport(run);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string pdf = folder.path + "/" + REPORT;

    EXPECT_EQ(information_name(pdf), c.recorded);
    EXPECT_EQ(xmp_name(pdf), c.recorded);
    EXPECT_EQ(json_name(folder.path + "/s.json"), c.recorded);

    EXPECT_EQ(reader_output("pdfdetach -list " + quoted(pdf)),
              "1 embedded files\n1: " + c.attachment + "\n");
    const std::string listed = reader_output("qpdf --list-attachments --verbose " + quoted(pdf));
    EXPECT_TRUE(listed.starts_with(c.attachment + " -> ")) << listed;
    EXPECT_NE(listed.find("    /UF -> " + c.attachment + "\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("    /F -> " + c.attachment + "\n"), std::string::npos) << listed;

    // Saved in a fresh folder two below another, the export lands in that folder alone.
    TempFolder box;
    const std::string out = box.path + "/a/b/out";
    std::filesystem::create_directories(out);
    reader_output("cd " + quoted(out) + " && pdfdetach -saveall " + quoted(pdf));
    EXPECT_EQ(box.entries(), std::vector<std::string>{"a"});
    EXPECT_EQ(folder_entries(box.path + "/a"), std::vector<std::string>{"b"});
    EXPECT_EQ(folder_entries(box.path + "/a/b"), std::vector<std::string>{"out"});
    EXPECT_EQ(folder_entries(out), std::vector<std::string>{c.attachment});
    EXPECT_TRUE(read_file(out + "/" + c.attachment) == sample);
  }
}

}  // namespace
