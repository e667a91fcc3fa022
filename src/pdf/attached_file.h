// Files carried inside the document, as a reader's attachments list shows them. Their data
// follows the pages' contents in the spool file, compressed by zlib's streams as it comes.
#pragma once

#include <string>
#include <string_view>

#include "pdf/pdf_document.h"

// A file carried inside the document, as a reader's attachments list shows it.
struct AttachedFile {
  std::string name;         // its file name, safe to save under: it names no folder
  std::string mime_type;    // "text/csv"
  std::string modified;     // its modification date, "D:YYYYMMDDHHmmSS+09'00'"
  std::string description;  // what it is to the document
  // What it is to the document, as /AFRelationship names it: "Source", "Data", ...
  std::string relationship;
};

// Attaches a file to the document, once every page is drawn: begin_attached_file(), then its
// bytes in pieces of any size with add_attached_bytes(), then end_attached_file(), which makes
// its objects with the size and MD5 checksum of the bytes given. The data is compressed into
// the spool file as it comes, so that a large file is never held in memory. Each returns
// false with a message naming the report when the spool cannot be written or memory runs out.
bool begin_attached_file(ReportDocument* doc, std::string* err);
bool add_attached_bytes(ReportDocument* doc, std::string_view bytes, std::string* err);
bool end_attached_file(ReportDocument* doc, const AttachedFile& file, std::string* err);
