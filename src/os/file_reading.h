// Reading a whole file as bytes, with what identifies its contents.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>

// What identifies the contents of a file read once, so that reading it again can tell whether
// it still holds the same bytes.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_seconds = 0;  // since 1970-01-01 00:00:00 UTC, on every system
  std::int64_t modified_nanoseconds = 0;
};

bool operator==(const FileStamp& a, const FileStamp& b);

// The whole file at `path` in *bytes and its stamp in *stamp; false with the system's reason in
// *why. A file of more than `most` bytes is not read whole: false with *too_large set, at once
// for a regular file that says it is larger, after `most` bytes for one that cannot say (a
// device, a pipe), so that endless input ends.
bool read_whole_file(const std::string& path, std::uint64_t most, std::string* bytes,
                     FileStamp* stamp, bool* too_large, std::string* why);

// A file open for reading at offsets of the caller's choice, so that two threads can read it
// at once, each at its own pace.
struct ReadableFile {
  std::intptr_t handle = -1;  // the system's descriptor or handle; -1 while not open
};

// Opens the regular file at `path` for reading, with its stamp in *stamp. False when it cannot be
// opened or is not a regular file (a folder, a device, a pipe).
bool open_regular_file(const std::string& path, ReadableFile* file, FileStamp* stamp);

// Reads up to `capacity` bytes from `offset` on into `buffer`, *got of them: fewer only at the
// end of the file. False when the system fails the read.
bool read_file_at(const ReadableFile& file, std::uint64_t offset, char* buffer, std::size_t capacity,
                  std::size_t* got);

// The stamp of the open file as it is now; false when the system cannot tell.
bool stamp_open_file(const ReadableFile& file, FileStamp* stamp);

// Closes the file, if open.
void close_file(ReadableFile* file);
