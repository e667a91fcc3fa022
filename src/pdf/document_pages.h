// The pages' contents on their way out of memory: each ended page's content is compressed (by a
// second thread where it is free) into a spool file beside the document, from which the writer
// reads it back when the document is written.
#pragma once

#include <string>

#include "pdf/pdf_document.h"

// Ends the page drawn so far and starts a new, empty one. The page's content waits in a spool
// file in the report's folder, which never outlives the document or the process. Returns false
// with a message naming the report when the spool file cannot be made, when a page could not be
// compressed or written to it (this one, or one before that the second thread compressed; a
// failure not told by the last page is told by the writing of the document), when a line of it
// could not be drawn (doc->drawing_failure), or when memory runs out.
bool end_page(ReportDocument* doc, std::string* err);

// Waits for the last page's content to be spooled: only then is the document whole. False with
// the message end_page() would give when that page failed or a line could not be drawn.
bool finish_pages(ReportDocument* doc, std::string* err);

// Makes the spool the pages' contents (and an attached file's data) wait in, the first time,
// with the compression that fills it. False with a message naming the report.
bool open_document_spool(ReportDocument* doc, std::string* err);
