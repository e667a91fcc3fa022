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

bool next_memory_chunk(LineChunks* chunks, std::string_view* chunk) {
  const std::string_view rest = chunks->memory.substr(chunks->handed_out);
  if (rest.empty()) return false;
  std::size_t size = rest.size();
  if (size > chunks->chunk_size) {
    size = after_last_line_feed(rest.data(), chunks->chunk_size);
    if (size == 0) {  // a line longer than a chunk goes whole
      const std::size_t line_feed = rest.find('\n', chunks->chunk_size);
      size = line_feed == std::string_view::npos ? rest.size() : line_feed + 1;
    }
  }
  *chunk = rest.substr(0, size);
  chunks->handed_out += size;
  return true;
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

bool next_file_chunk(LineChunks* chunks, std::string_view* chunk) {
  if (chunks->buffer.empty()) chunks->buffer.resize(chunks->chunk_size);
  // The bytes after the last chunk move to the front; the buffer is filled behind them.
  std::memmove(chunks->buffer.data(), chunks->buffer.data() + chunks->last_chunk_size,
               chunks->kept);
  chunks->last_chunk_size = 0;
  for (;;) {
    if (!chunks->file_ended && chunks->kept < chunks->buffer.size() && !fill_buffer(chunks)) {
      return false;
    }
    // Cut as the bytes in memory are cut: after the last line feed within a chunk's size, or
    // after the first one beyond it.
    const char* bytes = chunks->buffer.data();
    const std::size_t window = std::min(chunks->kept, chunks->chunk_size);
    std::size_t size = after_last_line_feed(bytes, window);
    if (size == 0) {
      const void* line_feed = std::memchr(bytes + window, '\n', chunks->kept - window);
      if (line_feed != nullptr) size = static_cast<const char*>(line_feed) - bytes + 1;
    }
    if (size == 0 && chunks->file_ended) size = chunks->kept;
    if (size != 0) {
      *chunk = std::string_view(bytes, size);
      chunks->last_chunk_size = size;
      chunks->kept -= size;
      chunks->handed_out += size;
      return true;
    }
    if (chunks->file_ended) return false;
    // A line longer than the buffer: the buffer grows until it holds the line.
    chunks->buffer.resize(chunks->buffer.size() * 2);
  }
}

}  // namespace

LineChunks line_chunks_of_file(const ReadableFile& file, std::size_t chunk_size) {
  LineChunks chunks;
  chunks.file = &file;
  chunks.chunk_size = chunk_size;
  return chunks;
}

LineChunks line_chunks_of_memory(std::string_view bytes, std::size_t chunk_size) {
  LineChunks chunks;
  chunks.memory = bytes;
  chunks.chunk_size = chunk_size;
  return chunks;
}

bool next_line_chunk(LineChunks* chunks, std::string_view* chunk) {
  return chunks->file != nullptr ? next_file_chunk(chunks, chunk)
                                 : next_memory_chunk(chunks, chunk);
}
