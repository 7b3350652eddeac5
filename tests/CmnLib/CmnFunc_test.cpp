/*
 * Exercises a collection of helpers for text, sandbox folders, stored properties, configuration,
 * network state, traffic counters, stream digests and device facts. Most of them read process-wide
 * state, so the tests replace that state through the platform's override hooks and restore it
 * afterwards, in a fixture or at the end of the test. Properties are looked up in the saved
 * settings first and in an XML file second, which is why their tests write to both places.
 */
#include "CmnLib/CmnFunc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "CmnLib/DataAdditions.h"
#include "platform/device/device.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/interfaces.h"
#include "platform/net/reachability.h"
#include "support/sandbox_fixture.h"

namespace {

namespace fs = platform::fs;

// Even the slash, the percent sign and the other reserved characters are encoded, so the function
// suits single query values and not whole URLs, whose separators it would destroy.
TEST(CmnFuncTextTest, URLEncodeKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(CmnFunc::URLEncode("a b/%"), "a%20b%2F%25");
    EXPECT_EQ(CmnFunc::URLEncode("AZaz09-_.~"), "AZaz09-_.~");
    EXPECT_EQ(CmnFunc::URLEncode("!*'();:@&=+$,/?%#[] "),
              "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%20");
    // Encoding works on the UTF-8 bytes, so one accented letter becomes two escapes.
    EXPECT_EQ(CmnFunc::URLEncode("é"), "%C3%A9");
}

// Plus signs have to be replaced before the escapes are decoded. In the other order the plus that
// comes out of "%2B" would turn into a space as well.
TEST(CmnFuncTextTest, URLDecodeTurnsPlusIntoSpaceButKeepsEncodedPlus) {
    EXPECT_EQ(CmnFunc::URLDecode("a+b%2Bc"), "a b+c");
    EXPECT_EQ(CmnFunc::URLDecode("%C3%A9%20x"), "é x");
    EXPECT_EQ(CmnFunc::URLDecode("%C3"), std::nullopt);   // not UTF-8
    // A malformed escape makes the whole result absent; it is not passed through as text.
    EXPECT_EQ(CmnFunc::URLDecode("%zz"), std::nullopt);
}

// The query is split at "&" and each part at "=", the second piece being the value. "k=v=w"
// therefore gives "v" and loses "w", a repeated key keeps its last value, "b=" stays with empty
// text, and "flag" without "=" is left out.
TEST(CmnFuncTextTest, UrlQueryToDictionary) {
    EXPECT_EQ(CmnFunc::urlQueryToDictionary("k=v=w&k=x"), (platform::Dictionary{{"k", "x"}}));
    EXPECT_EQ(CmnFunc::urlQueryToDictionary("k=v=w"), (platform::Dictionary{{"k", "v"}}));
    EXPECT_EQ(CmnFunc::urlQueryToDictionary("a=1&b=&flag&c=3"),
              (platform::Dictionary{{"a", "1"}, {"b", ""}, {"c", "3"}}));
    EXPECT_TRUE(CmnFunc::urlQueryToDictionary("").empty());
}

// The pattern is searched for within the text, so a sentence containing an address passes too. The
// domain needs a dot, which "name@localhost" lacks. Do not take a match as proof that the whole
// text is an address.
TEST(CmnFuncTextTest, EmailPattern) {
    for (const char* text : {"name@example.com", "a.b+c@mail.example.cn", "mail me at x_y@host.info now"})
        EXPECT_TRUE(CmnFunc::isEmail(text)) << text;
    for (const char* text : {"name@localhost", "name.example.com", "@example.com", ""})
        EXPECT_FALSE(CmnFunc::isEmail(text)) << text;
}

// A mobile number is found inside other text, but the landline forms must fill the whole text:
// "12-1234567" contains seven digits and still fails because its area code is too short. The area
// code has three or four digits in the accepted texts, and an extension of five digits is refused.
TEST(CmnFuncTextTest, PhonePattern) {
    for (const char* text : {"13800138000", "call 13800138000 now", "1234567", "12345678", "010-12345678",
                             "0755-1234567", "010-12345678-1234", "0755-1234567-1", "1234567-12"})
        EXPECT_TRUE(CmnFunc::isPhoneNumber(text)) << text;
    for (const char* text : {"123456", "12-1234567", "010-123456", "010-12345678-12345", "abc", ""})
        EXPECT_FALSE(CmnFunc::isPhoneNumber(text)) << text;
}

class CmnFuncSandboxTest : public SandboxFixture {
protected:
    // Writes to the very path the lookup reads, so the tests need not know where the file lies.
    void writePropertyFile(const std::string& xml) {
        ASSERT_TRUE(fs::writeAtomically(CmnFunc::GetPropertyFilePath(), std::string_view(xml)));
    }
};

TEST_F(CmnFuncSandboxTest, DirectoriesLieInTheSandbox) {
    EXPECT_EQ(CmnFunc::getDocumentDirectory(), platform::Sandbox::documents());
    EXPECT_EQ(CmnFunc::getLibraryDirectory(), platform::Sandbox::library());
    EXPECT_EQ(CmnFunc::getCachesDirectory(), platform::Sandbox::caches());
    // Asking for these two folders is enough to have them exist; the test creates neither itself.
    for (const auto& [path, name] : {std::pair{CmnFunc::getPrivateDocumentDirectory(), "Private Documents"},
                                     std::pair{CmnFunc::getUserManagerDirectory(), "UserManager Documents"}}) {
        EXPECT_EQ(path, fs::join(platform::Sandbox::library(), name));
        EXPECT_TRUE(fs::isDirectory(path)) << path;
    }
    const std::string setting = CmnFunc::GetSettingPath();
    EXPECT_EQ(setting, fs::join(platform::Sandbox::documents(), "Setting"));
    EXPECT_TRUE(fs::isDirectory(setting));
    EXPECT_EQ(CmnFunc::GetPropertyFilePath(), fs::join(setting, "Property.xml"));
}

TEST_F(CmnFuncSandboxTest, SavePropertyStoresAndRemoves) {
    EXPECT_TRUE(CmnFunc::SaveProperty("value", "key"));
    EXPECT_EQ(CmnFunc::GetPropertyWithKey("key"), "value");
    EXPECT_TRUE(CmnFunc::SaveProperty(42, "number"));
    // Values come back as text, whatever type was stored: the number 42 returns as "42".
    EXPECT_EQ(CmnFunc::GetPropertyWithKey("number"), "42");
    // An empty Value removes the entry. The lookup then goes on to the property file, and finds
    // nothing here because there is none.
    EXPECT_TRUE(CmnFunc::SaveProperty(platform::Value(), "key"));
    EXPECT_EQ(CmnFunc::GetPropertyWithKey("key"), std::nullopt);
}

TEST_F(CmnFuncSandboxTest, PropertyFileIsTheFallback) {
    EXPECT_EQ(CmnFunc::GetPropertyWithKey("server"), std::nullopt);   // no file
    writePropertyFile("<root><properties><server>http://a</server><port>80</port></properties>"
                      "<other><secret>s</secret></other></root>");
    EXPECT_EQ(CmnFunc::GetPropertyWithKey("server"), "http://a");
    EXPECT_EQ(CmnFunc::GetPropertyWithKey("port"), "80");
    EXPECT_EQ(CmnFunc::GetPropertyWithKey("secret"), std::nullopt);   // not under "properties"
    EXPECT_EQ(CmnFunc::GetPropertyWithKey("missing"), std::nullopt);

    CmnFunc::SaveProperty("http://b", "server");
    EXPECT_EQ(CmnFunc::GetPropertyWithKey("server"), "http://b");
}

// The key becomes part of a path query on the file, so it has to be a plain element name. As path
// syntax "*" would match the only property, "server[1]" would select it too, and "server |
// //secret" or "../other/secret" would reach outside "properties".
TEST_F(CmnFuncSandboxTest, OnlyAnXmlNameQueriesThePropertyFile) {
    writePropertyFile("<root><properties><server>http://a</server></properties>"
                      "<other><secret>s</secret></other></root>");
    for (const char* key : {"*", "server | //secret", "..", "../other/secret", "server[1]", "x:secret", "1a", ""})
        EXPECT_EQ(CmnFunc::GetPropertyWithKey(key), std::nullopt) << key;
}

TEST_F(CmnFuncSandboxTest, UnreadablePropertyFileGivesNothing) {
    // The closing tags of properties and root are left out, so the document does not parse,
    // although the wanted element itself is complete.
    writePropertyFile("<root><properties><server>http://a</server>");
    EXPECT_EQ(CmnFunc::GetPropertyWithKey("server"), std::nullopt);
}

TEST_F(CmnFuncSandboxTest, DiskSpaceOfTheDocumentsFileSystem) {
    EXPECT_GT(CmnFunc::getTotalDiskSpaceInBytes(), 0.0f);
    EXPECT_LE(CmnFunc::getFreeDiskSpaceInBytes(), CmnFunc::getTotalDiskSpaceInBytes());
    // The override applies to the whole process and has to be lifted again below. 12345 is exact
    // as a float, which allows the equality check; larger sizes can be rounded.
    fs::overrideFreeSpace(12345);
    EXPECT_EQ(CmnFunc::getFreeDiskSpaceInBytes(), 12345.0f);
    fs::overrideFreeSpace(std::nullopt);
}

TEST_F(CmnFuncSandboxTest, SkipBackupAttribute) {
    const std::string path = fs::join(CmnFunc::getDocumentDirectory(), "file");
    ASSERT_TRUE(fs::writeAtomically(path, std::string_view("x")));
    // Not every file system keeps extended attributes, so the result is compared with what can be
    // read back instead of being expected to be true.
    const bool set = CmnFunc::addSkipBackupAttributeToItemAtURL(path);
    // Where the file system keeps extended attributes the mark reads back as the one byte 1.
    EXPECT_EQ(set, fs::extendedAttribute(path, "com.apple.MobileBackup") == platform::Data{1});
    EXPECT_FALSE(CmnFunc::addSkipBackupAttributeToItemAtURL(fs::join(CmnFunc::getDocumentDirectory(), "missing")));
}

TEST(CmnFuncConfigTest, CurrentConfigDictionaryFromTheBundle) {
    CmnFunc::setCurrentConfig("Config_Distribution");
    const auto config = CmnFunc::getCurrentConfigDictionary();
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->at("ServerUrl").isText());
    // An unknown configuration name gives no dictionary at all, not an empty one.
    CmnFunc::setCurrentConfig("No_Such_Config");
    EXPECT_EQ(CmnFunc::getCurrentConfigDictionary(), std::nullopt);
}

