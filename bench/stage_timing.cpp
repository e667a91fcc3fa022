// Times covreport's stages one by one on a real export, calling each directly, in the order
// the run calls them: detection, decoding, reading and typing, merging and summary, page
// composition, PDF writing. Each stage is run RUNS times (every run starts again from the
// file) and the median and the range of its wall time are printed as a markdown table, with
// the sizes of what each stage holds, so that the table says where both time and memory go.
// Where glibc's iconv reference is built (Linux), the decoding is timed again beside ours by
// glibc, on the same bytes in the encoding ours settled on, as the yardstick our decoders
// replaced; that row is not part of the run and not counted in the total. The run reads the
// export twice at once instead of once (see export_overlap.h): each of those readings is timed
// alone too.
//
// usage: stage_timing EXPORT [RUNS] [KIND]      (RUNS default 5, KIND s or m, default s)
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "export/encoding_detect.h"
#include "export/export_decode.h"
#include "export/export_overlap.h"
#include "export/export_table_read.h"
#include "os/file_reading.h"
#include "pdf/pdf_document.h"
#include "report/report_drawing.h"
#include "run/command_line.h"
#include "run/report_pipeline.h"
#include "summary/summarise_export.h"

#ifdef COVREPORT_HAS_ICONV_REFERENCE
#include "decode_tables/iconv_reference.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

enum Stage { READ, DETECT, DECODE, TABLE, SUMMARY, COMPOSE, WRITE, STAGE_COUNT };
constexpr const char* STAGE_NAMES[STAGE_COUNT] = {
    "reading the file",
    "detection (uchardet)",
    "decoding (strict)",
    "reading and typing (first pass over the records)",
    "merging and summary (second pass: cells typed and walked)",
    "page composition",
    "PDF writing"};

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

int fail(const std::string& message) {
  std::fprintf(stderr, "stage_timing: %s\n", message.c_str());
  return 1;
}

// What one run found besides its timings.
struct RunFigures {
  double seconds[STAGE_COUNT] = {};
  double overlapped_seconds = 0;     // the whole run as covreport does it
  double detector_seconds = 0;       // the run's second thread alone: reading and detection
  double guess_seconds = 0;          // the run's own reading and decoding of the guess, alone
  double iconv_decode_seconds = -1;  // -1: glibc's iconv reference is not built in
  std::string encoding;
  std::size_t export_bytes = 0;
  std::size_t text_bytes = 0;
  std::size_t slot_bytes = 0;
  std::size_t rows = 0;
  std::size_t summary_rows = 0;
  std::size_t exclusion_rows = 0;
  std::size_t pages = 0;
  std::size_t report_bytes = 0;
};

// Times decoding `bytes` in `encoding` by glibc's iconv into *seconds; false with a message
// when glibc does not decode them. Leaves *seconds alone where the reference is not built in.
bool time_iconv_decode(std::string_view bytes, const std::string& encoding, double* seconds,
                       std::string* err) {
#ifdef COVREPORT_HAS_ICONV_REFERENCE
  const Clock::time_point start = Clock::now();
  std::string text;
  DecodeFailure failure;
  if (!decode_with_iconv(bytes, encoding, &text, &failure)) {
    *err = "glibc's iconv does not decode the export as " + encoding + ": line " +
           std::to_string(failure.line) + ", offset " + std::to_string(failure.offset);
    return false;
  }
  *seconds = seconds_since(start);
#else
  (void)bytes, (void)encoding, (void)seconds, (void)err;
#endif
  return true;
}

