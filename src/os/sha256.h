// SHA-256 of bytes that arrive in pieces, as a report names the export it was made from.
#pragma once

#include <string>
#include <string_view>

#include "os/digest.h"

using Sha256 = Digest;

// Starts a digest of no bytes. Throws std::runtime_error when the system cannot make one.
inline void sha256_start(Sha256* digest) { digest_start(digest, DigestAlgorithm::sha256); }

// Adds the next bytes.
inline void sha256_add(Sha256* digest, std::string_view bytes) { digest_add(digest, bytes); }

// The digest of the bytes added as 64 lower-case hexadecimal digits; the digest is gone
// afterwards.
inline std::string sha256_hex(Sha256* digest) { return hex_text(digest_finish(digest)); }

// The SHA-256 of `bytes`, in lower-case hexadecimal.
std::string sha256_of(std::string_view bytes);
