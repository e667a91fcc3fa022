// The state machines follow glibc 2.36's iconvdata/iso-2022-jp.c, iso-2022-kr.c and
// iso-2022-cn.c, decoding direction, check by check and in glibc's order; what a character set
// makes of each byte in a state is in the generated tables. None of the three resets anything
// at a line end when decoding: glibc clears ISO-2022-CN's announcements there only when it
// encodes, and the state at the end of the bytes is simply dropped.
#include "decoding/iso2022_decode.h"

#include <algorithm>

#include "decoding/decode_output.h"
#include "decoding/trie_decode.h"

namespace {

constexpr unsigned char ESC = 0x1B;
constexpr unsigned char SO = 0x0E;  // shift out: to the set SO selects
constexpr unsigned char SI = 0x0F;  // shift in: back to ASCII
constexpr unsigned char SS2_FINAL = 'N';  // ESC N: one character of the single-shift set

// The character of `set` that starts at bytes[start], reading no byte at or past `end`.
TrieStep read_charset_character(const ByteTrie& set, const unsigned char* bytes,
                                std::size_t start, std::size_t end) {
  const std::uint32_t root_cell = set.cells[set.nodes[0].cells + bytes[start]];  // spans 0x00-0xFF
  return read_trie_sequence(set, bytes, start, end, root_cell);
}

// The set that ESC `first` `second` designates in ISO-2022-JP, null for ASCII; false for any
// other pair (JIS X 0201 Katakana, GB 2312 and the others belong to ISO-2022-JP-2 only).
bool jp_designation(const EncodingTables& tables, unsigned char first, unsigned char second,
                    const ByteTrie** set) {
  if (first == '(' && second == 'B') {
    *set = nullptr;
  } else if (first == '(' && second == 'J') {
    *set = tables.charsets[JP_JIS_X0201_ROMAN];
  } else if (first == '$' && second == '@') {
    *set = tables.charsets[JP_JIS_X0208_1978];
  } else if (first == '$' && second == 'B') {
    *set = tables.charsets[JP_JIS_X0208_1983];
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool decode_iso2022_jp(std::string_view text_bytes, const EncodingTables& tables,
                       std::string* out, DecodeFailure* failure) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text_bytes.data());
  const std::size_t size = text_bytes.size();
  const ByteTrie* set = nullptr;  // null while ASCII is designated
  char* cursor = start_output(out, size);
  std::size_t i = 0;
  while (i < size) {
    const std::size_t block_end = start_block(out, cursor, i, size);
    while (i < block_end) {
      const unsigned char byte = bytes[i];
      if (byte == ESC) {
        // glibc wants both bytes after ESC at hand before it looks at them, so as not to miss a
        // designation cut by the end of its buffer; even "ESC x" at the end is incomplete.
        if (size - i < 3) return fail_output(out, cursor, text_bytes, i, true, failure);
        const ByteTrie* designated = nullptr;
        if (jp_designation(tables, bytes[i + 1], bytes[i + 2], &designated)) {
          set = designated;
          i += 3;
          continue;
        }
        // An ESC that designates nothing is a control character, which glibc passes through in
        // every set; the bytes after it are read as usual.
        *cursor++ = static_cast<char>(ESC);
        ++i;
        continue;
      }
      if (set == nullptr) {
        if (byte >= 0x80) return fail_output(out, cursor, text_bytes, i, false, failure);
        *cursor++ = static_cast<char>(byte);
        ++i;
        continue;
      }
      // The table holds glibc's answer for every other byte: controls stand for themselves in
      // every set, 8-bit bytes are refused.
      const TrieStep step = read_charset_character(*set, bytes, i, size);
      if (step.code_point == INVALID_SEQUENCE) {
        return fail_output(out, cursor, text_bytes, i, step.truncated, failure);
      }
      cursor = put_utf8(cursor, step.code_point);
      i += step.length;
    }
  }
  finish_output(out, cursor);
  return true;
}

bool decode_iso2022_kr(std::string_view text_bytes, const EncodingTables& tables,
                       std::string* out, DecodeFailure* failure) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text_bytes.data());
  const std::size_t size = text_bytes.size();
  const ByteTrie& ks_c_5601 = *tables.charsets[KR_KS_C_5601];
  bool shifted_out = false;
  char* cursor = start_output(out, size);
  std::size_t i = 0;
  while (i < size) {
    const std::size_t block_end = start_block(out, cursor, i, size);
    while (i < block_end) {
      const unsigned char byte = bytes[i];
      // glibc refuses 8-bit bytes before it looks at anything else.
      if (byte >= 0x80) return fail_output(out, cursor, text_bytes, i, false, failure);
      if (byte == ESC) {
        // The only escape sequence is the header ESC $ ) C, which changes nothing; glibc wants
        // at hand every byte of it that could still match.
        const std::size_t left = size - i;
        if (left < 2 || (bytes[i + 1] == '$' && (left < 3 || (bytes[i + 2] == ')' && left < 4)))) {
          return fail_output(out, cursor, text_bytes, i, true, failure);
        }
        if (bytes[i + 1] == '$' && bytes[i + 2] == ')' && bytes[i + 3] == 'C') {
          i += 4;
          continue;
        }
        // Any other ESC is a character of the current set: itself in ASCII; KS C 5601 refuses
        // it as a first byte, and a second byte is at hand, so it is not incomplete.
        if (shifted_out) return fail_output(out, cursor, text_bytes, i, false, failure);
        *cursor++ = static_cast<char>(ESC);
        ++i;
        continue;
      }
      if (byte == SO || byte == SI) {
        shifted_out = byte == SO;
        ++i;
        continue;
      }
      if (!shifted_out) {
        *cursor++ = static_cast<char>(byte);
        ++i;
        continue;
      }
      // glibc's KS C 5601 wants two bytes at hand before it checks the first: in this state
      // even a line feed at the very end is an incomplete character (the table says so).
      const TrieStep step = read_charset_character(ks_c_5601, bytes, i, size);
      if (step.code_point == INVALID_SEQUENCE) {
        return fail_output(out, cursor, text_bytes, i, step.truncated, failure);
      }
      cursor = put_utf8(cursor, step.code_point);
      i += step.length;
    }
  }
  finish_output(out, cursor);
  return true;
}

