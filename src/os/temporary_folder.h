// A folder of the run's own among the system's temporary files, for work that must leave
// nothing beside the user's files (a report made again to be checked).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Makes a new, empty folder in the system's temporary folder ($TMPDIR or /tmp; Windows' own),
// its path in *path. False with *why where none can be made.
bool make_temporary_folder(std::string* path, std::string* why);

// A copy of bytes held by the system for the run's own reading, under a path a file is opened
// by: on Linux a file in memory (memfd), never written back to a disk; on Windows a temporary
// file in `folder`, which the system keeps in its cache.
struct TemporaryCopy {
  std::string path;
  std::intptr_t handle = -1;  // what keeps the copy while it is read; -1 for none
};

bool make_temporary_copy(const std::string& folder, std::string_view bytes, TemporaryCopy* copy,
                         std::string* why);

// Lets the copy go.
void remove_temporary_copy(TemporaryCopy* copy);

// Removes the folder `folder`, emptied by then; a folder not there is no failure.
void remove_temporary_folder(const std::string& folder);
