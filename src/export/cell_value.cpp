/*
 * Makes cells, copies their text into longer-lived storage, and converts, prints and compares
 * them. The kind says which union member holds the value, so readers test it before touching the
 * union. Text becomes a number through two strict literal parsers that settle the grammar before
 * computing a value; to_integer() and to_real() rest on them. same_key() and key_hash() share
 * exact_integer(), which keeps equality and hash in step when an integer meets a real.
 */
#include "export/cell_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <system_error>

CellValue missing_cell() { return CellValue{}; }

CellValue integer_cell(std::int64_t value) {
  CellValue cell;
  cell.kind = CellKind::integer;
  cell.integer_value = value;
  return cell;
}

CellValue real_cell(double value) {
  CellValue cell;
  cell.kind = CellKind::real;
  cell.real_value = value;
  return cell;
}

CellValue text_cell(std::string_view text) {
  CellValue cell;
  cell.kind = CellKind::text;
  cell.text_size = static_cast<std::uint32_t>(text.size());
  cell.text_data = text.data();
  return cell;
}

CellValue stored_text_cell(TextStore* store, std::string text) {
  store->texts.push_back(std::move(text));
  // The view must be of the string in the deque, not of the parameter: a short string may hold its
  // characters inside the object itself, and those go away with the parameter.
  return text_cell(store->texts.back());
}

CellValue kept_cell(TextStore* store, const CellValue& cell) {
  if (cell.kind != CellKind::text) return cell;
  const std::string_view text = cell_text(cell);
  // An empty text needs no copy, and a store may have no block yet to point into.
  if (text.empty()) return text_cell({});
  // Above 65536 bytes (1 MiB / 16) a text gets a string of its own. That bounds the waste below: a
  // block is given up only when a text of at most 65536 bytes does not fit, so fewer than 65536
  // bytes at its end stay unused.
  if (text.size() > TEXT_BLOCK_SIZE / 16) return stored_text_cell(store, std::string(text));
  // block_room starts at 0, so the first text to be packed takes the first block here, which makes
  // blocks.back() valid below.
  if (text.size() > store->block_room) {
    store->blocks.push_back(std::make_unique_for_overwrite<char[]>(TEXT_BLOCK_SIZE));
    store->block_room = TEXT_BLOCK_SIZE;
  }
  char* copy = store->blocks.back().get() + (TEXT_BLOCK_SIZE - store->block_room);
  std::copy(text.begin(), text.end(), copy);
  store->block_room -= text.size();
  return text_cell(std::string_view(copy, text.size()));
}

std::string_view cell_text(const CellValue& cell) {
  if (cell.kind != CellKind::text) return {};
  return std::string_view(cell.text_data, cell.text_size);
}

bool is_x_mark(const CellValue& cell) {
  return cell.kind == CellKind::text && cell_text(cell) == X_MARK;
}

bool is_missing(const CellValue& cell) { return cell.kind == CellKind::missing; }

bool is_empty_text(const CellValue& cell) {
  return cell.kind == CellKind::text && cell.text_size == 0;
}

bool is_literal_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trim_literal_space(std::string_view text) {
  while (!text.empty() && is_literal_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_literal_space(text.back())) text.remove_suffix(1);
  return text;
}

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

IntegerLiteral parse_integer_literal(std::string_view text) {
  std::string_view body = trim_literal_space(text);
  bool negative = false;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (body.empty()) return {};
  // All characters are checked before any arithmetic, so a long run of digits with a letter after
  // it is not_literal, not out_of_range; note_field() treats the two differently.
  for (char c : body) {
    if (!is_digit(c)) return {};
  }
  // Accumulate negatively so that the most negative 64-bit integer reads too.
  std::int64_t value = 0;
  constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  for (char c : body) {
    const int digit = c - '0';
    // Tells whether value * 10 - digit would fall below lowest, without computing it. Division
    // truncates toward zero: for digit 8 the bound is -922337203685477580, and that value passes
    // and yields lowest itself; for digit 9 the bound is -922337203685477579, so the same value is
    // refused.
    if (value < (lowest + digit) / 10) return {LiteralStatus::out_of_range, 0};
    value = value * 10 - digit;
  }
  if (!negative) {
    // 9223372036854775808 without a minus has no positive 64-bit form, and negating lowest would
    // overflow.
    if (value == lowest) return {LiteralStatus::out_of_range, 0};
    value = -value;
  }
  return {LiteralStatus::ok, value};
}

