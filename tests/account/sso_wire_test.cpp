/*
 * Fixes the exact texts and bytes exchanged with the account service. For a request,
 * getRequestParams joins the parameters, encrypts them into paras and signs the result with the
 * same secret, while pictures are split off and travel in a multipart body. For an answer, helpers
 * read codes, messages, queries and entities. The server version is shared static state that
 * enters the signature, so the fixture sets it before its tests.
 */
#include <gtest/gtest.h>

#include <regex>

#include "account/sso/AurinAccountEncryptorXXTEA.h"
#include "account/sso/AurinAccountParam.h"
#include "account/sso/AurinAccountSettings.h"
#include "account/sso/AurinAccountUtil.h"
#include "platform/net/http.h"

namespace {

std::string text(const platform::Data& bytes) { return std::string(bytes.begin(), bytes.end()); }

class SsoWireTest : public ::testing::Test {
protected:
    void SetUp() override { AurinAccountParam::setServerVersion("v1.1"); }
};

TEST_F(SsoWireTest, SignatureCoversAppKeyClientTypeFormatVersionAndParas) {
    // The sign text for key k, version v1.1 and paras ab is exactly "k3jsonv1.1ab".
    EXPECT_EQ(AurinAccountUtil::hmacSha1WithKey("secret", "k3jsonv1.1ab"), "4656C176A4201060AC15681E51D41203D36CF75B");
    EXPECT_EQ(AurinAccountUtil::hmacSha1WithKey("", ""), "FBDB1D1B18AA6C08324B7D64B71FB76370690E1D");

    const platform::Dictionary set = AurinAccountParam::getRequestParams({{"userName", "demo"}}, "k", "secret");
    const std::string paras = set.at("paras").text();
    // The signature covers paras as sent, so encryption comes before signing. Its 40 upper-case
    // hex digits are the 20 bytes of a SHA-1 digest.
    EXPECT_EQ(set.at("sign").text(), AurinAccountUtil::hmacSha1WithKey("secret", "k3jsonv1.1" + paras));
    EXPECT_TRUE(std::regex_match(set.at("sign").text(), std::regex("[0-9A-F]{40}")));
    EXPECT_EQ(set.keys(), (std::vector<std::string>{"appId", "paras", "sign", "clientType", "format", "version"}));
    EXPECT_EQ(set.at("clientType").text(), "3");
    EXPECT_EQ(set.at("format").text(), "json");
    EXPECT_EQ(set.at("version").text(), "v1.1");
}

TEST_F(SsoWireTest, InnerValuesTravelAsGivenAndPictureStaysOut) {
    // The first value holds a space, an existing escape and a plus, so an extra coding step would
    // show. Inside paras it stays as given; with joinParams's flag set, the percent sign itself is
    // coded and %2B becomes %252B. The bytes under pic are skipped both times.
    const platform::Dictionary params{{"a", "x y%2B+"}, {"n", 5}, {"pic", platform::Data{1, 2, 3}}};
    const platform::Dictionary set = AurinAccountParam::getRequestParams(params, "k", "secret");
    EXPECT_EQ(AurinAccountEncryptorXXTEA::XXTEADEncryptStr(set.at("paras").text(), "secret"), "a=x y%2B+&n=5");
    // The login page encodes each value once.
    EXPECT_EQ(AurinAccountParam::joinParams(params, true), "a=x%20y%252B%2B&n=5");

    const platform::Dictionary onlyPicture = AurinAccountParam::getRequestParams({{"pic", platform::Data{1}}}, "k", "s");
    // With nothing but bytes there is no text to encrypt, so paras is absent and the sign text
    // ends after the version.
    EXPECT_FALSE(onlyPicture.contains("paras"));
    EXPECT_EQ(onlyPicture.at("sign").text(), AurinAccountUtil::hmacSha1WithKey("s", "k3jsonv1.1"));
}

TEST(SsoCipher, LengthsRoundTripAndKeyForms) {
    // The text is padded to whole 4-byte words, one word is added, and the result is written as
    // hex: a and abcd give 2 words, or 16 digits; five to eight characters give 3 words, or 24
    // digits.
    for (const char* plain : {"a", "abcd"}) EXPECT_EQ(AurinAccountEncryptorXXTEA::XXTEAEncryptStr(plain, "key")->size(), 16u);
    for (const char* plain : {"abcde", "abcdefgh"})
        EXPECT_EQ(AurinAccountEncryptorXXTEA::XXTEAEncryptStr(plain, "key")->size(), 24u);

    const auto cipher = AurinAccountEncryptorXXTEA::XXTEAEncryptStr("用户 demo", "0123456789abcdefXYZ");
    ASSERT_TRUE(cipher);
    // The key counts up to its 16th byte, so the trailing XYZ makes no difference. A shorter key
    // is filled up with zero bytes.
    EXPECT_EQ(AurinAccountEncryptorXXTEA::XXTEADEncryptStr(*cipher, "0123456789abcdef"), "用户 demo");
    EXPECT_EQ(AurinAccountEncryptorXXTEA::XXTEAEncryptStr("hello", "abcde"),
              AurinAccountEncryptorXXTEA::XXTEAEncryptStr("hello", std::string("abcde") + std::string(11, '\0')));

    EXPECT_FALSE(AurinAccountEncryptorXXTEA::XXTEAEncryptStr("", "key"));
    EXPECT_FALSE(AurinAccountEncryptorXXTEA::XXTEAEncryptStr("abc", ""));
    EXPECT_FALSE(AurinAccountEncryptorXXTEA::XXTEADEncryptStr(*cipher, ""));
    EXPECT_FALSE(AurinAccountEncryptorXXTEA::XXTEADEncryptStr("", "key"));
    EXPECT_FALSE(AurinAccountEncryptorXXTEA::XXTEADEncryptStr(*cipher, "another key"));
    // An odd last digit becomes the high half of its byte, so the final 1 reads as 10.
    EXPECT_EQ(AurinAccountEncryptorXXTEA::dataForHexString("0A1"), (platform::Data{0x0A, 0x10}));
}

TEST_F(SsoWireTest, RequestAddressCarriesTheParametersButNoBytes) {
    const platform::Dictionary params{{"a", "1 2"}, {"pic", platform::Data{1}}, {"b", "x"}};
    EXPECT_EQ(AurinAccountParam::serializeURL("http://h/api/x.do", params, "POST"), "http://h/api/x.do?a=1%202&b=x");
    EXPECT_EQ(AurinAccountParam::serializeURL("http://h/x.do?z=1", params, "GET"), "http://h/x.do?z=1&a=1%202&b=x");
}

TEST_F(SsoWireTest, MultipartBodyLayout) {
    const platform::Dictionary picture = AurinAccountParam::getRequestPicDataParams({{"pic", platform::Data{'J', 'P'}}});
    const platform::Data body = AurinAccountParam::getBodyData({{"k", "v"}}, picture);
    const std::string b = "0N7jVC0eI4xeiHytaY3_4oFTPXmF9cBj0-xGM7kx";
    // The layout is fixed byte for byte: a blank line ends the headers of a part, and the closing
    // boundary carries two more dashes. The spaces after image/jpeg and binary belong to the
    // expected body.
    EXPECT_EQ(text(body), "--" + b + "\r\nContent-Type: text/plain\r\nContent-Disposition: form-data; name=\"k\"\r\n\r\nv\r\n"
                          "--" + b + "\r\nContent-Disposition: form-data; name=\"pic\"; filename=\"pic\"\r\n"
                          "Content-Type: image/jpeg \r\nContent-Transfer-Encoding: binary \r\n\r\nJP"
                          "\r\n--" + b + "--\r\n");
    EXPECT_TRUE(AurinAccountParam::getRequestPicDataParams({{"k", "v"}}).empty());

    platform::http::Request request;
    AurinAccountParam::setRequest(request, body);
    EXPECT_EQ(request.headers.value("Content-Type"), "multipart/form-data; boundary=" + b);
    EXPECT_EQ(request.headers.value("Content-Length"), std::to_string(body.size()));
}

TEST(SsoAnswer, HeaderCodesAndActions) {
    // A numeric or textual result comes out as text, and null as an empty string. A missing msg
    // gives no value at all.
    EXPECT_EQ(AurinAccountParam::responeseCode({{"result", 0}}), "0");
    EXPECT_EQ(AurinAccountParam::responeseCode({{"result", "-7001"}}), "-7001");
    EXPECT_EQ(AurinAccountParam::responeseCode({{"result", nullptr}}), "");
    EXPECT_EQ(AurinAccountParam::responeseDesc({{"msg", "m"}}), "m");
    EXPECT_FALSE(AurinAccountParam::responeseDesc({}));
    EXPECT_EQ(AurinAccountParam::responeseAction(AurinAccountSettings::apiBaseUrl() + "account/qrCodeLogin.do"), "115");
    EXPECT_EQ(AurinAccountParam::responeseAction(AurinAccountSettings::coinApiBaseUrl() + "getUserCoin.do"), "411");
    EXPECT_FALSE(AurinAccountParam::responeseAction(AurinAccountSettings::apiBaseUrl() + "clientSuit/sdkLogin.do"));
}

// A piece without = belongs to the value before it, so b=x&y keeps x&y and a=1&&b=2 gives 1&.
// Trailing ampersands are dropped, a leading piece with no value before it is lost, c= makes no
// entry, and the last of two equal names wins.
TEST(SsoUtil, QueryParsing) {
    const struct {
        const char* query;
        platform::Dictionary expected;
    } cases[] = {
        {"a=1&b=x&y&c=", {{"a", "1"}, {"b", "x&y"}}},
        {"a=1&&&", {{"a", "1"}}},
        {"x&a=1", {{"a", "1"}}},
        {"a=1&&b=2", {{"a", "1&"}, {"b", "2"}}},
        {"a=1&a=2", {{"a", "2"}}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(AurinAccountUtil::getParamValueFromUrl(c.query), c.expected) << c.query;
}

TEST(SsoUtil, PercentCodingFlatteningAndEntities) {
    EXPECT_EQ(AurinAccountUtil::URLEncode("a b&c-._~!*'()"), "a%20b%26c-._~%21%2A%27%28%29");
    EXPECT_EQ(AurinAccountUtil::URLEncode("密"), "%E5%AF%86");
    EXPECT_EQ(AurinAccountUtil::URLDecode("a+b%26c"), "a b&c");
    // A malformed escape fails the whole decoding instead of passing through as text.
    EXPECT_FALSE(AurinAccountUtil::URLDecode("%zz"));
    EXPECT_EQ(AurinAccountUtil::getParamValueFromDictionary({{"t", "x"}, {"n", 7}, {"a", platform::Array{}}}),
              (platform::Dictionary{{"t", "x"}, {"n", "7"}}));
    // The escaped ampersand is resolved first and its result read again, so a doubly escaped
    // less-than sign comes out as the sign itself.
    EXPECT_EQ(AurinAccountUtil::parseHtml("&amp;lt;&quot;&#160;"), "<\" ");
    EXPECT_EQ(AurinAccountUtil::getDictionary("0"), platform::Value(0));
    EXPECT_FALSE(AurinAccountUtil::getDictionary(""));
}

}  // namespace
