// Whether two paths name one file, so that a file covreport writes is never one it reads or
// another it writes.
#pragma once

#include <string>

// True when `a` and `b` (relative to the working folder or absolute) lead to the same file:
// the same file where both exist (through links too), else the same full path, compared as the
// system compares names (case-blind on Windows).
bool names_same_file(const std::string& a, const std::string& b);
