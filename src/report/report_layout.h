// The three page layouts of the report: module summary, source summary and exclusions.
// Lengths are in millimetres from the page's lower-left corner, font sizes in points.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "export/cell_value.h"
#include "report/table_drawing.h"
#include "summary/summary_types.h"

// Column widths in whole millimetres, left to right. The name columns (module, source,
// function) come first; names are wrapped to fit them (see name_wrapping.h).
inline constexpr int M_MODULE_COL_WIDTH = 55;
inline constexpr int M_EF_TP_COL_WIDTH = 40;
inline constexpr int M_EXE_TP_COL_WIDTH = 40;
inline constexpr int M_BRANCH_TP_COL_WIDTH = 40;
inline constexpr int M_PASSED_BRANCH_COL_WIDTH = 40;
inline constexpr int M_STATEMENT_COL_WIDTH = 30;
inline constexpr int M_BRANCH_COL_WIDTH = 30;
inline constexpr int S_MODULE_COL_WIDTH = 55;
inline constexpr int S_SRC_COL_WIDTH = 50;
inline constexpr int S_EF_TP_COL_WIDTH = 25;
inline constexpr int S_EXE_TP_COL_WIDTH = 35;
inline constexpr int S_BRANCH_TP_COL_WIDTH = 35;
inline constexpr int S_PASSED_BRANCH_COL_WIDTH = 30;
inline constexpr int S_STATEMENT_COL_WIDTH = 30;
inline constexpr int S_BRANCH_COL_WIDTH = 25;
inline constexpr int E_MODULE_COL_WIDTH = 50;
inline constexpr int E_SRC_COL_WIDTH = 45;
inline constexpr int E_FUNC_COL_WIDTH = 50;
inline constexpr int E_EF_TP_COL_WIDTH = 25;
inline constexpr int E_EXE_TP_COL_WIDTH = 40;
inline constexpr int E_BRANCH_TP_COL_WIDTH = 35;
inline constexpr int E_PASSED_BRANCH_COL_WIDTH = 30;

// The first right-aligned column (from 0) of each table; every column after it is too.
inline constexpr int M_RIGHT_ALIGN = 1;
inline constexpr int S_RIGHT_ALIGN = 2;
inline constexpr int E_RIGHT_ALIGN = 3;
// The right-alignment range ends at this column; ranges stop at the table's last column.
inline constexpr int RIGHT_ALIGN_LAST_COLUMN = 9;

inline constexpr std::array<std::string_view, 7> REPORT_HEADER_MODULE_ENG = {
    "Module", "Effective\nTP", "Execution\n(Calculation target)",
    "Number of Branch\nRoutes/TP", "Passed Branch\nRoute/TP", "Statement(%)", "Branch(%)"};
inline constexpr std::array<std::string_view, 8> REPORT_HEADER_SRC_ENG = {
    "Module", "Source", "Effective\nTP", "Execution\n(Calculation target)",
    "Number of Branch\nRoutes/TP", "Passed Branch\nRoute/TP", "Statement(%)", "Branch(%)"};
inline constexpr std::array<std::string_view, 7> EXCLUSION_REPORT_HEADER_ENG = {
    "Module", "Source", "Function", "Effective\nTP", "Execution\n(Calculation target)",
    "Number of Branch\nRoutes/TP", "Passed Branch\nRoute/TP"};

// Where the heading lines of every page stand.
inline constexpr double TITLE_FONT_SIZE = 20;
inline constexpr double HEADING_FONT_SIZE = 10;  // the date and source lines
inline constexpr double TITLE_BASELINE_MM = 195;
inline constexpr double DATE_BASELINE_MM = 188;
inline constexpr double SOURCE_BASELINE_MM = 183;
inline constexpr std::string_view DATE_PREFIX = "date: ";
inline constexpr std::string_view SOURCE_PREFIX = "source: ";

// The table: its header row, a height per text line of a data row, and where its bottom goes:
// TABLE_BOTTOM_BASE_MM less the data rows' height, so that its top is always at 180 mm.
inline constexpr double HEADER_ROW_HEIGHT_MM = 10;
inline constexpr double LINE_HEIGHT_MM = 6;
inline constexpr double TABLE_BOTTOM_BASE_MM = 170;
inline constexpr double BOX_LINE_WIDTH = 2;
inline constexpr double GRID_LINE_WIDTH = 0.5;
inline constexpr double HEADER_LINE_WIDTH = 2;

struct ReportLayout {
  std::string_view title;
  double left_edge_mm = 0;
  double table_font_size = 0;
  int first_right_aligned_column = 0;
  std::vector<CellValue> header;   // text cells over the header constants
  std::vector<int> column_widths_mm;
  std::vector<double> column_widths;  // in points
  std::size_t name_columns = 0;  // the first this many columns hold names, wrapped to fit
  // Whether a row is at least one line high. The module table's rows are exactly as high as
  // their module cell, which is never empty there ("-" stands for no module).
  bool row_at_least_one_line = true;
  std::vector<StyleCommand> style;  // the table style of every page of this layout
};

// The layout of the module summary pages.
const ReportLayout& module_layout();
// The layout of the source summary pages.
const ReportLayout& source_layout();
// The layout of the exclusion pages.
const ReportLayout& exclusion_layout();
// The layout of the summary pages of `kind`, and of the heading-only page of a report without
// rows: a report without summary shows only exclusion pages, so it takes their layout.
const ReportLayout& layout_of(ReportKind kind);
