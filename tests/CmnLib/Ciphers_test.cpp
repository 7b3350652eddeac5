/*
 * Pins the ciphers by fixed outputs, round trips and refused inputs: XXTEA with hex text, DES in
 * ECB and CBC mode, and triple DES. The ciphers differ in how they treat keys of the wrong length,
 * how they fill the last block and how they report failure, and these differences are what callers
 * depend on. The settings tests swap the main bundle to show that the account key and vector are
 * read from its Info.plist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CmnLib/DataAdditions.h"
#include "CmnLib/EncryptFun.h"
#include "CmnLib/EncryptorDES.h"
#include "CmnLib/EncryptorXXTEA.h"
#include "CmnLib/TripleDES.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/plist.h"
#include "support/sandbox_fixture.h"

namespace {

platform::Data bytes(std::string_view text) { return platform::Data(text.begin(), text.end()); }

TEST(EncryptorXXTEATest, RoundTripsTextWithALengthWord) {
    const auto cipher = EncryptorXXTEA::XXTEAEncryptStr("abcdefg", "secret");
    ASSERT_TRUE(cipher);
    // Seven bytes fill two 4-byte words and the count takes a third: 12 bytes, or 24 hex digits.
    // The count lets decryption cut the filling off again.
    EXPECT_EQ(cipher->size(), 24u);   // two data words and the count word
    EXPECT_EQ(cipher->find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(EncryptorXXTEA::XXTEADEncryptStr(*cipher, "secret"), "abcdefg");
    EXPECT_NE(EncryptorXXTEA::XXTEADEncryptStr(*cipher, "other"), "abcdefg");

    const std::string text = "数据 with more than sixteen bytes";
    EXPECT_EQ(EncryptorXXTEA::XXTEADEncryptStr(*EncryptorXXTEA::XXTEAEncryptStr(text, "k"), "k"), text);
}

TEST(EncryptorXXTEATest, DeciphersThePublishedVector) {
    // XXTEA of two zero words under the zero key is 053704ab 575d8c80; deciphered, the count word
    // is 0, so the plain text is empty.
    const platform::Data cipher{0xab, 0x04, 0x37, 0x05, 0x80, 0x8c, 0x5d, 0x57};
    // The cipher bytes hold each word with its lowest byte first, so 053704ab starts with ab. The
    // key is given with an explicit length because a plain literal would end at the zero byte and
    // become an empty key, which is refused.
    EXPECT_EQ(EncryptorXXTEA::XXTEADEncryptData(cipher, std::string_view("\0", 1)), "");
}

TEST(EncryptorXXTEATest, ShortKeysAreZeroFilledAndLongKeysCut) {
    const auto shortKey = EncryptorXXTEA::XXTEAEncryptStr("abcdefg", "tkey5");
    // Five characters and eleven zero bytes make the full 16-byte key; the explicit length keeps
    // the zeros in the view.
    EXPECT_EQ(shortKey, EncryptorXXTEA::XXTEAEncryptStr("abcdefg", std::string_view("tkey5\0\0\0\0\0\0\0\0\0\0\0", 16)));
    EXPECT_EQ(EncryptorXXTEA::XXTEAEncryptStr("abcdefg", "0123456789abcdefXYZ"),
              EncryptorXXTEA::XXTEAEncryptStr("abcdefg", "0123456789abcdef"));
}

TEST(EncryptorXXTEATest, RejectsEmptyInputAndImplausibleLengths) {
    EXPECT_EQ(EncryptorXXTEA::XXTEAEncryptStr("", "key"), std::nullopt);
    EXPECT_EQ(EncryptorXXTEA::XXTEAEncryptStr("text", ""), std::nullopt);
    EXPECT_EQ(EncryptorXXTEA::XXTEADEncryptStr("", "key"), std::nullopt);
    EXPECT_EQ(EncryptorXXTEA::XXTEADEncryptData({}, "key"), std::nullopt);
    // A cipher text cut by one word leaves a count beyond the data words.
    const std::string cipher = *EncryptorXXTEA::XXTEAEncryptStr("abcdefgh", "key");
    // Eight hex digits are one word. Of three words two remain, so the last one is taken as the
    // count, and it exceeds the 4 bytes the other can hold.
    EXPECT_EQ(EncryptorXXTEA::XXTEADEncryptStr(cipher.substr(0, cipher.size() - 8), "key"), std::nullopt);
}

TEST(EncryptorXXTEATest, HexCodecIsLenient) {
    // A single digit left at the end becomes the high half of its byte, so "1" gives 0x10.
    EXPECT_EQ(EncryptorXXTEA::dataForHexString("0A1"), (platform::Data{0x0A, 0x10}));
    // Characters that are not hex digits count as 0 in their position: "x1" gives 0x01 and "zz"
    // gives 0x00. No error is reported.
    EXPECT_EQ(EncryptorXXTEA::dataForHexString("FFx1zz"), (platform::Data{0xFF, 0x01, 0x00}));
    EXPECT_EQ(EncryptorXXTEA::dataForHexString(""), platform::Data{});
    EXPECT_EQ(EncryptorXXTEA::hexStringForData({0x0A, 0xFF}), "0aff");
}

TEST(EncryptorDESTest, EcbWithUpperCaseHex) {
    // openssl enc -des-ecb -nopad -K 3132333435363738 of "abcdefghijklmnop".
    EXPECT_EQ(EncryptorDES::DESEncryptStr("abcdefghijklmnop", "12345678"), "94D4436BC3B5B693BB9B3988B7BF0850");
    // A partial last block is completed with zero bytes.
    const auto partial = EncryptorDES::DESEncryptStr("abc", "12345678");
    ASSERT_TRUE(partial);
    // Three bytes grow to one 8-byte block, written as 16 hex digits. The zero filling leaves no
    // trace of the original length, so "abc" and "abc" with five zeros encrypt alike.
    EXPECT_EQ(partial->size(), 16u);
    EXPECT_EQ(partial, EncryptorDES::DESEncryptStr(std::string_view("abc\0\0\0\0\0", 8), "12345678"));
    EXPECT_EQ(EncryptFun::encryptString("abcdefghijklmnop", "12345678"), "94D4436BC3B5B693BB9B3988B7BF0850");
}

// The key must have exactly eight bytes: seven and nine are both refused, whereas XXTEA fills or
// cuts its key.
TEST(EncryptorDESTest, RejectsWrongKeysAndEmptyText) {
    EXPECT_EQ(EncryptorDES::DESEncryptStr("abcdefgh", "1234567"), std::nullopt);
    EXPECT_EQ(EncryptorDES::DESEncryptStr("abcdefgh", "123456789"), std::nullopt);
    EXPECT_EQ(EncryptorDES::DESEncryptStr("", "12345678"), std::nullopt);
}

TEST(EncryptFunTest, CbcWithTheAccountKeyAndVector) {
    const std::string key = EncryptFun::accountCipherKey();
    EXPECT_EQ(key, "Hbnr2t47");
    // openssl enc -des-cbc -K <key> -iv 1234567890ABCDEF, PKCS#7.
    EXPECT_EQ(EncryptFun::doCipher("user@example.com", key, EncryptFun::kEncrypt), "u7D1s8gwA+h2IaFWnPuP/DDuYlNAwQf0");
    EXPECT_EQ(EncryptFun::doCipher("abcdefgh", key, EncryptFun::kEncrypt), "kOEmgkjL5WpvnPXKuJ4J+w==");   // a full pad block
    EXPECT_EQ(EncryptFun::doCipher("", key, EncryptFun::kEncrypt), "8+HUFUcEdcw=");
    // Same result as two lines above: doCipher uses the first eight bytes of a longer key instead
    // of refusing it.
    EXPECT_EQ(EncryptFun::doCipher("abcdefgh", "Hbnr2t47-and-more", EncryptFun::kEncrypt), "kOEmgkjL5WpvnPXKuJ4J+w==");
    EXPECT_EQ(EncryptFun::encryptStrWithBase64(bytes("abc")), "YWJj");
}

// Failure is reported as empty text, which cannot be confused with an encryption result, since
// even an empty input encrypts to a full block.
TEST(EncryptFunTest, CipherErrorsGiveTheEmptyText) {
    EXPECT_EQ(EncryptFun::doCipher("abcdefgh", "Hbnr2t47", 7), "");
    // Five characters cannot yield a whole 8-byte block, whether taken as they are or as base64.
    EXPECT_EQ(EncryptFun::doCipher("abcde", "Hbnr2t47", EncryptFun::kDecrypt), "");
}

// The main bundle path is process-wide, so it is saved before a test and put back after it;
// otherwise later tests would read the replaced settings.
class EncryptFunSettingsTest : public SandboxFixture {
protected:
    void SetUp() override { original_ = platform::Bundle::main().bundlePath(); }
    void TearDown() override { platform::Bundle::setMainPath(original_); }

    // Makes a bundle folder in the sandbox that holds just the given settings and turns it into
    // the main bundle. Call it before the code that reads the settings.
    void useInfo(platform::Dictionary info) {
        const std::string folder = home() + "/bundle";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(platform::plist::writeFile(folder + "/Info.plist", platform::Value(std::move(info))));
        platform::Bundle::setMainPath(folder);
    }

private:
    std::string original_;
};

TEST_F(EncryptFunSettingsTest, KeyAndVectorComeFromTheBundle) {
    // Computed before the bundle is swapped. The second call passes the same text and key, so a
    // different result can come only from the vector.
    const std::string standard = EncryptFun::doCipher("abcdefgh", "Hbnr2t47", EncryptFun::kEncrypt);
    useInfo({{"ContactsAccountCipherKey", "Other8ch"}, {"ContactsAccountCipherIV", "0000000000000000"}});
    EXPECT_EQ(EncryptFun::accountCipherKey(), "Other8ch");
    EXPECT_NE(EncryptFun::doCipher("abcdefgh", "Hbnr2t47", EncryptFun::kEncrypt), standard);
}

// The vector is written as 16 hex digits, so "12345" is unusable. The outcome is the failure text,
// not a cipher text made with the standard vector.
TEST_F(EncryptFunSettingsTest, MalformedVectorFailsInsteadOfFallingBack) {
    useInfo({{"ContactsAccountCipherIV", "12345"}});
    EXPECT_EQ(EncryptFun::doCipher("abcdefgh", "Hbnr2t47", EncryptFun::kEncrypt), "");
}

// A short key is filled with zero bytes up to 24, while the 24-character key below is used whole.
TEST(TripleDESTest, EcbWithZeroFilledKey) {
    // openssl enc -des-ede3 -K "shortkey" + 16 zero bytes of "abc".
    EXPECT_EQ(tripleDESEncrypt(bytes("abc"), "shortkey"), (platform::Data{0xb5, 0xc5, 0xa8, 0x8d, 0x63, 0x1a, 0xb3, 0xdc}));
    EXPECT_EQ(tripleDESEncrypt(bytes("abc"), "0123456789abcdefghijklmn"),
              (platform::Data{0xbb, 0xf0, 0xad, 0x2b, 0x62, 0x36, 0x47, 0x5b}));
    const auto cipher = tripleDESEncrypt(bytes("a longer text of several blocks"), "key");
    ASSERT_TRUE(cipher);
    EXPECT_EQ(tripleDESDecrypt(*cipher, "key"), bytes("a longer text of several blocks"));
    // Unlike the DES-ECB command above, this one pads: "abc" gets five padding bytes. The wrong
    // key does not restore valid padding, and decryption gives nothing instead of garbage.
    EXPECT_EQ(tripleDESDecrypt(*tripleDESEncrypt(bytes("abc"), "shortkey"), "wrongkey"), std::nullopt);
}

}  // namespace
