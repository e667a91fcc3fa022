#include "run/report_pipeline.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <span>
#include <utility>
#include <vector>

#include "base/located_error.h"
#include "export/export_decode.h"
#include "export/export_overlap.h"
#include "export/export_table_read.h"
#include "export/header_probe.h"
#include "os/atomic_file.h"
#include "os/file_identity.h"
#include "os/file_name.h"
#include "pdf/pdf_outline.h"
#include "report/recorded_names.h"
#include "report/report_drawing.h"
#include "report/summary_json.h"
#include "run/export_attachment.h"
#include "run/file_names.h"
#include "summary/summarise_export.h"

namespace {

std::string total_text(const ProjectTotals& totals, const CellValue& cell) {
  return totals.undefined.empty() ? display_text(cell) : "undefined: " + totals.undefined;
}

// The job's provenance with the facts of the export read and of its summary.
ReportProvenance provenance_of(const ReportJob& job, const DecodedExport& decoded,
                               const ExportSummary& summary) {
  ReportProvenance provenance = job.provenance;
  provenance.export_size = std::to_string(decoded.byte_count);
  provenance.export_sha256 = decoded.sha256;
  provenance.export_encoding = decoded.encoding;
  provenance.export_data_rows = std::to_string(summary.data_rows);
  const ProjectTotals& totals = summary.project;
  provenance.effective_tp = total_text(totals, totals.shown[0]);
  provenance.passed_tp = total_text(totals, totals.shown[1]);
  provenance.branch_routes = total_text(totals, totals.shown[2]);
  provenance.passed_branch_routes = total_text(totals, totals.shown[3]);
  provenance.c0 = total_text(totals, totals.shown[4]);
  provenance.c1 = total_text(totals, totals.shown[5]);
  return provenance;
}

std::string json_failure(const std::string& json_path, std::string_view why) {
  return located_error(json_path, 0, "cannot write the summary: " + std::string(why));
}

// Writes the summary as JSON to a new temporary file beside the job's JSON path, in place of
// one written on a guess that did not stand. It is written while the summary is at hand, and
// goes to disk rather than memory: a source report of a million rows makes well over a hundred
// megabytes of it.
bool write_json_summary(const ReportJob& job, const ReportProvenance& provenance,
                        const ExportSummary& summary, std::string* err) {
  if (job.json == nullptr) return true;
  discard_atomic_file(job.json);
  std::string why;
  // A pipe or a device is written into once the report is ready to be put in place; its
  // content waits in a temporary file beside the report meanwhile.
  const bool opened = destination_kind(job.json_path) == DestinationKind::stream
                          ? open_atomic_stream(job.json_path, job.report_path, job.json, &why)
                          : open_atomic_file(job.json_path, job.json, &why);
  if (!opened) {
    *err = json_failure(job.json_path, why);
    return false;
  }
  errno = 0;
  // A failed write shows now, before the report is put in place, where it can.
  if (!write_summary_json(provenance, file_name_of(job.report_path), job.kind, summary,
                          JsonOutput{job.json->stream, nullptr}) ||
      std::fflush(job.json->stream) != 0) {
    discard_atomic_file(job.json);
    *err = json_failure(job.json_path, errno != 0 ? std::strerror(errno) : "write error");
    return false;
  }
  return true;
}

// The table, the summary and the pages drawn from them; *outline receives the outline's entries.
bool draw_pages_from_text(DecodedExport decoded, const ReportJob& job, ReportDocument* doc,
                          std::vector<OutlineEntry>* outline, std::string* err) {
  DecodedExport facts;  // what the text was decoded from, without the text
  facts.encoding = decoded.encoding;
  facts.byte_count = decoded.byte_count;
  facts.sha256 = decoded.sha256;
  ExportTable table;
  if (!read_export_table_lean(std::move(decoded), &table, err)) return false;
  ExportSummary summary;
  if (!summarise_export(&table, job.kind, &summary, err)) return false;
  // The summary keeps copies of all it shows: the table's text and records go before the pages
  // are drawn, and so does what the walk alone needed, so that the pages take the room they
  // leave.
  if (job.totals != nullptr) *job.totals = summary.project;
  const std::string export_name = std::move(table.export_name);
  table = ExportTable{};
  const ReportProvenance provenance = provenance_of(job, facts, summary);
  return create_document(doc, job.report_path, err) &&
         set_document_provenance(doc, provenance, err) &&
         draw_report_pages(doc, job.kind, job.heading, summary, export_name, outline, err) &&
         (!job.attach_export ||
          attach_export(doc, job.export_path, job.export_name, provenance, err)) &&
         write_json_summary(job, provenance, summary, err);
}

// The steps after decoding, the same on every path: the header probe, the table, the summary
// and the drawing.
bool draw_from_text(DecodedExport decoded, const ReportJob& job, std::string* out,
                    ReportDocument* doc, std::string* err) {
  probe_header(decoded, out);
  std::vector<OutlineEntry> outline;
  // The outline is made once the export's text, records and rows are gone, so that its objects
  // take up the room they leave rather than add to the most the run holds.
  return draw_pages_from_text(std::move(decoded), job, doc, &outline, err) &&
         add_outline(doc, outline, err);
}

// The bytes of the export's first whole read, by their number and SHA-256: with the export
// attached, every later read must find them again, as the attachment must be the bytes the
// report was made from.
struct FirstRead {
  bool done = false;
  std::uint64_t byte_count = 0;
  std::string sha256;
};

void note_first_read(const DecodedExport& decoded, FirstRead* first) {
  if (first->done) return;
  *first = FirstRead{true, decoded.byte_count, decoded.sha256};
}

// False with the message of an export that changed, where the job attaches its export and a
// read after the first found other bytes. Without the attachment the report is made from the
// file as it then is, and names the bytes it was made from.
bool same_bytes_as_first_read(const ReportJob& job, const FirstRead& first,
                              const DecodedExport& decoded, std::string* err) {
  if (!job.attach_export || !first.done ||
      (decoded.byte_count == first.byte_count && decoded.sha256 == first.sha256)) {
    return true;
  }
  *err = located_error(job.export_name, 0, EXPORT_CHANGED_MESSAGE);
  return false;
}

// Decodes the export the one-thread way, from the file or the caller's bytes.
bool decode_in_sequence(const ReportJob& job, const ExportSource& source, DecodedExport* decoded,
                        std::string* encoding, std::string* err) {
  return source.in_memory
             ? decode_export_bytes(source.bytes, job.export_name, decoded, encoding, err)
             : decode_export(job.export_path, job.export_name, decoded, encoding, err);
}

// False when the reading cannot start, memory for it included: the one-thread way then reads.
bool start_reading(const ReportJob& job, const ExportSource& source, OverlappedExport* reading) {
  try {
    return source.in_memory ? start_export_read_bytes(source.bytes, reading)
                            : start_export_read(job.export_path, reading);
  } catch (const std::exception&) {
    return false;
  }
}

// Everything up to the saving of the report done on the guessed text and held back: the
// probe's lines, the drawn document and any message. True only when the guess is confirmed and
// every step succeeded: the probe's lines are then written out. Otherwise nothing was written,
// and all that was built on the guess is gone once this returns; *first holds the bytes the
// guess read, where it read them whole.
bool draw_on_guess(const ReportJob& job, OverlappedExport* reading, std::string* out,
                   ReportDocument* doc, std::string* encoding, FirstRead* first) {
  try {
    DecodedExport decoded;
    if (!guess_decode(reading, job.export_name, &decoded)) return false;
    note_first_read(decoded, first);
    std::string probe;
    std::string unused;
    const bool drawn = draw_from_text(std::move(decoded), job, &probe, doc, &unused);
    if (!confirm_guess(reading, encoding) || !drawn) return false;
    *out += probe;
    return true;
  } catch (const std::exception&) {  // out of memory on the guess: the one-thread way decides
    return false;
  }
}

std::string_view report_kind_text(ReportKind kind) {
  switch (kind) {
    case ReportKind::module:
      return "module";
    case ReportKind::source:
      return "source";
    case ReportKind::exclusions_only:
      break;
  }
  return "exclusions only";
}

std::string_view analysis_text(AnalysisKind analysis) {
  switch (analysis) {
    case AnalysisKind::whole:
      return "all";
    case AnalysisKind::multiple:
      return "multiple";
    case AnalysisKind::none:
      break;
  }
  return "none";
}

}  // namespace

