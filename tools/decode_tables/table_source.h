// Writing the decoders' tables as C++ source.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "decode_tables/table_questions.h"

// The start of every generated file: where it comes from, and the shorthand of its cells.
std::string generated_file_header();

// A cell as it is written: N for invalid, X|n for a next node, else the code point.
std::string cell_text(std::uint32_t cell);

// A struct's initializer: its fields between braces.
std::string braced(std::initializer_list<std::string> fields);

// A static array `name` of `type` with the items as they are written, wrapped at 99 columns.
void write_array(std::ostream& out, const std::string& type, const std::string& name,
                 const std::vector<std::string>& items);

// The tree's nodes and cells, and the ByteTrie `symbol`_TRIE over them.
void write_trie(std::ostream& out, const std::string& symbol, const TrieBuilder& trie);