// Checks the decimal literal grammar; from_chars alone would also take "inf", "nan" and hex.
static bool is_decimal_literal(std::string_view body) {
  std::size_t i = 0;
  if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
  // Counted on both sides of the point together: "5." and ".5" pass, "." does not.
  std::size_t digits = 0;
  while (i < body.size() && is_digit(body[i])) ++i, ++digits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && is_digit(body[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < body.size() && is_digit(body[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return i == body.size();
}

std::optional<double> parse_decimal_literal(std::string_view text) {
  std::string_view body = trim_literal_space(text);
  if (!is_decimal_literal(body)) return std::nullopt;
  // from_chars rejects a leading plus sign.
  std::string_view unsigned_body = body.front() == '+' ? body.substr(1) : body;
  double value = 0;
  auto [end, error] =
      std::from_chars(unsigned_body.data(), unsigned_body.data() + unsigned_body.size(), value);
  // With the grammar checked, range is the one error left: "1e999" goes on to strtod for infinity
  // and "1e-999" for zero. strtod needs a terminating NUL, hence the copy.
  if (error == std::errc()) return value;
  // Out of range: strtod, correctly rounded in the C locale we never leave, gives the
  // infinity or the signed zero that nearest rounding yields.
  std::string copy(unsigned_body);
  return std::strtod(copy.c_str(), nullptr);
}

std::optional<std::int64_t> to_integer(const CellValue& cell) {
  switch (cell.kind) {
    case CellKind::integer:
      return cell.integer_value;
    case CellKind::real: {
      const double truncated = std::trunc(cell.real_value);
      // 2^63 is exact as a double; the valid range is [-2^63, 2^63).
      constexpr double limit = 9223372036854775808.0;
      // Written as a negated test so that a NaN would be refused too. The bound matters: casting a
      // double outside the range to an integer is undefined behaviour.
      if (!(truncated >= -limit && truncated < limit)) return std::nullopt;
      return static_cast<std::int64_t>(truncated);
    }
    case CellKind::text: {
      const IntegerLiteral literal = parse_integer_literal(cell_text(cell));
      if (literal.status != LiteralStatus::ok) return std::nullopt;
      return literal.value;
    }
    case CellKind::missing:
      break;
  }
  return std::nullopt;
}

bool drops_a_fraction(const CellValue& cell) {
  // Tests whether a value came back, not the value: 0.25 gives the integer 0 and still counts as a
  // dropped fraction, while infinity gives no integer and is false.
  return cell.kind == CellKind::real && to_integer(cell) &&
         std::trunc(cell.real_value) != cell.real_value;
}

std::optional<double> to_real(const CellValue& cell) {
  switch (cell.kind) {
    case CellKind::real:
      return cell.real_value;
    case CellKind::integer:
      return static_cast<double>(cell.integer_value);
    case CellKind::text:
      return parse_decimal_literal(cell_text(cell));
    case CellKind::missing:
      break;
  }
  return std::nullopt;
}

// Fixed notation with one decimal is correctly rounded from the exact binary value with ties
// to even; reading it back gives the double nearest to that one-decimal number.
CellValue round1(const CellValue& cell) {
  if (cell.kind != CellKind::real || !std::isfinite(cell.real_value)) return cell;
  // A sign, those digits, the point and one decimal make 312 characters, so the buffer suffices.
  char buffer[400];  // the largest double has 309 integer digits
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, cell.real_value, std::chars_format::fixed, 1);
  if (error != std::errc()) return cell;
  double rounded = 0;
  std::from_chars(buffer, end, rounded);
  return real_cell(rounded);
}

// The shortest round-trip digits, taken from the scientific form, laid out either positionally
// or with an exponent of at least two digits.
static std::string real_text(double value) {
  // Infinity must leave here: its text has no 'e', which the split below relies on.
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view scientific(buffer, end - buffer);
  std::string sign;
  if (scientific.front() == '-') {
    sign = "-";
    scientific.remove_prefix(1);
  }
  // 66.7 comes as "6.67e+01": digits becomes "667" and exponent 1, so the point goes after two
  // digits.
  const std::size_t e = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  std::string_view exponent_text = scientific.substr(e + 1);
  if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

  const double magnitude = std::fabs(value);
  // Zero is tested by itself because it lies below 1e-4 and would otherwise print with an
  // exponent.
  if (magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16)) {
    const int point = exponent + 1;  // digits before the decimal point
    std::string text;
    if (point <= 0) {
      // 0.000125 has exponent -4, so point is -3: three zeros go between "0." and "125".
      text = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
      // 100.0 has the one digit "1" and point 3: two zeros are added, and ".0" tells it from an
      // integer.
      text = digits + std::string(point - digits.size(), '0') + ".0";
    } else {
      text = digits.substr(0, point) + "." + digits.substr(point);
    }
    return sign + text;
  }
  std::string text = digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  text += exponent < 0 ? "e-" : "e+";
  const int exponent_magnitude = exponent < 0 ? -exponent : exponent;
  if (exponent_magnitude < 10) text += "0";
  text += std::to_string(exponent_magnitude);
  return sign + text;
}

std::string display_text(const CellValue& cell) {
  switch (cell.kind) {
    case CellKind::text:
      return std::string(cell_text(cell));
    case CellKind::integer:
      return std::to_string(cell.integer_value);
    case CellKind::real:
      return real_text(cell.real_value);
    case CellKind::missing:
      break;
  }
  return "nan";
}

// An integer-valued real in the 64-bit range, as that integer; used so that equal numbers of
// either kind compare and hash alike.
static std::optional<std::int64_t> exact_integer(double value) {
  constexpr double limit = 9223372036854775808.0;
  if (!(value >= -limit && value < limit) || std::trunc(value) != value) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

bool same_key(const CellValue& a, const CellValue& b) {
  const bool a_number = a.kind == CellKind::integer || a.kind == CellKind::real;
  const bool b_number = b.kind == CellKind::integer || b.kind == CellKind::real;
  if (a_number && b_number) {
    if (a.kind == CellKind::real && b.kind == CellKind::real) return a.real_value == b.real_value;
    if (a.kind == CellKind::integer && b.kind == CellKind::integer) {
      return a.integer_value == b.integer_value;
    }
    // A mixed pair is compared as integers. As doubles, 9223372036854775807 would round to 2^63
    // and equal a real it differs from.
    const CellValue& integer = a.kind == CellKind::integer ? a : b;
    const CellValue& real = a.kind == CellKind::real ? a : b;
    const std::optional<std::int64_t> value = exact_integer(real.real_value);
    return value && *value == integer.integer_value;
  }
  if (a.kind != b.kind) return false;
  if (a.kind == CellKind::text) return cell_text(a) == cell_text(b);
  return true;  // both missing
}

std::size_t key_hash(const CellValue& cell) {
  switch (cell.kind) {
    case CellKind::text:
      return std::hash<std::string_view>{}(cell_text(cell));
    case CellKind::integer:
      return std::hash<std::int64_t>{}(cell.integer_value);
    case CellKind::real: {
      // Real 1.0 must hash as integer 1 does, since same_key() calls them equal; 0.0 and -0.0 both
      // hash as 0.
      if (const std::optional<std::int64_t> value = exact_integer(cell.real_value)) {
        return std::hash<std::int64_t>{}(*value);
      }
      return std::hash<double>{}(cell.real_value);
    }
    case CellKind::missing:
      break;
  }
  // Missing cells equal one another, so they share one fixed hash.
  return 0x9e3779b97f4a7c15ull;
}
