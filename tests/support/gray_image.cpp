#include "support/gray_image.h"

namespace {

// Images no reader writes for a page at the resolutions the tests use, and whose size in bytes
// cannot overflow.
constexpr long long LARGEST_SIDE = 100000;
constexpr int MAXIMUM_GRAY = 255;

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Skips the blanks and "#" comments (to the end of their line) before a number of the header.
void skip_blanks_and_comments(std::string_view bytes, std::size_t* pos) {
  while (*pos < bytes.size()) {
    if (is_blank(bytes[*pos])) {
      ++*pos;
    } else if (bytes[*pos] == '#') {
      while (*pos < bytes.size() && bytes[*pos] != '\n' && bytes[*pos] != '\r') ++*pos;
    } else {
      return;
    }
  }
}

// A decimal number of the header, from 1 to LARGEST_SIDE, followed by a blank.
bool read_header_number(std::string_view bytes, std::size_t* pos, const char* what,
                        long long* value, std::string* err) {
  skip_blanks_and_comments(bytes, pos);
  long long number = 0;
  std::size_t digits = 0;
  while (*pos < bytes.size() && bytes[*pos] >= '0' && bytes[*pos] <= '9') {
    number = number * 10 + (bytes[*pos] - '0');
    ++*pos;
    if (++digits > 6) break;
  }
  if (digits == 0 || digits > 6 || number < 1 || number > LARGEST_SIDE) {
    *err = std::string("not a PGM image: its ") + what + " is not a number from 1 to " +
           std::to_string(LARGEST_SIDE);
    return false;
  }
  if (*pos >= bytes.size() || !is_blank(bytes[*pos])) {
    *err = std::string("not a PGM image: its ") + what + " is not followed by a blank";
    return false;
  }
  *value = number;
  return true;
}

}  // namespace

bool read_pgm(std::string_view bytes, GrayImage* image, std::string* err) {
  if (!bytes.starts_with("P5")) {
    *err = "not a PGM image: it does not begin with \"P5\"";
    return false;
  }
  std::size_t pos = 2;
  if (pos >= bytes.size() || !is_blank(bytes[pos])) {
    *err = "not a PGM image: \"P5\" is not followed by a blank";
    return false;
  }
  long long width = 0, height = 0, maximum = 0;
  if (!read_header_number(bytes, &pos, "width", &width, err) ||
      !read_header_number(bytes, &pos, "height", &height, err) ||
      !read_header_number(bytes, &pos, "maximum grey value", &maximum, err)) {
    return false;
  }
  if (maximum != MAXIMUM_GRAY) {
    *err = "not a PGM image of one byte a sample: its maximum grey value is " +
           std::to_string(maximum);
    return false;
  }
  ++pos;  // the one blank that ends the header
  const auto size = static_cast<std::size_t>(width * height);
  if (bytes.size() - pos != size) {
    *err = "not one PGM image of " + std::to_string(width) + " by " + std::to_string(height) +
           ": " + std::to_string(bytes.size() - pos) + " bytes of pixels where " +
           std::to_string(size) + " belong";
    return false;
  }
  image->width = static_cast<int>(width);
  image->height = static_cast<int>(height);
  image->pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.end());
  return true;
}
