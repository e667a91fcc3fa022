// The document outline (bookmarks): entries that lead a reader to a page, the outline shown
// when the file is opened.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pdf/pdf_document.h"

struct OutlineEntry {
  std::string title;  // UTF-8
  std::size_t page = 0;  // from 0, in the order the pages were ended
  std::vector<OutlineEntry> children;
};

// Adds the entries as the document's outline, every entry open and leading to its whole page,
// and has the file open with the outline shown; nothing when there are no entries. Every page
// named must have been ended. Returns false with a message naming the report when memory runs
// out or a page named was not ended.
bool add_outline(ReportDocument* doc, const std::vector<OutlineEntry>& entries, std::string* err);
