// The report's text as the readers people use extract it: poppler (pdftotext), Ghostscript
// (what Linux printing goes through) and MuPDF, and the pieces a drawn line must be one of.
#pragma once

#include <set>
#include <string>

#include "support/process_result.h"

// How a reader's text is cut into the pieces a drawn line must be one of.
enum class Pieces {
  words,  // blank-separated words: the reader lays cells out side by side on a line
  // lines with their blanks taken out: MuPDF gives each drawn text a line of its own, and puts
  // a blank wherever its stand-in font's glyph is narrower than the advance the file declares
  // (after a backslash, which this font's metrics make full width, or after some digits); the
  // blank is its guess at the layout, not a character of the file
  lines_without_blanks,
};

// Each command line extracts the text of the PDF whose quoted path stands between its two parts,
// onto standard output.
struct Reader {
  const char* name;
  const char* before_path;
  const char* after_path;
  Pieces pieces;
};
inline constexpr Reader READERS[] = {
    {"pdftotext", "pdftotext -enc UTF-8 -layout", "-", Pieces::words},
    {"ghostscript", "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile=-", "",
     Pieces::words},
    {"mupdf", "mutool draw -q -F txt", "", Pieces::lines_without_blanks},
};

// The pieces of a reader's text.
std::set<std::string> pieces_of(const std::string& text, Pieces pieces);

// The reader's text of the report.
ProcessResult extract_text(const Reader& reader, const std::string& pdf);