// Both the network status and the interface list are process-wide, so they are reset after every
// test, even after one that stopped at an ASSERT.
class CmnFuncNetworkTest : public ::testing::Test {
protected:
    void TearDown() override {
        platform::Reachability::reset();
        platform::NetworkInterfaces::setProvider({});
    }
};

TEST_F(CmnFuncNetworkTest, ReachabilityChecks) {
    // Expected answers for one status. A mobile connection separates the checks: the network is
    // usable, but neither Wi-Fi check is true.
    struct Case {
        platform::NetworkStatus status;
        bool wifiConnect, canUseWifi, canUseNetwork;
    };
    const Case cases[] = {{platform::NetworkStatus::ReachableViaWiFi, true, true, true},
                          {platform::NetworkStatus::ReachableViaWWAN, false, false, true},
                          {platform::NetworkStatus::NotReachable, false, false, false}};
    for (const auto& c : cases) {
        platform::Reachability::setNetworkStatus(c.status);
        EXPECT_EQ(CmnFunc::checkWifiConnect(), c.wifiConnect) << static_cast<int>(c.status);
        EXPECT_EQ(CmnFunc::checkCanUseWifi(), c.canUseWifi) << static_cast<int>(c.status);
        EXPECT_EQ(CmnFunc::checkCanUseNetwork(), c.canUseNetwork) << static_cast<int>(c.status);
    }
}

