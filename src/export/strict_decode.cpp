#include "export/strict_decode.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

// Output is produced through a scratch buffer and appended, so that the text is only ever
// touched as far as it is written; its full reservation stays untouched virtual memory.
static constexpr std::size_t ICONV_CHUNK_SIZE = std::size_t{1} << 20;
// No encoding the detector names turns one input byte into more than three bytes of UTF-8
// (single bytes and half-width kana become at most three, double bytes at most three,
// four-byte sequences at most four), so this reservation is never outgrown.
static constexpr std::size_t MAX_UTF8_BYTES_PER_INPUT_BYTE = 3;

std::size_t count_line_ends(std::string_view text) {
  std::size_t ends = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++ends;
    } else if (text[i] == '\r') {
      ++ends;
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return ends;
}

static void set_failure(std::string_view bytes, std::size_t offset, bool truncated,
                        std::string_view decoded_before, DecodeFailure* failure) {
  failure->unknown_encoding = false;
  failure->truncated = truncated;
  failure->offset = offset;
  failure->byte = offset < bytes.size() ? static_cast<unsigned char>(bytes[offset]) : 0;
  failure->line = 1 + count_line_ends(decoded_before);
}

// Offset of the first byte that does not start a well-formed UTF-8 sequence, or npos.
// glibc's iconv takes sequences beyond U+10FFFF as UTF-8, so UTF-8 is checked here instead,
// by the rules of RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF.
static std::size_t utf8_error_offset(std::string_view bytes, bool* truncated) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  *truncated = false;
  while (i < n) {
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
      if (i + k >= n) {
        *truncated = true;
        return i;
      }
      const unsigned char next = p[i + k];
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return i;
    }
    i += length;
  }
  return std::string_view::npos;
}

static bool decode_utf8(std::string_view bytes, std::string* out, DecodeFailure* failure) {
  bool truncated = false;
  const std::size_t bad = utf8_error_offset(bytes, &truncated);
  if (bad != std::string_view::npos) {
    set_failure(bytes, bad, truncated, bytes.substr(0, bad), failure);
    return false;
  }
  out->assign(bytes);
  return true;
}

// Offset of the first byte that glibc's EUC-JP would pass through as a C1 control character,
// or npos. In EUC-JP every byte from 0x80 to 0x9F other than the single shifts 0x8E and 0x8F
// stands alone (trail bytes are 0xA1 and above), so the scan needs no decoding. No export holds
// C1 controls, while the lead bytes of CP932 fall on them: taking them as characters would let
// CP932 text such as "㈱" (87 8A) pass as EUC-JP.
static std::size_t euc_jp_c1_offset(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x80 && byte <= 0x9F && byte != 0x8E && byte != 0x8F) return i;
  }
  return std::string_view::npos;
}

// One iconv pass over all of `bytes`, stopping at the first byte that does not decode.
static bool decode_with_iconv(std::string_view bytes, const std::string& encoding,
                              std::string* out, DecodeFailure* failure) {
  iconv_t converter = iconv_open("UTF-8", encoding.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    *failure = DecodeFailure{};
    failure->unknown_encoding = true;
    return false;
  }
  // Closed however this returns: the output can run out of memory while growing.
  const std::unique_ptr<void, int (*)(iconv_t)> closing(converter, iconv_close);
  out->clear();
  const std::size_t most = bytes.size() * MAX_UTF8_BYTES_PER_INPUT_BYTE;
  out->reserve(most);
  const std::size_t chunk_size = std::min(ICONV_CHUNK_SIZE, most + 16);
  const auto chunk = std::make_unique_for_overwrite<char[]>(chunk_size);
  char* in = const_cast<char*>(bytes.data());  // iconv does not write to its input
  std::size_t in_left = bytes.size();
  bool ok = true;
  for (;;) {
    char* written = chunk.get();
    std::size_t room = chunk_size;
    // A null input flushes the shift state of stateful encodings such as ISO-2022-JP.
    const std::size_t result = in_left > 0 ? iconv(converter, &in, &in_left, &written, &room)
                                           : iconv(converter, nullptr, nullptr, &written, &room);
    const int error = errno;
    out->append(chunk.get(), static_cast<std::size_t>(written - chunk.get()));
    if (result != static_cast<std::size_t>(-1)) {
      if (in_left == 0 && written == chunk.get()) break;
      continue;
    }
    if (error == E2BIG) continue;
    const std::size_t offset = static_cast<std::size_t>(in - bytes.data());
    set_failure(bytes, offset, error == EINVAL, *out, failure);
    ok = false;
    break;
  }
  return ok;
}

bool decode_strictly(std::string_view bytes, const std::string& encoding, std::string* out,
                     DecodeFailure* failure) {
  if (encoding == "UTF-8") return decode_utf8(bytes, out, failure);
  if (encoding == "EUC-JP") {
    const std::size_t c1 = euc_jp_c1_offset(bytes);
    if (c1 != std::string_view::npos) {
      // Decode up to the control byte: a fault before it is the first fault. A character cut
      // short by the cut is a lead byte followed by the control byte, invalid where it starts.
      if (!decode_with_iconv(bytes.substr(0, c1), encoding, out, failure)) {
        failure->truncated = false;
        return false;
      }
      // EUC-JP is ASCII-compatible, so its line ends can be counted in the bytes.
      set_failure(bytes, c1, false, bytes.substr(0, c1), failure);
      return false;
    }
  }
  return decode_with_iconv(bytes, encoding, out, failure);
}
