// The report's text as the readers people use extract it: poppler (pdftotext), Ghostscript
// (what Linux printing goes through) and MuPDF. A reader extracts text through the font's
// /ToUnicode map, since the font is not embedded; each must give every module, source and
// function name of the report exactly as the export holds it, line by line where the report
// wraps a name.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "drawn_report.h"
#include "end_to_end_support.h"
#include "text_readers.h"
#include "support/commands.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* HEADER =
    "\"関数\",\"ソース\",\"モジュール\",\"有効TP総数\",\"通過(計算対象)\",\"C0\","
    "\"分岐ルート/TP数\",\"通過分岐ルート/TP\",\"C1\"\n";

std::vector<std::string> csv_fields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else if (c != '\r') {
      fields.back() += c;
    }
  }
  return fields;
}

// The names a report of kind "s" shows, from UTF-8 export text whose fields hold no line feed:
// every module and source, and the function of every excluded row.
std::vector<std::string> report_names(const std::string& csv) {
  std::set<std::string> seen;
  std::vector<std::string> names;
  const auto add = [&](const std::string& name) {
    if (!name.empty() && seen.insert(name).second) names.push_back(name);
  };
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    const std::vector<std::string> f = csv_fields(line);
    if (f.size() < 9) continue;
    add(f[2]);
    add(f[1]);
    if (f[3] == "X" || f[4] == "X" || f[6] == "X" || f[7] == "X") add(f[0]);
  }
  return names;
}

// The lines a name is drawn in: the texts of the report that, one after another, spell it.
std::vector<std::string> drawn_lines_of(const std::string& name,
                                        const std::vector<std::string>& drawn) {
  for (std::size_t first = 0; first < drawn.size(); ++first) {
    std::string spelt;
    for (std::size_t i = first; i < drawn.size() && name.starts_with(spelt + drawn[i]); ++i) {
      spelt += drawn[i];
      if (spelt == name) return {drawn.begin() + first, drawn.begin() + i + 1};
    }
  }
  return {};
}

// Runs covreport on the UTF-8 export text and checks that every reader shows every name.
void expect_every_reader_shows_every_name(const std::string& csv_utf8,
                                          const std::string& export_path) {
  TempFolder folder;
  const std::string pdf = report_from_export(folder.path, export_path, "readers", "s");
  ASSERT_TRUE(file_exists(pdf));

  std::vector<std::string> drawn;
  for (const PageDrawing& page : drawn_pages(pdf)) {
    for (const DrawnText& text : page.texts) drawn.push_back(text.text);
  }
  const std::vector<std::string> names = report_names(csv_utf8);
  ASSERT_FALSE(names.empty());
  for (const Reader& reader : READERS) {
    SCOPED_TRACE(reader.name);
    const ProcessResult extracted = extract_text(reader, pdf);
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    const std::set<std::string> shown = pieces_of(extracted.out, reader.pieces);
    for (const std::string& name : names) {
      const std::vector<std::string> lines = drawn_lines_of(name, drawn);
      ASSERT_FALSE(lines.empty()) << "not drawn whole: " << name;
      for (const std::string& line : lines) {
        EXPECT_TRUE(shown.contains(line)) << "\"" << line << "\" of \"" << name
                                          << "\" not shown; the reader gave:\n" << extracted.out;
      }
    }
  }
}

TEST(ReportReaders, EveryReaderShowsTheSampleNamesExactly) {
  const ProcessResult utf8 = run_command("iconv -f CP932 -t UTF-8 '" + sample_export_path() + "'");
  ASSERT_EQ(utf8.status, 0) << utf8.err;
  expect_every_reader_shows_every_name(utf8.out, sample_export_path());
}

// Japanese, and the characters readers have mistaken: the underscore (whose glyph U+0332 shares),
// the tilde and the backslash (drawn as the yen sign by Japanese fonts, and still a backslash).
TEST(ReportReaders, EveryReaderShowsMixedNamesExactly) {
  TempFolder folder;
  const std::string csv = std::string(HEADER) +
                          "\"関数_get~value\\2\",\"dir\\ファイル_a~b.c\",\"制御_Main~1\",X,1,0,1,1,100\n"
                          "\"f_1\",\"x_y.c\",\"Mod_~\\_\",3,2,66.7,X,X,X\n"
                          "\"~~~\",\"____.c\",\"表示\",X,X,X,X,X,X\n"
                          "\"__init__\",\"ブレーキ制御_Brake_Control~Main.c\",\"Mod_~\\_\",X,1,0,1,1,100\n";
  const std::string export_path = folder.path + "/mixed.csv";
  write_file(export_path, csv);
  expect_every_reader_shows_every_name(csv, export_path);
}

// Names the font cannot show (Hangul, a character beyond the Basic Multilingual Plane, Polish
// letters the CMap lacks) are drawn as the geta mark, one a character, so that names differing
// there look alike on paper; each line drawn so carries its own text as the span's
// /ActualText, and poppler copies and finds the names as the export holds them. Debian's
// Ghostscript 10.0 and MuPDF 1.21 do not read /ActualText: they give the marks drawn, as for
// any report before.
TEST(ReportReaders, NamesTheFontCannotShowAreCopiedAsThemselves) {
  const std::vector<std::string> names = {"모듈", "센서", "𠮷野家.c", "Łódź"};
  const std::vector<std::string> drawn_as = {"〓〓", "〓〓", "〓野家.c", "Łód〓"};
  const std::string csv = std::string(HEADER) + "f1,a.c,모듈,10,5,50.0,4,2,50.0\n" +
                          "f2,b.c,센서,10,5,50.0,4,2,50.0\n" +
                          "Łódź,𠮷野家.c,HMI,X,5,50.0,4,2,50.0\n";
  TempFolder folder;
  const std::string export_path = folder.path + "/unshown.csv";
  write_file(export_path, csv);
  const std::string pdf = report_from_export(folder.path, export_path, "unshown", "s");
  std::map<std::string, std::string> actual_of_drawn;
  for (const PageDrawing& page : drawn_pages(pdf)) {
    for (const DrawnText& text : page.texts) {
      if (!text.actual_text.empty()) actual_of_drawn[text.actual_text] = text.text;
    }
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(actual_of_drawn[names[i]], drawn_as[i]) << names[i];
  }
  for (const Reader& reader : READERS) {
    SCOPED_TRACE(reader.name);
    const ProcessResult extracted = extract_text(reader, pdf);
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    const std::set<std::string> shown = pieces_of(extracted.out, reader.pieces);
    const bool reads_actual_text = std::string_view(reader.name) == "pdftotext";
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string& expected = reads_actual_text ? names[i] : drawn_as[i];
      EXPECT_TRUE(shown.contains(expected)) << "\"" << expected << "\" not shown:\n"
                                            << extracted.out;
    }
  }
}

}  // namespace
