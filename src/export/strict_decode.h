// Strict decoding of export bytes into UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Where and why a strict decode stopped.
struct DecodeFailure {
  bool unknown_encoding = false;  // the decoder does not know the encoding's name
  bool truncated = false;         // the bytes end inside a character
  std::size_t offset = 0;         // byte offset (from 0) of the first byte that does not decode
  unsigned char byte = 0;         // that byte
  std::size_t line = 0;           // line of the file (from 1) on which that byte lies
};

// True when `bytes` decode in `encoding` with no invalid, unassigned or incomplete sequence;
// *out then holds the UTF-8 text (a byte-order mark included: the caller drops it). Otherwise
// false, with *failure saying where decoding stopped.
bool decode_strictly(std::string_view bytes, const std::string& encoding, std::string* out,
                     DecodeFailure* failure);

// Number of line ends (CR LF, lone CR, lone LF) in `text`.
std::size_t count_line_ends(std::string_view text);
