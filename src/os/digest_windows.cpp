#include "os/digest.h"

#include <windows.h>
#include <bcrypt.h>

#include <limits>
#include <stdexcept>

struct DigestState {
  BCRYPT_HASH_HANDLE hash = nullptr;
  ULONG size = 0;  // of the digest, in bytes
};

void DigestStateFree::operator()(DigestState* state) const {
  if (state->hash != nullptr) BCryptDestroyHash(state->hash);
  delete state;
}

namespace {

[[noreturn]] void digest_failed() { throw std::runtime_error("cannot compute a digest"); }

// A provider is opened once for the process and kept: opening one is the costly step, and a
// hash object made from it may be used on any thread.
BCRYPT_ALG_HANDLE open_provider(LPCWSTR algorithm) {
  BCRYPT_ALG_HANDLE opened = nullptr;
  return BCryptOpenAlgorithmProvider(&opened, algorithm, nullptr, 0) >= 0 ? opened : nullptr;
}

BCRYPT_ALG_HANDLE provider_of(DigestAlgorithm algorithm) {
  static const BCRYPT_ALG_HANDLE md5 = open_provider(BCRYPT_MD5_ALGORITHM);
  static const BCRYPT_ALG_HANDLE sha256 = open_provider(BCRYPT_SHA256_ALGORITHM);
  const BCRYPT_ALG_HANDLE provider = algorithm == DigestAlgorithm::md5 ? md5 : sha256;
  if (provider == nullptr) digest_failed();
  return provider;
}

}  // namespace

void digest_start(Digest* digest, DigestAlgorithm algorithm) {
  digest->state.reset(new DigestState);
  digest->state->size = algorithm == DigestAlgorithm::md5 ? 16 : 32;
  // The object's memory is left to the system (available since Windows 7).
  if (BCryptCreateHash(provider_of(algorithm), &digest->state->hash, nullptr, 0, nullptr, 0, 0) <
      0) {
    digest_failed();
  }
}

void digest_add(Digest* digest, std::string_view bytes) {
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

std::string digest_finish(Digest* digest) {
  std::string value(digest->state->size, '\0');
  if (BCryptFinishHash(digest->state->hash, reinterpret_cast<PUCHAR>(value.data()),
                       digest->state->size, 0) < 0) {
    digest_failed();
  }
  digest->state.reset();
  return value;
}