// Builds an interface entry that carries statistics; tests change single flags afterwards to make
// it count or not.
platform::NetworkInterface link(std::string name, std::uint32_t received, std::uint32_t sent, double change,
                                bool up = true) {
    platform::NetworkInterface entry;
    entry.name = std::move(name);
    entry.up = up;
    entry.hasStatistics = true;
    entry.bytesReceived = received;
    entry.bytesSent = sent;
    entry.lastChange = change;
    return entry;
}

// An interface counts if it has statistics, is up or running, and is not a loopback. pdp_ip0 is
// not up but running, so it counts; en2 is neither and en3 has no statistics.
TEST_F(CmnFuncNetworkTest, DeviceFlowSumsTheCountedInterfaces) {
    auto down = link("en2", 1000, 1000, 9.0, false);
    auto noStatistics = link("en3", 1000, 1000, 9.0);
    noStatistics.hasStatistics = false;
    auto running = link("pdp_ip0", 30, 40, 7.5, false);
    running.running = true;
    // The entries are captured by copy because the provider stays installed until TearDown(),
    // after the locals of the test are gone.
    platform::NetworkInterfaces::setProvider([=] {
        return std::vector<platform::NetworkInterface>{
            link("lo0", 500, 500, 1.0), link("en0", 4'000'000'000u, 10, 5.25), link("en1", 4'000'000'000u, 20, 6.5),
            running, down, noStatistics, link("lo1", 7, 7, 8.0)};
    });
    const auto flow = CmnFunc::currentDeviceFlow();
    ASSERT_TRUE(flow);
    // 4000000000 twice plus 30. The sum does not fit 32 bits, so adding in the counters' own type
    // would wrap.
    EXPECT_EQ(flow->networkReceived, 8'000'000'030);   // 64-bit sums of the 32-bit counters
    EXPECT_EQ(flow->networkSent, 70);
    // This is pdp_ip0's time. The larger values of en2, en3 and lo1 belong to entries that are not
    // counted.
    EXPECT_EQ(flow->lastChangeTime, 7.5);   // of the last counted non-loopback interface
    // The Wi-Fi figures come from en0 alone: en1 adds to the totals, but its 20 bytes sent do not
    // appear here.
    EXPECT_EQ(flow->wifiReceived, 4'000'000'000);
    EXPECT_EQ(flow->wifiSent, 10);
    EXPECT_EQ(flow->wwanReceived, 30);
    EXPECT_EQ(flow->wwanSent, 40);
}

// A list with nothing to count gives a result full of zeros, while a list that cannot be obtained
// gives no result. Callers can thus tell no traffic from no information.
TEST_F(CmnFuncNetworkTest, DeviceFlowWithoutInterfaces) {
    platform::NetworkInterfaces::setProvider([] { return std::vector<platform::NetworkInterface>{link("lo0", 5, 5, 1.0)}; });
    const auto flow = CmnFunc::currentDeviceFlow();
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->networkReceived, 0);
    EXPECT_EQ(flow->lastChangeTime, 0.0);

    platform::NetworkInterfaces::setProvider([] { return std::nullopt; });
    EXPECT_EQ(CmnFunc::currentDeviceFlow(), std::nullopt);
}

// A stream over `data` that hands out at most `chunk` bytes a read and fails at `failAt` bytes.
CmnFunc::StreamRead streamOf(std::string data, std::size_t chunk, std::size_t failAt = SIZE_MAX) {
    // The lambda owns the data and its read position, hence mutable. A stream can be read through
    // once; make a new one for another pass.
    return [data = std::move(data), chunk, failAt, offset = std::size_t{0}](std::span<std::uint8_t> buffer) mutable
           -> std::int64_t {
        if (offset >= failAt) return -1;
        // At the end of the data the remainder is 0, so the read returns 0, which tells the reader
        // that the stream is finished.
        const std::size_t n = std::min({chunk, buffer.size(), data.size() - offset});
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), n, buffer.begin());
        offset += n;
        return static_cast<std::int64_t>(n);
    };
}

