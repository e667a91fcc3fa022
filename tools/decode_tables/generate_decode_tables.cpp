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
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "decode_tables/iconv_reference.h"
#include "decode_tables/table_questions.h"
#include "decode_tables/table_source.h"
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


struct Generated {
  std::map<std::string, std::string> files;  // file name -> source
  std::ostringstream list;                    // the entries of the encoding list
  std::ostringstream declarations;
};

void append_to_file(const EncodingPlan& plan, const std::string& tables, const std::string& entry,
                    Generated* generated) {
  std::string& file = generated->files[plan.file];
  if (file.empty()) file = generated_file_header();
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
  std::string lead_in;
  std::size_t start = 0;  // where the character starts in the lead-in
};

// A stateful encoding's character sets, in the order of its decoder's Iso2022*Charset enum.
std::vector<CharsetPlan> charset_plans(DecoderFamily family) {
  std::vector<CharsetPlan> plans;
  const auto set = [&plans](std::size_t slot, const char* symbol, std::string lead_in,
                            std::size_t start) {
    if (plans.size() <= slot) plans.resize(slot + 1);
    plans[slot] = {symbol, std::move(lead_in), start};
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
  std::vector<std::pair<TrieBuilder, std::string>> written;  // a tree and its symbol
  std::vector<std::string> list;
  for (const CharsetPlan& charset : charset_plans(family)) {
    const TrieQuestions questions{charset.lead_in, charset.start, own_bytes};
    TrieBuilder trie = build_trie(converter, questions);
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
  write_array(out, "ByteTrie* const", symbol + "_CHARSETS", list);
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
  if (!open_iconv(plan.name, &converter)) generation_fails("glibc does not know " + plan.name);
  std::ostringstream out;
  if (is_iso2022(plan.family)) {
    entry += ", nullptr, nullptr, 0, nullptr, 0, " +
             write_charsets(&converter, plan.family, symbol, out, &generated->declarations);
    close_iconv(&converter);
    append_to_file(plan, out.str(), entry, generated);
    return;
  }
  // GB18030's four-byte sequences (a lead byte, then 0x30-0x39) are read by the runs.
  TrieQuestions questions;
  questions.gb18030_four_byte_form = plan.family == DecoderFamily::gb18030;
  const TrieBuilder trie = build_trie(&converter, questions);
  write_trie(out, symbol, trie);
  generated->declarations << "extern const ByteTrie " << symbol << "_TRIE;\n";
  entry += ", &" + symbol + "_TRIE";
  if (plan.family == DecoderFamily::composing) {
    const std::vector<Composition> compositions = build_compositions(&converter, trie);
    std::vector<std::string> items;
    for (const Composition& c : compositions) {
      items.push_back(braced({std::to_string(c.base), std::to_string(c.mark),
                              std::to_string(c.composed), c.again ? "true" : "false"}));
    }
    write_array(out, "Composition", symbol + "_COMPOSITIONS", items);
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
    std::vector<std::string> items;
    for (const LinearRun& run : runs) {
      items.push_back(braced({std::to_string(run.first_index), std::to_string(run.count),
                              std::to_string(run.code_point)}));
    }
    write_array(out, "LinearRun", symbol + "_RUNS", items);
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
  if (!out.flush()) generation_fails("cannot write " + path);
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
    std::string list = generated_file_header();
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
