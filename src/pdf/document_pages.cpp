/*
 * Ends the pages of a report: content goes through compression into a spool, and each page's
 * objects join the document's. end_page() opens the spool when there is none yet, hands over the
 * drawn content and files the extents that come back; finish_pages() collects those still
 * outstanding. Both fill doc->page_extents, which is indexed by page, and both stop first if a
 * line could not be drawn. A std::exception on the way is turned into a message and false.
 */
#include "pdf/document_pages.h"

#include <exception>
#include <memory>
#include <vector>

#include "base/failure_reason.h"
#include "os/spool_file.h"
#include "pdf/document_failure.h"
#include "pdf/page_compression.h"
#include "pdf/page_tree.h"
#include "pdf/pdf_objects.h"

namespace {

constexpr std::string_view ADD_PAGE_FAILURE = "cannot add a page to the report";

// A page whose content could not be compressed, or not be set aside.
std::string page_failure(const std::string& file_name, PageOutcome outcome, std::string_view why) {
  return outcome == PageOutcome::not_spooled ? write_failure(file_name, why)
                                             : report_failure(file_name, ADD_PAGE_FAILURE, why);
}

// Notes where each page's content went in the spool.
void record_spooled_contents(ReportDocument* doc, const std::vector<SpooledPage>& spooled) {
  std::vector<SpoolExtent>& extents = doc->page_extents;
  for (const SpooledPage& page : spooled) {
    // Tags are page indexes. With two extents held, a tag of 3 grows the list to four, and slot 2
    // keeps a default extent until its own page is recorded.
    if (extents.size() <= page.tag) extents.resize(page.tag + 1);
    extents[page.tag] = page.extent;
  }
}

// False with the page's message where a line could not be drawn.
bool check_drawing(const ReportDocument& doc, std::string* err) {
  if (doc.drawing_failure == nullptr) return true;
  *err = report_failure(doc.file_name, ADD_PAGE_FAILURE, doc.drawing_failure);
  return false;
}

}  // namespace

bool finish_pages(ReportDocument* doc, std::string* err) {
  try {
    if (!check_drawing(*doc, err)) return false;
    // Compression is set up together with the spool, so without it no content was handed over and
    // there is nothing to wait for.
    if (doc->compression == nullptr) return true;
    std::vector<SpooledPage> spooled;
    std::string why;
    const PageOutcome outcome = finish_page_compression(doc->compression.get(), &spooled, &why);
    if (outcome != PageOutcome::spooled) {
      *err = page_failure(doc->file_name, outcome, why);
      return false;
    }
    record_spooled_contents(doc, spooled);
    return true;
  } catch (const std::exception& e) {
    *err = report_failure(doc->file_name, ADD_PAGE_FAILURE, failure_reason(e));
    return false;
  }
}

bool open_document_spool(ReportDocument* doc, std::string* err) {
  if (doc->spool != nullptr) return true;
  auto spool = std::make_shared<SpoolFile>();
  std::string why;
  if (!open_spool_file(doc->file_name, spool.get(), &why)) {
    *err = write_failure(doc->file_name, why);
    return false;
  }
  // Set only once the file is open: after a failed open the pointer is still null, and the next
  // call tries again instead of returning true above.
  doc->spool = std::move(spool);
  doc->compression = std::make_shared<PageCompression>();
  start_page_compression(doc->compression.get(), doc->spool);
  return true;
}

bool end_page(ReportDocument* doc, std::string* err) {
  try {
    if (!check_drawing(*doc, err) || !open_document_spool(doc, err)) return false;
    std::string why;
    std::vector<SpooledPage> spooled;
    // The count of pages already ended is this page's index, 0 for the first. It tags the content
    // here, finds the parent and names the spooled stream below, so page_objects must not grow
    // until all three have used it.
    const PageOutcome outcome = compress_page(doc->compression.get(), &doc->content,
                                              doc->page_objects.size(), &spooled, &why);
    if (outcome != PageOutcome::spooled) {
      *err = page_failure(doc->file_name, outcome, why);
      return false;
    }
    record_spooled_contents(doc, spooled);
    // The page's objects: its content stream, found among the spooled pages by its index, and
    // the page.
    PdfObjects& objects = doc->objects;
    const std::uint32_t parent = page_parent(&objects, &doc->page_tree, doc->page_objects.size());
    const std::uint32_t contents =
        add_stream(&objects, "<< /Filter /FlateDecode >>", StreamSource::spooled,
                   static_cast<std::uint32_t>(doc->page_objects.size()));
    const std::uint32_t page =
        add_object(&objects, dictionary_text({{"/Type", "/Page"},
                                              {"/MediaBox", doc->page_box},
                                              {"/Parent", reference_text(parent)},
                                              {"/Resources", reference_text(doc->resources)},
                                              {"/Contents", reference_text(contents)}}));
    // The page fails where its parent or contents did, with their reason.
    if (page == 0) {
      *err = report_failure(doc->file_name, ADD_PAGE_FAILURE, objects.failure);
      return false;
    }
    // Last, so that a page that failed takes no index.
    doc->page_objects.push_back(page);
    return true;
  } catch (const std::exception& e) {
    *err = report_failure(doc->file_name, ADD_PAGE_FAILURE, failure_reason(e));
    return false;
  }
}
