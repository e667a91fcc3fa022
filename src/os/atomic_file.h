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
// Where the final name would leave too little room in the folder's limit on names, the
// temporary name holds only the first part of it.
//
// Several files are committed together where a run saves more than one (the report and its JSON
// summary): each earlier file is kept aside until the last of them is in place, so that a
// failure at any step leaves every final name with what it held before.
//
// A final name that is a pipe or a character device (a FIFO, /dev/null, /dev/stdout; NUL or CON
// on Windows) is never replaced: such a file is opened with open_atomic_stream(), and its
// content written into the stream at the commit, as a shell's redirection would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

struct AtomicFile {
  std::string final_path;
  std::string temp_path;   // the temporary file's name while it has one; empty otherwise
  FILE* stream = nullptr;  // the temporary file, opened for binary writing; null once
                           // committed or discarded
  // Set for a file whose content goes into the pipe or device final_path names ("-" for
  // standard output) rather than replacing a file.
  bool into_stream = false;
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

// The name that stands for standard output where a file name is asked for.
inline constexpr std::string_view STANDARD_OUTPUT_NAME = "-";

// What a name covreport is to write holds now.
enum class DestinationKind : std::uint8_t {
  file,    // nothing, or a regular file (through symbolic links too): replaced by a commit
  stream,  // a pipe or a character device, standard output among them: written into
  folder,
  other,   // a socket or a block device: neither replaced nor written into
};

// What `path` names now; STANDARD_OUTPUT_NAME is a stream. A name that cannot be looked at
// (a folder on its way that is missing or closed) counts as a file, whose open then fails with
// the system's reason.
DestinationKind destination_kind(const std::string& path);

// Why a file of `kind` is not written as a regular file, in the user's words; empty for
// DestinationKind::file.
std::string destination_refusal(DestinationKind kind);

// Creates a new temporary file in the folder of `final_path`, so that the final rename cannot
// cross file systems, after removing the named ones of `final_path` that runs since ended left
// behind. It gets the permissions a new file of that name would get. On failure *why holds
// the system's reason and nothing is created.
// A final name that is a symbolic link is followed: the file it leads to is replaced, beside
// it, and the link stays.
bool open_atomic_file(const std::string& final_path, AtomicFile* file, std::string* why);

// Opens a temporary file as open_atomic_file() does, in the folder of `beside_path`, whose
// content the commit writes into the pipe or device `stream_path` (STANDARD_OUTPUT_NAME for
// standard output). On failure *why holds the system's reason and nothing is created.
bool open_atomic_stream(const std::string& stream_path, const std::string& beside_path,
                        AtomicFile* file, std::string* why);

// Flushes the stream to disk, closes it and gives the temporary file the final name, replacing
// what had it. A write that failed earlier on the stream fails the commit. On failure *why
// holds the system's reason and the temporary file is removed.
bool commit_atomic_file(AtomicFile* file, std::string* why);

// Commits `files` together, in their order: every file is flushed to disk and every stream
// written first, then each temporary file takes its final name. Should any step fail, the
// earlier files kept aside are put back under their names (and a name that held nothing holds
// nothing again), so that either every file is in place or every final name holds what it held
// before; a stream, written before any rename, has its content all the same. SIGINT, SIGTERM
// and SIGHUP that come while the names change are held until they all have, and then end the
// process as they would have. On failure *failed is the index of the file that failed and *why
// the system's reason; every temporary file is removed.
bool commit_atomic_files(std::span<AtomicFile* const> files, std::size_t* failed,
                         std::string* why);

// Whether another program holds the final file open so that a commit could not replace it
// (Windows will not replace a file a PDF viewer or an editor has open); always false on Linux,
// which can. Asked before two files are committed together, so that neither replaces its
// earlier file where the second could not follow.
bool final_file_held(const AtomicFile& file);

// Closes and removes the temporary file. Does nothing once the file is committed or discarded.
void discard_atomic_file(AtomicFile* file);

// Has SIGINT, SIGTERM and SIGHUP (where not ignored) remove a named temporary file before the
// process ends by the signal as it would have, and wait while committed files change their
// names (on Windows: a console's Ctrl+C, Ctrl+Break or closing waits for the same). Called
// once at start.
void remove_partial_files_on_interrupt();
