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
// A failure is kept in the digest and told once, at the end, as a stream keeps its error flag:
// the bytes arrive from loops that have their own failures to tell.
struct Digest {
  std::unique_ptr<DigestState, DigestStateFree> state;
  const char* failure = nullptr;  // why it failed, if it did
};

// What a failure of the system's digest says.
inline constexpr const char* DIGEST_FAILURE = "cannot compute a digest";

// Starts a digest of no bytes; where the system cannot make one, the digest has failed. Where
// memory runs out its allocation throws std::bad_alloc, as a string's growth does.
void digest_start(Digest* digest, DigestAlgorithm algorithm);

// Adds the next bytes, unless the digest has failed; bytes added to a digest not started, or
// finished already, fail it.
void digest_add(Digest* digest, std::string_view bytes);

// The digest of the bytes added (16 bytes for MD5, 32 for SHA-256) in *value; false with the
// reason in *why when the digest failed at any step or was not started. The digest is gone
// afterwards.
bool digest_finish(Digest* digest, std::string* value, std::string* why);

// `bytes` as lower-case hexadecimal digits, two a byte.
std::string hex_text(std::string_view bytes);
