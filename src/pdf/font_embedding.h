// How a face is embedded in a PDF, decided once per face: which font program, which code a page
// writes for a glyph, and the bytes and keys of the program for the glyphs drawn.
//   TrueType outlines: a subset keeping glyph ids, /FontFile2 of a /CIDFontType2 whose
//     /CIDToGIDMap is /Identity; the code is the glyph id.
//   CID-keyed CFF: a subset with the glyphs renumbered, its bare 'CFF ' table as /FontFile3
//     /Subtype /CIDFontType0C of a /CIDFontType0; the code is the glyph's CID in the whole font,
//     which the subset's charset keeps and readers map to the glyph through.
//   Name-keyed CFF: readers take the code of a /CIDFontType0C for the glyph id itself, so a
//     subset keeping glyph ids, embedded as the CID-keyed one is; the code is the glyph id.
// A face whose licence forbids subsetting is embedded whole, with the same codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/font_program.h"

enum class FontProgramKind { truetype, cff_cid_keyed, cff_name_keyed };

struct FontEmbedding {
  FontProgramKind kind = FontProgramKind::truetype;
  // The code of each glyph id where it is not the glyph id (a CID-keyed CFF font whose charset
  // is not the identity); empty where the code is the glyph id.
  std::vector<std::uint16_t> cid_of_glyph;
  bool whole_font = false;   // the licence forbids subsetting (fsType 0x0100)
  unsigned glyph_count = 0;  // the face's
};

// Decides how the face is embedded. False with a message naming the font's file where the face
// cannot be: CFF2 outlines, or a damaged 'CFF ' table.
bool plan_font_embedding(const FontFace& face, FontEmbedding* embedding, std::string* err);

// The 2-byte code a page writes for the glyph; 0 (.notdef) for a glyph past the face's last.
std::uint16_t glyph_code(const FontEmbedding& embedding, std::uint32_t glyph);

// A font program and the PDF names that go with it.
struct FontProgram {
  std::string bytes;
  std::string file_key;          // the FontDescriptor's key: "/FontFile2" or "/FontFile3"
  std::string file_subtype;      // the stream's /Subtype: "" or "/CIDFontType0C"
  std::string cid_font_subtype;  // the CIDFont's /Subtype: "/CIDFontType2" or "/CIDFontType0"
};

// The font program that draws `glyphs` (any order, repeats allowed; glyph 0 is always kept) of
// the face as `embedding` plans: a subset, or the whole font where the licence asks for that,
// a face of a collection then copied into a font file of its own. The same face, plan and
// glyphs give the same bytes. False with a message naming the font's file where it cannot be
// made.
bool embedded_font_program(const FontFace& face, const FontEmbedding& embedding,
                           const std::vector<std::uint32_t>& glyphs, FontProgram* program,
                           std::string* err);

// The glyph's advance as /W states it and as text is laid out with it: in thousandths of the
// text size, advance * 1000 / units per em rounded to the nearest integer, halves up
// (advances are unsigned): at most half a unit from the font's own, inside the one unit that
// PDF/A allows.
int glyph_width_thousandths(const FontFace& face, std::uint32_t glyph);
