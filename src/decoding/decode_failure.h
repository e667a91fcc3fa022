// Where and why a strict decode stopped.
#pragma once

#include <cstddef>

struct DecodeFailure {
  bool unknown_encoding = false;  // the decoder does not know the encoding's name
  bool truncated = false;         // the bytes end inside a character
  std::size_t offset = 0;         // byte offset (from 0) of the first byte that does not decode
  unsigned char byte = 0;         // that byte
  std::size_t line = 0;           // line of the file (from 1) on which that byte lies
};
