// The tables the decoders read, generated from glibc's iconv by
// tools/decode_tables/generate_decode_tables into src/decoding/tables/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// A cell says what a byte means at one position of a character: a code point (at most
// 0x10FFFF) ending the character, INVALID_SEQUENCE, or NEXT_NODE | n when more bytes follow and
// the next one is looked up in node n.
inline constexpr std::uint32_t INVALID_SEQUENCE = 0xFFFFFFFF;
inline constexpr std::uint32_t NEXT_NODE = 0x80000000;
inline constexpr std::uint32_t LAST_CODE_POINT = 0x10FFFF;

// One position of a character: the cells of the bytes first..last, from cells[cells] on; every
// other byte has the cell `outside`.
struct ByteTrieNode {
  std::uint32_t cells;
  std::uint32_t outside;
  std::uint8_t first;
  std::uint8_t last;
};

// A stateless encoding's characters as a tree of byte positions; node 0 reads a character's
// first byte. A character cut short by the end of the bytes, at a node, is incomplete.
struct ByteTrie {
  const ByteTrieNode* nodes;
  const std::uint32_t* cells;
  bool ascii_as_is;  // bytes 0x00-0x7F stand for themselves
};

// Two code points that glibc's decoder joins into one (a base letter and a combining mark that
// follows it, in the Vietnamese and Hebrew code pages). When `again` is set, the joined code
// point may take another mark in turn.
struct Composition {
  std::uint32_t base;
  std::uint32_t mark;
  std::uint32_t composed;
  bool again;
};

// A stretch of GB18030's four-byte sequences, numbered in sequence order from 81 30 81 30,
// whose code points rise by one from `code_point`.
struct LinearRun {
  std::uint32_t first_index;
  std::uint32_t count;
  std::uint32_t code_point;
};

// How an encoding is decoded; each way is one decoder function.
enum class DecoderFamily {
  utf8,
  utf16le,
  utf16be,
  utf32le,
  utf32be,
  byte_trie,
  composing,
  gb18030,
  iso2022_jp,
  iso2022_kr,
  iso2022_cn,
};

// An encoding by the decoder's name for it, and its tables.
struct EncodingTables {
  std::string_view name;
  DecoderFamily family;
  const ByteTrie* trie = nullptr;  // byte_trie, composing; gb18030's one- and two-byte forms
  const Composition* compositions = nullptr;  // sorted by base, then mark
  std::size_t composition_count = 0;
  const LinearRun* runs = nullptr;  // gb18030's four-byte form, sorted
  std::size_t run_count = 0;
  // iso2022_*: the character sets the escape sequences and shifts select, in the order of the
  // decoder's Iso2022*Charset enums (src/decoding/iso2022_decode.h)
  const ByteTrie* const* charsets = nullptr;
  std::size_t charset_count = 0;
};

// Every encoding there is a decoder for.
std::span<const EncodingTables> all_encoding_tables();

// The encoding named `name`, or null when there is no decoder for it.
const EncodingTables* find_encoding_tables(std::string_view name);
