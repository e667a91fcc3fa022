// Writing a file so that it appears under its name complete or not at all: the content goes
// to a new temporary file beside it, which is renamed over the name only once it is safely on
// disk. A reader of the name sees the earlier file until then, and a failure leaves the
// earlier file as it was and no temporary file behind.
#pragma once

#include <cstdio>
#include <string>

struct AtomicFile {
  std::string final_path;
  std::string temp_path;   // empty once committed or discarded
  FILE* stream = nullptr;  // the temporary file, opened for binary writing
  // Set when the commit failed because another program holds the final file open (Windows
  // will not replace a file a PDF viewer has open; Linux always can).
  bool final_file_in_use = false;
};

// Creates a new, uniquely named temporary file in the folder of `final_path`, so that the
// final rename cannot cross file systems. It gets the permissions a new file of that name would
// get. On failure *why holds the system's reason and nothing is created.
bool open_atomic_file(const std::string& final_path, AtomicFile* file, std::string* why);

// Flushes the stream to disk, closes it and renames the temporary file over the final path.
// A write that failed earlier on the stream fails the commit. On failure *why holds the
// system's reason and the temporary file is removed.
bool commit_atomic_file(AtomicFile* file, std::string* why);

// Closes and removes the temporary file. Does nothing once the file is committed or discarded.
void discard_atomic_file(AtomicFile* file);
