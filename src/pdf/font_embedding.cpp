/*
 * Decides how a font face goes into a PDF and makes the bytes that go there, using HarfBuzz for
 * the table work. plan_font_embedding() comes first; glyph_code() and embedded_font_program() must
 * then get the same plan, since the codes on the pages have to find their glyphs in the program.
 * The program comes from the whole face or from a subset, and for CFF outlines both ways end in
 * the bare table. Plan and program are built in locals and moved out on success, so a failure
 * leaves the caller's untouched.
 */
#include "pdf/font_embedding.h"

#include <hb.h>

#include <memory>

#include "pdf/cff_charset.h"
#include "pdf/font_subset.h"

namespace {

using Blob = std::unique_ptr<hb_blob_t, void (*)(hb_blob_t*)>;
using Face = std::unique_ptr<hb_face_t, void (*)(hb_face_t*)>;

constexpr char COLLECTION_TAG[] = "ttcf";
constexpr hb_tag_t CFF_TAG = HB_TAG('C', 'F', 'F', ' ');
constexpr int THOUSANDTHS = 1000;
constexpr unsigned TAGS_AT_ONCE = 32;

// Copies the bytes, so the string outlives the blob. No data gives an empty string, which the
// callers take as failure.
std::string blob_text(hb_blob_t* blob) {
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  return std::string(data ? data : "", length);
}

// A CIDFontType0C program is the bare CFF data, without the OpenType tables around it.
bool cff_table(const FontFace& face, hb_face_t* font, std::string* table, std::string* err) {
  Blob blob(hb_face_reference_table(font, CFF_TAG), hb_blob_destroy);
  *table = blob_text(blob.get());
  if (table->empty()) {
    *err = face.file_name + ": the font program of face " + std::to_string(face.index) +
           " could not be made: it has no 'CFF ' table";
    return false;
  }
  return true;
}

bool cff_table_of_font_file(const FontFace& face, const std::string& font_file, std::string* table,
                            std::string* err) {
  // Read-only mode makes the blob point into font_file without copying it. That holds because blob
  // and face both end with this function, and cff_table() copies the table out before then.
  Blob blob(hb_blob_create(font_file.data(), static_cast<unsigned>(font_file.size()),
                           HB_MEMORY_MODE_READONLY, nullptr, nullptr),
            hb_blob_destroy);
  Face font(hb_face_create(blob.get(), 0), hb_face_destroy);
  return cff_table(face, font.get(), table, err);
}

// A face of a collection as a font file of its own: its tables copied as they are.
bool face_as_font_file(const FontFace& face, std::string* file, std::string* err) {
  Face builder(hb_face_builder_create(), hb_face_destroy);
  unsigned start = 0;
  // HarfBuzz sets count to the number of tags it wrote. A face with 40 tables gives 32, then 8,
  // which ends the loop; one with exactly 32 takes a second round that gives 0.
  for (;;) {
    hb_tag_t tags[TAGS_AT_ONCE];
    unsigned count = TAGS_AT_ONCE;
    hb_face_get_table_tags(face.face.get(), start, &count, tags);
    for (unsigned i = 0; i < count; ++i) {
      Blob table(hb_face_reference_table(face.face.get(), tags[i]), hb_blob_destroy);
      if (!hb_face_builder_add_table(builder.get(), tags[i], table.get())) {
        *err = face.file_name + ": the font program of face " + std::to_string(face.index) +
               " could not be made: not enough memory";
        return false;
      }
    }
    if (count < TAGS_AT_ONCE) break;
    start += count;
  }
  Blob made(hb_face_reference_blob(builder.get()), hb_blob_destroy);
  *file = blob_text(made.get());
  if (file->empty()) {
    *err = face.file_name + ": the font program of face " + std::to_string(face.index) +
           " could not be made";
    return false;
  }
  return true;
}

bool whole_program(const FontFace& face, const FontEmbedding& embedding, std::string* bytes,
                   std::string* err) {
  if (embedding.kind != FontProgramKind::truetype) {
    return cff_table(face, face.face.get(), bytes, err);
  }
  // A file starting with this tag holds several faces, while the PDF needs one font, so the face
  // is then rebuilt alone.
  if (face.bytes.compare(0, 4, COLLECTION_TAG) != 0) {
    bytes->assign(face.bytes);
    return true;
  }
  return face_as_font_file(face, bytes, err);
}

bool subset_program(const FontFace& face, const FontEmbedding& embedding,
                    const std::vector<std::uint32_t>& glyphs, std::string* bytes,
                    std::string* err) {
  std::string subset;
  // Glyphs may be renumbered only where readers look the code up in the charset. For the other
  // kinds the code is the glyph id, and renumbering would draw the wrong glyphs.
  if (embedding.kind == FontProgramKind::cff_cid_keyed) {
    if (!subset_font_face_renumbered(face, glyphs, &subset, err)) return false;
  } else if (!subset_font_face(face, glyphs, &subset, err)) {
    return false;
  }
  if (embedding.kind == FontProgramKind::truetype) {
    *bytes = std::move(subset);
    return true;
  }
  return cff_table_of_font_file(face, subset, bytes, err);
}

// {0, 1, 2} is the identity, and so is an empty list; {0, 17, 3} fails at glyph 1.
bool is_identity(const std::vector<std::uint16_t>& cids) {
  for (std::size_t glyph = 0; glyph < cids.size(); ++glyph) {
    if (cids[glyph] != glyph) return false;
  }
  return true;
}

}  // namespace

