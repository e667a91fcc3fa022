#include "run/report_pipeline.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <span>
#include <utility>
#include <vector>

#include "base/located_error.h"
#include "base/utf8_text.h"
#include "export/export_decode.h"
#include "export/export_overlap.h"
#include "export/export_table_read.h"
#include "export/header_probe.h"
#include "os/atomic_file.h"
#include "os/file_identity.h"
#include "os/file_name.h"
#include "pdf/document_conformance.h"
#include "pdf/pdf_outline.h"
#include "report/recorded_names.h"
#include "report/report_drawing.h"
#include "report/summary_json.h"
#include "run/export_attachment.h"
#include "run/file_names.h"
#include "run/font_files.h"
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

// Writes the summary as JSON to a new temporary file beside the job's JSON path. It is written
// while the summary is at hand, and goes to disk rather than memory: a source report of a
// million rows makes well over a hundred megabytes of it.
bool write_json_summary(const ReportJob& job, const ReportProvenance& provenance,
                        const ExportSummary& summary, AtomicFile* json, std::string* err) {
  if (job.json_path.empty()) return true;
  std::string why;
  // A pipe or a device is written into once the report is ready to be put in place; its
  // content waits in a temporary file beside the report meanwhile.
  const bool opened = destination_kind(job.json_path) == DestinationKind::stream
                          ? open_atomic_stream(job.json_path, job.report_path, json, &why)
                          : open_atomic_file(job.json_path, json, &why);
  if (!opened) {
    *err = json_failure(job.json_path, why);
    return false;
  }
  errno = 0;
  // A failed write shows now, before the report is put in place, where it can.
  if (!write_summary_json(provenance, file_name_of(job.report_path), job.kind, summary,
                          JsonOutput{json->stream, nullptr}) ||
      std::fflush(json->stream) != 0) {
    *err = json_failure(job.json_path, errno != 0 ? std::strerror(errno) : "write error");
    return false;
  }
  return true;
}

// The table, the summary and the pages drawn from them, into *drawn; *outline receives the
// outline's entries.
bool draw_pages_from_text(DecodedExport decoded, const ReportJob& job, DrawnReport* drawn,
                          std::vector<OutlineEntry>* outline) {
  std::string* const err = &drawn->outcome.err;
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
  drawn->outcome.totals = summary.project;
  const std::string export_name = std::move(table.export_name);
  table = ExportTable{};
  const ReportProvenance provenance = provenance_of(job, facts, summary);
  ReportDocument* const doc = &drawn->document;
  return create_document(doc, job.report_path, err) &&
         set_document_fonts(doc, job.fonts, err) &&
         set_document_conformance(doc, job.conformance, err) &&
         set_document_provenance(doc, provenance, err) &&
         draw_report_pages(doc, job.kind, job.heading, summary, export_name, outline, err) &&
         (!job.attach_export ||
          attach_export(doc, job.export_path, job.export_name, provenance, job.export_modified,
                        err)) &&
         write_json_summary(job, provenance, summary, &drawn->json, err);
}

// What the run says once of the characters drawn as the mark for want of a glyph; empty where
// there were none.
std::string missing_glyphs_note(const DocumentFonts& fonts) {
  if (fonts.missing_count == 0) return {};
  const std::uint64_t count = fonts.missing_count;
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(fonts.first_missing));
  std::string character;
  append_utf8(fonts.first_missing, &character);
  return std::to_string(count) + (count == 1 ? " character is" : " characters are") +
         " in none of the embedded fonts and drawn as \"\u3013\" with the real text beside it"
         " for copying; the first is " +
         code + " " + quoted_value(character);
}

// The steps after decoding, the same on every path: the header probe, the table, the summary
// and the drawing. A drawing that fails holds no summary file.
DrawnReport draw_from_text(DecodedExport decoded, const ReportJob& job) {
  DrawnReport drawn;
  drawn.outcome.encoding = decoded.encoding;
  probe_header(decoded, &drawn.outcome.reading_notes);
  std::vector<OutlineEntry> outline;
  // The outline is made once the export's text, records and rows are gone, so that its objects
  // take up the room they leave rather than add to the most the run holds.
  drawn.outcome.ok = draw_pages_from_text(std::move(decoded), job, &drawn, &outline) &&
                     add_outline(&drawn.document, outline, &drawn.outcome.err);
  if (!drawn.outcome.ok) discard_atomic_file(&drawn.json);
  drawn.outcome.drawing_notes = missing_glyphs_note(drawn.document.fonts);
  return drawn;
}

DrawnReport failed_drawing(std::string err) {
  DrawnReport drawn;
  drawn.outcome.err = std::move(err);
  return drawn;
}

// The bytes of the export's first whole read, by their number and SHA-256: with the export
// attached, every later read must find them again, as the attachment must be the bytes the
// report was made from.
struct FirstRead {
  bool done = false;
  std::uint64_t byte_count = 0;
  std::string sha256;
};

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

