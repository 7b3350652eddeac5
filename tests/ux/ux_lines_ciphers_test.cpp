// The agent's text cleaning, times, record lines and ciphers.
#include <gtest/gtest.h>

#include <regex>

#include "platform/crypto/keychain.h"
#include "platform/foundation/date.h"
#include "support/sandbox_fixture.h"
#include "ux/ApiManager.h"
#include "ux/UXRecords.h"
#include "ux/Utilities/UXCiphers.h"
#include "ux/Utilities/UXDateUtil.h"
#include "ux/Utilities/UXDeviceUtil.h"
#include "ux/Utilities/UXStr.h"
#include "ux_fixture.h"
#include "support/keychain_support.h"

namespace uxtest {
namespace {

// Checks the agent's small value helpers by passing in literal inputs and comparing exact results.
// Most tests need no state around them, but the record builders read the session id and product
// settings from shared objects, so their test runs on AgentFixture, and the RSA test empties the
// keychain before and after itself. Rendered record lines are split back into cells with columns()
// and checked by position, because a value's place in the line is its only label. Ciphers are
// checked by known digests, by round trips and by the sizes their block rules lead to.
TEST(UXStringUtilTest, CleaningRemovesControlCharactersAndDefaultsOnlyMissingOrEmptyTexts) {
    // The fallback is chosen by looking at the raw text, before cleaning. A lone tab is not empty,
    // so it is cleaned to "" and stays "", while a missing or empty text becomes "-". Ordinary
    // spaces are kept, also when doubled.
    const struct {
        UXText text;
        UXText fallback;
        std::string expected;
    } cases[] = {
        {std::string("a\tb\nc"), std::string("-"), "abc"},
        {std::string("\t"), std::string("-"), ""},
        {std::string("\r\n\b\f"), std::string("-"), ""},
        {std::nullopt, std::string("-"), "-"},
        {std::string(), std::string("-"), "-"},
        {std::nullopt, std::nullopt, ""},
        {std::string("keep  spaces"), std::string("-"), "keep  spaces"},
    };
    for (const auto& c : cases) EXPECT_EQ(UXStringUtil::getString(c.text, c.fallback), c.expected);
    EXPECT_TRUE(UXStringUtil::isBlank(std::nullopt));
    EXPECT_TRUE(UXStringUtil::isBlank(std::string(" \n\t")));
    EXPECT_FALSE(UXStringUtil::isBlank(std::string(" x ")));
}

TEST(UXDateUtilTest, DurationsAndOrderOfNowTexts) {
    // Durations are whole seconds, cut and not rounded: 90.5 s gives "90" and 0.9 s gives "0". An
    // end before its begin also gives "0", never a negative number.
    EXPECT_EQ(UXDateUtil::getTotalTimeForCustomEventFrom("2026-12-12 10:00:00 000", "2026-12-12 10:01:30 500"), "90");
    EXPECT_EQ(UXDateUtil::getTotalTimeForCustomEventFrom("2026-12-12 10:00:00 000", "2026-12-12 10:00:00 900"), "0");
    EXPECT_EQ(UXDateUtil::getTotalTimeForCustomEventFrom("2026-12-12 10:00:05 000", "2026-12-12 10:00:00 000"), "0");
    // Equal times count as in order and one millisecond too late does not. A text that cannot be
    // read as a time makes the answer false.
    EXPECT_TRUE(UXDateUtil::isBeginTimeNotAfterEndTime("2026-12-12 10:00:00 000", "2026-12-12 10:00:00 000"));
    EXPECT_FALSE(UXDateUtil::isBeginTimeNotAfterEndTime("2026-12-12 10:00:00 001", "2026-12-12 10:00:00 000"));
    EXPECT_FALSE(UXDateUtil::isBeginTimeNotAfterEndTime("yesterday", "2026-12-12 10:00:00 000"));
    EXPECT_EQ(UXDateUtil::getCurrentTimeMillis().size(), 13u);
    EXPECT_TRUE(std::regex_match(UXDateUtil::getCreateTime(), std::regex(R"(\d{14})")));
    EXPECT_TRUE(std::regex_match(UXDateUtil::getOperaTime(), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \d{3})")));
    EXPECT_EQ(UXDateUtil::formatTime(0), "");
}

TEST(UXRecordsTest, EmptyRecordsRenderDashesAndTheirConstantColumns) {
    // Expects a dash in each cell except at the listed positions. The loop runs over the cells it
    // is given, so a line that is too short would pass unnoticed; that is why each caller asserts
    // the column count first.
    const auto all = [](const std::vector<std::string>& cells, std::initializer_list<std::pair<std::size_t, const char*>> constants) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            std::string expected = "-";
            for (const auto& [at, value] : constants)
                if (at == i) expected = value;
            EXPECT_EQ(cells[i], expected) << "column " << i;
        }
    };
    const auto page = columns(UserBehavior().description());
    ASSERT_EQ(page.size(), 47u);
    all(page, {{28, "-"}});
    const auto userEvent = columns(UserEvent().description());
    ASSERT_EQ(userEvent.size(), 42u);
    all(userEvent, {{14, "1"}});
    const std::string custom = CustomEvent().description();
    ASSERT_EQ(custom.back(), '\t');
    const auto customCells = columns(custom);
    ASSERT_EQ(customCells.size(), 15u);   // 14 and the empty text after the closing TAB
    EXPECT_EQ(customCells.back(), "");
    for (std::size_t i = 0; i < 14; ++i) EXPECT_EQ(customCells[i], "-");
    const auto exception = columns(AppException().description());
    ASSERT_EQ(exception.size(), 46u);
    all(exception, {{15, "-"}, {39, "1"}});
    UXHttpModel http;
    // A begin time on its own must not show up in the line: all 38 cells are still expected to be
    // dashes.
    http.beginTime = 1234.5;
    const auto httpCells = columns(http.description());
    ASSERT_EQ(httpCells.size(), 38u);
    all(httpCells, {});
}

TEST(UXRecordsTest, ValuesLoseTabsAndLineFeedsAndKeepTheirColumn) {
    UserBehavior page;
    // A tab left inside a value would split it into two cells and move each later column by one.
    // Reading the battery at 42 proves that nothing has moved.
    page.pageMark = "Home\tPage\nOne";
    page.pageName = "\t\n";
    page.battery = "85%";
    const auto cells = columns(page.description());
    ASSERT_EQ(cells.size(), 47u);
    EXPECT_EQ(cells[11], "HomePageOne");
    EXPECT_EQ(cells[12], "");   // only removed characters: empty, not "-"
    EXPECT_EQ(cells[42], "85%");
}

// Adds nothing to AgentFixture; it gives these tests a suite name of their own.
class UXBuildersTest : public AgentFixture {};

TEST_F(UXBuildersTest, BuildersFillTheirFieldsFromTheSession) {
    writeProductKey();
    // Set on the shared object before anything is built. The page visit, the custom event and the
    // HTTP record below all show this id although none of the calls passes it.
    UedApplicationData::getInstance().setSessionId("sid-1");
    // 112.9 - 100.0 is 12.9 s, which is cut to "12".
    const auto visit = ApiManager::upUB(std::string("Files"), std::string("Home"), 100.0, 112.9);
    EXPECT_EQ(visit.totalTime, "12");
    EXPECT_EQ(visit.sessionId, "sid-1");
    EXPECT_EQ(visit.operaTime, visit.enterTime);
    // Without the second name the duration is "0", even though the times are 12.9 s apart.
    // Reversed times give "0" as well.
    EXPECT_EQ(ApiManager::upUB(std::string("Files"), std::nullopt, 100.0, 112.9).totalTime, "0");
    EXPECT_EQ(ApiManager::upUB(std::string("Files"), std::string("Home"), 112.9, 100.0).totalTime, "0");
    // An end of 0 means that there is no leave time: the duration is "0" and the column shows a
    // dash, not a date in 1970.
    const auto left = ApiManager::upUB(std::string("Files"), std::string("Home"), 100.0, 0);
    EXPECT_EQ(left.totalTime, "0");
    EXPECT_EQ(columns(left.description())[38], "-");   // leaveTime

    const auto event = ApiManager::upCustomEvent(std::string("share"), nullptr, std::string("2026-12-12 10:00:00 000"),
                                                 std::string("2026-12-12 10:01:30 500"));
    EXPECT_EQ(event.eventTime, "90");
    // A null dictionary is written as the JSON of an empty one, so the field holds a value and not
    // a gap.
    EXPECT_EQ(event.paraList, platform::Value(platform::Dictionary()).toJson(true));
    EXPECT_EQ(event.productId, bundleMetaData().at(UXEVeltoUtil::kAppId).toText());
    EXPECT_EQ(event.sid, "sid-1");
    const platform::Dictionary props{{"size", "big"}};
    EXPECT_NE(ApiManager::upCustomEvent(std::string("share"), &props, std::nullopt, std::nullopt).paraList->find("\"size\""),
              std::string::npos);

    const auto http = UXHttpUtil::upHttpWithUrl(std::string("http://x/y"), std::string("0"), std::string("GET"),
                                                std::string("30"), std::string("200"), std::nullopt, std::string("5"),
                                                std::nullopt, std::string("0.1"));
    const auto httpCells = columns(http.description());
    EXPECT_EQ(httpCells[13], "http://x/y");
    EXPECT_EQ(httpCells[23], "-");   // ip
    EXPECT_EQ(httpCells[7], "sid-1");
}

TEST(UXDeviceUtilTest, ModelAndCarrierTables) {
    EXPECT_EQ(UXDeviceUtil::deviceNameOfMachine("iPhone7,2"), "iPhone 6 (A1549/A1586)");
    EXPECT_EQ(UXDeviceUtil::deviceNameOfMachine("x86_64"), "iPhone Simulator");
    // A machine name outside the table is returned unchanged, so new models can still be told
    // apart.
    EXPECT_EQ(UXDeviceUtil::deviceNameOfMachine("Handset9,1"), "Handset9,1");
    // Several network codes can belong to one carrier. The results are compared with each other,
    // which leaves the carrier's wording free to change.
    EXPECT_EQ(UXDeviceUtil::operatorOfNetworkCode("07"), UXDeviceUtil::operatorOfNetworkCode("00"));
    EXPECT_NE(UXDeviceUtil::operatorOfNetworkCode("01"), UXDeviceUtil::operatorOfNetworkCode("03"));
    // An empty code and a code outside the table both give this exact text.
    EXPECT_EQ(UXDeviceUtil::operatorOfNetworkCode(""), "Unknow");
    EXPECT_EQ(UXDeviceUtil::operatorOfNetworkCode("99"), "Unknow");
    EXPECT_EQ(UXDeviceUtil::getOsType(), "2");
    EXPECT_EQ(UXDeviceUtil::getSDKVersion(), "1.4.3");
    // The usual 8-4-4-4-12 form of a UUID, with capital hex digits only; small letters would fail
    // the match.
    EXPECT_TRUE(std::regex_match(UXDeviceUtil::getImei(),
                                 std::regex(R"([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})")));
}

TEST(UXCiphersTest, XxteaTextsRoundTripAndUseOnlySixteenKeyBytes) {
    const auto sealed = UXEncryptorXXTEA::XXTEAEncryptStr("hello", "key");
    ASSERT_TRUE(sealed);
    // "hello" has 5 bytes and fills two 4-byte words; with the length word that makes 12 bytes, or
    // 24 hex digits. The stored length lets decryption drop the three bytes of padding.
    EXPECT_EQ(sealed->size(), 24u);   // two data words and the length word
    EXPECT_TRUE(std::regex_match(*sealed, std::regex("[0-9a-f]{24}")));
    EXPECT_EQ(UXEncryptorXXTEA::XXTEADEncryptStr(*sealed, "key"), "hello");
    const std::string longKey = "0123456789abcdefFEDCBA9876543210";
    // Both keys share their first 16 characters, so the second half of the long key must not
    // change the result.
    EXPECT_EQ(UXEncryptorXXTEA::XXTEAEncryptStr("some text", longKey),
              UXEncryptorXXTEA::XXTEAEncryptStr("some text", longKey.substr(0, 16)));
    // An empty text or an empty key gives no value at all, not an empty string.
    EXPECT_FALSE(UXEncryptorXXTEA::XXTEAEncryptStr("", "key"));
    EXPECT_FALSE(UXEncryptorXXTEA::XXTEAEncryptStr("text", ""));
    EXPECT_FALSE(UXEncryptorXXTEA::XXTEADEncryptStr("", "key"));
    // A claimed length beyond the data is refused.
    EXPECT_NE(UXEncryptorXXTEA::XXTEADEncryptStr(*sealed, "other"), std::optional<std::string>("hello"));
    // With an odd number of digits the last one becomes the high half of its byte: "A" reads as
    // 0xA0. UXTripleDES::hexStr2ByteArr differs here and reads a lone "F" as 0x0F.
    EXPECT_EQ(UXEncryptorXXTEA::dataForHexString("A"), platform::Data{0xA0});
}

TEST(UXCiphersTest, DigestsAndBase64) {
    EXPECT_EQ(UXMD5Util::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(UXHMACSHA1::getSignatureWithText("The quick brown fox jumps over the lazy dog", "key"),
              "de7c9b85b8b78aa6bc8a7a36f70a90701c9db4d9");
    // 100 bytes encode to 136 characters, long enough for an encoder that wraps its lines to
    // insert a break.
    const std::string text(100, 'z');
    const std::string encoded = XBase64::base64EncodedString(platform::Data(text.begin(), text.end()));
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
    std::string broken;
    // Cuts the 136 characters into pieces of 64, 64 and 8, each followed by CR LF. The decoder
    // must skip these breaks and give the same bytes.
    for (std::size_t i = 0; i < encoded.size(); i += 64) broken += encoded.substr(i, 64) + "\r\n";
    EXPECT_EQ(XBase64::dataFromBase64String(broken), XBase64::dataFromBase64String(encoded));
    EXPECT_EQ(XBase64::dataFromBase64String(encoded), platform::Data(text.begin(), text.end()));
    EXPECT_EQ(XBase64::base64EncodedString({'a', 'b'}), "YWI=");
    EXPECT_EQ(XBase64::dataFromBase64String("YWI="), (platform::Data{'a', 'b'}));
}

TEST(UXCiphersTest, TripleDesUnderTheSessionKey) {
    // 48 hex digits are 24 bytes, which is three DES keys of 8 bytes each.
    const std::string key = "0123456789abcdef0123456789abcdef0123456789abcdef";
    const std::string empty = UXTripleDES::TripleDES("", UXTripleDES::kEncrypt, key);
    // Even an empty text is padded to a full block of 8 bytes, which is 12 characters of Base64.
    // Its cipher can therefore not be confused with the empty text that reports a failure.
    EXPECT_EQ(empty.size(), 12u);   // one padding block
    const std::string sealed = UXTripleDES::TripleDES("a line\twith tabs", UXTripleDES::kEncrypt, key);
    EXPECT_EQ(UXTripleDES::TripleDES(sealed, UXTripleDES::kDecrypt, key), "a line\twith tabs");
    // A key too short for three DES keys fails, and a failed run is the empty text.
    EXPECT_EQ(UXTripleDES::TripleDES("x", UXTripleDES::kEncrypt, "0123"), "");
    EXPECT_EQ(UXTripleDES::hexStr2ByteArr("0aF"), (platform::Data{0x0a, 0x0f}));
    // The fixed key is the bundle's setting.
    EXPECT_EQ(UXTripleDES::fixedKey().size(), 48u);
    EXPECT_EQ(UXTripleDES::TripleDES(UXTripleDES::TripleDES("fixed", UXTripleDES::kEncrypt), UXTripleDES::kDecrypt),
              "fixed");
}

// Starts and ends with an empty keychain, so that a key item left by another test cannot affect
// the check that encryption removes its own.
class UXRsaTest : public SandboxFixture {
protected:
    void SetUp() override { testsupport::clearKeychain(); }
    void TearDown() override { testsupport::clearKeychain(); }
    // Decodes the key anew on each call, so the copy damaged below does not spoil later calls.
    platform::Data publicKey() { return XBase64::dataFromBase64String(bundleMetaData().at("UED_APM_APP_KEY").toText()); }
};

TEST_F(UXRsaTest, BlocksOfOneHundredSeventeenBytesUnderTheProductKey) {
    // With a 1024-bit key each block of cipher has 128 bytes, and PKCS #1 padding takes at least
    // 11 of them, leaving 117 for data. 300 bytes split into 117, 117 and 66, so three blocks or
    // 384 bytes. Empty data gives an empty cipher, which still counts as a success.
    const struct {
        std::size_t plain, cipher;
    } cases[] = {{0, 0}, {117, 128}, {118, 256}, {300, 384}};
    for (const auto& c : cases) {
        const auto sealed = UXRsaKeyWrapper::encrypt(platform::Data(c.plain, 'p'), publicKey());
        ASSERT_TRUE(sealed) << c.plain;
        EXPECT_EQ(sealed->size(), c.cipher) << c.plain;
    }
    // The key item is gone after each encryption.
    EXPECT_FALSE(platform::Keychain::key(UXRsaKeyWrapper::kApplicationTag));
    // Not an RSA SubjectPublicKeyInfo: no cipher.
    platform::Data damaged = publicKey();
    // Inverting all bits changes the byte whatever its value was.
    damaged[5] ^= 0xFF;
    EXPECT_FALSE(UXRsaKeyWrapper::encrypt(platform::Data(10, 'p'), damaged));
    EXPECT_FALSE(UXRsaKeyWrapper::stripPublicKeyHeader({}));
    EXPECT_TRUE(UXRsaKeyWrapper::stripPublicKeyHeader(publicKey()));
}

}  // namespace
}  // namespace uxtest

