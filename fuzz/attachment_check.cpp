/*
 * Walks a finished report from the catalog down to the bytes of its embedded file and stops the
 * fuzzer at the first thing that does not match the input. The checks go from the name tree to the
 * file specification, then the catalog's association, the stream and its parameters, and later
 * ones rely on what earlier ones settled. Exceptions from QPDF are not caught here; the pipeline
 * target's caller turns them into a failed check. The opposite check covers reports made without
 * an attachment.
 */
#include "attachment_check.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFCryptoProvider.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>

#include <memory>

#include "fuzz_checks.h"

namespace {

// QPDF's own MD5, so that the checksum is not checked by the code that made it.
std::string md5_of(std::string_view bytes) {
  const std::shared_ptr<QPDFCryptoImpl> crypto = QPDFCryptoProvider::getImpl();
  crypto->MD5_init();
  crypto->MD5_update(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  crypto->MD5_finalize();
  QPDFCryptoImpl::MD5_Digest digest;
  crypto->MD5_digest(digest);
  // The digest is 16 raw bytes, not hex, and may hold zero bytes, so the length is passed
  // explicitly.
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

// A text string of a dictionary, or what says it is not one.
std::string text_of(QPDFObjectHandle dictionary, const std::string& key) {
  QPDFObjectHandle value = dictionary.getKey(key);
  // A missing key reads as null and gives "(not a string: null)", so a comparison fails with a
  // telling message instead of throwing.
  return value.isString() ? value.getUTF8Value() : "(not a string: " + value.unparse() + ")";
}

}  // namespace

void require_attached_export(QPDF& report, std::string_view bytes, const std::string& name,
                             const std::string& modified) {
  QPDFEmbeddedFileDocumentHelper attachments(report);
  const auto files = attachments.getEmbeddedFiles();
  fuzz_require(files.size() == 1, "the report carries " + std::to_string(files.size()) +
                                      " embedded files, not the export alone");
  // Taking the first entry relies on the count of one required just above.
  fuzz_require(files.begin()->first == name,
               "the name tree names the export \"" + files.begin()->first + "\"");
  QPDFObjectHandle filespec = files.begin()->second->getObjectHandle();
  fuzz_require(text_of(filespec, "/F") == name && text_of(filespec, "/UF") == name,
               "the /Filespec dictionary names the export \"" + text_of(filespec, "/F") +
                   "\" and \"" + text_of(filespec, "/UF") + "\"");
  fuzz_require(filespec.getKey("/AFRelationship").isNameAndEquals("/Source"),
               "the attachment is not the report's source: " +
                   filespec.getKey("/AFRelationship").unparse());
  QPDFObjectHandle af = report.getRoot().getKey("/AF");
  // Compares object numbers, not contents: an equal copy of the dictionary would not pass.
  fuzz_require(af.isArray() && af.getArrayNItems() == 1 &&
                   af.getArrayItem(0).getObjGen() == filespec.getObjGen(),
               "the catalog's /AF is not the export's /Filespec dictionary: " + af.unparse());

  QPDFObjectHandle streams = filespec.getKey("/EF");
  QPDFObjectHandle stream = streams.getKey("/UF");
  // Once both keys lead to the same object, checking one stream below covers both.
  fuzz_require(stream.isStream() && streams.getKey("/F").isStream() &&
                   streams.getKey("/F").getObjGen() == stream.getObjGen(),
               "/EF's /F and /UF are not one stream: " + streams.unparse());
  QPDFObjectHandle dict = stream.getDict();
  // QPDF holds names with their escapes resolved, so the slash written as #2F in the file compares
  // as a plain one.
  fuzz_require(dict.getKey("/Type").isNameAndEquals("/EmbeddedFile") &&
                   dict.getKey("/Subtype").isNameAndEquals("/text/csv"),
               "the embedded file's type is " + dict.getKey("/Type").unparse() + " " +
                   dict.getKey("/Subtype").unparse());
  // Decodes through the stream's filters, so the comparison holds however the stream is
  // compressed. The view below points into this buffer, which must outlive it.
  const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_all);
  const std::string_view attached(reinterpret_cast<const char*>(data->getBuffer()),
                                  data->getSize());
  fuzz_require(attached == bytes, "the attached bytes (" + std::to_string(attached.size()) +
                                      ") are not the export's (" +
                                      std::to_string(bytes.size()) + ")");

  QPDFObjectHandle params = dict.getKey("/Params");
  QPDFObjectHandle size = params.getKey("/Size");
  fuzz_require(size.isInteger() && size.getIntValue() == static_cast<long long>(bytes.size()),
               "/Params /Size is " + size.unparse() + " for " + std::to_string(bytes.size()) +
                   " bytes");
  QPDFObjectHandle checksum = params.getKey("/CheckSum");
  // Takes the string's raw bytes, since converting a binary digest to UTF-8 would alter it.
  fuzz_require(checksum.isString() && checksum.getStringValue() == md5_of(bytes),
               "/Params /CheckSum is not the MD5 of the export: " + checksum.unparse());
  // The pipeline target dates its export 1797338096, which is 12:34:56 UTC, and so expects
  // D:20261215213456+09'00' here.
  fuzz_require(text_of(params, "/ModDate") == modified,
               "/Params /ModDate is " + text_of(params, "/ModDate") + ", not " + modified);
}

void require_no_attachment(QPDF& report) {
  fuzz_require(!QPDFEmbeddedFileDocumentHelper(report).hasEmbeddedFiles(),
               "a report made without the export attached carries an embedded file");
  // Checked apart from the name tree, because a leftover association would not show up there.
  fuzz_require(!report.getRoot().hasKey("/AF"),
               "a report made without the export attached has an /AF");
}
