#include "pdf/to_unicode_map.h"

#include <algorithm>
#include <cstdio>

namespace {

// The most entries a bfchar block may hold.
constexpr std::size_t ENTRIES_PER_BLOCK = 100;

constexpr const char* CMAP_START =
    "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
    "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
    "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
constexpr const char* CMAP_END =
    "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

}  // namespace

// Only the codes drawn, one by one: readers misread the shorter forms. Ghostscript 10.0 turns
// Japanese into Latin letters through any bfrange of this map, and MuPDF, given every code of
// the code space, maps back through the glyphs and reads the underscore as U+0332, which shares
// its glyph. Walking the codes in order keeps the file the same for the same report.
std::string to_unicode_cmap(const DrawnCodes& drawn) {
  std::string cmap = CMAP_START;
  const std::size_t total = drawn.used.count();
  std::size_t written = 0;
  char entry[16];
  for (std::size_t code = 0; code < drawn.used.size(); ++code) {
    if (!drawn.used.test(code)) continue;
    if (written % ENTRIES_PER_BLOCK == 0) {
      const std::size_t block = std::min(ENTRIES_PER_BLOCK, total - written);
      cmap += std::to_string(block) + " beginbfchar\n";
    }
    std::snprintf(entry, sizeof entry, "<%04X> <%04X>\n", static_cast<unsigned>(code),
                  static_cast<unsigned>(code));
    cmap += entry;
    ++written;
    if (written % ENTRIES_PER_BLOCK == 0 || written == total) cmap += "endbfchar\n";
  }
  cmap += CMAP_END;
  return cmap;
}