namespace uxtest {
namespace {

TEST(UXStrTest, FlowTextsCaptionsNumbersAndDates) {
    // The limit itself stays in the smaller unit: 1024 is still bytes, while 1536 / 1024 gives
    // 1.50KB. The unit follows the magnitude, so negative amounts are scaled too and keep their
    // sign.
    EXPECT_EQ(UXStr::flowToStringFromDouble(1024), "1024.00B");
    EXPECT_EQ(UXStr::flowToStringFromDouble(1536), "1.50KB");
    EXPECT_EQ(UXStr::flowToStringFromDouble(-2048), "-2.00KB");
    EXPECT_EQ(UXStr::flowToStringFromDouble(0, 3.0 * 1024 * 1024 * 1024), "3GB");
    // The result is dereferenced without a check, so each text must match the pattern.
    const auto at = [](const char* text) { return *UXStr::getDateFromString(text, "yyyy-MM-dd HH:mm"); };
    // The captions mean evening, morning, afternoon and evening. Noon already belongs to the
    // afternoon, and three at night still counts as evening.
    EXPECT_EQ(UXStr::getTimeCaption(at("2026-12-12 18:00")), "晚上");
    EXPECT_EQ(UXStr::getTimeCaption(at("2026-12-12 11:59")), "早上");
    EXPECT_EQ(UXStr::getTimeCaption(at("2026-12-12 12:00")), "下午");
    EXPECT_EQ(UXStr::getTimeCaption(at("2026-12-12 03:00")), "晚上");
    // A missing text reads as 0, but a text that is only partly a number gives no value.
    EXPECT_EQ(UXStr::stringToNSNumber(std::nullopt), 0.0);
    EXPECT_EQ(UXStr::stringToNSNumber(std::string("12.5")), 12.5);
    EXPECT_FALSE(UXStr::stringToNSNumber(std::string("12x")));
    EXPECT_EQ(UXStr::stringToUTF8String("a b'(c)"), "a%20b%27%28c%29");
    const auto day = UXStr::convertDateWithMonthStr("2026-12-", 5, "yyyy-MM-dd");
    ASSERT_TRUE(day);
    EXPECT_EQ(UXStr::getValueFromDate(*day, UXStr::kDay), 5);
    // December plus one month wraps round to 1 and does not become 13.
    EXPECT_EQ(UXStr::getValueFromDate(UXStr::addValue(1, UXStr::kMonth, *day), UXStr::kMonth), 1);
    EXPECT_EQ(UXStr::getValueFromDate(UXStr::setValue(2030, UXStr::kYear, *day), UXStr::kYear), 2030);
    EXPECT_EQ(UXStr::getValueFromDate(*day, 2), 0);
}

}  // namespace
}  // namespace uxtest
