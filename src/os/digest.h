// Digests of bytes that arrive in pieces, by the system's own, or its usual library's,
// implementation: SHA-256, by which a report names the export it was made from, and MD5, which
// PDF asks for in a file's /ID and an embedded file's /CheckSum.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

enum class DigestAlgorithm : std::uint8_t { md5, sha256 };

// The system's digest in progress.
struct DigestState;
struct DigestStateFree {
  void operator()(DigestState* state) const;
};
struct Digest {
  std::unique_ptr<DigestState, DigestStateFree> state;
};

// Starts a digest of no bytes. Throws std::runtime_error when the system cannot make one.
void digest_start(Digest* digest, DigestAlgorithm algorithm);

// Adds the next bytes.
void digest_add(Digest* digest, std::string_view bytes);

// The digest of the bytes added (16 bytes for MD5, 32 for SHA-256); the digest is gone
// afterwards.
std::string digest_finish(Digest* digest);

// `bytes` as lower-case hexadecimal digits, two a byte.
std::string hex_text(std::string_view bytes);
