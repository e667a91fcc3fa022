// The document written to a standard beyond PDF: PDF/A-3b (ISO 19005-3, level B), the form
// archives keep, which may carry the data the document was made from as an associated file.
//
// What the setting changes when the document is written: the header names PDF 1.7; every
// stream's data ends with an end of line before "endstream"; the catalog has an output intent
// (GTS_PDFA1) with the sRGB profile; the document information leaves out the empty Author,
// Title and Subject. The XMP metadata that identifies the file as PDF/A-3B, with an extension
// schema describing its own properties, is the caller's to give (pdf/xmp_packet.h). Without
// the setting every byte is as it always was.
#pragma once

#include <string>

#include "pdf/pdf_document.h"

// Sets the standard the document is written to. Call it after create_document() and before
// the metadata and the first page are made; a document's conformance is set once. Returns
// false with a message when memory runs out or when it comes too late.
bool set_document_conformance(ReportDocument* doc, Conformance conformance, std::string* err);
