// Helpers of the export tests: cells spelt out for tables of cases, and fixtures in the
// encodings under test (encoded(), from the shared test support).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "export/cell_value.h"
#include "support/fixture_encoding.h"

// A cell as the tests spell it: "i:12", "r:12.0", "t:a.c", or "-" for missing.
inline std::string describe(const CellValue& cell) {
  switch (cell.kind) {
    case CellKind::integer:
      return "i:" + display_text(cell);
    case CellKind::real:
      return "r:" + display_text(cell);
    case CellKind::text:
      return "t:" + std::string(cell_text(cell));
    case CellKind::missing:
      break;
  }
  return "-";
}
