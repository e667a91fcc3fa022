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
    std::string hex;
    std::string why;
    EXPECT_TRUE(sha256_of(c.bytes, &hex, &why)) << why;
    EXPECT_EQ(hex, c.hex) << c.bytes.size() << " bytes";
    for (const std::size_t piece : {std::size_t{1}, std::size_t{63}, std::size_t{64},
                                    std::size_t{65}, std::size_t{4096}}) {
      if (c.bytes.size() > 100000 && piece < 64) continue;  // the same, only slower
      Sha256 digest;
      sha256_start(&digest);
      for (std::size_t at = 0; at < c.bytes.size(); at += piece) {
        sha256_add(&digest, std::string_view(c.bytes).substr(at, piece));
      }
      hex.clear();
      EXPECT_TRUE(sha256_hex(&digest, &hex, &why)) << why;
      EXPECT_EQ(hex, c.hex) << c.bytes.size() << " bytes in pieces of " << piece;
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
      std::string value;
      std::string why;
      EXPECT_TRUE(digest_finish(&digest, &value, &why)) << why;
      EXPECT_EQ(hex_text(value), c.hex) << c.bytes << " in pieces of " << piece;
    }
  }
}

// A digest finished once is gone: finishing it again, or adding to it first, gives no value
// and leaves *value as it was, and starting it again gives a sound digest.
TEST(Md5, AFinishedDigestGivesNoSecondValue) {
  Digest digest;
  std::string value = "kept";
  std::string why;
  EXPECT_FALSE(digest_finish(&digest, &value, &why));
  EXPECT_EQ(value, "kept");
  EXPECT_EQ(why, "cannot compute a digest");
  for (const bool add_first : {false, true}) {
    SCOPED_TRACE(add_first ? "bytes added after the end" : "finished twice");
    digest_start(&digest, DigestAlgorithm::md5);
    digest_add(&digest, "abc");
    ASSERT_TRUE(digest_finish(&digest, &value, &why)) << why;
    EXPECT_EQ(hex_text(value), "900150983cd24fb0d6963f7d28e17f72");
    if (add_first) digest_add(&digest, "abc");
    why.clear();
    EXPECT_FALSE(digest_finish(&digest, &value, &why));
    EXPECT_EQ(why, "cannot compute a digest");
    EXPECT_EQ(hex_text(value), "900150983cd24fb0d6963f7d28e17f72");
  }
}
