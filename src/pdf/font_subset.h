// The subset of a face to embed: only the glyphs a document draws, made by HarfBuzz's
// subsetter. Glyph ids are kept as they are in the whole font, so that a page can write a
// glyph's id as its code while later pages may still add glyphs to the subset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/font_program.h"

// The subset of `face` holding glyph 0 and `glyphs` (any order, repeats allowed), each at its
// id in the whole font, in *subset: a font file of one face, of the face's own kind (TrueType
// or CFF outlines). Hinting is kept. The same face and glyphs give the same bytes. False with a
// message naming the font's file where the subsetter fails.
bool subset_font_face(const FontFace& face, const std::vector<std::uint32_t>& glyphs,
                      std::string* subset, std::string* err);
