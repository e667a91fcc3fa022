// Export bytes to PDF bytes in memory, every stage but the tool call and the saving of the
// files, along both paths the run may take: in sequence, and overlapped (detection on a second
// thread while the likeliest encoding is decoded, read and drawn, then confirmed or dropped).
// Both must end alike: the same probe lines, the same encoding, and the same located message or
// the same PDF bytes and JSON summary. QPDF opens the PDF and reads it back in full, with as
// many pages as were drawn; the JSON summary is parsed and held to the report's provenance and
// to the summary; where the export is attached, its bytes read back from the PDF are the input.
//
// The export is read from a file, as in a run, and the summary goes to the temporary file the
// run writes it to: both in a folder of the input's own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "attachment_check.h"
#include "export/export_decode.h"
#include "export/export_table_read.h"
#include "fuzz_checks.h"
#include "os/atomic_file.h"
#include "os/file_name.h"
#include "os/sha256.h"
#include "run/command_line.h"
#include "run/font_files.h"
#include "run/report_pipeline.h"
#include "summary/summarise_export.h"
#include "summary_json_check.h"

namespace {

constexpr const char* EXPORT_NAME = "engine.csv";
constexpr const char* JSON_NAME = "engine.json";
// The report kinds, chosen by the input's length so that every seed reaches one of each
// over the corpus and a mutation can move an input to another kind; an input of odd length
// is attached, so that every kind is made both ways.
constexpr const char* REPORT_KINDS[] = {"m", "s", "x"};
// The attached export's modification time, and the date the report must give it (in Japan
// Standard Time).
constexpr std::int64_t EXPORT_MODIFIED_SECONDS = 1797338096;
constexpr const char* EXPORT_MODIFIED_PDF_DATE = "D:20261215213456+09'00'";

// The bundled fonts, as a run with --embed-font opens them.
std::shared_ptr<const FontList> bundled_fonts() {
  RunSettings settings;
  settings.embed_font = true;
  std::vector<FontSource> sources;
  std::shared_ptr<const FontList> fonts;
  std::string err;
  fuzz_require(font_sources(settings, &sources, &err) && open_font_list(sources, &fonts, &err),
               "cannot open the bundled fonts: " + err);
  return fonts;
}

// A folder of each input's own, removed once the input is checked: a failed check ends the
// process at once, and leaves no more than the folder of the input that failed.
std::string make_input_folder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                        "/covreport-pipeline-fuzz-XXXXXX";
  fuzz_require(mkdtemp(pattern.data()) != nullptr, "cannot make the input's folder");
  return pattern;
}

std::string export_path(const std::string& folder) { return folder + "/" + EXPORT_NAME; }

void remove_input_folder(const std::string& folder) {
  unlink(export_path(folder).c_str());
  rmdir(folder.c_str());
}

// Writes the input where the export is read from, dated EXPORT_MODIFIED_SECONDS (which an
// attachment records).
void write_export_file(const std::string& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  fuzz_require(file.good(), "cannot write the export");
  const timespec times[2] = {{EXPORT_MODIFIED_SECONDS, 0}, {EXPORT_MODIFIED_SECONDS, 0}};
  fuzz_require(utimensat(AT_FDCWD, path.c_str(), times, 0) == 0, "cannot date the export");
}

