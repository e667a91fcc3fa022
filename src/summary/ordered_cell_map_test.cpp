#include "summary/ordered_cell_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "summary/summary_test_cells.h"

namespace {

// Small maps compare keys directly and larger ones go through the hash index; both must keep
// first-insertion order and treat equal keys alike. 300 keys cross the switch and several
// rebuilds of the index.
TEST(OrderedCellMap, KeepsInsertionOrderAndKeyEqualityAtEverySize) {
  constexpr int KEY_COUNT = 300;
  std::vector<std::string> texts;
  texts.reserve(KEY_COUNT);
  for (int i = 0; i < KEY_COUNT; ++i) texts.push_back(std::to_string(i));

  OrderedCellMap<int> map;
  for (int i = 0; i < KEY_COUNT; ++i) {
    // The integer i and the text "i" are two keys.
    insert_entry(&map, I(i)) = i;
    insert_entry(&map, T(texts[i])) = -i;
    ASSERT_EQ(map.entries.size(), static_cast<std::size_t>(2 * (i + 1)));
    // Every key inserted so far is found, also as the equal real.
    for (int j = 0; j <= i; ++j) {
      ASSERT_NE(find_entry(&map, R(j)), nullptr) << j << " after " << i;
      ASSERT_EQ(*find_entry(&map, R(j)), j);
      ASSERT_EQ(*find_entry(&map, T(texts[j])), -j);
    }
    ASSERT_EQ(find_entry(&map, I(i + 1)), nullptr);
    ASSERT_EQ(find_entry(&map, R(i + 0.5)), nullptr);
    ASSERT_EQ(find_entry(&map, M()), nullptr);
  }
  // Inserting an existing key, in either numeric kind, adds nothing and keeps its value.
  insert_entry(&map, R(7.0)) += 100;
  EXPECT_EQ(map.entries.size(), static_cast<std::size_t>(2 * KEY_COUNT));
  EXPECT_EQ(*find_entry(&map, I(7)), 107);
  // Missing cells are one key, appended at the end.
  insert_entry(&map, M()) = 1;
  insert_entry(&map, M()) += 1;
  EXPECT_EQ(*find_entry(&map, M()), 2);
  for (int i = 0; i < KEY_COUNT; ++i) {
    EXPECT_EQ(kind_and_text(map.entries[2 * i].first), "int " + texts[i]);
    EXPECT_EQ(kind_and_text(map.entries[2 * i + 1].first), "text " + texts[i]);
  }
  EXPECT_EQ(kind_and_text(map.entries.back().first), "missing nan");

  // Without its index the map still finds every key, and no other, by comparing them.
  drop_index(&map);
  EXPECT_TRUE(map.index.empty());
  for (int i = 0; i < KEY_COUNT; ++i) {
    ASSERT_NE(find_entry(&map, R(i)), nullptr) << i;
    EXPECT_EQ(*find_entry(&map, T(texts[i])), -i);
  }
  EXPECT_EQ(find_entry(&map, I(KEY_COUNT)), nullptr);
}

// Capacity given ahead, with or without an index and with keys already in the map, must hold
// that many keys without moving them, and growing past it must keep every key findable and in
// order.
TEST(OrderedCellMap, ReservedCapacityHoldsItsKeysAndGrowsPastThem) {
  struct Case {
    std::size_t keys_before;
    std::size_t capacity;
  };
  const Case cases[] = {{0, 0},
                        {0, 1},
                        {0, SMALL_MAP_SIZE},
                        {0, SMALL_MAP_SIZE + 1},
                        {0, 40},
                        {3, 40},
                        {SMALL_MAP_SIZE + 2, 64},
                        {20, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.keys_before << " keys, capacity for " << c.capacity);
    OrderedCellMap<int> map;
    const int total = static_cast<int>(std::max(c.keys_before, c.capacity)) + 20;
    for (int i = 0; i < static_cast<int>(c.keys_before); ++i) insert_entry(&map, I(i)) = i;
    reserve_entries(&map, c.capacity);
    ASSERT_GE(map.entries.capacity(), c.capacity);
    const auto* const block = map.entries.data();
    for (int i = static_cast<int>(c.keys_before); i < total; ++i) {
      insert_entry(&map, I(i)) = i;
      if (static_cast<std::size_t>(i) < c.capacity) {
        ASSERT_EQ(map.entries.data(), block) << i;
      }
      for (int j = 0; j <= i; ++j) ASSERT_EQ(*find_entry(&map, R(j)), j) << j << " after " << i;
      ASSERT_EQ(find_entry(&map, I(i + 1)), nullptr);
    }
    ASSERT_EQ(map.entries.size(), static_cast<std::size_t>(total));
    for (int i = 0; i < total; ++i) {
      EXPECT_EQ(kind_and_text(map.entries[i].first), "int " + std::to_string(i));
    }
  }
}

}  // namespace
