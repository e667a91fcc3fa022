#include "pdf/pdf_document.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

#include "base/failure_reason.h"
#include "os/atomic_file.h"
#include "pdf/content_stream.h"
#include "pdf/document_failure.h"
#include "pdf/document_pages.h"
#include "pdf/font_glyphs.h"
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

constexpr std::string_view CREATE_FAILURE = "cannot create the report document";
constexpr std::string_view FONT_FAILURE = "cannot add the report font";

// Author, Subject and Title, which the document information always has, empty unless set.
constexpr std::string_view EMPTY_INFO_KEYS[] = {"/Author", "/Subject", "/Title"};

// The output intent of a PDF/A document: the colours of its pages, DeviceRGB and DeviceGray,
// are meant as sRGB, whose profile (pdf/srgb_profile.h) it carries. The condition is the one
// the ICC registers under that name.
constexpr std::string_view OUTPUT_CONDITION = "sRGB IEC61966-2.1";
constexpr std::string_view OUTPUT_CONDITION_REGISTRY = "http://www.color.org";

std::string output_intents_text(std::uint32_t profile) {
  const std::string condition = pdf_text_string(OUTPUT_CONDITION);
  return "[ " +
         dictionary_text({{"/DestOutputProfile", reference_text(profile)},
                          {"/Info", condition},
                          {"/OutputConditionIdentifier", condition},
                          {"/RegistryName", pdf_text_string(OUTPUT_CONDITION_REGISTRY)},
                          {"/S", "/GTS_PDFA1"},
                          {"/Type", "/OutputIntent"}}) +
         " ]";
}

std::string catalog_text(const ReportDocument& doc) {
  PdfEntries entries = {{"/Type", "/Catalog"}, {"/Pages", reference_text(doc.page_tree.root)}};
  if (doc.outlines != 0) {
    entries.emplace_back("/Outlines", reference_text(doc.outlines));
    entries.emplace_back("/PageMode", "/UseOutlines");
  }
  if (doc.metadata != 0) entries.emplace_back("/Metadata", reference_text(doc.metadata));
  if (doc.output_profile != 0) {
    entries.emplace_back("/OutputIntents", output_intents_text(doc.output_profile));
  }
  if (doc.attached_file != 0) {
    const std::string file = reference_text(doc.attached_file);
    entries.emplace_back("/AF", "[ " + file + " ]");
    entries.emplace_back(
        "/Names",
        dictionary_text(
            {{"/EmbeddedFiles",
              dictionary_text({{"/Names", "[ " + doc.attached_file_key + " " + file + " ]"}})}}));
  }
  return dictionary_text(std::move(entries));
}

// The shared resources naming the fonts of `fonts`, a /Font dictionary's text.
std::string resources_text_of(std::string fonts) {
  return dictionary_text({{"/Font", std::move(fonts)}, {"/ProcSet", "[ /PDF /Text ]"}});
}

std::string resources_text(std::uint32_t font) {
  std::string fonts = "<< >>";
  if (font != 0) fonts = dictionary_text({{FONT_RESOURCE, reference_text(font)}});
  return resources_text_of(std::move(fonts));
}

// With embedded fonts, their objects and the resources naming them, made once every page is
// drawn and each face's glyphs are known; false with the message naming the font otherwise.
bool add_embedded_fonts(ReportDocument* doc, std::string* err) {
  if (doc->fonts.list == nullptr) return true;
  std::string fonts;
  if (!add_embedded_font_objects(doc->fonts, &doc->objects, &fonts, err)) return false;
  if (replace_object_text(&doc->objects, doc->resources, resources_text_of(std::move(fonts)))) {
    return true;
  }
  *err = doc->objects.failure;
  return false;
}

// Writes the document through an open stream, or into *memory when `file` is null; false
// with the writer's message on failure. Both outputs share one writer, so the bytes saved are
// the bytes rendered. The font's map lists the codes of every page, and the page tree every
// page, and the catalog names the outline: all three are made last.
bool write_pdf(ReportDocument* doc, FILE* file, std::string* memory, std::string* err) {
  try {
    if (!add_embedded_fonts(doc, err)) return false;
    // A failure here is the objects' own, which the writer gives as its reason.
    if (write_page_tree(&doc->objects, &doc->page_tree, doc->page_objects) &&
        replace_object_text(&doc->objects, doc->catalog, catalog_text(*doc)) &&
        doc->to_unicode != 0) {
      if (std::string* map = held_stream_data(&doc->objects, doc->to_unicode)) {
        *map = to_unicode_cmap(doc->drawn_codes);
      }
    }
    PdfTrailer trailer{
        .root = doc->catalog, .info = doc->info, .info_strings = doc->info_strings};
    if (doc->conformance == Conformance::pdfa_3b) {
      // PDF/A-3 is written to PDF 1.7, and asks for an end of line before every "endstream".
      trailer.version = "1.7";
      trailer.end_of_line_before_endstream = true;
    }
    return write_pdf_objects(
        doc->objects, trailer,
        SpooledStreams{.file = doc->spool.get(), .extents = &doc->page_extents}, file, memory, err);
  } catch (const std::exception& e) {
    *err = failure_reason(e);
    return false;
  }
}

}  // namespace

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
    std::string why;
    if (!objects_made(objects, &why)) {
      *err = report_failure(file_name, CREATE_FAILURE, why);
      return false;
    }
  } catch (const std::exception& e) {
    *err = report_failure(file_name, CREATE_FAILURE, failure_reason(e));
    return false;
  }
  return set_document_information(doc, {}, err);
}

