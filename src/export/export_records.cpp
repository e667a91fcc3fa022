#include "export/export_records.h"

#include <array>

#include "base/located_error.h"

namespace {

// Tables of the bytes that stop a scan, so that the scans over a field's characters, which
// are most of the time spent reading an export, test each byte once.
constexpr std::array<bool, 256> bytes_in(std::string_view stops) {
  std::array<bool, 256> table{};
  for (char c : stops) table[static_cast<unsigned char>(c)] = true;
  return table;
}
constexpr std::array<bool, 256> FIELD_END = bytes_in(",\r\n");
constexpr std::array<bool, 256> QUOTED_STOP = bytes_in("\"\r\n");


// The first position from `at` on whose byte is in `stops`, or the text's size.
std::size_t scan_to(std::string_view text, std::size_t at, const std::array<bool, 256>& stops) {
  while (at < text.size() && !stops[static_cast<unsigned char>(text[at])]) ++at;
  return at;
}

// Steps over the line end at the cursor (CR LF, CR or LF), if there is one.
void skip_line_end(RecordCursor* cursor) {
  const std::string_view text = cursor->text;
  std::size_t& at = cursor->position;
  if (at >= text.size()) return;
  if (text[at] == '\r') {
    ++at;
    if (at < text.size() && text[at] == '\n') ++at;
  } else if (text[at] == '\n') {
    ++at;
  } else {
    return;
  }
  ++cursor->line;
}

// Skips lines that are empty or hold only blanks and tabs; false when nothing else is left.
bool skip_blank_lines(RecordCursor* cursor) {
  const std::string_view text = cursor->text;
  for (;;) {
    std::size_t at = cursor->position;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    if (at == text.size()) {
      cursor->position = at;
      return false;
    }
    if (text[at] != '\r' && text[at] != '\n') return true;
    cursor->position = at;
    skip_line_end(cursor);
  }
}

TextSpan span_of(std::size_t offset, std::size_t size) {
  if (size == 0) return MISSING_SPAN;
  return {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(size)};
}

// Appends the value of quoted characters: two double quotes stand for one, and a line end
// inside the quotes is one line feed, so that a cell reads the same whatever line ends the
// file was written with.
void append_unquoted(std::string_view quoted, std::string* value) {
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    const char c = quoted[i];
    if (c == '"') {
      ++i;  // the second of the pair
      value->push_back('"');
    } else if (c == '\r') {
      if (i + 1 < quoted.size() && quoted[i + 1] == '\n') ++i;
      value->push_back('\n');
    } else {
      value->push_back(c);
    }
  }
}

// Reads a field that starts with a double quote. It ends at the next double quote not doubled;
// what follows up to the next comma or line end belongs to the value as written.
bool read_quoted_field(RecordCursor* cursor, TextSpan* span, std::string* err) {
  const std::string_view text = cursor->text;
  const std::size_t opening_line = cursor->line;
  const std::size_t content = cursor->position + 1;
  std::size_t at = content;
  bool verbatim = true;  // the value is exactly the characters between the quotes
  for (;;) {
    at = scan_to(text, at, QUOTED_STOP);
    if (at == text.size()) {
      *err = located_error(cursor->export_name, opening_line,
                           "quoted field still open at the end of the file");
      return false;
    }
    if (text[at] == '"') {
      if (at + 1 < text.size() && text[at + 1] == '"') {
        verbatim = false;
        at += 2;
        continue;
      }
      break;
    }
    if (text[at] == '\r') {
      verbatim = false;
      if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
    }
    ++at;
    ++cursor->line;
  }
  const std::size_t content_end = at;
  const std::size_t after_quote = at + 1;
  const std::size_t tail_end = scan_to(text, after_quote, FIELD_END);
  cursor->position = tail_end;

  if (verbatim && tail_end == after_quote) {
    *span = span_of(content, content_end - content);
    return true;
  }
  std::string& unescaped = cursor->unescaped;
  const std::size_t start = unescaped.size();
  append_unquoted(text.substr(content, content_end - content), &unescaped);
  unescaped.append(text.substr(after_quote, tail_end - after_quote));
  *span = span_of(text.size() + start, unescaped.size() - start);
  return true;
}

void read_plain_field(RecordCursor* cursor, TextSpan* span) {
  const std::string_view text = cursor->text;
  const std::size_t start = cursor->position;
  const std::size_t at = scan_to(text, start, FIELD_END);
  cursor->position = at;
  *span = span_of(start, at - start);
}

}  // namespace

RecordStatus read_record(RecordCursor* cursor, std::size_t max_fields,
                         std::vector<TextSpan>* fields, std::size_t* record_line,
                         std::string* err) {
  fields->clear();
  if (!skip_blank_lines(cursor)) return RecordStatus::end;
  *record_line = cursor->line;
  const std::string_view text = cursor->text;
  for (;;) {
    if (fields->size() == max_fields) {
      *err = located_error(cursor->export_name, *record_line,
                           "record has more than the header's " + std::to_string(max_fields) +
                               " fields");
      return RecordStatus::error;
    }
    TextSpan span;
    if (cursor->position < text.size() && text[cursor->position] == '"') {
      if (!read_quoted_field(cursor, &span, err)) return RecordStatus::error;
    } else {
      read_plain_field(cursor, &span);
    }
    fields->push_back(span);
    if (cursor->position < text.size() && text[cursor->position] == ',') {
      ++cursor->position;
      continue;
    }
    skip_line_end(cursor);
    return RecordStatus::record;
  }
}

std::string_view span_text(const RecordCursor& cursor, TextSpan span) {
  if (span.size == MISSING_TEXT_SIZE) return {};
  if (span.offset < cursor.text.size()) return cursor.text.substr(span.offset, span.size);
  return std::string_view(cursor.unescaped).substr(span.offset - cursor.text.size(), span.size);
}
