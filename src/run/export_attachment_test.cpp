/*
 * Attaches an export to a one-page report, renders it and reads the result back with qpdf, a PDF
 * reader independent of the code under test. The first test follows the bytes and their
 * description through the finished PDF; the second gives a provenance or path that does not match
 * and expects the message alone. Both work in a temporary folder, which lets the files be named by
 * relative paths.
 */
#include "run/export_attachment.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFCryptoProvider.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "os/sha256.h"
#include "pdf/content_stream.h"
#include "pdf/document_pages.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

// A document of one page with the export at `path` attached, rendered; false with *err.
bool attach_and_render(const std::string& path, const ReportProvenance& provenance,
                       std::string* pdf, std::string* err) {
  ReportDocument doc;
  if (!create_document(&doc, "report.pdf", err) || !register_font(&doc, err)) return false;
  draw_string(&doc, 20, 500, "page");
  // The page is ended before the export is attached, as attach_export() expects its pages drawn.
  // The empty `modified` makes it take the date from the file's own time.
  return end_page(&doc, err) && attach_export(&doc, path, "engine.csv", provenance, "", err) &&
         render_document(&doc, pdf, err);
}

// Records the size as decimal text and the hash of `bytes`, the two values attach_export()
// compares; passing bytes other than the file's is how a changed export is imitated.
ReportProvenance provenance_of(const std::string& bytes, const std::string& name) {
  ReportProvenance provenance;
  provenance.export_file_name = name;
  provenance.export_size = std::to_string(bytes.size());
  provenance.export_sha256 = sha256_text(bytes);
  return provenance;
}

// The export's exact bytes come back from the report as its source, with what PDF asks of an
// embedded file: a small export and one whose compressed data spans many of the writer's reads.
TEST(ExportAttachment, TheExportComesBackWithItsSizeChecksumAndDate) {
  TempFolder folder(FolderRole::working);
  // A fixed seed gives the same export on every run, and the random digits keep it from
  // compressing to almost nothing.
  std::mt19937 random(7);
  std::string large;
  // A row has at least 15 bytes, so the export exceeds 4 MB and takes several of the 1 MiB pieces
  // that copy_export() reads.
  for (int i = 0; i < 300000; ++i) large += "f" + std::to_string(random()) + ",a.c,M,10,8\r\n";
  for (const std::string& bytes : {std::string("\"関数\",\"ソース\"\r\nf,a.c\r\n"), large}) {
    SCOPED_TRACE(bytes.size());
    write_file("engine.csv", bytes);
    // 2026-12-15 12:00:00 UTC, 21:00 in Japan.
    std::filesystem::last_write_time(
        "engine.csv", std::filesystem::file_time_type::clock::from_sys(
                          std::chrono::sys_seconds{std::chrono::seconds{1797336000}}));
    std::string pdf;
    std::string err;
    ASSERT_TRUE(attach_and_render("engine.csv", provenance_of(bytes, "エンジン.csv"), &pdf, &err))
        << err;
    QPDF read;
    read.processMemoryFile("report", pdf.data(), pdf.size());
    QPDFObjectHandle root = read.getRoot();
    ASSERT_TRUE(root.getKey("/AF").isArray());
    QPDFObjectHandle spec = root.getKey("/AF").getArrayItem(0);
    EXPECT_EQ(spec.getKey("/AFRelationship").getName(), "/Source");
    EXPECT_EQ(spec.getKey("/UF").getUTF8Value(), "エンジン.csv");
    EXPECT_EQ(spec.getKey("/F").getUTF8Value(), "エンジン.csv");
    QPDFEmbeddedFileDocumentHelper files(read);
    auto listed = files.getEmbeddedFile("エンジン.csv");
    ASSERT_TRUE(listed != nullptr);
    // The list of embedded files and /AF must lead to one and the same object, not to two
    // descriptions of the attachment.
    EXPECT_EQ(listed->getObjectHandle().getObjGen(), spec.getObjGen());
    QPDFObjectHandle stream = spec.getKey("/EF").getKey("/F");
    EXPECT_EQ(stream.getDict().getKey("/Subtype").getName(), "/text/csv");
    EXPECT_EQ(stream.getDict().getKey("/Filter").getName(), "/FlateDecode");
    QPDFObjectHandle params = stream.getDict().getKey("/Params");
    EXPECT_EQ(params.getKey("/Size").getIntValue(), static_cast<long long>(bytes.size()));
    std::shared_ptr<QPDFCryptoImpl> md5 = QPDFCryptoProvider::getImpl();
    md5->MD5_init();
    // The checksum is taken over the export as it was before compression, like /Size.
    md5->MD5_update(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    md5->MD5_finalize();
    QPDFCryptoImpl::MD5_Digest digest;
    md5->MD5_digest(digest);
    EXPECT_EQ(params.getKey("/CheckSum").getStringValue(),
              std::string(reinterpret_cast<const char*>(digest), sizeof digest));
    EXPECT_EQ(params.getKey("/ModDate").getUTF8Value(), "D:20261215210000+09'00'");
    const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_all);
    // Compared inside EXPECT_TRUE, so a mismatch does not print megabytes of data.
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()) ==
                bytes);
    // The name of its type as PDF writes a slash in a name.
    EXPECT_NE(pdf.find("/Subtype /text#2Fcsv"), std::string::npos);
  }
}

// Bytes other than those the report was made from are not attached: the run fails.
TEST(ExportAttachment, AnExportChangedMeanwhileFailsTheRun) {
  TempFolder folder(FolderRole::working);
  write_file("engine.csv", "f,a.c,M,10,8\n");
  // "other bytes" has the file's length of 13, so only the hash can tell it apart; "more bytes"
  // records 14. "gone" fails at opening, and its message still names engine.csv because messages
  // use the export's name, not its path.
  const struct {
    std::string name;
    ReportProvenance provenance;
    std::string path;
    std::string err;
  } cases[] = {
      {"other bytes", provenance_of("f,a.c,M,10,9\n", "engine.csv"), "engine.csv",
       "engine.csv: the export changed while the report was made; run again"},
      {"more bytes", provenance_of("f,a.c,M,10,8\nf", "engine.csv"), "engine.csv",
       "engine.csv: the export changed while the report was made; run again"},
      {"gone", provenance_of("f,a.c,M,10,8\n", "engine.csv"), "gone.csv",
       "engine.csv: the export changed while the report was made; run again"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string pdf;
    std::string err;
    EXPECT_FALSE(attach_and_render(c.path, c.provenance, &pdf, &err));
    EXPECT_EQ(err, c.err);
  }
}

}  // namespace
