#include "pdf/font_subset.h"

#include <hb-subset.h>
#include <hb.h>

#include <memory>

namespace {

using Input = std::unique_ptr<hb_subset_input_t, void (*)(hb_subset_input_t*)>;
using Face = std::unique_ptr<hb_face_t, void (*)(hb_face_t*)>;
using Blob = std::unique_ptr<hb_blob_t, void (*)(hb_blob_t*)>;

// The .notdef glyph keeps its outline, which the OpenType rules ask for, though a page never
// draws it. Hinting is dropped: readers differ in whether they apply it, and it is bytes that
// draw nothing the same everywhere.
constexpr hb_subset_flags_t SUBSET_FLAGS =
    static_cast<hb_subset_flags_t>(HB_SUBSET_FLAGS_NOTDEF_OUTLINE | HB_SUBSET_FLAGS_NO_HINTING);

// A PDF reader draws glyphs by id and never shapes text: the layout tables are dead weight.
constexpr const char* LAYOUT_TABLES[] = {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH"};

enum class GlyphIds { retained, renumbered };

bool make_subset(const FontFace& face, const std::vector<std::uint32_t>& glyphs, GlyphIds ids,
                 std::string* subset, std::string* err) {
  const std::string failed =
      face.file_name + ": the subset of face " + std::to_string(face.index) + " could not be made";
  Input input(hb_subset_input_create_or_fail(), hb_subset_input_destroy);
  if (!input) {
    *err = failed + ": not enough memory";
    return false;
  }
  hb_subset_input_set_flags(
      input.get(), static_cast<hb_subset_flags_t>(SUBSET_FLAGS | (ids == GlyphIds::retained
                                                                      ? HB_SUBSET_FLAGS_RETAIN_GIDS
                                                                      : HB_SUBSET_FLAGS_DEFAULT)));
  // Only what the glyphs are: no characters are asked for, so that no glyph joins the subset
  // through the cmap, nor through a layout table's substitutions.
  hb_set_t* glyph_set = hb_subset_input_glyph_set(input.get());
  hb_set_add(glyph_set, 0);
  for (const std::uint32_t glyph : glyphs) hb_set_add(glyph_set, glyph);
  hb_set_clear(hb_subset_input_set(input.get(), HB_SUBSET_SETS_LAYOUT_FEATURE_TAG));
  hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const char* tag : LAYOUT_TABLES) hb_set_add(dropped, hb_tag_from_string(tag, 4));

  Face made(hb_subset_or_fail(face.face.get(), input.get()), hb_face_destroy);
  if (!made) {
    *err = failed;
    return false;
  }
  Blob bytes(hb_face_reference_blob(made.get()), hb_blob_destroy);
  unsigned length = 0;
  const char* data = hb_blob_get_data(bytes.get(), &length);
  if (length == 0) {
    *err = failed;
    return false;
  }
  subset->assign(data, length);
  return true;
}

}  // namespace

bool subset_font_face(const FontFace& face, const std::vector<std::uint32_t>& glyphs,
                      std::string* subset, std::string* err) {
  return make_subset(face, glyphs, GlyphIds::retained, subset, err);
}

bool subset_font_face_renumbered(const FontFace& face, const std::vector<std::uint32_t>& glyphs,
                                 std::string* subset, std::string* err) {
  return make_subset(face, glyphs, GlyphIds::renumbered, subset, err);
}
