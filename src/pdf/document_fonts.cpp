/*
 * Opens a list of font files, decides which face and glyph draw each character, writes text with
 * those glyphs and adds the fonts drawn in to the PDF as subsets. open_font_list() builds a list
 * that documents share and only read; what a document has drawn is kept apart, in its
 * DocumentFonts. Measuring and drawing both go through glyph_choice(), which keeps the layout in
 * step with the output. append_embedded_text() records the codes in each face's FaceUse, and
 * add_embedded_font_objects() reads those records, so it must come after the last text.
 */
#include "pdf/document_fonts.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <utility>

#include "base/failure_reason.h"
#include "base/located_error.h"
#include "base/utf8_text.h"
#include "os/mapped_file.h"
#include "os/sha256.h"
#include "pdf/content_stream.h"
#include "pdf/font_glyphs.h"
#include "pdf/pdf_strings.h"
#include "pdf/to_unicode_map.h"

namespace {

// The largest font file read: the largest collections of Noto CJK are about 60 MiB.
constexpr std::uint64_t MAX_FONT_FILE_BYTES = std::uint64_t{512} << 20;
constexpr char32_t BASIC_PLANE_END = 0x10000;
constexpr char32_t GETA_MARK = U'\u3013';
// Codes are two bytes.
constexpr std::size_t CODE_COUNT = 0x10000;

// Identity-H lets the CIDFont name any character collection; a subset of our own making is
// none of Adobe's.
constexpr const char* IDENTITY_SYSTEM_INFO =
    "<< /Ordering (Identity) /Registry (Adobe) /Supplement 0 >>";

// A font file mapped for the faces that read it, unmapped once the last of them goes.
struct MappedFont {
  MappedFile file;
  ~MappedFont() { unmap_file(&file); }
};

// Maps the file, so that of a large collection only the tables and glyphs read take up memory,
// and takes its SHA-256; the pages the digest read are then let go.
bool map_font_file(const FontSource& source, std::shared_ptr<const MappedFont>* mapped,
                   std::string* sha256, std::string* err) {
  auto font = std::make_shared<MappedFont>();
  bool too_large = false;
  std::string why;
  if (!map_file(source.path, MAX_FONT_FILE_BYTES, &font->file, &too_large, &why)) {
    *err = located_error(source.path, 0,
                         too_large ? "cannot read the font: the file is larger than 512 MiB"
                                   : "cannot read the font: " + why);
    return false;
  }
  if (!sha256_of(font->file.bytes, sha256, &why)) {
    *err = located_error(source.path, 0, "cannot read the font: " + why);
    return false;
  }
  release_mapped_pages(font->file);
  *mapped = std::move(font);
  return true;
}

// False with the reason where the font's licence (its OS/2 fsType) forbids embedding its
// outlines in a document that is kept and passed on.
bool licence_allows_embedding(const FontSource& source, const FontFace& face, std::string* err) {
  const EmbeddingLicence licence = font_embedding_licence(face);
  char bits[8];
  std::snprintf(bits, sizeof bits, "0x%04X", static_cast<unsigned>(licence.fs_type));
  if (licence.usage == FontUsage::restricted) {
    *err = located_error(source.path, 0,
                         std::string("the font's licence does not allow embedding it (OS/2 "
                                     "fsType ") +
                             bits + ": restricted licence embedding)");
    return false;
  }
  if (licence.bitmap_only) {
    *err = located_error(source.path, 0,
                         std::string("the font's licence allows embedding its bitmaps only (OS/2 "
                                     "fsType ") +
                             bits + "), and a report embeds outlines");
    return false;
  }
  return true;
}

// Each step needs the one before it: the face is parsed from the mapped file, the licence is read
// from the open face, and only a font that may be embedded is planned.
bool open_listed_face(const FontSource& source, ListedFace* listed, std::string* err) {
  std::shared_ptr<const MappedFont> mapped;
  listed->source = source;
  if (!map_font_file(source, &mapped, &listed->file_sha256, err)) return false;
  // Taken before `mapped` is moved from: within the call the move could come first and leave a
  // null pointer to read through. The view stays good because the mapping does not move with its
  // pointer.
  const std::string_view bytes = mapped->file.bytes;
  return open_font_face_in(source.path, std::move(mapped), bytes, source.face, &listed->face,
                           err) &&
         licence_allows_embedding(source, listed->face, err) &&
         plan_font_embedding(listed->face, &listed->embedding, err);
}

// The width comes from the same function that width_array() writes /W with, so a line measured
// through this choice has the width a reader gives it.
GlyphChoice choice_of(const FontList& list, std::size_t face, std::uint32_t glyph) {
  const ListedFace& listed = list.faces[face];
  GlyphChoice choice;
  choice.code = glyph_code(listed.embedding, glyph);
  choice.face = static_cast<std::uint16_t>(face);
  choice.glyph = glyph;
  choice.width = glyph_width_thousandths(listed.face, glyph);
  return choice;
}

// The first face that has the code point, or the mark.
GlyphChoice find_choice(const FontList& list, char32_t code_point) {
  for (std::size_t face = 0; face < list.faces.size(); ++face) {
    const std::optional<std::uint32_t> glyph =
        font_nominal_glyph(list.faces[face].face, code_point);
    // Glyph 0 is .notdef, the font's shape for an absent character, so a cmap that leads to it
    // counts as not having the character and the next face is tried.
    if (glyph && *glyph != 0) return choice_of(list, face, *glyph);
  }
  return list.mark;
}

// The mark may come from any face, the earliest winning. It has to be found before the basic plane
// is worked out, because find_choice() copies it for each character no face has.
bool find_mark(FontList* list, std::string* err) {
  for (std::size_t face = 0; face < list->faces.size(); ++face) {
    const std::optional<std::uint32_t> glyph = font_geta_glyph(list->faces[face].face);
    if (glyph && *glyph != 0) {
      list->mark = choice_of(*list, face, *glyph);
      // Every choice copied from the mark carries this flag, by which append_embedded_text()
      // counts the character and asks for its /ActualText.
      list->mark.missing = true;
      return true;
    }
  }
  *err = located_error(list->faces.front().source.path, 0,
                       "no font of the list has the mark \"\u3013\" (U+3013) drawn for a "
                       "character no font has");
  return false;
}

void append_code(std::uint16_t code, std::string* out) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  out->push_back(HEX[code >> 12]);
  out->push_back(HEX[(code >> 8) & 0xF]);
  out->push_back(HEX[(code >> 4) & 0xF]);
  out->push_back(HEX[code & 0xF]);
}

