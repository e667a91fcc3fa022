// One cell of the export or of a report table: missing, integer, real or text.
//
// A cell is 16 bytes and copied freely. Text cells do not own their characters: they view
// UTF-8 bytes owned by the export table's text buffer or by a TextStore, which must outlive
// every cell that views them. This keeps a million-row export from costing one heap string
// per field.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class CellKind : std::uint8_t { missing, integer, real, text };

struct CellValue {
  CellKind kind = CellKind::missing;
  std::uint32_t text_size = 0;  // bytes of UTF-8 in a text cell; 0 for other kinds
  union {
    std::int64_t integer_value = 0;
    double real_value;
    const char* text_data;  // not NUL-terminated
  };
};

// Owns the characters of texts made while the report is built (wrapped names, made-up keys)
// and of texts copied out of the export to outlive its text. A deque never moves its elements,
// and a block is never moved or grown, so views handed out stay valid while the store lives.
struct TextStore {
  std::deque<std::string> texts;
  // Copies packed one after another, so that a million short names take no allocation each.
  std::vector<std::unique_ptr<char[]>> blocks;
  std::size_t block_room = 0;  // bytes left at the end of the last block
};

// The size of a block of packed copies; a longer text is kept as a string of its own.
inline constexpr std::size_t TEXT_BLOCK_SIZE = std::size_t{1} << 20;

// The mark that excludes a function's count from coverage.
inline constexpr std::string_view X_MARK = "X";

CellValue missing_cell();
CellValue integer_cell(std::int64_t value);
CellValue real_cell(double value);  // value must not be NaN
// A text cell viewing `text`; the caller keeps the bytes alive.
CellValue text_cell(std::string_view text);
// A text cell over a copy of `text` kept in `store`.
CellValue stored_text_cell(TextStore* store, std::string text);
// `cell` itself, or for a text cell the same text over a copy of its characters packed into
// `store`: a cell that must outlive the text it views.
CellValue kept_cell(TextStore* store, const CellValue& cell);

// The UTF-8 text of a text cell; empty for other kinds.
std::string_view cell_text(const CellValue& cell);

bool is_x_mark(const CellValue& cell);
bool is_missing(const CellValue& cell);
bool is_empty_text(const CellValue& cell);

// Integers as they are, reals truncated toward zero, and text spelling a signed decimal
// integer with optional surrounding white space. Nothing else converts: missing cells, infinite
// reals, reals or text outside the signed 64-bit range, and any other text give nullopt.
std::optional<std::int64_t> to_integer(const CellValue& cell);

// True for a real with a fraction that to_integer() drops (2.9 gives 2, -1.5 gives -1); false
// for every other cell, a whole real (12.0) and a real to_integer() refuses among them.
bool drops_a_fraction(const CellValue& cell);

// Reals as they are, integers as the nearest double, text spelling a decimal number. nullopt
// for missing cells and other text.
std::optional<double> to_real(const CellValue& cell);

// A real rounded to one decimal place, decided on its exact binary value with ties to even;
// any other cell unchanged.
CellValue round1(const CellValue& cell);

// The text the report prints for the cell.
std::string display_text(const CellValue& cell);

// Map-key equality: equal text code point for code point, numbers of equal value whether
// integer or real, or both missing. Text never equals a number.
bool same_key(const CellValue& a, const CellValue& b);
// A hash consistent with same_key.
std::size_t key_hash(const CellValue& cell);

struct CellKeyHash {
  std::size_t operator()(const CellValue& cell) const { return key_hash(cell); }
};
struct CellKeyEqual {
  bool operator()(const CellValue& a, const CellValue& b) const { return same_key(a, b); }
};

// White space allowed around numeric literals: the ASCII blank, tab, line feed, vertical tab,
// form feed and carriage return. Other Unicode spaces (such as the ideographic space) are text.
bool is_literal_space(char c);
std::string_view trim_literal_space(std::string_view text);

enum class LiteralStatus : std::uint8_t { ok, not_literal, out_of_range };

struct IntegerLiteral {
  LiteralStatus status = LiteralStatus::not_literal;
  std::int64_t value = 0;
};
// Reads an optional sign directly followed by decimal digits (leading zeros allowed), with
// optional white space around. Digits beyond the signed 64-bit range give out_of_range.
IntegerLiteral parse_integer_literal(std::string_view text);

// Reads an optional sign, digits with an optional decimal point (at least one digit in all) and
// an optional exponent (e or E, optional sign, at least one digit), with optional white space
// around, to the nearest double. Magnitudes beyond the largest double read as infinity and
// magnitudes below the smallest as zero, as a correctly rounded reader gives them.
std::optional<double> parse_decimal_literal(std::string_view text);
