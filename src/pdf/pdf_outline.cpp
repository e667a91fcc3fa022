#include "pdf/pdf_outline.h"

#include <cstdint>
#include <exception>

#include "base/failure_reason.h"
#include "base/located_error.h"
#include "pdf/pdf_strings.h"

namespace {

// The numbers of the entries' items and all below them, in the order the items are made: each
// entry before its children, and those before its next sibling; with, for each item, how
// many numbers it and the items below it take.
struct ItemNumbers {
  std::vector<std::uint32_t> numbers;
  std::vector<std::size_t> spans;
};

void number_items(PdfObjects* objects, const std::vector<OutlineEntry>& entries,
                  ItemNumbers* items) {
  for (const OutlineEntry& entry : entries) {
    const std::size_t index = items->numbers.size();
    items->numbers.push_back(add_object(objects, ""));
    items->spans.push_back(0);
    number_items(objects, entry.children, items);
    items->spans[index] = items->numbers.size() - index;
  }
}

// Writes the entries as the items under `parent`, linked in order, the first of them at
// `index` among the numbers taken, and returns how many items they show with every item open:
// /Count of the parent. Sets *first and *last to the first and last item's numbers.
long long fill_items(ReportDocument* doc, std::uint32_t parent,
                     const std::vector<OutlineEntry>& entries, const ItemNumbers& items,
                     std::size_t index, std::uint32_t* first, std::uint32_t* last) {
  long long shown = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const OutlineEntry& entry = entries[i];
    const std::uint32_t item = items.numbers.at(index);
    PdfEntries text = {
        {"/Title", pdf_text_string(entry.title)},
        {"/Parent", reference_text(parent)},
        {"/Dest", "[ " + reference_text(doc->page_objects.at(entry.page)) + " /Fit ]"}};
    if (i > 0) text.emplace_back("/Prev", reference_text(*last));
    const std::size_t next_index = index + items.spans.at(index);
    if (i + 1 < entries.size()) {
      text.emplace_back("/Next", reference_text(items.numbers.at(next_index)));
    }
    if (!entry.children.empty()) {
      std::uint32_t first_child = 0;
      std::uint32_t last_child = 0;
      const long long below =
          fill_items(doc, item, entry.children, items, index + 1, &first_child, &last_child);
      text.emplace_back("/First", reference_text(first_child));
      text.emplace_back("/Last", reference_text(last_child));
      text.emplace_back("/Count", std::to_string(below));
      shown += below;
    }
    replace_object_text(&doc->objects, item, dictionary_text(std::move(text)));
    if (i == 0) *first = item;
    *last = item;
    ++shown;
    index = next_index;
  }
  return shown;
}

std::string outline_failure(const ReportDocument& doc, const std::string& why) {
  return located_error(doc.file_name, 0, "cannot add the outline to the report: " + why);
}

}  // namespace

bool add_outline(ReportDocument* doc, const std::vector<OutlineEntry>& entries, std::string* err) {
  if (entries.empty()) return true;
  try {
    const std::uint32_t outlines = add_object(&doc->objects, "");
    ItemNumbers items;
    number_items(&doc->objects, entries, &items);
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    const long long shown = fill_items(doc, outlines, entries, items, 0, &first, &last);
    // The last change fails where any before it did, with the first failure's reason.
    if (!replace_object_text(&doc->objects, outlines,
                             dictionary_text({{"/Type", "/Outlines"},
                                              {"/First", reference_text(first)},
                                              {"/Last", reference_text(last)},
                                              {"/Count", std::to_string(shown)}}))) {
      *err = outline_failure(*doc, doc->objects.failure);
      return false;
    }
    doc->outlines = outlines;
    return true;
  } catch (const std::exception& e) {
    *err = outline_failure(*doc, failure_reason(e));
    return false;
  }
}
