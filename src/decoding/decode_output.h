// Writing decoded text: UTF-8 straight into the text the decoder returns, and where decoding
// stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "decoding/decode_failure.h"

// The input is decoded a block at a time; the text is made long enough for a block's output
// before the block (within a capacity reserved once, so it never moves), so that its memory is
// first touched just ahead of the writing, and trimmed to what was written at the end.
inline constexpr std::size_t DECODE_BLOCK_SIZE = std::size_t{1} << 16;
// No encoding decoded here turns one input byte into more than three bytes of UTF-8: single
// bytes give at most three, two bytes at most four, four bytes at most four; a character begun
// in a block and ended after it gives at most OUTPUT_SLACK more.
inline constexpr std::size_t MAX_UTF8_BYTES_PER_INPUT_BYTE = 3;
inline constexpr std::size_t OUTPUT_SLACK = 16;

// Starts the output of decoding `input_size` bytes into `text`; returns where to write.
char* start_output(std::string* text, std::size_t input_size);

// Starts the next input block, from `start` to at most DECODE_BLOCK_SIZE bytes further (the
// bytes being `size` long), making room after `cursor` for its output; returns where it ends.
// The text never moves, so `cursor` stays where to write.
std::size_t start_block(std::string* text, const char* cursor, std::size_t start,
                        std::size_t size);

// Ends the output when `cursor` is one past its last byte.
void finish_output(std::string* text, const char* cursor);

// Writes `code_point` (at most 0x10FFFF, not a surrogate) as UTF-8; returns one past it.
inline char* put_utf8(char* cursor, std::uint32_t code_point) {
  auto* p = reinterpret_cast<unsigned char*>(cursor);
  if (code_point < 0x80) {
    p[0] = static_cast<unsigned char>(code_point);
    return cursor + 1;
  }
  if (code_point < 0x800) {
    p[0] = static_cast<unsigned char>(0xC0 | (code_point >> 6));
    p[1] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
    return cursor + 2;
  }
  if (code_point < 0x10000) {
    p[0] = static_cast<unsigned char>(0xE0 | (code_point >> 12));
    p[1] = static_cast<unsigned char>(0x80 | ((code_point >> 6) & 0x3F));
    p[2] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
    return cursor + 3;
  }
  p[0] = static_cast<unsigned char>(0xF0 | (code_point >> 18));
  p[1] = static_cast<unsigned char>(0x80 | ((code_point >> 12) & 0x3F));
  p[2] = static_cast<unsigned char>(0x80 | ((code_point >> 6) & 0x3F));
  p[3] = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
  return cursor + 4;
}

// Number of line ends (CR LF, lone CR, lone LF) in `text`.
std::size_t count_line_ends(std::string_view text);

// Records that decoding stopped at `offset` of `bytes` (`truncated`: inside a character cut
// short by the end of the bytes), the text before it being `decoded_before`.
void set_decode_failure(std::string_view bytes, std::size_t offset, bool truncated,
                        std::string_view decoded_before, DecodeFailure* failure);

// Ends the output at `cursor` and records a failure at `offset`; returns false.
bool fail_output(std::string* text, const char* cursor, std::string_view bytes,
                 std::size_t offset, bool truncated, DecodeFailure* failure);
