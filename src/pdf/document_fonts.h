// The fonts a document's text is drawn in: the one named Japanese font, not embedded (see
// font_glyphs.h), or a list of faces embedded as subsets. With a list, each character is drawn
// from the first face whose cmap has it, as every text renderer falls back; a character no face
// has is drawn as the first face's geta mark (U+3013) with its real text given as /ActualText.
// Text is shown with the Identity-H encoding: each face writes its glyphs' CIDs as two-byte
// codes, and every width the layout measures is the one the font's /W states, taken from the
// embedded face itself, so that what any reader draws is what was laid out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/font_embedding.h"
#include "pdf/font_program.h"
#include "pdf/pdf_objects.h"

// A font file given to embed: its path, as messages name it, and the face within it (0 for a
// single font).
struct FontSource {
  std::string path;
  unsigned face = 0;
};

// How one code point is drawn.
struct GlyphChoice {
  std::uint16_t code = 0;   // the two-byte code written: the glyph's CID in its face
  std::uint16_t face = 0;   // which face of the list
  std::uint32_t glyph = 0;  // the glyph in that face
  std::int32_t width = 0;   // in thousandths of the font size, as the face's /W states it
  bool missing = false;     // no face has the character: this is the geta mark
};

// One face of the list, open and planned for embedding.
struct ListedFace {
  FontSource source;
  FontFace face;
  FontEmbedding embedding;
  std::string family;       // the family name, for the report's provenance
  std::string file_sha256;  // of the whole font file
};

// The faces to draw from, opened once for a run and shared by every document it draws.
struct FontList {
  std::vector<ListedFace> faces;
  std::vector<GlyphChoice> basic_plane;  // the choice for every code point below U+10000
  GlyphChoice mark;                      // the geta mark, from the first face that has it
};

// What one document has drawn in one face: the text each code stands for, which its
// /ToUnicode map gives back, and the glyph each code shows (0 for a code not drawn).
struct FaceUse {
  std::vector<char32_t> code_text;
  std::vector<std::uint32_t> code_glyph;
};

struct DocumentFonts {
  std::shared_ptr<const FontList> list;  // null: the named font
  std::vector<FaceUse> uses;             // one a face of the list
  // Characters no face has, drawn as the mark: how many, and the first in drawing order.
  std::uint64_t missing_count = 0;
  char32_t first_missing = 0;
};

// Opens the faces in order, each file read whole and its SHA-256 taken, and works out how
// every code point of the Basic Multilingual Plane is drawn. False with a message naming the
// file where a file cannot be read, is not a font, has no such face, or where no face of the
// list has the geta mark.
bool open_font_list(const std::vector<FontSource>& sources, std::shared_ptr<const FontList>* list,
                    std::string* err);

// The choice for the code point in the list.
GlyphChoice glyph_choice(const FontList& list, char32_t code_point);

// The advance of the code point as the document draws it, in thousandths of the font size.
int drawn_width(const DocumentFonts& fonts, char32_t code_point);

// The width of the text as the document draws it, in thousandths of the font size.
std::int64_t drawn_text_width(const DocumentFonts& fonts, std::string_view utf8);

// The face a text state last set with Tf, and the size, so that a font is set only when it
// changes; face -1 before any.
struct EmbeddedTextState {
  int face = -1;
  double size = 0;
};

// Appends the operators that show `utf8` in `size` points at the current text position with
// the embedded faces: "/Fn size Tf " where the face or the size changes, then "<codes> Tj" for
// each run of one face, separated by blanks. Notes each code drawn in fonts->uses, and each
// missing character in fonts->missing_count. True when the text needs its /ActualText: a
// character was drawn as the mark, or a code already stood for another character.
bool append_embedded_text(DocumentFonts* fonts, EmbeddedTextState* state, double size,
                          std::string_view utf8, std::string* out);

// The resource name of face `face` of the list: "/F1" for the first.
std::string embedded_font_resource(std::size_t face);

// Adds the objects of every face the document drew in (Type0 font, CIDFont, FontDescriptor,
// the embedded subset, /ToUnicode map) and sets *font_resources to the resource dictionary's
// /Font entry naming them. False with a message naming the font file where a subset cannot be
// made.
bool add_embedded_font_objects(const DocumentFonts& fonts, PdfObjects* objects,
                               std::string* font_resources, std::string* err);
