/*
 * Opens one face of a font file with HarfBuzz and answers questions about it. Opening counts the
 * faces, checks the index and the required tables, then builds the face and a font scaled to font
 * units; the query functions take that opened FontFace and change nothing in it. Names, glyph
 * lookups, advances and extents come through HarfBuzz calls, while licence bits, bounding box,
 * italic angle and style bits are read from raw table bytes, where a field that is not there
 * counts as 0.
 */
#include "pdf/font_program.h"

#include <hb-ot.h>
#include <hb.h>

#include <climits>

namespace {

constexpr std::uint16_t FS_TYPE_RESTRICTED = 0x0002;
constexpr std::uint16_t FS_TYPE_PREVIEW_AND_PRINT = 0x0004;
constexpr std::uint16_t FS_TYPE_EDITABLE = 0x0008;
constexpr std::uint16_t FS_TYPE_NO_SUBSETTING = 0x0100;
constexpr std::uint16_t FS_TYPE_BITMAP_ONLY = 0x0200;

// Offsets of the fields read straight from the tables, which HarfBuzz has no call for.
constexpr unsigned HEAD_X_MIN = 36, HEAD_Y_MIN = 38, HEAD_X_MAX = 40, HEAD_Y_MAX = 42;
constexpr unsigned HEAD_MAC_STYLE = 44;
constexpr unsigned OS2_WEIGHT_CLASS = 4;
constexpr unsigned OS2_FS_TYPE = 8;
constexpr unsigned OS2_PANOSE_FAMILY = 32;
constexpr unsigned OS2_PANOSE_SERIF = 33;
constexpr unsigned OS2_FS_SELECTION = 62;
constexpr unsigned POST_ITALIC_ANGLE = 4;
constexpr unsigned POST_IS_FIXED_PITCH = 12;

constexpr std::uint16_t MAC_STYLE_ITALIC = 0x0002;
constexpr std::uint16_t FS_SELECTION_ITALIC = 0x0001;
// PANOSE: family kind 2 is Latin text, whose serif styles 2 to 10 have serifs and 11 on none.
constexpr unsigned PANOSE_LATIN_TEXT = 2;
constexpr unsigned PANOSE_FIRST_SERIF = 2, PANOSE_LAST_SERIF = 10;
constexpr unsigned DEFAULT_WEIGHT_CLASS = 400;

constexpr char32_t GETA_MARK = U'\u3013';
constexpr char COLLECTION_TAG[] = "ttcf";

using Blob = std::unique_ptr<hb_blob_t, void (*)(hb_blob_t*)>;

// HarfBuzz hands back a reference that the caller must release, which the Blob does when it goes
// out of scope. A table the face lacks comes back as an empty blob, not as null.
Blob table_blob(const FontFace& face, const char* tag) {
  return Blob(hb_face_reference_table(face.face.get(), hb_tag_from_string(tag, 4)),
              hb_blob_destroy);
}

// A table's bytes, read as big-endian fields; a field past the table's end reads as 0.
struct TableBytes {
  // Owns the memory that data points into, so the pointer is good for as long as this struct keeps
  // the blob.
  Blob blob;
  const unsigned char* data = nullptr;
  unsigned length = 0;
};

TableBytes table_bytes(const FontFace& face, const char* tag) {
  TableBytes table{table_blob(face, tag)};
  table.data =
      reinterpret_cast<const unsigned char*>(hb_blob_get_data(table.blob.get(), &table.length));
  return table;
}

// The length check comes before data is touched, so an absent table, with length 0, is never
// dereferenced. The bytes 01 90 give 0x0190, that is 400.
std::uint16_t u16(const TableBytes& table, unsigned offset) {
  if (offset + 2 > table.length) return 0;
  return static_cast<std::uint16_t>(table.data[offset] << 8 | table.data[offset + 1]);
}

// Reinterprets the 16 bits as two's complement: 0xFF38 becomes -200.
std::int16_t s16(const TableBytes& table, unsigned offset) {
  return static_cast<std::int16_t>(u16(table, offset));
}

std::uint32_t u32(const TableBytes& table, unsigned offset) {
  return std::uint32_t{u16(table, offset)} << 16 | u16(table, offset + 2);
}

// An empty table counts as absent, since both give a blob of length 0.
bool has_table(const FontFace& face, const char* tag) {
  return hb_blob_get_length(table_blob(face, tag).get()) > 0;
}

// Asks HarfBuzz twice: first with no buffer for the length, then for the text. The size passed in
// counts the terminating NUL and the size passed back does not, so a five-letter name gets a
// buffer of 6 and is cut back to 5. An invalid language makes HarfBuzz look for the English name.
std::string name_text(const FontFace& face, hb_ot_name_id_t id) {
  unsigned size = 0;
  const unsigned length =
      hb_ot_name_get_utf8(face.face.get(), id, HB_LANGUAGE_INVALID, &size, nullptr);
  if (length == 0) return "";
  std::string text(length + 1, '\0');
  size = length + 1;
  hb_ot_name_get_utf8(face.face.get(), id, HB_LANGUAGE_INVALID, &size, text.data());
  text.resize(size);
  return text;
}

bool is_collection(std::string_view bytes) {
  // The explicit length 4 leaves out the literal's NUL, and substr shortens itself for input under
  // four bytes, which then compares unequal.
  return bytes.substr(0, 4) == std::string_view(COLLECTION_TAG, 4);
}

// The count must be at least 1, or count - 1 would wrap; count_font_faces has refused a count of 0
// before this is reached.
std::string faces_text(std::string_view bytes, unsigned count) {
  if (!is_collection(bytes)) return "the file holds one font, face 0";
  return "the collection has " + std::to_string(count) + " faces, numbered 0 to " +
         std::to_string(count - 1);
}

}  // namespace