// One pass through every stage, each the product's own function; false with a message when a
// stage fails.
bool run_stages(const std::string& path, const ReportJob& job, RunFigures* figures,
                std::string* err) {
  Clock::time_point start = Clock::now();
  std::string bytes;
  FileStamp stamp;
  std::string why;
  bool too_large = false;
  if (!read_whole_file(path, MAX_EXPORT_BYTES, &bytes, &stamp, &too_large, &why)) {
    *err = too_large ? too_large_message(path, stamp.size) : "cannot read " + path + ": " + why;
    return false;
  }
  figures->seconds[READ] = seconds_since(start);
  figures->export_bytes = bytes.size();

  start = Clock::now();
  const std::vector<std::string> tried = encodings_to_try(detect_encoding(bytes), bytes);
  figures->seconds[DETECT] = seconds_since(start);

  start = Clock::now();
  DecodedExport decoded;
  if (!decode_in_first_encoding(bytes, tried, job.export_name, &decoded, &figures->encoding, err)) {
    return false;
  }
  figures->seconds[DECODE] = seconds_since(start);
  figures->text_bytes = decoded.text.size();
  if (!time_iconv_decode(bytes, figures->encoding, &figures->iconv_decode_seconds, err)) {
    return false;
  }

  start = Clock::now();
  ExportTable table;
  if (!read_export_table_lean(std::move(decoded), &table, err)) return false;
  figures->seconds[TABLE] = seconds_since(start);
  figures->rows = row_count(table);
  // What the cells would take if the table kept them.
  figures->slot_bytes = figures->rows * table.column_count * sizeof(CellSlot);

  start = Clock::now();
  ExportSummary summary;
  if (!summarise_export(&table, job.kind, &summary, err)) return false;
  figures->seconds[SUMMARY] = seconds_since(start);
  figures->summary_rows = summary_row_count(summary, job.kind);
  figures->exclusion_rows = row_count(summary.walk.exclusion_rows);

  start = Clock::now();
  ReportDocument doc;
  if (!create_document(&doc, job.report_path, err) ||
      !draw_report(&doc, job.kind, job.heading, summary, table.export_name, err)) {
    return false;
  }
  figures->seconds[COMPOSE] = seconds_since(start);
  figures->pages = doc.page_objects.size();

  start = Clock::now();
  if (!save_document(&doc, err)) return false;
  figures->seconds[WRITE] = seconds_since(start);
  std::ifstream report(job.report_path, std::ios::binary | std::ios::ate);
  figures->report_bytes = static_cast<std::size_t>(report.tellg());
  return true;
}

// The whole run from the file to the saved report, with detection on a second thread.
bool run_overlapped(const ReportJob& job, RunFigures* figures, std::string* err) {
  const Clock::time_point start = Clock::now();
  ReportOutcome outcome = write_report(job);
  if (!outcome.ok) {
    *err = std::move(outcome.err);
    return false;
  }
  figures->overlapped_seconds = seconds_since(start);
  return true;
}

