/*
 * Decodes table-driven encodings to UTF-8 by looking bytes up in a trie. decode_with_trie handles
 * sequences of varying length: it copies plain ASCII runs, resolves one-byte characters through
 * the root cells and leaves longer sequences to read_trie_sequence. decode_composing takes one
 * byte per character and joins a base with the marks that follow it. Both write through a cursor
 * from start_output, call start_block before filling a block, and end in either finish_output or
 * fail_output.
 */
#include "decoding/trie_decode.h"

#include <algorithm>
#include <cstring>

#include "decoding/decode_output.h"

static std::uint32_t cell_of(const ByteTrie& trie, std::uint32_t node_index, unsigned char byte) {
  const ByteTrieNode& node = trie.nodes[node_index];
  // A node has cells only for first to last, so other bytes must be answered before indexing. With
  // first at 0x40, byte 0x42 reads the node's third cell.
  if (byte < node.first || byte > node.last) return node.outside;
  return trie.cells[node.cells + (byte - node.first)];
}

TrieStep read_trie_sequence(const ByteTrie& trie, const unsigned char* bytes, std::size_t start,
                            std::size_t size, std::uint32_t first_cell) {
  TrieStep step;
  std::uint32_t cell = first_cell;
  // first_cell already answers bytes[start], so the walk goes on with the byte after it.
  std::size_t next = start + 1;
  // INVALID_SEQUENCE is tested apart from the flag so that it ends the walk and is not taken for a
  // node index.
  while ((cell & NEXT_NODE) != 0 && cell != INVALID_SEQUENCE) {
    // Checked only while a node still wants a byte, so a sequence ending exactly on the last byte
    // succeeds.
    if (next == size) {
      step.truncated = true;
      return step;
    }
    cell = cell_of(trie, cell & ~NEXT_NODE, bytes[next]);
    ++next;
  }
  if (cell == INVALID_SEQUENCE) return step;
  step.code_point = cell;
  step.length = next - start;
  return step;
}

// Copies the run of ASCII bytes at bytes[i] (up to `end`) to `cursor` when they stand for
// themselves, eight at a time; returns how many it copied.
static std::size_t copy_ascii_run(const unsigned char* bytes, std::size_t i, std::size_t end,
                                  char* cursor) {
  std::size_t copied = 0;
  while (i + copied + 8 <= end) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i + copied, sizeof word);
    // The mask picks the top bit of all eight bytes, so byte order does not matter. One non-ASCII
    // byte rejects the whole word, and its ASCII bytes then go through the root cells.
    if ((word & 0x8080808080808080ull) != 0) break;
    std::memcpy(cursor + copied, &word, sizeof word);
    copied += 8;
  }
  return copied;
}

bool decode_with_trie(std::string_view text_bytes, const ByteTrie& trie, std::string* out,
                      DecodeFailure* failure) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text_bytes.data());
  const std::size_t size = text_bytes.size();
  const std::uint32_t* root_cells = trie.cells + trie.nodes[0].cells;  // the root spans 0x00-0xFF
  char* cursor = start_output(out, size);
  std::size_t i = 0;
  while (i < size) {
    const std::size_t block_end = start_block(out, cursor, i, size);
    while (i < block_end) {
      if (trie.ascii_as_is) {
        const std::size_t copied = copy_ascii_run(bytes, i, block_end, cursor);
        i += copied;
        cursor += copied;
        if (i == block_end) break;
      }
      const std::uint32_t cell = root_cells[bytes[i]];
      if (cell <= LAST_CODE_POINT) {
        cursor = put_utf8(cursor, cell);
        ++i;
        continue;
      }
      // The limit is size, not block_end, so a sequence may cross the end of a block; i then
      // passes block_end and the next block starts from there.
      const TrieStep step = read_trie_sequence(trie, bytes, i, size, cell);
      if (step.code_point == INVALID_SEQUENCE) {
        return fail_output(out, cursor, text_bytes, i, step.truncated, failure);
      }
      cursor = put_utf8(cursor, step.code_point);
      i += step.length;
    }
  }
  finish_output(out, cursor);
  return true;
}

static const Composition* find_composition(const EncodingTables& tables, std::uint32_t base,
                                           std::uint32_t mark) {
  const Composition* end = tables.compositions + tables.composition_count;
  // The binary search needs the table sorted by base, then mark. It yields the first entry not
  // below the key, which may be a different pair, hence the comparison afterwards.
  const Composition* found =
      std::lower_bound(tables.compositions, end, std::make_pair(base, mark),
                       [](const Composition& entry, std::pair<std::uint32_t, std::uint32_t> key) {
                         return std::make_pair(entry.base, entry.mark) < key;
                       });
  if (found == end || found->base != base || found->mark != mark) return nullptr;
  return found;
}

// These code pages are single-byte: every byte is a character or invalid on its own.
bool decode_composing(std::string_view text_bytes, const EncodingTables& tables,
                      std::string* out, DecodeFailure* failure) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text_bytes.data());
  const std::size_t size = text_bytes.size();
  const ByteTrie& trie = *tables.trie;
  const std::uint32_t* root_cells = trie.cells + trie.nodes[0].cells;
  char* cursor = start_output(out, size);
  // The last character written, while it may still take a mark: where it starts in the text.
  std::uint32_t open_base = INVALID_SEQUENCE;
  char* open_base_start = nullptr;
  std::size_t i = 0;
  while (i < size) {
    const std::size_t block_end = start_block(out, cursor, i, size);
    for (; i < block_end; ++i) {
      const std::uint32_t code_point = root_cells[bytes[i]];
      if (code_point > LAST_CODE_POINT) {
        return fail_output(out, cursor, text_bytes, i, false, failure);
      }
      if (open_base != INVALID_SEQUENCE) {
        if (const Composition* joined = find_composition(tables, open_base, code_point)) {
          // The base was the last character written, so the composed one overwrites it and the
          // cursor is set anew from there.
          cursor = put_utf8(open_base_start, joined->composed);
          // With again set, the composed character stays open, so a second mark can join the
          // result of the first.
          open_base = joined->again ? joined->composed : INVALID_SEQUENCE;
          continue;
        }
      }
      // A character that joins nothing becomes the new candidate base, whether or not it is a
      // mark.
      open_base = code_point;
      open_base_start = cursor;
      cursor = put_utf8(cursor, code_point);
    }
  }
  finish_output(out, cursor);
  return true;
}
