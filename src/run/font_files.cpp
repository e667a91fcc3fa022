/*
 * Turns the settings into the ordered list of font files to embed. A --font value is split into
 * path and face and goes first, even where no such file exists. Each bundled font then takes the
 * first of its candidate places that opens as a regular file, and one found nowhere ends the
 * search with a message naming those places.
 */
#include "run/font_files.h"

#include "base/located_error.h"
#include "os/executable_folder.h"
#include "os/file_name.h"
#include "os/file_reading.h"

namespace {

bool is_regular_file(const std::string& path) {
  ReadableFile file;
  FileStamp stamp;
  if (!open_regular_file(path, &file, &stamp)) return false;
  close_file(&file);
  return true;
}

// Where a bundled font may be, in the order looked at: beside the executable first, so that a
// copy shipped with covreport is the one used, then Debian's place.
std::vector<std::string> bundled_font_places(const BundledFont& font) {
  std::vector<std::string> places;
  std::string folder;
  std::string why;
  // A failure here only drops this place from the list; its reason is not reported.
  if (executable_folder(&folder, &why)) {
    places.push_back(path_in_folder(path_in_folder(folder, BUNDLED_FONT_FOLDER), font.file_name));
  }
  if (has_shared_data_folders()) places.emplace_back(font.debian_path);
  return places;
}

std::string not_found_message(const BundledFont& font, const std::vector<std::string>& places) {
  std::string looked;
  for (std::size_t i = 0; i < places.size(); ++i) {
    // Three places read "a, b and c", two read "a and b".
    if (i > 0) looked += i + 1 == places.size() ? " and " : ", ";
    looked += quoted_value(places[i]);
  }
  std::string remedy = "keep the " + std::string(BUNDLED_FONT_FOLDER) + " folder beside covreport";
  if (has_shared_data_folders()) {
    remedy = "install the package " + std::string(font.debian_package) + ", or " + remedy;
  }
  return "the bundled font " + quoted_value(font.family) + " (" + std::string(font.file_name) +
         ") is not found: looked for " + looked + "; " + remedy;
}

}  // namespace

FontSource font_argument_source(const std::string& argument) {
  const std::size_t mark = argument.rfind('#');
  // The whole value is tried as a file first, so a file really named "a#1" keeps its name.
  // Otherwise "a.ttc#2" gives a.ttc, face 2. At most five digits may follow the mark, which keeps
  // std::stoul within range; "a.ttc#123456" stays a plain path.
  if (is_regular_file(argument) || mark == std::string::npos || mark + 1 == argument.size() ||
      argument.find_first_not_of("0123456789", mark + 1) != std::string::npos ||
      argument.size() - mark > 6) {
    return FontSource{argument, 0};
  }
  return FontSource{argument.substr(0, mark),
                    static_cast<unsigned>(std::stoul(argument.substr(mark + 1)))};
}

bool font_sources(const RunSettings& settings, std::vector<FontSource>* sources, std::string* err) {
  sources->clear();
  if (!settings.font_file.empty()) sources->push_back(font_argument_source(settings.font_file));
  for (const BundledFont& font : BUNDLED_FONTS) {
    const std::vector<std::string> places = bundled_font_places(font);
    // Points into `places`, so it must be used before that list goes at the end of this pass.
    const std::string* found = nullptr;
    for (const std::string& place : places) {
      if (is_regular_file(place)) {
        found = &place;
        break;
      }
    }
    if (found == nullptr) {
      *err = not_found_message(font, places);
      // *sources keeps the fonts found so far, so callers must not use it after false.
      return false;
    }
    sources->push_back(FontSource{*found, font.face});
  }
  return true;
}