bool count_font_faces(const std::string& file_name, std::string_view bytes, unsigned* count,
                      std::string* err) {
  if (bytes.empty()) {
    *err = file_name + ": the file is empty";
    return false;
  }
  // Checked before the size is narrowed to unsigned below, which would silently drop the high bits
  // of a larger one.
  if (bytes.size() > INT_MAX) {
    *err = file_name + ": not a TrueType or OpenType font (larger than any font)";
    return false;
  }
  // Read-only mode makes the blob borrow the bytes without copying them, which is enough here
  // because it is gone before the function returns.
  Blob blob(hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()),
                           HB_MEMORY_MODE_READONLY, nullptr, nullptr),
            hb_blob_destroy);
  *count = hb_face_count(blob.get());
  if (*count == 0) {
    *err = file_name + ": not a TrueType or OpenType font";
    return false;
  }
  return true;
}

bool open_font_face(const std::string& file_name, std::shared_ptr<const std::string> bytes,
                    unsigned index, FontFace* face, std::string* err) {
  // Taken before the pointer is moved from. The move passes on ownership and leaves the string
  // where it is, so the view still points at live bytes.
  const std::string_view view = *bytes;
  return open_font_face_in(file_name, std::move(bytes), view, index, face, err);
}

bool open_font_face_in(const std::string& file_name, std::shared_ptr<const void> owner,
                       std::string_view bytes, unsigned index, FontFace* face, std::string* err) {
  unsigned count = 0;
  if (!count_font_faces(file_name, bytes, &count, err)) return false;
  if (index >= count) {
    *err =
        file_name + ": there is no face " + std::to_string(index) + ": " + faces_text(bytes, count);
    return false;
  }
  // The face takes its own reference to this blob, so releasing ours on return is harmless. The
  // bytes beneath are still borrowed, which is why opened must also hold the owner.
  Blob blob(hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()),
                           HB_MEMORY_MODE_READONLY, nullptr, nullptr),
            hb_blob_destroy);
  // Filled as a local and moved out at the end, so a failure on the way leaves the caller's *face
  // as it was.
  FontFace opened;
  opened.file_name = file_name;
  opened.index = index;
  opened.owner = std::move(owner);
  opened.bytes = bytes;
  opened.face = {hb_face_create(blob.get(), index), hb_face_destroy};
  for (const char* tag : {"head", "maxp", "hhea", "hmtx", "cmap"}) {
    if (!has_table(opened, tag)) {
      *err = file_name + ": face " + std::to_string(index) +
             " is not a font to embed: it has no '" + tag + "' table";
      return false;
    }
  }
  if (!has_table(opened, "glyf") && !has_table(opened, "CFF ") && !has_table(opened, "CFF2")) {
    *err = file_name + ": face " + std::to_string(index) +
           " is not a font to embed: it has no outlines (no 'glyf', 'CFF ' or 'CFF2' table)";
    return false;
  }
  opened.font = {hb_font_create(opened.face.get()), hb_font_destroy};
  const int units = static_cast<int>(hb_face_get_upem(opened.face.get()));
  // With the scale equal to the units per em, positions from HarfBuzz are plain font units: an
  // advance of 500 in a 1000-unit font is returned as 500.
  hb_font_set_scale(opened.font.get(), units, units);
  *face = std::move(opened);
  return true;
}

