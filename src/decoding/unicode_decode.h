// Decoders for the Unicode encodings: UTF-8 checked as it stands, UTF-16 and UTF-32 in a fixed
// byte order. A byte-order mark is decoded like any other character (U+FEFF).
#pragma once

#include <string>
#include <string_view>

#include "decoding/decode_failure.h"

// UTF-8 by the rules of RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF.
// (glibc's iconv takes sequences beyond U+10FFFF; this does not.)
bool decode_utf8(std::string_view bytes, std::string* out, DecodeFailure* failure);

// UTF-16 as glibc reads it: a lone or reversed surrogate is invalid where it starts; an odd
// last byte, or a high surrogate with fewer than two bytes after it, is incomplete.
bool decode_utf16(std::string_view bytes, bool big_endian, std::string* out,
                  DecodeFailure* failure);

// UTF-32 as glibc reads it: surrogates and values above U+10FFFF are invalid; one to three
// bytes at the end are incomplete.
bool decode_utf32(std::string_view bytes, bool big_endian, std::string* out,
                  DecodeFailure* failure);
