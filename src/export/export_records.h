// Cutting the decoded export into records and fields.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_table.h"

// The reading position in the decoded text. Field values are spans of `text`, or, when a value
// differs from the characters it was written with (doubled quotes, a line end inside quotes,
// characters after the closing quote), spans of `unescaped`, which is to be appended to `text`:
// their offsets count from the end of `text` already.
struct RecordCursor {
  std::string_view export_name;
  std::string_view text;
  std::size_t position = 0;  // where the next record may begin
  std::size_t line = 1;      // line of the export at `position`, from 1
  std::string unescaped;
};

enum class RecordStatus : unsigned char { record, end, error };

// A span marking a missing (empty) field.
inline constexpr TextSpan MISSING_SPAN = {0, MISSING_TEXT_SIZE};

// Reads the next record into *fields (one span per field, MISSING_SPAN for an empty one) and
// the line it begins on into *record_line; `end` when only blank lines are left; `error` with
// a located message when a quoted field is never closed or the record has more than
// `max_fields` fields.
RecordStatus read_record(RecordCursor* cursor, std::size_t max_fields,
                         std::vector<TextSpan>* fields, std::size_t* record_line,
                         std::string* err);

// The characters of a span that read_record() gave; empty for MISSING_SPAN.
std::string_view span_text(const RecordCursor& cursor, TextSpan span);
