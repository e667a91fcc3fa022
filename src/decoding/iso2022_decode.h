// Decoders for the stateful 7-bit encodings ISO-2022-JP, ISO-2022-KR and ISO-2022-CN: escape
// sequences and shifts select a character set, whose characters are read from a table
// generated from glibc's iconv in that state.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "decoding/decode_failure.h"
#include "decoding/decode_tables.h"

// Where each encoding's character sets stand in EncodingTables::charsets.
enum Iso2022JpCharset : std::size_t {
  JP_JIS_X0201_ROMAN,  // ESC ( J
  JP_JIS_X0208_1978,   // ESC $ @
  JP_JIS_X0208_1983,   // ESC $ B
  JP_CHARSET_COUNT,
};
enum Iso2022KrCharset : std::size_t {
  KR_KS_C_5601,  // SO
  KR_CHARSET_COUNT,
};
enum Iso2022CnCharset : std::size_t {
  CN_GB_2312,            // ESC $ ) A, then SO
  CN_CNS_11643_PLANE_1,  // ESC $ ) G, then SO
  CN_CNS_11643_PLANE_2,  // ESC N and two bytes
  CN_CHARSET_COUNT,
};

// Each decodes `bytes` from the initial state as glibc 2.36 does, stopping at the first byte
// glibc refuses, or where the bytes end inside a character or an escape sequence.
bool decode_iso2022_jp(std::string_view bytes, const EncodingTables& tables, std::string* out,
                       DecodeFailure* failure);
bool decode_iso2022_kr(std::string_view bytes, const EncodingTables& tables, std::string* out,
                       DecodeFailure* failure);
bool decode_iso2022_cn(std::string_view bytes, const EncodingTables& tables, std::string* out,
                       DecodeFailure* failure);
