// Test support for the font tests: a face opened from a file or from bytes, the glyphs of a
// text, and where a table lies in a single font file, so that a test can alter it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/font_program.h"
#include "support/files.h"

// Face `index` of the font file's `bytes`, which must open; `name` names the file.
inline FontFace open_test_face(const std::string& name, const std::string& bytes,
                               unsigned index = 0) {
  FontFace face;
  std::string err;
  EXPECT_TRUE(open_font_face(name, std::make_shared<const std::string>(bytes), index, &face, &err))
      << err;
  return face;
}

// Face `index` of the font file at `path`, which must open.
inline FontFace open_test_font(const std::string& path, unsigned index = 0) {
  return open_test_face(path, read_file(path), index);
}

// The face's glyph of each character of `text`, each of which it must have.
inline std::vector<std::uint32_t> glyphs_of(const FontFace& face, std::u32string_view text) {
  std::vector<std::uint32_t> glyphs;
  for (const char32_t c : text) {
    const auto glyph = font_nominal_glyph(face, c);
    EXPECT_TRUE(glyph) << "U+" << std::hex << static_cast<unsigned long>(c);
    if (glyph) glyphs.push_back(*glyph);
  }
  return glyphs;
}

// A table of a single font file: its entry in the table directory, and where its bytes lie.
struct FontTable {
  std::size_t entry = 0;
  std::size_t offset = 0;
  std::size_t length = 0;
};

// The table `tag` of the single font file `font`; all 0, and a failure of the test, where the
// file has none.
inline FontTable font_table(const std::string& font, const char* tag) {
  const auto u32_at = [&font](std::size_t at) {
    std::size_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(font[at + i]);
    return value;
  };
  const unsigned tables =
      static_cast<unsigned char>(font[4]) << 8 | static_cast<unsigned char>(font[5]);
  for (unsigned i = 0; i < tables; ++i) {
    const std::size_t entry = 12 + 16 * i;
    if (font.compare(entry, 4, tag) == 0) return {entry, u32_at(entry + 8), u32_at(entry + 12)};
  }
  ADD_FAILURE() << "no table " << tag;
  return {};
}

// The single font file `font` with its OS/2 fsType (the embedding licence) set to `fs_type`.
inline std::string with_fs_type(const std::string& font, std::uint16_t fs_type) {
  std::string bytes = font;
  const std::size_t at = font_table(font, "OS/2").offset + 8;
  bytes[at] = static_cast<char>(fs_type >> 8);
  bytes[at + 1] = static_cast<char>(fs_type & 0xFF);
  return bytes;
}
