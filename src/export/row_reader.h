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
};

// Replaces *out with the cells of the reader's next row, as read_row() gives them, and moves
// the reader on; false when every row has been read.
bool read_next_row(const ExportTable& table, RowReader* reader, ExportRow* out);
