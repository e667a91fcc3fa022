// Writes the decoders' tables (src/decoding/tables/) by asking glibc's iconv what every byte
// sequence an encoding's structure allows decodes to:
//
//   generate_decode_tables <folder>
//
// A stateless encoding becomes a tree of byte positions: each byte after a prefix glibc calls
// incomplete is asked about, and is a code point, invalid, or the prefix of a longer sequence.
// GB18030's four-byte form, too large for a tree, becomes runs of consecutive code points;
// the Hebrew and Vietnamese code pages add the pairs of characters glibc joins into one. A
// stateful ISO-2022 encoding becomes one tree per character set, each asked about with the
// bytes that select the set before the character.
#include <gnu/libc-version.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "decode_tables/iconv_reference.h"
#include "decoding/decode_tables.h"
#include "decoding/iso2022_decode.h"

namespace {

struct EncodingPlan {
  std::string name;
  DecoderFamily family;
  std::string file;  // the generated file that holds its tables; empty when it has none
};

// Every encoding covreport decodes, under its decoder name: what uchardet 0.0.7 can answer,
// with SHIFT_JIS read as CP932, ASCII as UTF-8 and UTF-16/32 in the order of the byte-order
// mark. (uchardet's HZ-GB-2312 is not here: glibc has no decoder for it either.)
const std::vector<EncodingPlan>& encoding_plans() {
  static const std::vector<EncodingPlan> plans = [] {
    std::vector<EncodingPlan> list = {
        {"UTF-8", DecoderFamily::utf8, ""},
        {"UTF-16LE", DecoderFamily::utf16le, ""},
        {"UTF-16BE", DecoderFamily::utf16be, ""},
        {"UTF-32LE", DecoderFamily::utf32le, ""},
        {"UTF-32BE", DecoderFamily::utf32be, ""},
    };
    for (const char* name :
         {"ISO-8859-1", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5", "ISO-8859-6",
          "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "ISO-8859-10", "ISO-8859-11", "ISO-8859-13",
          "ISO-8859-15", "ISO-8859-16", "WINDOWS-1250", "WINDOWS-1251", "WINDOWS-1252",
          "WINDOWS-1253", "WINDOWS-1256", "WINDOWS-1257", "KOI8-R", "IBM852", "IBM855",
          "IBM866", "MAC-CENTRALEUROPE", "MAC-CYRILLIC", "TIS-620", "VISCII"}) {
      list.push_back({name, DecoderFamily::byte_trie, "single_byte_tables.cpp"});
    }
    list.push_back({"WINDOWS-1255", DecoderFamily::composing, "composing_tables.cpp"});
    list.push_back({"WINDOWS-1258", DecoderFamily::composing, "composing_tables.cpp"});
    list.push_back({"CP932", DecoderFamily::byte_trie, "cp932_tables.cpp"});
    list.push_back({"EUC-JP", DecoderFamily::byte_trie, "euc_jp_tables.cpp"});
    list.push_back({"UHC", DecoderFamily::byte_trie, "uhc_tables.cpp"});
    list.push_back({"BIG5", DecoderFamily::byte_trie, "big5_tables.cpp"});
    list.push_back({"EUC-TW", DecoderFamily::byte_trie, "euc_tw_tables.cpp"});
    list.push_back({"GB18030", DecoderFamily::gb18030, "gb18030_tables.cpp"});
    list.push_back({"ISO-2022-JP", DecoderFamily::iso2022_jp, "iso2022_tables.cpp"});
    list.push_back({"ISO-2022-KR", DecoderFamily::iso2022_kr, "iso2022_tables.cpp"});
    list.push_back({"ISO-2022-CN", DecoderFamily::iso2022_cn, "iso2022_tables.cpp"});
    return list;
  }();
  return plans;
}

std::string symbol_of(const std::string& name) {
  std::string symbol;
  for (char c : name) symbol += (c == '-') ? '_' : c;
  return symbol;
}

const char* family_name(DecoderFamily family) {
  switch (family) {
    case DecoderFamily::utf8: return "utf8";
    case DecoderFamily::utf16le: return "utf16le";
    case DecoderFamily::utf16be: return "utf16be";
    case DecoderFamily::utf32le: return "utf32le";
    case DecoderFamily::utf32be: return "utf32be";
    case DecoderFamily::byte_trie: return "byte_trie";
    case DecoderFamily::composing: return "composing";
    case DecoderFamily::gb18030: return "gb18030";
    case DecoderFamily::iso2022_jp: return "iso2022_jp";
    case DecoderFamily::iso2022_kr: return "iso2022_kr";
    case DecoderFamily::iso2022_cn: return "iso2022_cn";
  }
  return "";
}

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

std::string hex_bytes(const std::string& bytes) {
  std::string text;
  for (unsigned char byte : bytes) {
    char part[4];
    std::snprintf(part, sizeof part, "%02X", byte);
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

using Cells = std::array<std::uint32_t, 256>;

// A tree under construction; identical nodes are stored once.
struct TrieBuilder {
  std::vector<ByteTrieNode> nodes{ByteTrieNode{}};  // node 0, the root, is set last
  std::vector<std::uint32_t> cells;
  std::map<Cells, std::uint32_t> known;
};

ByteTrieNode packed_node(const Cells& node_cells, std::vector<std::uint32_t>* cells) {
  // The bytes outside first..last share the cell of byte 0x00 when byte 0xFF has it too.
  ByteTrieNode node{static_cast<std::uint32_t>(cells->size()), node_cells[0], 0, 255};
  if (node_cells[0] == node_cells[255]) {
    int first = 0;
    int last = 255;
    while (first <= last && node_cells[first] == node.outside) ++first;
    while (last >= first && node_cells[last] == node.outside) --last;
    if (first > last) first = last = 0;  // a node with one cell for all
    node.first = static_cast<std::uint8_t>(first);
    node.last = static_cast<std::uint8_t>(last);
  }
  cells->insert(cells->end(), node_cells.begin() + node.first, node_cells.begin() + node.last + 1);
  return node;
}

std::uint32_t intern_node(const Cells& node_cells, TrieBuilder* builder) {
  if (const auto found = builder->known.find(node_cells); found != builder->known.end()) {
    return found->second;
  }
  const auto index = static_cast<std::uint32_t>(builder->nodes.size());
  builder->nodes.push_back(packed_node(node_cells, &builder->cells));
  builder->known.emplace(node_cells, index);
  return index;
}

// What glibc is asked before a character's bytes: nothing in a stateless encoding; in a
// stateful one, the bytes that select a character set from the initial state, the character
// starting at `start` among them (a single shift, ESC N, is part of its character).
struct LeadIn {
  std::string bytes;
  std::size_t start = 0;
};

// What glibc makes of `prefix` followed by each byte; `skip` says which of those bytes are
// left invalid here because the decoder reads them another way.
Cells node_cells(IconvConverter* converter, const LeadIn& lead_in, const std::string& prefix,
                 TrieBuilder* builder, const std::function<bool(const std::string&)>& skip) {
  Cells result{};
  for (int byte = 0; byte < 256; ++byte) {
    std::string bytes = prefix;
    bytes.push_back(static_cast<char>(byte));
    if (skip(bytes)) {
      result[byte] = INVALID_SEQUENCE;
      continue;
    }
    const std::string asked = lead_in.bytes + bytes;
    const IconvAnswer answer = ask_iconv(converter, asked);
    using Outcome = IconvAnswer::Outcome;
    if (answer.outcome == Outcome::decoded && answer.code_points.size() == 1 &&
        answer.code_points[0] <= LAST_CODE_POINT) {
      result[byte] = answer.code_points[0];
    } else if (answer.outcome == Outcome::invalid && answer.offset == lead_in.start) {
      result[byte] = INVALID_SEQUENCE;
    } else if (answer.outcome == Outcome::invalid && answer.offset == asked.size() &&
               answer.code_points.empty()) {
      // glibc read the whole character and then refused it (UHC's A2 E8, U+327E), reporting
      // the byte after it; the decoders report the character itself.
      result[byte] = INVALID_SEQUENCE;
    } else if (answer.outcome == Outcome::incomplete && answer.offset == lead_in.start) {
      if (bytes.size() == 4) fail(converter->encoding + ": longer than four bytes at " + hex_bytes(asked));
      result[byte] =
          NEXT_NODE | intern_node(node_cells(converter, lead_in, bytes, builder, skip), builder);
    } else {
      fail(converter->encoding + ": unexpected answer for " + hex_bytes(asked));
    }
  }
  return result;
}

TrieBuilder build_trie(IconvConverter* converter, const LeadIn& lead_in,
                       const std::function<bool(const std::string&)>& skip) {
  TrieBuilder builder;
  const Cells root = node_cells(converter, lead_in, "", &builder, skip);
  ByteTrieNode node{static_cast<std::uint32_t>(builder.cells.size()), INVALID_SEQUENCE, 0, 255};
  builder.cells.insert(builder.cells.end(), root.begin(), root.end());  // the root spans all
  builder.nodes[0] = node;
  return builder;
}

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
          fail(converter->encoding + ": unexpected answer for " + hex_bytes(bytes));
        }
        if (answer.code_points.size() != 1) continue;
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
  for (std::size_t k = 1; k < found.size(); ++k) {
    const Composition& a = found[k - 1];
    const Composition& b = found[k];
    if (a.base == b.base && a.mark == b.mark && (a.composed != b.composed || a.again != b.again)) {
      fail(converter->encoding + ": a pair joins two ways");
    }
  }
  found.erase(std::unique(found.begin(), found.end(),
                          [](const Composition& a, const Composition& b) {
                            return a.base == b.base && a.mark == b.mark;
                          }),
              found.end());
  return found;
}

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

inline constexpr std::uint32_t GB18030_FOUR_BYTE_COUNT = 126 * 10 * 126 * 10;

// GB18030's four-byte sequences, asked ten at a time (one fourth byte each) and one by one
// where a group does not decode whole.
std::vector<LinearRun> build_four_byte_runs(IconvConverter* converter) {
  std::vector<std::uint32_t> code_points(GB18030_FOUR_BYTE_COUNT, INVALID_SEQUENCE);
  for (std::uint32_t group = 0; group < GB18030_FOUR_BYTE_COUNT; group += 10) {
    std::string bytes;
    for (std::uint32_t k = 0; k < 10; ++k) bytes += four_byte_sequence(group + k);
    const IconvAnswer answer = ask_iconv(converter, bytes);
    if (answer.outcome == IconvAnswer::Outcome::decoded && answer.code_points.size() == 10) {
      for (std::uint32_t k = 0; k < 10; ++k) code_points[group + k] = answer.code_points[k];
      continue;
    }
    for (std::uint32_t k = 0; k < 10; ++k) {
      const IconvAnswer one = ask_iconv(converter, four_byte_sequence(group + k));
      if (one.outcome == IconvAnswer::Outcome::decoded && one.code_points.size() == 1) {
        code_points[group + k] = one.code_points[0];
      } else if (one.outcome != IconvAnswer::Outcome::invalid || one.offset != 0) {
        fail("GB18030: unexpected answer for " + hex_bytes(four_byte_sequence(group + k)));
      }
    }
  }
  std::vector<LinearRun> runs;
  for (std::uint32_t index = 0; index < GB18030_FOUR_BYTE_COUNT; ++index) {
    const std::uint32_t code_point = code_points[index];
    if (code_point == INVALID_SEQUENCE) continue;
    if (!runs.empty()) {
      LinearRun& last = runs.back();
      if (last.first_index + last.count == index && last.code_point + last.count == code_point) {
        ++last.count;
        continue;
      }
    }
    runs.push_back({index, 1, code_point});
  }
  return runs;
}

std::string file_header() {
  return std::string("// Generated from the iconv of glibc ") + gnu_get_libc_version() +
         " by tools/decode_tables/generate_decode_tables.\n"
         "// Do not edit: run the generator again (see the README).\n"
         "#include \"decoding/decode_tables.h\"\n\n"
         "namespace {\n"
         "[[maybe_unused]] constexpr std::uint32_t N = INVALID_SEQUENCE;\n"
         "[[maybe_unused]] constexpr std::uint32_t X = NEXT_NODE;\n"
         "}  // namespace\n";
}

std::string cell_text(std::uint32_t cell) {
  if (cell == INVALID_SEQUENCE) return "N";
  if ((cell & NEXT_NODE) != 0) return std::string("X|").append(std::to_string(cell & ~NEXT_NODE));
  return std::to_string(cell);
}

// A struct's initializer: its fields between braces.
std::string braced(std::initializer_list<std::string> fields) {
  std::string text = "{";
  for (const std::string& field : fields) {
    if (text.size() > 1) text += ',';
    text += field;
  }
  text += '}';
  return text;
}

template <typename T, typename Print>
void write_array(std::ostream& out, const std::string& type, const std::string& name,
                 const std::vector<T>& values, Print print) {
  out << "\nstatic const " << type << " " << name << "[] = {";
  std::size_t column = 80;
  for (const T& value : values) {
    const std::string text = print(value) + ",";
    if (column + text.size() > 99) {
      out << "\n   ";
      column = 3;
    }
    out << ' ' << text;
    column += text.size() + 1;
  }
  out << "\n};\n";
}

void write_trie(std::ostream& out, const std::string& symbol, const TrieBuilder& trie) {
  write_array(out, "ByteTrieNode", symbol + "_NODES", trie.nodes, [](const ByteTrieNode& node) {
    return braced({std::to_string(node.cells), cell_text(node.outside), std::to_string(node.first),
                   std::to_string(node.last)});
  });
  write_array(out, "std::uint32_t", symbol + "_CELLS", trie.cells, cell_text);
  bool ascii_as_is = true;
  for (std::uint32_t byte = 0; byte < 0x80; ++byte) {
    if (trie.cells[trie.nodes[0].cells + byte] != byte) ascii_as_is = false;
  }
  out << "\nextern const ByteTrie " << symbol << "_TRIE = {" << symbol << "_NODES, " << symbol
      << "_CELLS, " << (ascii_as_is ? "true" : "false") << "};\n";
}

struct Generated {
  std::map<std::string, std::string> files;  // file name -> source
  std::ostringstream list;                    // the entries of the encoding list
  std::ostringstream declarations;
};

void append_to_file(const EncodingPlan& plan, const std::string& tables, const std::string& entry,
                    Generated* generated) {
  std::string& file = generated->files[plan.file];
  if (file.empty()) file = file_header();
  file += tables;
  generated->list << entry << "},\n";
}

bool is_iso2022(DecoderFamily family) {
  return family == DecoderFamily::iso2022_jp || family == DecoderFamily::iso2022_kr ||
         family == DecoderFamily::iso2022_cn;
}

// A character set of a stateful encoding and how glibc is brought to it.
struct CharsetPlan {
  std::string symbol;
  LeadIn lead_in;
};

// A stateful encoding's character sets, in the order of its decoder's Iso2022*Charset enum.
std::vector<CharsetPlan> charset_plans(DecoderFamily family) {
  std::vector<CharsetPlan> plans;
  const auto set = [&plans](std::size_t slot, const char* symbol, std::string lead_in,
                            std::size_t start) {
    if (plans.size() <= slot) plans.resize(slot + 1);
    plans[slot] = {symbol, {std::move(lead_in), start}};
  };
  if (family == DecoderFamily::iso2022_jp) {
    set(JP_JIS_X0201_ROMAN, "JIS_X0201_ROMAN", "\x1B(J", 3);
    set(JP_JIS_X0208_1978, "JIS_X0208_1978", "\x1B$@", 3);
    set(JP_JIS_X0208_1983, "JIS_X0208_1983", "\x1B$B", 3);
  } else if (family == DecoderFamily::iso2022_kr) {
    set(KR_KS_C_5601, "KS_C_5601", "\x1B$)C\x0E", 5);
  } else if (family == DecoderFamily::iso2022_cn) {
    set(CN_GB_2312, "GB_2312", "\x1B$)A\x0E", 5);
    set(CN_CNS_11643_PLANE_1, "CNS_11643_PLANE_1", "\x1B$)G\x0E", 5);
    set(CN_CNS_11643_PLANE_2, "CNS_11643_PLANE_2", "\x1B$*H\x1BN", 4);
  }
  return plans;
}

bool same_trie(const TrieBuilder& a, const TrieBuilder& b) {
  const auto same_node = [](const ByteTrieNode& x, const ByteTrieNode& y) {
    return x.cells == y.cells && x.outside == y.outside && x.first == y.first && x.last == y.last;
  };
  return a.cells == b.cells && std::equal(a.nodes.begin(), a.nodes.end(), b.nodes.begin(),
                                          b.nodes.end(), same_node);
}

// Writes the tree of each character set (once when two sets decode alike, as glibc's two
// JIS X 0208 do) and their list; returns the encoding entry's charset fields.
std::string write_charsets(IconvConverter* converter, DecoderFamily family,
                           const std::string& symbol, std::ostream& out,
                           std::ostream* declarations) {
  // The state machine reads these bytes itself, in every state, before any character set: ESC,
  // and SO and SI where they shift (ISO-2022-JP's sets read them as controls, from the tables).
  const std::string own_bytes = family == DecoderFamily::iso2022_jp ? "\x1B" : "\x1B\x0E\x0F";
  const auto read_by_state_machine = [&own_bytes](const std::string& bytes) {
    return bytes.size() == 1 && own_bytes.find(bytes[0]) != std::string::npos;
  };
  std::vector<std::pair<TrieBuilder, std::string>> written;  // a tree and its symbol
  std::vector<std::string> list;
  for (const CharsetPlan& charset : charset_plans(family)) {
    TrieBuilder trie = build_trie(converter, charset.lead_in, read_by_state_machine);
    const auto same = std::find_if(written.begin(), written.end(), [&](const auto& earlier) {
      return same_trie(earlier.first, trie);
    });
    if (same != written.end()) {
      list.push_back("&" + same->second + "_TRIE");
      continue;
    }
    const std::string trie_symbol = symbol + "_" + charset.symbol;
    write_trie(out, trie_symbol, trie);
    list.push_back("&" + trie_symbol + "_TRIE");
    written.emplace_back(std::move(trie), trie_symbol);
  }
  write_array(out, "ByteTrie* const", symbol + "_CHARSETS", list,
              [](const std::string& item) { return item; });
  out << "extern const ByteTrie* const* const " << symbol << "_CHARSET_LIST = " << symbol
      << "_CHARSETS;\n";
  out << "extern const std::size_t " << symbol << "_CHARSET_COUNT = " << list.size() << ";\n";
  *declarations << "extern const ByteTrie* const* const " << symbol << "_CHARSET_LIST;\n"
                << "extern const std::size_t " << symbol << "_CHARSET_COUNT;\n";
  return symbol + "_CHARSET_LIST, " + symbol + "_CHARSET_COUNT";
}

void generate_encoding(const EncodingPlan& plan, Generated* generated) {
  const std::string symbol = symbol_of(plan.name);
  std::string entry = "    {\"" + plan.name + "\", DecoderFamily::" + family_name(plan.family);
  if (plan.file.empty()) {
    generated->list << entry << "},\n";
    return;
  }
  IconvConverter converter;
  if (!open_iconv(plan.name, &converter)) fail("glibc does not know " + plan.name);
  std::ostringstream out;
  if (is_iso2022(plan.family)) {
    entry += ", nullptr, nullptr, 0, nullptr, 0, " +
             write_charsets(&converter, plan.family, symbol, out, &generated->declarations);
    close_iconv(&converter);
    append_to_file(plan, out.str(), entry, generated);
    return;
  }
  const auto no_skip = [](const std::string&) { return false; };
  // GB18030's four-byte sequences (a lead byte, then 0x30-0x39) are read by the runs.
  const auto four_byte_form = [](const std::string& bytes) {
    return bytes.size() == 2 && static_cast<unsigned char>(bytes[1]) >= 0x30 &&
           static_cast<unsigned char>(bytes[1]) <= 0x39;
  };
  const TrieBuilder trie = build_trie(
      &converter, LeadIn{}, plan.family == DecoderFamily::gb18030 ? four_byte_form : no_skip);
  write_trie(out, symbol, trie);
  generated->declarations << "extern const ByteTrie " << symbol << "_TRIE;\n";
  entry += ", &" + symbol + "_TRIE";
  if (plan.family == DecoderFamily::composing) {
    const std::vector<Composition> compositions = build_compositions(&converter, trie);
    write_array(out, "Composition", symbol + "_COMPOSITIONS", compositions,
                [](const Composition& c) {
                  return braced({std::to_string(c.base), std::to_string(c.mark),
                                 std::to_string(c.composed), c.again ? "true" : "false"});
                });
    out << "extern const std::size_t " << symbol << "_COMPOSITION_COUNT = "
        << compositions.size() << ";\n";
    out << "extern const Composition* const " << symbol << "_COMPOSITION_LIST = " << symbol
        << "_COMPOSITIONS;\n";
    generated->declarations << "extern const std::size_t " << symbol << "_COMPOSITION_COUNT;\n"
                            << "extern const Composition* const " << symbol
                            << "_COMPOSITION_LIST;\n";
    entry += ", " + symbol + "_COMPOSITION_LIST, " + symbol + "_COMPOSITION_COUNT";
  }
  if (plan.family == DecoderFamily::gb18030) {
    const std::vector<LinearRun> runs = build_four_byte_runs(&converter);
    write_array(out, "LinearRun", symbol + "_RUNS", runs, [](const LinearRun& run) {
      return braced({std::to_string(run.first_index), std::to_string(run.count),
                     std::to_string(run.code_point)});
    });
    out << "extern const std::size_t " << symbol << "_RUN_COUNT = " << runs.size() << ";\n";
    out << "extern const LinearRun* const " << symbol << "_RUN_LIST = " << symbol << "_RUNS;\n";
    generated->declarations << "extern const std::size_t " << symbol << "_RUN_COUNT;\n"
                            << "extern const LinearRun* const " << symbol << "_RUN_LIST;\n";
    entry += ", nullptr, 0, " + symbol + "_RUN_LIST, " + symbol + "_RUN_COUNT";
  }
  close_iconv(&converter);
  append_to_file(plan, out.str(), entry, generated);
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.flush()) fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: generate_decode_tables <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  try {
    Generated generated;
    for (const EncodingPlan& plan : encoding_plans()) generate_encoding(plan, &generated);
    for (const auto& [name, text] : generated.files) write_file(folder + "/" + name, text);
    std::string list = file_header();
    list += "\n" + generated.declarations.str();
    list +=
        "\nstatic const EncodingTables ENCODINGS[] = {\n" + generated.list.str() + "};\n\n"
        "std::span<const EncodingTables> all_encoding_tables() { return ENCODINGS; }\n\n"
        "const EncodingTables* find_encoding_tables(std::string_view name) {\n"
        "  for (const EncodingTables& encoding : ENCODINGS) {\n"
        "    if (encoding.name == name) return &encoding;\n"
        "  }\n"
        "  return nullptr;\n"
        "}\n";
    write_file(folder + "/encoding_list.cpp", list);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "generate_decode_tables: %s\n", e.what());
    return 1;
  }
  return 0;
}
