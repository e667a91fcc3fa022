#include "os/sha256.h"

#include <gtest/gtest.h>

#include <string>

// The FIPS 180-2 examples, and the same bytes given in pieces of every size from one to a
// block and more, which must not change the digest.
TEST(Sha256, GivesTheStandardsDigestsHoweverTheBytesArrive) {
  const struct {
    std::string bytes;
    std::string hex;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sha256_of(c.bytes), c.hex) << c.bytes.size() << " bytes";
    for (const std::size_t piece : {std::size_t{1}, std::size_t{63}, std::size_t{64},
                                    std::size_t{65}, std::size_t{4096}}) {
      if (c.bytes.size() > 100000 && piece < 64) continue;  // the same, only slower
      Sha256 digest;
      sha256_start(&digest);
      for (std::size_t at = 0; at < c.bytes.size(); at += piece) {
        sha256_add(&digest, std::string_view(c.bytes).substr(at, piece));
      }
      EXPECT_EQ(sha256_hex(&digest), c.hex) << c.bytes.size() << " bytes in pieces of " << piece;
    }
  }
}

// RFC 1321's examples, given whole and in pieces.
TEST(Md5, GivesTheStandardsDigestsHoweverTheBytesArrive) {
  const struct {
    std::string bytes;
    std::string hex;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{64}, std::size_t{1000}}) {
      Digest digest;
      digest_start(&digest, DigestAlgorithm::md5);
      for (std::size_t at = 0; at < c.bytes.size(); at += piece) {
        digest_add(&digest, std::string_view(c.bytes).substr(at, piece));
      }
      EXPECT_EQ(hex_text(digest_finish(&digest)), c.hex) << c.bytes << " in pieces of " << piece;
    }
  }
}
