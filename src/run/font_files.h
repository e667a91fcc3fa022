// The font files a run embeds: the one --font names, then the bundled ones, which are found
// beside the executable (in its "fonts" folder, as the Windows archive ships them) or where
// Debian's packages put them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pdf/document_fonts.h"
#include "run/run_settings.h"

// One bundled font: its family, its file's name, the face within it, the package that brings
// it on Debian and where that puts it.
struct BundledFont {
  std::string_view family;
  std::string_view file_name;
  unsigned face = 0;
  std::string_view debian_package;
  std::string_view debian_path;
};

// Drawn from in this order: a Japanese Gothic with Chinese, Hangul, Greek and Cyrillic, then
// the Latin face of the same family for the Latin letters it lacks (Polish Ł and ź), then
// Thai.
inline constexpr BundledFont BUNDLED_FONTS[] = {
    {"Noto Sans CJK JP", "NotoSansCJK-Regular.ttc", 0, "fonts-noto-cjk",
     "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"},
    {"Noto Sans", "NotoSans-Regular.ttf", 0, "fonts-noto-core",
     "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"},
    {"Noto Sans Thai", "NotoSansThai-Regular.ttf", 0, "fonts-noto-core",
     "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf"},
};

// The folder beside the executable that holds the bundled fonts.
inline constexpr std::string_view BUNDLED_FONT_FOLDER = "fonts";

// The face a --font value names: the file as given, or, where no file has that name and the
// value ends in "#N", face N (from 0) of the file before it.
FontSource font_argument_source(const std::string& argument);

// The fonts the settings embed, in the order text is drawn from them: --font's first, then the
// bundled ones. False with a message where a bundled font is found nowhere, naming where it
// was looked for.
bool font_sources(const RunSettings& settings, std::vector<FontSource>* sources, std::string* err);
