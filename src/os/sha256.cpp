#include "os/sha256.h"

std::string sha256_of(std::string_view bytes) {
  Sha256 digest;
  sha256_start(&digest);
  sha256_add(&digest, bytes);
  return sha256_hex(&digest);
}
