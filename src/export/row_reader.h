// Reading a table's rows in order, whether the table kept their cells or reads them again from
// its text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "export/export_reading.h"
#include "export/export_records.h"
#include "export/export_table.h"

// Where read_next_row() is in a table; starts at the first row.
struct RowReader {
  std::size_t next_row = 0;
  RecordCursor cursor;  // used only for a table that did not keep its slots
  std::vector<TextSpan> fields;
};

// Reads the text as read_export_table() does, with the same rows and the same messages, but
// keeps only the line of each row, not its cells (eight bytes each): read_next_row() reads them
// again from the text. For a run that walks the rows once, this saves most of the table's
// memory for a second reading of the text.
bool read_export_table_lean(DecodedExport decoded, ExportTable* table, std::string* err);

// Replaces *out with the cells of the reader's next row, as read_row() gives them, and moves
// the reader on; false when every row has been read.
bool read_next_row(const ExportTable& table, RowReader* reader, ExportRow* out);
