#include "pdf/attached_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "base/failure_reason.h"
#include "os/digest.h"
#include "os/spool_file.h"
#include "pdf/document_failure.h"
#include "pdf/document_pages.h"
#include "pdf/pdf_objects.h"
#include "pdf/pdf_strings.h"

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
// False with the reason in *why where zlib refuses.
bool deflate_attached(AttachmentCompression* attachment, std::string_view bytes, bool finish,
                      std::string* why) {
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
      if (result == Z_STREAM_ERROR) {
        *why = "cannot compress the attached file";
        return false;
      }
    } while (zlib.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
  } while (!bytes.empty());
  return true;
}

bool attach_failed(ReportDocument* doc, std::string_view why, std::string* err) {
  *err = report_failure(doc->file_name, ATTACH_FAILURE, why);
  return false;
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
  try {
    // The spool's making allocates, the worker's thread among it.
    if (!finish_pages(doc, err) || !open_document_spool(doc, err)) return false;
    doc->attachment = std::make_shared<AttachmentCompression>();
    // zlib's one failure to start at a valid level is Z_MEM_ERROR.
    if (deflateInit(&doc->attachment->zlib, ATTACHMENT_LEVEL) != Z_OK) {
      return attach_failed(doc, NOT_ENOUGH_MEMORY, err);
    }
    doc->attachment->zlib_started = true;
    digest_start(&doc->attachment->md5, DigestAlgorithm::md5);
    doc->attachment->spool_start = doc->spool->size;
    return true;
  } catch (const std::exception& e) {
    return attach_failed(doc, failure_reason(e), err);
  }
}

bool add_attached_bytes(ReportDocument* doc, std::string_view bytes, std::string* err) {
  AttachmentCompression& attachment = *doc->attachment;
  try {
    digest_add(&attachment.md5, bytes);
    attachment.size += bytes.size();
    std::string why;
    if (!deflate_attached(&attachment, bytes, false, &why)) return attach_failed(doc, why, err);
  } catch (const std::exception& e) {
    return attach_failed(doc, failure_reason(e), err);
  }
  return attachment.compressed.size() < ATTACHMENT_PIECE || spool_compressed(doc, err);
}

bool end_attached_file(ReportDocument* doc, const AttachedFile& file, std::string* err) {
  AttachmentCompression& attachment = *doc->attachment;
  try {
    std::string why;
    if (!deflate_attached(&attachment, {}, true, &why)) return attach_failed(doc, why, err);
    if (!spool_compressed(doc, err)) return false;
    std::string md5;
    if (!digest_finish(&attachment.md5, &md5, &why)) return attach_failed(doc, why, err);
    const std::string checksum = pdf_hex_string(md5);
    const auto data_index = static_cast<std::uint32_t>(doc->page_extents.size());
    doc->page_extents.push_back(
        SpoolExtent{.offset = attachment.spool_start,
                    .size = static_cast<std::size_t>(doc->spool->size - attachment.spool_start)});
    const std::string params = dictionary_text({{"/CheckSum", checksum},
                                                {"/ModDate", pdf_text_string(file.modified)},
                                                {"/Size", std::to_string(attachment.size)}});
    const std::uint32_t data = add_stream(&doc->objects,
                                          dictionary_text({{"/Filter", "/FlateDecode"},
                                                           {"/Params", params},
                                                           {"/Subtype", pdf_name(file.mime_type)},
                                                           {"/Type", "/EmbeddedFile"}}),
                                          StreamSource::spooled, data_index);
    const std::string name = pdf_text_string(file.name);
    const std::string data_reference = reference_text(data);
    doc->attached_file =
        add_object(&doc->objects,
                   dictionary_text(
                       {{"/AFRelationship", pdf_name(file.relationship)},
                        {"/Desc", pdf_text_string(file.description)},
                        {"/EF", dictionary_text({{"/F", data_reference}, {"/UF", data_reference}})},
                        {"/F", name},
                        {"/Type", "/Filespec"},
                        {"/UF", name}}));
    // The object fails where the stream before it did, with the stream's reason.
    if (doc->attached_file == 0) return attach_failed(doc, doc->objects.failure, err);
    doc->attached_file_key = name;
    doc->attachment.reset();
    return true;
  } catch (const std::exception& e) {
    return attach_failed(doc, failure_reason(e), err);
  }
}
