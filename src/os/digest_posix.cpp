#include "os/digest.h"

#include <openssl/evp.h>

#include <new>

struct DigestState {
  EVP_MD_CTX* context = nullptr;
};

void DigestStateFree::operator()(DigestState* state) const {
  EVP_MD_CTX_free(state->context);
  delete state;
}

void digest_start(Digest* digest, DigestAlgorithm algorithm) {
  digest->state.reset(new (std::nothrow) DigestState);
  digest->failed = digest->state == nullptr;
  if (digest->failed) return;
  digest->state->context = EVP_MD_CTX_new();
  const EVP_MD* kind = algorithm == DigestAlgorithm::md5 ? EVP_md5() : EVP_sha256();
  digest->failed = digest->state->context == nullptr ||
                   EVP_DigestInit_ex(digest->state->context, kind, nullptr) != 1;
}

void digest_add(Digest* digest, std::string_view bytes) {
  digest->failed = digest->failed || digest->state == nullptr;
  if (digest->failed) return;
  digest->failed = EVP_DigestUpdate(digest->state->context, bytes.data(), bytes.size()) != 1;
}

bool digest_finish(Digest* digest, std::string* value) {
  unsigned char bytes[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  const bool finished =
      !digest->failed && digest->state != nullptr &&
      EVP_DigestFinal_ex(digest->state->context, bytes, &size) == 1;
  digest->state.reset();
  digest->failed = false;
  if (finished) value->assign(reinterpret_cast<const char*>(bytes), size);
  return finished;
}
