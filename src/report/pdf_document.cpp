#include "report/pdf_document.h"

#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "base/located_error.h"
#include "os/atomic_file.h"
#include "os/spool_file.h"
#include "report/font_glyphs.h"
#include "report/page_compression.h"
#include "report/to_unicode_map.h"

// A report of thousands of pages would otherwise hold all their compressed contents until it
// is written. Every content stream takes its data from this one provider, which QPDF asks for
// it only while writing, a stream at a time. It asks in about the order the pages were spooled,
// so the spool is read a window of many pages at a time rather than a read per page.
struct PageSpool : QPDFObjectHandle::StreamDataProvider {
  static constexpr std::size_t READ_WINDOW = std::size_t{1} << 20;

  std::shared_ptr<SpoolFile> file = std::make_shared<SpoolFile>();  // the compression's too
  std::vector<SpoolExtent> page_extents;  // by page, from 0, as the pages are spooled
  std::vector<SpoolExtent> extents;  // by the content stream's object number, once all are
  std::string window;                // the spool's bytes from window_offset on, read last
  std::uint64_t window_offset = 0;

  void provideStreamData(QPDFObjGen const& og, Pipeline* pipeline) override {
    const auto number = static_cast<std::size_t>(og.getObj());
    if (number >= extents.size()) {
      throw std::logic_error("no spooled content for object " + og.unparse(' '));
    }
    const SpoolExtent& extent = extents[number];
    if (extent.offset < window_offset ||
        extent.offset + extent.size > window_offset + window.size()) {
      const std::uint64_t after = file->size > extent.offset ? file->size - extent.offset : 0;
      window.resize(std::max<std::uint64_t>(extent.size, std::min<std::uint64_t>(READ_WINDOW, after)));
      window_offset = extent.offset;
      std::string why;
      if (!read_spool_file(*file, window_offset, window.size(), window.data(), &why)) {
        window.clear();
        throw std::runtime_error("cannot read back a page's content: " + why);
      }
    }
    pipeline->write(reinterpret_cast<const unsigned char*>(window.data()) +
                        (extent.offset - window_offset),
                    extent.size);
    pipeline->finish();
  }
};

namespace {

// The report's bytes into its stream, a megabyte at a time. QPDF finishes its output after
// every stream object it writes, which its own file output turns into a flush: a system call
// per page of a report of forty thousand pages. Here finishing does nothing, and the bytes are
// gathered and handed to the stream in large pieces; flush_all() hands over the rest once the
// writer is done. A write that fails (a full disk) sets the stream's error flag, which the
// commit reads, as it did when QPDF's flush failed unseen.
struct ReportOutput : Pipeline {
  static constexpr std::size_t PIECE_SIZE = std::size_t{1} << 20;

  FILE* file;
  std::string gathered;

