// Strict decoding of export bytes into UTF-8, by decoders that read every encoding exactly as
// glibc's iconv does (proven against it on every byte pair and more), with two departures:
// EUC-JP's C1 bytes and UTF-8 beyond U+10FFFF are rejected.
#pragma once

#include <string>
#include <string_view>

#include "decoding/decode_failure.h"

// True when `bytes` decode in `encoding` (a decoder name: uchardet's, with SHIFT_JIS as CP932,
// ASCII as UTF-8 and UTF-16/32 with their byte order, e.g. UTF-16LE) with no invalid,
// unassigned or incomplete sequence; *out then holds the UTF-8 text (a byte-order mark
// included: the caller drops it). Otherwise false, with *failure saying where decoding stopped
// or that no decoder has the name.
bool decode_strictly(std::string_view bytes, const std::string& encoding, std::string* out,
                     DecodeFailure* failure);
