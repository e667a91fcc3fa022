// Whether every row of a table can be shown on a report page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/cell_value.h"
#include "report/report_layout.h"
#include "summary/cell_rows.h"

// The most lines one data row may have. A table's top stays where it is and its bottom goes
// down by a line height per line, so a row taller than a page's 25 lines runs past the page's
// lower edge; it is drawn all the same, as only the ends of its wrapped names are cut off. Its
// one-line cells, the figures, print in the row's vertical middle, which for a row alone on
// its page lies at TABLE_BOTTOM_BASE_MM minus half the row's height: past this many lines the
// figures themselves would fall below the page, and the report would lack them.
inline constexpr std::uint32_t MAX_ROW_LINES = static_cast<std::uint32_t>(
    (TABLE_BOTTOM_BASE_MM - LINE_HEIGHT_MM / 2) / (LINE_HEIGHT_MM / 2));

// True when no row has more than MAX_ROW_LINES lines (line_counts[k] is row k's); otherwise
// false with a message naming the export and giving the first printed line of the tallest
// row's first cell in the layout.
bool rows_fit_on_page(const ReportLayout& layout, const CellRows& rows,
                      const std::vector<std::uint32_t>& line_counts, std::string_view export_name,
                      std::string* err);
