// The steps of a commit of atomic files that each system takes its own way: the system's
// atomic_file_*.cpp defines them, and commit_atomic_files() (atomic_file.cpp) takes them in
// order.
#pragma once

#include <string>

#include "os/atomic_file.h"

// A file put in place while others of its commit are still to follow: where the earlier file
// of its final name is kept meanwhile, under a temporary name, or empty where the name held
// nothing.
struct PlacedFile {
  std::string final_path;
  std::string earlier_path;
};

// Flushes the temporary file to disk and closes it under its temporary name, so that only the
// rename is left; a stream's file is written into its stream instead, and removed. On failure
// *why holds the system's reason and the temporary file is removed.
bool ready_atomic_file(AtomicFile* file, std::string* why);

// Gives the ready temporary file its final name. With `keep_earlier`, the earlier file of that
// name is kept under placed->earlier_path, so that put_back_earlier_file() can undo the rename.
// On failure *why holds the system's reason and the final name holds what it held.
bool place_atomic_file(AtomicFile* file, bool keep_earlier, PlacedFile* placed,
                       std::string* why);

// Puts back what a placed file's name held before: the earlier file, or nothing.
void put_back_earlier_file(const PlacedFile& placed);

// Removes the earlier file a placed file kept, once its commit stands.
void let_go_of_earlier_file(const PlacedFile& placed);

// Holds SIGINT, SIGTERM and SIGHUP (on Windows a console's Ctrl+C, Ctrl+Break and closing)
// until release_interrupts(), which acts on one that came meanwhile.
void hold_interrupts();
void release_interrupts();
