// A font file to embed: its faces, and the facts of one face that a PDF's CIDFont and its
// FontDescriptor state, read from the face's tables with HarfBuzz. TrueType (.ttf), OpenType
// (.otf) and collections (.ttc, .otc), whose faces are numbered from 0 as the file orders them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct hb_face_t;
struct hb_font_t;

// One face of a font file, open for reading. The file's bytes are held for the face's life:
// HarfBuzz reads the tables where they lie.
struct FontFace {
  std::string file_name;  // as messages name the file
  unsigned index = 0;     // within a collection; 0 for a single font
  std::shared_ptr<const void> owner;  // what keeps `bytes` in memory
  std::string_view bytes;
  std::unique_ptr<hb_face_t, void (*)(hb_face_t*)> face{nullptr, nullptr};
  std::unique_ptr<hb_font_t, void (*)(hb_font_t*)> font{nullptr, nullptr};
};

// What the font's licence allows, from the OS/2 table's fsType bits. Versions 0 to 2 of the
// table allowed more than one usage bit at once, the least restrictive one then applying; so
// the usage is read that way for every version.
enum class FontUsage {
  installable,        // no bit set: may be embedded and kept
  editable,           // 0x0008
  preview_and_print,  // 0x0004
  restricted,         // 0x0002 alone: may not be embedded
};

struct EmbeddingLicence {
  std::uint16_t fs_type = 0;  // as the font states it; 0 where it has no OS/2 table
  FontUsage usage = FontUsage::installable;
  bool no_subsetting = false;  // 0x0100: only the whole font may be embedded
  bool bitmap_only = false;    // 0x0200: only the font's bitmaps may be embedded
};

enum class OutlineFormat {
  truetype,  // a 'glyf' table: embedded as /FontFile2 of a /CIDFontType2
  cff,       // a 'CFF ' or 'CFF2' table: embedded as /FontFile3 of a /CIDFontType0
};

// The FontDescriptor's flags this code sets (PDF's bit positions, counted from 1 as 1 << (n-1)).
inline constexpr std::uint32_t FONT_FLAG_FIXED_PITCH = 1u << 0;
inline constexpr std::uint32_t FONT_FLAG_SERIF = 1u << 1;
inline constexpr std::uint32_t FONT_FLAG_SYMBOLIC = 1u << 2;
inline constexpr std::uint32_t FONT_FLAG_ITALIC = 1u << 6;

// The FontDescriptor's figures, in the face's font units (PDF states them in thousandths of the
// text size: scale by 1000 / units_per_em).
struct FontMetrics {
  int x_min = 0, y_min = 0, x_max = 0, y_max = 0;  // /FontBBox, from 'head'
  int ascent = 0;                                  // positive
  int descent = 0;                                 // negative
  int cap_height = 0;
  double italic_angle = 0;  // degrees, counter-clockwise from the vertical, from 'post'
  int stem_v = 0;           // an estimate from the weight class: fonts do not state it
  std::uint32_t flags = 0;  // FONT_FLAG_*
};

// The number of faces in the font file's bytes: 1 for a single font, the collection's count
// for a collection. False with a message naming the file where the bytes are no font.
bool count_font_faces(const std::string& file_name, std::string_view bytes, unsigned* count,
                      std::string* err);

// Opens face `index` of the font file's bytes into *face. False with a message naming the file
// where the bytes are no font, the index is not one of its faces, or the face lacks a table
// that embedding needs (head, maxp, hhea, hmtx, cmap, and glyf or CFF or CFF2).
bool open_font_face(const std::string& file_name, std::shared_ptr<const std::string> bytes,
                    unsigned index, FontFace* face, std::string* err);

// The same for bytes held elsewhere (a mapped file), which `owner` keeps for the face's life.
bool open_font_face_in(const std::string& file_name, std::shared_ptr<const void> owner,
                       std::string_view bytes, unsigned index, FontFace* face, std::string* err);

// The face's family name (the typographic family where the name table has one, else the
// family), and its PostScript name; "" where the name table holds none.
std::string font_family_name(const FontFace& face);
std::string font_postscript_name(const FontFace& face);

// The number of font units to the em.
unsigned font_units_per_em(const FontFace& face);

// The number of glyphs in the face.
unsigned font_glyph_count(const FontFace& face);

// The face's embedding licence.
EmbeddingLicence font_embedding_licence(const FontFace& face);

// The kind of outlines the face holds.
OutlineFormat font_outline_format(const FontFace& face);

// The glyph the face's cmap maps the code point to; none where it maps none.
std::optional<std::uint32_t> font_nominal_glyph(const FontFace& face, char32_t code_point);

// The glyph's horizontal advance, in font units.
int font_glyph_advance(const FontFace& face, std::uint32_t glyph);

// Whether the glyph has an outline (a space has none, nor a glyph a subset left out).
bool font_glyph_has_outline(const FontFace& face, std::uint32_t glyph);

// The face's FontDescriptor figures.
FontMetrics font_metrics(const FontFace& face);

// The face's glyph of U+3013, the geta mark drawn for a character no font has; none where the
// face has none.
std::optional<std::uint32_t> font_geta_glyph(const FontFace& face);
