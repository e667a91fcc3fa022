// Reading a table's rows in order, whether the table kept their cells or reads them again from
// its text.
#pragma once

#include <cstddef>
#include <vector>

#include "export/export_records.h"
#include "export/export_table.h"

// Where read_next_row() is in a table; starts at the first row.
struct RowReader {
  std::size_t next_row = 0;
  RecordCursor cursor;  // used only for a table that did not keep its slots
  std::vector<TextSpan> fields;
  std::size_t row_start = 0;   // where in the table's text the last row read began
  std::size_t given_back = 0;  // the table's text before this was given back to the system
};

// The least text give_back_rows_read() gives back at once.
inline constexpr std::size_t GIVE_BACK_STEP = std::size_t{1} << 20;

// Replaces *out with the cells of the reader's next row, as read_row() gives them, and moves
// the reader on; false when every row has been read.
bool read_next_row(const ExportTable& table, RowReader* reader, ExportRow* out);

// For a table that reads its rows again from its text: gives the text of the rows before the
// last one read back to the system, GIVE_BACK_STEP or more at a time, so that a large export's
// text leaves memory as its rows are walked. The table's rows cannot be read again afterwards,
// and every cell viewing the text of a row given back must have been copied. A table that kept
// its slots keeps its text.
void give_back_rows_read(ExportTable* table, RowReader* reader);
