// Names wrapped to their cells, judged on the saved report: on every page, no line drawn in a
// name cell is wider than the cell less its two 6 pt paddings, measured with the widths the
// file declares at the table's font size. A line that is wider prints over the neighbouring
// cell's rule and text.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "drawn_report.h"
#include "end_to_end_support.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

constexpr double BOTH_PADDINGS = 12;
// Positions are written with three decimals.
constexpr double ROUNDING = 0.002;

struct Overflow {
  std::size_t page = 0;  // from 1
  std::string text;
  double width = 0;
  double room = 0;
};

struct WidthCheck {
  std::size_t name_lines = 0;       // lines drawn in name cells
  std::size_t wrapped_cells = 0;    // name cells of more than one line
  std::vector<Overflow> overflows;
};

// Every left-aligned line of a data row is a name; its cell's room is the column's width as the
// ruled lines show it, less the paddings.
WidthCheck check_name_widths(const std::string& pdf) {
  const DeclaredWidths widths = declared_widths(pdf);
  WidthCheck check;
  const std::vector<PageDrawing> pages = drawn_pages(pdf);
  for (std::size_t page = 0; page < pages.size(); ++page) {
    const TableGrid grid = table_grid(pages[page]);
    std::map<std::pair<int, int>, int> lines_per_cell;
    for (const CellLine& line : cell_lines(pages[page], grid)) {
      if (!line.left_aligned || line.row == 0) continue;
      ++check.name_lines;
      if (++lines_per_cell[{line.column, line.row}] == 2) ++check.wrapped_cells;
      const double room =
          grid.column_x[line.column + 1] - grid.column_x[line.column] - BOTH_PADDINGS;
      const double width = drawn_width(widths, line.text->text, line.text->size);
      if (width > room + ROUNDING) {
        check.overflows.push_back({page + 1, line.text->text, width, room});
      }
    }
  }
  return check;
}

std::string described(const std::vector<Overflow>& overflows) {
  std::ostringstream text;
  for (const Overflow& overflow : overflows) {
    text << "page " << overflow.page << ": \"" << overflow.text << "\" is " << overflow.width
         << " pt wide in " << overflow.room << " pt\n";
  }
  return text.str();
}

// Runs `covreport 2 KIND wrap.zlcprj` on the export and gives the report's path.
std::string report_of(const TempFolder& folder, const std::string& export_path,
                      const std::string& kind) {
  return report_from_export(folder.path, export_path, "wrap", kind);
}

// The export the benchmark uses: among its 100,000 rows are Japanese module, source and
// function names of six words, such as 点火ブレーキ制御初期化送信監視0.c.
TEST(ReportWrapping, NoNameLineIsWiderThanItsCellInAGeneratedExport) {
  TempFolder folder;
  const std::string export_path = folder.path + "/generated.csv";
  std::string err;
  ASSERT_TRUE(generate_export(100000, export_path, &err)) << err;
  for (const char* kind : {"s", "m"}) {
    SCOPED_TRACE(kind);
    const WidthCheck check = check_name_widths(report_of(folder, export_path, kind));
    EXPECT_GT(check.name_lines, 5000u);
    EXPECT_GT(check.wrapped_cells, 100u);
    EXPECT_TRUE(check.overflows.empty())
        << check.overflows.size() << " lines too wide:\n" << described(check.overflows);
  }
}

// Names of every width the font has, each as module, source and function of an excluded row, so
// that each is drawn in all six name columns: the module (55 mm) and source (55 mm, 50 mm)
// tables and the exclusion table (50 mm, 45 mm, 50 mm).
TEST(ReportWrapping, NoNameLineIsWiderThanItsCellForNamesOfEveryWidth) {
  const std::vector<std::string> names = {
      std::string(22, 'M'),  // proportional capitals
      std::string(22, 'W'),
      std::string(22, '%'),
      std::string(22, '\\'),  // full width in this font
      std::string(40, 'i'),   // narrow: wraps by count alone
      "点火ブレーキ制御初期化送信監視0.c",  // full width
      "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉ",  // half width
      "Mod_制御_Init_初期化_Handler_監視_Queue",  // mixed
      "한국어모듈이름입니다한국어모듈이름입니다",  // drawn as the geta mark
      "ÀÉÎÕÜàéîõüÀÉÎÕÜàéîõüÀÉ",  // Latin-1, full width here
  };
  TempFolder folder;
  std::string csv =
      "\"関数\",\"ソース\",\"モジュール\",\"有効TP総数\",\"通過(計算対象)\",\"C0\","
      "\"分岐ルート/TP数\",\"通過分岐ルート/TP\",\"C1\"\n";
  for (const std::string& name : names) {
    csv += "\"" + name + "\",\"" + name + "\",\"" + name + "\",X,1,0,1,1,100\n";
  }
  const std::string export_path = folder.path + "/widths.csv";
  write_file(export_path, csv);
  for (const char* kind : {"s", "m"}) {
    SCOPED_TRACE(kind);
    const WidthCheck check = check_name_widths(report_of(folder, export_path, kind));
    // Each name in three exclusion cells and one or two summary cells.
    EXPECT_GE(check.name_lines, names.size() * 4);
    EXPECT_TRUE(check.overflows.empty())
        << check.overflows.size() << " lines too wide:\n" << described(check.overflows);
  }
}

}  // namespace
