// What a face's 'CFF ' table says of its glyphs, as far as embedding needs it: whether the font
// is CID-keyed, how many glyphs it has, and for a CID-keyed font the CID of each glyph, which
// its charset states (the Compact Font Format's formats 0, 1 and 2). Fonts come from users'
// files, so every offset and count is checked against the table's end before it is followed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/font_program.h"

struct CffGlyphs {
  bool cid_keyed = false;    // the Top DICT has a ROS operator
  unsigned glyph_count = 0;  // the CharStrings INDEX's count
  // CID-keyed fonts only: the CID of each glyph id, glyph 0's being 0; empty for a name-keyed font.
  std::vector<std::uint16_t> cid_of_glyph;
};

// Reads the bytes of a 'CFF ' table into *glyphs. False where the table is damaged, *err then
// saying what is wrong ("the charset runs past the table's end"), without naming a file.
bool read_cff_glyphs(std::string_view table, CffGlyphs* glyphs, std::string* err);

// Reads the face's 'CFF ' table. False with a message naming the font's file and the face
// where the face has no 'CFF ' table (a CFF2 font, which cannot be embedded as a CFF font
// program), the table is damaged, or its glyph count is not the face's.
bool read_face_cff_glyphs(const FontFace& face, CffGlyphs* glyphs, std::string* err);