std::string font_family_name(const FontFace& face) {
  std::string family = name_text(face, HB_OT_NAME_ID_TYPOGRAPHIC_FAMILY);
  return family.empty() ? name_text(face, HB_OT_NAME_ID_FONT_FAMILY) : family;
}

std::string font_postscript_name(const FontFace& face) {
  return name_text(face, HB_OT_NAME_ID_POSTSCRIPT_NAME);
}

unsigned font_units_per_em(const FontFace& face) { return hb_face_get_upem(face.face.get()); }

unsigned font_glyph_count(const FontFace& face) { return hb_face_get_glyph_count(face.face.get()); }

EmbeddingLicence font_embedding_licence(const FontFace& face) {
  EmbeddingLicence licence;
  const TableBytes os2 = table_bytes(face, "OS/2");
  licence.fs_type = u16(os2, OS2_FS_TYPE);
  // Tested from least to most restrictive, so the first bit found decides: 0x000C gives editable
  // and 0x0006 gives preview_and_print. With none of the three set, usage keeps its default,
  // installable.
  if (licence.fs_type & FS_TYPE_EDITABLE) {
    licence.usage = FontUsage::editable;
  } else if (licence.fs_type & FS_TYPE_PREVIEW_AND_PRINT) {
    licence.usage = FontUsage::preview_and_print;
  } else if (licence.fs_type & FS_TYPE_RESTRICTED) {
    licence.usage = FontUsage::restricted;
  }
  // Independent of the usage: 0x0108 is editable and also forbids subsetting.
  licence.no_subsetting = licence.fs_type & FS_TYPE_NO_SUBSETTING;
  licence.bitmap_only = licence.fs_type & FS_TYPE_BITMAP_ONLY;
  return licence;
}

OutlineFormat font_outline_format(const FontFace& face) {
  // Relies on the opening check that some outline table exists, so no 'glyf' means CFF. A face
  // with both kinds counts as TrueType.
  return has_table(face, "glyf") ? OutlineFormat::truetype : OutlineFormat::cff;
}

std::optional<std::uint32_t> font_nominal_glyph(const FontFace& face, char32_t code_point) {
  hb_codepoint_t glyph = 0;
  if (!hb_font_get_nominal_glyph(face.font.get(), code_point, &glyph)) return std::nullopt;
  return glyph;
}

int font_glyph_advance(const FontFace& face, std::uint32_t glyph) {
  // Glyphs run from 0 to the count minus 1; anything beyond gets an advance of 0.
  if (glyph >= font_glyph_count(face)) return 0;
  return hb_font_get_glyph_h_advance(face.font.get(), glyph);
}

bool font_glyph_has_outline(const FontFace& face, std::uint32_t glyph) {
  hb_glyph_extents_t extents{};
  return glyph < font_glyph_count(face) &&
         hb_font_get_glyph_extents(face.font.get(), glyph, &extents) &&
         (extents.width != 0 || extents.height != 0);
}

