// A report drawn with its font embedded (--embed-font) looks the same in every reader and copies
// as its names: poppler, MuPDF and Ghostscript draw its pages alike at 100 dpi, give every name
// back as the export holds it, never draw a glyph the font lacks as .notdef, and their word
// boxes end the right-aligned numbers 6 pt inside their cells with no name past its own. A
// report whose font is only named is drawn in whatever font each reader has, and drawn apart.
// The tests of the option skip themselves until covreport takes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "drawn_report.h"
#include "end_to_end_support.h"
#include "support/commands.h"
#include "support/files.h"
#include "support/ink_difference.h"
#include "support/page_images.h"
#include "support/pdf_info.h"
#include "support/temp_folder.h"
#include "text_readers.h"

namespace {

constexpr const char* EMBED_FONT = "--embed-font";
constexpr int DPI = 100;
// Anti-aliasing and rounding move an edge by a pixel between readers.
constexpr double TOLERANCE_PX = 1.5;
// The most stray ink, in percent of a drawing's ink, that still counts as the same drawing.
// IPAexGothic embedded whole in the sample report leaves at most 0.16 % between any two of the
// readers on its first and last page; the report that only names its font leaves 2.5 % and more
// between some two on every page.
constexpr double SAME_DRAWING_PERCENT = 0.5;
// The cells' left and right padding, in points.
constexpr double PADDING = 6;
// Positions are written with three decimals and poppler's boxes with six.
constexpr double ROUNDING = 0.002;

constexpr const char* HEADER =
    "\"関数\",\"ソース\",\"モジュール\",\"有効TP総数\",\"通過(計算対象)\",\"C0\","
    "\"分岐ルート/TP数\",\"通過分岐ルート/TP\",\"C1\"\n";

// Beyond the Basic Multilingual Plane. Ghostscript 10.0's txtwrite writes U+20BB7 as whatever
// its /ToUnicode says as two garbled characters, each half of its UTF-16 surrogate pair taken on
// its own (ED A1 82 E4 8A B7 where F0 A0 AE B7 belongs), so that one reader is not asked for it.
constexpr const char* BEYOND_THE_BMP = "𠮷野家.c";

// Module, source and function names of each script the report must draw, short enough for
// their columns, every row an exclusion too so that each is drawn on the last page as well.
struct NamedRow {
  const char* function;
  const char* source;
  const char* module;
};
const NamedRow NAMED_ROWS[] = {
    {"初期化処理", "数据处理模块.c", "控制系统"},  // Japanese, Simplified Chinese
    {"센서_읽기", "센서모듈.c", "모듈"},           // Hangul
    {"Łódź_init", "Kraków_źródło.c", "Łódź"},      // Latin Extended-A
    {"датчик_опрос", "Датчик.c", "Модуль"},        // Cyrillic
    {"αισθητήρας", "Αισθητήρας.c", "Ελληνικά"},    // Greek
    {"เซ็นเซอร์", "เซ็นเซอร์.c", "ไทย"},               // Thai
    {"吉野家", BEYOND_THE_BMP, "ブレーキ制御"},
};


std::string names_export(const TempFolder& folder) {
  std::string csv = HEADER;
  for (const NamedRow& row : NAMED_ROWS) {
    csv += std::string("\"") + row.function + "\",\"" + row.source + "\",\"" + row.module +
           "\",X,5,50.0,4,2,50.0\n";
  }
  return folder.write("names.csv", csv);
}

std::vector<std::string> every_name() {
  std::vector<std::string> names;
  for (const NamedRow& row : NAMED_ROWS) {
    names.insert(names.end(), {row.function, row.source, row.module});
  }
  return names;
}

// The sample report and the report of every script's names, with the options.
struct Reports {
  std::string sample;
  std::string names;
};
Reports make_reports(const TempFolder& folder, const std::vector<std::string>& options) {
  return {report_from_export(folder.path, sample_export_path(), "sample", "s", options),
          report_from_export(folder.path, names_export(folder), "names", "s", options)};
}

// The stray ink between every two readers' drawings of one page, the greatest first.
struct PairStray {
  double percent = 0;
  std::string described;
};
std::vector<PairStray> strays_between_readers(const std::string& pdf, int page) {
  std::vector<GrayImage> images;
  for (PageReader reader : PAGE_READERS) {
    std::string err;
    images.emplace_back();
    EXPECT_TRUE(draw_page(reader, pdf, page, DPI, &images.back(), &err)) << err;
  }
  std::vector<PairStray> strays;
  for (std::size_t a = 0; a < images.size(); ++a) {
    for (std::size_t b = 0; b < images.size(); ++b) {
      if (a == b) continue;
      StrayInk found;
      std::string err;
      EXPECT_TRUE(stray_ink(images[a], images[b], TOLERANCE_PX, &found, &err)) << err;
      std::ostringstream text;
      text << "page " << page << ": " << page_reader_name(PAGE_READERS[a]) << " draws "
           << found.stray << " of its " << found.ink << " ink pixels where "
           << page_reader_name(PAGE_READERS[b]) << " draws nothing, " << stray_percent(found)
           << " %";
      strays.push_back({stray_percent(found), text.str()});
    }
  }
  std::sort(strays.begin(), strays.end(),
            [](const PairStray& x, const PairStray& y) { return x.percent > y.percent; });
  return strays;
}

std::vector<int> first_and_last_page(const std::string& pdf) {
  const int pages = page_count(pdf);
  EXPECT_GE(pages, 1) << pdf;
  return pages > 1 ? std::vector<int>{1, pages} : std::vector<int>{1};
}

TEST(EmbeddedFontReaders, EveryReaderDrawsTheReportsAlike) {
  TempFolder folder;
  const Reports reports = make_reports(folder, {EMBED_FONT});
  for (const std::string& pdf : {reports.sample, reports.names}) {
    SCOPED_TRACE(pdf);
    for (int page : first_and_last_page(pdf)) {
      for (const PairStray& stray : strays_between_readers(pdf, page)) {
        EXPECT_LE(stray.percent, SAME_DRAWING_PERCENT) << stray.described;
      }
    }
  }
}

// The same comparison on the reports as they are drawn without the option: on every page some
// two readers draw apart, by more than the drawings of one embedded font ever do.
TEST(EmbeddedFontReaders, ReadersDrawAReportWhoseFontIsOnlyNamedApart) {
  TempFolder folder;
  const Reports reports = make_reports(folder, {});
  for (const std::string& pdf : {reports.sample, reports.names}) {
    SCOPED_TRACE(pdf);
    for (int page : first_and_last_page(pdf)) {
      const std::vector<PairStray> strays = strays_between_readers(pdf, page);
      ASSERT_FALSE(strays.empty());
      EXPECT_GT(strays.front().percent, SAME_DRAWING_PERCENT) << strays.front().described;
    }
  }
}

TEST(EmbeddedFontReaders, EveryNameCopiesAsItselfFromEveryReader) {
  TempFolder folder;
  const Reports reports = make_reports(folder, {EMBED_FONT});
  for (const Reader& reader : READERS) {
    SCOPED_TRACE(reader.name);
    const ProcessResult extracted = extract_text(reader, reports.names);
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    const std::set<std::string> shown = pieces_of(extracted.out, reader.pieces);
    for (const std::string& name : every_name()) {
      if (name == BEYOND_THE_BMP && std::string_view(reader.name) == "ghostscript") continue;
      EXPECT_TRUE(shown.contains(name)) << "\"" << name << "\" not shown; the reader gave:\n"
                                        << extracted.out;
    }
  }
}

// Code 0 of an embedded font drawn by its glyph id is glyph 0, .notdef, which readers draw as a
// box, a blank or nothing; a character no font has is drawn as the geta mark instead.
TEST(EmbeddedFontReaders, NoTextIsDrawnAsNotdef) {
  TempFolder folder;
  const Reports reports = make_reports(folder, {EMBED_FONT});
  for (const std::string& pdf : {reports.sample, reports.names}) {
    SCOPED_TRACE(pdf);
    const ProcessResult fonts = run_command("pdffonts '" + pdf + "'");
    ASSERT_EQ(fonts.status, 0) << fonts.err;
    // After the two heading lines, one a font: its name, type, encoding, then emb, sub, uni.
    std::istringstream lines(fonts.out);
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    int embedded = 0;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::vector<std::string> columns;
      for (std::string word; words >> word;) columns.push_back(word);
      const auto encoding = std::find(columns.begin(), columns.end(), "Identity-H");
      EXPECT_TRUE(columns.end() - encoding > 3 && encoding[1] == "yes" && encoding[2] == "yes" &&
                  encoding[3] == "yes")
          << "a font not embedded as a subset with /ToUnicode:\n"
          << fonts.out;
      ++embedded;
    }
    EXPECT_GE(embedded, 1) << fonts.out;
    std::size_t texts = 0;
    for (const PageDrawing& page : drawn_pages(pdf)) {
      for (const DrawnText& text : page.texts) {
        ++texts;
        EXPECT_EQ(text.text.find('\0'), std::string::npos)
            << "code 0 drawn at " << text.x << " " << text.y;
      }
    }
    EXPECT_GT(texts, 50u);
  }
}

