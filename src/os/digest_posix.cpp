#include "os/digest.h"

#include <openssl/evp.h>

#include <stdexcept>

struct DigestState {
  EVP_MD_CTX* context = nullptr;
};

void DigestStateFree::operator()(DigestState* state) const {
  EVP_MD_CTX_free(state->context);
  delete state;
}

namespace {

[[noreturn]] void digest_failed() { throw std::runtime_error("cannot compute a digest"); }

}  // namespace

void digest_start(Digest* digest, DigestAlgorithm algorithm) {
  digest->state.reset(new DigestState);
  digest->state->context = EVP_MD_CTX_new();
  const EVP_MD* kind = algorithm == DigestAlgorithm::md5 ? EVP_md5() : EVP_sha256();
  if (digest->state->context == nullptr ||
      EVP_DigestInit_ex(digest->state->context, kind, nullptr) != 1) {
    digest_failed();
  }
}

void digest_add(Digest* digest, std::string_view bytes) {
  if (EVP_DigestUpdate(digest->state->context, bytes.data(), bytes.size()) != 1) digest_failed();
}

std::string digest_finish(Digest* digest) {
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(digest->state->context, value, &size) != 1) digest_failed();
  digest->state.reset();
  return std::string(reinterpret_cast<const char*>(value), size);
}
