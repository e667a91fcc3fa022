// Helpers of the export tests: cells spelt out for tables of cases, and fixtures in the
// encodings under test.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstddef>
#include <string>

#include "export/cell_value.h"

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

// `utf8` converted to `encoding` by glibc's iconv, with the shift state closed (for encodings
// such as ISO-2022-JP); the tests' own fixtures are always convertible.
inline std::string encoded(const std::string& utf8, const char* encoding) {
  iconv_t converter = iconv_open(encoding, "UTF-8");
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1)) << encoding;
  std::string out(utf8.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* written = out.data();
  std::size_t room = out.size();
  EXPECT_NE(iconv(converter, &in, &in_left, &written, &room), static_cast<std::size_t>(-1))
      << encoding;
  iconv(converter, nullptr, nullptr, &written, &room);
  iconv_close(converter);
  out.resize(out.size() - room);
  return out;
}