bool decode_iso2022_cn(std::string_view text_bytes, const EncodingTables& tables,
                       std::string* out, DecodeFailure* failure) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text_bytes.data());
  const std::size_t size = text_bytes.size();
  const ByteTrie& plane_2 = *tables.charsets[CN_CNS_11643_PLANE_2];
  // SO selects the set of the last SO designation; with none, glibc takes GB 2312.
  const ByteTrie* announced = tables.charsets[CN_GB_2312];
  const ByteTrie* set = nullptr;  // null while shifted in (ASCII)
  char* cursor = start_output(out, size);
  std::size_t i = 0;
  while (i < size) {
    const std::size_t block_end = start_block(out, cursor, i, size);
    while (i < block_end) {
      const unsigned char byte = bytes[i];
      // 7-bit, and glibc refuses DEL too, before it looks at anything else.
      if (byte >= 0x7F) return fail_output(out, cursor, text_bytes, i, false, failure);
      if (byte == ESC) {
        // glibc wants at hand every byte of a designation (ESC $ ) F, ESC $ * F) that could
        // still match, and both bytes of a single-shifted character (ESC N b1 b2).
        const std::size_t left = size - i;
        const bool incomplete =
            left < 2 ||
            (bytes[i + 1] == '$' &&
             (left < 3 || ((bytes[i + 2] == ')' || bytes[i + 2] == '*') && left < 4))) ||
            (bytes[i + 1] == SS2_FINAL && left < 4);
        if (incomplete) return fail_output(out, cursor, text_bytes, i, true, failure);
        if (bytes[i + 1] == '$') {
          const unsigned char intermediate = bytes[i + 2];
          const unsigned char final = left >= 4 ? bytes[i + 3] : 0;
          if (intermediate == ')' && (final == 'A' || final == 'G')) {
            announced = tables.charsets[final == 'A' ? CN_GB_2312 : CN_CNS_11643_PLANE_1];
            i += 4;
            continue;
          }
          // Plane 2 is reached by ESC N whether announced or not: its designation is skipped.
          if (intermediate == '*' && final == 'H') {
            i += 4;
            continue;
          }
        }
        if (bytes[i + 1] == SS2_FINAL) {
          // In every state; glibc refuses the character at its ESC.
          const TrieStep step = read_charset_character(plane_2, bytes, i + 2, i + 4);
          if (step.code_point == INVALID_SEQUENCE) {
            return fail_output(out, cursor, text_bytes, i, false, failure);
          }
          cursor = put_utf8(cursor, step.code_point);
          i += 4;
          continue;
        }
        // Any other ESC is a character of the current set: itself in ASCII; GB 2312 and
        // CNS 11643 refuse it as a first byte.
        if (set != nullptr) return fail_output(out, cursor, text_bytes, i, false, failure);
        *cursor++ = static_cast<char>(ESC);
        ++i;
        continue;
      }
      if (byte == SO || byte == SI) {
        set = byte == SO ? announced : nullptr;
        ++i;
        continue;
      }
      if (set == nullptr) {
        *cursor++ = static_cast<char>(byte);
        ++i;
        continue;
      }
      const TrieStep step = read_charset_character(*set, bytes, i, size);
      if (step.code_point == INVALID_SEQUENCE) {
        return fail_output(out, cursor, text_bytes, i, step.truncated, failure);
      }
      cursor = put_utf8(cursor, step.code_point);
      i += step.length;
    }
  }
  finish_output(out, cursor);
  return true;
}
