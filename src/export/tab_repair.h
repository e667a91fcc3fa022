// Tab-separated lines in a comma-separated export.
#pragma once

#include "export/export_table.h"

// When every cell of the row is text holding a tab, replaces the row by its last cell split
// at every tab (pieces neither trimmed nor typed, so an empty piece is empty text); otherwise
// leaves it as it is. The pieces view the last cell's characters.
void repair_tab_separated_row(ExportRow* row);
