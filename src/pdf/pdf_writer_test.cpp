#include "pdf/pdf_writer.h"

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "os/spool_file.h"
#include "pdf/deflate_data.h"
#include "support/temp_folder.h"

namespace {

// A document to write both ways: its objects, trailer, and the spool its pages' contents are in.
struct TestDocument {
  PdfObjects objects;
  PdfTrailer trailer;
  SpoolFile spool;
  std::vector<SpoolExtent> extents;
};

struct Shape {
  int pages;
  int outline_items;
  std::size_t held_size;
  // The size of spooled data larger than the writer reads at once (an attached file's), or 0.
  std::size_t large_spooled_size = 0;
};

// A document like a report, with what the writer must get right drawn from a seeded generator:
// pages of random compressed content, an outline chained back and forth, a held stream and an
// uncompressed one, titles needing escapes or UTF-16, and an object nothing refers to.
void make_document(const Shape& shape, TestDocument* doc) {
  std::mt19937 random(static_cast<unsigned>(shape.pages * 131 + shape.outline_items));
  Deflater deflater;
  std::string why;
  ASSERT_TRUE(open_spool_file("report.pdf", &doc->spool, &why)) << why;
  PdfObjects& objects = doc->objects;
  const std::uint32_t catalog = add_object(&objects, "");
  const std::uint32_t pages = add_object(&objects, "");
  const std::uint32_t info =
      add_object(&objects, "<< /Author (a\\(b\\)) /Subject () /Title " +
                               QPDFObjectHandle::newUnicodeString("報告").unparse() + " >>");
  const std::uint32_t held = add_stream(&objects, "<< >>", StreamSource::held, 0);
  for (std::size_t i = 0; i < shape.held_size; ++i) {
    held_stream_data(&objects, held)->push_back(static_cast<char>('a' + random() % 3));
  }
  const std::uint32_t resources = add_object(
      &objects, "<< /Font << /F1 " + reference_text(held) + " >> /ProcSet [ /PDF /Text ] >>");
  add_object(&objects, "<< /Unused true >>");
  std::vector<std::uint32_t> page_objects;
  for (int page = 0; page < shape.pages; ++page) {
    std::string content(100 + random() % 900, ' ');
    for (char& c : content) c = static_cast<char>(random());
    std::string packed;
    ASSERT_TRUE(deflate_data(&deflater, content, &packed, &why)) << why;
    doc->extents.push_back(SpoolExtent{doc->spool.size, packed.size()});
    ASSERT_TRUE(append_to_spool_file(&doc->spool, packed, &why)) << why;
    const std::uint32_t contents =
        add_stream(&objects, "<< /Filter /FlateDecode >>", StreamSource::spooled,
                   static_cast<std::uint32_t>(page));
    page_objects.push_back(
        add_object(&objects, dictionary_text({{"/Type", "/Page"},
                                              {"/MediaBox", "[ 0 0 841.89 595.276 ]"},
                                              {"/Parent", reference_text(pages)},
                                              {"/Resources", reference_text(resources)},
                                              {"/Contents", reference_text(contents)}})));
  }
  std::string kids;
  for (const std::uint32_t page : page_objects) kids += ' ' + reference_text(page);
  replace_object_text(
      &objects, pages,
      "<< /Count " + std::to_string(shape.pages) + " /Kids [" + kids + " ] /Type /Pages >>");
  // XMP metadata, which QPDF leaves uncompressed, as readers look for it.
  const std::uint32_t metadata =
      add_stream(&objects, "<< /Subtype /XML /Type /Metadata >>", StreamSource::held_plain, 0);
  held_stream_data(&objects, metadata)
      ->assign("<?xpacket begin=\"\"?><x:xmpmeta " + std::string(shape.held_size, ' ') + "/>");
  PdfEntries catalog_entries = {{"/Type", "/Catalog"},
                                {"/Pages", reference_text(pages)},
                                {"/Metadata", reference_text(metadata)}};
  if (shape.large_spooled_size > 0) {
    std::string data(shape.large_spooled_size, ' ');
    for (char& c : data) c = static_cast<char>(random());
    std::string packed;
    ASSERT_TRUE(deflate_data(&deflater, data, &packed, &why)) << why;
    doc->extents.push_back(SpoolExtent{doc->spool.size, packed.size()});
    ASSERT_TRUE(append_to_spool_file(&doc->spool, packed, &why)) << why;
    const std::uint32_t file =
        add_stream(&objects, "<< /Filter /FlateDecode /Type /EmbeddedFile >>",
                   StreamSource::spooled, static_cast<std::uint32_t>(doc->extents.size() - 1));
    catalog_entries.emplace_back("/AF", "[ " + reference_text(file) + " ]");
  }
  if (shape.outline_items > 0) {
    const std::uint32_t outlines = add_object(&objects, "");
    std::vector<std::uint32_t> items;
    for (int i = 0; i < shape.outline_items; ++i) items.push_back(add_object(&objects, ""));
    const std::vector<std::string> titles = {"plain", "paren (", "back\\slash", "日本語", "tab\t"};
    for (int i = 0; i < shape.outline_items; ++i) {
      PdfEntries entries = {
          {"/Title", QPDFObjectHandle::newUnicodeString(titles[i % titles.size()]).unparse()},
          {"/Parent", reference_text(outlines)}};
      if (!page_objects.empty()) {
        const std::uint32_t page = page_objects[i % page_objects.size()];
        entries.emplace_back("/Dest", "[ " + reference_text(page) + " /Fit ]");
      }
      if (i > 0) entries.emplace_back("/Prev", reference_text(items[i - 1]));
      if (i + 1 < shape.outline_items) entries.emplace_back("/Next", reference_text(items[i + 1]));
      replace_object_text(&objects, items[i], dictionary_text(std::move(entries)));
    }
    replace_object_text(&objects, outlines,
                        dictionary_text({{"/Type", "/Outlines"},
                                         {"/First", reference_text(items.front())},
                                         {"/Last", reference_text(items.back())},
                                         {"/Count", std::to_string(shape.outline_items)}}));
    catalog_entries.emplace_back("/Outlines", reference_text(outlines));
  }
  replace_object_text(&objects, catalog, dictionary_text(std::move(catalog_entries)));
  doc->trailer = PdfTrailer{catalog, info, {"a(b)", "", ""}};
  doc->trailer.info_strings[2] = QPDFObjectHandle::newUnicodeString("報告").getStringValue();
}

// An object's text in PDF syntax, its references as QPDF reads them: by the numbers the
// objects were made with.
std::string pdf_syntax(std::string_view text, const PdfObjects& objects) {
  std::vector<std::uint32_t> same(objects.objects.size() + 1);
  for (std::uint32_t number = 0; number < same.size(); ++number) same[number] = number;
  std::string syntax;
  std::string err;
  EXPECT_TRUE(append_with_numbers(text, same, &syntax, &err)) << err;
  return syntax;
}

// The same document built in QPDF, object for object and number for number, and written by
// QPDF's own writer with the report's settings.
std::string written_by_qpdf(const TestDocument& doc) {
  QPDF pdf;
  pdf.emptyPDF();
  const std::size_t count = doc.objects.objects.size();
  for (std::uint32_t number = 3; number <= count; ++number) {
    QPDFObjectHandle made = doc.objects.objects[number - 1].stream == StreamSource::none
                                ? pdf.makeIndirectObject(QPDFObjectHandle::newNull())
                                : pdf.newStream();
    if (made.getObjectID() != static_cast<int>(number)) throw std::logic_error("numbering");
  }
  for (std::uint32_t number = 1; number <= count; ++number) {
    const PdfObject& object = doc.objects.objects[number - 1];
    QPDFObjectHandle parsed =
        QPDFObjectHandle::parse(&pdf, pdf_syntax(object_text(doc.objects, number), doc.objects));
    if (object.stream == StreamSource::none) {
      pdf.replaceObject(QPDFObjGen(static_cast<int>(number), 0), parsed);
      continue;
    }
    QPDFObjectHandle stream = pdf.getObjectByID(static_cast<int>(number), 0);
    for (const std::string& key : parsed.getKeys()) {
      if (key != "/Filter") stream.getDict().replaceKey(key, parsed.getKey(key));
    }
    if (object.stream == StreamSource::held || object.stream == StreamSource::held_plain) {
      stream.replaceStreamData(doc.objects.held_data[object.data_index],
                               QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    } else {
      const SpoolExtent& extent = doc.extents[object.data_index];
      std::string data(extent.size, '\0');
      std::string why;
      if (!read_spool_file(doc.spool, extent.offset, extent.size, data.data(), &why)) {
        throw std::runtime_error(why);
      }
      stream.replaceStreamData(data, parsed.getKey("/Filter"), QPDFObjectHandle::newNull());
    }
  }
  pdf.getTrailer().replaceKey("/Info", pdf.getObjectByID(static_cast<int>(doc.trailer.info), 0));
  QPDFWriter writer(pdf);
  writer.setOutputMemory();
  writer.setStreamDataMode(qpdf_s_compress);
  writer.setObjectStreamMode(qpdf_o_generate);
  writer.setDeterministicID(true);
  writer.write();
  std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
  return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

// The layout of a file as QPDF reads it, the streams' data decompressed: every object in the
// order it stands in the file, or in its object stream at its place there, each with its
// number, its text and a stream's data; and the trailer but its /ID, which is a digest of the
// compressed bytes, and its /Length.
std::vector<std::string> layout_of(const std::string& pdf) {
  QPDF read;
  read.processMemoryFile("layout", pdf.data(), pdf.size());
  std::vector<std::pair<long long, std::string>> at_offsets;
  std::vector<std::string> layout;
  for (const auto& [object, entry] : read.getXRefTable()) {
    QPDFObjectHandle handle = read.getObjectByObjGen(object);
    std::string text = std::to_string(object.getObj()) + ": ";
    if (handle.isStream()) {
      QPDFObjectHandle dictionary = handle.getDict().shallowCopy();
      dictionary.removeKey("/Length");
      dictionary.removeKey("/ID");  // the cross-reference stream's, which the trailer is
      text += dictionary.unparse();
      // The cross-reference stream's rows hold the offsets, which differ with the compressor;
      // the entries themselves are the layout above.
      if (!dictionary.getKey("/Type").isNameAndEquals("/XRef")) {
        const std::shared_ptr<Buffer> data = handle.getStreamData(qpdf_dl_all);
        text += " stream " +
                std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
      }
    } else {
      text += handle.unparse();
    }
    if (entry.getType() == 2) {
      layout.push_back("in object stream " + std::to_string(entry.getObjStreamNumber()) + " at " +
                       std::to_string(entry.getObjStreamIndex()) + ": " + text);
    } else {
      at_offsets.emplace_back(entry.getOffset(), text);
    }
  }
  std::sort(at_offsets.begin(), at_offsets.end());
  for (const auto& [offset, text] : at_offsets) layout.push_back("in the file: " + text);
  QPDFObjectHandle trailer = read.getTrailer().shallowCopy();
  trailer.removeKey("/ID");
  trailer.removeKey("/Length");
  layout.push_back("trailer: " + trailer.unparse());
  return layout;
}

// The layout QPDF gives the same objects, its streams decompressed as ours (ours compressed by
// libdeflate, QPDF's by zlib): where one object stream holds all (100 objects at most: a
// document, its page tree, information and resources with 96 pages), where the objects are cut
// into several streams (one more page), where offsets need three bytes, with and without an
// outline, with a spooled stream of several times the writer's window.
TEST(PdfWriter, WritesTheLayoutQpdfWrites) {
  TempFolder folder(FolderRole::working);
  const std::vector<Shape> shapes = {
      // A table laid out by hand:
      // clang-format off
      {0, 0, 0}, {1, 0, 10}, {1, 3, 0}, {40, 57, 300}, {96, 0, 5000}, {97, 0, 0}, {150, 140, 70},
      {2, 1, 0, (std::size_t{5} << 20) / 2},
      // clang-format on
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.pages) + " pages, " + std::to_string(shape.outline_items) +
                 " items");
    TestDocument doc;
    make_document(shape, &doc);
    std::string ours;
    std::string err;
    ASSERT_TRUE(write_pdf_objects(doc.objects, doc.trailer,
                                  SpooledStreams{&doc.spool, &doc.extents}, nullptr, &ours, &err))
        << err;
    const std::vector<std::string> ours_layout = layout_of(ours);
    const std::vector<std::string> theirs_layout = layout_of(written_by_qpdf(doc));
    ASSERT_EQ(ours_layout.size(), theirs_layout.size());
    for (std::size_t i = 0; i < ours_layout.size(); ++i) {
      EXPECT_TRUE(ours_layout[i] == theirs_layout[i]) << ours_layout[i].substr(0, 300) << "\n"
                                                      << theirs_layout[i].substr(0, 300);
    }
  }
}

// The file written through a stream is the file written into memory.
TEST(PdfWriter, WritingToAFileGivesTheBytesWrittenToMemory) {
  TempFolder folder(FolderRole::working);
  TestDocument doc;
  make_document(Shape{300, 10, 100}, &doc);
  std::string in_memory;
  std::string err;
  ASSERT_TRUE(write_pdf_objects(doc.objects, doc.trailer, SpooledStreams{&doc.spool, &doc.extents},
                                nullptr, &in_memory, &err))
      << err;
  std::FILE* file = std::fopen("written.pdf", "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(write_pdf_objects(doc.objects, doc.trailer, SpooledStreams{&doc.spool, &doc.extents},
                                file, nullptr, &err))
      << err;
  ASSERT_EQ(std::fclose(file), 0);
  std::string written(in_memory.size() + 1, '\0');
  file = std::fopen("written.pdf", "rb");
  ASSERT_NE(file, nullptr);
  written.resize(std::fread(written.data(), 1, written.size(), file));
  std::fclose(file);
  EXPECT_TRUE(written == in_memory);
}

