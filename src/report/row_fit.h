// Whether every row of a table can be shown on a report page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/cell_value.h"
#include "pdf/document_fonts.h"
#include "report/report_layout.h"

// The most lines one data row may have. A table's top stays where it is and its bottom goes
// down by a line height per line, so a row taller than a page's 25 lines runs past the page's
// lower edge; it is drawn all the same, as only the ends of its wrapped names are cut off. Its
// one-line cells, the figures, print in the row's vertical middle, which for a row alone on
// its page lies at TABLE_BOTTOM_BASE_MM minus half the row's height: past this many lines the
// figures themselves would fall below the page, and the report would lack them.
inline constexpr std::uint32_t MAX_ROW_LINES = static_cast<std::uint32_t>(
    (TABLE_BOTTOM_BASE_MM - LINE_HEIGHT_MM / 2) / (LINE_HEIGHT_MM / 2));

// The first row with the most lines when that is more than MAX_ROW_LINES (line_counts[k] is row
// k's); nullopt when every row fits.
std::optional<std::size_t> row_beyond_page(const std::vector<std::uint32_t>& line_counts);

// The message for a row of `lines` lines that does not fit: it names the export, the column
// of the row's tallest name (module, source or function), the name's length in characters and
// its first characters, by which it is found in the export.
std::string row_beyond_page_error(const ReportLayout& layout, std::span<const CellValue> row,
                                  std::uint32_t lines, std::string_view export_name,
                                  const DocumentFonts* fonts = nullptr);
