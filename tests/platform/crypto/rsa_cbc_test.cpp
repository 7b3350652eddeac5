// Triple DES in CBC mode, RSA block encryption with PKCS #1 v1.5 padding, and the keychain's key items.
#include <gtest/gtest.h>

#include <openssl/encoder.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "platform/crypto/crypto.h"
#include "platform/crypto/keychain.h"
#include "support/sandbox_fixture.h"
#include "support/keychain_support.h"

namespace {

namespace pc = platform::crypto;

// A fresh 1024-bit key: its public DER (SubjectPublicKeyInfo or PKCS #1) and a decryption.
struct TestRsaKey {
    TestRsaKey() { key = EVP_RSA_gen(1024); }
    ~TestRsaKey() { EVP_PKEY_free(key); }
    platform::Data spki() const {
        // A null pointer makes OpenSSL allocate the buffer itself, so it must be released with
        // OPENSSL_free once copied.
        unsigned char* der = nullptr;
        const int length = i2d_PUBKEY(key, &der);
        platform::Data out(der, der + length);
        OPENSSL_free(der);
        return out;
    }
    // Uses the private half of the key, which the code under test never gets. A decryption that
    // OpenSSL reports as failed gives an empty string.
    std::string decrypt(const platform::Data& block) const {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
        std::string out(256, '\0');
        // Goes in as the room available and comes back as the plain text's length. 256 bytes are
        // ample for a 1024-bit key, whose blocks are 128 bytes.
        std::size_t length = out.size();
        EVP_PKEY_decrypt_init(ctx);
        EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
        const bool ok = EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &length, block.data(),
                                         block.size()) == 1;
        EVP_PKEY_CTX_free(ctx);
        out.resize(ok ? length : 0);
        return out;
    }
    // Owned by this struct and freed in its destructor. Pass the struct by reference, as a copy
    // would share the pointer.
    EVP_PKEY* key = nullptr;
};

TEST(TripleDesCbcTest, RoundTripsWithPaddingAndDependsOnTheVector) {
    const platform::Data key(24, 0x11), iv(8, 0x22), otherIv(8, 0x23);
    const auto empty = pc::tripleDesCbc(pc::Direction::Encrypt, key, iv, {});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 8u);   // one padding block
    const std::string text = "sixteen byte txt";
    const auto sealed = pc::tripleDesCbc(pc::Direction::Encrypt, key, iv, pc::bytesOf(text));
    ASSERT_TRUE(sealed);
    // The 16 text bytes are already two whole blocks, so padding adds a third: 24 bytes.
    EXPECT_EQ(sealed->size(), 24u);
    const auto opened = pc::tripleDesCbc(pc::Direction::Decrypt, key, iv, *sealed);
    ASSERT_TRUE(opened);
    EXPECT_EQ(std::string(opened->begin(), opened->end()), text);
    // CBC mixes the vector into the first block, so the same key and text under another vector
    // must give other cipher text.
    EXPECT_NE(*pc::tripleDesCbc(pc::Direction::Encrypt, key, otherIv, pc::bytesOf(text)), *sealed);
    EXPECT_FALSE(pc::tripleDesCbc(pc::Direction::Encrypt, key, platform::Data(7, 0), pc::bytesOf(text)));
}

TEST(RsaPkcs1Test, EncryptsOneBlockUnderEitherKeyForm) {
    const TestRsaKey key;
    const platform::Data spki = key.spki();
    EXPECT_EQ(pc::rsaKeySize(spki), 128u);
    // PKCS #1 v1.5 padding takes at least 11 bytes of the block, so 128 - 11 = 117 is the longest
    // text that fits.
    const std::string block(117, 'b');
    const auto sealed = pc::rsaPkcs1Encrypt(spki, pc::bytesOf(block));
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->size(), 128u);
    // The padding is random, so there is no fixed cipher text to compare with; decrypting is the
    // way to check it.
    EXPECT_EQ(key.decrypt(*sealed), block);
    // 118 bytes do not fit a 1024-bit block with its padding.
    EXPECT_FALSE(pc::rsaPkcs1Encrypt(spki, pc::bytesOf(std::string(118, 'b'))));
    // The bare PKCS #1 key (the SubjectPublicKeyInfo's bit string) works the same.
    unsigned char* der = nullptr;
    std::size_t length = 0;
    // "type-specific" asks for the RSA key structure alone, without the algorithm wrapper that
    // i2d_PUBKEY adds.
    OSSL_ENCODER_CTX* encoder =
        OSSL_ENCODER_CTX_new_for_pkey(key.key, EVP_PKEY_PUBLIC_KEY, "DER", "type-specific", nullptr);
    ASSERT_TRUE(encoder && OSSL_ENCODER_to_data(encoder, &der, &length) == 1);
    OSSL_ENCODER_CTX_free(encoder);
    const platform::Data bare(der, der + length);
    OPENSSL_free(der);
    const auto sealedBare = pc::rsaPkcs1Encrypt(bare, pc::bytesOf("abc"));
    ASSERT_TRUE(sealedBare);
    EXPECT_EQ(key.decrypt(*sealedBare), "abc");
    // Well-formed DER is not enough: a sequence with a single integer is not an RSA public key in
    // either form.
    EXPECT_FALSE(pc::rsaPkcs1Encrypt(platform::Data{0x30, 0x03, 0x02, 0x01, 0x01}, pc::bytesOf("abc")));
}

// Clears the keychain on both sides of a test, so a tag left by an earlier test cannot make addKey
// refuse, and none is left for the next.
class KeyItemTest : public SandboxFixture {
protected:
    void SetUp() override { testsupport::clearKeychain(); }
    void TearDown() override { testsupport::clearKeychain(); }
};

TEST_F(KeyItemTest, AKeyItemIsAddedOnceFoundByTagOrReferenceAndDeleted) {
    const platform::Data bits{1, 2, 3};
    const auto reference = platform::Keychain::addKey("tag", bits);
    ASSERT_TRUE(reference);
    EXPECT_EQ(platform::Keychain::keyForPersistentReference(*reference), bits);
    // Unlike setPassword, addKey does not replace: the second call fails and the first bits stay.
    EXPECT_FALSE(platform::Keychain::addKey("tag", platform::Data{9}));   // the tag is taken
    EXPECT_EQ(platform::Keychain::key("tag"), bits);
    // Key items and generic passwords do not meet.
    EXPECT_FALSE(platform::Keychain::password("", "tag"));
    EXPECT_TRUE(platform::Keychain::deleteKey("tag"));
    EXPECT_FALSE(platform::Keychain::key("tag"));
    // The reference dies with its item, so a saved one must be expected to find nothing.
    EXPECT_FALSE(platform::Keychain::keyForPersistentReference(*reference));
    // Deleting a tag that is already gone still counts as success, as it does for passwords.
    EXPECT_TRUE(platform::Keychain::deleteKey("tag"));
}

}  // namespace