  explicit ReportOutput(FILE* output) : Pipeline("report output", nullptr), file(output) {
    gathered.reserve(PIECE_SIZE);
  }
  void write(unsigned char const* data, size_t size) override {
    gathered.append(reinterpret_cast<const char*>(data), size);
    if (gathered.size() >= PIECE_SIZE) flush_all();
  }
  void finish() override {}
  void flush_all() {
    std::fwrite(gathered.data(), 1, gathered.size(), file);
    gathered.clear();
  }
};

// The font's standard metrics, for the FontDescriptor.
constexpr const char* FONT_DESCRIPTOR =
    "<< /Type /FontDescriptor /FontName /HeiseiKakuGo-W5 /Flags 4"
    " /FontBBox [-92 -250 1010 922] /ItalicAngle 0 /Ascent 752 /Descent -221"
    " /CapHeight 737 /StemV 114 /XHeight 553 >>";

std::string page_box() {
  std::string box = "[0 0 ";
  append_number(&box, PAGE_WIDTH);
  box += ' ';
  append_number(&box, PAGE_HEIGHT);
  box += ']';
  return box;
}

// Windows will not replace a report a PDF viewer still shows; the user can do something about
// it.
constexpr std::string_view REPORT_IN_USE_MESSAGE =
    "the file is open in another program; close it and run again";

// Every failure names the report file, as the messages about the export name the export.
std::string report_failure(const std::string& file_name, std::string_view what,
                           std::string_view why) {
  return located_error(file_name, 0, std::string(what) + ": " + std::string(why));
}

std::string write_failure(const std::string& file_name, std::string_view why) {
  return report_failure(file_name, "cannot write the report", why);
}

constexpr std::string_view ADD_PAGE_FAILURE = "cannot add a page to the report";

// A page whose content could not be compressed, or not be set aside.
std::string page_failure(const std::string& file_name, PageOutcome outcome,
                         std::string_view why) {
  return outcome == PageOutcome::not_spooled ? write_failure(file_name, why)
                                             : report_failure(file_name, ADD_PAGE_FAILURE, why);
}

// Notes where each page's content went in the spool.
void record_spooled_contents(ReportDocument* doc, const std::vector<SpooledPage>& spooled) {
  std::vector<SpoolExtent>& extents = doc->spool->page_extents;
  for (const SpooledPage& page : spooled) {
    if (extents.size() <= page.tag) extents.resize(page.tag + 1);
    extents[page.tag] = page.extent;
  }
}

// Once every page's content is spooled, the writer can read each back from where it went: its
// content stream learns the length the read back must give, so that a short read fails the
// write.
void point_contents_at_spool(ReportDocument* doc) {
  PageSpool& spool = *doc->spool;
  QPDFObjectHandle kids = doc->pages.getKey("/Kids");
  for (std::size_t page = 0; page < doc->page_count; ++page) {
    QPDFObjectHandle contents = kids.getArrayItem(static_cast<int>(page)).getKey("/Contents");
    const SpoolExtent& extent = spool.page_extents.at(page);
    contents.getDict().replaceKey("/Length",
                                  QPDFObjectHandle::newInteger(static_cast<long long>(extent.size)));
    const auto number = static_cast<std::size_t>(contents.getObjectID());
    if (spool.extents.size() <= number) spool.extents.resize(number + 1);
    spool.extents[number] = extent;
  }
}

// Waits for the last page's content to be spooled: only then is the document whole. False with
// the message end_page() would give when that page failed.
bool finish_pages(ReportDocument* doc, std::string* err) {
  if (doc->compression == nullptr) return true;
  try {
    std::vector<SpooledPage> spooled;
    std::string why;
    const PageOutcome outcome = finish_page_compression(doc->compression.get(), &spooled, &why);
    if (outcome != PageOutcome::spooled) {
      *err = page_failure(doc->file_name, outcome, why);
      return false;
    }
    record_spooled_contents(doc, spooled);
    if (!add_ended_pages(doc, err)) return false;
    point_contents_at_spool(doc);
    return true;
  } catch (const std::exception& e) {
    *err = report_failure(doc->file_name, ADD_PAGE_FAILURE, e.what());
    return false;
  }
}

// Writes the document through an open stream, or into *memory when `file` is null; false
// with QPDF's message on failure. Both outputs share every writer setting, so the bytes saved
// are the bytes rendered. The font's map lists the codes of every page, so it is made last.
bool write_pdf(ReportDocument* doc, FILE* file, std::string* memory, std::string* err) {
  QPDF* pdf = doc->pdf.get();
  try {
    if (doc->to_unicode.isStream()) {
      doc->to_unicode.replaceStreamData(to_unicode_cmap(doc->drawn_codes),
                                        QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    }
    Pl_Flate::setCompressionLevel(FLATE_LEVEL);
    QPDFWriter writer(*pdf);
    std::string unused;
    Pl_String to_memory("report in memory", nullptr, memory != nullptr ? *memory : unused);
    std::optional<ReportOutput> to_file;
    if (file != nullptr) {
      to_file.emplace(file);
      writer.setOutputPipeline(&*to_file);
    } else {
      memory->clear();
      writer.setOutputPipeline(&to_memory);
    }
    writer.setStreamDataMode(qpdf_s_compress);
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setDeterministicID(true);
    writer.write();
    if (to_file) to_file->flush_all();
    // QPDF goes on with a warning where an operation meets an object it did not expect (one
    // left null by a failed allocation): the file written would not be the report drawn.
    if (pdf->anyWarnings()) {
      *err = "the document was not built as drawn";
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    *err = e.what();
    return false;
  }
}

}  // namespace

// The general way of append_number, exact for every value: the shortest decimal of the value
// rounded to thousandths as it is in binary.
static void append_number_exactly(std::string* out, double value) {
  char buffer[48];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                 std::chars_format::fixed, 3);
  if (ec != std::errc()) {
    out->push_back('0');
    return;
  }
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  std::string_view digits(buffer, end - buffer);
  if (digits == "-0") digits = "0";
  out->append(digits);
}

void append_number(std::string* out, double value) {
  // A page draws tens of thousands of numbers, and formatting each exactly is much of the
  // page's cost. Below this bound the product by 1000 is off the exact one by less than a
  // ten-thousandth, so that rounding the product rounds the exact value alike, unless the
  // product is within that of halfway between two thousandths: those few go the exact way.
  constexpr double FAST_BOUND = 1e9;
  constexpr double CLEARLY_NOT_HALFWAY = 0.499;
  const double thousandths = value * 1000;
  const double nearest = std::nearbyint(thousandths);
  if (!(std::fabs(value) < FAST_BOUND) || std::fabs(thousandths - nearest) > CLEARLY_NOT_HALFWAY) {
    append_number_exactly(out, value);
    return;
  }
  const long long whole = static_cast<long long>(nearest);
  if (whole == 0) {
    out->push_back('0');
    return;
  }
  const unsigned long long magnitude = whole < 0 ? 0ull - static_cast<unsigned long long>(whole)
                                           : static_cast<unsigned long long>(whole);
  if (whole < 0) out->push_back('-');
  char buffer[24];
  char* end = std::to_chars(buffer, buffer + sizeof buffer, magnitude / 1000).ptr;
  unsigned fraction = static_cast<unsigned>(magnitude % 1000);
  if (fraction != 0) {
    *end++ = '.';
    for (unsigned place = 100; fraction != 0; place /= 10) {
      *end++ = static_cast<char>('0' + fraction / place);
      fraction %= place;
    }
  }
  out->append(buffer, end);
}

bool create_document(ReportDocument* doc, const std::string& file_name, std::string* err) {
  try {
    doc->file_name = file_name;
    doc->pdf = std::make_unique<QPDF>();
    // QPDF makes the empty document by reading one of its own, and would repair a read that
    // fails (out of memory) with warnings rather than refuse it: the repaired document is
    // another document. So nothing is repaired, and warnings are not printed but refused.
    doc->pdf->setAttemptRecovery(false);
    doc->pdf->setSuppressWarnings(true);
    doc->pdf->emptyPDF();
    doc->pages = doc->pdf->getRoot().getKey("/Pages");
    if (doc->pdf->anyWarnings() || !doc->pages.isDictionary()) {
      *err = report_failure(file_name, "cannot create the report document",
                            "the empty document could not be made whole");
      return false;
    }
    QPDFObjectHandle info = QPDFObjectHandle::parse("<< /Author () /Title () /Subject () >>");
    doc->pdf->getTrailer().replaceKey("/Info", doc->pdf->makeIndirectObject(info));
    doc->resources = doc->pdf->makeIndirectObject(
        QPDFObjectHandle::parse("<< /Font << >> /ProcSet [/PDF /Text] >>"));
    doc->page_type = QPDFObjectHandle::newName("/Page");
    doc->page_box = QPDFObjectHandle::parse(page_box());
    doc->content_filter = QPDFObjectHandle::newName("/FlateDecode");
    doc->to_unicode = QPDFObjectHandle();
    doc->drawn_codes = DrawnCodes{};
    doc->font_size = 0;
    doc->content.clear();
    doc->compression = nullptr;
    doc->spool = nullptr;
    doc->page_count = 0;
    doc->pages_added = 0;
    return true;
  } catch (const std::exception& e) {
    *err = report_failure(file_name, "cannot create the report document", e.what());
    return false;
  }
}

bool register_font(ReportDocument* doc, std::string* err) {
  try {
    QPDF& pdf = *doc->pdf;
    QPDFObjectHandle descriptor =
        pdf.makeIndirectObject(QPDFObjectHandle::parse(FONT_DESCRIPTOR));
    // Supplement 4 is the one the UniJIS-UCS2-H CMap is written for.
    QPDFObjectHandle cid_font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /" + std::string(FONT_NAME) +
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 4 >>"
        " /DW 1000 /W " + cid_width_array() + " >>"));
    cid_font.replaceKey("/FontDescriptor", descriptor);
    QPDFObjectHandle to_unicode = pdf.newStream(to_unicode_cmap(doc->drawn_codes));
    QPDFObjectHandle font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type0 /BaseFont /" + std::string(FONT_NAME) + "-" +
        std::string(FONT_ENCODING) + " /Encoding /" + std::string(FONT_ENCODING) + " >>"));
    font.replaceKey("/DescendantFonts", QPDFObjectHandle::newArray({cid_font}));
    font.replaceKey("/ToUnicode", to_unicode);
    doc->resources.getKey("/Font").replaceKey(std::string(FONT_RESOURCE), font);
    doc->to_unicode = to_unicode;
    return true;
  } catch (const std::exception& e) {
    *err = report_failure(doc->file_name, "cannot add the report font", e.what());
    return false;
  }
}