std::string output_clash(const ReportJob& job) {
  const auto clash = [](std::string_view option, std::string_view what, const std::string& path,
                        std::string_view remedy) {
    return "option " + quoted_value(option) + " names the " + std::string(what) + " " +
           quoted_value(path) + "; " + std::string(remedy);
  };
  if (names_same_file(job.export_path, job.report_path)) {
    return clash("--export", "report", job.report_path,
                 "the report would be written over the export it is made from");
  }
  if (job.json_path.empty() || job.json_path == STANDARD_OUTPUT_NAME) return {};
  constexpr std::string_view OWN_FILE = "give the summary a file of its own";
  if (names_same_file(job.json_path, job.export_path)) {
    return clash("--json", "export", job.export_path, OWN_FILE);
  }
  if (names_same_file(job.json_path, job.report_path)) {
    return clash("--json", "report", job.report_path, OWN_FILE);
  }
  return {};
}

std::string unwritable_output(const ReportJob& job) {
  if (const std::string refusal = destination_refusal(destination_kind(job.report_path));
      !refusal.empty()) {
    return located_error(job.report_path, 0, "cannot write the report: " + refusal);
  }
  if (job.json_path.empty()) return {};
  const DestinationKind json_kind = destination_kind(job.json_path);
  if (json_kind == DestinationKind::folder || json_kind == DestinationKind::other) {
    return json_failure(job.json_path, destination_refusal(json_kind));
  }
  return {};
}

