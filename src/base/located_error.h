// Every error about an input is worded by these two functions, so that all messages look alike:
//   export.csv:12: <what>, got "<value>"
// The entry point adds the "covreport: error: " prefix.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// "<file>:<line>: <what>"; line 0 leaves the line out.
std::string located_error(std::string_view file, std::size_t line, std::string_view what);
// The same, followed by `, got "<value>"` with control characters, quotes and backslashes
// escaped so that the message stays on one line.
std::string located_error(std::string_view file, std::size_t line, std::string_view what,
                          std::string_view value);
// `value` in double quotes, escaped as above.
std::string quoted_value(std::string_view value);
