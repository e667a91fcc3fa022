// The names a report records of the files it was made from. A Linux file name may hold any
// bytes but '/' and NUL; the report holds text, and an attached file's name must be safe to
// save under.
#pragma once

#include <string>
#include <string_view>

// `file_name` as text: each ill-formed UTF-8 sequence and each control character (U+0000 to
// U+001F, U+007F) as U+FFFD, so that the document information, the XMP packet and the JSON
// summary, each of which would hold them differently or not at all, give one name.
std::string recorded_file_name(std::string_view file_name);

// The name an attached file goes by, that a reader saves it under in the folder it is given:
// recorded_file_name(), with each '/' and '\' as '_', and "_" in place of a name that is then
// empty, "." or "..". It names no other folder on any system.
std::string attachment_file_name(std::string_view file_name);
