// Times the report stage on a real export, phase by phase: reading, the row walk with the
// summary rows, composing every page, and writing the file.
//
// usage: report_bench EXPORT KIND     (KIND m or s; writes bench_report.pdf in the working folder)
#include <chrono>
#include <cstdio>
#include <string>

#include "export/export_reading.h"
#include "report/page_breaking.h"
#include "report/page_composition.h"
#include "report/pdf_document.h"
#include "report/report_layout.h"
#include "summary/row_walk.h"
#include "summary/summary_rows.h"

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock never goes backwards, so a change of the system time during a phase cannot
// distort its figure.
double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

int fail(const std::string& message) {
  std::fprintf(stderr, "report_bench: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: report_bench EXPORT KIND");
  RunSettings settings;
  settings.summary_type = argv[2];
  settings.project_file_name = "bench.zlcprj";
  settings.ymd = "2026/12/15";
  std::string err;

  // One start variable serves all four phases. Each phase resets it, so the declarations and setup
  // that follow a reset count towards that phase.
  Clock::time_point start = Clock::now();
  DecodedExport decoded;
  ExportTable table;
  // The || stops at the first failure, so the table is read only once decoding has succeeded.
  // decoded is moved from in the second call and must not be relied on afterwards.
  if (!decode_export(argv[1], argv[1], &decoded, &settings.file_encode, &err) ||
      !read_export_table(std::move(decoded), &table, &err)) {
    return fail(err);
  }
  const double read_time = seconds_since(start);

  start = Clock::now();
  RowWalk walk;
  TextStore store;
  ExportRow row;
  // Every row goes through the same row object: read, tab-repaired in place, and only then walked,
  // so the walk works on the repaired cells.
  for (std::size_t r = 0; r < row_count(table); ++r) {
    read_row(table, r, &row);
    tab_repair(&row);
    if (!walk_row(&walk, &store, &row, table.export_name, row_line(table, r), &err)) return fail(err);
  }
  std::vector<SummaryRow> summary;
  LineCountMap counts;
  // Both calls are given the same counts, store and summary, which the compose phase then lays out
  // as one table.
  if (!createPDFList(&walk.prot_dic, &counts, MODULE_DICTIONARY, settings.summary_type, &store,
                     &summary, &err) ||
      !createPDFList(&walk.empty_module_dic, &counts, EMPTY_MODULE_DICTIONARY,
                     settings.summary_type, &store, &summary, &err)) {
    return fail(err);
  }
  const double summary_time = seconds_since(start);

  start = Clock::now();
  ReportDocument doc;
  if (!set_info(&doc, "bench_report.pdf", &err) || !register_font(&doc, &err)) return fail(err);
  PageBuffers buffers;
  const ReportLayout& layout =
      settings.summary_type == SUMMARY_TYPE_MODULE ? module_layout() : source_layout();
  // The entries only point at the layouts, rows and counts, so those must stay alive and unchanged
  // until the loop below ends.
  const struct {
    const ReportLayout* layout;
    const std::vector<std::vector<CellValue>>* rows;
    const LineCountMap* counts;
  } tables[] = {{&layout, &summary, &counts},
                {&exclusion_layout(), &walk.exclusion_list, &walk.exclusion_newline_dict}};
  for (const auto& t : tables) {
    // next_row carries the position from one page to the next and has to restart at 0 for each
    // table. The buffers, in contrast, are reused across both tables.
    std::size_t next_row = 0;
    PageRows page;
    while (next_page(*t.counts, &next_row, &page)) {
      if (!compose_page(&doc, *t.layout, settings, *t.rows, *t.counts, page, &buffers, &err)) {
        return fail(err);
      }
    }
  }
  const double compose_time = seconds_since(start);

  start = Clock::now();
  if (!save_document(&doc, &err)) return fail(err);
  const double save_time = seconds_since(start);

  std::printf("rows %zu, summary rows %zu, exclusion rows %zu, pages %zu\n", row_count(table),
              summary.size(), walk.exclusion_list.size(), doc.page_count);
  std::printf("read %.3f s, walk and summary %.3f s, compose %.3f s, save %.3f s\n", read_time,
              summary_time, compose_time, save_time);
  return 0;
}
