/*
 * Builds decoding tables for an encoding by putting byte sequences to an open glibc converter
 * through ask_iconv and recording the answers. build_trie goes one byte deeper wherever glibc
 * calls a sequence incomplete, and gathers nodes and cells in a TrieBuilder. build_compositions
 * needs that finished trie, because it takes its single bytes from the root node.
 * build_four_byte_runs needs no trie and covers the GB18030 sequences that read_apart keeps out of
 * it. An answer that fits no expected case throws, so no partial table is returned.
 */
#include "decode_tables/table_questions.h"

#include <algorithm>
#include <stdexcept>

// Does not return: callers rely on the throw to stop, among them the depth limit in node_cells,
// which would otherwise recurse further.
void generation_fails(const std::string& what) { throw std::runtime_error(what); }

namespace {

// Appends only the cells first..last to the shared array. If just 0x40..0x7E differ from the cell
// of 0x00 and 0xFF, 63 cells are stored; if the cells of 0x00 and 0xFF differ, all 256 are.
ByteTrieNode packed_node(const Cells& node_cells, std::vector<std::uint32_t>* cells) {
  // The bytes outside first..last share the cell of byte 0x00 when byte 0xFF has it too.
  ByteTrieNode node{static_cast<std::uint32_t>(cells->size()), node_cells[0], 0, 255};
  if (node_cells[0] == node_cells[255]) {
    int first = 0;
    int last = 255;
    while (first <= last && node_cells[first] == node.outside) ++first;
    while (last >= first && node_cells[last] == node.outside) --last;
    // Here first has run to 256, which does not fit the byte-sized field; one cell is stored for
    // byte 0x00.
    if (first > last) first = last = 0;  // a node with one cell for all
    node.first = static_cast<std::uint8_t>(first);
    node.last = static_cast<std::uint8_t>(last);
  }
  cells->insert(cells->end(), node_cells.begin() + node.first, node_cells.begin() + node.last + 1);
  return node;
}

// Nodes with the same 256 cells share one index. Children are interned before their parent's cells
// are complete, so equal subtrees have equal indexes and merge at every level below the root.
std::uint32_t intern_node(const Cells& node_cells, TrieBuilder* builder) {
  if (const auto found = builder->known.find(node_cells); found != builder->known.end()) {
    return found->second;
  }
  const auto index = static_cast<std::uint32_t>(builder->nodes.size());
  builder->nodes.push_back(packed_node(node_cells, &builder->cells));
  builder->known.emplace(node_cells, index);
  return index;
}

// True for sequences the trie leaves invalid without asking glibc. With gb18030_four_byte_form
// set, 81 30 is one, as its second byte is a digit. `bytes` must not be empty.
bool read_apart(const TrieQuestions& questions, const std::string& bytes) {
  const auto last = static_cast<unsigned char>(bytes.back());
  if (bytes.size() == 1) {
    return questions.first_bytes_read_apart.find(bytes[0]) != std::string::npos;
  }
  return bytes.size() == 2 && questions.gb18030_four_byte_form && last >= 0x30 && last <= 0x39;
}

// What glibc makes of `prefix` followed by each byte.
Cells node_cells(IconvConverter* converter, const TrieQuestions& questions,
                 const std::string& prefix, TrieBuilder* builder) {
  Cells result{};
  for (int byte = 0; byte < 256; ++byte) {
    std::string bytes = prefix;
    bytes.push_back(static_cast<char>(byte));
    if (read_apart(questions, bytes)) {
      result[byte] = INVALID_SEQUENCE;
      continue;
    }
    // ask_iconv starts from the initial shift state each time, so the lead-in has to go before
    // every question. It must yield no code point itself, since exactly one is accepted below.
    const std::string asked = questions.lead_in + bytes;
    const IconvAnswer answer = ask_iconv(converter, asked);
    using Outcome = IconvAnswer::Outcome;
    if (answer.outcome == Outcome::decoded && answer.code_points.size() == 1 &&
        answer.code_points[0] <= LAST_CODE_POINT) {
      result[byte] = answer.code_points[0];
    } else if (answer.outcome == Outcome::invalid && answer.offset == questions.start) {
      result[byte] = INVALID_SEQUENCE;
    } else if (answer.outcome == Outcome::invalid && answer.offset == asked.size() &&
               answer.code_points.empty()) {
      // glibc read the whole character and then refused it (UHC's A2 E8, U+327E), reporting
      // the byte after it; the decoders report the character itself.
      result[byte] = INVALID_SEQUENCE;
    } else if (answer.outcome == Outcome::incomplete && answer.offset == questions.start) {
      // Bounds the recursion: a sequence still incomplete after four bytes stops the generation.
      if (bytes.size() == 4) {
        generation_fails(converter->encoding + ": longer than four bytes at " + hex_bytes(asked));
      }
      // NEXT_NODE marks the cell as a node index, to tell it from a code point.
      result[byte] =
          NEXT_NODE | intern_node(node_cells(converter, questions, bytes, builder), builder);
    } else {
      generation_fails(converter->encoding + ": unexpected answer for " + hex_bytes(asked));
    }
  }
  return result;
}

}  // namespace

