/*
 * Checks UTF-8 and converts UTF-16 and UTF-32 to UTF-8, stopping at the first bad sequence. UTF-8
 * input is already in the output form, so decode_utf8 only validates it and copies it whole. The
 * other two assemble units with read_unit, test them for surrogates and range, and write block by
 * block through the cursor helpers. Failures carry the offset where the bad sequence starts and
 * whether the input merely ended too early.
 */
#include "decoding/unicode_decode.h"

#include <cstdint>
#include <algorithm>
#include <cstring>

#include "decoding/decode_output.h"
#include "decoding/decode_tables.h"

// Offset of the first byte that does not start a well-formed UTF-8 sequence, or npos.
static std::size_t utf8_error_offset(std::string_view bytes, bool* truncated) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  *truncated = false;
  while (i < n) {
    // Retried at every sequence start, so long ASCII stretches pass eight bytes at a time; the
    // last few bytes are checked singly.
    if (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, p + i, sizeof word);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char lead = p[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 could only begin overlong forms, so two-byte leads start at 0xC2. Stray
    // continuation bytes and leads above 0xF4 fall through to the final else.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;   // overlong
      if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;   // overlong
      if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
      return i;
    }
    for (std::size_t k = 1; k < length; ++k) {
      // Bytes are judged in order, so a wrong byte before the end makes the sequence invalid
      // rather than truncated: E0 80 at the end is invalid, E0 A0 is truncated.
      if (i + k >= n) {
        *truncated = true;
        return i;
      }
      const unsigned char next = p[i + k];
      // Only the second byte has a narrowed range; later ones take 0x80 to 0xBF.
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return i;
    }
    i += length;
  }
  return std::string_view::npos;
}

bool decode_utf8(std::string_view bytes, std::string* out, DecodeFailure* failure) {
  bool truncated = false;
  const std::size_t bad = utf8_error_offset(bytes, &truncated);
  if (bad != std::string_view::npos) {
    // The bytes before the error are valid UTF-8 and serve as the decoded part. *out is not
    // touched on this path.
    set_decode_failure(bytes, bad, truncated, bytes.substr(0, bad), failure);
    return false;
  }
  out->assign(bytes);
  return true;
}

static std::uint32_t read_unit(const unsigned char* p, int size, bool big_endian) {
  std::uint32_t value = 0;
  for (int k = 0; k < size; ++k) {
    // For the bytes 12 34, big-endian shifts the first by 8 and gives 0x1234; little-endian shifts
    // the second and gives 0x3412.
    const int shift = 8 * (big_endian ? size - 1 - k : k);
    value |= static_cast<std::uint32_t>(p[k]) << shift;
  }
  return value;
}

bool decode_utf16(std::string_view bytes, bool big_endian, std::string* out,
                  DecodeFailure* failure) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  char* cursor = start_output(out, n);
  std::size_t i = 0;
  while (i < n) {
    const std::size_t block_end = start_block(out, cursor, i, n);
    while (i < block_end) {
      if (n - i < 2) return fail_output(out, cursor, bytes, i, true, failure);
      const std::uint32_t unit = read_unit(p + i, 2, big_endian);
      if (unit < 0xD800 || unit > 0xDFFF) {
        cursor = put_utf8(cursor, unit);
        i += 2;
        continue;
      }
      // A low surrogate in first place is invalid whatever follows, so it is rejected before
      // asking whether enough bytes remain.
      if (unit >= 0xDC00) return fail_output(out, cursor, bytes, i, false, failure);
      if (n - i < 4) return fail_output(out, cursor, bytes, i, true, failure);
      const std::uint32_t low = read_unit(p + i + 2, 2, big_endian);
      // The error is placed at the high surrogate, not at the unit that failed to complete it.
      if (low < 0xDC00 || low > 0xDFFF) return fail_output(out, cursor, bytes, i, false, failure);
      // Each surrogate carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      cursor = put_utf8(cursor, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      i += 4;
    }
  }
  finish_output(out, cursor);
  return true;
}

bool decode_utf32(std::string_view bytes, bool big_endian, std::string* out,
                  DecodeFailure* failure) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  char* cursor = start_output(out, n);
  std::size_t i = 0;
  while (i < n) {
    const std::size_t block_end = start_block(out, cursor, i, n);
    while (i < block_end) {
      if (n - i < 4) return fail_output(out, cursor, bytes, i, true, failure);
      const std::uint32_t value = read_unit(p + i, 4, big_endian);
      // Surrogates are no characters by themselves, and UTF-32 has no pairs, so a surrogate value
      // is rejected outright.
      if (value > LAST_CODE_POINT || (value >= 0xD800 && value <= 0xDFFF)) {
        return fail_output(out, cursor, bytes, i, false, failure);
      }
      cursor = put_utf8(cursor, value);
      i += 4;
    }
  }
  finish_output(out, cursor);
  return true;
}
