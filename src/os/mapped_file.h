// A file mapped into memory for reading, so that only the parts read take up memory: a font
// collection of 20 MB of which a report reads a few tables and glyphs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct MappedFile {
  std::string_view bytes;     // the file's bytes while mapped; empty for an empty file
  std::intptr_t handle = -1;  // the system's mapping object, where it keeps one
};

// Maps the regular file at `path` for reading. False with *why where it cannot be opened, is
// not a regular file, is larger than `most` bytes (*too_large then set) or cannot be mapped.
bool map_file(const std::string& path, std::uint64_t most, MappedFile* file, bool* too_large,
              std::string* why);

// Ends the mapping, if any.
void unmap_file(MappedFile* file);

// Lets the system drop the pages read so far from the process's memory: they are read again
// from the file where they are needed again.
void release_mapped_pages(const MappedFile& file);
