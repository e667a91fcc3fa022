/*
 * Checks cells mostly against tables of cases, with text cells viewing string literals, whose
 * bytes outlive the test. Expected doubles are compared exactly, so a result one bit off fails.
 * Key pairs are compared in both orders, and equal ones must hash alike. The stored-text tests let
 * the source go and grow the TextStore before reading the cells back, to see that the views still
 * hold.
 */
#include "export/cell_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(CellValue, XMarkIsExactlyCapitalX) {
  EXPECT_TRUE(is_x_mark(text_cell("X")));
  for (std::string_view other : {"x", " X", "X ", "XX", ""}) {
    EXPECT_FALSE(is_x_mark(text_cell(other))) << other;
  }
  EXPECT_FALSE(is_x_mark(missing_cell()));
  EXPECT_FALSE(is_x_mark(integer_cell(0)));
}

TEST(CellValue, KindTests) {
  EXPECT_TRUE(is_missing(missing_cell()));
  EXPECT_FALSE(is_missing(text_cell("")));
  EXPECT_TRUE(is_empty_text(text_cell("")));
  EXPECT_FALSE(is_empty_text(text_cell(" ")));
  EXPECT_FALSE(is_empty_text(missing_cell()));
  EXPECT_FALSE(is_empty_text(integer_cell(0)));
}

TEST(CellValue, ToIntegerConvertsTextIntegersAndTruncatesReals) {
  struct Case {
    CellValue cell;
    std::optional<std::int64_t> expected;
    // Rows that leave this out expect false, the reals that to_integer() refuses among them.
    bool drops_a_fraction = false;
  };
  // The two integer limits are read exactly, and the first value past the upper one is refused.
  // 1e19 lies above 2^63, about 9.22e18; doubles there are 2048 apart, so 1e19 + 0.5 is 1e19 again
  // and has no fraction to drop.
  const Case cases[] = {
      {text_cell("12"), 12},
      {text_cell(" 12 "), 12},
      {text_cell("\t12\t"), 12},
      {text_cell("+12"), 12},
      {text_cell("012"), 12},
      {text_cell("-7"), -7},
      {text_cell("9223372036854775807"), std::numeric_limits<std::int64_t>::max()},
      {text_cell("-9223372036854775808"), std::numeric_limits<std::int64_t>::min()},
      {text_cell("9223372036854775808"), std::nullopt},
      {text_cell("12.0"), std::nullopt},
      {text_cell("1 2"), std::nullopt},
      {text_cell("+ 12"), std::nullopt},
      {text_cell(""), std::nullopt},
      {text_cell("+"), std::nullopt},
      {text_cell("X"), std::nullopt},
      {text_cell("\xE3\x80\x80" "12"), std::nullopt},  // ideographic space is not white space
      {integer_cell(-3), -3},
      {real_cell(12.9), 12, true},
      {real_cell(-1.5), -1, true},
      {real_cell(0.25), 0, true},
      {real_cell(12.0), 12},
      {real_cell(-0.0), 0},
      {real_cell(std::numeric_limits<double>::infinity()), std::nullopt},
      {real_cell(1e19), std::nullopt},
      {real_cell(1e19 + 0.5), std::nullopt},
      {missing_cell(), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_integer(c.cell), c.expected) << display_text(c.cell);
    EXPECT_EQ(drops_a_fraction(c.cell), c.drops_a_fraction) << display_text(c.cell);
  }
}

TEST(CellValue, ToReal) {
  EXPECT_EQ(to_real(text_cell("0")), 0.0);
  EXPECT_EQ(to_real(real_cell(28.75)), 28.75);
  EXPECT_EQ(to_real(integer_cell(3)), 3.0);
  EXPECT_EQ(to_real(text_cell("X")), std::nullopt);
  EXPECT_EQ(to_real(missing_cell()), std::nullopt);
}

