// The name of a file within its folder, as the system separates a path's pieces.
#pragma once

#include <string>
#include <string_view>

// The last piece of `path`: after its last '/' on Linux, where a backslash is a character of
// a name, and after its last '/' or '\' on Windows, where both separate folders.
std::string file_name_of(std::string_view path);

// `name` within `folder`, joined with the system's own separator ('/' on Linux, '\' on
// Windows), so that a path shown to the user reads as the system writes it.
std::string path_in_folder(std::string_view folder, std::string_view name);