void set_font(ReportDocument* doc, double size) { doc->font_size = size; }

void draw_string(ReportDocument* doc, double x, double y, std::string_view utf8) {
  std::string& out = doc->content;
  out += "BT ";
  out += FONT_RESOURCE;
  out += ' ';
  append_number(&out, doc->font_size);
  out += " Tf 1 0 0 1 ";
  append_number(&out, x);
  out += ' ';
  append_number(&out, y);
  out += " Tm ";
  append_hex_text(utf8, &out, &doc->drawn_codes);
  out += " Tj ET\n";
}

bool end_page(ReportDocument* doc, std::string* err) {
  try {
    std::string why;
    if (doc->spool == nullptr) {
      auto spool = std::make_shared<PageSpool>();
      if (!open_spool_file(doc->file_name, spool->file.get(), &why)) {
        *err = write_failure(doc->file_name, why);
        return false;
      }
      doc->spool = std::move(spool);
      doc->compression = std::make_shared<PageCompression>();
      start_page_compression(doc->compression.get(), doc->spool->file);
    }
    std::vector<SpooledPage> spooled;
    const PageOutcome outcome =
        compress_page(doc->compression.get(), &doc->content, doc->page_count, &spooled, &why);
    if (outcome != PageOutcome::spooled) {
      *err = page_failure(doc->file_name, outcome, why);
      return false;
    }
    record_spooled_contents(doc, spooled);
    ++doc->page_count;
    return true;
  } catch (const std::exception& e) {
    *err = report_failure(doc->file_name, ADD_PAGE_FAILURE, e.what());
    return false;
  }
}

