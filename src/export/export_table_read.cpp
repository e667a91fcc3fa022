// The decoded export cut into records in one pass, then typed column by column into the compact
// table.
#include "export/export_table_read.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

#include "base/failure_reason.h"
#include "base/located_error.h"
#include "export/column_typing.h"
#include "export/export_records.h"

namespace {

// Text cells are 32-bit offsets into the text, and values rewritten on reading (doubled
// quotes, line ends inside quotes) are appended to it and can reach its size again, so the
// text must stay below half the offset range.
constexpr std::size_t MAX_TEXT_SIZE = (std::size_t{MISSING_TEXT_SIZE} - 1) / 2;

std::size_t count_byte(std::string_view text, char byte) {
  std::size_t count = 0;
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  while ((at = static_cast<const char*>(std::memchr(at, byte, end - at))) != nullptr) {
    ++count;
    ++at;
  }
  return count;
}

// An upper bound on the number of records, used to size the table once. Reserving only claims
// address space: pages are used as rows fill them.
std::size_t record_count_bound(std::string_view text) {
  std::size_t line_ends = count_byte(text, '\n');
  if (line_ends == 0) line_ends = count_byte(text, '\r');
  return line_ends + 1;
}

// The last line of the text, at least 1.
std::size_t last_line(const RecordCursor& cursor) {
  const std::string_view text = cursor.text;
  const bool ends_with_line_end = !text.empty() && (text.back() == '\n' || text.back() == '\r');
  return std::max<std::size_t>(1, ends_with_line_end ? cursor.line - 1 : cursor.line);
}

// Reads every data record, noting per column what its fields allow, and, when the table keeps
// its slots, into table->slots as text spans; otherwise *out_of_range_spans gets, per column,
// the field that set its out_of_range_row. False with a message on a malformed record.
bool read_data_records(RecordCursor* cursor, ExportTable* table,
                       std::vector<ColumnTyping>* typings,
                       std::vector<TextSpan>* out_of_range_spans, std::string* err) {
  const std::size_t columns = table->column_count;
  const std::size_t records = record_count_bound(cursor->text);
  // A short record is completed with missing cells, so a wide header over many short lines
  // could ask for far more slots than the text has bytes; only sensible sizes are reserved.
  if (table->slots_kept && records <= cursor->text.size() / columns + 1) {
    table->slots.reserve(records * columns);
  }
  table->record_lines.reserve(records);
  std::vector<TextSpan> fields;
  std::size_t line = 0;
  for (;;) {
    const RecordStatus status = read_record(cursor, columns, &fields, &line, err);
    if (status == RecordStatus::error) return false;
    if (status == RecordStatus::end) return true;
    const std::size_t row = table->record_lines.size();
    for (std::size_t column = 0; column < columns; ++column) {
      const TextSpan span = column < fields.size() ? fields[column] : MISSING_SPAN;
      ColumnTyping& typing = (*typings)[column];
      note_field(&typing, span_text(*cursor, span), span.size == MISSING_TEXT_SIZE, row);
      if (!table->slots_kept) {
        if (typing.out_of_range_row == row) (*out_of_range_spans)[column] = span;
        continue;
      }
      CellSlot slot;
      slot.text = span;
      table->slots.push_back(slot);
    }
    table->record_lines.push_back(static_cast<std::uint32_t>(line));
  }
}

// False, with a message naming it, when an integer beyond 64 bits decides a column's kind; the
// first such integer in file order is named.
bool check_integer_range(const ExportTable& table, const std::vector<ColumnTyping>& typings,
                         const std::vector<TextSpan>& out_of_range_spans, std::string* err) {
  std::size_t first_row = NO_ROW;
  std::size_t first_column = 0;
  for (std::size_t column = 0; column < typings.size(); ++column) {
    if (has_out_of_range_integer(typings[column]) &&
        typings[column].out_of_range_row < first_row) {
      first_row = typings[column].out_of_range_row;
      first_column = column;
    }
  }
  if (first_row == NO_ROW) return true;
  const TextSpan span = table.slots_kept
                            ? table.slots[first_row * table.column_count + first_column].text
                            : out_of_range_spans[first_column];
  *err = located_error(table.export_name, table.record_lines[first_row],
                       "integer outside the 64-bit range",
                       std::string_view(table.text).substr(span.offset, span.size));
  return false;
}

// Turns the spans of integer and real columns into their numbers, row by row.
void type_slots(ExportTable* table) {
  const std::size_t columns = table->column_count;
  if (std::all_of(table->column_kinds.begin(), table->column_kinds.end(),
                  [](ColumnKind kind) { return kind == ColumnKind::text; })) {
    return;
  }
  const std::string_view text = table->text;
  for (std::size_t first = 0; first < table->slots.size(); first += columns) {
    for (std::size_t column = 0; column < columns; ++column) {
      const ColumnKind kind = table->column_kinds[column];
      if (kind == ColumnKind::text) continue;
      CellSlot& slot = table->slots[first + column];
      const TextSpan span = slot.text;
      const std::string_view field =
          span.size == MISSING_TEXT_SIZE ? std::string_view() : text.substr(span.offset, span.size);
      slot = typed_slot(kind, span, field);
    }
  }
}

bool read_table(DecodedExport* decoded, bool keep_slots, ExportTable* table, std::string* err) {
  *table = ExportTable{};
  table->slots_kept = keep_slots;
  table->export_name = std::move(decoded->export_name);
  table->text = std::move(decoded->text);
  if (table->text.size() > MAX_TEXT_SIZE) {
    *err = located_error(table->export_name, 0, "export too large: more than 2 GiB of text");
    return false;
  }
  RecordCursor cursor;
  cursor.export_name = table->export_name;
  cursor.text = table->text;
  std::vector<TextSpan> header;
  std::size_t header_line = 0;
  const RecordStatus status = read_record(&cursor, std::numeric_limits<std::size_t>::max(),
                                          &header, &header_line, err);
  if (status == RecordStatus::error) return false;
  if (status == RecordStatus::end) {
    *err = located_error(table->export_name, last_line(cursor),
                         "no header line before the end of the file");
    return false;
  }
  table->column_count = header.size();
  std::vector<ColumnTyping> typings(table->column_count);
  std::vector<TextSpan> out_of_range_spans(keep_slots ? 0 : table->column_count);
  if (!read_data_records(&cursor, table, &typings, &out_of_range_spans, err)) return false;
  // Rewritten values go behind the text, where their offsets already point.
  table->record_text_size = table->text.size();
  table->text += cursor.unescaped;
  for (const ColumnTyping& typing : typings) table->column_kinds.push_back(column_kind(typing));
  if (!check_integer_range(*table, typings, out_of_range_spans, err)) return false;
  type_slots(table);
  return true;
}

// Both readers share every step but the keeping of the slots, so their rows and messages are
// the same.
bool read_table_catching(DecodedExport* decoded, bool keep_slots, ExportTable* table,
                         std::string* err) {
  try {
    return read_table(decoded, keep_slots, table, err);
  } catch (const std::exception& e) {  // out of memory on a huge export
    *err = located_error(table->export_name, 0, "cannot read the export: " + failure_reason(e));
    return false;
  }
}

}  // namespace

bool read_export_table(DecodedExport decoded, ExportTable* table, std::string* err) {
  return read_table_catching(&decoded, true, table, err);
}

bool read_export_table_lean(DecodedExport decoded, ExportTable* table, std::string* err) {
  return read_table_catching(&decoded, false, table, err);
}
