#include "os/digest.h"

#include <windows.h>
#include <bcrypt.h>

#include <limits>

struct DigestState {
  BCRYPT_HASH_HANDLE hash = nullptr;
  ULONG size = 0;  // of the digest, in bytes
};

void DigestStateFree::operator()(DigestState* state) const {
  if (state->hash != nullptr) BCryptDestroyHash(state->hash);
  delete state;
}

namespace {

// A provider is opened once for the process and kept: opening one is the costly step, and a
// hash object made from it may be used on any thread.
BCRYPT_ALG_HANDLE open_provider(LPCWSTR algorithm) {
  BCRYPT_ALG_HANDLE opened = nullptr;
  return BCryptOpenAlgorithmProvider(&opened, algorithm, nullptr, 0) >= 0 ? opened : nullptr;
}

BCRYPT_ALG_HANDLE provider_of(DigestAlgorithm algorithm) {
  static const BCRYPT_ALG_HANDLE md5 = open_provider(BCRYPT_MD5_ALGORITHM);
  static const BCRYPT_ALG_HANDLE sha256 = open_provider(BCRYPT_SHA256_ALGORITHM);
  return algorithm == DigestAlgorithm::md5 ? md5 : sha256;
}

}  // namespace

void digest_start(Digest* digest, DigestAlgorithm algorithm) {
  digest->state.reset(new DigestState);
  digest->failure = nullptr;
  const BCRYPT_ALG_HANDLE provider = provider_of(algorithm);
  digest->state->size = algorithm == DigestAlgorithm::md5 ? 16 : 32;
  // The object's memory is left to the system (available since Windows 7).
  if (provider == nullptr ||
      BCryptCreateHash(provider, &digest->state->hash, nullptr, 0, nullptr, 0, 0) < 0) {
    digest->failure = DIGEST_FAILURE;
  }
}

void digest_add(Digest* digest, std::string_view bytes) {
  constexpr std::size_t MOST = std::numeric_limits<ULONG>::max();
  if (digest->failure == nullptr && digest->state == nullptr) digest->failure = DIGEST_FAILURE;
  while (digest->failure == nullptr && !bytes.empty()) {
    const std::size_t piece = bytes.size() < MOST ? bytes.size() : MOST;
    // BCryptHashData does not write through its input pointer.
    auto* input = reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data()));
    if (BCryptHashData(digest->state->hash, input, static_cast<ULONG>(piece), 0) < 0) {
      digest->failure = DIGEST_FAILURE;
    }
    bytes.remove_prefix(piece);
  }
}

bool digest_finish(Digest* digest, std::string* value, std::string* why) {
  unsigned char bytes[32];
  if (digest->failure == nullptr &&
      (digest->state == nullptr ||
       BCryptFinishHash(digest->state->hash, bytes, digest->state->size, 0) < 0)) {
    digest->failure = DIGEST_FAILURE;
  }
  const char* failure = digest->failure;
  if (failure == nullptr) value->assign(reinterpret_cast<const char*>(bytes), digest->state->size);
  digest->state.reset();
  digest->failure = nullptr;
  if (failure != nullptr) *why = failure;
  return failure == nullptr;
}