// Notes that the code was drawn for `text`; false when it already stood for another character,
// whose /ToUnicode entry it keeps.
bool note_code(FaceUse* use, const GlyphChoice& choice, char32_t text) {
  // Made at the first code drawn, so an empty code_text means a face never drawn in, which
  // add_all_face_objects() relies on to leave it out.
  if (use->code_text.empty()) {
    use->code_text.assign(CODE_COUNT, 0);
    use->code_glyph.assign(CODE_COUNT, 0);
  }
  // 0 marks a code with no text yet. The first character keeps the code: if code 5 was noted for
  // U+2126 and U+03A9 then comes with the same code, the entry stays U+2126 and the result is
  // false.
  char32_t& known = use->code_text[choice.code];
  use->code_glyph[choice.code] = choice.glyph;
  if (known == 0) known = text;
  return known == text;
}

// Font units to thousandths of the em, rounded to the nearest: 512 of 2048 units give 250, and
// -300 give -146 (from -146.48). units_per_em must not be 0.
int thousandths(int units, unsigned units_per_em) {
  return static_cast<int>(std::lround(units * 1000.0 / units_per_em));
}

// Six capital letters naming the subset, as PDF asks of a subset's font name, taken from its
// bytes so that the same subset is always named alike.
std::string subset_tag(std::string_view program) {
  std::string digest;
  std::string why;
  if (!sha256_of(program, &digest, &why)) digest = std::string(12, '0');
  std::string tag;
  for (std::size_t i = 0; i < 6; ++i) {
    // Two hex digits make one letter: 1B is 27, and 27 % 26 is 1, so B.
    const int value = std::stoi(digest.substr(2 * i, 2), nullptr, 16);
    tag.push_back(static_cast<char>('A' + value % 26));
  }
  return tag;
}

