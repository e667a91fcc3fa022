// What every fuzz run must hold to besides not crashing.
#pragma once

#include <string>
#include <string_view>

// Stops the fuzzer with `what` on standard error when `condition` is false. Unlike assert it
// stays on in every build.
void fuzz_require(bool condition, std::string_view what);

// Requires a failure's message to be one non-empty line naming the export, as every error
// about the input is.
void require_located_message(const std::string& err, std::string_view export_name);
