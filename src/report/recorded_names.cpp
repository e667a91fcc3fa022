/*
 * Rewrites file names in two stages: the first decodes the bytes and encodes them again as UTF-8,
 * and the second replaces separators in that result.
 */
#include "report/recorded_names.h"

#include "base/utf8_text.h"

namespace {

constexpr char32_t DELETE_CHARACTER = 0x7F;
constexpr char SEPARATOR_STAND_IN = '_';

bool is_control(char32_t code) { return code < 0x20 || code == DELETE_CHARACTER; }

}  // namespace

std::string recorded_file_name(std::string_view file_name) {
  std::string text;
  text.reserve(file_name.size());
  for (std::size_t pos = 0; pos < file_name.size();) {
    const char32_t code = next_code_point(file_name, &pos);
    append_utf8(is_control(code) ? REPLACEMENT_CHARACTER : code, &text);
  }
  return text;
}

std::string attachment_file_name(std::string_view file_name) {
  std::string name = recorded_file_name(file_name);
  // Going byte by byte cannot damage a character, since every byte of a multi-byte UTF-8 sequence
  // is 0x80 or above.
  for (char& c : name) {
    if (c == '/' || c == '\\') c = SEPARATOR_STAND_IN;
  }
  if (name.empty() || name == "." || name == "..") return std::string(1, SEPARATOR_STAND_IN);
  return name;
}
