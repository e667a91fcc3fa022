#include "report/name_wrapping.h"

#include <gtest/gtest.h>

#include "summary/summary_test_cells.h"

namespace {

// 45 distinct Latin letters, so that every break position is visible.
constexpr std::string_view LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS";
// 23 kana, three bytes each in UTF-8.
constexpr std::string_view KANA = "あいうえおかきくけこさしすせそたちつてとなにぬ";

std::string letters(std::size_t n) { return std::string(LETTERS.substr(0, n)); }

// A row of the layout's table as printed, and the lines it needs.
struct WrappedRow {
  std::uint32_t line_count = 0;
  std::vector<CellValue> cells;
};
WrappedRow wrapped_row(const ReportLayout& layout, const std::vector<CellValue>& row,
                       TextStore* store) {
  WrappedRow wrapped;
  wrapped.line_count = row_line_count(layout, row);
  wrap_row(layout, row, store, &wrapped.cells);
  return wrapped;
}

TEST(CellLineCount, CountsCodePointsPerColumnWidth) {
  struct Case {
    CellValue cell;
    int width;
    std::uint32_t expected;
  };
  const std::string l22 = letters(22), l23 = letters(23), l44 = letters(44), l45 = letters(45);
  const std::string l18 = letters(18), l19 = letters(19), l20 = letters(20), l21 = letters(21);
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
    EXPECT_EQ(cell_line_count(c.cell, c.width), c.expected)
        << display_text(c.cell) << " at " << c.width;
  }
}

TEST(ModuleTableRow, WrapsAfterEvery22ndCharacter) {
  struct Case {
    CellValue module;
    std::uint32_t lines;
    CellValue shown;
  };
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
    TextStore store;
    const WrappedRow got = wrapped_row(module_layout(), {c.module, I(1)}, &store);
    EXPECT_EQ(got.line_count, c.lines) << display_text(c.module);
    EXPECT_EQ(kind_and_text(got.cells[0]), kind_and_text(c.shown));
    EXPECT_EQ(kind_and_text(got.cells[1]), "int 1");
  }
}

TEST(ModuleTableRow, LeavesAOneLineNameViewingItsOwnCharacters) {
  TextStore store;
  const std::string name = letters(22);
  const WrappedRow got = wrapped_row(module_layout(), {T(name)}, &store);
  EXPECT_EQ(got.cells[0].text_data, name.data());
  EXPECT_TRUE(store.texts.empty());
}

TEST(SourceTableRow, RowIsAsHighAsItsTallerCellAndAtLeastOneLine) {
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
    const WrappedRow got = wrapped_row(source_layout(), {c.module, c.src}, &store);
    EXPECT_EQ(got.line_count, c.lines) << display_text(c.module) << " / " << display_text(c.src);
    EXPECT_EQ(kind_and_text(got.cells[0]), kind_and_text(c.shown_module));
    EXPECT_EQ(kind_and_text(got.cells[1]), kind_and_text(c.shown_src));
  }
}

TEST(ExclusionTableRow, EachCellWrapsAtItsOwnWidth) {
  struct Case {
    CellValue module;
    CellValue src;
    CellValue func;
    std::uint32_t lines;
    std::vector<CellValue> shown;
  };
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
    const WrappedRow got = wrapped_row(exclusion_layout(), {c.module, c.src, c.func}, &store);
    EXPECT_EQ(got.line_count, c.lines) << display_text(c.func);
    EXPECT_EQ(kinds_and_texts(got.cells), kinds_and_texts(c.shown));
  }
}

}  // namespace
