#include "pdf/pdf_document.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "pdf/attached_file.h"
#include "pdf/content_stream.h"
#include "pdf/document_pages.h"
#include "pdf/pdf_outline.h"
#include "pdf/pdf_readback_test_util.h"
#include "support/files.h"
#include "support/system_reasons.h"
#include "support/temp_folder.h"

namespace {

// Saves a document of `pages` pages, each holding one line of text, as `file_name`.
bool save_pages(const std::string& file_name, int pages, std::string* err) {
  ReportDocument doc;
  if (!create_document(&doc, file_name, err) || !register_font(&doc, err)) return false;
  for (int page = 0; page < pages; ++page) {
    set_font(&doc, 10);
    draw_string(&doc, 20, 500, "page " + std::to_string(page + 1));
    if (!end_page(&doc, err)) return false;
  }
  return save_document(&doc, err);
}

TEST(PdfDocument, SavesLandscapePagesWithEmptyInfoAndReplacesTheOldFile) {
  TempFolder folder(FolderRole::working);
  std::string err;
  ASSERT_TRUE(save_pages("report.pdf", 1, &err)) << err;
  ASSERT_TRUE(save_pages("report.pdf", 3, &err)) << err;
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.pdf"});

  QPDF pdf;
  pdf.processFile("report.pdf");
  const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
  ASSERT_EQ(pages.size(), 3u);
  for (const QPDFPageObjectHelper& page : pages) {
    QPDFObjectHandle::Rectangle box =
        const_cast<QPDFPageObjectHelper&>(page).getMediaBox().getArrayAsRectangle();
    EXPECT_NEAR(box.urx - box.llx, 841.89, 0.01);
    EXPECT_NEAR(box.ury - box.lly, 595.28, 0.01);
  }
  QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
  for (const char* key : {"/Author", "/Title", "/Subject"}) {
    ASSERT_TRUE(info.hasKey(key)) << key;
    EXPECT_EQ(info.getKey(key).getUTF8Value(), "") << key;
  }
  EXPECT_EQ(parse_content(read_page_contents("report.pdf")[2]).texts[0].text, "page 3");
}

TEST(PdfDocument, SameDrawingGivesTheSameBytes) {
  TempFolder folder(FolderRole::working);
  std::string err;
  ASSERT_TRUE(save_pages("first.pdf", 2, &err)) << err;
  ASSERT_TRUE(save_pages("second.pdf", 2, &err)) << err;
  const std::string first = read_file("first.pdf");
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, read_file("second.pdf"));
}

// The pages' contents wait in a spool file, and each comes back whole and in its place when the
// document is written, however often it is written; the spool goes with the document.
TEST(PdfDocument, PagesComeBackFromTheSpoolUnseenAndRenderingGivesTheSavedBytes) {
  TempFolder folder(FolderRole::working);
  std::string err;
  ReportDocument doc;
  ASSERT_TRUE(create_document(&doc, "report.pdf", &err) && register_font(&doc, &err)) << err;
  constexpr int PAGES = 3;
  for (int page = 0; page < PAGES; ++page) {
    set_font(&doc, 10);
    // Pages of different sizes, the second larger than a file system page once compressed.
    for (int line = 0; line < (page == 1 ? 400 : 1); ++line) {
      draw_string(&doc, 20 + line, 500 - line, "page " + std::to_string(page + 1));
    }
    ASSERT_TRUE(end_page(&doc, &err)) << err;
  }
  std::string rendered;
  std::string rendered_again;
  ASSERT_TRUE(render_document(&doc, &rendered, &err)) << err;
  ASSERT_TRUE(render_document(&doc, &rendered_again, &err)) << err;
  ASSERT_TRUE(save_document(&doc, &err)) << err;
  EXPECT_TRUE(rendered == rendered_again);
  EXPECT_TRUE(read_file("report.pdf") == rendered);
  const std::vector<std::string> contents = read_page_contents("report.pdf");
  ASSERT_EQ(contents.size(), static_cast<std::size_t>(PAGES));
  for (int page = 0; page < PAGES; ++page) {
    const auto texts = parse_content(contents[page]).texts;
    ASSERT_EQ(texts.size(), page == 1 ? 400u : 1u);
    EXPECT_EQ(texts.back().text, "page " + std::to_string(page + 1));
  }
  doc = ReportDocument{};
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.pdf"});
}

