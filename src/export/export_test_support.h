// Helpers of the export tests: temporary files, and cells spelt out for tables of cases.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "export/cell_value.h"

// A directory of its own for each test, removed afterwards.
struct TemporaryDirectory {
  std::filesystem::path path;
  TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "export_test_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary directory";
    path = pattern;
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  // Writes `bytes` to the file `name` in the directory and returns its path.
  std::string write(const std::string& name, std::string_view bytes) const {
    const std::filesystem::path file = path / name;
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
  }
};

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
