#include "pdf/pdf_document.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

#include "base/failure_reason.h"
#include "base/located_error.h"
#include "os/atomic_file.h"
#include "os/digest.h"
#include "os/spool_file.h"
#include "pdf/font_glyphs.h"
#include "pdf/page_compression.h"
#include "pdf/pdf_strings.h"
#include "pdf/pdf_writer.h"
#include "pdf/to_unicode_map.h"

namespace {

// The font's standard metrics, for the FontDescriptor, as the writer writes a dictionary.
constexpr const char* FONT_DESCRIPTOR =
    "<< /Ascent 752 /CapHeight 737 /Descent -221 /Flags 4 /FontBBox [ -92 -250 1010 922 ]"
    " /FontName /HeiseiKakuGo-W5 /ItalicAngle 0 /StemV 114 /Type /FontDescriptor"
    " /XHeight 553 >>";
// Supplement 4 is the one the UniJIS-UCS2-H CMap is written for.
constexpr const char* CID_SYSTEM_INFO = "<< /Ordering (Japan1) /Registry (Adobe) /Supplement 4 >>";

std::string page_box() {
  std::string box = "[ 0 0 ";
  append_number(&box, PAGE_WIDTH);
  box += ' ';
  append_number(&box, PAGE_HEIGHT);
  box += " ]";
  return box;
}

// Author, Subject and Title, which the document information always has, empty unless set.
constexpr std::string_view EMPTY_INFO_KEYS[] = {"/Author", "/Subject", "/Title"};

std::string catalog_text(const ReportDocument& doc) {
  PdfEntries entries = {{"/Type", "/Catalog"}, {"/Pages", reference_text(doc.page_tree.root)}};
  if (doc.outlines != 0) {
    entries.emplace_back("/Outlines", reference_text(doc.outlines));
    entries.emplace_back("/PageMode", "/UseOutlines");
  }
  if (doc.metadata != 0) entries.emplace_back("/Metadata", reference_text(doc.metadata));
  if (doc.attached_file != 0) {
    const std::string file = reference_text(doc.attached_file);
    entries.emplace_back("/AF", "[ " + file + " ]");
    entries.emplace_back(
        "/Names",
        dictionary_text({{"/EmbeddedFiles",
                          dictionary_text({{"/Names", "[ " + doc.attached_file_key + " " +
                                                          file + " ]"}})}}));
  }
  return dictionary_text(std::move(entries));
}

std::string resources_text(std::uint32_t font) {
  std::string fonts = "<< >>";
  if (font != 0) fonts = dictionary_text({{FONT_RESOURCE, reference_text(font)}});
  return dictionary_text({{"/Font", fonts}, {"/ProcSet", "[ /PDF /Text ]"}});
}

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
  std::vector<SpoolExtent>& extents = doc->page_extents;
  for (const SpooledPage& page : spooled) {
    if (extents.size() <= page.tag) extents.resize(page.tag + 1);
    extents[page.tag] = page.extent;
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
    return true;
  } catch (const std::exception& e) {
    *err = report_failure(doc->file_name, ADD_PAGE_FAILURE, failure_reason(e));
    return false;
  }
}

// Makes the spool the pages' contents (and an attached file's data) wait in, the first time,
// with the compression that fills it. False with a message naming the report.
bool open_document_spool(ReportDocument* doc, std::string* err) {
  if (doc->spool != nullptr) return true;
  auto spool = std::make_shared<SpoolFile>();
  std::string why;
  if (!open_spool_file(doc->file_name, spool.get(), &why)) {
    *err = write_failure(doc->file_name, why);
    return false;
  }
  doc->spool = std::move(spool);
  doc->compression = std::make_shared<PageCompression>();
  start_page_compression(doc->compression.get(), doc->spool);
  return true;
}

