// The report's one font: a non-embedded Japanese CID font addressed through the UniJIS-UCS2-H
// CMap. Text is written as UCS-2 codes; every character the CMap does not map is replaced by
// a mark that it does map, and measured as that mark, so that what is drawn, what is measured
// for right alignment and what the viewer places all agree.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view FONT_NAME = "HeiseiKakuGo-W5";
inline constexpr std::string_view FONT_ENCODING = "UniJIS-UCS2-H";
// The customary mark for a character the font cannot show (the geta mark).
inline constexpr char16_t MISSING_GLYPH_MARK = u'\u3013';

// The CID that UniJIS-UCS2-H maps the code point to; 0 when it maps none (controls, code
// points outside the Basic Multilingual Plane, and the gaps of the CMap).
std::uint16_t unijis_cid(char32_t code_point);

// The advance of a CID in thousandths of the font size, as the font's /W array states it.
int cid_width(std::uint16_t cid);

// The UCS-2 code written for the code point: itself when the CMap maps it, else the mark.
char16_t drawn_code(char32_t code_point);

// The advance of the code point as drawn (as the mark where it is replaced), in thousandths of
// the font size.
int code_point_width(char32_t code_point);

// The width of the text as drawn, in thousandths of the font size.
std::int64_t text_width_units(std::string_view utf8);

// The UCS-2 codes a document has drawn, for the map that turns them back into text.
struct DrawnCodes {
  std::bitset<0x10000> used;
};

// Appends the text as drawn, as a PDF hex string of UCS-2 big-endian codes: "<0041...>", and
// marks each code in *drawn. True when a character the CMap does not map was drawn as the mark.
bool append_hex_text(std::string_view utf8, std::string* out, DrawnCodes* drawn);

// Begins a marked-content span whose /ActualText is the text itself, as a PDF text string in
// hex (UTF-16BE after its byte-order mark, a character beyond the Basic Multilingual Plane as a
// surrogate pair, a malformed sequence as U+FFFD): "/Span << /ActualText <FEFF...> >> BDC ".
// Drawn around text holding a character the font cannot show, it gives readers that honour it
// (poppler's, Acrobat) the real text to copy and search in place of the marks drawn; "EMC"
// ends it. Inserted at `at` in *out, before the text drawn there.
void begin_actual_text(std::string_view utf8, std::size_t at, std::string* out);

// The /W array of the CIDFont, in the PDF's syntax.
std::string cid_width_array();
