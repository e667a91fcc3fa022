#include "export/header_probe.h"

#include <algorithm>

static bool is_header_name(std::string_view piece) {
  return std::find(HEADER_LIST.begin(), HEADER_LIST.end(), piece) != HEADER_LIST.end();
}

// The first line of `text` that does not begin with "#", without its line end; false when
// there is none.
static bool first_probed_line(std::string_view text, std::string_view* line) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t stop = text.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) stop = text.size();
    if (text[start] != '#') {
      *line = text.substr(start, stop - start);
      return true;
    }
    start = stop;
    if (start < text.size() && text[start] == '\r') {
      ++start;
      if (start < text.size() && text[start] == '\n') ++start;
    } else if (start < text.size()) {
      ++start;  // a line feed
    }
  }
  return false;
}

// The pieces are cut at every comma with no regard to quotes, and compared untrimmed: the
// probe only tells whether the line starts with the tool's quoted column names.
void probe_header(const DecodedExport& decoded, std::string* out) {
  std::string_view line;
  if (!first_probed_line(decoded.text, &line)) return;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) comma = line.size();
    if (is_header_name(line.substr(start, comma - start))) return;
    *out += NON_HEADER_MESSAGE;
    *out += '\n';
    if (comma == line.size()) return;
    start = comma + 1;
  }
}
