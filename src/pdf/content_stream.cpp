#include "pdf/content_stream.h"

#include <charconv>
#include <cmath>
#include <new>
#include <string_view>

#include "base/failure_reason.h"
#include "pdf/font_glyphs.h"

// The general way of append_number, exact for every value: the shortest decimal of the value
// rounded to thousandths as it is in binary.
static void append_number_exactly(std::string* out, double value) {
  char buffer[48];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  if (ec != std::errc()) {
    out->push_back('0');
    return;
  }
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  std::string_view digits(buffer, end - buffer);
  if (digits == "-0") digits = "0";
  out->append(digits);
}

void append_number(std::string* out, double value) {
  // A page draws tens of thousands of numbers, and formatting each exactly is much of the
  // page's cost. Below this bound the product by 1000 is off the exact one by less than a
  // ten-thousandth, so that rounding the product rounds the exact value alike, unless the
  // product is within that of halfway between two thousandths: those few go the exact way.
  constexpr double FAST_BOUND = 1e9;
  constexpr double CLEARLY_NOT_HALFWAY = 0.499;
  // Adding 2^52 to a smaller magnitude rounds it to a whole number, halves to even, as
  // std::nearbyint does by default; done here, it costs no call.
  constexpr double ROUNDING = 4503599627370496.0;  // 2^52
  const double thousandths = value * 1000;
  const double magnitude_nearest = (std::fabs(thousandths) + ROUNDING) - ROUNDING;
  if (!(std::fabs(value) < FAST_BOUND) ||
      std::fabs(std::fabs(thousandths) - magnitude_nearest) > CLEARLY_NOT_HALFWAY) {
    append_number_exactly(out, value);
    return;
  }
  const auto magnitude = static_cast<unsigned long long>(magnitude_nearest);
  if (magnitude == 0) {
    out->push_back('0');
    return;
  }
  char buffer[24];
  char* end = buffer;
  if (value < 0) *end++ = '-';
  end = std::to_chars(end, buffer + sizeof buffer, magnitude / 1000).ptr;
  // The thousandths without trailing zeros, by division by constants alone.
  const auto fraction = static_cast<unsigned>(magnitude % 1000);
  if (fraction != 0) {
    *end++ = '.';
    *end++ = static_cast<char>('0' + fraction / 100);
    if (fraction % 100 != 0) {
      *end++ = static_cast<char>('0' + fraction / 10 % 10);
      if (fraction % 10 != 0) *end++ = static_cast<char>('0' + fraction % 10);
    }
  }
  out->append(buffer, end);
}

void set_font(ReportDocument* doc, double size) { doc->font_size = size; }

namespace {

// The named font: "BT /F1 size Tf 1 0 0 1 x y Tm <codes> Tj ET".
bool append_named_font_string(ReportDocument* doc, double x, double y, std::string_view utf8) {
  std::string& out = doc->content;
  out += "BT ";
  out += FONT_RESOURCE;
  out += ' ';
  append_number(&out, doc->font_size);
  out += " Tf 1 0 0 1 ";
  append_number(&out, x);
  out += ' ';
  append_number(&out, y);
  out += " Tm ";
  const bool marked = append_hex_text(utf8, &out, &doc->drawn_codes);
  out += " Tj ET";
  return marked;
}

// Embedded faces: "BT 1 0 0 1 x y Tm /Fn size Tf <codes> Tj ... ET", a face set for each run.
bool append_embedded_font_string(ReportDocument* doc, double x, double y, std::string_view utf8) {
  std::string& out = doc->content;
  out += "BT 1 0 0 1 ";
  append_number(&out, x);
  out += ' ';
  append_number(&out, y);
  out += " Tm ";
  EmbeddedTextState state;
  const bool marked = append_embedded_text(&doc->fonts, &state, doc->font_size, utf8, &out);
  out += " ET";
  return marked;
}

void append_string(ReportDocument* doc, double x, double y, std::string_view utf8) {
  std::string& out = doc->content;
  const std::size_t line_start = out.size();
  // A character the font cannot show is drawn as the mark; the real text goes in a span begun
  // before the text object, as its /ActualText.
  const bool marked = doc->fonts.list == nullptr ? append_named_font_string(doc, x, y, utf8)
                                                 : append_embedded_font_string(doc, x, y, utf8);
  if (marked) begin_actual_text(utf8, line_start, &out);
  if (marked) out += " EMC";
  out += '\n';
}

}  // namespace

void draw_string(ReportDocument* doc, double x, double y, std::string_view utf8) {
  if (doc->drawing_failure != nullptr) return;
  // The content only grows, so std::bad_alloc is its one failure: a string past max_size()
  // would be asked for only after memory had run out.
  try {
    append_string(doc, x, y, utf8);
  } catch (const std::bad_alloc&) {
    doc->drawing_failure = NOT_ENOUGH_MEMORY;
  }
}

void append_point(std::string* out, double x, double y) {
  append_number(out, x);
  out->push_back(' ');
  append_number(out, y);
}

void append_line(std::string* out, double x1, double y1, double x2, double y2) {
  append_point(out, x1, y1);
  *out += " m ";
  append_point(out, x2, y2);
  *out += " l S\n";
}

void append_rectangle(std::string* out, double x, double y, double width, double height) {
  append_point(out, x, y);
  out->push_back(' ');
  append_point(out, width, height);
  *out += " re";
}

void append_colour(std::string* out, const Rgb& colour, const char* operator_name) {
  append_number(out, colour.red);
  out->push_back(' ');
  append_number(out, colour.green);
  out->push_back(' ');
  append_number(out, colour.blue);
  out->push_back(' ');
  *out += operator_name;
  out->push_back('\n');
}