TEST(CmnFuncStreamTest, InputStreamMD5) {
    // An empty stream is valid and gives the MD5 of no bytes, unlike the empty text that reports a
    // failed read.
    EXPECT_EQ(CmnFunc::inputStreamMD5(streamOf("", 10)), "d41d8cd98f00b204e9800998ecf8427e");
    // The 14 bytes arrive as 3, 3, 3, 3 and 2, so the digest must be carried on across short
    // reads.
    EXPECT_EQ(CmnFunc::inputStreamMD5(streamOf("message digest", 3)), "f96b697d7cb7938d525a2f31aaf161d0");
    // Larger than one 32 KiB chunk: the same digest as reading it whole.
    const std::string big(100'000, 'z');
    // With no chunk limit the reader's buffer sets the size: three full chunks of 32768 bytes and
    // a rest of 1696.
    EXPECT_EQ(CmnFunc::inputStreamMD5(streamOf(big, SIZE_MAX)), stringFromMD5(big));
    // Thirteen reads of 4096 bytes reach offset 53248, past the limit of 50000, so the fourteenth
    // returns -1. The digest of the part already read is discarded.
    EXPECT_EQ(CmnFunc::inputStreamMD5(streamOf(big, 4096, 50'000)), "");
}

TEST(CmnFuncDeviceTest, CoresAndSystemVersionFollowTheProfile) {
    // The device profile is process-wide; it is kept here and set again at the end.
    const auto saved = platform::Device::profile();
    platform::DeviceProfile profile = saved;
    profile.processorCount = 6;
    profile.systemVersion = "7.1.2";
    platform::Device::setProfile(profile);
    EXPECT_EQ(CmnFunc::countCores(), 6u);
    EXPECT_TRUE(CmnFunc::isBelowiOS8());
    profile.systemVersion = "8.0";
    platform::Device::setProfile(profile);
    // The boundary case: 8.0 itself is not below 8, while 7.1.2 is.
    EXPECT_FALSE(CmnFunc::isBelowiOS8());
    EXPECT_TRUE(CmnFunc::iOS8SDKBuild());
    platform::Device::setProfile(saved);
}

}  // namespace
