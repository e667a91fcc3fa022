#include "export/row_reader.h"

#include <limits>
#include <string>

#include "export/column_typing.h"
#include "os/memory_advice.h"

// A table whose slots were not kept is read again record by record; the first pass checked
// every record, so this one meets no error, and the rewritten values it meets are rewritten
// again into the reader's own copy, at the same offsets as the first time: those offsets point
// into the copy the table keeps behind its text.
bool read_next_row(const ExportTable& table, RowReader* reader, ExportRow* out) {
  if (reader->next_row >= row_count(table)) return false;
  const std::size_t row = reader->next_row++;
  if (table.slots_kept) {
    read_row(table, row, out);
    return true;
  }
  RecordCursor& cursor = reader->cursor;
  std::size_t line = 0;
  std::string unused;
  if (row == 0) {
    cursor = RecordCursor{};
    cursor.export_name = table.export_name;
    cursor.text = std::string_view(table.text).substr(0, table.record_text_size);
    read_record(&cursor, std::numeric_limits<std::size_t>::max(), &reader->fields, &line,
                &unused);
  }
  reader->row_start = cursor.position;
  read_record(&cursor, table.column_count, &reader->fields, &line, &unused);
  out->clear();
  for (std::size_t column = 0; column < table.column_count; ++column) {
    const TextSpan span = column < reader->fields.size() ? reader->fields[column] : MISSING_SPAN;
    const std::string_view field = span_text(cursor, span);
    out->push_back(slot_cell(table, column, typed_slot(table.column_kinds[column], span, field)));
  }
  return true;
}

void give_back_rows_read(ExportTable* table, RowReader* reader) {
  if (table->slots_kept || reader->row_start < reader->given_back + GIVE_BACK_STEP) return;
  give_back_pages(table->text.data() + reader->given_back,
                  reader->row_start - reader->given_back);
  reader->given_back = reader->row_start;
}
