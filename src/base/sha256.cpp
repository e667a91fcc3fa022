/*
 * Wraps nettle's incremental SHA-256: a digest is started, given any number of pieces, then read
 * out as hex; the one-call form runs the same three steps.
 */
#include "base/sha256.h"

#include <cstdint>

void sha256_start(Sha256* digest) { sha256_init(&digest->state); }

void sha256_add(Sha256* digest, std::string_view bytes) {
  sha256_update(&digest->state, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

std::string sha256_hex(Sha256* digest) {
  std::uint8_t value[SHA256_DIGEST_SIZE];
  sha256_digest(&digest->state, sizeof value, value);
  constexpr char DIGITS[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * sizeof value);
  for (const std::uint8_t byte : value) {
    // High half first: byte 0xa7 gives "a", then "7".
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
