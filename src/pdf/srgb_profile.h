// The sRGB ICC profile a PDF/A document's output intent carries: Debian's icc-profiles-free
// sRGB.icc (ICC version 2, a monitor profile of RGB, under the Zlib licence), built into the
// program so that no file has to be found when a report is made.
#pragma once

#include <string_view>

// The profile's bytes, exactly as the Debian package has them.
std::string_view srgb_profile();
