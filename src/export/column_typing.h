// Typing the export's columns: each column gets one kind from all of its fields.
#pragma once

#include <cstddef>
#include <limits>
#include <string_view>

#include "export/export_table.h"

inline constexpr std::size_t NO_ROW = std::numeric_limits<std::size_t>::max();

// What the fields of one column seen so far allow.
struct ColumnTyping {
  bool all_integer = true;  // every non-missing field is an integer literal
  bool all_decimal = true;  // every non-missing field is a decimal literal
  bool any_missing = false;
  std::size_t out_of_range_row = NO_ROW;  // first row holding an integer beyond 64 bits
};

// Takes one field of the column into account; `missing` for an empty field.
void note_field(ColumnTyping* typing, std::string_view field, bool missing, std::size_t row);

// The kind the column's fields give: integer when all are integer literals and none is
// missing, real when all are integer literals with some missing or all are decimal literals,
// text otherwise. Words such as inf, nan, true or NA get no special typing: they are text, as
// nothing downstream reads them as numbers or marks.
ColumnKind column_kind(const ColumnTyping& typing);

// True when the column's kind rests on an integer literal that does not fit 64 bits.
bool has_out_of_range_integer(const ColumnTyping& typing);

// The slot of a field in a column of `kind`; `field` is a literal of that kind unless the
// kind is text, whose slot keeps `span` (MISSING_TEXT_SIZE for a missing field).
CellSlot typed_slot(ColumnKind kind, TextSpan span, std::string_view field);
