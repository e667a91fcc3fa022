#include "pdf/font_glyphs.h"

#include <array>

#include "base/utf8_text.h"

namespace {

struct CidRange {
  std::uint16_t first_code;
  std::uint16_t last_code;
  std::uint16_t first_cid;
};

// The CMap's mappings, generated at build time from poppler-data's copy of UniJIS-UCS2-H.
constexpr CidRange CID_RANGES[] = {
#include "unijis_cid_ranges.inc"
};

constexpr std::array<std::uint16_t, 0x10000> build_cid_table() {
  std::array<std::uint16_t, 0x10000> table{};
  for (const CidRange& range : CID_RANGES) {
    for (std::uint32_t code = range.first_code; code <= range.last_code; ++code) {
      table[code] = static_cast<std::uint16_t>(range.first_cid + (code - range.first_code));
    }
  }
  return table;
}

// One entry per UCS-2 code, built by the compiler so that lookups cost one load at run time.
constexpr std::array<std::uint16_t, 0x10000> CID_TABLE = build_cid_table();

// The proportional Latin glyphs, CIDs 1 to 95, in thousandths of the font size.
constexpr int FIRST_PROPORTIONAL_CID = 1;
constexpr std::array<std::uint16_t, 95> PROPORTIONAL_WIDTHS = {
    277, 305, 500, 668, 668, 906, 727, 305, 445, 445, 508, 668, 305, 379, 305, 539,
    668, 668, 668, 668, 668, 668, 668, 668, 668, 668, 305, 305, 668, 668, 668, 566,
    871, 727, 637, 652, 699, 574, 555, 676, 687, 242, 492, 664, 582, 789, 707, 734,
    582, 734, 605, 605, 641, 668, 727, 945, 609, 609, 574, 445, 668, 445, 668, 668,
    590, 555, 609, 547, 602, 574, 391, 609, 582, 234, 277, 539, 234, 895, 582, 605,
    602, 602, 387, 508, 441, 582, 562, 781, 531, 570, 555, 449, 246, 449, 668};
// The half-width glyphs (half-width katakana among them).
constexpr int FIRST_HALF_WIDTH_CID = 231;
constexpr int LAST_HALF_WIDTH_CID = 632;
constexpr int HALF_WIDTH = 500;
// Every other CID is full width, the font's default width.
constexpr int DEFAULT_WIDTH = 1000;

constexpr int cid_width_of(std::uint16_t cid) {
  const int last_proportional = FIRST_PROPORTIONAL_CID + int(PROPORTIONAL_WIDTHS.size()) - 1;
  if (cid >= FIRST_PROPORTIONAL_CID && cid <= last_proportional) {
    return PROPORTIONAL_WIDTHS[cid - FIRST_PROPORTIONAL_CID];
  }
  if (cid >= FIRST_HALF_WIDTH_CID && cid <= LAST_HALF_WIDTH_CID) return HALF_WIDTH;
  return DEFAULT_WIDTH;
}

constexpr int drawn_width_of(char32_t code_point) {
  const std::uint16_t cid = code_point < CID_TABLE.size() ? CID_TABLE[code_point] : 0;
  return cid_width_of(cid != 0 ? cid : CID_TABLE[MISSING_GLYPH_MARK]);
}

// Names are mostly ASCII and every one of their characters is measured when rows are counted,
// so the ASCII widths are looked up in one step.
constexpr std::array<std::uint16_t, 0x80> build_ascii_widths() {
  std::array<std::uint16_t, 0x80> widths{};
  for (char32_t c = 0; c < widths.size(); ++c) {
    widths[c] = static_cast<std::uint16_t>(drawn_width_of(c));
  }
  return widths;
}
constexpr std::array<std::uint16_t, 0x80> ASCII_WIDTHS = build_ascii_widths();

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

}  // namespace

std::uint16_t unijis_cid(char32_t code_point) {
  return code_point < CID_TABLE.size() ? CID_TABLE[code_point] : 0;
}

int cid_width(std::uint16_t cid) { return cid_width_of(cid); }

int code_point_width(char32_t code_point) {
  return code_point < ASCII_WIDTHS.size() ? ASCII_WIDTHS[code_point] : drawn_width_of(code_point);
}

char16_t drawn_code(char32_t code_point) {
  return unijis_cid(code_point) != 0 ? static_cast<char16_t>(code_point) : MISSING_GLYPH_MARK;
}

std::int64_t text_width_units(std::string_view utf8) {
  std::int64_t width = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    width += code_point_width(next_code_point(utf8, &pos));
  }
  return width;
}

// Appends a UTF-16 code unit as four hexadecimal digits.
static void append_code_unit(char32_t unit, std::string* out) {
  const char digits[4] = {HEX_DIGITS[(unit >> 12) & 0xF], HEX_DIGITS[(unit >> 8) & 0xF],
                          HEX_DIGITS[(unit >> 4) & 0xF], HEX_DIGITS[unit & 0xF]};
  out->append(digits, 4);
}

bool append_hex_text(std::string_view utf8, std::string* out, DrawnCodes* drawn) {
  bool missing = false;
  out->push_back('<');
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t code_point = next_code_point(utf8, &pos);
    const char16_t code = drawn_code(code_point);
    missing = missing || code != code_point;
    drawn->used.set(code);
    append_code_unit(code, out);
  }
  out->push_back('>');
  return missing;
}

void begin_actual_text(std::string_view utf8, std::size_t at, std::string* out) {
  std::string span = "/Span << /ActualText <";
  append_code_unit(0xFEFF, &span);
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t code_point = next_code_point(utf8, &pos);
    if (code_point < 0x10000) {
      append_code_unit(code_point, &span);
    } else {
      append_code_unit(0xD800 + ((code_point - 0x10000) >> 10), &span);
      append_code_unit(0xDC00 + ((code_point - 0x10000) & 0x3FF), &span);
    }
  }
  span += "> >> BDC ";
  out->insert(at, span);
}

std::string cid_width_array() {
  std::string array = "[ ";
  array += std::to_string(FIRST_PROPORTIONAL_CID);
  array += " [";
  for (const auto width : PROPORTIONAL_WIDTHS) {
    array += ' ';
    array += std::to_string(width);
  }
  array += " ] " + std::to_string(FIRST_HALF_WIDTH_CID) + " " +
           std::to_string(LAST_HALF_WIDTH_CID) + " " + std::to_string(HALF_WIDTH) + " ]";
  return array;
}