// A word as poppler's -bbox-layout boxes it, from the top left of its page, in points.
struct WordBox {
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  std::string text;
};
struct BoxedPage {
  double height = 0;
  std::vector<WordBox> words;
};
// The number in the attribute `name`="..." of the tag, or -1.
double attribute(const std::string& tag, const std::string& name) {
  const std::size_t at = tag.find(" " + name + "=\"");
  return at == std::string::npos ? -1 : std::stod(tag.substr(at + name.size() + 3));
}

std::vector<BoxedPage> poppler_word_boxes(const std::string& pdf) {
  const ProcessResult boxes = run_command("pdftotext -bbox-layout -enc UTF-8 '" + pdf + "' -");
  EXPECT_EQ(boxes.status, 0) << boxes.err;
  std::vector<BoxedPage> pages;
  const std::string& out = boxes.out;
  for (std::size_t at = out.find('<'); at != std::string::npos; at = out.find('<', at + 1)) {
    const std::size_t end = out.find('>', at);
    if (end == std::string::npos) break;
    const std::string tag = out.substr(at, end + 1 - at);
    if (tag.starts_with("<page ")) {
      pages.push_back({attribute(tag, "height"), {}});
    } else if (tag.starts_with("<word ") && !pages.empty()) {
      const std::size_t close = out.find("</word>", end);
      pages.back().words.push_back({attribute(tag, "xMin"), attribute(tag, "yMin"),
                                    attribute(tag, "xMax"), attribute(tag, "yMax"),
                                    out.substr(end + 1, close - end - 1)});
    }
  }
  return pages;
}

