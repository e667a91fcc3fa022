/*
 * Manages the string a decoder fills with UTF-8 through a raw cursor, and records where a failed
 * decode stopped. start_output() comes first, start_block() before each block, and finish_output()
 * or fail_output() last.
 */
#include "decoding/decode_output.h"

#include <algorithm>

std::size_t count_line_ends(std::string_view text) {
  std::size_t ends = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++ends;
    } else if (text[i] == '\r') {
      ++ends;
      // CR LF is one line end: "a\r\nb\rc" counts 2.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return ends;
}

char* start_output(std::string* text, std::size_t input_size) {
  text->clear();
  // Room for the longest output is reserved at once, so the resizes in start_block() do not move
  // the string and the decoder's cursor stays valid.
  text->reserve(input_size * MAX_UTF8_BYTES_PER_INPUT_BYTE + OUTPUT_SLACK);
  return text->data();
}

std::size_t start_block(std::string* text, const char* cursor, std::size_t start,
                        std::size_t size) {
  const std::size_t block_size = std::min(DECODE_BLOCK_SIZE, size - start);
  const auto written = static_cast<std::size_t>(cursor - text->data());
  const std::size_t needed = written + block_size * MAX_UTF8_BYTES_PER_INPUT_BYTE + OUTPUT_SLACK;
  if (text->size() < needed) text->resize(needed);
  return start + block_size;
}

void finish_output(std::string* text, const char* cursor) {
  text->resize(static_cast<std::size_t>(cursor - text->data()));
}

void set_decode_failure(std::string_view bytes, std::size_t offset, bool truncated,
                        std::string_view decoded_before, DecodeFailure* failure) {
  failure->unknown_encoding = false;
  failure->truncated = truncated;
  failure->offset = offset;
  // The offset may equal the size when the input ends too early; the byte is then 0.
  failure->byte = offset < bytes.size() ? static_cast<unsigned char>(bytes[offset]) : 0;
  failure->line = 1 + count_line_ends(decoded_before);
}

bool fail_output(std::string* text, const char* cursor, std::string_view bytes,
                 std::size_t offset, bool truncated, DecodeFailure* failure) {
  // Trimmed first, so that the line count covers decoded text and not the unused rest of the
  // block.
  finish_output(text, cursor);
  set_decode_failure(bytes, offset, truncated, *text, failure);
  return false;
}