// A font without a PostScript name goes by its family name without the blanks, so "Noto Sans"
// gives a name such as BAAAAA+NotoSans.
std::string font_name_of(const ListedFace& listed, std::string_view program) {
  std::string name = font_postscript_name(listed.face);
  if (name.empty()) {
    for (const char c : listed.family) {
      if (c != ' ') name.push_back(c);
    }
  }
  return pdf_name(subset_tag(program) + "+" + name);
}

// Lengths are scaled from font units to thousandths of the em, while the flags and the angle,
// which is in degrees, go in unscaled. The key naming the font file depends on the program's
// format.
std::string descriptor_text(const ListedFace& listed, const std::string& font_name,
                            const FontProgram& program, std::uint32_t file) {
  const FontMetrics metrics = font_metrics(listed.face);
  const unsigned em = font_units_per_em(listed.face);
  std::string box = "[ " + std::to_string(thousandths(metrics.x_min, em)) + " " +
                    std::to_string(thousandths(metrics.y_min, em)) + " " +
                    std::to_string(thousandths(metrics.x_max, em)) + " " +
                    std::to_string(thousandths(metrics.y_max, em)) + " ]";
  std::string angle;
  append_number(&angle, metrics.italic_angle);
  return dictionary_text({{"/Type", "/FontDescriptor"},
                          {"/FontName", font_name},
                          {"/Flags", std::to_string(metrics.flags)},
                          {"/FontBBox", box},
                          {"/ItalicAngle", angle},
                          {"/Ascent", std::to_string(thousandths(metrics.ascent, em))},
                          {"/Descent", std::to_string(thousandths(metrics.descent, em))},
                          {"/CapHeight", std::to_string(thousandths(metrics.cap_height, em))},
                          {"/StemV", std::to_string(thousandths(metrics.stem_v, em))},
                          {program.file_key, reference_text(file)}});
}

// The /W array of the codes drawn: runs of consecutive codes share one list of widths.
std::string width_array(const ListedFace& listed, const FaceUse& use) {
  // Codes 5, 6 and 9 with widths 500, 600 and 700 give [ 5 [ 500 600 ] 9 [ 700 ] ]. A code without
  // text counts as not drawn and ends a run.
  std::string widths = "[";
  std::size_t code = 0;
  while (code < CODE_COUNT) {
    if (use.code_text[code] == 0) {
      ++code;
      continue;
    }
    widths += ' ' + std::to_string(code) + " [";
    while (code < CODE_COUNT && use.code_text[code] != 0) {
      widths += ' ' + std::to_string(glyph_width_thousandths(listed.face, use.code_glyph[code]));
      ++code;
    }
    widths += " ]";
  }
  return widths + " ]";
}

std::vector<CodeText> code_texts(const FaceUse& use) {
  std::vector<CodeText> texts;
  for (std::size_t code = 0; code < CODE_COUNT; ++code) {
    if (use.code_text[code] != 0) {
      texts.push_back({static_cast<std::uint16_t>(code), use.code_text[code]});
    }
  }
  return texts;
}

