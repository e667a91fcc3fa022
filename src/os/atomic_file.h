// Writing a file so that it appears under its name complete or not at all, and so that an
// interrupted run leaves nothing behind: the content goes to a new temporary file beside it,
// which takes the name only once it is safely on disk. A reader of the name sees the earlier
// file until then, and a failure leaves the earlier file as it was and no temporary file.
//
// The temporary file has no name while it is written where the system allows it (Linux's
// O_TMPFILE; on Windows a file marked for deletion when its last handle closes, the mark
// cleared only by the commit), so that a run that ends in any way, killed outright included,
// leaves nothing of it. Where it must have a name, the name says what it is,
// "<final name>.covreport-partial-<process>-<number>": an interrupt (SIGINT, SIGTERM, SIGHUP)
// removes it, and the next open of the same final name removes one whose process has ended.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

struct AtomicFile {
  std::string final_path;
  std::string temp_path;   // the temporary file's name while it has one; empty otherwise
  FILE* stream = nullptr;  // the temporary file, opened for binary writing; null once
                           // committed or discarded
  // Set when the commit failed because another program holds the final file open (Windows
  // will not replace a file a PDF viewer has open; Linux always can).
  bool final_file_in_use = false;
};

// Why a final file another program holds open cannot be replaced, in words the user can act
// on.
inline constexpr std::string_view FILE_IN_USE_REASON =
    "the file is open in another program; close it and run again";

// What a temporary file's name holds after the final name.
inline constexpr std::string_view PARTIAL_FILE_MARK = ".covreport-partial-";

// Creates a new temporary file in the folder of `final_path`, so that the final rename cannot
// cross file systems, after removing the named ones of `final_path` that runs since ended left
// behind. It gets the permissions a new file of that name would get. On failure *why holds
// the system's reason and nothing is created.
bool open_atomic_file(const std::string& final_path, AtomicFile* file, std::string* why);

// Flushes the stream to disk, closes it and gives the temporary file the final name, replacing
// what had it. A write that failed earlier on the stream fails the commit. On failure *why
// holds the system's reason and the temporary file is removed.
bool commit_atomic_file(AtomicFile* file, std::string* why);

// Whether another program holds the final file open so that a commit could not replace it
// (Windows will not replace a file a PDF viewer or an editor has open); always false on Linux,
// which can. Asked before two files are committed together, so that neither replaces its
// earlier file where the second could not follow.
bool final_file_held(const AtomicFile& file);

// Closes and removes the temporary file. Does nothing once the file is committed or discarded.
void discard_atomic_file(AtomicFile* file);

// Removes the file a commit put in place, where a file written with it could not follow it: the
// earlier file it replaced is gone already, but no half of a pair is left.
void remove_committed_file(const AtomicFile& file);

// Has SIGINT, SIGTERM and SIGHUP (where not ignored) remove a named temporary file before the
// process ends by the signal as it would have; on Windows nothing is needed. Called once at
// start.
void remove_partial_files_on_interrupt();
