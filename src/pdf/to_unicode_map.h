// The /ToUnicode map of the report's font: how a reader turns the drawn codes back into text
// when it extracts, searches or copies. The font is not embedded, so this map is all a reader
// has to go by.
#pragma once

#include <string>

#include "pdf/font_glyphs.h"

// The CMap, one bfchar entry per code drawn, in code order, each code mapped to itself (the
// codes are the characters' own UCS-2 values).
std::string to_unicode_cmap(const DrawnCodes& drawn);
