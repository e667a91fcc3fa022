#include "support/fixture_encoding.h"

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "decoding/decode_tables.h"
#include "decoding/iso2022_decode.h"

namespace {

using CharacterBytes = std::unordered_map<std::uint32_t, std::string>;

// The code points of well-formed UTF-8; the fixtures are the tests' own, so anything else is a
// mistake in the test.
std::vector<std::uint32_t> code_points(std::string_view utf8) {
  std::vector<std::uint32_t> points;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (lead >= 0x80 && lead < 0xC2) throw std::invalid_argument("fixture is not UTF-8");
    if (i + length > utf8.size()) throw std::invalid_argument("fixture is not UTF-8");
    std::uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    points.push_back(point);
    i += length;
  }
  return points;
}

// Walks the byte tree from `node`, noting for every character the bytes that decode to it,
// unless it has bytes already; characters are met in byte order.
void collect_sequences(const ByteTrie& trie, std::uint32_t node, std::string* prefix,
                       CharacterBytes* bytes_of) {
  const ByteTrieNode& range = trie.nodes[node];
  for (unsigned byte = range.first; byte <= range.last; ++byte) {
    const std::uint32_t cell = trie.cells[range.cells + (byte - range.first)];
    if (cell == INVALID_SEQUENCE) continue;
    prefix->push_back(static_cast<char>(byte));
    if ((cell & NEXT_NODE) != 0) {
      collect_sequences(trie, cell & ~NEXT_NODE, prefix, bytes_of);
    } else {
      bytes_of->emplace(cell, *prefix);
    }
    prefix->pop_back();
  }
}

// The byte tree turned around, made once per tree. Where a code page reads a character from
// several sequences, glibc writes the first in byte order, except that CP932's copies of IBM's
// characters in NEC's rows (lead bytes ED and EE) give way to IBM's own (FA to FC).
const CharacterBytes& sequences_of(const ByteTrie& trie, std::string_view encoding) {
  static std::map<const ByteTrie*, CharacterBytes> made;
  auto [found, added] = made.try_emplace(&trie);
  if (!added) return found->second;
  CharacterBytes& bytes_of = found->second;
  const ByteTrieNode& root = trie.nodes[0];
  std::string prefix;
  for (bool late_rows : {false, true}) {
    for (unsigned byte = root.first; byte <= root.last; ++byte) {
      const bool nec_copy = encoding == "CP932" && (byte == 0xED || byte == 0xEE);
      if (nec_copy != late_rows) continue;
      const std::uint32_t cell = trie.cells[root.cells + (byte - root.first)];
      if (cell == INVALID_SEQUENCE) continue;
      prefix.assign(1, static_cast<char>(byte));
      if ((cell & NEXT_NODE) != 0) {
        collect_sequences(trie, cell & ~NEXT_NODE, &prefix, &bytes_of);
      } else {
        bytes_of.emplace(cell, prefix);
      }
    }
  }
  return bytes_of;
}

[[noreturn]] void missing_character(std::uint32_t point, std::string_view encoding) {
  throw std::invalid_argument("U+" + std::to_string(point) + " (decimal) is not in " +
                              std::string(encoding));
}

std::string with_trie(const std::vector<std::uint32_t>& points, const ByteTrie& trie,
                      std::string_view encoding) {
  const CharacterBytes& bytes_of = sequences_of(trie, encoding);
  std::string out;
  for (std::uint32_t point : points) {
    const auto found = bytes_of.find(point);
    if (found == bytes_of.end()) missing_character(point, encoding);
    out += found->second;
  }
  return out;
}

// glibc's encoder stays in the character set it is in while that set has the character, and
// otherwise takes the first of ASCII, JIS X 0201 Roman and JIS X 0208 that has it. Control
// characters and the space are ASCII's alone: the decoder reads them in every set, but the
// encoder returns to ASCII for them.
std::string iso2022_jp(const std::vector<std::uint32_t>& points, const EncodingTables& tables) {
  struct Set {
    const char* escape;
    const CharacterBytes* bytes_of;  // null for ASCII
  };
  const Set sets[] = {
      {"\x1B(B", nullptr},
      {"\x1B(J", &sequences_of(*tables.charsets[JP_JIS_X0201_ROMAN], "")},
      {"\x1B$B", &sequences_of(*tables.charsets[JP_JIS_X0208_1983], "")},
  };
  const auto bytes_in = [](const Set& set, std::uint32_t point) -> const std::string* {
    static std::string ascii;
    if (set.bytes_of == nullptr) {
      if (point >= 0x80) return nullptr;
      ascii.assign(1, static_cast<char>(point));
      return &ascii;
    }
    if (point <= 0x20) return nullptr;
    const auto found = set.bytes_of->find(point);
    return found == set.bytes_of->end() ? nullptr : &found->second;
  };
  std::string out;
  const Set* current = &sets[0];
  for (std::uint32_t point : points) {
    const std::string* bytes = bytes_in(*current, point);
    for (const Set& set : sets) {
      if (bytes != nullptr) break;
      bytes = bytes_in(set, point);
      if (bytes != nullptr) {
        current = &set;
        out += set.escape;
      }
    }
    if (bytes == nullptr) missing_character(point, "ISO-2022-JP");
    out += *bytes;
  }
  if (current != &sets[0]) out += sets[0].escape;
  return out;
}

std::string utf16le(const std::vector<std::uint32_t>& points) {
  std::string out;
  const auto put = [&out](std::uint32_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
  };
  for (std::uint32_t point : points) {
    if (point < 0x10000) {
      put(point);
    } else {
      put(0xD800 + ((point - 0x10000) >> 10));
      put(0xDC00 + ((point - 0x10000) & 0x3FF));
    }
  }
  return out;
}

}  // namespace

std::string encoded_from_tables(std::string_view utf8, std::string_view encoding) {
  const std::vector<std::uint32_t> points = code_points(utf8);
  if (encoding == "UTF-16") return "\xFF\xFE" + utf16le(points);
  if (encoding == "UTF-16LE") return utf16le(points);
  if (encoding == "UTF-16BE") {
    std::string out = utf16le(points);
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
    return out;
  }
  const EncodingTables* tables = find_encoding_tables(encoding);
  if (tables != nullptr && tables->family == DecoderFamily::byte_trie) {
    return with_trie(points, *tables->trie, encoding);
  }
  if (tables != nullptr && tables->family == DecoderFamily::iso2022_jp) {
    return iso2022_jp(points, *tables);
  }
  throw std::invalid_argument("no fixture encoder for " + std::string(encoding));
}
