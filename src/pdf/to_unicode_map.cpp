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
namespace {

// Appends the bfchar blocks of `entries` ("<code> <text>" lines) to the map.
void append_bfchar_blocks(const std::vector<std::string>& entries, std::string* cmap) {
  for (std::size_t written = 0; written < entries.size(); ++written) {
    if (written % ENTRIES_PER_BLOCK == 0) {
      const std::size_t block = std::min(ENTRIES_PER_BLOCK, entries.size() - written);
      *cmap += std::to_string(block) + " beginbfchar\n";
    }
    *cmap += entries[written];
    if ((written + 1) % ENTRIES_PER_BLOCK == 0 || written + 1 == entries.size()) {
      *cmap += "endbfchar\n";
    }
  }
}

}  // namespace

std::string to_unicode_cmap(const DrawnCodes& drawn) {
  std::vector<std::string> entries;
  entries.reserve(drawn.used.count());
  char entry[16];
  for (std::size_t code = 0; code < drawn.used.size(); ++code) {
    if (!drawn.used.test(code)) continue;
    std::snprintf(entry, sizeof entry, "<%04X> <%04X>\n", static_cast<unsigned>(code),
                  static_cast<unsigned>(code));
    entries.emplace_back(entry);
  }
  std::string cmap = CMAP_START;
  append_bfchar_blocks(entries, &cmap);
  cmap += CMAP_END;
  return cmap;
}

std::string to_unicode_cmap_of_texts(const std::vector<CodeText>& texts) {
  std::vector<std::string> entries;
  entries.reserve(texts.size());
  char entry[32];
  for (const CodeText& text : texts) {
    const auto code = static_cast<unsigned>(text.code);
    if (text.text < 0x10000) {
      std::snprintf(entry, sizeof entry, "<%04X> <%04X>\n", code, static_cast<unsigned>(text.text));
    } else {
      const char32_t beyond = text.text - 0x10000;
      std::snprintf(entry, sizeof entry, "<%04X> <%04X%04X>\n", code,
                    static_cast<unsigned>(0xD800 + (beyond >> 10)),
                    static_cast<unsigned>(0xDC00 + (beyond & 0x3FF)));
    }
    entries.emplace_back(entry);
  }
  std::string cmap = CMAP_START;
  append_bfchar_blocks(entries, &cmap);
  cmap += CMAP_END;
  return cmap;
}
