/*
 * Checks how many lines a table cell takes at a column width and where line feeds go when its text
 * is wrapped. Each table-driven test feeds cells through one counting function and compares the
 * line count and, for the row functions, the cells handed back. A line holds the width divided by
 * 2.5 characters, so widths 55, 50 and 45 give 22, 20 and 18. Expected cells are compared by kind
 * as well as text, so a number must come back as a number.
 */
#include "summary/cell_wrap.h"

#include <gtest/gtest.h>

#include "summary/summary_test_cells.h"

namespace {

// 45 distinct Latin letters, so that every break position is visible.
constexpr std::string_view LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS";
// 23 kana, three bytes each in UTF-8.
constexpr std::string_view KANA = "あいうえおかきくけこさしすせそたちつてとなにぬ";

// A length above 45 is cut to the 45 letters available without any error, so longer cases need a
// longer alphabet.
std::string letters(std::size_t n) { return std::string(LETTERS.substr(0, n)); }

// Text counts its characters divided by the line's capacity, rounded up: 45 letters at 22 a line
// give 3, and empty text gives 0. A missing cell and numbers count as one line whatever their
// length: the 19-digit integer stays at 1 where 19 letters need 2.
TEST(GetLineCount, CountsCodePointsPerColumnWidth) {
  struct Case {
    CellValue cell;
    int width;
    std::uint32_t expected;
  };
  const std::string l22 = letters(22), l23 = letters(23), l44 = letters(44), l45 = letters(45);
  const std::string l18 = letters(18), l19 = letters(19), l20 = letters(20), l21 = letters(21);
  // 22 characters of three bytes are 66 bytes, so counting bytes instead of characters would give
  // 3 lines rather than 1.
  const std::string kana22(KANA.substr(0, 22 * 3));
  const Case cases[] = {
      {T(l22), M_MODULE_COL_WIDTH, 1},
      {T(l23), M_MODULE_COL_WIDTH, 2},
      {T(l44), M_MODULE_COL_WIDTH, 2},
      {T(l45), M_MODULE_COL_WIDTH, 3},
      {T(kana22), M_MODULE_COL_WIDTH, 1},
      {T(KANA), M_MODULE_COL_WIDTH, 2},
      {T(l20), S_SRC_COL_WIDTH, 1},
      {T(l21), S_SRC_COL_WIDTH, 2},
      {T(l18), E_SRC_COL_WIDTH, 1},
      {T(l19), E_SRC_COL_WIDTH, 2},
      {T("é"), E_SRC_COL_WIDTH, 1},
      {T(""), M_MODULE_COL_WIDTH, 0},
      {M(), M_MODULE_COL_WIDTH, 1},
      {I(1234567890123456789), E_SRC_COL_WIDTH, 1},
      {R(0.000015), E_SRC_COL_WIDTH, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(getlinecount(c.cell, c.width), c.expected)
        << display_text(c.cell) << " at " << c.width;
  }
}

TEST(GetModRepoLineCount, WrapsAfterEvery22ndCharacter) {
  struct Case {
    CellValue module;
    std::uint32_t lines;
    CellValue shown;
  };
  // These lengths sit on both sides of one and two full lines; a break is due only when another
  // character follows, so 44 letters get one line feed, not two.
  const std::string l22 = letters(22), l23 = letters(23), l44 = letters(44), l45 = letters(45);
  // Two-byte, three-byte and four-byte characters each count as one.
  std::string accents;
  for (int i = 0; i < 22; ++i) accents += "é";
  const std::string accents_then_ext = accents + "𠀋";
  const std::string accents_wrapped = accents + "\n𠀋";
  const Case cases[] = {
      {T(l22), 1, T("abcdefghijklmnopqrstuv")},
      {T(l23), 2, T("abcdefghijklmnopqrstuv\nw")},
      {T(l44), 2, T("abcdefghijklmnopqrstuv\nwxyzABCDEFGHIJKLMNOPQR")},
      {T(l45), 3, T("abcdefghijklmnopqrstuv\nwxyzABCDEFGHIJKLMNOPQR\nS")},
      {T(KANA), 2, T("あいうえおかきくけこさしすせそたちつてとなに\nぬ")},
      {T(accents_then_ext), 2, T(accents_wrapped)},
      // A line feed already in the name is one more character: the name counts 2 lines, gets
      // one more line feed after its 22nd character, and so prints on 3.
      {T("abc\nefghijklmnopqrstuvwx"), 2, T("abc\nefghijklmnopqrstuv\nwx")},
      // No floor at one line in the module table.
      {T(""), 0, T("")},
      {M(), 1, M()},
      {I(7), 1, I(7)},
  };
  for (const Case& c : cases) {
    // The store is declared before the result and outlives the comparisons, since a returned cell
    // may view text kept in it.
    TextStore store;
    const ModuleRowCells got = getmodrepolinecount(&store, c.module);
    EXPECT_EQ(got.line_count, c.lines) << display_text(c.module);
    EXPECT_EQ(kind_and_text(got.module), kind_and_text(c.shown));
  }
}

// Comparing addresses, not contents, shows that no copy was made. 22 letters is the longest name
// that still fits on one line.
TEST(GetModRepoLineCount, LeavesAOneLineNameViewingItsOwnCharacters) {
  TextStore store;
  const std::string name = letters(22);
  const ModuleRowCells got = getmodrepolinecount(&store, T(name));
  EXPECT_EQ(got.module.text_data, name.data());
  EXPECT_TRUE(store.texts.empty());
}

// The module wraps at 22 and the source at 20, and the larger count wins: 30 letters need 2 lines,
// 45 need 3, so the row has 3. Two empty cells count 0 each, yet the row is raised to 1.
TEST(GetSrcRepoLineCount, RowIsAsHighAsItsTallerCellAndAtLeastOneLine) {
  struct Case {
    CellValue module;
    CellValue src;
    std::uint32_t lines;
    CellValue shown_module;
    CellValue shown_src;
  };
  const std::string l30 = letters(30), l45 = letters(45), l21 = letters(21), l23 = letters(23);
  const Case cases[] = {
      {T(l30), T(l45), 3, T("abcdefghijklmnopqrstuv\nwxyzABCD"),
       T("abcdefghijklmnopqrst\nuvwxyzABCDEFGHIJKLMN\nOPQRS")},
      {T("A"), T(""), 1, T("A"), T("")},
      {T(""), T(""), 1, T(""), T("")},
      {M(), T(l21), 2, M(), T("abcdefghijklmnopqrst\nu")},
      {T(l23), M(), 2, T("abcdefghijklmnopqrstuv\nw"), M()},
      {T(" "), R(12.0), 1, T(" "), R(12.0)},
  };
  for (const Case& c : cases) {
    TextStore store;
    const SourceRowCells got = getsrcrepolinecount(&store, c.module, c.src);
    EXPECT_EQ(got.line_count, c.lines) << display_text(c.module) << " / " << display_text(c.src);
    EXPECT_EQ(kind_and_text(got.module), kind_and_text(c.shown_module));
    EXPECT_EQ(kind_and_text(got.src), kind_and_text(c.shown_src));
  }
}

TEST(GetExcLineCount, EachCellWrapsAtItsOwnWidth) {
  struct Case {
    CellValue module;
    CellValue src;
    CellValue func;
    std::uint32_t lines;
    // Listed as module, source, function, the order in which the results are gathered below.
    std::vector<CellValue> shown;
  };
  // Module and function hold 20 characters and the source 18, so 21, 19 and 41 letters need 2, 2
  // and 3 lines.
  const std::string l19 = letters(19), l20 = letters(20), l21 = letters(21), l41 = letters(41);
  const Case cases[] = {
      {T(l20), T("a.c"), T("f"), 1, {T(l20), T("a.c"), T("f")}},
      {T(l21), T("a.c"), T("f"), 2, {T("abcdefghijklmnopqrst\nu"), T("a.c"), T("f")}},
      {T("A"), T(l19), T("f"), 2, {T("A"), T("abcdefghijklmnopqr\ns"), T("f")}},
      // The function decides the height when it needs the most lines.
      {T(l21), T(l19), T(l41), 3,
       {T("abcdefghijklmnopqrst\nu"), T("abcdefghijklmnopqr\ns"),
        T("abcdefghijklmnopqrst\nuvwxyzABCDEFGHIJKLMN\nO")}},
      {M(), T(""), I(3), 1, {M(), T(""), I(3)}},
  };
  for (const Case& c : cases) {
    TextStore store;
    const ExclusionRowCells got = getexclinecount(&store, c.module, c.src, c.func);
    EXPECT_EQ(got.line_count, c.lines) << display_text(c.func);
    EXPECT_EQ(kinds_and_texts({got.module, got.src, got.func}), kinds_and_texts(c.shown));
  }
}

}  // namespace
