// The run's overlapped path against the plain one: on generated exports shaped like real ones,
// both must give the same probe lines, the same message and the same report, byte for byte.
#include "run/report_pipeline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "export/export_test_support.h"
#include "run/command_line.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

const char* const LATIN_WORDS[] = {"Init",  "Main",   "Task",    "Read",    "Write",  "Calc",
                                   "Check", "Update", "Handler", "Control", "Filter", "Monitor"};
const char* const JAPANESE_WORDS[] = {"制御", "初期化", "処理", "監視",   "通信", "診断",
                                      "表示", "センサ", "補正", "モータ", "燃料", "異常判定"};

std::string percent(int passed, int total) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", total == 0 ? 0.0 : passed * 100.0 / total);
  return text;
}

// A name of one word, or six for a long one that wraps, in Japanese for about one in ten.
std::string name(std::mt19937* random, const std::string& prefix, std::size_t index) {
  const int words = (*random)() % 33 == 0 ? 6 : 1;
  const bool japanese = (*random)() % 10 == 0;
  std::string text = japanese ? "部" : prefix + "_";
  for (int w = 0; w < words; ++w) {
    text += japanese ? JAPANESE_WORDS[(*random)() % 12] : LATIN_WORDS[(*random)() % 12];
  }
  return text + std::to_string(index);
}

// A seeded export as the coverage tool writes it, in UTF-8: the quoted Japanese header, rows
// grouped by module and then source (25 functions a source, 40 sources a module), a few rows
// with "X" marks, a few without module, some long and some Japanese names.
std::string generated_export(std::size_t rows, unsigned seed) {
  std::mt19937 random(seed);
  std::string text =
      "\"関数\",\"ソース\",\"モジュール\",\"有効TP総数\",\"通過(計算対象)\",\"C0\","
      "\"分岐ルート/TP数\",\"通過分岐ルート/TP\",\"C1\"\r\n";
  std::string module;
  std::string source;
  for (std::size_t r = 0; r < rows; ++r) {
    if (r % 1000 == 0) module = name(&random, "Mod", r / 1000);
    if (r % 25 == 0) source = name(&random, "src", r / 25 % 40) + ".c";
    const int valid = 1 + random() % 60;
    const int passed = random() % (valid + 1);
    const int branch = 2 * (random() % 9);
    const int passed_branch = random() % (branch + 1);
    const int draw = random() % 1000;
    std::string counts =
        std::to_string(valid) + "," + std::to_string(passed) + "," + percent(passed, valid) + ",";
    if (draw < 15) {
      counts = "X,X,X,X,X,X";
    } else if (draw < 20) {
      counts += "X,X,X";
    } else {
      counts += std::to_string(branch) + "," + std::to_string(passed_branch) + "," +
                percent(passed_branch, branch);
    }
    const std::string module_field = draw % 500 == 7 ? "" : "\"" + module + "\"";
    text += "\"" + name(&random, "Fn", r % 25) + "\",\"" + source + "\"," + module_field + "," +
            counts + "\r\n";
  }
  return text;
}

struct RunResult {
  bool ok = false;
  std::string out;
  std::string err;
  std::string encoding;
  std::vector<std::string> reports;  // the bytes of every file the run left besides the export
};

// Runs one of the two paths in a folder of its own holding the export.
RunResult run_in_folder(const std::string& bytes, const std::string& kind, bool overlapped) {
  const TempFolder folder(FolderRole::working);
  folder.write("bench.csv", bytes);
  RunSettings settings;
  settings.report_kind = report_kind_from_argument(kind);
  settings.project_file_name = "bench.zlcprj";
  settings.export_csv_name = "bench.csv";
  const ReportJob job = report_job(settings, RunDates{"20261215", "2026/12/15"});
  RunResult result;
  ReportOutcome outcome;
  if (overlapped) {
    outcome = write_report(job);
  } else {
    DrawnReport drawn = draw_in_sequence(job);
    outcome = drawn.outcome;
    outcome.ok = outcome.ok && save_document(&drawn.document, &outcome.err);
  }
  result.ok = outcome.ok;
  result.out = outcome.reading_notes;
  result.err = outcome.err;
  result.encoding = outcome.encoding;
  for (const std::string& name : folder.entries()) {
    if (name == "bench.csv") continue;
    result.reports.push_back(name + ":" + read_file(folder.path + "/" + name));
  }
  return result;
}

struct ExportCase {
  std::string_view label;
  std::string bytes;
  std::string kind;
  bool reports;  // whether the export makes a report
};

TEST(ReportPipeline, OverlappedRunMatchesThePlainRun) {
  const std::string utf8 = generated_export(20000, 1);
  const std::string broken_line = utf8.substr(0, utf8.find("\r\n", 500000)) + ",1,2,3\r\n";
  const ExportCase cases[] = {
      {"CP932, source report", encoded(utf8, "CP932"), "s", true},
      {"CP932, module report", encoded(utf8, "CP932"), "m", true},
      {"EUC-JP, exclusions only", encoded(generated_export(3000, 2), "EUC-JP"), "x", true},
      {"UTF-8 with a line before the header", "title\r\n" + generated_export(3000, 3), "s", false},
      {"ISO-2022-JP, chosen by the detector alone",
       encoded(generated_export(3000, 4), "ISO-2022-JP"), "s", true},
      {"a record with too many fields", encoded(broken_line, "CP932"), "s", false},
      {"undecodable bytes", encoded(utf8.substr(0, 300000), "CP932") + "\xFF\r\n", "s", false},
      {"no export", "", "s", false},
  };
  for (const ExportCase& c : cases) {
    const RunResult plain = run_in_folder(c.bytes, c.kind, false);
    const RunResult overlapped = run_in_folder(c.bytes, c.kind, true);
    EXPECT_EQ(plain.ok, c.reports) << c.label << ": " << plain.err;
    EXPECT_EQ(overlapped.ok, plain.ok) << c.label;
    EXPECT_EQ(overlapped.err, plain.err) << c.label;
    EXPECT_EQ(overlapped.out, plain.out) << c.label;
    EXPECT_EQ(overlapped.encoding, plain.encoding) << c.label;
    ASSERT_EQ(overlapped.reports.size(), plain.reports.size()) << c.label;
    EXPECT_EQ(plain.reports.size(), c.reports ? 1u : 0u) << c.label;
    for (std::size_t i = 0; i < plain.reports.size(); ++i) {
      EXPECT_TRUE(overlapped.reports[i] == plain.reports[i]) << c.label;
    }
  }
}

}  // namespace
