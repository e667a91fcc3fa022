// The export's bytes handed out in chunks that end just after a line feed, from an open file. A
// line is never split between chunks, so whoever reads the export a line at a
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

// The longest piece of one line the encoding detector is given at once: a longer line (an
// export without line feeds, endless input) is fed in pieces of this size from its start, so
// that the detector's thread holds a bounded amount of it.
inline constexpr std::size_t LONGEST_DETECTION_PIECE = 4 * LINE_CHUNK_SIZE;

struct LineChunks {
  const ReadableFile* file = nullptr;  // read from its start
  std::size_t chunk_size = LINE_CHUNK_SIZE;
  // When not 0 (and at least chunk_size), a line longer than this is handed out in pieces of
  // this size from its start, the last with the line's end, instead of whole.
  std::size_t longest_piece = 0;
  std::uint64_t handed_out = 0;  // bytes handed out so far
  bool read_failed = false;      // the system failed a read: the chunks stopped short
  // The bytes read past the last chunk, at the start of `buffer`.
  std::string buffer;
  std::size_t kept = 0;
  std::size_t last_chunk_size = 0;  // at the start of `buffer` before the kept bytes
  bool file_ended = false;
};

LineChunks line_chunks_of_file(const ReadableFile& file, std::size_t chunk_size = LINE_CHUNK_SIZE);

// The next chunk in *chunk, valid until the next call; false at the end of the bytes, or when a
// read failed (read_failed then says so).
bool next_line_chunk(LineChunks* chunks, std::string_view* chunk);