FontMetrics font_metrics(const FontFace& face) {
  FontMetrics metrics;
  const TableBytes head = table_bytes(face, "head");
  metrics.x_min = s16(head, HEAD_X_MIN);
  metrics.y_min = s16(head, HEAD_Y_MIN);
  metrics.x_max = s16(head, HEAD_X_MAX);
  metrics.y_max = s16(head, HEAD_Y_MAX);

  // Set back to 0 before each lookup, so that a metric the face does not state reads as 0 and not
  // as the value found before it.
  hb_position_t position = 0;
  hb_ot_metrics_get_position(face.font.get(), HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &position);
  metrics.ascent = position;
  position = 0;
  hb_ot_metrics_get_position(face.font.get(), HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &position);
  metrics.descent = position;
  // Fonts before version 2 of the OS/2 table state no cap height: the top of the H is it.
  position = 0;
  if (hb_ot_metrics_get_position(face.font.get(), HB_OT_METRICS_TAG_CAP_HEIGHT, &position) &&
      position > 0) {
    metrics.cap_height = position;
  } else if (const auto h = font_nominal_glyph(face, U'H')) {
    hb_glyph_extents_t extents{};
    hb_font_get_glyph_extents(face.font.get(), *h, &extents);
    // The bearing is the height of the glyph's top edge above the baseline.
    metrics.cap_height = extents.y_bearing;
  }
  // Catches a face with no H, or with an H that has no height above the baseline.
  if (metrics.cap_height <= 0) metrics.cap_height = metrics.ascent;

  const TableBytes post = table_bytes(face, "post");
  // A signed 16.16 fixed-point number: 0xFFF40000 is -12.0. Without the signed cast it would come
  // out as 65524.
  metrics.italic_angle = static_cast<std::int32_t>(u32(post, POST_ITALIC_ANGLE)) / 65536.0;

  // No font states its vertical stems' width; readers want some figure, and the one that the
  // weight class gives (about 95 thousandths of the em for a regular weight) is what is usual.
  const TableBytes os2 = table_bytes(face, "OS/2");
  unsigned weight = u16(os2, OS2_WEIGHT_CLASS);
  if (weight == 0) weight = DEFAULT_WEIGHT_CLASS;
  // The weight becomes a double before the subtraction, as an unsigned one below 50 would wrap.
  // Weight 400 gives about 95.6, which the next line scales to the em and rounds: 96 at 1000
  // units, 196 at 2048.
  const double stem_thousandths = 10 + 220 * (static_cast<double>(weight) - 50) / 900;
  metrics.stem_v = static_cast<int>(stem_thousandths * font_units_per_em(face) / 1000 + 0.5);

  // Symbolic always: text is addressed by glyph, never through a standard Latin encoding.
  metrics.flags = FONT_FLAG_SYMBOLIC;
  if (u32(post, POST_IS_FIXED_PITCH) != 0) metrics.flags |= FONT_FLAG_FIXED_PITCH;
  // Testing the later of the two PANOSE offsets covers both bytes; a shorter or absent table
  // leaves both at 0, which sets no serif flag.
  const unsigned family = os2.length > OS2_PANOSE_SERIF ? os2.data[OS2_PANOSE_FAMILY] : 0;
  const unsigned serif = os2.length > OS2_PANOSE_SERIF ? os2.data[OS2_PANOSE_SERIF] : 0;
  if (family == PANOSE_LATIN_TEXT && serif >= PANOSE_FIRST_SERIF && serif <= PANOSE_LAST_SERIF) {
    metrics.flags |= FONT_FLAG_SERIF;
  }
  // Any one of the three signs is enough, so a font that fills in just one of these fields is
  // still flagged.
  if ((u16(head, HEAD_MAC_STYLE) & MAC_STYLE_ITALIC) ||
      (u16(os2, OS2_FS_SELECTION) & FS_SELECTION_ITALIC) || metrics.italic_angle != 0) {
    metrics.flags |= FONT_FLAG_ITALIC;
  }
  return metrics;
}

std::optional<std::uint32_t> font_geta_glyph(const FontFace& face) {
  // Consults the cmap alone; whether the glyph has anything to draw is for font_glyph_has_outline
  // to tell.
  return font_nominal_glyph(face, GETA_MARK);
}
