/*
 * Streams the export into the report as an attachment while counting and hashing the same bytes,
 * then accepts it only if count and SHA-256 equal those in the provenance. The document calls
 * follow a fixed order: begin, add for each piece, and end only after the check has succeeded. A
 * failure on the way leaves the attachment unended and returns false.
 */
#include "run/export_attachment.h"

#include <chrono>
#include <cstdint>
#include <exception>

#include "base/failure_reason.h"
#include "base/located_error.h"
#include "os/file_reading.h"
#include "os/sha256.h"
#include "pdf/attached_file.h"
#include "report/recorded_names.h"
#include "run/run_clock.h"

namespace {

// The export is read again in pieces of this size.
constexpr std::size_t READ_PIECE = std::size_t{1} << 20;

constexpr const char* EXPORT_MIME_TYPE = "text/csv";
constexpr const char* EXPORT_DESCRIPTION = "The coverage export this report was made from";
constexpr const char* EXPORT_RELATIONSHIP = "Source";

// Reads the open export into the document's attachment; false with a message.
bool copy_export(ReportDocument* doc, const ReadableFile& file, const std::string& export_name,
                 Sha256* digest, std::uint64_t* size, std::string* err) {
  std::string piece(READ_PIECE, '\0');
  for (;;) {
    std::size_t got = 0;
    // *size is both the offset of the next read and the number of bytes taken so far, so the
    // caller must start it at 0.
    if (!read_file_at(file, *size, piece.data(), piece.size(), &got)) {
      *err = located_error(export_name, 0, "cannot read the export again to attach it");
      return false;
    }
    if (got == 0) return true;
    const std::string_view bytes(piece.data(), got);
    // The hash takes the very buffer that is attached, so a match speaks for the attached bytes
    // and not for a separate reading of the file.
    sha256_add(digest, bytes);
    *size += got;
    if (!add_attached_bytes(doc, bytes, err)) return false;
  }
}

}  // namespace

bool attach_export(ReportDocument* doc, const std::string& export_path,
                   const std::string& export_name, const ReportProvenance& provenance,
                   const std::string& modified, std::string* err) {
  ReadableFile file;
  FileStamp stamp;
  if (!open_regular_file(export_path, &file, &stamp)) {
    *err = located_error(export_name, 0, EXPORT_CHANGED_MESSAGE);
    return false;
  }
  bool attached = false;
  // Exceptions are turned into a message here so that control still reaches close_file() below.
  try {
    Sha256 digest;
    sha256_start(&digest);
    std::uint64_t size = 0;
    attached = begin_attached_file(doc, err) &&
               copy_export(doc, file, export_name, &digest, &size, err);
    std::string sha256;
    std::string why;
    // The digest is finished only after a full copy; otherwise *err already holds the message of
    // the step that failed and must not be replaced.
    if (attached && !sha256_hex(&digest, &sha256, &why)) {
      *err = located_error(export_name, 0, "cannot read the export: " + why);
      attached = false;
    } else if (attached && (std::to_string(size) != provenance.export_size ||
                            sha256 != provenance.export_sha256)) {
      *err = located_error(export_name, 0, EXPORT_CHANGED_MESSAGE);
      attached = false;
    }
  } catch (const std::exception& e) {
    *err = located_error(export_name, 0, "cannot read the export: " + failure_reason(e));
    attached = false;
  }
  close_file(&file);
  if (!attached) return false;
  // The stamp was taken when the file was opened, so the date belongs to the file that was read,
  // even if its path has been replaced since.
  const std::chrono::sys_seconds file_modified{std::chrono::seconds{stamp.modified_seconds}};
  return end_attached_file(doc,
                           AttachedFile{attachment_file_name(provenance.export_file_name),
                                        EXPORT_MIME_TYPE,
                                        modified.empty() ? jst_dates(file_modified).pdf_date
                                                         : modified,
                                        EXPORT_DESCRIPTION, EXPORT_RELATIONSHIP},
                           err);
}
