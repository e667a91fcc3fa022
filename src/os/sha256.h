// SHA-256 of bytes that arrive in pieces, as a report names the export it was made from: the
// system's own, or its usual library's, implementation.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// The system's digest in progress.
struct Sha256State;
struct Sha256StateFree {
  void operator()(Sha256State* state) const;
};

struct Sha256 {
  std::unique_ptr<Sha256State, Sha256StateFree> state;
};

// Starts a digest of no bytes. Throws std::runtime_error when the system cannot make one.
void sha256_start(Sha256* digest);

// Adds the next bytes.
void sha256_add(Sha256* digest, std::string_view bytes);

inline constexpr std::size_t SHA256_SIZE = 32;

// The digest of the bytes added into *value; the digest is gone afterwards.
void sha256_finish(Sha256* digest, unsigned char (&value)[SHA256_SIZE]);

// The same as 64 lower-case hexadecimal digits.
std::string sha256_hex(Sha256* digest);

// The SHA-256 of `bytes`, in lower-case hexadecimal.
std::string sha256_of(std::string_view bytes);