// The run's two readings of the export, each timed while the other is not running: the
// detector's thread (reading in chunks and detecting) and the guess (reading in chunks and
// decoding), which the run does at the same time.
bool run_readings_apart(const std::string& path, const ReportJob& job, RunFigures* figures,
                        std::string* err) {
  OverlappedExport reading;
  Clock::time_point start = Clock::now();
  std::string encoding;
  if (!start_export_read(path, &reading)) {
    *err = "cannot start reading " + path;
    return false;
  }
  confirm_guess(&reading, &encoding);  // waits for the detector; no guess to confirm yet
  figures->detector_seconds = seconds_since(start);
  start = Clock::now();
  DecodedExport decoded;
  if (!guess_decode(&reading, job.export_name, &decoded)) {
    *err = "no Japanese candidate decodes " + path;
    return false;
  }
  figures->guess_seconds = seconds_since(start);
  return true;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The row of glibc's decoding, with how long ours takes for each second of glibc's.
void print_iconv_row(const std::vector<RunFigures>& runs) {
  std::vector<double> ours;
  std::vector<double> glibc;
  for (const RunFigures& run : runs) {
    ours.push_back(run.seconds[DECODE]);
    glibc.push_back(run.iconv_decode_seconds);
  }
  const double middle = median(glibc);
  std::printf("| decoding (glibc iconv) | %.3f | %.3f–%.3f | not in the total; ours/iconv %.2f |\n",
              middle, *std::min_element(glibc.begin(), glibc.end()),
              *std::max_element(glibc.begin(), glibc.end()), median(ours) / middle);
}

double megabytes(std::size_t bytes) { return static_cast<double>(bytes) / 1e6; }

void print_table(const std::vector<RunFigures>& runs) {
  std::printf("| stage | median s | range s | share |\n|---|---|---|---|\n");
  std::vector<double> totals;
  for (const RunFigures& run : runs) {
    double total = 0;
    for (double seconds : run.seconds) total += seconds;
    totals.push_back(total);
  }
  const double total_median = median(totals);
  for (int stage = 0; stage < STAGE_COUNT; ++stage) {
    std::vector<double> values;
    for (const RunFigures& run : runs) values.push_back(run.seconds[stage]);
    const double middle = median(values);
    std::printf("| %s | %.3f | %.3f–%.3f | %.0f %% |\n", STAGE_NAMES[stage], middle,
                *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()), 100 * middle / total_median);
    if (stage == DECODE && runs.front().iconv_decode_seconds >= 0) print_iconv_row(runs);
  }
  std::printf("| all stages, one after another | %.3f | %.3f–%.3f | |\n", total_median,
              *std::min_element(totals.begin(), totals.end()),
              *std::max_element(totals.begin(), totals.end()));
  std::vector<double> overlapped;
  for (const RunFigures& run : runs) overlapped.push_back(run.overlapped_seconds);
  std::printf("| the run as covreport does it (detection beside the rest) | %.3f | %.3f–%.3f | |\n",
              median(overlapped), *std::min_element(overlapped.begin(), overlapped.end()),
              *std::max_element(overlapped.begin(), overlapped.end()));
  std::vector<double> detector;
  std::vector<double> guess;
  for (const RunFigures& run : runs) {
    detector.push_back(run.detector_seconds);
    guess.push_back(run.guess_seconds);
  }
  std::printf(
      "| the run's second thread alone: reading in chunks and detection | %.3f | "
      "%.3f–%.3f | |\n",
      median(detector), *std::min_element(detector.begin(), detector.end()),
      *std::max_element(detector.begin(), detector.end()));
  std::printf(
      "| the run's own reading alone: reading in chunks and decoding | %.3f | "
      "%.3f–%.3f | |\n",
      median(guess), *std::min_element(guess.begin(), guess.end()),
      *std::max_element(guess.begin(), guess.end()));
  const RunFigures& last = runs.back();
  std::printf(
      "\nexport %.1f MB in %s; decoded text %.1f MB; %zu rows (%.1f MB of cells if kept); "
      "%zu summary rows, %zu exclusion rows, %zu pages; report %.2f MB\n",
      megabytes(last.export_bytes), last.encoding.c_str(), megabytes(last.text_bytes), last.rows,
      megabytes(last.slot_bytes), last.summary_rows, last.exclusion_rows, last.pages,
      megabytes(last.report_bytes));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) return fail("usage: stage_timing EXPORT [RUNS] [KIND]");
  const std::string path = argv[1];
  const int run_count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  RunSettings settings;
  settings.report_kind = report_kind_from_argument(argc > 3 ? argv[3] : "s");
  settings.project_file_name = "bench.zlcprj";
  // The report is written into a folder of its own, removed at the end.
  char folder[] = "/tmp/stage_timing.XXXXXX";
  const std::string absolute = std::filesystem::absolute(path).string();
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) return fail("cannot make a work folder");
  settings.export_csv_name = absolute;
  const ReportJob job = report_job(settings, RunDates{"20261215", "2026/12/15"});
  std::vector<RunFigures> runs(static_cast<std::size_t>(run_count));
  std::string err;
  for (RunFigures& figures : runs) {
    if (!run_stages(absolute, job, &figures, &err) || !run_overlapped(job, &figures, &err) ||
        !run_readings_apart(absolute, job, &figures, &err)) {
      return fail(err);
    }
  }
  std::filesystem::remove_all(folder);
  print_table(runs);
  return 0;
}
