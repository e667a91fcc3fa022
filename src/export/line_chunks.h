// The export's bytes handed out in chunks that end just after a line feed, from an open file or
// from memory. A line is never split between chunks, so whoever reads the export a line at a
// time (the encoding detector), or decodes it in an encoding where a line feed can only stand
// for itself, reads the chunks one after another exactly as it would read the whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "os/file_reading.h"

// Chunks are about this long: the bytes up to the last line feed within it, or a whole line
// where a line is longer.
inline constexpr std::size_t LINE_CHUNK_SIZE = std::size_t{1} << 20;

struct LineChunks {
  const ReadableFile* file = nullptr;  // read from here when set, from its start
  std::string_view memory;         // otherwise handed out from here
  std::size_t chunk_size = LINE_CHUNK_SIZE;
  std::uint64_t handed_out = 0;  // bytes handed out so far
  bool read_failed = false;      // the system failed a read: the chunks stopped short
  // Reading a file: the bytes read past the last chunk, at the start of `buffer`.
  std::string buffer;
  std::size_t kept = 0;
  std::size_t last_chunk_size = 0;  // at the start of `buffer` before the kept bytes
  bool file_ended = false;
};

LineChunks line_chunks_of_file(const ReadableFile& file, std::size_t chunk_size = LINE_CHUNK_SIZE);
LineChunks line_chunks_of_memory(std::string_view bytes,
                                 std::size_t chunk_size = LINE_CHUNK_SIZE);

// The next chunk in *chunk, valid until the next call; false at the end of the bytes, or when a
// read failed (read_failed then says so).
bool next_line_chunk(LineChunks* chunks, std::string_view* chunk);
