/*
 * Writes bytes out as hexadecimal digits, high half first.
 */
#include "os/digest.h"

std::string hex_text(std::string_view bytes) {
  constexpr char DIGITS[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * bytes.size());
  for (const char c : bytes) {
    // Made unsigned first: a negative char shifted right would index before DIGITS.
    const auto byte = static_cast<unsigned char>(c);
    hex.push_back(DIGITS[byte >> 4]);
    hex.push_back(DIGITS[byte & 0x0f]);
  }
  return hex;
}
