// The POSIX side of atomic_file.h that its tests reach: the way a file system without unnamed
// files takes.
#pragma once

#include <string>

#include "os/atomic_file.h"

// open_atomic_file() with a named temporary file from the start, as on a file system without
// O_TMPFILE: an interrupt removes it, and it is removed at the next open once this process
// has ended.
bool open_named_atomic_file(const std::string& final_path, AtomicFile* file, std::string* why);
