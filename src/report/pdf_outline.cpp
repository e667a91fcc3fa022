#include "report/pdf_outline.h"

#include <exception>

#include "base/located_error.h"

namespace {

// Adds the entries as the items under `parent`, linked in order, and returns how many items
// they show with every item open: /Count of the parent. An export of a module per function has
// as many items as rows, so the one /Fit name is shared by every destination rather than made
// for each; a name never changes, and it is written out in place wherever it stands.
long long add_items(QPDF& pdf, QPDFObjectHandle parent, const std::vector<OutlineEntry>& entries,
                    QPDFObjectHandle page_list, const QPDFObjectHandle& fit) {
  QPDFObjectHandle previous;
  long long shown = 0;
  for (const OutlineEntry& entry : entries) {
    QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(entry.title));
    item.replaceKey("/Parent", parent);
    QPDFObjectHandle page = page_list.getArrayItem(static_cast<int>(entry.page));
    item.replaceKey("/Dest", QPDFObjectHandle::newArray({page, fit}));
    if (previous.isInitialized()) {
      item.replaceKey("/Prev", previous);
      previous.replaceKey("/Next", item);
    } else {
      parent.replaceKey("/First", item);
    }
    if (!entry.children.empty()) {
      const long long below = add_items(pdf, item, entry.children, page_list, fit);
      item.replaceKey("/Count", QPDFObjectHandle::newInteger(below));
      shown += below;
    }
    ++shown;
    previous = item;
  }
  if (previous.isInitialized()) parent.replaceKey("/Last", previous);
  return shown;
}

}  // namespace

bool add_outline(ReportDocument* doc, const std::vector<OutlineEntry>& entries, std::string* err) {
  if (entries.empty()) return true;
  if (!add_ended_pages(doc, err)) return false;
  try {
    QPDF& pdf = *doc->pdf;
    QPDFObjectHandle outlines =
        pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    const long long shown = add_items(pdf, outlines, entries, doc->pages.getKey("/Kids"),
                                      QPDFObjectHandle::newName("/Fit"));
    outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(shown));
    QPDFObjectHandle catalog = pdf.getRoot();
    catalog.replaceKey("/Outlines", outlines);
    catalog.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
    return true;
  } catch (const std::exception& e) {
    *err = located_error(doc->file_name, 0, std::string("cannot add the outline to the report: ") +
                                                e.what());
    return false;
  }
}
