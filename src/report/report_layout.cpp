/*
 * Builds three fixed table layouts through one helper and hands out references to them. Each is
 * made on the first call for it and lives until the program ends, so a caller may keep its
 * address. Within a layout, the header texts and the widths must match in number and order.
 */
#include "report/report_layout.h"

#include <span>

#include "pdf/content_stream.h"
#include "pdf/pdf_document.h"

namespace {

std::vector<StyleCommand> table_style(double font_size, int first_right_aligned_column) {
  // A range gives first column, first row, last column, last row, and -1 stands for the last one.
  const CellRange all_cells{0, 0, -1, -1};
  const CellRange header_row{0, 0, -1, 0};
  return {
      {StyleWord::FONT, all_cells, font_size},
      {StyleWord::BOX, all_cells, BOX_LINE_WIDTH, BLACK},
      {StyleWord::INNERGRID, all_cells, GRID_LINE_WIDTH, BLACK},
      {StyleWord::ALIGN, {first_right_aligned_column, 0, RIGHT_ALIGN_LAST_COLUMN, -1}, 0, BLACK,
       StyleValue::RIGHT},
      {StyleWord::VALIGN, all_cells, 0, BLACK, StyleValue::MIDDLE},
      {StyleWord::LINEBELOW, header_row, HEADER_LINE_WIDTH, BLACK},
      {StyleWord::BACKGROUND, header_row, 0, LIGHT_GREY},
  };
}

// The title is kept as a view, so its text must outlive the layout, as a literal does.
ReportLayout make_layout(std::string_view title, double left_edge_mm, double font_size,
                         int first_right_aligned_column, std::span<const std::string_view> header,
                         std::vector<int> widths_mm, std::size_t name_columns) {
  ReportLayout layout;
  layout.title = title;
  layout.left_edge_mm = left_edge_mm;
  layout.table_font_size = font_size;
  layout.first_right_aligned_column = first_right_aligned_column;
  for (std::string_view text : header) layout.header.push_back(text_cell(text));
  for (int width : widths_mm) layout.column_widths.push_back(width * POINTS_PER_MM);
  // Moved only after the loop above has read the widths to convert them to points.
  layout.column_widths_mm = std::move(widths_mm);
  layout.name_columns = name_columns;
  layout.style = table_style(font_size, first_right_aligned_column);
  return layout;
}

}  // namespace

// The widths add up to 275 mm, so with the left edge at 9 mm the table ends at 284 mm.
const ReportLayout& module_layout() {
  // The lambda lets the row flag be changed before the layout becomes const.
  static const ReportLayout layout = [] {
    ReportLayout module = make_layout(
        "Coverage data module unit", 9, 10, M_RIGHT_ALIGN, REPORT_HEADER_MODULE_ENG,
        {M_MODULE_COL_WIDTH, M_EF_TP_COL_WIDTH, M_EXE_TP_COL_WIDTH, M_BRANCH_TP_COL_WIDTH,
         M_PASSED_BRANCH_COL_WIDTH, M_STATEMENT_COL_WIDTH, M_BRANCH_COL_WIDTH},
        1);
    module.row_at_least_one_line = false;
    return module;
  }();
  return layout;
}

// The widest table: 285 mm from a left edge at 6 mm ends at 291 mm, within the 297 mm of a
// landscape A4 page.
const ReportLayout& source_layout() {
  static const ReportLayout layout = make_layout(
      "Coverage data source unit", 6, 9, S_RIGHT_ALIGN, REPORT_HEADER_SRC_ENG,
      {S_MODULE_COL_WIDTH, S_SRC_COL_WIDTH, S_EF_TP_COL_WIDTH, S_EXE_TP_COL_WIDTH,
       S_BRANCH_TP_COL_WIDTH, S_PASSED_BRANCH_COL_WIDTH, S_STATEMENT_COL_WIDTH,
       S_BRANCH_COL_WIDTH},
      2);
  return layout;
}

const ReportLayout& exclusion_layout() {
  static const ReportLayout layout = make_layout(
      "Exclusion data", 9, 10, E_RIGHT_ALIGN, EXCLUSION_REPORT_HEADER_ENG,
      {E_MODULE_COL_WIDTH, E_SRC_COL_WIDTH, E_FUNC_COL_WIDTH, E_EF_TP_COL_WIDTH,
       E_EXE_TP_COL_WIDTH, E_BRANCH_TP_COL_WIDTH, E_PASSED_BRANCH_COL_WIDTH},
      3);
  return layout;
}

const ReportLayout& layout_of(ReportKind kind) {
  switch (kind) {
    case ReportKind::module:
      return module_layout();
    case ReportKind::source:
      return source_layout();
    case ReportKind::exclusions_only:
      break;
  }
  // Reached for exclusions_only, which leaves the switch by its break.
  return exclusion_layout();
}
