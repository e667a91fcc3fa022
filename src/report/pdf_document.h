// The report document: landscape A4 pages drawn in the one Japanese font, written as a PDF.
//
// Each page's content stream is written by hand into one reused buffer, compressed when the
// page ends (by a second thread where it is free, while the next page is drawn) and set aside
// in a spool file beside the report, from which the writer reads it back;
// QPDF holds the other objects and writes the file (compressed streams, object streams, an /ID
// derived from the content so that the same report is the same file). Every QPDF call is made
// inside this layer and its exceptions come back as error messages.
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "os/atomic_file.h"
#include "report/font_glyphs.h"

inline constexpr double POINTS_PER_MM = 72.0 / 25.4;
// A4 turned to landscape, in points.
inline constexpr double PAGE_WIDTH = 297 * POINTS_PER_MM;
inline constexpr double PAGE_HEIGHT = 210 * POINTS_PER_MM;

// The resource name of the one font on every page.
inline constexpr std::string_view FONT_RESOURCE = "/F1";

struct Rgb {
  double red = 0;
  double green = 0;
  double blue = 0;
};
inline constexpr Rgb BLACK{0, 0, 0};
inline constexpr Rgb LIGHT_GREY{211 / 255.0, 211 / 255.0, 211 / 255.0};

// The pages' compressed contents, set aside until the document is written.
struct PageSpool;
// The compressing of page contents into that spool.
struct PageCompression;

struct ReportDocument {
  std::string file_name;  // relative to the working folder
  std::unique_ptr<QPDF> pdf;
  QPDFObjectHandle pages;      // the page tree's root
  QPDFObjectHandle resources;  // one resource dictionary shared by every page
  // Direct objects that every page, or every page's content stream, holds alike: shared rather
  // than made for each, as QPDF writes a direct object out in full wherever it stands.
  QPDFObjectHandle page_type;      // /Page
  QPDFObjectHandle page_box;       // the MediaBox
  QPDFObjectHandle content_filter;  // /FlateDecode
  QPDFObjectHandle to_unicode;  // the font's /ToUnicode stream, written out with the file
  DrawnCodes drawn_codes;       // every code drawn so far, which that map lists
  double font_size = 0;   // of draw_string; 0 until set_font
  std::string content;    // the content stream of the page being drawn
  std::shared_ptr<PageSpool> spool;  // made by the first end_page
  std::size_t page_count = 0;   // pages ended
  std::size_t pages_added = 0;  // of them, those whose page and content objects QPDF holds
  // Declared last, so that its worker has stopped before anything above goes.
  std::shared_ptr<PageCompression> compression;
};

// Creates the document for the file `file_name`: empty Author, Title and Subject, no pages.
// Nothing is written to disk. Returns false with a message when QPDF fails.
bool create_document(ReportDocument* doc, const std::string& file_name, std::string* err);

// Adds the font HeiseiKakuGo-W5 (not embedded, UniJIS-UCS2-H, with its widths and a ToUnicode
// map of the codes drawn, filled in when the document is written) to the shared resources.
// Returns false with a message when QPDF fails.
bool register_font(ReportDocument* doc, std::string* err);

// Sets the size in points of the text draw_string writes.
void set_font(ReportDocument* doc, double size);

// Draws one line of text with its left end and baseline at (x, y), in points.
void draw_string(ReportDocument* doc, double x, double y, std::string_view utf8);

// Ends the page drawn so far and starts a new, empty one. The page's content waits in a spool
// file in the report's folder, which never outlives the document or the process. Returns false
// with a message naming the report when the spool file cannot be made, when a page could not be
// compressed or written to it (this one, or one before that the second thread compressed; a
// failure not told by the last page is told by the writing of the document), or when memory
// runs out.
bool end_page(ReportDocument* doc, std::string* err);

// Makes QPDF's page and content stream objects for the pages ended since the last call, in the
// order they were ended. end_page() leaves them to this, so that they are made when the
// report's rows are no longer held (the outline, which leads to pages, calls it; so does the
// writing). Returns false with a message naming the report when QPDF fails.
bool add_ended_pages(ReportDocument* doc, std::string* err);

// Writes the document to a temporary file beside `file_name` and renames it over that name
// only when complete; on failure the temporary file is removed and an existing file of that
// name is left untouched. Returns false with a message naming the file.
bool save_document(ReportDocument* doc, std::string* err);

// save_document() in two steps, so that the report can be written while the run still decides
// whether it stands: writes the document to a new temporary file beside `file_name`, which
// put_in_place() then renames over that name, or discard_atomic_file() removes. On failure
// nothing is left behind. Both return false with the message save_document() would give.
bool write_unsaved(ReportDocument* doc, AtomicFile* file, std::string* err);
bool put_in_place(ReportDocument* doc, AtomicFile* file, std::string* err);

// Writes the document into *pdf, byte for byte what save_document() would save. Returns false
// with QPDF's message on failure.
bool render_document(ReportDocument* doc, std::string* pdf, std::string* err);

// Appends a number to a content stream: at most three decimals, no trailing zeros.
void append_number(std::string* out, double value);