// Writes the document through an open stream, or into *memory when `file` is null; false
// with the writer's message on failure. Both outputs share one writer, so the bytes saved are
// the bytes rendered. The font's map lists the codes of every page, and the page tree every
// page, and the catalog names the outline: all three are made last.
bool write_pdf(ReportDocument* doc, FILE* file, std::string* memory, std::string* err) {
  try {
    write_page_tree(&doc->objects, &doc->page_tree, doc->page_objects);
    replace_object_text(&doc->objects, doc->catalog, catalog_text(*doc));
    if (doc->to_unicode != 0) {
      *held_stream_data(&doc->objects, doc->to_unicode) = to_unicode_cmap(doc->drawn_codes);
    }
    const PdfTrailer trailer{doc->catalog, doc->info, doc->info_strings};
    write_pdf_objects(doc->objects, trailer, SpooledStreams{doc->spool.get(), &doc->page_extents},
                      file, memory);
    return true;
  } catch (const std::exception& e) {
    *err = failure_reason(e);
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
  // Adding 2^52 to a smaller magnitude rounds it to a whole number, halves to even, as
  // std::nearbyint does by default; done here, it costs no call.
  constexpr double ROUNDING = 4503599627370496.0;  // 2^52
  const double thousandths = value * 1000;
  const double magnitude_nearest = (std::fabs(thousandths) + ROUNDING) - ROUNDING;
  if (!(std::fabs(value) < FAST_BOUND) ||
      std::fabs(std::fabs(thousandths) - magnitude_nearest) > CLEARLY_NOT_HALFWAY) {
    append_number_exactly(out, value);
    return;
  }
  const auto magnitude = static_cast<unsigned long long>(magnitude_nearest);
  if (magnitude == 0) {
    out->push_back('0');
    return;
  }
  char buffer[24];
  char* end = buffer;
  if (value < 0) *end++ = '-';
  end = std::to_chars(end, buffer + sizeof buffer, magnitude / 1000).ptr;
  // The thousandths without trailing zeros, by division by constants alone.
  const auto fraction = static_cast<unsigned>(magnitude % 1000);
  if (fraction != 0) {
    *end++ = '.';
    *end++ = static_cast<char>('0' + fraction / 100);
    if (fraction % 100 != 0) {
      *end++ = static_cast<char>('0' + fraction / 10 % 10);
      if (fraction % 10 != 0) *end++ = static_cast<char>('0' + fraction % 10);
    }
  }
  out->append(buffer, end);
}

bool create_document(ReportDocument* doc, const std::string& file_name, std::string* err) {
  try {
    *doc = ReportDocument{};
    doc->file_name = file_name;
    PdfObjects& objects = doc->objects;
    // Their texts are made when the document is written (write_pdf()).
    doc->catalog = add_object(&objects, "");
    doc->page_tree.leaves.push_back(add_object(&objects, ""));
    doc->info = add_object(&objects, "");
    doc->resources = add_object(&objects, resources_text(0));
    doc->page_box = page_box();
  } catch (const std::exception& e) {
    *err = report_failure(file_name, "cannot create the report document", failure_reason(e));
    return false;
  }
  return set_document_information(doc, {}, err);
}

bool set_document_information(ReportDocument* doc, const std::vector<InfoEntry>& entries,
                              std::string* err) {
  try {
    std::vector<InfoEntry> all;
    for (const std::string_view key : EMPTY_INFO_KEYS) all.push_back({std::string(key), ""});
    for (const InfoEntry& entry : entries) {
      auto same = std::find_if(all.begin(), all.end(),
                               [&](const InfoEntry& known) { return known.key == entry.key; });
      if (same == all.end()) {
        all.push_back(entry);
      } else {
        same->value = entry.value;
      }
    }
    std::sort(all.begin(), all.end(),
              [](const InfoEntry& a, const InfoEntry& b) { return a.key < b.key; });
    PdfEntries texts;
    doc->info_strings.clear();
    for (const InfoEntry& entry : all) {
      std::string bytes = pdf_text_bytes(entry.value);
      texts.emplace_back(entry.key, pdf_string_syntax(bytes));
      doc->info_strings.push_back(std::move(bytes));
    }
    replace_object_text(&doc->objects, doc->info, dictionary_text(std::move(texts)));
    return true;
  } catch (const std::exception& e) {
    *err = report_failure(doc->file_name, "cannot create the report document", failure_reason(e));
    return false;
  }
}

bool set_document_metadata(ReportDocument* doc, std::string_view xmp, std::string* err) {
  try {
    if (doc->metadata == 0) {
      doc->metadata = add_stream(&doc->objects, "<< /Subtype /XML /Type /Metadata >>",
                                 StreamSource::held_plain, 0);
    }
    held_stream_data(&doc->objects, doc->metadata)->assign(xmp);
    return true;
  } catch (const std::exception& e) {
    *err = report_failure(doc->file_name, "cannot create the report document", failure_reason(e));
    return false;
  }
}

bool register_font(ReportDocument* doc, std::string* err) {
  try {
    PdfObjects& objects = doc->objects;
    const std::uint32_t descriptor = add_object(&objects, FONT_DESCRIPTOR);
    const std::uint32_t cid_font = add_object(
        &objects,
        dictionary_text({{"/Type", "/Font"},
                         {"/Subtype", "/CIDFontType0"},
                         {"/BaseFont", pdf_name(FONT_NAME)},
                         {"/CIDSystemInfo", CID_SYSTEM_INFO},
                         {"/DW", "1000"},
                         {"/W", cid_width_array()},
                         {"/FontDescriptor", reference_text(descriptor)}}));
    // Its map is made when the document is written, once every code is drawn.
    const std::uint32_t to_unicode = add_stream(&objects, "<< >>", StreamSource::held, 0);
    const std::uint32_t font = add_object(
        &objects,
        dictionary_text(
            {{"/Type", "/Font"},
             {"/Subtype", "/Type0"},
             {"/BaseFont", pdf_name(std::string(FONT_NAME) + "-" + std::string(FONT_ENCODING))},
             {"/Encoding", pdf_name(FONT_ENCODING)},
             {"/DescendantFonts", "[ " + reference_text(cid_font) + " ]"},
             {"/ToUnicode", reference_text(to_unicode)}}));
    replace_object_text(&objects, doc->resources, resources_text(font));
    doc->to_unicode = to_unicode;
    return true;
  } catch (const std::exception& e) {
    *err = report_failure(doc->file_name, "cannot add the report font", failure_reason(e));
    return false;
  }
}

void set_font(ReportDocument* doc, double size) { doc->font_size = size; }

void draw_string(ReportDocument* doc, double x, double y, std::string_view utf8) {
  std::string& out = doc->content;
  const std::size_t line_start = out.size();
  out += "BT ";
  out += FONT_RESOURCE;
  out += ' ';
  append_number(&out, doc->font_size);
  out += " Tf 1 0 0 1 ";
  append_number(&out, x);
  out += ' ';
  append_number(&out, y);
  out += " Tm ";
  // A character the font cannot show is drawn as the mark; the real text goes in a span begun
  // before the text object, as its /ActualText.
  const bool marked = append_hex_text(utf8, &out, &doc->drawn_codes);
  if (marked) begin_actual_text(utf8, line_start, &out);
  out += " Tj ET";
  if (marked) out += " EMC";
  out += '\n';
}

bool end_page(ReportDocument* doc, std::string* err) {
  try {
    if (!open_document_spool(doc, err)) return false;
    std::string why;
    std::vector<SpooledPage> spooled;
    const PageOutcome outcome =
        compress_page(doc->compression.get(), &doc->content, doc->page_objects.size(), &spooled,
                      &why);
    if (outcome != PageOutcome::spooled) {
      *err = page_failure(doc->file_name, outcome, why);
      return false;
    }
    record_spooled_contents(doc, spooled);
    // The page's objects: its content stream, found among the spooled pages by its index, and
    // the page.
    PdfObjects& objects = doc->objects;
    const std::uint32_t parent = page_parent(&objects, &doc->page_tree, doc->page_objects.size());
    const std::uint32_t contents = add_stream(&objects, "<< /Filter /FlateDecode >>",
                                              StreamSource::spooled,
                                              static_cast<std::uint32_t>(doc->page_objects.size()));
    doc->page_objects.push_back(
        add_object(&objects, dictionary_text({{"/Type", "/Page"},
                                              {"/MediaBox", doc->page_box},
                                              {"/Parent", reference_text(parent)},
                                              {"/Resources", reference_text(doc->resources)},
                                              {"/Contents", reference_text(contents)}})));
    return true;
  } catch (const std::exception& e) {
    *err = report_failure(doc->file_name, ADD_PAGE_FAILURE, failure_reason(e));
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
    *err = write_failure(doc->file_name, failure);  // the writer's message
    return false;
  }
  return true;
}

std::string save_failure(const ReportDocument& doc, const AtomicFile& file,
                         std::string_view why) {
  return file.final_file_in_use
             ? report_failure(doc.file_name, "cannot replace the report", FILE_IN_USE_REASON)
             : write_failure(doc.file_name, why);
}

bool put_in_place(ReportDocument* doc, AtomicFile* file, std::string* err) {
  std::string failure;
  // A write that failed while writing (a full disk) fails the commit.
  if (!commit_atomic_file(file, &failure)) {
    *err = save_failure(*doc, *file, failure);
    return false;
  }
  return true;
}

bool render_document(ReportDocument* doc, std::string* pdf, std::string* err) {
  if (!finish_pages(doc, err)) return false;
  return write_pdf(doc, nullptr, pdf, err);
}

// The attached file's data on its way into the spool: compressed as it comes, by zlib's
// streaming interface (libdeflate takes whole buffers only, and an export may be 2 GiB), with
// its size and MD5 digest taken over the bytes given.
struct AttachmentCompression {
  z_stream zlib{};
  bool zlib_started = false;
  std::string compressed;  // what the compressor gave and the spool has not yet taken
  Digest md5;
  std::uint64_t size = 0;
  std::uint64_t spool_start = 0;  // where its data begins in the spool

  AttachmentCompression() = default;
  AttachmentCompression(const AttachmentCompression&) = delete;
  AttachmentCompression& operator=(const AttachmentCompression&) = delete;
  ~AttachmentCompression() {
    if (zlib_started) deflateEnd(&zlib);
  }
};

namespace {

constexpr std::string_view ATTACH_FAILURE = "cannot attach a file to the report";

// Compressed data is handed to the spool in pieces of about this size.
constexpr std::size_t ATTACHMENT_PIECE = std::size_t{1} << 20;

// zlib's level 1, as for the pages: a CSV export compresses to about a quarter of its size.
constexpr int ATTACHMENT_LEVEL = 1;
// Room the compressor is given at a time.
constexpr std::size_t ATTACHMENT_OUTPUT_STEP = std::size_t{1} << 16;

// Compresses `bytes` onto the end of attachment->compressed; with `finish`, ends the stream.
void deflate_attached(AttachmentCompression* attachment, std::string_view bytes, bool finish) {
  z_stream& zlib = attachment->zlib;
  // zlib counts its input in 32 bits: a larger piece goes in parts.
  constexpr std::size_t MOST_INPUT = std::size_t{1} << 30;
  do {
    const std::size_t piece = std::min(bytes.size(), MOST_INPUT);
    zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zlib.avail_in = static_cast<uInt>(piece);
    bytes.remove_prefix(piece);
    const int flush = finish && bytes.empty() ? Z_FINISH : Z_NO_FLUSH;
    int result = Z_OK;
    do {
      std::string& out = attachment->compressed;
      const std::size_t had = out.size();
      out.resize(had + ATTACHMENT_OUTPUT_STEP);
      zlib.next_out = reinterpret_cast<Bytef*>(out.data() + had);
      zlib.avail_out = static_cast<uInt>(ATTACHMENT_OUTPUT_STEP);
      result = deflate(&zlib, flush);
      out.resize(had + ATTACHMENT_OUTPUT_STEP - zlib.avail_out);
      if (result == Z_STREAM_ERROR) throw std::runtime_error("cannot compress the attached file");
    } while (zlib.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
  } while (!bytes.empty());
}

bool spool_compressed(ReportDocument* doc, std::string* err) {
  std::string why;
  if (!append_to_spool_file(doc->spool.get(), doc->attachment->compressed, &why)) {
    *err = write_failure(doc->file_name, why);
    return false;
  }
  doc->attachment->compressed.clear();
  return true;
}

}  // namespace

bool begin_attached_file(ReportDocument* doc, std::string* err) {
  // The pages' contents are in the spool first: the attached file's data follows them in one
  // piece.
  if (!finish_pages(doc, err) || !open_document_spool(doc, err)) return false;
  try {
    doc->attachment = std::make_shared<AttachmentCompression>();
    if (deflateInit(&doc->attachment->zlib, ATTACHMENT_LEVEL) != Z_OK) throw std::bad_alloc();
    doc->attachment->zlib_started = true;
    digest_start(&doc->attachment->md5, DigestAlgorithm::md5);
    doc->attachment->spool_start = doc->spool->size;
    return true;
  } catch (const std::exception& e) {
    *err = report_failure(doc->file_name, ATTACH_FAILURE, failure_reason(e));
    return false;
  }
}

bool add_attached_bytes(ReportDocument* doc, std::string_view bytes, std::string* err) {
  AttachmentCompression& attachment = *doc->attachment;
  try {
    digest_add(&attachment.md5, bytes);
    attachment.size += bytes.size();
    deflate_attached(&attachment, bytes, false);
  } catch (const std::exception& e) {
    *err = report_failure(doc->file_name, ATTACH_FAILURE, failure_reason(e));
    return false;
  }
  return attachment.compressed.size() < ATTACHMENT_PIECE || spool_compressed(doc, err);
}

bool end_attached_file(ReportDocument* doc, const AttachedFile& file, std::string* err) {
  AttachmentCompression& attachment = *doc->attachment;
  try {
    deflate_attached(&attachment, {}, true);
    if (!spool_compressed(doc, err)) return false;
    const std::string checksum = pdf_hex_string(digest_finish(&attachment.md5));
    const auto data_index = static_cast<std::uint32_t>(doc->page_extents.size());
    doc->page_extents.push_back(SpoolExtent{
        attachment.spool_start,
        static_cast<std::size_t>(doc->spool->size - attachment.spool_start)});
    const std::string params = dictionary_text({{"/CheckSum", checksum},
                                                {"/ModDate", pdf_text_string(file.modified)},
                                                {"/Size", std::to_string(attachment.size)}});
    const std::uint32_t data = add_stream(
        &doc->objects,
        dictionary_text({{"/Filter", "/FlateDecode"},
                         {"/Params", params},
                         {"/Subtype", pdf_name(file.mime_type)},
                         {"/Type", "/EmbeddedFile"}}),
        StreamSource::spooled, data_index);
    const std::string name = pdf_text_string(file.name);
    const std::string data_reference = reference_text(data);
    doc->attached_file = add_object(
        &doc->objects,
        dictionary_text({{"/AFRelationship", pdf_name(file.relationship)},
                         {"/Desc", pdf_text_string(file.description)},
                         {"/EF", dictionary_text({{"/F", data_reference}, {"/UF", data_reference}})},
                         {"/F", name},
                         {"/Type", "/Filespec"},
                         {"/UF", name}}));
    doc->attached_file_key = name;
    doc->attachment.reset();
    return true;
  } catch (const std::exception& e) {
    *err = report_failure(doc->file_name, ATTACH_FAILURE, failure_reason(e));
    return false;
  }
}
