#include "export/line_chunks.h"

#include <algorithm>
#include <cstring>

namespace {

// One past the last line feed in bytes[0, size), or 0 when there is none.
std::size_t after_last_line_feed(const char* bytes, std::size_t size) {
  for (std::size_t i = size; i > 0; --i) {
    if (bytes[i - 1] == '\n') return i;
  }
  return 0;
}

// Where the next chunk of `available` bytes ends: after the last line feed within a chunk's
// size, or after the first one beyond it (within the longest piece, where there is one, or at
// its end), or at the end of the bytes once there are no more to come (`at_end`) and no line
// feed ends them sooner. 0 when more bytes are needed to tell.
std::size_t chunk_end(const char* bytes, std::size_t available, std::size_t chunk_size,
                      std::size_t longest_piece, bool at_end) {
  if (at_end && available <= chunk_size) return available;
  const std::size_t window = std::min(available, chunk_size);
  const std::size_t within = after_last_line_feed(bytes, window);
  if (within != 0) return within;
  const std::size_t searched =
      longest_piece == 0 ? available : std::max(window, std::min(available, longest_piece));
  const void* line_feed = std::memchr(bytes + window, '\n', searched - window);
  if (line_feed != nullptr) return static_cast<const char*>(line_feed) - bytes + 1;
  if (longest_piece != 0 && available >= longest_piece) return longest_piece;
  return at_end ? available : 0;
}

// Reads after the kept bytes until the buffer is full or the file ends.
bool fill_buffer(LineChunks* chunks) {
  const std::uint64_t offset = chunks->handed_out + chunks->kept;
  const std::size_t wanted = chunks->buffer.size() - chunks->kept;
  std::size_t got = 0;
  if (!read_file_at(*chunks->file, offset, chunks->buffer.data() + chunks->kept, wanted, &got)) {
    chunks->read_failed = true;
    return false;
  }
  chunks->kept += got;
  if (got < wanted) chunks->file_ended = true;
  return true;
}

}  // namespace

LineChunks line_chunks_of_file(const ReadableFile& file, std::size_t chunk_size) {
  LineChunks chunks;
  chunks.file = &file;
  chunks.chunk_size = chunk_size;
  return chunks;
}

bool next_line_chunk(LineChunks* chunks, std::string_view* chunk) {
  if (chunks->buffer.empty()) chunks->buffer.resize(chunks->chunk_size);
  // The bytes after the last chunk move to the front; the buffer is filled behind them.
  std::memmove(chunks->buffer.data(), chunks->buffer.data() + chunks->last_chunk_size,
               chunks->kept);
  chunks->last_chunk_size = 0;
  for (;;) {
    if (!chunks->file_ended && chunks->kept < chunks->buffer.size() && !fill_buffer(chunks)) {
      return false;
    }
    const char* bytes = chunks->buffer.data();
    const std::size_t size = chunk_end(bytes, chunks->kept, chunks->chunk_size,
                                       chunks->longest_piece, chunks->file_ended);
    if (size != 0) {
      *chunk = std::string_view(bytes, size);
      chunks->last_chunk_size = size;
      chunks->kept -= size;
      chunks->handed_out += size;
      return true;
    }
    if (chunks->file_ended) return false;
    // A line longer than the buffer: the buffer grows until it holds the line, or the longest
    // piece.
    chunks->buffer.resize(chunks->buffer.size() * 2);
  }
}
