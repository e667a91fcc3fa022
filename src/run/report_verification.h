// covreport --verify REPORT.pdf: makes the report again, in memory, from the export it carries
// (or the one --export gives) with everything it records of its making, and compares the two
// byte for byte. It starts no coverage tool and leaves nothing beside the user's files: the
// export's copy and the remade document's spool lie in a temporary folder of its own.
#pragma once

#include <string>

#include "run/run_settings.h"

enum class Verdict {
  verified,       // the file is exactly the report this covreport makes from that export
  not_verified,   // it is a covreport report, and not that report: the first reason why
  cannot_verify,  // it cannot be checked: not a PDF, not covreport's, no export, a font missing
};

struct Verification {
  Verdict verdict = Verdict::cannot_verify;
  std::string line;  // the one line that says so, without its line end
};

// Checks the report `settings.verify_report` names, with `settings.export_file` as its export
// where given and `settings.font_file` as the font its --font named.
Verification verify_report(const RunSettings& settings);
