#include "summary/summarise_rows.h"

#include "export/export_reading.h"
#include "export/located_error.h"
#include "export/row_reader.h"
#include "summary/summary_rows.h"

bool summarise_rows(const ExportTable& rows, std::string_view summary_type,
                    ExportSummary* summary, std::string* err) {
  ExportRow row;
  RowReader reader;
  for (std::size_t r = 0; read_next_row(rows, &reader, &row); ++r) {
    tab_repair(&row);
    if (!walk_row(&summary->walk, &summary->store, &row, rows.export_name, row_line(rows, r),
                  err)) {
      return false;
    }
  }
  if (!createPDFList(&summary->walk.prot_dic, &summary->new_line_dict, MODULE_DICTIONARY,
                     summary_type, &summary->store, &summary->temp_pdf_data, err) ||
      !createPDFList(&summary->walk.empty_module_dic, &summary->new_line_dict,
                     EMPTY_MODULE_DICTIONARY, summary_type, &summary->store,
                     &summary->temp_pdf_data, err)) {
    // A summary figure comes from merged rows, so no single line is to blame: the message
    // names the export, and the module, source and column within it.
    *err = located_error(rows.export_name, 0, *err);
    return false;
  }
  return true;
}
