// A map from CellValue keys that keeps its keys in order of first insertion.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "export/cell_value.h"

// One slot of a map's hash index: part of the key's hash, to skip most key comparisons, and
// the position of the entry plus one (0 marks a free slot). Positions fit in 32 bits because an
// export's rows are numbered in 32 bits too.
struct CellIndexSlot {
  std::uint32_t hash = 0;
  std::uint32_t entry_plus_one = 0;
};

// A map from CellValue keys (compared as map keys: 1 and 1.0 alike, text never a number) that
// keeps its keys in order of first insertion. Lookups and inserts are constant time, so merging
// stays linear in the number of rows.
//
// Most maps are tiny (a module of a few sources, and every row without a module is a module of
// one source), so a map of up to SMALL_MAP_SIZE keys has no index and compares its few keys
// directly; that bounds each lookup by a constant and saves an allocation per map. Larger maps
// keep an open-addressed index with linear probing, at most half full.
template <typename Value>
struct OrderedCellMap {
  std::vector<std::pair<CellValue, Value>> entries;
  std::vector<CellIndexSlot> index;  // empty, or a power of two in size
};

inline constexpr std::size_t SMALL_MAP_SIZE = 8;

// A well-spread 64-bit hash of the key; the key hash of integers is their value.
inline std::uint64_t spread_key_hash(const CellValue& key) {
  return static_cast<std::uint64_t>(key_hash(key)) * 0x9E3779B97F4A7C15ull;
}

// Where `key` is in the index: the slot holding it, or the free slot that ends its probe.
template <typename Value>
std::size_t find_index_slot(const OrderedCellMap<Value>& map, const CellValue& key,
                            std::uint64_t hash) {
  // The high bits of a multiplicative hash are the well-mixed ones: they pick the slot, and
  // the low half is kept as the tag.
  const std::size_t mask = map.index.size() - 1;
  const int shift = 64 - std::countr_zero(map.index.size());
  const auto tag = static_cast<std::uint32_t>(hash);
  for (std::size_t slot = static_cast<std::size_t>(hash >> shift);; slot = (slot + 1) & mask) {
    const CellIndexSlot& at = map.index[slot];
    if (at.entry_plus_one == 0) return slot;
    if (at.hash == tag && same_key(map.entries[at.entry_plus_one - 1].first, key)) return slot;
  }
}

// Rebuilds the index for all entries at the least power of two that holds twice `capacity`
// entries: an index outgrown at half full doubles and is a quarter full again. An export where
// every function has a source of its own has a map of some forty sources in each module, a
// million records in all, so that every slot more per record is megabytes.
template <typename Value>
void rebuild_index(OrderedCellMap<Value>* map, std::size_t capacity) {
  std::size_t size = 16;
  while (size < capacity * 2) size *= 2;
  map->index.assign(size, CellIndexSlot{});
  for (std::size_t i = 0; i < map->entries.size(); ++i) {
    const std::uint64_t hash = spread_key_hash(map->entries[i].first);
    const std::size_t slot = find_index_slot(*map, map->entries[i].first, hash);
    map->index[slot] = {static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(i + 1)};
  }
}

// The position of `key` in entries, or entries.size() when the key is new.
template <typename Value>
std::size_t find_entry_position(const OrderedCellMap<Value>& map, const CellValue& key) {
  if (map.index.empty()) {
    for (std::size_t i = 0; i < map.entries.size(); ++i) {
      if (same_key(map.entries[i].first, key)) return i;
    }
    return map.entries.size();
  }
  const CellIndexSlot& at = map.index[find_index_slot(map, key, spread_key_hash(key))];
  return at.entry_plus_one == 0 ? map.entries.size() : at.entry_plus_one - 1;
}

// The value under `key`, or nullptr.
template <typename Value>
Value* find_entry(OrderedCellMap<Value>* map, const CellValue& key) {
  const std::size_t position = find_entry_position(*map, key);
  return position == map->entries.size() ? nullptr : &map->entries[position].second;
}

// The value under `key`, appended with a default value when the key is new.
template <typename Value>
Value& insert_entry(OrderedCellMap<Value>* map, const CellValue& key) {
  if (map->index.empty()) {
    const std::size_t position = find_entry_position(*map, key);
    if (position < map->entries.size()) return map->entries[position].second;
    map->entries.emplace_back(key, Value{});
    if (map->entries.size() > SMALL_MAP_SIZE) rebuild_index(map, map->entries.size());
    return map->entries.back().second;
  }
  const std::uint64_t hash = spread_key_hash(key);
  CellIndexSlot& at = map->index[find_index_slot(*map, key, hash)];
  if (at.entry_plus_one != 0) return map->entries[at.entry_plus_one - 1].second;
  map->entries.emplace_back(key, Value{});
  at = {static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(map->entries.size())};
  if (map->entries.size() * 2 > map->index.size()) rebuild_index(map, map->entries.size());
  return map->entries.back().second;
}

// Frees the map's index. Lookups still find every key, comparing keys one by one: for a map
// that is read only in order from then on.
template <typename Value>
void drop_index(OrderedCellMap<Value>* map) {
  map->index = {};
}

// Gives the map the capacity for `count` entries, index included, so that filling it up to
// `count` allocates nothing more; beyond that it grows as usual. A map given the capacity for
// more than SMALL_MAP_SIZE keys has its index from the start.
template <typename Value>
void reserve_entries(OrderedCellMap<Value>* map, std::size_t count) {
  map->entries.reserve(count);
  if (count > SMALL_MAP_SIZE && count * 2 > map->index.size()) rebuild_index(map, count);
}
