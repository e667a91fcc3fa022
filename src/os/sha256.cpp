/*
 * Spells a finished digest as text, the high four bits of each byte first: 0xba gives "ba".
 * Finishing uses the digest up, so sha256_hex works once per start.
 */
#include "os/sha256.h"

std::string sha256_hex(Sha256* digest) {
  unsigned char value[SHA256_SIZE];
  sha256_finish(digest, value);
  constexpr char DIGITS[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : value) {
    hex.push_back(DIGITS[byte >> 4]);
    hex.push_back(DIGITS[byte & 0x0f]);
  }
  return hex;
}

std::string sha256_of(std::string_view bytes) {
  Sha256 digest;
  sha256_start(&digest);
  sha256_add(&digest, bytes);
  return sha256_hex(&digest);
}
