// The records and rows of the coverage summary, shared by the row walk, the summary rows and
// the report pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "export/cell_value.h"

inline constexpr std::string_view SUMMARY_TYPE_MODULE = "m";
inline constexpr std::string_view SUMMARY_TYPE_SRC = "s";

// Which of the two module tables createPDFList is given.
enum TableKind { MODULE_DICTIONARY = 0, EMPTY_MODULE_DICTIONARY = 1 };

// The merged record of one module and source.
struct SourceRecord {
  CellValue src;
  CellValue validTP;
  CellValue passedTP;
  CellValue branch;
  CellValue passedbranch;
  CellValue C0coverage;
  CellValue C1coverage;
};

// A map from CellValue keys (compared as map keys: 1 and 1.0 alike, text never a number) that
// keeps its keys in order of first insertion. Lookups and inserts are constant time, so merging
// stays linear in the number of rows.
template <typename Value>
struct OrderedCellMap {
  std::vector<std::pair<CellValue, Value>> entries;
  std::unordered_map<CellValue, std::size_t, CellKeyHash, CellKeyEqual> index;
};

// The value under `key`, or nullptr.
template <typename Value>
Value* find_entry(OrderedCellMap<Value>* map, const CellValue& key) {
  const auto found = map->index.find(key);
  return found == map->index.end() ? nullptr : &map->entries[found->second].second;
}

// The value under `key`, appended with a default value when the key is new.
template <typename Value>
Value& insert_entry(OrderedCellMap<Value>* map, const CellValue& key) {
  const auto [found, inserted] = map->index.try_emplace(key, map->entries.size());
  if (inserted) map->entries.emplace_back(key, Value{});
  return map->entries[found->second].second;
}

using SourceMap = OrderedCellMap<SourceRecord>;
// Module key -> source key -> record; both levels in order of first insertion.
using ModuleTable = OrderedCellMap<SourceMap>;

// Line counts of a table's rows: row k (from 1, in the order the rows were made) has its count
// at counts[k - 1].
struct LineCountMap {
  std::vector<std::uint32_t> counts;
};

// Module, source and function as displayed, then the four counts as read.
using ExclusionRow = std::vector<CellValue>;
// Seven cells in the module table, eight in the source table.
using SummaryRow = std::vector<CellValue>;
