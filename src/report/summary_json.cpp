#include "report/summary_json.h"

#include <array>
#include <cmath>
#include <span>

#include "base/utf8_text.h"
#include "export/cell_value.h"
#include "summary/summary_rows.h"

namespace {

// The JSON names of the four counts, in the order of the report's columns.
constexpr std::array<std::string_view, 4> COUNT_NAMES = {
    "effective_test_points", "passed_test_points", "branch_routes", "passed_branch_routes"};

// A summary this large is written out a block at a time.
constexpr std::size_t WRITE_BLOCK = std::size_t{1} << 20;

struct JsonWriter {
  JsonOutput output;
  std::string block;
  bool failed = false;
};

void flush_block(JsonWriter* writer) {
  if (writer->output.file == nullptr) {
    writer->output.memory->append(writer->block);
  } else if (!writer->block.empty() && std::fwrite(writer->block.data(), 1, writer->block.size(),
                                                   writer->output.file) != writer->block.size()) {
    writer->failed = true;
  }
  writer->block.clear();
}

void write_text(JsonWriter* writer, std::string_view text) {
  writer->block += text;
  if (writer->block.size() >= WRITE_BLOCK) flush_block(writer);
}

// `"name": value`, after a comma unless it is the first member.
void write_member(JsonWriter* writer, bool first, std::string_view name, std::string_view value) {
  if (!first) write_text(writer, ", ");
  write_text(writer, json_string(name));
  write_text(writer, ": ");
  write_text(writer, value);
}

// A provenance fact that is a count of the export's, written by covreport itself in decimal
// digits: a number.
std::string count_fact(const std::string& digits) { return digits.empty() ? "null" : digits; }

// A name cell (module, source, function): a string, or null where the export has none.
std::string name_value(const CellValue& cell) {
  return is_missing(cell) ? std::string("null") : json_string(display_text(cell));
}

// Whether `text` is a number as JSON writes one: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool is_json_number(std::string_view text) {
  std::size_t at = 0;
  const auto digits = [&] {
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at - start;
  };
  if (at < text.size() && text[at] == '-') ++at;
  const std::size_t whole_start = at;
  const std::size_t whole = digits();
  if (whole == 0 || (whole > 1 && text[whole_start] == '0')) return false;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (digits() == 0) return false;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (digits() == 0) return false;
  }
  return at == text.size();
}

// A count as the report prints it: a number wherever the report prints a number, a count read
// as text ("10" in a column that also holds "X") among them, so that a reader gets one type for
// one figure. A text beyond a double's range ("1e400") stays text, as an infinite real does:
// a JSON reader would refuse the file or read infinity.
std::string count_value(const CellValue& cell) {
  if (cell.kind == CellKind::text && is_json_number(cell_text(cell)) &&
      std::isfinite(to_real(cell).value_or(0.0))) {
    return std::string(cell_text(cell));
  }
  return json_value(cell);
}

// The four counts, C0 and C1 (where `figures` has them) of a row or of the totals; the first
// member of its object when `first`.
void write_figures(JsonWriter* writer, bool first, std::span<const CellValue> figures) {
  for (std::size_t i = 0; i < COUNT_NAMES.size(); ++i) {
    write_member(writer, first && i == 0, COUNT_NAMES[i], count_value(figures[i]));
  }
  if (figures.size() > COUNT_NAMES.size()) {
    write_member(writer, false, "c0", json_value(figures[4]));
    write_member(writer, false, "c1", json_value(figures[5]));
  }
}

// Totals without a defined value are null, and `undefined` says why.
void write_totals(JsonWriter* writer, const ProjectTotals& totals) {
  write_text(writer, "  \"totals\": {");
  const bool defined = totals.undefined.empty();
  const std::array<CellValue, 6> none{};  // missing cells, written as null
  write_figures(writer, true, defined ? totals.shown : none);
  write_member(writer, false, "undefined", defined ? "null" : json_string(totals.undefined));
  write_text(writer, "},\n");
}

// Opens a row's line: the comma ending the row before it, unless it is the first.
void begin_row(JsonWriter* writer, bool first) {
  write_text(writer, first ? "\n    {" : ",\n    {");
}

void end_rows(JsonWriter* writer, bool any) { write_text(writer, any ? "\n  ]" : "]"); }

// The module of a source row: the module's own name, where the report shows it on the
// module's first row alone, and the mark for the records without module.
CellValue row_module(const RowWalk& walk, const SourceRowCursor& after_row) {
  if (after_row.table_kind == ModuleTableKind::unnamed) return text_cell(NO_MODULE_MARK);
  return walk.named_modules.entries[after_row.module].first;
}

void write_source_rows(JsonWriter* writer, const RowWalk& walk) {
  SourceRowCursor cursor;
  CellRows row;
  bool first = true;
  while (append_source_row(walk, &cursor, &row)) {
    const std::span<const CellValue> cells = row_cells(row, 0);
    begin_row(writer, first);
    write_member(writer, true, "module", name_value(row_module(walk, cursor)));
    write_member(writer, false, "source", name_value(cells[1]));
    write_figures(writer, false, cells.subspan(2));
    write_text(writer, "}");
    row.cells.clear();
    first = false;
  }
  end_rows(writer, !first);
}

