// The report document: landscape A4 pages drawn in the one Japanese font, written as a PDF.
//
// Each page's content stream is written by hand into one reused buffer, compressed when the
// page ends (by a second thread where it is free, while the next page is drawn) and set aside
// in a spool file beside the report, from which the writer reads it back. The other objects
// are held as text (pdf/pdf_objects.h) and written in the layout QPDF gives a file
// (compressed streams, object streams, an /ID derived from the content, so that the same
// report is the same file); their memory is a few hundred bytes a page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "os/atomic_file.h"
#include "os/spool_file.h"
#include "pdf/document_fonts.h"
#include "pdf/font_glyphs.h"
#include "pdf/page_tree.h"
#include "pdf/pdf_objects.h"

inline constexpr double POINTS_PER_MM = 72.0 / 25.4;
// A4 turned to landscape, in points.
inline constexpr double PAGE_WIDTH = 297 * POINTS_PER_MM;
inline constexpr double PAGE_HEIGHT = 210 * POINTS_PER_MM;

// The resource name of the one font on every page.
inline constexpr std::string_view FONT_RESOURCE = "/F1";

// The compressing of page contents into that spool.
struct PageCompression;

// The standard a document is written to: none beyond PDF itself (the report as it has always
// been, byte for byte), or PDF/A-3b, the archival form (see set_document_conformance()).
enum class Conformance : std::uint8_t { none, pdfa_3b };

// A text entry of the document information: its key (a name, with its slash) and its value
// in UTF-8.
struct InfoEntry {
  std::string key;
  std::string value;
};
// The compressing of an attached file's data into that spool.
struct AttachmentCompression;

struct ReportDocument {
  std::string file_name;  // relative to the working folder
  Conformance conformance = Conformance::none;
  PdfObjects objects;
  // Object numbers:
  std::uint32_t catalog = 0;  // its text made when the file is written
  PageTree page_tree;         // its nodes' texts, and the root, made when the file is written
  std::uint32_t info = 0;
  std::uint32_t resources = 0;   // one resource dictionary shared by every page
  std::uint32_t to_unicode = 0;  // the font's /ToUnicode stream, filled when the file is written
  std::uint32_t outlines = 0;   // the outline's root; 0 without an outline
  std::uint32_t metadata = 0;   // the catalog's XMP metadata stream; 0 without one
  // The output intent's ICC profile stream, which PDF/A asks for; 0 without one.
  std::uint32_t output_profile = 0;
  // The entries given to set_document_information(), kept so that the information can be made
  // again for another conformance.
  std::vector<InfoEntry> info_entries;
  // The information dictionary's string values in the order of their keys, which the file's
  // /ID is derived from.
  std::vector<std::string> info_strings;
  std::vector<std::uint32_t> page_objects;  // by page ended, from 0
  std::string page_box;                     // the MediaBox as text
  DrawnCodes drawn_codes;                   // every code drawn so far, which that map lists
  // The embedded fonts the text is drawn with instead of the named one, where set.
  DocumentFonts fonts;
  double font_size = 0;                     // of draw_string; 0 until set_font
  std::string content;                      // the content stream of the page being drawn
  // Why a line of the page being drawn could not be drawn ("not enough memory"), null while
  // every line was: draw_string() draws no more, and end_page() and the writing of the
  // document fail with it. A reason of static storage, as recording it must not allocate.
  const char* drawing_failure = nullptr;
  // Made by the first end_page: the spool the pages' contents wait in, shared with the
  // compression, and where each page's lies in it, by page.
  std::shared_ptr<SpoolFile> spool;
  std::vector<SpoolExtent> page_extents;  // then the attached file's, if any
  // The attached file's /Filespec dictionary, listed in the catalog's /AF and under its name
  // in the /EmbeddedFiles name tree; 0 without one.
  std::uint32_t attached_file = 0;
  std::string attached_file_key;  // its name as the name tree's key, a PDF string
  std::shared_ptr<AttachmentCompression> attachment;  // while the attached file's data comes
  // Declared last, so that its worker has stopped before anything above goes.
  std::shared_ptr<PageCompression> compression;
};

// Creates the document for the file `file_name`: empty Author, Title and Subject, no pages.
// Nothing is written to disk. Returns false with a message when memory runs out.
bool create_document(ReportDocument* doc, const std::string& file_name, std::string* err);

// Makes the document information Author, Title and Subject, all empty, and `entries`; a key
// of `entries` replaces one of those three. Under PDF/A the three are left out unless
// `entries` gives them, as every entry there must agree with the XMP metadata, which holds no
// empty title, author or subject. Returns false with a message when memory runs out.
bool set_document_information(ReportDocument* doc, const std::vector<InfoEntry>& entries,
                              std::string* err);

// Gives the catalog an XMP metadata stream holding `xmp`, written uncompressed as readers look
// for it. Returns false with a message when memory runs out.
bool set_document_metadata(ReportDocument* doc, std::string_view xmp, std::string* err);

// Has the document's text drawn with the embedded faces of `list` instead of the named font
// (null: the named font). Their objects are added when the document is written. Returns false
// with a message when memory runs out.
bool set_document_fonts(ReportDocument* doc, std::shared_ptr<const FontList> list,
                        std::string* err);

// Adds the font HeiseiKakuGo-W5 (not embedded, UniJIS-UCS2-H, with its widths and a ToUnicode
// map of the codes drawn, filled in when the document is written) to the shared resources.
// Returns false with a message when memory runs out.
bool register_font(ReportDocument* doc, std::string* err);

// Writes the document to a temporary file beside `file_name` and renames it over that name
// only when complete; on failure the temporary file is removed and an existing file of that
// name is left untouched. Returns false with a message naming the file.
bool save_document(ReportDocument* doc, std::string* err);

// save_document() in two steps, so that the report can be written while the run still decides
// whether it stands: writes the document to a new temporary file beside `file_name`, which
// replace_with_temporary_file() then renames over that name, or discard_atomic_file()
// removes. On failure nothing is left behind. Both return false with the message save_document()
// would give.
bool write_to_temporary_file(ReportDocument* doc, AtomicFile* file, std::string* err);
bool replace_with_temporary_file(ReportDocument* doc, AtomicFile* file, std::string* err);

// The message replace_with_temporary_file() gives where committing `file` failed for `why`.
std::string save_failure(const ReportDocument& doc, const AtomicFile& file, std::string_view why);

// Writes the document into *pdf, byte for byte what save_document() would save. Returns false
// with the writer's message on failure.
bool render_document(ReportDocument* doc, std::string* pdf, std::string* err);
