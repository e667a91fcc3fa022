#include "report/name_wrapping.h"

#include <gtest/gtest.h>

#include "summary/summary_test_cells.h"

namespace {

// 45 distinct Latin letters, so that every break position is visible.
constexpr std::string_view LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS";
// 23 kana, three bytes each in UTF-8.
constexpr std::string_view KANA = "あいうえおかきくけこさしすせそたちつてとなにぬ";

std::string letters(std::size_t n) { return std::string(LETTERS.substr(0, n)); }

std::string repeated(std::string_view unit, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += unit;
  return text;
}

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

TEST(CellLineCount, CountsLinesOfAColumnAtItsFontSize) {
  struct Case {
    CellValue cell;
    int width;
    double font_size;
    std::uint32_t expected;
  };
  const std::string l22 = letters(22), l23 = letters(23), l44 = letters(44), l45 = letters(45);
  const std::string l18 = letters(18), l19 = letters(19), l20 = letters(20), l21 = letters(21);
  const std::string kana14(KANA.substr(0, 14 * 3)), kana15(KANA.substr(0, 15 * 3));
  const std::string kana16(KANA.substr(0, 16 * 3)), kana22(KANA.substr(0, 22 * 3));
  const Case cases[] = {
      {T(l22), M_MODULE_COL_WIDTH, 10, 1},
      {T(l23), M_MODULE_COL_WIDTH, 10, 2},
      {T(l44), M_MODULE_COL_WIDTH, 10, 2},
      {T(l45), M_MODULE_COL_WIDTH, 10, 3},
      // Full width: 14 kana fit 55 mm at 10 pt, 15 at 9 pt, 22 neither.
      {T(kana14), M_MODULE_COL_WIDTH, 10, 1},
      {T(kana15), M_MODULE_COL_WIDTH, 10, 2},
      {T(kana15), S_MODULE_COL_WIDTH, 9, 1},
      {T(kana16), S_MODULE_COL_WIDTH, 9, 2},
      {T(kana22), M_MODULE_COL_WIDTH, 10, 2},
      {T(KANA), M_MODULE_COL_WIDTH, 10, 2},
      {T(l20), S_SRC_COL_WIDTH, 9, 1},
      {T(l21), S_SRC_COL_WIDTH, 9, 2},
      {T(l18), E_SRC_COL_WIDTH, 10, 1},
      {T(l19), E_SRC_COL_WIDTH, 10, 2},
      {T("é"), E_SRC_COL_WIDTH, 10, 1},
      {T(""), M_MODULE_COL_WIDTH, 10, 0},
      {M(), M_MODULE_COL_WIDTH, 10, 1},
      {I(1234567890123456789), E_SRC_COL_WIDTH, 10, 1},
      {R(0.000015), E_SRC_COL_WIDTH, 10, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cell_line_count(c.cell, line_limits(c.width, c.font_size)), c.expected)
        << display_text(c.cell) << " at " << c.width << " mm, " << c.font_size << " pt";
  }
}

// The width available is the column's width less the two 6 pt paddings, in thousandths of the
// font size, rounded down: 55 mm is 155.906 pt, less 12 pt at 10 pt is 14390.55 units.
TEST(CellLineCount, LimitsFollowTheColumnWidthAndFontSize) {
  const struct {
    int width;
    double font_size;
    std::uint32_t chars;
    std::int64_t width_units;
  } cases[] = {
      {M_MODULE_COL_WIDTH, 10, 22, 14390}, {S_MODULE_COL_WIDTH, 9, 22, 15989},
      {S_SRC_COL_WIDTH, 9, 20, 14414},     {E_MODULE_COL_WIDTH, 10, 20, 12973},
      {E_SRC_COL_WIDTH, 10, 18, 11555},    {E_FUNC_COL_WIDTH, 10, 20, 12973},
  };
  for (const auto& c : cases) {
    const LineLimits limits = line_limits(c.width, c.font_size);
    EXPECT_EQ(limits.chars, c.chars) << c.width;
    EXPECT_EQ(limits.width_units, c.width_units) << c.width << " mm at " << c.font_size;
  }
}

// Names whose every line fits are cut after every 22nd character, as they always were.
TEST(ModuleTableRow, WrapsAfterEvery22ndCharacterWhereTheLinesFit) {
  struct Case {
    CellValue module;
    std::uint32_t lines;
    CellValue shown;
  };
  const std::string l22 = letters(22), l23 = letters(23), l44 = letters(44), l45 = letters(45);
  // Two-byte, three-byte and four-byte characters each count as one: the yen sign and half-width
  // kana are narrow enough for 22 to a line, and the character outside the Basic Multilingual
  // Plane is measured as the mark it is drawn as.
  const std::string narrow = repeated("¥ｱ", 11);
  const std::string narrow_then_ext = narrow + "𠀋";
  const std::string narrow_wrapped = narrow + "\n𠀋";
  const Case cases[] = {
      {T(l22), 1, T("abcdefghijklmnopqrstuv")},
      {T(l23), 2, T("abcdefghijklmnopqrstuv\nw")},
      {T(l44), 2, T("abcdefghijklmnopqrstuv\nwxyzABCDEFGHIJKLMNOPQR")},
      {T(l45), 3, T("abcdefghijklmnopqrstuv\nwxyzABCDEFGHIJKLMNOPQR\nS")},
      {T(narrow_then_ext), 2, T(narrow_wrapped)},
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

// A line ends before the character that would make it wider than the cell less its paddings,
// measured at the table's font size: 14390 units in the module table's 55 mm at 10 pt.
TEST(ModuleTableRow, EndsALineEarlierWhereTheNextCharacterWouldNotFit) {
  const std::string kana13(KANA.substr(0, 13 * 3)), kana14(KANA.substr(0, 14 * 3));
  const std::string kana22(KANA.substr(0, 22 * 3));
  const std::string hangul22 = repeated("한", 22), accents22 = repeated("é", 22);
  const struct {
    const char* name;
    std::string module;
    std::uint32_t lines;
    std::string shown;
  } cases[] = {
      {"22 kana: 14 fit", kana22, 2,
       "あいうえおかきくけこさしすせ\nそたちつてとなに"},
      {"exactly the room: 13 kana (13000), X (609) and w (781)", kana13 + "Xw", 1, kana13 + "Xw"},
      {"one character past the room", kana13 + "Xwa", 2, kana13 + "Xw\na"},
      {"one unit past the room: 14 kana and f (391)", kana14 + "f", 2, kana14 + "\nf"},
      {"capitals M (789): 18 fit", std::string(22, 'M'), 2,
       std::string(18, 'M') + "\n" + std::string(4, 'M')},
      {"capitals W (945): 15 fit", std::string(22, 'W'), 2,
       std::string(15, 'W') + "\n" + std::string(7, 'W')},
      {"backslash, full width in this font", std::string(16, '\\'), 2,
       std::string(14, '\\') + "\n" + std::string(2, '\\')},
      {"Latin-1 letters, full width in this font", accents22, 2,
       repeated("é", 14) + "\n" + repeated("é", 8)},
      {"Hangul, drawn and measured as the geta mark", hangul22, 2,
       repeated("한", 14) + "\n" + repeated("한", 8)},
      // A line feed in the name is a character of no width: the text after it is measured on the
      // same line, which can only end the line earlier.
      {"line feed of no width", kana13 + "\nab", 1, kana13 + "\nab"},
      {"line feed, then a character past the room", kana14 + "\na", 2, kana14 + "\n\na"},
      {"the 23rd character of a line that still fits", std::string(30, 'i'), 2,
       std::string(22, 'i') + "\n" + std::string(8, 'i')},
  };
  for (const auto& c : cases) {
    TextStore store;
    const WrappedRow got = wrapped_row(module_layout(), {T(c.module), I(1)}, &store);
    EXPECT_EQ(got.line_count, c.lines) << c.name;
    EXPECT_EQ(kind_and_text(got.cells[0]), kind_and_text(T(c.shown))) << c.name;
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
  const std::string kana22(KANA.substr(0, 22 * 3));
  const Case cases[] = {
      {T(l30), T(l45), 3, T("abcdefghijklmnopqrstuv\nwxyzABCD"),
       T("abcdefghijklmnopqrst\nuvwxyzABCDEFGHIJKLMN\nOPQRS")},
      {T("A"), T(""), 1, T("A"), T("")},
      {T(""), T(""), 1, T(""), T("")},
      {M(), T(l21), 2, M(), T("abcdefghijklmnopqrst\nu")},
      {T(l23), M(), 2, T("abcdefghijklmnopqrstuv\nw"), M()},
      {T(" "), R(12.0), 1, T(" "), R(12.0)},
      // At 9 pt, 15 full-width characters fit the module column and 14 the source column.
      {T(kana22), T("点火ブレーキ制御初期化送信監視0.c"), 2,
       T("あいうえおかきくけこさしすせそ\nたちつてとなに"),
       T("点火ブレーキ制御初期化送信監\n視0.c")},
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
      // At 10 pt, 12 full-width characters fit 50 mm and 11 fit 45 mm.
      {T("制御"), T("あいうえおかきくけこさし.c"), T("関数点火センサ表示モータ電源初期化1"), 2,
       {T("制御"), T("あいうえおかきくけこさ\nし.c"), T("関数点火センサ表示モータ\n電源初期化1")}},
  };
  for (const Case& c : cases) {
    TextStore store;
    const WrappedRow got = wrapped_row(exclusion_layout(), {c.module, c.src, c.func}, &store);
    EXPECT_EQ(got.line_count, c.lines) << display_text(c.func);
    EXPECT_EQ(kinds_and_texts(got.cells), kinds_and_texts(c.shown));
  }
}

}  // namespace