// Objects are added from the leaves up, since a dictionary names the ones it refers to by number:
// font file, descriptor, CIDFont, /ToUnicode map, then the Type0 font whose number goes to *font.
bool add_face_objects(const ListedFace& listed, const FaceUse& use, PdfObjects* objects,
                      std::uint32_t* font, std::string* err) {
  std::vector<std::uint32_t> glyphs;
  for (std::size_t code = 0; code < CODE_COUNT; ++code) {
    if (use.code_text[code] != 0) glyphs.push_back(use.code_glyph[code]);
  }
  FontProgram program;
  if (!embedded_font_program(listed.face, listed.embedding, glyphs, &program, err)) return false;
  // The tag is a digest of the program's bytes, so the name, like /Length1 below, must be taken
  // before they are moved into the stream.
  const std::string font_name = font_name_of(listed, program.bytes);
  PdfEntries file_entries;
  if (!program.file_subtype.empty()) file_entries.emplace_back("/Subtype", program.file_subtype);
  // PDF requires the length of the uncompressed TrueType program here, as /Length may state that
  // of compressed data.
  if (program.file_key == "/FontFile2") {
    file_entries.emplace_back("/Length1", std::to_string(program.bytes.size()));
  }
  const std::uint32_t file =
      add_stream(objects, dictionary_text(std::move(file_entries)), StreamSource::held, 0);
  if (std::string* data = held_stream_data(objects, file)) *data = std::move(program.bytes);
  const std::uint32_t descriptor =
      add_object(objects, descriptor_text(listed, font_name, program, file));
  PdfEntries cid_font = {{"/Type", "/Font"},
                         {"/Subtype", program.cid_font_subtype},
                         {"/BaseFont", font_name},
                         {"/CIDSystemInfo", IDENTITY_SYSTEM_INFO},
                         {"/FontDescriptor", reference_text(descriptor)},
                         {"/W", width_array(listed, use)}};
  // PDF gives this entry to TrueType-based CIDFonts only; /Identity means that the CID, and so the
  // two-byte code, is the glyph's index in the embedded program.
  if (program.cid_font_subtype == "/CIDFontType2") {
    cid_font.emplace_back("/CIDToGIDMap", "/Identity");
  }
  const std::uint32_t descendant = add_object(objects, dictionary_text(std::move(cid_font)));
  const std::uint32_t to_unicode = add_stream(objects, "<< >>", StreamSource::held, 0);
  if (std::string* data = held_stream_data(objects, to_unicode)) {
    *data = to_unicode_cmap_of_texts(code_texts(use));
  }
  *font = add_object(
      objects, dictionary_text({{"/Type", "/Font"},
                                {"/Subtype", "/Type0"},
                                {"/BaseFont", font_name},
                                {"/Encoding", "/Identity-H"},
                                {"/DescendantFonts", "[ " + reference_text(descendant) + " ]"},
                                {"/ToUnicode", reference_text(to_unicode)}}));
  // The objects keep their first failure, and refuse every change after it.
  if (!objects->failure.empty()) {
    *err = located_error(listed.source.path, 0, "cannot embed the font: " + objects->failure);
    return false;
  }
  return true;
}

}  // namespace

// *list is set only once everything has succeeded, so a failure leaves the caller's pointer as it
// was.
bool open_font_list(const std::vector<FontSource>& sources, std::shared_ptr<const FontList>* list,
                    std::string* err) {
  try {
    auto opened = std::make_shared<FontList>();
    opened->faces.resize(sources.size());
    for (std::size_t face = 0; face < sources.size(); ++face) {
      if (!open_listed_face(sources[face], &opened->faces[face], err)) return false;
      opened->faces[face].family = font_family_name(opened->faces[face].face);
    }
    if (opened->faces.empty() || !find_mark(opened.get(), err)) return false;
    // These 65,536 choices are worked out once, so that drawing or measuring text of this plane
    // needs no cmap search. The faces and the mark must be complete by now, as find_choice() reads
    // both.
    opened->basic_plane.resize(BASIC_PLANE_END);
    for (char32_t code_point = 0; code_point < BASIC_PLANE_END; ++code_point) {
      opened->basic_plane[code_point] = find_choice(*opened, code_point);
    }
    *list = std::move(opened);
    return true;
  } catch (const std::exception& e) {
    *err = located_error(sources.empty() ? std::string() : sources.front().path, 0,
                         "cannot read the font: " + failure_reason(e));
    return false;
  }
}

GlyphChoice glyph_choice(const FontList& list, char32_t code_point) {
  if (code_point < BASIC_PLANE_END) return list.basic_plane[code_point];
  return find_choice(list, code_point);
}

