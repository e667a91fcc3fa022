// Asking glibc's iconv what byte sequences decode to, and building the decoders' tables from
// the answers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "decode_tables/iconv_reference.h"
#include "decoding/decode_tables.h"

// What each byte means after some prefix, a cell a byte.
using Cells = std::array<std::uint32_t, 256>;

// A tree under construction; identical nodes are stored once.
struct TrieBuilder {
  std::vector<ByteTrieNode> nodes{ByteTrieNode{}};  // node 0, the root, is set last
  std::vector<std::uint32_t> cells;
  std::map<Cells, std::uint32_t> known;
};

// How glibc is asked about a character. In a stateful encoding, `lead_in` holds the bytes that
// select a character set from the initial state, the character starting at `start` among them
// (a single shift, ESC N, is part of its character). Bytes the decoder reads another way are
// not asked about and stay invalid in the tree: `first_bytes_read_apart` as a character's first
// byte (ISO-2022's ESC, SO and SI), and with `gb18030_four_byte_form` a second byte 0x30-0x39.
struct TrieQuestions {
  std::string lead_in;
  std::size_t start = 0;
  std::string first_bytes_read_apart;
  bool gb18030_four_byte_form = false;
};

// [[noreturn]] on anything glibc answers that no table can hold.
[[noreturn]] void generation_fails(const std::string& what);

// The byte tree of an encoding (or of one character set of it): every byte after each prefix
// glibc calls incomplete is asked about, and is a code point, invalid, or a longer prefix.
TrieBuilder build_trie(IconvConverter* converter, const TrieQuestions& questions);

// The pairs of characters a single-byte encoding's decoder joins into one, found by asking
// glibc about every byte after every character and after every joined pair.
std::vector<Composition> build_compositions(IconvConverter* converter, const TrieBuilder& trie);

// GB18030's four-byte sequences as runs of consecutive code points.
std::vector<LinearRun> build_four_byte_runs(IconvConverter* converter);
