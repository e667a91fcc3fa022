/*
 * Converts the whole fixture with one iconv call into a buffer sized beforehand, then trims it.
 */
#include <iconv.h>

#include <cstddef>
#include <stdexcept>
#include <string>

#include "support/fixture_encoding.h"

// The shift state is closed at the end (for encodings such as ISO-2022-JP).
std::string encoded(std::string_view utf8, std::string_view encoding) {
  const std::string encoding_name(encoding);
  iconv_t converter = iconv_open(encoding_name.c_str(), "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    throw std::invalid_argument("iconv does not write " + encoding_name);
  }
  // Escapes lengthen the text: in ISO-2022-JP a kanji and an ASCII letter, 4 bytes of UTF-8, can
  // take 3+2+3+1 = 9 bytes, within the 16 allowed.
  std::string out(utf8.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* written = out.data();
  std::size_t room = out.size();
  const bool converted = iconv(converter, &in, &in_left, &written, &room) != static_cast<std::size_t>(-1);
  iconv(converter, nullptr, nullptr, &written, &room);
  iconv_close(converter);
  if (!converted) throw std::invalid_argument("the fixture is not all in " + encoding_name);
  // iconv lowered room by what it wrote, so this cuts off the unused zeros.
  out.resize(out.size() - room);
  return out;
}
