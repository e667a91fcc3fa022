/*
 * Parses a JSON summary and holds it against the export summarised once more and the report's
 * document information. Control enters at require_sound_summary_json(), which checks the leading
 * members, then the totals, then the row counts, and after those the rows themselves. The order
 * matters: the row functions index the JSON arrays without a bounds check, and members are read by
 * name after require_members() has shown that they exist. Cells are compared in require_figure()
 * and require_name(), which share the rule that a missing cell is null. The last step goes back to
 * the raw text, since parsing loses the line layout.
 */
#include "summary_json_check.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <exception>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "fuzz_checks.h"
#include "report/summary_json.h"
#include "summary/summary_rows.h"

namespace {

// Keeps the members in the order written, and a member given twice shows as one missing.
using Json = nlohmann::ordered_json;

// A line indented deeper has a space where the brace is expected, so it does not count as a row.
constexpr std::string_view ROW_INDENT = "    {";
constexpr std::string_view UNDEFINED_PREFIX = "undefined: ";

// A row's figures and the totals, in the report's column order: the four counts, C0 and C1.
constexpr const char* FIGURE_NAMES[] = {"effective_test_points",
                                        "passed_test_points",
                                        "branch_routes",
                                        "passed_branch_routes",
                                        "c0",
                                        "c1"};
// Indexes 0 to 3 of FIGURE_NAMES are counts; c0 and c1, at 4 and 5, are not, and a text cell there
// stays a string.
constexpr std::size_t COUNTS = 4;

// The JSON text `text`, or a discarded value where it is none.
Json parsed(std::string_view text) { return Json::parse(text, nullptr, false); }

// Walks the names and the members in step, so the order is checked as well as the presence.
void require_members(const Json& object, std::initializer_list<std::string_view> names,
                     std::string_view what) {
  // Equal sizes keep `name` within its list while the loop follows the members; for a value that
  // is no object the loop does not run.
  bool same = object.is_object() && object.size() == names.size();
  auto name = names.begin();
  for (auto member = object.begin(); same && member != object.end(); ++member, ++name) {
    same = member.key() == *name;
  }
  // The replace handler writes U+FFFD for ill-formed UTF-8, where the default one would throw and
  // this message would be lost.
  fuzz_require(same, std::string(what) + " has other members than documented: " +
                         object.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// The type counts too: the number 5 fails against "5". The type is tested first because get()
// throws for a value that is no string.
void require_string(const Json& value, const std::string& expected, std::string_view what) {
  fuzz_require(value.is_string() && value.get<std::string>() == expected,
               std::string(what) + " is " + value.dump() + ", not \"" + expected + "\"");
}

// An absent key fails here, before the iterator is dereferenced, so callers need no case of their
// own for it.
std::string info_of(const SummaryExpectation& expected, const std::string& key) {
  const auto found = expected.info.find(key);
  fuzz_require(found != expected.info.end(), "the report's information has no " + key);
  return found->second;
}

// A figure the report prints as `printed`: a number where `printed` spells one as JSON does
// and `number_allowed`, a string otherwise.
void require_printed_figure(const Json& value, const std::string& printed, bool number_allowed,
                            std::string_view what) {
  // The parser would also take white space and a byte order mark around the number, and it
  // ends its input at a NUL byte.
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // Emptiness is tested first because front() and back() need a character. " 12" and "12 " fail on
  // their end characters and "-" for want of a last digit; "007" passes those tests, but JSON
  // allows no leading zero, so it is a string as well.
  const bool spells_number = !printed.empty() && printed.find('\0') == std::string::npos &&
                             (printed.front() == '-' || digit(printed.front())) &&
                             digit(printed.back()) && parsed(printed).is_number();
  if (number_allowed && spells_number) {
    // Values are compared, not spellings: 85.7 in the JSON agrees with a printed 85.70.
    fuzz_require(value.is_number() && value == parsed(printed),
                 std::string(what) + " is " + value.dump() + " where the report prints " + printed);
  } else {
    require_string(value, printed, what);
  }
}

// The JSON value of a cell: null where it is missing, a number where the report prints one
// (a count read as text that spells a JSON number included), its printed text otherwise.
void require_figure(const Json& value, const CellValue& cell, bool count, std::string_view what) {
  // A 0 or an empty string in place of a missing cell fails. The return keeps the printed mark for
  // a missing cell from being compared as text.
  if (is_missing(cell)) {
    fuzz_require(value.is_null(), std::string(what) + " is " + value.dump() + ", not null");
    return;
  }
  const std::string printed = display_text(cell);
  // JSON has no spelling for NaN or infinity, so such a real is not numeric here and its printed
  // text is expected as a string.
  const bool numeric = cell.kind == CellKind::integer ||
                       (cell.kind == CellKind::real && std::isfinite(cell.real_value));
  if (numeric) {
    // Without this check a number printed as, say, 1,234 would fall to the string branch of
    // require_printed_figure() and pass there as text.
    fuzz_require(parsed(printed).is_number(), std::string(what) +
                                                  ": the report prints the number as " + printed +
                                                  ", which JSON does not read as one");
  }
  // A count cell holding the text 12 must be the number 12, and one holding 12a the string "12a".
  // The text 12 under c0 or c1 must stay a string.
  require_printed_figure(value, printed, numeric || (count && cell.kind == CellKind::text), what);
}

// Names have no route to a number: a module called 12 must appear as the string "12".
void require_name(const Json& value, const CellValue& cell, std::string_view what) {
  if (is_missing(cell)) {
    fuzz_require(value.is_null(), std::string(what) + " is " + value.dump() + ", not null");
  } else {
    require_string(value, display_text(cell), what);
  }
}

// The length of `figures` decides how far FIGURE_NAMES is used, so it may be six at most.
// Exclusion rows have members for the first four names alone.
void require_figures(const Json& row, std::span<const CellValue> figures, std::string_view what) {
  for (std::size_t i = 0; i < figures.size(); ++i) {
    require_figure(row.at(FIGURE_NAMES[i]), figures[i], i < COUNTS,
                   std::string(what) + " " + FIGURE_NAMES[i]);
  }
}

// Row k of the JSON is held against row k of `expected`, so a change of order fails. The caller
// compares the number of rows beforehand, because rows[k] is not checked.
void require_module_rows(const Json& rows, const CellRows& expected) {
  for (std::size_t k = 0; k < row_count(expected); ++k) {
    const std::span<const CellValue> cells = row_cells(expected, k);
    const Json& row = rows[k];
    require_members(row,
                    {"module", "effective_test_points", "passed_test_points", "branch_routes",
                     "passed_branch_routes", "c0", "c1"},
                    "a module row");
    require_name(row["module"], cells[0], "a module row's module");
    require_figures(row, cells.subspan(1), "a module row's");
  }
}

void require_source_rows(const Json& rows, const RowWalk& walk) {
  SourceRowCursor cursor;
  CellRows expected;
  // The expected rows are made one at a time: each successful call appends row k and moves the
  // cursor, which the module lookup below then reads for that same row.
  for (std::size_t k = 0; append_source_row(walk, &cursor, &expected); ++k) {
    const std::span<const CellValue> cells = row_cells(expected, k);
    const Json& row = rows[k];
    require_members(row,
                    {"module", "source", "effective_test_points", "passed_test_points",
                     "branch_routes", "passed_branch_routes", "c0", "c1"},
                    "a source row");
    // The JSON names the module on every row, where the report prints it on the first alone.
    const CellValue module = cursor.table_kind == ModuleTableKind::unnamed
                                 ? text_cell(NO_MODULE_MARK)
                                 : walk.named_modules.entries[cursor.module].first;
    require_name(row["module"], module, "a source row's module");
    require_name(row["source"], cells[1], "a source row's source");
    // The first two cells are the module and the source, so the figures start at the third.
    require_figures(row, cells.subspan(2), "a source row's");
  }
}

// An exclusion row has three names before its figures and no coverage ratios; a c0 or c1 member
// would fail the member check.
void require_exclusion_rows(const Json& rows, const CellRows& expected) {
  for (std::size_t k = 0; k < row_count(expected); ++k) {
    const std::span<const CellValue> cells = row_cells(expected, k);
    const Json& row = rows[k];
    require_members(row,
                    {"module", "source", "function", "effective_test_points", "passed_test_points",
                     "branch_routes", "passed_branch_routes"},
                    "an exclusion row");
    require_name(row["module"], cells[0], "an exclusion row's module");
    require_name(row["source"], cells[1], "an exclusion row's source");
    require_name(row["function"], cells[2], "an exclusion row's function");
    require_figures(row, cells.subspan(3), "an exclusion row's");
  }
}

// The totals equal the report's provenance, which prints each as the report's total row does
// or as "undefined: " and the reason, and the summary's own.
void require_totals(const Json& totals, const SummaryExpectation& expected) {
  require_members(totals,
                  {"effective_test_points", "passed_test_points", "branch_routes",
                   "passed_branch_routes", "c0", "c1", "undefined"},
                  "the totals");
  // In the order of FIGURE_NAMES and of project.shown: one index picks the name, the key and the
  // cell, so the three must be changed together.
  static constexpr const char* KEYS[] = {"/TotalEffectiveTestPoints", "/TotalPassedTestPoints",
                                         "/TotalBranchRoutes",        "/TotalPassedBranchRoutes",
                                         "/TotalStatementCoverageC0", "/TotalBranchCoverageC1"};
  const ProjectTotals& project = expected.summary->project;
  const Json& undefined = totals["undefined"];
  for (std::size_t i = 0; i < project.shown.size(); ++i) {
    const Json& value = totals[FIGURE_NAMES[i]];
    const std::string info = info_of(expected, KEYS[i]);
    const std::string what = std::string("the total ") + FIGURE_NAMES[i];
    // With the reason "x", the JSON value must be null and the information must read "undefined:
    // x". The cell in project.shown is then not compared.
    if (!project.undefined.empty()) {
      fuzz_require(value.is_null(), what + " has a value where the totals are undefined");
      fuzz_require(info == std::string(UNDEFINED_PREFIX) + project.undefined,
                   std::string(KEYS[i]) + " says " + info + " where the totals are undefined");
      continue;
    }
    if (value.is_null()) {
      fuzz_require(info == display_text(missing_cell()),
                   what + " is null where " + KEYS[i] + " says " + info);
    } else {
      // The information is plain text without a cell kind, so any total whose text spells a number
      // must be a number here, c0 and c1 included.
      require_printed_figure(value, info, true, what + " against " + KEYS[i]);
    }
    // This runs for a null value too, and then requires the summary's own cell to be missing.
    require_figure(value, project.shown[i], i < COUNTS, what);
  }
  if (project.undefined.empty()) {
    fuzz_require(undefined.is_null(),
                 "the totals are defined, and undefined is " + undefined.dump());
  } else {
    require_string(undefined, project.undefined, "the totals' undefined");
  }
}

// Every row is one line, which parses to the row it holds.
void require_row_lines(const std::string& json, const Json& summary, const Json& exclusions) {
  // Summary rows come before exclusion rows, as their members do in the document, so `next` can
  // follow the lines from top to bottom.
  std::vector<const Json*> rows;
  for (const Json& row : summary) rows.push_back(&row);
  for (const Json& row : exclusions) rows.push_back(&row);
  std::size_t next = 0;
  for (std::size_t start = 0; start < json.size();) {
    std::size_t end = json.find('\n', start);
    // With no line end left, `start` becomes json.size() + 1 below, which ends the loop.
    if (end == std::string::npos) end = json.size();
    std::string_view line(json.data() + start, end - start);
    start = end + 1;
    if (!line.starts_with(ROW_INDENT)) continue;
    // The comma separates a row from the next one in the array; left on, it would make the line
    // fail to parse.
    if (line.ends_with(',')) line.remove_suffix(1);
    // Must come before rows[next] is read.
    fuzz_require(next < rows.size(), "more row lines than rows");
    // A row broken over several lines has a first line that is not JSON by itself; it parses to a
    // discarded value, which equals no row.
    fuzz_require(parsed(line) == *rows[next],
                 "row " + std::to_string(next) + " is not one line of its own");
    ++next;
  }
  // Catches rows at the end that were skipped because their lines start in some other way.
  fuzz_require(next == rows.size(), "fewer row lines than rows");
}

}  // namespace

void require_sound_summary_json(const std::string& json, const SummaryExpectation& expected) {
  Json doc;
  try {
    // The throwing form of parse() is used here because its exception says what is wrong and
    // where, which parsed() would drop.
    doc = Json::parse(json);
  } catch (const std::exception& e) {
    fuzz_require(false, std::string("the summary is not JSON: ") + e.what());
  }
  // The parser skips white space after the value, so the final line end has to be checked on the
  // text itself.
  fuzz_require(json.ends_with("}\n"), "the summary does not end its last line");
  // `doc` is not const, and its operator[] would add a null member for an absent name, so the
  // members are checked before any is read.
  require_members(doc,
                  {"format", "version", "producer", "created", "report", "export", "totals",
                   "summary", "exclusions"},
                  "the summary");
  require_string(doc["format"], "covreport summary", "format");
  fuzz_require(doc["version"] == SUMMARY_JSON_VERSION, "version is " + doc["version"].dump());
  require_string(doc["producer"], info_of(expected, "/Producer"), "producer");
  require_string(doc["created"], expected.created, "created");

  const Json& report = doc["report"];
  require_members(report, {"file_name", "kind", "analysis", "fonts", "conformance"}, "report");
  fuzz_require(report["conformance"].is_null(), "report.conformance: none was asked for");
  if (expected.embedded_fonts) {
    const Json& fonts = report["fonts"];
    fuzz_require(fonts.is_array() && !fonts.empty(), "report.fonts: the embedded fonts not listed");
    // The shape of each entry is checked, not its values: SummaryExpectation says whether fonts
    // were embedded, but not which.
    for (const Json& font : fonts) {
      require_members(font, {"family", "file_name", "face", "sha256"}, "report.fonts[]");
    }
  } else {
    fuzz_require(report["fonts"].is_null(), "report.fonts: a report in the named font states none");
  }
  require_string(report["file_name"], expected.report_file_name, "report.file_name");
  require_string(report["kind"], info_of(expected, "/ReportKind"), "report.kind");
  require_string(report["analysis"], info_of(expected, "/AnalysisKind"), "report.analysis");

  const Json& source = doc["export"];
  require_members(source, {"file_name", "size_bytes", "sha256", "encoding", "data_rows"}, "export");
  require_string(source["file_name"], info_of(expected, "/ExportFileName"), "export.file_name");
  // The information is held against the bytes the run was given, and the JSON against the same
  // values below, so all three must agree.
  fuzz_require(info_of(expected, "/ExportFileSizeBytes") == expected.export_size &&
                   info_of(expected, "/ExportFileSHA256") == expected.export_sha256 &&
                   info_of(expected, "/ExportFileEncoding") == expected.export_encoding,
               "the report's information misstates the export's size, SHA-256 or encoding");
  // is_number_unsigned() rules out a negative number, a string and a form such as 12.0, which
  // get() would convert to 12 without complaint. 1024 then becomes "1024" for the comparison with
  // the decimal text.
  fuzz_require(
      source["size_bytes"].is_number_unsigned() &&
          std::to_string(source["size_bytes"].get<std::uint64_t>()) == expected.export_size,
      "export.size_bytes is " + source["size_bytes"].dump());
  require_string(source["sha256"], expected.export_sha256, "export.sha256");
  require_string(source["encoding"], expected.export_encoding, "export.encoding");
  const std::string data_rows = std::to_string(expected.summary->data_rows);
  fuzz_require(info_of(expected, "/ExportDataRows") == data_rows &&
                   source["data_rows"].is_number_unsigned() &&
                   std::to_string(source["data_rows"].get<std::uint64_t>()) == data_rows,
               "export.data_rows is " + source["data_rows"].dump() + " for " + data_rows);

  require_totals(doc["totals"], expected);

  const Json& summary = doc["summary"];
  const Json& exclusions = doc["exclusions"];
  const ExportSummary& from = *expected.summary;
  const std::size_t rows = summary_row_count(from, expected.kind);
  const std::size_t exclusion_rows = row_count(from.walk.exclusion_rows);
  // Both counts must hold before any row is compared: too few rows would be indexed past their
  // end, and surplus ones would go unread.
  fuzz_require(summary.is_array() && summary.size() == rows,
               "the summary has " + std::to_string(summary.size()) + " rows, the report " +
                   std::to_string(rows));
  fuzz_require(exclusions.is_array() && exclusions.size() == exclusion_rows,
               "the summary has " + std::to_string(exclusions.size()) +
                   " exclusion rows, the report " + std::to_string(exclusion_rows));
  // Source rows are rebuilt from the walk, while module rows are already stored in the summary.
  if (expected.kind == ReportKind::source) {
    require_source_rows(summary, from.walk);
  } else {
    require_module_rows(summary, from.summary_rows);
  }
  require_exclusion_rows(exclusions, from.walk.exclusion_rows);
  require_row_lines(json, summary, exclusions);
}
