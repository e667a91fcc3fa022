// A folder of the run's own among the system's temporary files, for work that must leave
// nothing beside the user's files (a report made again to be checked).
#pragma once

#include <string>
#include <string_view>

// Makes a new, empty folder in the system's temporary folder ($TMPDIR or /tmp; Windows' own),
// its path in *path. False with *why where none can be made.
bool make_temporary_folder(std::string* path, std::string* why);

// Writes `bytes` to a new file at `path` (a file there is replaced). False with *why.
bool write_new_file(const std::string& path, std::string_view bytes, std::string* why);

// Removes the file at `path` and then the folder `folder`, which that leaves empty; what is
// not there is no failure.
void remove_temporary_folder(const std::string& folder, const std::string& path);