TEST(CellValue, DecimalLiteralsReadToNearestDouble) {
  struct Case {
    std::string_view text;
    std::optional<double> expected;
  };
  // 1e999 and 1e-999 take the strtod path, where from_chars reports a range error; "inf", "nan"
  // and "0x10" are stopped by the grammar check.
  const Case cases[] = {
      {"80.0", 80.0},       {" 1.5 ", 1.5},     {"+2", 2.0},
      {".5", 0.5},          {"5.", 5.0},        {"1e3", 1000.0},
      {"1E-2", 0.01},       {"-0.1", -0.1},     {"0.1", 0.1},
      {"1e999", std::numeric_limits<double>::infinity()},
      {"-1e999", -std::numeric_limits<double>::infinity()},
      {"1e-999", 0.0},      {".", std::nullopt}, {"e5", std::nullopt},
      {"1e", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
      {"0x10", std::nullopt}, {"1,5", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_decimal_literal(c.text), c.expected) << c.text;
  }
}

TEST(CellValue, Round1DecidesOnTheStoredValueWithTiesToEven) {
  struct Case {
    double input;
    double expected;
  };
  // 6.25 and 18.75 are exact in binary, so they are true ties and go to the even digit: 6.2 and
  // 18.8. 0.35 is stored slightly below its decimal value and 0.45 slightly above, so they go to
  // 0.3 and 0.5 with no tie.
  const Case cases[] = {
      {0.35, 0.3},  {0.45, 0.5},    {6.25, 6.2},  {6.75, 6.8}, {18.75, 18.8},
      {28.75, 28.8}, {61.25, 61.2}, {200.0 / 3, 66.7}, {100.0, 100.0},
      {-6.25, -6.2}, {0.05, 0.1},   {0.0, 0.0},
  };
  for (const Case& c : cases) {
    const CellValue rounded = round1(real_cell(c.input));
    // Stops the test on a wrong kind, since real_value is meaningful only for a real.
    ASSERT_EQ(rounded.kind, CellKind::real);
    EXPECT_EQ(rounded.real_value, c.expected) << c.input;
  }
  // An integer must keep its kind: as a real it would print "0.0".
  const CellValue zero = round1(integer_cell(0));
  EXPECT_EQ(zero.kind, CellKind::integer);
  EXPECT_EQ(display_text(zero), "0");
}

TEST(CellValue, DisplayText) {
  struct Case {
    CellValue cell;
    std::string_view expected;
  };
  // Covers both ends of positional notation: 0.0001 and 9999999999999998.0 are still written out,
  // while 0.00001 and 1e16 switch to an exponent.
  const Case cases[] = {
      {integer_cell(12), "12"},
      {integer_cell(-1), "-1"},
      {integer_cell(0), "0"},
      {real_cell(12.0), "12.0"},
      {real_cell(100.0), "100.0"},
      {real_cell(0.0), "0.0"},
      {real_cell(66.7), "66.7"},
      {real_cell(0.1 + 0.2), "0.30000000000000004"},
      {real_cell(0.000125), "0.000125"},
      {real_cell(0.0001), "0.0001"},
      {real_cell(0.00001), "1e-05"},
      {real_cell(0.000015), "1.5e-05"},
      {real_cell(1e16), "1e+16"},
      {real_cell(9999999999999998.0), "9999999999999998.0"},
      {real_cell(1.5e300), "1.5e+300"},
      {real_cell(-2.5), "-2.5"},
      {real_cell(123456.0), "123456.0"},
      {real_cell(std::numeric_limits<double>::infinity()), "inf"},
      {real_cell(-std::numeric_limits<double>::infinity()), "-inf"},
      {missing_cell(), "nan"},
      {text_cell("a.c\nb"), "a.c\nb"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(display_text(c.cell), c.expected);
  }
}

TEST(CellValue, KeyEquality) {
  struct Case {
    CellValue a;
    CellValue b;
    bool same;
  };
  // In the last row the real literal rounds to 2^63, one more than the integer, so a comparison
  // made in doubles would wrongly find them equal.
  const Case cases[] = {
      {integer_cell(1), real_cell(1.0), true},
      {integer_cell(1), text_cell("1"), false},
      {missing_cell(), missing_cell(), true},
      {missing_cell(), text_cell(""), false},
      {text_cell("a.c"), text_cell("a.c "), false},
      {text_cell("A.c"), text_cell("a.c"), false},
      {text_cell("モジュール"), text_cell("モジュール"), true},
      {real_cell(1.5), integer_cell(1), false},
      {real_cell(0.0), real_cell(-0.0), true},
      {integer_cell(std::numeric_limits<std::int64_t>::max()), real_cell(9223372036854775807.0),
       false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(same_key(c.a, c.b), c.same) << display_text(c.a) << " vs " << display_text(c.b);
    EXPECT_EQ(same_key(c.b, c.a), c.same);
    if (c.same) {
      EXPECT_EQ(key_hash(c.a), key_hash(c.b));
    }
  }
}

TEST(CellValue, StoredTextOutlivesTheSource) {
  TextStore store;
  CellValue cell;
  {
    std::string temporary = "wrapped\nname";
    cell = stored_text_cell(&store, temporary);
  }
  // The additions make the store grow many times; a container that moved its strings could leave
  // the first view dangling, as a text this short may lie inside the string object.
  for (int i = 0; i < 1000; ++i) stored_text_cell(&store, "filler " + std::to_string(i));
  EXPECT_EQ(cell_text(cell), "wrapped\nname");
}

// Kept cells hold their own copies, packed into blocks across the end of a block and beside
// texts too long to pack; cells that are not text come back as they are.
TEST(CellValue, KeptCellsOutliveTheTextTheyCameFrom) {
  TextStore store;
  std::vector<CellValue> kept;
  std::vector<std::string> expected;
  for (int i = 0; i < 300000; ++i) {
    std::string text = "src_" + std::to_string(i) + ".c";
    // Texts 7, 100007 and 200007 are a whole block long, far over the packing limit, and are
    // filled with h, l and p so that a mix-up shows.
    if (i % 100000 == 7) text = std::string(TEXT_BLOCK_SIZE, static_cast<char>('a' + i % 26));
    kept.push_back(kept_cell(&store, text_cell(text)));
    expected.push_back(std::move(text));
  }
  // Close to 200,000 of the names are 12 bytes long, about 2.4 million bytes against blocks of
  // 1048576, so the packing must cross block ends.
  EXPECT_GT(store.blocks.size(), 1u);
  for (std::size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(cell_text(kept[i]), expected[i]) << i;
  for (const CellValue& cell : {missing_cell(), integer_cell(-3), real_cell(2.5)}) {
    const CellValue same = kept_cell(&store, cell);
    // same_key() alone would let an integer pass for an equal real, so the kind is compared as
    // well.
    EXPECT_TRUE(same.kind == cell.kind && same_key(same, cell));
  }
  EXPECT_EQ(cell_text(kept_cell(&store, text_cell(""))), "");
}

// An empty text is kept as it is into a store that has no block yet, and takes none.
TEST(CellValue, EmptyTextKeptFirst) {
  TextStore store;
  const std::string empty;
  const CellValue kept = kept_cell(&store, text_cell(empty));
  EXPECT_EQ(kept.kind, CellKind::text);
  EXPECT_EQ(cell_text(kept), "");
  EXPECT_TRUE(is_empty_text(kept));
  EXPECT_TRUE(store.blocks.empty());
  // The first text with characters must still get a block after the empty one took none.
  EXPECT_EQ(cell_text(kept_cell(&store, text_cell("a.c"))), "a.c");
}

}  // namespace
