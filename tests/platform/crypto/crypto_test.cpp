/*
 * Checks the digest, HMAC, DES, triple DES, AES-256-GCM and random functions against fixed
 * vectors, round trips and inputs they must refuse. Inputs enter as text or through unhex, and
 * results go back through hex, so expected values read as lowercase hex strings. A refused input
 * gives an empty optional, while an empty Data is a success with no bytes, and the tests keep the
 * two apart. Each test builds its own keys and data, so none needs another to run first.
 */
#include "platform/crypto/crypto.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace crypto = platform::crypto;
using crypto::bytesOf;
using crypto::Direction;
using platform::Data;

namespace {

// Writes two digits for each byte, high half first, so leading zeros stay: 0x0b becomes "0b".
// Expected strings must therefore be lowercase and twice as long as the data.
std::string hex(const Data& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (auto b : bytes) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0x0F]);
    }
    return text;
}

// Reads the text two digits at a time, so "feed" gives 0xfe, 0xed. The bound is i + 1 < size
// rather than i < size - 1, which would wrap around for empty text. A last odd digit is dropped,
// and a pair such as "zz" makes std::stoi throw.
Data unhex(std::string_view text) {
    Data bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    return bytes;
}

Data bytes(std::string_view text) { return Data(text.begin(), text.end()); }

}  // namespace

