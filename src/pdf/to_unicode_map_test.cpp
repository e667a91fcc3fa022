#include "pdf/to_unicode_map.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* START =
    "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
    "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
    "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
constexpr const char* END = "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

DrawnCodes drawn_text(const std::string& utf8) {
  DrawnCodes drawn;
  std::string hex;
  append_hex_text(utf8, &hex, &drawn);
  return drawn;
}

// Every code drawn, once, in code order, whatever order they were drawn in; a character the
// font lacks is listed as the mark it was drawn as.
TEST(ToUnicodeMap, ListsEachDrawnCodeOnceInCodeOrder) {
  EXPECT_EQ(to_unicode_cmap(drawn_text("~_\\A_あ한")),
            std::string(START) +
                "6 beginbfchar\n"
                "<0041> <0041>\n<005C> <005C>\n<005F> <005F>\n<007E> <007E>\n"
                "<3013> <3013>\n<3042> <3042>\n"
                "endbfchar\n" + END);
  EXPECT_EQ(to_unicode_cmap(DrawnCodes{}), std::string(START) + END);
}

// A bfchar block holds at most 100 entries.
TEST(ToUnicodeMap, BlocksHoldAHundredEntries) {
  const struct {
    std::size_t codes;
    std::string blocks;  // the block headers in order
  } cases[] = {
      {1, "1 "},         {99, "99 "},           {100, "100 "},
      {101, "100 1 "},   {200, "100 100 "},     {250, "100 100 50 "},
  };
  for (const auto& c : cases) {
    DrawnCodes drawn;
    for (std::size_t i = 0; i < c.codes; ++i) drawn.used.set(0x4E00 + i * 3);
    const std::string cmap = to_unicode_cmap(drawn);
    std::string blocks;
    std::size_t entries = 0;
    for (std::size_t at = cmap.find(" beginbfchar\n"); at != std::string::npos;
         at = cmap.find(" beginbfchar\n", at + 1)) {
      const std::size_t line = cmap.rfind('\n', at) + 1;
      blocks += cmap.substr(line, at - line) + " ";
    }
    for (std::size_t at = cmap.find("> <"); at != std::string::npos;
         at = cmap.find("> <", at + 1)) {
      ++entries;
    }
    EXPECT_EQ(blocks, c.blocks) << c.codes;
    EXPECT_EQ(entries, c.codes + 1) << c.codes;  // and the code space range
    EXPECT_NE(cmap.find("<4E00> <4E00>\n"), std::string::npos);
    EXPECT_TRUE(cmap.ends_with("endbfchar\n" + std::string(END))) << c.codes;
  }
}

}  // namespace
