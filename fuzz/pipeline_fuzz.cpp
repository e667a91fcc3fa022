// Export bytes to PDF bytes in memory, every stage but the tool call and the file: each run
// either fails with a located message or gives a PDF that QPDF opens and reads back in full,
// with as many pages as the page breaking cut.
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>
#include <string_view>

#include "export/export_reading.h"
#include "export/row_reader.h"
#include "fuzz_checks.h"
#include "report/report_make.h"

namespace {

constexpr const char* EXPORT_NAME = "engine.csv";
// The report kinds, chosen by the input's length so that every seed reaches one of each
// over the corpus and a mutation can move an input to another kind.
constexpr const char* SUMMARY_TYPES[] = {"m", "s", "x"};

// Opens the PDF with QPDF, reads every object and every page's content, and requires the page
// count to be `pages`.
void require_sound_pdf(const std::string& pdf, std::size_t pages) {
  try {
    QPDF read_back;
    read_back.processMemoryFile("report", pdf.data(), pdf.size());
    fuzz_require(read_back.getAllPages().size() == pages, "page count differs from the breaking");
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  RunSettings settings;
  settings.summary_type = SUMMARY_TYPES[size % 3];
  settings.project_file_name = "engine.zlcprj";
  settings.export_csv_name = EXPORT_NAME;
  settings.d = "20261215";
  settings.ymd = "2026/12/15";
  DecodedExport decoded;
  std::string err;
  if (!decode_export_bytes(bytes, EXPORT_NAME, &decoded, &settings.file_encode, &err)) {
    require_located_message(err, EXPORT_NAME);
    return 0;
  }
  std::ostringstream probe;
  probe_header(decoded, probe);
  ExportTable table;
  // The lean table is the one the run reads.
  if (!read_export_table_lean(std::move(decoded), &table, &err)) {
    require_located_message(err, EXPORT_NAME);
    return 0;
  }
  std::string pdf;
  std::size_t pages = 0;
  if (!render_report(settings, table, &pdf, &pages, &err)) {
    require_located_message(err, EXPORT_NAME);
    return 0;
  }
  fuzz_require(pages >= 1, "a report without pages");
  require_sound_pdf(pdf, pages);
  return 0;
}
