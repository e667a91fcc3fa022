#include "export/column_typing.h"

#include <cmath>

#include "export/cell_value.h"

void note_field(ColumnTyping* typing, std::string_view field, bool missing, std::size_t row) {
  if (missing) {
    typing->any_missing = true;
    return;
  }
  if (typing->all_integer) {
    const IntegerLiteral literal = parse_integer_literal(field);
    if (literal.status == LiteralStatus::out_of_range) {
      if (typing->out_of_range_row == NO_ROW) typing->out_of_range_row = row;
      return;
    }
    if (literal.status == LiteralStatus::ok) return;
    typing->all_integer = false;
    // Every integer literal seen so far is a decimal literal too.
  }
  if (typing->all_decimal) typing->all_decimal = parse_decimal_literal(field).has_value();
}

ColumnKind column_kind(const ColumnTyping& typing) {
  if (typing.all_integer) return typing.any_missing ? ColumnKind::real : ColumnKind::integer;
  if (typing.all_decimal) return ColumnKind::real;
  return ColumnKind::text;
}

// Such a column would otherwise hold a wrong number (or, turned real, a rounded one) while
// every other field of it is exact; a column that is decimal or text anyway is not affected.
bool has_out_of_range_integer(const ColumnTyping& typing) {
  return typing.all_integer && typing.out_of_range_row != NO_ROW;
}

CellSlot typed_slot(ColumnKind kind, TextSpan span, std::string_view field) {
  CellSlot slot;
  switch (kind) {
    case ColumnKind::integer:
      slot.integer = parse_integer_literal(field).value;
      return slot;
    case ColumnKind::real:
      // A real column's integers read to the equal real: the nearest double, as for decimals.
      slot.real = span.size == MISSING_TEXT_SIZE ? std::nan("")
                                                 : parse_decimal_literal(field).value_or(0.0);
      return slot;
    case ColumnKind::text:
      break;
  }
  slot.text = span;
  return slot;
}
