// Helpers of the export tests: temporary files, and cells spelt out for tables of cases.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>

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
