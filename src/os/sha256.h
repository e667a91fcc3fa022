// SHA-256 of bytes that arrive in pieces, as a report names the export it was made from.
#pragma once

#include <string>
#include <string_view>

#include "os/digest.h"

using Sha256 = Digest;

// Starts a digest of no bytes; a failure is told by sha256_hex().
inline void sha256_start(Sha256* digest) { digest_start(digest, DigestAlgorithm::sha256); }

// Adds the next bytes.
inline void sha256_add(Sha256* digest, std::string_view bytes) { digest_add(digest, bytes); }

// The digest of the bytes added as 64 lower-case hexadecimal digits in *hex; false with the
// reason in *why when the digest failed. The digest is gone afterwards.
bool sha256_hex(Sha256* digest, std::string* hex, std::string* why);

// The SHA-256 of `bytes`, in lower-case hexadecimal, in *hex; false as sha256_hex().
bool sha256_of(std::string_view bytes, std::string* hex, std::string* why);
