// Export bytes to PDF bytes in memory, every stage but the tool call and the file, along both
// paths the run may take: in sequence, and overlapped (detection on a second thread while the
// likeliest encoding is decoded, read and drawn, then confirmed or dropped). Both must end alike:
// the same probe lines, the same encoding, and the same located message or the same PDF bytes,
// which QPDF opens and reads back in full, with as many pages as were drawn.
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "run/command_line.h"
#include "run/report_pipeline.h"

namespace {

constexpr const char* EXPORT_NAME = "engine.csv";
// The report kinds, chosen by the input's length so that every seed reaches one of each
// over the corpus and a mutation can move an input to another kind.
constexpr const char* REPORT_KINDS[] = {"m", "s", "x"};

// Opens the PDF with QPDF, reads every object and every page's content, and requires the page
// count to be `pages`.
void require_sound_pdf(const std::string& pdf, std::size_t pages) {
  try {
    QPDF read_back;
    read_back.processMemoryFile("report", pdf.data(), pdf.size());
    fuzz_require(read_back.getAllPages().size() == pages, "page count differs from the drawing");
    for (QPDFObjectHandle page : read_back.getAllPages()) {
      Pl_Discard discard;
      QPDFPageObjectHelper(page).pipeContents(&discard);
    }
    read_back.getAllObjects();
    fuzz_require(!read_back.anyWarnings(), "QPDF warns about the report");
  } catch (const std::exception& e) {
    fuzz_require(false, std::string("QPDF cannot read the report back: ") + e.what());
  }
}

// How one path ended.
struct PathOutcome {
  bool ok = false;
  std::string probe;
  std::string encoding;
  std::string err;
  std::string pdf;
  std::size_t pages = 0;
};

PathOutcome run_path(const ReportJob& job, std::string_view bytes, bool overlapped) {
  PathOutcome outcome;
  ReportDocument doc;
  std::string probe;
  const ExportSource source{true, bytes};
  outcome.ok = overlapped
                   ? draw_overlapped(job, source, &probe, &doc, &outcome.encoding, &outcome.err)
                   : draw_in_sequence(job, source, &probe, &doc, &outcome.encoding, &outcome.err);
  outcome.ok = outcome.ok && render_document(&doc, &outcome.pdf, &outcome.err);
  outcome.probe = probe;
  outcome.pages = doc.page_objects.size();
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  RunSettings settings;
  settings.report_kind = report_kind_from_argument(REPORT_KINDS[size % 3]);
  settings.project_file_name = "engine.zlcprj";
  settings.export_csv_name = EXPORT_NAME;
  const ReportJob job = report_job(settings, RunDates{"20261215", "2026/12/15"});
  const PathOutcome in_sequence = run_path(job, bytes, false);
  const PathOutcome overlapped = run_path(job, bytes, true);
  fuzz_require(in_sequence.ok == overlapped.ok && in_sequence.err == overlapped.err,
               "the paths end differently: \"" + in_sequence.err + "\" against \"" +
                   overlapped.err + "\"");
  fuzz_require(in_sequence.probe == overlapped.probe, "the paths probe the header differently");
  if (!in_sequence.ok) {
    require_located_message(in_sequence.err, EXPORT_NAME);
    return 0;
  }
  fuzz_require(in_sequence.encoding == overlapped.encoding,
               "the paths read the export in different encodings: " + in_sequence.encoding +
                   " against " + overlapped.encoding);
  fuzz_require(in_sequence.pdf == overlapped.pdf, "the paths give different reports");
  fuzz_require(in_sequence.pages >= 1, "a report without pages");
  require_sound_pdf(in_sequence.pdf, in_sequence.pages);
  return 0;
}