// What the run wrote to the summary's temporary file, which may have no name.
std::string written_summary(const AtomicFile& json) {
  fuzz_require(json.stream != nullptr, "a report drawn without its JSON summary");
  const std::string path = json.temp_path.empty()
                               ? "/proc/self/fd/" + std::to_string(fileno(json.stream))
                               : json.temp_path;
  std::ifstream file(path, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  fuzz_require(!file.bad(), "cannot read the JSON summary back");
  return text;
}

// Opens the PDF with QPDF, reads every object and every page's content, requires the page
// count to be `pages` and the attachment to be the input where `attached`, and returns the
// document information's text values.
std::map<std::string, std::string> read_back_report(const std::string& pdf, std::size_t pages,
                                                    std::string_view bytes, bool attached) {
  std::map<std::string, std::string> info;
  try {
    QPDF read_back;
    read_back.processMemoryFile("report", pdf.data(), pdf.size());
    fuzz_require(read_back.getAllPages().size() == pages, "page count differs from the drawing");
    for (QPDFObjectHandle page : read_back.getAllPages()) {
      Pl_Discard discard;
      QPDFPageObjectHelper(page).pipeContents(&discard);
    }
    read_back.getAllObjects();
    if (attached) {
      require_attached_export(read_back, bytes, EXPORT_NAME, EXPORT_MODIFIED_PDF_DATE);
    } else {
      require_no_attachment(read_back);
    }
    QPDFObjectHandle information = read_back.getTrailer().getKey("/Info");
    for (const std::string& key : information.getKeys()) {
      if (information.getKey(key).isString()) info[key] = information.getKey(key).getUTF8Value();
    }
    fuzz_require(!read_back.anyWarnings(), "QPDF warns about the report");
  } catch (const std::exception& e) {
    fuzz_require(false, std::string("QPDF cannot read the report back: ") + e.what());
  }
  return info;
}

// The export summarised once more, one step after the other, as the report was.
void summarise_again(std::string_view bytes, ReportKind kind, const std::string& encoding,
                     ExportSummary* summary) {
  DecodedExport decoded;
  std::string read_as;
  std::string err;
  ExportTable table;
  fuzz_require(decode_export_bytes(bytes, EXPORT_NAME, &decoded, &read_as, &err) &&
                   read_export_table_lean(std::move(decoded), &table, &err) &&
                   summarise_export(&table, kind, summary, &err),
               "the export that made a report does not summarise: " + err);
  fuzz_require(read_as == encoding, "the export reads as " + read_as + " and as " + encoding);
}

// How one path ended.
struct PathOutcome {
  bool ok = false;
  std::string probe;
  std::string encoding;
  std::string err;
  std::string pdf;
  std::string json;
  std::size_t pages = 0;
};

PathOutcome run_path(const ReportJob& job, bool overlapped) {
  PathOutcome outcome;
  DrawnReport drawn = overlapped ? draw_overlapped(job) : draw_in_sequence(job);
  outcome.ok = drawn.outcome.ok && render_document(&drawn.document, &outcome.pdf, &outcome.err);
  if (!drawn.outcome.ok) outcome.err = drawn.outcome.err;
  if (outcome.ok) outcome.json = written_summary(drawn.json);
  discard_atomic_file(&drawn.json);
  outcome.probe = drawn.outcome.reading_notes;
  outcome.encoding = drawn.outcome.encoding;
  outcome.pages = drawn.document.page_objects.size();
  return outcome;
}

// Runs both paths on `bytes` with the summary and the attachment in `folder`, and checks all
// they made.
void check_input(std::string_view bytes, const std::string& folder) {
  const std::size_t size = bytes.size();
  RunSettings settings;
  settings.report_kind = report_kind_from_argument(REPORT_KINDS[size % 3]);
  settings.project_file_name = "engine.zlcprj";
  settings.export_csv_name = EXPORT_NAME;
  settings.json_file = folder + "/" + JSON_NAME;
  settings.attach_export = size % 2 == 1;
  const RunDates dates{"20261215", "2026/12/15", "D:20261215213456+09'00'",
                       "2026-12-15T21:34:56+09:00"};
  // Every fifth length draws with the bundled fonts embedded, opened once for all inputs.
  static const std::shared_ptr<const FontList> fonts = bundled_fonts();
  const bool embedded = size % 5 == 4;
  ReportJob job = report_job(settings, dates, embedded ? fonts : nullptr);
  job.export_path = export_path(folder);  // read from there, as a run reads it; messages name
                                          // EXPORT_NAME
  write_export_file(job.export_path, bytes);
  const PathOutcome in_sequence = run_path(job, false);
  const PathOutcome overlapped = run_path(job, true);
  fuzz_require(
      in_sequence.ok == overlapped.ok && in_sequence.err == overlapped.err,
      "the paths end differently: \"" + in_sequence.err + "\" against \"" + overlapped.err + "\"");
  fuzz_require(in_sequence.probe == overlapped.probe, "the paths probe the header differently");
  if (!in_sequence.ok) {
    require_located_message(in_sequence.err, EXPORT_NAME);
    return;
  }
  fuzz_require(in_sequence.encoding == overlapped.encoding,
               "the paths read the export in different encodings: " + in_sequence.encoding +
                   " against " + overlapped.encoding);
  fuzz_require(in_sequence.pdf == overlapped.pdf, "the paths give different reports");
  fuzz_require(in_sequence.json == overlapped.json, "the paths give different JSON summaries");
  fuzz_require(in_sequence.pages >= 1, "a report without pages");

  SummaryExpectation expected;
  expected.info =
      read_back_report(in_sequence.pdf, in_sequence.pages, bytes, settings.attach_export);
  ExportSummary summary;
  summarise_again(bytes, settings.report_kind, in_sequence.encoding, &summary);
  expected.summary = &summary;
  expected.kind = settings.report_kind;
  expected.report_file_name = file_name_of(job.report_path);
  expected.created = dates.xmp_date;
  expected.export_size = std::to_string(size);
  std::string why;
  if (!sha256_of(bytes, &expected.export_sha256, &why)) std::abort();
  expected.export_encoding = in_sequence.encoding;
  expected.embedded_fonts = embedded;
  require_sound_summary_json(in_sequence.json, expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string folder = make_input_folder();
  check_input(std::string_view(reinterpret_cast<const char*>(data), size), folder);
  remove_input_folder(folder);
  return 0;
}
