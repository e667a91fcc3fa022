#include "os/sha256.h"

#include <windows.h>
#include <bcrypt.h>

#include <limits>
#include <stdexcept>

struct Sha256State {
  BCRYPT_HASH_HANDLE hash = nullptr;
};

void Sha256StateFree::operator()(Sha256State* state) const {
  if (state->hash != nullptr) BCryptDestroyHash(state->hash);
  delete state;
}

namespace {

[[noreturn]] void digest_failed() { throw std::runtime_error("cannot compute a SHA-256 digest"); }

// The provider is opened once for the process and kept: opening one is the costly step, and
// a hash object made from it may be used on any thread.
BCRYPT_ALG_HANDLE sha256_provider() {
  static const BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE opened = nullptr;
    return BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0) >= 0
               ? opened
               : nullptr;
  }();
  if (provider == nullptr) digest_failed();
  return provider;
}

}  // namespace

void sha256_start(Sha256* digest) {
  digest->state.reset(new Sha256State);
  // The object's memory is left to the system (available since Windows 7).
  if (BCryptCreateHash(sha256_provider(), &digest->state->hash, nullptr, 0, nullptr, 0, 0) < 0) {
    digest_failed();
  }
}

void sha256_add(Sha256* digest, std::string_view bytes) {
  constexpr std::size_t MOST = std::numeric_limits<ULONG>::max();
  while (!bytes.empty()) {
    const std::size_t piece = bytes.size() < MOST ? bytes.size() : MOST;
    // BCryptHashData does not write through its input pointer.
    auto* input = reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data()));
    if (BCryptHashData(digest->state->hash, input, static_cast<ULONG>(piece), 0) < 0) {
      digest_failed();
    }
    bytes.remove_prefix(piece);
  }
}

void sha256_finish(Sha256* digest, unsigned char (&value)[SHA256_SIZE]) {
  if (BCryptFinishHash(digest->state->hash, value, SHA256_SIZE, 0) < 0) digest_failed();
  digest->state.reset();
}
