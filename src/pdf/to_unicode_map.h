// The /ToUnicode map of the report's font: how a reader turns the drawn codes back into text
// when it extracts, searches or copies. The font is not embedded, so this map is all a reader
// has to go by.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/font_glyphs.h"

// The CMap, one bfchar entry per code drawn, in code order, each code mapped to itself (the
// codes are the characters' own UCS-2 values).
std::string to_unicode_cmap(const DrawnCodes& drawn);

// A code of an embedded font and the character it was drawn for.
struct CodeText {
  std::uint16_t code = 0;
  char32_t text = 0;
};

// The CMap of an embedded font, one bfchar entry per code drawn, in the order given (code
// order), each mapped to its character in UTF-16 (a surrogate pair beyond the Basic
// Multilingual Plane).
std::string to_unicode_cmap_of_texts(const std::vector<CodeText>& texts);