void write_module_rows(JsonWriter* writer, const CellRows& rows) {
  for (std::size_t k = 0; k < row_count(rows); ++k) {
    const std::span<const CellValue> cells = row_cells(rows, k);
    begin_row(writer, k == 0);
    write_member(writer, true, "module", name_value(cells[0]));
    write_figures(writer, false, cells.subspan(1));
    write_text(writer, "}");
  }
  end_rows(writer, row_count(rows) != 0);
}

void write_exclusion_rows(JsonWriter* writer, const CellRows& rows) {
  for (std::size_t k = 0; k < row_count(rows); ++k) {
    const std::span<const CellValue> cells = row_cells(rows, k);
    begin_row(writer, k == 0);
    write_member(writer, true, "module", name_value(cells[0]));
    write_member(writer, false, "source", name_value(cells[1]));
    write_member(writer, false, "function", name_value(cells[2]));
    write_figures(writer, false, cells.subspan(3));
    write_text(writer, "}");
  }
  end_rows(writer, row_count(rows) != 0);
}

}  // namespace

std::string json_string(std::string_view text) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t code = next_code_point(text, &at);
    switch (code) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case 0xFFFD:  // an ill-formed sequence, or the character itself: the character either way
        out += "\xEF\xBF\xBD";
        break;
      default:
        if (code < 0x20) {
          out += "\\u00";
          out += HEX[code >> 4];
          out += HEX[code & 0xF];
        } else {
          out.append(text.substr(start, at - start));
        }
    }
  }
  out += '"';
  return out;
}

std::string json_value(const CellValue& cell) {
  switch (cell.kind) {
    case CellKind::integer:
      return display_text(cell);
    case CellKind::real:
      // JSON has no infinity: it stays the text the report prints.
      return std::isfinite(cell.real_value) ? display_text(cell) : json_string(display_text(cell));
    case CellKind::text:
      return json_string(cell_text(cell));
    case CellKind::missing:
      break;
  }
  return "null";
}

namespace {

// The embedded fonts, each with its family, file name, face and SHA-256; null for the named
// font.
std::string fonts_json(const std::vector<FontProvenance>& fonts) {
  if (fonts.empty()) return "null";
  std::string json = "[";
  for (const FontProvenance& font : fonts) {
    if (json.size() > 1) json += ", ";
    json += "{\"family\": " + json_string(font.family) +
            ", \"file_name\": " + json_string(font.file_name) +
            ", \"face\": " + std::to_string(font.face) + ", \"sha256\": " + json_string(font.sha256) +
            "}";
  }
  return json + "]";
}

}  // namespace

bool write_summary_json(const ReportProvenance& provenance, std::string_view report_file_name,
                        ReportKind kind, const ExportSummary& summary, JsonOutput output) {
  JsonWriter writer{.output = output, .block = {}, .failed = false};
  writer.block.reserve(WRITE_BLOCK + WRITE_BLOCK / 4);
  write_text(&writer, "{\n  \"format\": \"covreport summary\",\n  \"version\": ");
  write_text(&writer, std::to_string(SUMMARY_JSON_VERSION));
  write_text(&writer, ",\n  \"producer\": ");
  write_text(&writer, json_string(provenance.producer));
  write_text(&writer, ",\n  \"created\": ");
  write_text(&writer, json_string(provenance.xmp_date));
  write_text(&writer, ",\n  \"report\": {");
  write_member(&writer, true, "file_name", json_string(report_file_name));
  write_member(&writer, false, "kind", json_string(provenance.report_kind));
  write_member(&writer, false, "analysis", json_string(provenance.analysis));
  write_member(&writer, false, "fonts", fonts_json(provenance.fonts));
  write_member(&writer, false, "conformance",
               provenance.conformance.empty() ? "null" : json_string(provenance.conformance));
  write_text(&writer, "},\n  \"export\": {");
  write_member(&writer, true, "file_name", json_string(provenance.export_file_name));
  write_member(&writer, false, "size_bytes", count_fact(provenance.export_size));
  write_member(&writer, false, "sha256", json_string(provenance.export_sha256));
  write_member(&writer, false, "encoding", json_string(provenance.export_encoding));
  write_member(&writer, false, "data_rows", count_fact(provenance.export_data_rows));
  write_text(&writer, "},\n");
  write_totals(&writer, summary.project);
  write_text(&writer, "  \"summary\": [");
  if (kind == ReportKind::source) {
    write_source_rows(&writer, summary.walk);
  } else {
    write_module_rows(&writer, summary.summary_rows);
  }
  write_text(&writer, ",\n  \"exclusions\": [");
  write_exclusion_rows(&writer, summary.walk.exclusion_rows);
  write_text(&writer, "\n}\n");
  flush_block(&writer);
  return !writer.failed;
}
