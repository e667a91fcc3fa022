/*
 * Keeps the profile's bytes in static storage and returns a view over them.
 */
#include "pdf/srgb_profile.h"

namespace {

constexpr unsigned char PROFILE[] = {
#include "srgb_profile.inc"
};

}  // namespace

std::string_view srgb_profile() {
  return {reinterpret_cast<const char*>(PROFILE), sizeof PROFILE};
}