// The words poppler boxes inside the cell whose line is drawn with its baseline at `baseline`
// (from the bottom of the page) and its left end at or right of `left`.
std::vector<const WordBox*> words_of_line(const BoxedPage& page, double left, double right,
                                          double baseline) {
  std::vector<const WordBox*> words;
  const double y = page.height - baseline;
  for (const WordBox& word : page.words) {
    if (word.y_min <= y && y <= word.y_max && word.x_min >= left - ROUNDING && word.x_min < right) {
      words.push_back(&word);
    }
  }
  return words;
}

void expect_numbers_and_names_inside_their_cells(const std::string& pdf) {
  const std::vector<PageDrawing> pages = drawn_pages(pdf);
  const std::vector<BoxedPage> boxed = poppler_word_boxes(pdf);
  ASSERT_EQ(boxed.size(), pages.size());
  std::size_t numbers = 0, names = 0;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const TableGrid grid = table_grid(pages[p]);
    for (const CellLine& line : cell_lines(pages[p], grid)) {
      if (line.row == 0) continue;
      const double left = grid.column_x[line.column];
      const double right = grid.column_x[line.column + 1];
      const std::vector<const WordBox*> words =
          words_of_line(boxed[p], line.text->x, right, line.text->y);
      // A cell whose name the row above already shows is drawn blank, and boxes no word.
      if (line.left_aligned && words.empty()) continue;
      ASSERT_FALSE(words.empty()) << "no word boxed at " << line.text->x << " " << line.text->y;
      const double end = words.back()->x_max;
      if (line.left_aligned) {
        ++names;
        EXPECT_LE(end, right - PADDING + ROUNDING)
            << "\"" << words.back()->text << "\" reaches the next column at " << end;
      } else {
        ++numbers;
        EXPECT_NEAR(end, right - PADDING, ROUNDING)
            << "\"" << words.back()->text << "\" in the cell from " << left << " to " << right;
      }
    }
  }
  EXPECT_GT(numbers, 20u);
  EXPECT_GT(names, 10u);
}

TEST(EmbeddedFontReaders, NumbersEndInsideTheirCellsAndNoNameReachesTheNextColumn) {
  TempFolder folder;
  const Reports reports = make_reports(folder, {EMBED_FONT});
  for (const std::string& pdf : {reports.sample, reports.names}) {
    SCOPED_TRACE(pdf);
    expect_numbers_and_names_inside_their_cells(pdf);
  }
}

}  // namespace
