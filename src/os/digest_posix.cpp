/*
 * Computes MD5 and SHA-256 through OpenSSL's EVP calls. A digest is started, fed its pieces and
 * finished; the first failure is kept in the digest, turns later additions into nothing, and is
 * told by the finish, which frees the context either way.
 */
#include "os/digest.h"

#include <openssl/evp.h>


struct DigestState {
  EVP_MD_CTX* context = nullptr;
};

void DigestStateFree::operator()(DigestState* state) const {
  // The context is null where its allocation failed; OpenSSL's free accepts that.
  EVP_MD_CTX_free(state->context);
  delete state;
}

void digest_start(Digest* digest, DigestAlgorithm algorithm) {
  digest->state.reset(new DigestState);
  digest->failure = nullptr;
  digest->state->context = EVP_MD_CTX_new();
  const EVP_MD* kind = algorithm == DigestAlgorithm::md5 ? EVP_md5() : EVP_sha256();
  if (digest->state->context == nullptr ||
      EVP_DigestInit_ex(digest->state->context, kind, nullptr) != 1) {
    digest->failure = DIGEST_FAILURE;
  }
}

void digest_add(Digest* digest, std::string_view bytes) {
  if (digest->failure != nullptr) return;
  if (digest->state == nullptr ||
      EVP_DigestUpdate(digest->state->context, bytes.data(), bytes.size()) != 1) {
    digest->failure = DIGEST_FAILURE;
  }
}

bool digest_finish(Digest* digest, std::string* value, std::string* why) {
  unsigned char bytes[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (digest->failure == nullptr &&
      (digest->state == nullptr ||
       EVP_DigestFinal_ex(digest->state->context, bytes, &size) != 1)) {
    digest->failure = DIGEST_FAILURE;
  }
  const char* failure = digest->failure;
  // Cleared after success and failure alike, so bytes added without a new start meet a null state
  // and fail.
  digest->state.reset();
  digest->failure = nullptr;
  if (failure != nullptr) {
    *why = failure;
    return false;
  }
  value->assign(reinterpret_cast<const char*>(bytes), size);
  return true;
}
