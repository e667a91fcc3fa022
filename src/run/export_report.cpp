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

// Everything up to the saving of the report is done on the guessed text and held back: the
// probe's lines, the table, the drawn document and the first message. Once the guess is
// confirmed they go out in the order the steps would have produced them; a guess that does
// not stand is dropped whole and the steps are done again in sequence.
bool report_export(RunSettings* settings, std::ostream& out, std::string* err) {
  OverlappedExport reading;
  DecodedExport decoded;
  if (!start_export_read(settings->export_csv_name, &reading) ||
      !guess_decode(&reading, settings->export_csv_name, &decoded)) {
    confirm_guess(&reading, &settings->file_encode);
    return report_export_in_sequence(settings, out, err);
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
  if (!confirm_guess(&reading, &encoding)) return report_export_in_sequence(settings, out, err);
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
