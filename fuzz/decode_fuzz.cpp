// Our decoders against glibc's iconv, the reference their tables are generated from, on any
// bytes: the first byte picks the encoding (an index into every encoding we decode), the rest
// is decoded by both. They must agree on success and on the text, or on where decoding stopped,
// whether the bytes ended inside a character and on which line, except where glibc is known to
// report a refused character at the byte after it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "decode_tables/iconv_reference.h"
#include "decoding/decode_tables.h"
#include "decoding/strict_decode.h"
#include "fuzz_checks.h"

namespace {

// One glibc converter per encoding, opened the first time the encoding is picked: the check
// for the known departure asks glibc again about a few bytes, and opening a converter for each
// input would cost more than the decoding. The converters live as long as the process and are
// never destroyed, so that the leak check at exit still sees them held.
IconvConverter* converter_for(std::size_t index, const std::string& encoding) {
  static auto* converters = new std::vector<IconvConverter>(all_encoding_tables().size());
  IconvConverter* converter = &(*converters)[index];
  if (converter->handle == nullptr) {
    fuzz_require(open_iconv(encoding, converter), "glibc does not know " + encoding);
  }
  return converter;
}

std::string describe(bool decoded, const std::string& text, const DecodeFailure& failure) {
  char line[160];
  if (decoded) {
    std::snprintf(line, sizeof line, "decoded, %zu bytes of UTF-8", text.size());
  } else {
    std::snprintf(line, sizeof line,
                  "failed at offset %zu (byte 0x%02X), truncated %d, line %zu, unknown "
                  "encoding %d",
                  failure.offset, failure.byte, failure.truncated, failure.line,
                  failure.unknown_encoding);
  }
  return line;
}

// Offset of the first byte where `a` and `b` differ (the shorter one's size if one begins the
// other).
std::size_t first_difference(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

// This target keeps one glibc converter an encoding open for the life of the process (see
// converter_for); the leak check at exit would take them for leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:iconv_open\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto encodings = all_encoding_tables();
  const std::size_t index = data[0] % encodings.size();
  const std::string encoding(encodings[index].name);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::string ours;
  DecodeFailure our_failure;
  const bool we_decoded = decode_strictly(bytes, encoding, &ours, &our_failure);
  std::string theirs;
  DecodeFailure their_failure;
  const bool glibc_decoded = decode_with_iconv(bytes, encoding, &theirs, &their_failure);

  const std::string answers = encoding + ": ours " + describe(we_decoded, ours, our_failure) +
                              "; glibc's " + describe(glibc_decoded, theirs, their_failure);
  fuzz_require(we_decoded == glibc_decoded, answers);
  if (we_decoded) {
    fuzz_require(ours == theirs, answers + "; the UTF-8 differs from byte " +
                                     std::to_string(first_difference(ours, theirs)));
    return 0;
  }
  if (glibc_reports_past_the_character(converter_for(index, encoding), bytes, our_failure,
                                       their_failure)) {
    return 0;
  }
  fuzz_require(our_failure.offset == their_failure.offset &&
                   our_failure.truncated == their_failure.truncated &&
                   our_failure.line == their_failure.line &&
                   our_failure.unknown_encoding == their_failure.unknown_encoding,
               answers);
  return 0;
}
