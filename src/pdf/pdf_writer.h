// Writes the report's PDF objects as a file in the layout QPDF 11's writer gives the same
// objects with object streams generated, streams compressed and a deterministic /ID (the
// layout reports have always had), its streams compressed whole by libdeflate, so that a
// report made from the same export is the same file. Unlike QPDF, it needs no tree of objects
// in memory: a report of forty thousand pages is written from its objects' texts, with a few
// numbers per object beside them.
//
// The layout, as QPDF gives it:
// - Every object but the streams goes into an object stream. The candidates are listed as a
//   walk from the trailer meets them (depth first, references in the order they are written)
//   and cut into runs of at most 100, as even as they come; within a stream, its objects stand
//   in the order they were made.
// - Objects are numbered afresh as they are first referred to while writing, starting from the
//   catalog and the information dictionary; an object stream and all its objects are numbered
//   together when the first of them is met.
// - A cross-reference stream (PNG "up" predictor, compressed) ends the file; its dictionary is
//   the trailer, whose /ID is derived from an MD5 digest of every byte written before it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "os/spool_file.h"
#include "pdf/pdf_objects.h"

struct PdfTrailer {
  std::uint32_t root = 0;  // the catalog
  std::uint32_t info = 0;  // the information dictionary
  // The information dictionary's string values in the order of their keys, which the /ID is
  // derived from as well.
  std::vector<std::string> info_strings;
  // The file's form beyond the trailer: the PDF version its header names, and whether each
  // stream's data is followed by an end of line before "endstream" (PDF/A asks for one; the
  // layout above writes none, and its /Length counts the data alone either way).
  std::string_view version = "1.5";
  bool end_of_line_before_endstream = false;
};

// The spooled streams' data: the spool file and where each lies in it, by data index.
struct SpooledStreams {
  const SpoolFile* file = nullptr;
  const std::vector<SpoolExtent>* extents = nullptr;
};

// Writes the file to `file` when it is not null, a megabyte at a time (a failed write sets the
// stream's error flag), or else into *memory. False with the reason in *err when a spooled
// stream cannot be read back, data cannot be compressed, memory runs out ("not enough
// memory"), the objects refer to one that does not exist, or a change to them failed (their
// failure's reason).
bool write_pdf_objects(const PdfObjects& objects, const PdfTrailer& trailer,
                       const SpooledStreams& spooled, std::FILE* file, std::string* memory,
                       std::string* err);