bool set_document_information(ReportDocument* doc, const std::vector<InfoEntry>& entries,
                              std::string* err) {
  try {
    doc->info_entries = entries;
    std::vector<InfoEntry> all;
    if (doc->conformance == Conformance::none) {
      for (const std::string_view key : EMPTY_INFO_KEYS) all.push_back({std::string(key), ""});
    }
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
    if (!replace_object_text(&doc->objects, doc->info, dictionary_text(std::move(texts)))) {
      *err = report_failure(doc->file_name, CREATE_FAILURE, doc->objects.failure);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    *err = report_failure(doc->file_name, CREATE_FAILURE, failure_reason(e));
    return false;
  }
}

bool set_document_metadata(ReportDocument* doc, std::string_view xmp, std::string* err) {
  try {
    if (doc->metadata == 0) {
      doc->metadata = add_stream(&doc->objects, "<< /Subtype /XML /Type /Metadata >>",
                                 StreamSource::held_plain, 0);
    }
    std::string* data = held_stream_data(&doc->objects, doc->metadata);
    if (data == nullptr) {
      *err = report_failure(doc->file_name, CREATE_FAILURE, doc->objects.failure);
      return false;
    }
    data->assign(xmp);
    return true;
  } catch (const std::exception& e) {
    *err = report_failure(doc->file_name, CREATE_FAILURE, failure_reason(e));
    return false;
  }
}

bool set_document_fonts(ReportDocument* doc, std::shared_ptr<const FontList> list,
                        std::string* err) {
  try {
    doc->fonts = DocumentFonts{};
    doc->fonts.list = std::move(list);
    if (doc->fonts.list != nullptr) doc->fonts.uses.resize(doc->fonts.list->faces.size());
    return true;
  } catch (const std::exception& e) {
    *err = report_failure(doc->file_name, FONT_FAILURE, failure_reason(e));
    return false;
  }
}

bool register_font(ReportDocument* doc, std::string* err) {
  // Embedded faces are added once the pages are drawn (write_pdf()).
  if (doc->fonts.list != nullptr) return true;
  try {
    PdfObjects& objects = doc->objects;
    const std::uint32_t descriptor = add_object(&objects, FONT_DESCRIPTOR);
    const std::uint32_t cid_font =
        add_object(&objects, dictionary_text({{"/Type", "/Font"},
                                              {"/Subtype", "/CIDFontType0"},
                                              {"/BaseFont", pdf_name(FONT_NAME)},
                                              {"/CIDSystemInfo", CID_SYSTEM_INFO},
                                              {"/DW", "1000"},
                                              {"/W", cid_width_array()},
                                              {"/FontDescriptor", reference_text(descriptor)}}));
    // Its map is made when the document is written, once every code is drawn.
    const std::uint32_t to_unicode = add_stream(&objects, "<< >>", StreamSource::held, 0);
    const std::uint32_t font = add_object(
        &objects, dictionary_text({{"/Type", "/Font"},
                                   {"/Subtype", "/Type0"},
                                   {"/BaseFont", pdf_name(std::string(FONT_NAME) + "-" +
                                                          std::string(FONT_ENCODING))},
                                   {"/Encoding", pdf_name(FONT_ENCODING)},
                                   {"/DescendantFonts", "[ " + reference_text(cid_font) + " ]"},
                                   {"/ToUnicode", reference_text(to_unicode)}}));
    if (!replace_object_text(&objects, doc->resources, resources_text(font))) {
      *err = report_failure(doc->file_name, FONT_FAILURE, objects.failure);
      return false;
    }
    doc->to_unicode = to_unicode;
    return true;
  } catch (const std::exception& e) {
    *err = report_failure(doc->file_name, FONT_FAILURE, failure_reason(e));
    return false;
  }
}

bool save_document(ReportDocument* doc, std::string* err) {
  AtomicFile file;
  return write_to_temporary_file(doc, &file, err) && replace_with_temporary_file(doc, &file, err);
}

namespace {

// open_atomic_file() and commit_atomic_file() build names and messages, whose memory may run
// out: the exception is turned into the report's failure here, and a half-made file removed.
bool open_temporary_file(const ReportDocument& doc, AtomicFile* file, std::string* failure) {
  try {
    return open_atomic_file(doc.file_name, file, failure);
  } catch (const std::exception& e) {
    discard_atomic_file(file);
    *failure = failure_reason(e);
    return false;
  }
}

bool commit_temporary_file(AtomicFile* file, std::string* failure) {
  try {
    return commit_atomic_file(file, failure);
  } catch (const std::exception& e) {
    discard_atomic_file(file);
    *failure = failure_reason(e);
    return false;
  }
}

}  // namespace

bool write_to_temporary_file(ReportDocument* doc, AtomicFile* file, std::string* err) {
  if (!finish_pages(doc, err)) return false;
  std::string failure;
  if (!open_temporary_file(*doc, file, &failure)) {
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

std::string save_failure(const ReportDocument& doc, const AtomicFile& file, std::string_view why) {
  return file.final_file_in_use
             ? report_failure(doc.file_name, "cannot replace the report", FILE_IN_USE_REASON)
             : write_failure(doc.file_name, why);
}

bool replace_with_temporary_file(ReportDocument* doc, AtomicFile* file, std::string* err) {
  std::string failure;
  // A write that failed while writing (a full disk) fails the commit.
  if (!commit_temporary_file(file, &failure)) {
    *err = save_failure(*doc, *file, failure);
    return false;
  }
  return true;
}

bool render_document(ReportDocument* doc, std::string* pdf, std::string* err) {
  if (!finish_pages(doc, err)) return false;
  return write_pdf(doc, nullptr, pdf, err);
}
