// The name of a file within its folder, as the system separates a path's pieces.
#pragma once

#include <string>
#include <string_view>

// The last piece of `path`: after its last '/' on Linux, where a backslash is a character of
// a name, and after its last '/' or '\' on Windows, where both separate folders.
std::string file_name_of(std::string_view path);
