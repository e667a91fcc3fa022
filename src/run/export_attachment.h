// --attach-export: the export's exact bytes carried inside the report, as an embedded file that
// is the report's source, so that a report and what it was made from cannot be parted.
#pragma once

#include <string>

#include "pdf/pdf_document.h"
#include "report/report_metadata.h"

// The export is read again from `export_path`, a piece at a time, into the document, whose
// pages are all drawn, as an attachment named as `provenance` names the export, of type
// text/csv, dated `modified` (a PDF date) or, where that is empty, by the file's modification
// time in Japan Standard Time. The bytes attached must be the bytes the report was made from:
// where their number or SHA-256 differs from `provenance`'s (the export was changed or
// replaced meanwhile), nothing is attached and the run fails. Returns false with a message naming the export, or the report where the document
// fails.
bool attach_export(ReportDocument* doc, const std::string& export_path,
                   const std::string& export_name, const ReportProvenance& provenance,
                   const std::string& modified, std::string* err);

inline constexpr const char* EXPORT_CHANGED_MESSAGE =
    "the export changed while the report was made; run again";
