#include "pdf/document_conformance.h"

#include <exception>

#include "base/failure_reason.h"
#include "pdf/document_failure.h"
#include "pdf/pdf_objects.h"
#include "pdf/srgb_profile.h"

namespace {

constexpr std::string_view FAILURE = "cannot create the report document";

}  // namespace

bool set_document_conformance(ReportDocument* doc, Conformance conformance, std::string* err) {
  if (conformance == Conformance::none && doc->conformance == Conformance::none) return true;
  // The metadata and the pages are made for the conformance known when they are made.
  if (doc->metadata != 0 || !doc->page_objects.empty() || doc->conformance != Conformance::none) {
    *err = report_failure(doc->file_name, FAILURE,
                          "its conformance is set before its metadata and pages, and once");
    return false;
  }
  try {
    // Three components: the profile is of RGB.
    const std::uint32_t profile = add_stream(&doc->objects, "<< /N 3 >>", StreamSource::held, 0);
    held_stream_data(&doc->objects, profile)->assign(srgb_profile());
    doc->output_profile = profile;
    doc->conformance = conformance;
  } catch (const std::exception& e) {
    *err = report_failure(doc->file_name, FAILURE, failure_reason(e));
    return false;
  }
  // The information made without the conformance is made again under it.
  const std::vector<InfoEntry> entries = doc->info_entries;
  return set_document_information(doc, entries, err);
}
