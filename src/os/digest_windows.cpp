#include "os/digest.h"

#include <windows.h>
#include <bcrypt.h>

#include <limits>
#include <new>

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
  digest->state.reset(new (std::nothrow) DigestState);
  const BCRYPT_ALG_HANDLE provider = provider_of(algorithm);
  digest->failed = digest->state == nullptr || provider == nullptr;
  if (digest->failed) return;
  digest->state->size = algorithm == DigestAlgorithm::md5 ? 16 : 32;
  // The object's memory is left to the system (available since Windows 7).
  digest->failed =
      BCryptCreateHash(provider, &digest->state->hash, nullptr, 0, nullptr, 0, 0) < 0;
}

void digest_add(Digest* digest, std::string_view bytes) {
  constexpr std::size_t MOST = std::numeric_limits<ULONG>::max();
  digest->failed = digest->failed || digest->state == nullptr;
  while (!digest->failed && !bytes.empty()) {
    const std::size_t piece = bytes.size() < MOST ? bytes.size() : MOST;
    // BCryptHashData does not write through its input pointer.
    auto* input = reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data()));
    digest->failed = BCryptHashData(digest->state->hash, input, static_cast<ULONG>(piece), 0) < 0;
    bytes.remove_prefix(piece);
  }
}

bool digest_finish(Digest* digest, std::string* value) {
  unsigned char bytes[32];
  const bool finished = !digest->failed && digest->state != nullptr &&
                        BCryptFinishHash(digest->state->hash, bytes, digest->state->size, 0) >= 0;
  if (finished) value->assign(reinterpret_cast<const char*>(bytes), digest->state->size);
  digest->state.reset();
  digest->failed = false;
  return finished;
}
