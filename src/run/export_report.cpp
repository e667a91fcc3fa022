#include "run/export_report.h"

#include <sstream>
#include <utility>

#include "export/export_overlap.h"
#include "export/export_reading.h"
#include "export/row_reader.h"
#include "report/pdf_document.h"
#include "report/report_make.h"

bool report_export_in_sequence(RunSettings* settings, std::ostream& out, std::string* err) {
  DecodedExport decoded;
  if (!decode_export(settings->export_csv_name, settings->export_csv_name, &decoded,
                     &settings->file_encode, err)) {
    return false;
  }
  probe_header(decoded, out);
  out.flush();
  ExportTable table;
  return read_export_table(std::move(decoded), &table, err) && make(*settings, table, err);
}

namespace {

// Everything up to the saving of the report is done on the guessed text and held back: the
// probe's lines, the table, the drawn document and the first message. Once the guess is
// confirmed they go out in the order the steps would have produced them. *confirmed is false
// when there was no guess or it does not stand: nothing has been written then, and all that
// was built on the guess is gone once this returns.
bool report_on_guess(RunSettings* settings, std::ostream& out, bool* confirmed,
                     std::string* err) {
  *confirmed = false;
  OverlappedExport reading;
  DecodedExport decoded;
  if (!start_export_read(settings->export_csv_name, &reading) ||
      !guess_decode(&reading, settings->export_csv_name, &decoded)) {
    return false;
  }
  std::ostringstream probe;
  probe_header(decoded, probe);
  ExportTable table;
  std::string table_err;
  const bool table_read = read_export_table_lean(std::move(decoded), &table, &table_err);
  RunSettings guessed = *settings;
  guessed.file_encode = reading.attempts.back().encoding;
  ReportDocument doc;
  std::string draw_err;
  const bool drawn = table_read && draw_report(&doc, guessed, table, &draw_err);
  // The document holds its own copies of what it shows: the text can go before saving.
  table = ExportTable{};
  std::string encoding;
  if (!confirm_guess(&reading, &encoding)) return false;
  *confirmed = true;
  settings->file_encode = encoding;
  out << probe.str();
  out.flush();
  if (!table_read) {
    *err = std::move(table_err);
    return false;
  }
  if (!drawn) {
    *err = std::move(draw_err);
    return false;
  }
  return save_document(&doc, err);
}

}  // namespace

bool report_export(RunSettings* settings, std::ostream& out, std::string* err) {
  bool confirmed = false;
  const bool reported = report_on_guess(settings, out, &confirmed, err);
  return confirmed ? reported : report_export_in_sequence(settings, out, err);
}
