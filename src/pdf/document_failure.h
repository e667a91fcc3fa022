// The messages of the document's failures. Every failure names the report file, as the messages
// about the export name the export.
#pragma once

#include <string>
#include <string_view>

// The message of a failure to do `what` because of `why`, naming the file.
std::string report_failure(const std::string& file_name, std::string_view what,
                           std::string_view why);

// report_failure() of "cannot write the report".
std::string write_failure(const std::string& file_name, std::string_view why);
