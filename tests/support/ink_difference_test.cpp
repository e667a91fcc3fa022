#include "support/ink_difference.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// An image from rows of characters: '#' black, '+' the lightest ink, '-' the darkest grey that
// is not ink, 'o' and 'x' the grey pixels of a thin rule as MuPDF draws it, ':' the lightest
// grey that draws something, '~' the darkest that draws nothing, '=' the light fill behind a
// header row, '.' white.
GrayImage image_of(const std::vector<std::string>& rows) {
  const std::map<char, std::uint8_t> levels = {{'#', 0},   {'+', 127}, {'-', 128},
                                               {'x', 136}, {'o', 170}, {':', 191},
                                               {'~', 192}, {'=', 211}, {'.', 255}};
  GrayImage image;
  image.height = static_cast<int>(rows.size());
  image.width = static_cast<int>(rows.at(0).size());
  for (const std::string& row : rows) {
    for (char c : row) image.pixels.push_back(levels.at(c));
  }
  return image;
}

StrayInk stray_of(const GrayImage& drawn, const GrayImage& other, double tolerance) {
  StrayInk found{-1, -1};
  std::string err;
  EXPECT_TRUE(stray_ink(drawn, other, tolerance, &found, &err)) << err;
  return found;
}

const GrayImage STROKE = image_of({
    ".......",
    ".......",
    "..###..",
    ".......",
    ".......",
});

// A stroke moved by a pixel, diagonals included, stays within 1.5 pixels of itself; moved by two
// it does not, and with no tolerance every moved pixel is stray.
TEST(InkDifference, CountsInkBeyondTheToleranceOfTheOthersInk) {
  struct Case {
    std::vector<std::string> other;
    double tolerance;
    long long stray;
  };
  const Case cases[] = {
      {{".......", ".......", "..###..", ".......", "......."}, 1.5, 0},
      {{".......", ".......", "..###..", ".......", "......."}, 0, 0},
      {{".......", "...###.", ".......", ".......", "......."}, 1.5, 0},
      {{".......", "...###.", ".......", ".......", "......."}, 1, 1},
      {{".......", "...###.", ".......", ".......", "......."}, 0, 3},
      {{"...###.", ".......", ".......", ".......", "......."}, 1.5, 3},
      {{".......", ".......", "....###", ".......", "......."}, 1.5, 1},
      {{".......", ".......", "....###", ".......", "......."}, 2, 0},
      {{".......", ".......", ".......", ".......", "......#"}, 1.5, 3},
      {{".......", ".......", ".......", ".......", "......."}, 1.5, 3},
      // What the other draws need not be ink, only a mark; the header's fill draws nothing.
      {{".......", ".......", "..+++..", ".......", "......."}, 0, 0},
      {{".......", ".......", "..---..", ".......", "......."}, 0, 0},
      {{".......", ".......", "..:::..", ".......", "......."}, 0, 0},
      {{".......", ".......", "..~~~..", ".......", "......."}, 0, 3},
      {{".......", ".......", "..~:~..", ".......", "......."}, 0, 2},
      {{"=======", "=======", "=======", "=======", "======="}, 1.5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.other) + " within " + std::to_string(c.tolerance));
    const StrayInk found = stray_of(STROKE, image_of(c.other), c.tolerance);
    EXPECT_EQ(found.ink, 3);
    EXPECT_EQ(found.stray, c.stray);
  }
}

// A thin rule as poppler draws it, one black row, and as MuPDF does, two grey rows: the same
// line either way, and MuPDF's lighter pixels are no ink of their own.
TEST(InkDifference, TakesAThinRuleAntiAliasedApartAsTheSameLine) {
  const GrayImage snapped = image_of({"......", "######", "......", "......"});
  const GrayImage spread = image_of({"......", "xxxxxx", "oooooo", "......"});
  StrayInk found = stray_of(snapped, spread, 1.5);
  EXPECT_EQ(found.ink, 6);
  EXPECT_EQ(found.stray, 0);
  found = stray_of(spread, snapped, 1.5);
  EXPECT_EQ(found.ink, 0);
  EXPECT_EQ(found.stray, 0);
  const GrayImage faint = image_of({"......", "~~~~~~", "~~~~~~", "......"});
  EXPECT_EQ(stray_of(snapped, faint, 1.5).stray, 6);
  const GrayImage ink_and_marks = image_of({"+-:~=."});
  EXPECT_EQ(stray_of(ink_and_marks, ink_and_marks, 0).ink, 1);
}

// Each direction counts its own drawing's ink: a mark only one drawing has is stray in that one.
TEST(InkDifference, IsMeasuredFromEachDrawingOnItsOwn) {
  const GrayImage more = image_of({
      "#......",
      ".......",
      "..###..",
      ".......",
      "......+",
  });
  EXPECT_EQ(stray_of(STROKE, more, 1.5).stray, 0);
  const StrayInk found = stray_of(more, STROKE, 1.5);
  EXPECT_EQ(found.ink, 5);
  EXPECT_EQ(found.stray, 2);
  EXPECT_DOUBLE_EQ(stray_percent(found), 40);
  EXPECT_DOUBLE_EQ(stray_percent(StrayInk{0, 0}), 0);
  EXPECT_DOUBLE_EQ(stray_percent(StrayInk{3, 3}), 100);
}

// One reader rounds the page's width in pixels up, another down: the column only one has is
// compared with nothing, and its ink is stray unless the other's edge is within the tolerance.
TEST(InkDifference, ComparesPagesWhoseSizesWereRoundedApart) {
  const GrayImage wide = image_of({
      "......#.",
      ".......#",
      ".......#",
  });
  const GrayImage narrow = image_of({
      "......#",
      ".......",
      ".......",
  });
  StrayInk found = stray_of(wide, narrow, 1.5);
  EXPECT_EQ(found.ink, 3);
  EXPECT_EQ(found.stray, 1);  // the bottom one, two rows from the other's ink
  found = stray_of(narrow, wide, 1.5);
  EXPECT_EQ(found.ink, 1);
  EXPECT_EQ(found.stray, 0);
  const GrayImage shorter = image_of({"......#", "......."});
  found = stray_of(wide, shorter, 0);
  EXPECT_EQ(found.stray, 2);
}

TEST(InkDifference, RefusesImagesOfDifferentPagesAndANegativeTolerance) {
  struct Case {
    std::vector<std::string> drawn;
    std::vector<std::string> other;
    double tolerance;
    std::string err;
  };
  const Case cases[] = {
      {{"...", "..."},
       {".....", "....."},
       1.5,
       "not drawings of one page: 3 by 2 pixels against 5 by 2"},
      {{"...", "..."},
       {"...", "...", "...", "..."},
       1.5,
       "not drawings of one page: 3 by 2 pixels against 3 by 4"},
      {{"..."}, {"..."}, -1, "a tolerance below 0 pixels: -1.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    StrayInk found{7, 7};
    std::string err;
    EXPECT_FALSE(stray_ink(image_of(c.drawn), image_of(c.other), c.tolerance, &found, &err));
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(found.ink, 7);
  }
}

}  // namespace
