// The subset of a face to embed: only the glyphs a document draws, made by HarfBuzz's
// subsetter, without hinting and without the layout tables (GSUB, GPOS, GDEF, BASE, JSTF,
// MATH), which a PDF reader does not use. Glyph ids are kept as they are in the whole font, so
// that a page can write a glyph's id as its code while later pages may still add glyphs to the
// subset; or, for a CID-keyed CFF font, whose codes are CIDs that its charset keeps, renumbered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/font_program.h"

// The subset of `face` holding glyph 0 and `glyphs` (any order, repeats allowed), each at its
// id in the whole font, in *subset: a font file of one face, of the face's own kind (TrueType
// or CFF outlines). The same face and glyphs give the same bytes. False with a message naming
// the font's file where the subsetter fails.
bool subset_font_face(const FontFace& face, const std::vector<std::uint32_t>& glyphs,
                      std::string* subset, std::string* err);

// The same subset with the glyphs renumbered from 1 in the order of their ids, glyph 0 staying
// 0: far smaller where the ids kept are scattered over a large font, as a CJK font's are.
bool subset_font_face_renumbered(const FontFace& face, const std::vector<std::uint32_t>& glyphs,
                                 std::string* subset, std::string* err);
