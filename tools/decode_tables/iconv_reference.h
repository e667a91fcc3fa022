// glibc's iconv as the reference our decoders are generated from and proven against. Linux
// only: covreport itself does not use it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "decoding/decode_failure.h"

// What glibc makes of some bytes decoded from the start, with the shift state flushed at the
// end: the code points it gives, and where and why it stopped if it did.
struct IconvAnswer {
  enum class Outcome { decoded, invalid, incomplete, unknown_encoding };
  Outcome outcome = Outcome::decoded;
  std::u32string code_points;
  std::size_t offset = 0;  // of the first byte not decoded, unless decoded
};

// An open glibc converter from one encoding into UTF-8, reused across questions.
struct IconvConverter {
  void* handle = nullptr;  // iconv_t
  std::string encoding;
};

// Opens a converter from `encoding`; false if glibc does not know the name.
bool open_iconv(const std::string& encoding, IconvConverter* converter);
void close_iconv(IconvConverter* converter);

// The bytes in hexadecimal, a long text's first bytes only: how the generator and the proofs
// name a sequence glibc was asked about.
std::string hex_bytes(std::string_view bytes);

// Asks glibc, from the initial shift state, what `bytes` decode to.
IconvAnswer ask_iconv(IconvConverter* converter, std::string_view bytes);

// The strict decode covreport made with glibc's iconv before it had decoders of its own, with
// the same departures from glibc (C1 bytes in EUC-JP and UTF-8 beyond U+10FFFF rejected): the
// oracle the decoders are compared with, byte for byte and failure for failure. It keeps its
// converters open between calls, so it is for one thread at a time.
bool decode_with_iconv(std::string_view bytes, const std::string& encoding, std::string* out,
                       DecodeFailure* failure);

// The one place where covreport's decoders knowingly report a failure elsewhere than glibc:
// glibc reads a whole character, then refuses it and reports the byte after it (UHC's A2 E8,
// U+327E); covreport reports the character. True when our failure `ours` and glibc's `theirs`
// on `bytes` are that case.
bool glibc_reports_past_the_character(IconvConverter* converter, std::string_view bytes,
                                      const DecodeFailure& ours, const DecodeFailure& theirs);
