// How far two drawings of one page differ: the ink that one draws where the other draws none
// within a tolerance. Anti-aliasing and rounding move an edge by a pixel between readers; a
// glyph of another font, or one set at another place, leaves whole strokes apart.
#pragma once

#include <string>

#include "support/gray_image.h"

// A pixel is ink when it is darker than this grey level, that is more than half covered by what
// is drawn.
inline constexpr int INK_BELOW = 128;
// A drawing draws something at a pixel darker than this, a quarter covered. Readers anti-alias
// thin rules apart: MuPDF draws a 0.5 pt rule at 100 dpi as two pixels a third and a half
// covered (grey 170 and 136) where poppler draws one black pixel, so ink measured against ink
// alone would count every rule as a difference. The light fill behind the table's header row
// (grey 211) draws nothing here, so that text drawn on it is still compared.
inline constexpr int MARK_BELOW = 192;

struct StrayInk {
  long long ink = 0;    // ink pixels of the drawing judged
  long long stray = 0;  // those where the other draws nothing within the tolerance
};

// The ink of `drawn` where `other` draws nothing within `tolerance` pixels (a disc of that
// radius: 1.5 takes in the eight neighbours); false with the reason in *err when the two are
// not images of one page: two readers may round the page's size in pixels apart, by one pixel
// at most.
bool stray_ink(const GrayImage& drawn, const GrayImage& other, double tolerance, StrayInk* found,
               std::string* err);

// The stray ink as a percentage of the ink, 0 for a drawing without ink.
double stray_percent(const StrayInk& ink);
