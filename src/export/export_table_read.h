// Reading the decoded export into the typed table.
#pragma once

#include <string>

#include "export/export_decode.h"
#include "export/export_table.h"

// Cuts the decoded text into records and typed columns. Takes the text over. On failure
// returns false with a message naming the export and line.
bool read_export_table(DecodedExport decoded, ExportTable* table, std::string* err);

// Reads the text as read_export_table() does, with the same rows and the same messages, but
// keeps only the line of each row, not its cells (eight bytes each): read_next_row() reads them
// again from the text. For a run that walks the rows once, this saves most of the table's
// memory for a second reading of the text.
bool read_export_table_lean(DecodedExport decoded, ExportTable* table, std::string* err);
