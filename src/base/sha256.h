// SHA-256 of bytes that arrive in pieces, as a report names the export it was made from.
#pragma once

#include <nettle/sha2.h>

#include <string>
#include <string_view>

struct Sha256 {
  sha256_ctx state;
};

// Starts a digest of no bytes.
void sha256_start(Sha256* digest);

// Adds the next bytes.
void sha256_add(Sha256* digest, std::string_view bytes);

// The digest of all the bytes added, as 64 lower-case hexadecimal digits. The digest is then
// started again.
std::string sha256_hex(Sha256* digest);

// The SHA-256 of `bytes`, in lower-case hexadecimal.
std::string sha256_of(std::string_view bytes);