TEST(Crypto, DigestsMatchKnownVectors) {
    EXPECT_EQ(hex(crypto::md5(bytesOf(""))), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(hex(crypto::md5(bytesOf("abc"))), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(hex(crypto::sha1(bytesOf("abc"))), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(Crypto, HmacSha1MatchesRfc2202) {
    EXPECT_EQ(hex(crypto::hmacSha1(Data(20, 0x0b), bytesOf("Hi There"))), "b617318655057264e28bc0b6fb378c8ef146be00");
    EXPECT_EQ(hex(crypto::hmacSha1(bytesOf("Jefe"), bytesOf("what do ya want for nothing?"))),
              "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    // A key longer than the block is hashed first (test case 6).
    EXPECT_EQ(hex(crypto::hmacSha1(Data(80, 0xaa), bytesOf("Test Using Larger Than Block-Size Key - Hash Key First"))),
              "aa4ae5e15272d00e95705637ce8a3b55ed402112");
    // An empty key is still valid: HMAC pads it with zeros to the block size, so the result is a
    // fixed value and not a failure.
    EXPECT_EQ(hex(crypto::hmacSha1({}, {})), "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d");
    // Each signature takes its own key, whatever the one before it used.
    EXPECT_EQ(hex(crypto::hmacSha1(bytesOf("key"), bytesOf("The quick brown fox jumps over the lazy dog"))),
              "de7c9b85b8b78aa6bc8a7a36f70a90701c9db4d9");
}

TEST(Crypto, StreamingMd5EqualsOneShotAndStartsOverAfterFinish) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    crypto::Md5 md5;
    // The 43 bytes go in as six pieces of 7 and a last one of 1, as substr cuts the count at the
    // end of the text. No piece fills MD5's 64-byte block, so the object must carry partial input
    // from call to call.
    for (std::size_t i = 0; i < text.size(); i += 7) md5.update(bytesOf(std::string_view(text).substr(i, 7)));
    EXPECT_EQ(hex(md5.finish()), "9e107d9d372bb6826bd81d3542a419d6");
    // The first finish cleared the state, so a second one without new input gives the digest of
    // the empty message.
    EXPECT_EQ(hex(md5.finish()), "d41d8cd98f00b204e9800998ecf8427e");
    md5.update(bytesOf("abc"));
    EXPECT_EQ(md5.finish(), crypto::md5(bytesOf("abc")));
}

TEST(Crypto, DesEcbMatchesKnownAnswers) {
    // A refusal here makes value() throw, which fails the test rather than comparing garbage.
    EXPECT_EQ(hex(crypto::desEcbEncrypt(unhex("133457799bbcdff1"), unhex("0123456789abcdef")).value()),
              "85e813540f0ab405");
    // FIPS 81, ECB example.
    const Data key = unhex("0123456789abcdef");
    // The text is 24 bytes, exactly three blocks. This ECB call adds no padding, so the cipher
    // text is also 24 bytes, or 48 hex digits.
    const auto cipher = crypto::desEcbEncrypt(key, bytesOf("Now is the time for all "));
    ASSERT_TRUE(cipher);
    EXPECT_EQ(hex(*cipher), "3fa40e8a984d48156a271787ab8883f9893d51ec4b563b53");
    const auto plain = crypto::desEcbDecrypt(key, *cipher);
    ASSERT_TRUE(plain);
    EXPECT_EQ(std::string(plain->begin(), plain->end()), "Now is the time for all ");
}

TEST(Crypto, DesEcbRefusesBadShapes) {
    const Data key = unhex("0123456789abcdef");
    EXPECT_FALSE(crypto::desEcbEncrypt(key, bytesOf("seven b")));            // not whole blocks
    EXPECT_FALSE(crypto::desEcbDecrypt(key, Data(12, 1)));
    EXPECT_FALSE(crypto::desEcbEncrypt(Data(7, 1), bytesOf("eight by")));    // key too short
    EXPECT_FALSE(crypto::desEcbEncrypt(Data(9, 1), bytesOf("eight by")));    // key too long
    // Zero bytes count as whole blocks, so the result is a present but empty Data, unlike the
    // refusals above.
    EXPECT_EQ(crypto::desEcbEncrypt(key, {}), Data{});
}

TEST(Crypto, DesCbcPadsWithPkcs7) {
    // FIPS 81, CBC example; PKCS#7 adds one whole block to the 24 input bytes.
    const Data key = unhex("0123456789abcdef");
    const Data iv = unhex("1234567890abcdef");
    const auto cipher = crypto::desCbc(Direction::Encrypt, key, iv, bytesOf("Now is the time for all "));
    ASSERT_TRUE(cipher);
    ASSERT_EQ(cipher->size(), 32u);
    // Only the first 24 bytes belong to the published example; the last 8 are the encrypted
    // padding block.
    EXPECT_EQ(hex(Data(cipher->begin(), cipher->begin() + 24)), "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6");
    const auto plain = crypto::desCbc(Direction::Decrypt, key, iv, *cipher);
    ASSERT_TRUE(plain);
    EXPECT_EQ(std::string(plain->begin(), plain->end()), "Now is the time for all ");

    // Padding is added even to nothing, so empty input gives one block of 8 bytes.
    EXPECT_EQ(crypto::desCbc(Direction::Encrypt, key, iv, {})->size(), 8u);
    EXPECT_FALSE(crypto::desCbc(Direction::Encrypt, key, Data(7, 0), bytesOf("x")));   // IV too short
    // 20 bytes are two and a half blocks, which cannot be CBC cipher text.
    EXPECT_FALSE(crypto::desCbc(Direction::Decrypt, key, iv, Data(cipher->begin(), cipher->begin() + 20)));
}

TEST(Crypto, TripleDesEcbRoundTripsAndRejectsBadCipherText) {
    // 24 bytes hold the three 8-byte DES keys that triple DES needs.
    const Data key = bytes("0123456789abcdefghijklmn");
    for (std::string_view text : {"", "ABCDEFGH", "a text of some length, not whole blocks"}) {
        const auto cipher = crypto::tripleDesEcb(Direction::Encrypt, key, bytesOf(text));
        ASSERT_TRUE(cipher) << text;
        // The padding is 1 to 8 bytes long and never absent: 0 bytes become 8, 8 become 16 and 39
        // become 40.
        EXPECT_EQ(cipher->size(), (text.size() / 8 + 1) * 8) << text;
        const auto plain = crypto::tripleDesEcb(Direction::Decrypt, key, *cipher);
        ASSERT_TRUE(plain) << text;
        EXPECT_EQ(std::string(plain->begin(), plain->end()), text);
    }
    // The first block alone decrypts to "ABCDEFGH", whose last byte is no valid padding.
    const auto cipher = crypto::tripleDesEcb(Direction::Encrypt, key, bytesOf("ABCDEFGH"));
    // The last byte is 'H', 0x48 or 72, while PKCS#7 allows only 1 to 8 for this block size.
    EXPECT_FALSE(crypto::tripleDesEcb(Direction::Decrypt, key, Data(cipher->begin(), cipher->begin() + 8)));
    EXPECT_FALSE(crypto::tripleDesEcb(Direction::Decrypt, key, Data(cipher->begin(), cipher->begin() + 12)));
    // A two-key form of 16 bytes is refused, not stretched to 24.
    EXPECT_FALSE(crypto::tripleDesEcb(Direction::Encrypt, Data(16, 1), bytesOf("x")));
}

TEST(Crypto, TripleDesWithThreeEqualKeysIsSingleDes) {
    const Data key = unhex("0123456789abcdef0123456789abcdef0123456789abcdef");
    const auto cipher = crypto::tripleDesEcb(Direction::Encrypt, key, bytesOf("Now is the time for all "));
    ASSERT_TRUE(cipher);
    // Triple DES encrypts, decrypts and encrypts again. With equal keys the first two steps cancel
    // out, leaving the single DES result of the ECB test. That one had no padding, so the padding
    // block is cut off before comparing.
    EXPECT_EQ(hex(Data(cipher->begin(), cipher->begin() + 24)), "3fa40e8a984d48156a271787ab8883f9893d51ec4b563b53");
}

TEST(Crypto, Aes256GcmMatchesKnownAnswerAndChecksTag) {
    const Data key(32, 0);
    const Data iv(12, 0);
    const auto sealed = crypto::aes256GcmSeal(key, iv, Data(16, 0));
    ASSERT_TRUE(sealed);
    // The sealed form is the cipher text followed by the 16-byte tag: 16 input bytes give 32
    // bytes, or 64 hex digits.
    EXPECT_EQ(hex(*sealed), "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919");
    EXPECT_EQ(crypto::aes256GcmOpen(key, iv, *sealed), Data(16, 0));

    const Data aad = unhex("feedface");
    // Associated data is authenticated but not encrypted, so opening needs the very same bytes
    // again.
    const auto withAad = crypto::aes256GcmSeal(key, iv, bytesOf("secret"), aad);
    ASSERT_TRUE(withAad);
    EXPECT_TRUE(crypto::aes256GcmOpen(key, iv, *withAad, aad));
    EXPECT_FALSE(crypto::aes256GcmOpen(key, iv, *withAad));   // associated data missing
    Data tampered = *withAad;
    // One changed bit in the cipher text must make the tag check fail, and then no plain text is
    // returned at all.
    tampered[0] ^= 1;
    EXPECT_FALSE(crypto::aes256GcmOpen(key, iv, tampered, aad));
    EXPECT_FALSE(crypto::aes256GcmOpen(key, iv, Data(15, 0)));   // shorter than a tag
    EXPECT_FALSE(crypto::aes256GcmSeal(Data(16, 0), iv, bytesOf("x")));
    // Sealing nothing leaves just the tag. Opening that succeeds with an empty Data, so a caller
    // must test the optional, not the size.
    EXPECT_EQ(crypto::aes256GcmOpen(key, iv, *crypto::aes256GcmSeal(key, iv, {})), Data{});
}

TEST(Crypto, RandomBytesAndUuids) {
    EXPECT_EQ(crypto::randomBytes(0), Data{});
    const auto a = crypto::randomBytes(32);
    const auto b = crypto::randomBytes(32);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 32u);
    // Two equal draws of 32 random bytes are too unlikely to happen by chance, so equality would
    // mean a repeating source.
    EXPECT_NE(*a, *b);

    // Version 4 UUIDs have a 4 at the start of the third group and 8, 9, A or B at the start of
    // the fourth. The letters must be upper case.
    const std::regex format("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string uuid = crypto::uuidString();
        EXPECT_TRUE(std::regex_match(uuid, format)) << uuid;
        seen.insert(uuid);
    }
    // The set drops duplicates, so a size of 100 proves that no UUID came twice.
    EXPECT_EQ(seen.size(), 100u);
}
