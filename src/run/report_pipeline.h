// The run's work once the coverage tool has exported, top to bottom: read the export, summarise
// it, draw the report's pages, save the report.
#pragma once

#include <memory>
#include <string>

#include "os/atomic_file.h"
#include "pdf/document_fonts.h"
#include "pdf/pdf_document.h"
#include "report/page_composition.h"
#include "report/report_metadata.h"
#include "run/run_clock.h"
#include "run/run_settings.h"
#include "summary/summary_rows.h"

// What the report shows and where it goes, fixed before the export is read.
struct ReportJob {
  std::string export_path;  // the export, relative to the working folder or absolute
  std::string export_name;  // the export as messages name it
  std::string report_path;  // the report, relative to the working folder
  ReportKind kind = ReportKind::source;
  PageHeading heading;
  // What the report states of its making; the export's own facts and the totals are added as
  // the export is read and summarised.
  ReportProvenance provenance{};
  // The JSON summary's path: empty for none, "-" for standard output. It is written with the
  // report and committed together with it (see write_report()).
  std::string json_path;
  // Whether the report carries the export's bytes (read again from export_path), and the date
  // the attachment states as modified, a PDF date; empty for the file's modification time.
  bool attach_export = false;
  std::string export_modified{};
  // The embedded fonts the text is drawn with, opened before the run starts; null for the
  // named font.
  std::shared_ptr<const FontList> fonts;
  // The standard the report is written to beyond PDF: PDF/A-3b, or none (the plain report).
  Conformance conformance = Conformance::none;
};

// The job of a run with these settings, dated `dates`, drawn with `fonts` (null for the named
// font).
ReportJob report_job(const RunSettings& settings, const RunDates& dates,
                     std::shared_ptr<const FontList> fonts = nullptr);

// What is wrong where the job would write over the file it reads or one file over another: the
// report over the export ("option "--export" names the report "...""), the JSON summary over
// either; empty where each has a file of its own.
std::string output_clash(const ReportJob& job);

// Why the report or the JSON summary cannot be written where the job puts it, checked before
// anything starts and again as each is written: a report's name that is a folder, a pipe or a
// device (a report is only ever a regular file, replaced whole), a summary's that is a folder,
// a socket or a block device; empty where both can be.
std::string unwritable_output(const ReportJob& job);

// How a run's report came out.
struct ReportOutcome {
  bool ok = false;
  std::string err;            // why not, when not ok
  std::string reading_notes;  // what the header probe says of the export's lines
  // What the drawing says of characters no embedded font has; empty where there were none.
  std::string drawing_notes;
  std::string encoding;       // the export was read in; empty where it was not decoded
  ProjectTotals totals;       // the project's, for the coverage gates, once summarised
};

// A report drawn, not yet saved.
struct DrawnReport {
  ReportOutcome outcome;
  ReportDocument document;
  // The JSON summary's temporary file, written while the summary was at hand, where the job has
  // a summary and the drawing succeeded.
  AtomicFile json;
};

// Reads the export, probes its header, summarises the rows and draws the report, each step
// after the other on one thread.
DrawnReport draw_in_sequence(const ReportJob& job);

// The same, with the encoding detected on a second thread while this one decodes, reads and
// draws on the likeliest encoding. The outcome (lines, document, encoding, message) is always
// that of draw_in_sequence(): where the guess does not stand or its steps do not succeed, all
// built on it is dropped and the export is read the one-thread way, with the detector's answer.
// A job that attaches its export fails instead where that read finds other bytes than the
// first.
DrawnReport draw_overlapped(const ReportJob& job);

// The run after the export: draws the report as draw_overlapped() does and saves it. Where the
// job has a JSON summary, it is written to a temporary file of its own beside the report's, and
// the two are committed together: a run that fails at any step leaves the earlier report and
// the earlier summary as they were.
ReportOutcome write_report(const ReportJob& job);
