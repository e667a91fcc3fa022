// A scratch file for data written once and read back later, so that it need not stay in memory
// meanwhile. The system removes it when it is closed or the process ends, however it ends. On
// POSIX systems it has no name in any folder listing meanwhile (or loses it the moment it is
// made); Windows lists it under a name of its own until it is closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct SpoolFile {
  std::intptr_t handle = -1;  // the descriptor or HANDLE; -1 until opened and once closed
  std::uint64_t size = 0;     // bytes appended so far: the offset of the next append

  SpoolFile() = default;
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;
  ~SpoolFile();
};

// Where bytes appended lie in the file.
struct SpoolExtent {
  std::uint64_t offset = 0;
  std::size_t size = 0;
};

// Opens a new, empty spool file in the folder of `beside_path`, on the file system that will
// hold the file of that name. On failure *why holds the system's reason and nothing is created.
bool open_spool_file(const std::string& beside_path, SpoolFile* file, std::string* why);

// Appends `bytes` at the end of the file. On failure *why holds the system's reason; the size
// is then unchanged, so that what was appended before can still be read.
bool append_to_spool_file(SpoolFile* file, std::string_view bytes, std::string* why);

// Writes `bytes` at `offset`, leaving the size as it is: several threads may write at once
// where each has taken its own room (offset and size) beforehand. On failure *why holds the
// system's reason.
bool write_spool_file_at(const SpoolFile& file, std::uint64_t offset, std::string_view bytes,
                         std::string* why);

// Reads `size` bytes from `offset` into `out`, which has room for them. On failure (a short
// read among them) *why holds the reason.
bool read_spool_file(const SpoolFile& file, std::uint64_t offset, std::size_t size, char* out,
                     std::string* why);

// Closes the file, which the system then removes. Does nothing when it is not open.
void close_spool_file(SpoolFile* file);