bool plan_font_embedding(const FontFace& face, FontEmbedding* embedding, std::string* err) {
  FontEmbedding plan;
  plan.whole_font = font_embedding_licence(face).no_subsetting;
  plan.glyph_count = font_glyph_count(face);
  if (font_outline_format(face) == OutlineFormat::truetype) {
    plan.kind = FontProgramKind::truetype;
  } else {
    CffGlyphs cff;
    if (!read_face_cff_glyphs(face, &cff, err)) return false;
    plan.kind = cff.cid_keyed ? FontProgramKind::cff_cid_keyed : FontProgramKind::cff_name_keyed;
    // An identity list is dropped: glyph_code() then falls through to the glyph id, which is the
    // same code.
    if (!is_identity(cff.cid_of_glyph)) plan.cid_of_glyph = std::move(cff.cid_of_glyph);
  }
  *embedding = std::move(plan);
  return true;
}

std::uint16_t glyph_code(const FontEmbedding& embedding, std::uint32_t glyph) {
  // Checked before the cast below, which would wrap: glyph 65541 would become code 5.
  if (glyph >= embedding.glyph_count) return 0;
  if (glyph < embedding.cid_of_glyph.size()) return embedding.cid_of_glyph[glyph];
  return static_cast<std::uint16_t>(glyph);
}

bool embedded_font_program(const FontFace& face, const FontEmbedding& embedding,
                           const std::vector<std::uint32_t>& glyphs, FontProgram* program,
                           std::string* err) {
  FontProgram made;
  if (embedding.whole_font ? !whole_program(face, embedding, &made.bytes, err)
                           : !subset_program(face, embedding, glyphs, &made.bytes, err)) {
    return false;
  }
  if (embedding.kind == FontProgramKind::truetype) {
    made.file_key = "/FontFile2";
    made.cid_font_subtype = "/CIDFontType2";
  } else {
    made.file_key = "/FontFile3";
    made.file_subtype = "/CIDFontType0C";
    made.cid_font_subtype = "/CIDFontType0";
  }
  *program = std::move(made);
  return true;
}

int glyph_width_thousandths(const FontFace& face, std::uint32_t glyph) {
  // Advances are unsigned in the 'hmtx' table: halves round up.
  const long long units = font_units_per_em(face);
  const long long scaled = static_cast<long long>(font_glyph_advance(face, glyph)) * THOUSANDTHS;
  // Adding half the divisor before dividing rounds halves up: 128 of 2048 units is 62.5, computed
  // as (256000 + 2048) / 4096 = 63. Division truncates toward zero, so this needs an advance that
  // is not negative, and units must not be 0.
  return static_cast<int>((scaled * 2 + units) / (2 * units));
}
