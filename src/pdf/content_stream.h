// A page's content stream as the document draws it: the text operators of the one font and the
// numbers every operator takes, written by hand into the page's one reused buffer.
#pragma once

#include <string>
#include <string_view>

#include "pdf/pdf_document.h"

struct Rgb {
  double red = 0;
  double green = 0;
  double blue = 0;
};
inline constexpr Rgb BLACK{0, 0, 0};
inline constexpr Rgb LIGHT_GREY{211 / 255.0, 211 / 255.0, 211 / 255.0};

// Sets the size in points of the text draw_string writes.
void set_font(ReportDocument* doc, double size);

// Draws one line of text with its left end and baseline at (x, y), in points. Where memory
// runs out the document records the failure (doc->drawing_failure) rather than return it, so
// that a page is drawn without a check at every line: end_page() tells it.
void draw_string(ReportDocument* doc, double x, double y, std::string_view utf8);

// Appends a number to a content stream: at most three decimals, no trailing zeros.
void append_number(std::string* out, double value);

// Appends the point "x y".
void append_point(std::string* out, double x, double y);

// Appends a stroked line from (x1, y1) to (x2, y2): "x1 y1 m x2 y2 l S" and a line feed.
void append_line(std::string* out, double x1, double y1, double x2, double y2);

// Appends a rectangle's path, "x y width height re", for the caller to fill or stroke.
void append_rectangle(std::string* out, double x, double y, double width, double height);

// Appends the colour's operands and the operator that sets it ("rg" to fill, "RG" to stroke),
// then a line feed.
void append_colour(std::string* out, const Rgb& colour, const char* operator_name);