ReportJob report_job(const RunSettings& settings, const RunDates& dates) {
  const std::string& export_path =
      settings.export_file.empty() ? settings.export_csv_name : settings.export_file;
  ReportJob job{
      .export_path = export_path,
      .export_name = export_path,
      .report_path = report_file_name(settings, dates),
      .kind = settings.report_kind,
      .heading = {.date = dates.page_date, .project_file_name = settings.project_file_name},
      .json_path = settings.json_file,
      .attach_export = settings.attach_export,
  };
  // The provenance's other facts are the export's, added as it is read and summarised.
  ReportProvenance& provenance = job.provenance;
  provenance.producer = std::string("covreport ") + COVREPORT_VERSION;
  provenance.pdf_date = dates.pdf_date;
  provenance.xmp_date = dates.xmp_date;
  provenance.export_file_name = recorded_file_name(file_name_of(export_path));
  provenance.report_kind = report_kind_text(settings.report_kind);
  provenance.analysis = analysis_text(settings.analysis);
  return job;
}

bool draw_in_sequence(const ReportJob& job, const ExportSource& source, std::string* out,
                      ReportDocument* doc, std::string* encoding, std::string* err) {
  DecodedExport decoded;
  return decode_in_sequence(job, source, &decoded, encoding, err) &&
         draw_from_text(std::move(decoded), job, out, doc, err);
}

bool draw_overlapped(const ReportJob& job, const ExportSource& source, std::string* out,
                     ReportDocument* doc, std::string* encoding, std::string* err) {
  OverlappedExport reading;
  if (!start_reading(job, source, &reading)) {
    return draw_in_sequence(job, source, out, doc, encoding, err);
  }
  FirstRead first;
  if (draw_on_guess(job, &reading, out, doc, encoding, &first)) return true;
  *doc = ReportDocument{};
  // Whatever failed on the guess (its steps, or memory for them) is decided again the one-thread
  // way, which either succeeds or gives the message the run gives. An attached export that
  // failed on the guess because the file changed since must not be made into a report from
  // its new bytes, which the reading would find once it starts again.
  DecodedExport decoded;
  switch (decode_without_guess(&reading, job.export_name, &decoded, encoding, err)) {
    case FallbackDecode::decoded:
      return same_bytes_as_first_read(job, first, decoded, err) &&
             draw_from_text(std::move(decoded), job, out, doc, err);
    case FallbackDecode::failed:
      return false;
    case FallbackDecode::start_again:
      break;
  }
  decoded = DecodedExport{};
  return decode_in_sequence(job, source, &decoded, encoding, err) &&
         same_bytes_as_first_read(job, first, decoded, err) &&
         draw_from_text(std::move(decoded), job, out, doc, err);
}

bool write_report(const ReportJob& job, std::string* out, std::string* encoding, std::string* err) {
  ReportDocument doc;
  AtomicFile report;
  bool written = draw_overlapped(job, ExportSource{}, out, &doc, encoding, err) &&
                 write_to_temporary_file(&doc, &report, err);
  // A summary another program holds open is told as such before either file is touched.
  if (written && job.json != nullptr && final_file_held(*job.json)) {
    *err = json_failure(job.json_path, FILE_IN_USE_REASON);
    written = false;
  }
  if (!written) {
    discard_atomic_file(&report);
    if (job.json != nullptr) discard_atomic_file(job.json);
    return false;
  }
  AtomicFile* const files[] = {&report, job.json};
  std::size_t failed = 0;
  std::string why;
  if (commit_atomic_files(std::span(files, job.json == nullptr ? 1 : 2), &failed, &why)) {
    return true;
  }
  if (failed == 0) {
    *err = save_failure(doc, report, why);
    return false;
  }
  *err = json_failure(job.json_path, job.json->final_file_in_use ? FILE_IN_USE_REASON : why) +
         "; the report " + quoted_value(job.report_path) + " is not saved without it";
  return false;
}
