// The run's work once the coverage tool has exported: decoding the export, the header probe,
// reading the table, and drawing and saving the report.
#pragma once

#include <ostream>
#include <string>

#include "run/run_settings.h"

// Decodes the export named in `settings`, writes the header probe's lines to `out`, reads the
// table and saves the report; *settings gets the export's encoding. The encoding is detected
// on a second thread while this one decodes, reads and draws on the likeliest encoding; the
// outcome (lines, report bytes, message) is always that of report_export_in_sequence().
// Returns false with a message.
bool report_export(RunSettings* settings, std::ostream& out, std::string* err);

// The same, each step after the other on one thread.
bool report_export_in_sequence(RunSettings* settings, std::ostream& out, std::string* err);