TrieBuilder build_trie(IconvConverter* converter, const TrieQuestions& questions) {
  TrieBuilder builder;
  const Cells root = node_cells(converter, questions, "", &builder);
  ByteTrieNode node{static_cast<std::uint32_t>(builder.cells.size()), INVALID_SEQUENCE, 0, 255};
  builder.cells.insert(builder.cells.end(), root.begin(), root.end());  // the root spans all
  // The root is stored unpacked and not interned, so a byte indexes its cells directly. It belongs
  // at index 0, which must be reserved before any child is interned.
  builder.nodes[0] = node;
  return builder;
}

// Works in rounds, each lengthening the joined sequences by one byte, until a round joins nothing.
// The valid root cells must be code points, not NEXT_NODE links, because they are used as bases
// and marks.
std::vector<Composition> build_compositions(IconvConverter* converter, const TrieBuilder& trie) {
  const auto single = [&](int byte) { return trie.cells[trie.nodes[0].cells + byte]; };
  std::vector<Composition> found;
  // Byte sequences that glibc decodes to one code point, with the composition that made it
  // (none for a single byte): each is tried with one more byte after it.
  struct Joined {
    std::string bytes;
    std::uint32_t code_point;
    std::size_t made_by;
  };
  constexpr std::size_t BY_NONE = static_cast<std::size_t>(-1);
  std::vector<Joined> joined;
  for (int base = 0; base < 256; ++base) {
    if (single(base) == INVALID_SEQUENCE) continue;
    joined.push_back({std::string(1, static_cast<char>(base)), single(base), BY_NONE});
  }
  while (!joined.empty()) {
    std::vector<Joined> next;
    for (const Joined& prefix : joined) {
      for (int mark = 0; mark < 256; ++mark) {
        if (single(mark) == INVALID_SEQUENCE) continue;
        std::string bytes = prefix.bytes;
        bytes.push_back(static_cast<char>(mark));
        const IconvAnswer answer = ask_iconv(converter, bytes);
        if (answer.outcome != IconvAnswer::Outcome::decoded) {
          generation_fails(converter->encoding + ": unexpected answer for " + hex_bytes(bytes));
        }
        // Two code points mean the bytes stayed separate. U+0041 and U+0300 answered by the single
        // U+00C0 is a composition.
        if (answer.code_points.size() != 1) continue;
        // The composed result joins with yet another byte, so the composition that made it is
        // flagged. It is kept as an index because `found` may reallocate as it grows.
        if (prefix.made_by != BY_NONE) found[prefix.made_by].again = true;
        found.push_back({prefix.code_point, single(mark), answer.code_points[0], false});
        next.push_back({bytes, answer.code_points[0], found.size() - 1});
      }
    }
    joined = std::move(next);
  }
  std::sort(found.begin(), found.end(), [](const Composition& a, const Composition& b) {
    return std::make_pair(a.base, a.mark) < std::make_pair(b.base, b.mark);
  });
  // A pair can be found twice, for instance when its base is both a single byte and a composed
  // result. Sorting puts such duplicates side by side; they must agree fully, or the entry that
  // unique keeps would depend on the sort.
  for (std::size_t k = 1; k < found.size(); ++k) {
    const Composition& a = found[k - 1];
    const Composition& b = found[k];
    if (a.base == b.base && a.mark == b.mark && (a.composed != b.composed || a.again != b.again)) {
      generation_fails(converter->encoding + ": a pair joins two ways");
    }
  }
  found.erase(std::unique(found.begin(), found.end(),
                          [](const Composition& a, const Composition& b) {
                            return a.base == b.base && a.mark == b.mark;
                          }),
              found.end());
  return found;
}

