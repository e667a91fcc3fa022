// GB18030: one, two or four bytes a character.
#pragma once

#include <string>
#include <string_view>

#include "decoding/decode_tables.h"
#include "decoding/decode_failure.h"

// Decodes the way glibc reads GB18030: a lead byte 0x81-0xFE followed by 0x30-0x39 starts a
// four-byte sequence, which is incomplete unless four bytes remain and then invalid unless its
// third byte is 0x81-0xFE, its fourth 0x30-0x39 and its number falls in a run; any other lead
// byte pair is looked up in the two-byte table.
bool decode_gb18030(std::string_view bytes, const EncodingTables& tables, std::string* out,
                    DecodeFailure* failure);

// The code point of the four-byte sequence numbered `index` (from 81 30 81 30), or
// INVALID_SEQUENCE.
std::uint32_t gb18030_four_byte_code_point(const EncodingTables& tables, std::uint32_t index);