int drawn_width(const DocumentFonts& fonts, char32_t code_point) {
  if (fonts.list == nullptr) return code_point_width(code_point);
  return glyph_choice(*fonts.list, code_point).width;
}

std::int64_t drawn_text_width(const DocumentFonts& fonts, std::string_view utf8) {
  if (fonts.list == nullptr) return text_width_units(utf8);
  std::int64_t width = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    width += glyph_choice(*fonts.list, next_code_point(utf8, &pos)).width;
  }
  return width;
}

std::string embedded_font_resource(std::size_t face) { return "/F" + std::to_string(face + 1); }

// fonts->list must not be null. `state` has to match what the content stream last set, because Tf
// is written only on a difference. From a fresh state, codes 0012 and 0034 in the first face at 9
// points give "/F1 9 Tf <00120034> Tj".
bool append_embedded_text(DocumentFonts* fonts, EmbeddedTextState* state, double size,
                          std::string_view utf8, std::string* out) {
  const FontList& list = *fonts->list;
  if (fonts->uses.size() != list.faces.size()) fonts->uses.resize(list.faces.size());
  bool needs_actual_text = false;
  bool run_open = false;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t code_point = next_code_point(utf8, &pos);
    const GlyphChoice choice = glyph_choice(list, code_point);
    // A geta mark in the text itself is shown as what it is, so it does not count as missing.
    if (choice.missing && code_point != GETA_MARK) {
      if (fonts->missing_count == 0) fonts->first_missing = code_point;
      ++fonts->missing_count;
      needs_actual_text = true;
    }
    // All missing characters share the mark's code, so it is noted as the mark; noting the first
    // one's own text would make every later one copy out as that character.
    const char32_t text = choice.missing ? GETA_MARK : code_point;
    if (!note_code(&fonts->uses[choice.face], choice, text)) needs_actual_text = true;
    // An operator cannot stand inside a string, so an open run is shown before the font changes.
    // The initial face of -1 matches no choice, which forces a Tf for the first character.
    if (state->face != choice.face || state->size != size) {
      if (run_open) *out += "> Tj ";
      run_open = false;
      *out += embedded_font_resource(choice.face);
      *out += ' ';
      append_number(out, size);
      *out += " Tf ";
      state->face = choice.face;
      state->size = size;
    }
    if (!run_open) *out += '<';
    run_open = true;
    append_code(choice.code, out);
  }
  if (run_open) *out += "> Tj";
  return needs_actual_text;
}

namespace {

// Resource names follow the place in the list, not the order of use: drawing in the first and
// third faces alone gives /F1 and /F3, as the content streams already say. After a failure,
// objects added for earlier faces stay in `objects`.
bool add_all_face_objects(const DocumentFonts& fonts, PdfObjects* objects,
                          std::string* font_resources, std::string* err) {
  std::vector<std::string> names;
  std::vector<std::uint32_t> numbers;
  for (std::size_t face = 0; face < fonts.uses.size(); ++face) {
    if (fonts.uses[face].code_text.empty()) continue;
    std::uint32_t font = 0;
    if (!add_face_objects(fonts.list->faces[face], fonts.uses[face], objects, &font, err)) {
      return false;
    }
    names.push_back(embedded_font_resource(face));
    numbers.push_back(font);
  }
  PdfEntries entries;
  for (std::size_t i = 0; i < names.size(); ++i) {
    entries.emplace_back(names[i], reference_text(numbers[i]));
  }
  *font_resources = dictionary_text(std::move(entries));
  return true;
}

}  // namespace

bool add_embedded_font_objects(const DocumentFonts& fonts, PdfObjects* objects,
                               std::string* font_resources, std::string* err) {
  try {
    return add_all_face_objects(fonts, objects, font_resources, err);
  } catch (const std::exception& e) {  // out of memory for a subset or its texts
    *err = "cannot embed the fonts: " + failure_reason(e);
    return false;
  }
}
