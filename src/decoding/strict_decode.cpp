#include "decoding/strict_decode.h"

#include "decoding/decode_output.h"
#include "decoding/decode_tables.h"
#include "decoding/gb18030_decode.h"
#include "decoding/iso2022_decode.h"
#include "decoding/trie_decode.h"
#include "decoding/unicode_decode.h"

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

static bool decode_with_tables(std::string_view bytes, const EncodingTables& tables,
                               std::string* out, DecodeFailure* failure) {
  switch (tables.family) {
    case DecoderFamily::utf8:
      return decode_utf8(bytes, out, failure);
    case DecoderFamily::utf16le:
      return decode_utf16(bytes, false, out, failure);
    case DecoderFamily::utf16be:
      return decode_utf16(bytes, true, out, failure);
    case DecoderFamily::utf32le:
      return decode_utf32(bytes, false, out, failure);
    case DecoderFamily::utf32be:
      return decode_utf32(bytes, true, out, failure);
    case DecoderFamily::byte_trie:
      return decode_with_trie(bytes, *tables.trie, out, failure);
    case DecoderFamily::composing:
      return decode_composing(bytes, tables, out, failure);
    case DecoderFamily::gb18030:
      return decode_gb18030(bytes, tables, out, failure);
    case DecoderFamily::iso2022_jp:
      return decode_iso2022_jp(bytes, tables, out, failure);
    case DecoderFamily::iso2022_kr:
      return decode_iso2022_kr(bytes, tables, out, failure);
    case DecoderFamily::iso2022_cn:
      return decode_iso2022_cn(bytes, tables, out, failure);
  }
  return false;
}

bool decode_strictly(std::string_view bytes, const std::string& encoding, std::string* out,
                     DecodeFailure* failure) {
  const EncodingTables* tables = find_encoding_tables(encoding);
  if (tables == nullptr) {
    *failure = DecodeFailure{};
    failure->unknown_encoding = true;
    return false;
  }
  if (encoding == "EUC-JP") {
    const std::size_t c1 = euc_jp_c1_offset(bytes);
    if (c1 != std::string_view::npos) {
      // Decode up to the control byte: a fault before it is the first fault. A character cut
      // short by the cut is a lead byte followed by the control byte, invalid where it starts.
      if (!decode_with_tables(bytes.substr(0, c1), *tables, out, failure)) {
        failure->truncated = false;
        return false;
      }
      // EUC-JP is ASCII-compatible, so its line ends can be counted in the bytes.
      set_decode_failure(bytes, c1, false, bytes.substr(0, c1), failure);
      return false;
    }
  }
  return decode_with_tables(bytes, *tables, out, failure);
}
