#include "decode_tables/table_source.h"

#include <gnu/libc-version.h>

std::string generated_file_header() {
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

std::string braced(std::initializer_list<std::string> fields) {
  std::string text = "{";
  for (const std::string& field : fields) {
    if (text.size() > 1) text += ',';
    text += field;
  }
  text += '}';
  return text;
}

void write_array(std::ostream& out, const std::string& type, const std::string& name,
                 const std::vector<std::string>& items) {
  out << "\nstatic const " << type << " " << name << "[] = {";
  std::size_t column = 80;
  for (const std::string& item : items) {
    const std::string text = item + ",";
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
  std::vector<std::string> nodes;
  for (const ByteTrieNode& node : trie.nodes) {
    nodes.push_back(braced({std::to_string(node.cells), cell_text(node.outside),
                            std::to_string(node.first), std::to_string(node.last)}));
  }
  write_array(out, "ByteTrieNode", symbol + "_NODES", nodes);
  std::vector<std::string> cells;
  for (std::uint32_t cell : trie.cells) cells.push_back(cell_text(cell));
  write_array(out, "std::uint32_t", symbol + "_CELLS", cells);
  bool ascii_as_is = true;
  for (std::uint32_t byte = 0; byte < 0x80; ++byte) {
    if (trie.cells[trie.nodes[0].cells + byte] != byte) ascii_as_is = false;
  }
  out << "\nextern const ByteTrie " << symbol << "_TRIE = {" << symbol << "_NODES, " << symbol
      << "_CELLS, " << (ascii_as_is ? "true" : "false") << "};\n";
}