namespace {

// Writes the index in mixed radix, last byte first, with 10, 126 and 10 values for the last three
// bytes. Index 12345 gives 81 39 E5 35. The index must be below GB18030_FOUR_BYTE_COUNT, or the
// first byte passes 0xFE.
std::string four_byte_sequence(std::uint32_t index) {
  std::string bytes(4, '\0');
  bytes[3] = static_cast<char>(0x30 + index % 10);
  index /= 10;
  bytes[2] = static_cast<char>(0x81 + index % 126);
  index /= 126;
  bytes[1] = static_cast<char>(0x30 + index % 10);
  index /= 10;
  bytes[0] = static_cast<char>(0x81 + index);
  return bytes;
}

constexpr std::uint32_t GB18030_FOUR_BYTE_COUNT = 126 * 10 * 126 * 10;

}  // namespace

// GB18030's four-byte sequences, asked ten at a time (one fourth byte each) and one by one
// where a group does not decode whole.
std::vector<LinearRun> build_four_byte_runs(IconvConverter* converter) {
  std::vector<std::uint32_t> code_points(GB18030_FOUR_BYTE_COUNT, INVALID_SEQUENCE);
  for (std::uint32_t group = 0; group < GB18030_FOUR_BYTE_COUNT; group += 10) {
    std::string bytes;
    for (std::uint32_t k = 0; k < 10; ++k) bytes += four_byte_sequence(group + k);
    const IconvAnswer answer = ask_iconv(converter, bytes);
    // Exactly ten code points are needed to match the k-th answer to the k-th sequence. A failed
    // group stops at its first refused sequence and says nothing of those after it.
    if (answer.outcome == IconvAnswer::Outcome::decoded && answer.code_points.size() == 10) {
      for (std::uint32_t k = 0; k < 10; ++k) code_points[group + k] = answer.code_points[k];
      continue;
    }
    for (std::uint32_t k = 0; k < 10; ++k) {
      const IconvAnswer one = ask_iconv(converter, four_byte_sequence(group + k));
      if (one.outcome == IconvAnswer::Outcome::decoded && one.code_points.size() == 1) {
        // A refusal at offset 0 leaves the INVALID_SEQUENCE set at the start.
        code_points[group + k] = one.code_points[0];
      } else if (one.outcome != IconvAnswer::Outcome::invalid || one.offset != 0) {
        generation_fails("GB18030: unexpected answer for " +
                         hex_bytes(four_byte_sequence(group + k)));
      }
    }
  }
  std::vector<LinearRun> runs;
  for (std::uint32_t index = 0; index < GB18030_FOUR_BYTE_COUNT; ++index) {
    const std::uint32_t code_point = code_points[index];
    if (code_point == INVALID_SEQUENCE) continue;
    if (!runs.empty()) {
      LinearRun& last = runs.back();
      // A run grows only while index and code point both advance by one. If indexes 0 to 3 give
      // U+0080 to U+0083 and index 4 gives U+0085, the runs are {0, 4, 0x80} and {4, 1, 0x85}. A
      // skipped invalid index also ends a run.
      if (last.first_index + last.count == index && last.code_point + last.count == code_point) {
        ++last.count;
        continue;
      }
    }
    runs.push_back({index, 1, code_point});
  }
  return runs;
}