// Each failure comes back as false with its reason, none as an exception: a page's content
// past the end of the spool, references to objects that do not exist, a stream whose
// dictionary is not one, an attached file's data that cannot be read back.
TEST(PdfWriter, FailuresAreReturnedWithTheirReason) {
  TempFolder folder(FolderRole::working);
  struct Case {
    const char* what;
    void (*spoil)(TestDocument* doc);
    std::string message;
    std::size_t large_spooled_size = 0;
  };
  // The held stream, the font's in the test document: its dictionary is the fourth object.
  constexpr std::uint32_t HELD_STREAM = 4;
  const std::vector<Case> cases = {
      {"a page's content past the spool's end",
       [](TestDocument* doc) { doc->extents[1].offset = doc->spool.size; },
       "cannot read back a page's content: the file ended early"},
      {"an extent that does not exist", [](TestDocument* doc) { doc->extents.pop_back(); },
       "no spooled data for a PDF stream"},
      {"a reference from the catalog",
       [](TestDocument* doc) {
         replace_object_text(&doc->objects, doc->trailer.root,
                             "<< /Pages \x01"
                             "999\x02 >>");
       },
       "no PDF object 999"},
      {"a trailer's root that does not exist", [](TestDocument* doc) { doc->trailer.root = 999; },
       "no PDF object 999"},
      {"a reference that does not end",
       [](TestDocument* doc) {
         replace_object_text(&doc->objects, doc->trailer.root,
                             "<< /Pages \x01"
                             "2 >>");
       },
       "a PDF object's text holds a broken reference"},
      {"a change the objects refused",
       [](TestDocument* doc) { replace_object_text(&doc->objects, 999, "<< >>"); },
       "no PDF object 999"},
      {"a stream's dictionary that is an array",
       [](TestDocument* doc) { replace_object_text(&doc->objects, HELD_STREAM, "[ ]"); },
       "a PDF stream's dictionary is not a dictionary"},
      {"an attached file's data past the spool's end",
       [](TestDocument* doc) { doc->extents.back().offset = doc->spool.size; },
       "cannot read back an attached file: the file ended early", std::size_t{5} << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDocument doc;
    make_document(Shape{2, 0, 0, c.large_spooled_size}, &doc);
    c.spoil(&doc);
    std::string out;
    std::string err;
    bool written = true;
    EXPECT_NO_THROW(written = write_pdf_objects(doc.objects, doc.trailer,
                                                SpooledStreams{&doc.spool, &doc.extents}, nullptr,
                                                &out, &err));
    EXPECT_FALSE(written);
    EXPECT_EQ(err, c.message);
  }
}

}  // namespace