// Everything up to the saving of the report done on the guessed text: ok only when the guess is
// confirmed and every step succeeded. Otherwise all that was built on the guess goes with the
// result, its message included; *first holds the bytes the guess read, where it read them
// whole.
DrawnReport draw_on_guess(const ReportJob& job, OverlappedExport* reading, FirstRead* first) {
  try {
    DecodedExport decoded;
    if (!guess_decode(reading, job.export_name, &decoded)) return DrawnReport{};
    *first = FirstRead{true, decoded.byte_count, decoded.sha256};
    DrawnReport drawn = draw_from_text(std::move(decoded), job);
    std::string encoding;
    if (!confirm_guess(reading, &encoding) || !drawn.outcome.ok) {
      discard_atomic_file(&drawn.json);
      return DrawnReport{};
    }
    return drawn;
  } catch (const std::exception&) {  // out of memory on the guess: the one-thread way decides
    return DrawnReport{};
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

// The options that decide the report's bytes, as the provenance states them.
std::string options_text(const RunSettings& settings) {
  std::string text;
  const auto add = [&text](std::string_view option) {
    if (!text.empty()) text += ' ';
    text += option;
  };
  if (settings.attach_export) add("--attach-export");
  if (settings.embed_font) add("--embed-font");
  if (!settings.font_file.empty()) {
    const FontSource font = font_argument_source(settings.font_file);
    add("--font " + file_name_of(font.path));
    if (font.face != 0) text += "#" + std::to_string(font.face);
  }
  if (settings.pdfa) add("--pdfa");
  return text;
}

// The embedded fonts as the provenance names them, in drawing order.
std::vector<FontProvenance> fonts_of(const FontList& list) {
  std::vector<FontProvenance> fonts;
  for (const ListedFace& listed : list.faces) {
    fonts.push_back({.family = listed.family,
                     .file_name = file_name_of(listed.source.path),
                     .face = listed.source.face,
                     .sha256 = listed.file_sha256});
  }
  return fonts;
}

ReportJob report_job(const RunSettings& settings, const RunDates& dates,
                     std::shared_ptr<const FontList> fonts) {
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
      .fonts = std::move(fonts),
      .conformance = settings.pdfa ? Conformance::pdfa_3b : Conformance::none,
  };
  // The provenance's other facts are the export's, added as it is read and summarised.
  ReportProvenance& provenance = job.provenance;
  provenance.producer = std::string("covreport ") + COVREPORT_VERSION;
  provenance.pdf_date = dates.pdf_date;
  provenance.xmp_date = dates.xmp_date;
  provenance.export_file_name = recorded_file_name(file_name_of(export_path));
  provenance.project_file_name = settings.project_file_name;
  provenance.options = options_text(settings);
  provenance.report_kind = report_kind_text(settings.report_kind);
  provenance.analysis = analysis_text(settings.analysis);
  if (job.fonts != nullptr) provenance.fonts = fonts_of(*job.fonts);
  if (job.conformance == Conformance::pdfa_3b) provenance.conformance = "PDF/A-3b";
  return job;
}

DrawnReport draw_in_sequence(const ReportJob& job) {
  DecodedExport decoded;
  std::string encoding;
  std::string err;
  if (!decode_export(job.export_path, job.export_name, &decoded, &encoding, &err)) {
    return failed_drawing(std::move(err));
  }
  return draw_from_text(std::move(decoded), job);
}

DrawnReport draw_overlapped(const ReportJob& job) {
  OverlappedExport reading;
  FirstRead first;
  if (start_export_read(job.export_path, &reading)) {
    DrawnReport drawn = draw_on_guess(job, &reading, &first);
    if (drawn.outcome.ok) return drawn;
  }
  // Whatever failed on the guess (its steps, or memory for them) is decided again the
  // one-thread way, which either succeeds or gives the message the run gives. An attached
  // export that failed on the guess because the file changed since must not be made into a
  // report from its new bytes.
  DecodedExport decoded;
  std::string encoding;
  std::string err;
  if (!decode_after_guess(&reading, job.export_path, job.export_name, &decoded, &encoding, &err) ||
      !same_bytes_as_first_read(job, first, decoded, &err)) {
    return failed_drawing(std::move(err));
  }
  return draw_from_text(std::move(decoded), job);
}

ReportOutcome write_report(const ReportJob& job) {
  DrawnReport drawn = draw_overlapped(job);
  ReportOutcome& outcome = drawn.outcome;
  AtomicFile report;
  AtomicFile* const json = job.json_path.empty() ? nullptr : &drawn.json;
  outcome.ok = outcome.ok && write_to_temporary_file(&drawn.document, &report, &outcome.err);
  // A summary another program holds open is told as such before either file is touched.
  if (outcome.ok && json != nullptr && final_file_held(*json)) {
    outcome.err = json_failure(job.json_path, FILE_IN_USE_REASON);
    outcome.ok = false;
  }
  if (!outcome.ok) {
    discard_atomic_file(&report);
    discard_atomic_file(&drawn.json);
    return std::move(outcome);
  }
  AtomicFile* const files[] = {&report, json};
  std::size_t failed = 0;
  std::string why;
  if (commit_atomic_files(std::span(files, json == nullptr ? 1 : 2), &failed, &why)) {
    return std::move(outcome);
  }
  outcome.ok = false;
  if (failed == 0) {
    outcome.err = save_failure(drawn.document, report, why);
    return std::move(outcome);
  }
  outcome.err = json_failure(job.json_path, json->final_file_in_use ? FILE_IN_USE_REASON : why) +
                "; the report " + quoted_value(job.report_path) + " is not saved without it";
  return std::move(outcome);
}