TEST(PdfDocument, FailedSaveLeavesNoTemporaryFileAndTheOldFileIntact) {
  TempFolder folder(FolderRole::working);
  std::filesystem::create_directory("taken.pdf");
  {
    std::ofstream("taken.pdf/inside") << "kept";
    std::ofstream("plain") << "a file, not a folder";
  }
  const struct {
    const char* file_name;
    std::string message;
  } cases[] = {
      {"missing/report.pdf", "missing/report.pdf: cannot write the report: No such file or directory"},
      {"plain/report.pdf",
       std::string("plain/report.pdf: cannot write the report: ") + THROUGH_A_FILE_REASON},
      // A folder is never replaced: refused before anything is written.
      {"taken.pdf", "taken.pdf: cannot write the report: it is a folder"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(save_pages(c.file_name, 1, &err)) << c.file_name;
    EXPECT_EQ(err, c.message);
  }
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"plain", "taken.pdf"}));
  EXPECT_EQ(read_file("taken.pdf/inside"), "kept");
}

// Failures while the document is built or written name the report file, and leave no report.
TEST(PdfDocument, BuildAndWriteFailuresNameTheReportFile) {
  TempFolder folder(FolderRole::working);
  std::filesystem::create_directory("out");
  std::string err;
  ReportDocument doc;
  ASSERT_TRUE(create_document(&doc, "out/report.pdf", &err)) << err;
  doc.resources = 999;  // an object the document does not have
  EXPECT_FALSE(register_font(&doc, &err));
  EXPECT_EQ(err, "out/report.pdf: cannot add the report font: no PDF object 999");

  // A page that refers to an object the document does not have.
  ASSERT_TRUE(create_document(&doc, "out/report.pdf", &err)) << err;
  doc.resources = 999;
  ASSERT_TRUE(end_page(&doc, &err)) << err;
  EXPECT_FALSE(save_document(&doc, &err));
  EXPECT_EQ(err, "out/report.pdf: cannot write the report: no PDF object 999");
  EXPECT_FALSE(std::filesystem::exists("out/report.pdf"));
}

}  // namespace

namespace {

// Every object the writer puts in an object stream is written as QPDF writes the same object:
// the font's constant dictionaries and width array, information strings of every kind, outline
// titles, an attached file's /Filespec. The object streams are read with QPDF and each
// object's text in them set beside QPDF's own writing of it.
TEST(PdfDocument, ObjectsAreWrittenAsQpdfWritesThem) {
  TempFolder folder(FolderRole::working);
  std::string err;
  ReportDocument doc;
  ASSERT_TRUE(create_document(&doc, "report.pdf", &err)) << err;
  ASSERT_TRUE(set_document_information(
      &doc,
      {{"/Title", "報告 (C0) \\ 100%"},
       {"/Subject", "tab\tand\nline"},
       {"/Keywords", std::string("nul\0and\x7f", 8)},
       {"/Creator", "Ærø café"},
       {"/Producer", "covreport 1.0.0"}},
      &err))
      << err;
  ASSERT_TRUE(register_font(&doc, &err)) << err;
  set_font(&doc, 10);
  draw_string(&doc, 20, 500, "page");
  ASSERT_TRUE(end_page(&doc, &err)) << err;
  ASSERT_TRUE(add_outline(&doc, {{"Summary (モジュール)", 0, {{"a\\b", 0, {}}}}}, &err)) << err;
  ASSERT_TRUE(begin_attached_file(&doc, &err) && add_attached_bytes(&doc, "f,a.c\n", &err) &&
              end_attached_file(&doc,
                                {"エンジン.csv", "text/csv", "D:20261215210000+09'00'",
                                 "The export", "Source"},
                                &err))
      << err;
  std::string pdf;
  ASSERT_TRUE(render_document(&doc, &pdf, &err)) << err;

  QPDF read;
  read.processMemoryFile("report", pdf.data(), pdf.size());
  std::size_t compared = 0;
  for (QPDFObjectHandle stream : read.getAllObjects()) {
    if (!stream.isStream() || !stream.getDict().getKey("/Type").isNameAndEquals("/ObjStm")) {
      continue;
    }
    const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_all);
    const std::string text(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    const auto count = static_cast<std::size_t>(stream.getDict().getKey("/N").getIntValue());
    const auto first = static_cast<std::size_t>(stream.getDict().getKey("/First").getIntValue());
    std::istringstream header(text.substr(0, first));
    std::vector<std::pair<int, std::size_t>> members(count);
    for (auto& [number, offset] : members) header >> number >> offset;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t start = first + members[i].second;
      const std::size_t end = i + 1 < count ? first + members[i + 1].second : text.size();
      std::string written = text.substr(start, end - start);
      while (!written.empty() && written.back() == '\n') written.pop_back();
      EXPECT_EQ(written, read.getObjectByID(members[i].first, 0).unparseResolved());
      ++compared;
    }
  }
  EXPECT_GT(compared, 10u);
}

}  // namespace
