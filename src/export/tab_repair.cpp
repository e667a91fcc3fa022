#include "export/tab_repair.h"

// A tab-separated line reaches here as one text cell per comma-separated piece; its last
// cell then holds the fields of the whole line (or of the part after the last comma).
void repair_tab_separated_row(ExportRow* row) {
  if (row->empty()) return;
  for (const CellValue& cell : *row) {
    if (cell.kind != CellKind::text || cell_text(cell).find('\t') == std::string_view::npos) {
      return;
    }
  }
  // The pieces view the table's text, which outlives the row, not the cell being replaced.
  const std::string_view line = cell_text(row->back());
  row->clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      row->push_back(text_cell(line.substr(start)));
      return;
    }
    row->push_back(text_cell(line.substr(start, tab - start)));
    start = tab + 1;
  }
}
