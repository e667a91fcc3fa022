/*
 * Finishes digests as hexadecimal text, for bytes added piecewise or given whole.
 */
#include "os/sha256.h"

bool sha256_hex(Sha256* digest, std::string* hex, std::string* why) {
  // Kept apart so that a failure leaves *hex untouched.
  std::string value;
  if (!digest_finish(digest, &value, why)) return false;
  *hex = hex_text(value);
  return true;
}

bool sha256_of(std::string_view bytes, std::string* hex, std::string* why) {
  Sha256 digest;
  sha256_start(&digest);
  sha256_add(&digest, bytes);
  return sha256_hex(&digest, hex, why);
}
