/*
 * Draws one PDF page into memory by running a reader's command-line program: the program writes a
 * PGM file in a temporary folder, which is then parsed into the caller's image. The reader chosen
 * decides only the command line and the name in messages; the later steps are shared.
 */
#include "support/page_images.h"

#include "support/commands.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

std::string quoted(const std::string& path) { return "'" + path + "'"; }

// The command line that draws the page into the PGM file `image`. Each reader anti-aliases text
// and lines as it does on screen; Ghostscript's image devices do not unless asked.
std::string draw_command(PageReader reader, const std::string& pdf, int page, int dpi,
                         const std::string& image) {
  const std::string n = std::to_string(page);
  const std::string r = std::to_string(dpi);
  switch (reader) {
    case PageReader::poppler:
      // pdftoppm adds ".pgm" to the name it is given, so "/page.pgm" is passed as "/page";
      // otherwise the file would be page.pgm.pgm and draw_page would not find it.
      return "pdftoppm -q -gray -singlefile -r " + r + " -f " + n + " -l " + n + " " + quoted(pdf) +
             " " + quoted(image.substr(0, image.size() - 4));
    case PageReader::mupdf:
      return "mutool draw -q -c gray -r " + r + " -o " + quoted(image) + " " + quoted(pdf) + " " +
             n;
    case PageReader::ghostscript:
      return "gs -q -dNOPAUSE -dBATCH -dSAFER -dTextAlphaBits=4 -dGraphicsAlphaBits=4"
             " -sDEVICE=pgmraw -r" +
             r + " -dFirstPage=" + n + " -dLastPage=" + n + " -sOutputFile=" + quoted(image) + " " +
             quoted(pdf);
  }
  return "";
}

}  // namespace

const char* page_reader_name(PageReader reader) {
  switch (reader) {
    case PageReader::poppler:
      return "poppler";
    case PageReader::mupdf:
      return "mupdf";
    case PageReader::ghostscript:
      return "ghostscript";
  }
  return "";
}

bool draw_page(PageReader reader, const std::string& pdf, int page, int dpi, GrayImage* image,
               std::string* err) {
  // Removed with the image on every return, so the pixels must be read before then.
  const TempFolder folder;
  const std::string path = folder.path + "/page.pgm";
  const ProcessResult drawn = run_command(draw_command(reader, pdf, page, dpi, path));
  // Status 0 alone is not enough: a reader may end normally without having written an image.
  if (drawn.status != 0 || !file_exists(path)) {
    *err = std::string(page_reader_name(reader)) + " drew no page " + std::to_string(page) +
           " (status " + std::to_string(drawn.status) + "): " + drawn.out + drawn.err;
    return false;
  }
  // The parser's reason, already in *err, is kept behind the reader and page.
  if (!read_pgm(read_file(path), image, err)) {
    *err = std::string(page_reader_name(reader)) + "'s page " + std::to_string(page) + ": " + *err;
    return false;
  }
  return true;
}
