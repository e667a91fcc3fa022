/*
 * Computes the digest through OpenSSL's EVP calls. A start makes the context that adds feed and
 * the finish reads and frees, so both need a started digest.
 */
#include "os/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

struct Sha256State {
  EVP_MD_CTX* context = nullptr;
};

void Sha256StateFree::operator()(Sha256State* state) const {
  EVP_MD_CTX_free(state->context);
  delete state;
}

namespace {

[[noreturn]] void digest_failed() { throw std::runtime_error("cannot compute a SHA-256 digest"); }

}  // namespace

void sha256_start(Sha256* digest) {
  // The digest owns the state before a step can fail, so a throw leaves the context to
  // Sha256StateFree; EVP_MD_CTX_free accepts null.
  digest->state.reset(new Sha256State);
  digest->state->context = EVP_MD_CTX_new();
  if (digest->state->context == nullptr ||
      EVP_DigestInit_ex(digest->state->context, EVP_sha256(), nullptr) != 1) {
    digest_failed();
  }
}

void sha256_add(Sha256* digest, std::string_view bytes) {
  if (EVP_DigestUpdate(digest->state->context, bytes.data(), bytes.size()) != 1) digest_failed();
}

void sha256_finish(Sha256* digest, unsigned char (&value)[SHA256_SIZE]) {
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(digest->state->context, value, &size) != 1 || size != SHA256_SIZE) {
    digest_failed();
  }
  digest->state.reset();
}
