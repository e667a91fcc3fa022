// What a report made with the export attached must carry, read back with QPDF as a viewer's
// attachments pane reads it.
#pragma once

#include <qpdf/QPDF.hh>

#include <string>
#include <string_view>

// Requires the report to carry one embedded file and no other: named `name` in the name tree
// and in its /F and /UF, its stream's decoded bytes `bytes`, its /Params /Size their number and
// /CheckSum their MD5, dated `modified`, of type text/csv, the catalog's /AF naming it as the
// report's source.
void require_attached_export(QPDF& report, std::string_view bytes, const std::string& name,
                             const std::string& modified);

// Requires the report to carry no embedded file and no /AF.
void require_no_attachment(QPDF& report);