bool add_ended_pages(ReportDocument* doc, std::string* err) {
  if (doc->pages_added == doc->page_count) return true;
  try {
    QPDF& pdf = *doc->pdf;
    QPDFObjectHandle kids = doc->pages.getKey("/Kids");
    for (; doc->pages_added < doc->page_count; ++doc->pages_added) {
      QPDFObjectHandle contents = pdf.newStream();
      contents.replaceStreamData(doc->spool, doc->content_filter, QPDFObjectHandle::newNull());
      QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
      page.replaceKey("/Type", doc->page_type);
      page.replaceKey("/MediaBox", doc->page_box);
      page.replaceKey("/Parent", doc->pages);
      page.replaceKey("/Resources", doc->resources);
      page.replaceKey("/Contents", contents);
      // Pages go straight into the root's /Kids: the tree stays flat and adding is constant
      // time.
      kids.appendItem(page);
    }
    doc->pages.replaceKey("/Count",
                          QPDFObjectHandle::newInteger(static_cast<long long>(doc->page_count)));
    return true;
  } catch (const std::exception& e) {
    *err = report_failure(doc->file_name, ADD_PAGE_FAILURE, e.what());
    return false;
  }
}

bool save_document(ReportDocument* doc, std::string* err) {
  AtomicFile file;
  return write_unsaved(doc, &file, err) && put_in_place(doc, &file, err);
}

bool write_unsaved(ReportDocument* doc, AtomicFile* file, std::string* err) {
  if (!finish_pages(doc, err)) return false;
  std::string failure;
  if (!open_atomic_file(doc->file_name, file, &failure)) {
    *err = write_failure(doc->file_name, failure);
    return false;
  }
  if (!write_pdf(doc, file->stream, nullptr, &failure)) {
    discard_atomic_file(file);
    *err = write_failure(doc->file_name, failure);  // QPDF's message
    return false;
  }
  return true;
}

bool put_in_place(ReportDocument* doc, AtomicFile* file, std::string* err) {
  std::string failure;
  // A write that failed inside QPDF without an exception fails the commit.
  if (!commit_atomic_file(file, &failure)) {
    *err = file->final_file_in_use ? report_failure(doc->file_name, "cannot replace the report",
                                                    REPORT_IN_USE_MESSAGE)
                                   : write_failure(doc->file_name, failure);
    return false;
  }
  return true;
}

bool render_document(ReportDocument* doc, std::string* pdf, std::string* err) {
  if (!finish_pages(doc, err)) return false;
  return write_pdf(doc, nullptr, pdf, err);
}
