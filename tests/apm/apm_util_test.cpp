// The agent's small utilities: collector paths and its own host, addresses as records keep them,
// hexadecimal texts, application fallbacks, network texts, the archived fact holders and the named
// worker thread.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apm/Core/APMUtil.h"
#include "apm/Core/Vigil.h"
#include "apm/Core/VigilInfoRecords.h"
#include "apm/Core/VigilWorkingThread.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/thread.h"
#include "platform/net/http.h"

namespace {

class ApmUtilTest : public ::testing::Test {
protected:
    void TearDown() override { APMUtil::reset(); }
};

TEST_F(ApmUtilTest, TheCollectorsHostIsItsOwnTrafficWhateverThePathOrScheme) {
    APMUtil::setAPMServerHost("http://Collector.example:8080/");
    EXPECT_EQ(APMUtil::getConnectUrlStr(), "http://Collector.example:8080/connect");
    EXPECT_EQ(APMUtil::getCrashUrlStr(), "http://Collector.example:8080/crashReport");
    for (const char* own : {"http://collector.example/dataHarvest", "https://COLLECTOR.example:443/x?y=1",
                            "http://user@collector.example:9/"})
        EXPECT_FALSE(APMUtil::shouldAddToHttpReportDatas(platform::http::Request{own})) << own;
    for (const char* other : {"http://collector.example.net/", "http://files.example/collector.example"})
        EXPECT_TRUE(APMUtil::shouldAddToHttpReportDatas(platform::http::Request{other})) << other;
}

TEST_F(ApmUtilTest, RecordedAddressesLoseQueryValuesUserInfoAndFragment) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"http://a.example/p?session=k1&sign=s2", "http://a.example/p?session=&sign="},
                 {"https://me:pw@a.example:8443/x#frag", "https://a.example:8443/x"},
                 {"http://a.example/?flag&v=1", "http://a.example/?flag&v="},
                 {"http://a.example/plain", "http://a.example/plain"}};
    for (const auto& c : cases) EXPECT_EQ(APMUtil::redactedURL(c.in), c.out) << c.in;
}

TEST_F(ApmUtilTest, HexadecimalTexts) {
    EXPECT_EQ(APMUtil::toHexForString("\n"), "0a");
    EXPECT_EQ(APMUtil::toHexForString("Az"), "417a");
    EXPECT_EQ(APMUtil::toHexForString(""), "");
    EXPECT_EQ(APMUtil::toHex(255), "0xFF");
    EXPECT_EQ(APMUtil::toHex(0), "0x0");
    EXPECT_EQ(APMUtil::toHex(0x123456789ALL), "0x23456789A");   // at most nine digits
}

TEST_F(ApmUtilTest, SmallFacts) {
    EXPECT_TRUE(APMUtil::isEmptyStr(std::string("   \n")));
    EXPECT_FALSE(APMUtil::isEmptyStr(std::string(" a ")));
    EXPECT_FALSE(APMUtil::setAppKey(std::string()));
    EXPECT_FALSE(APMUtil::getAppKey());
    EXPECT_TRUE(APMUtil::setAppKey(std::string("key")));
    const auto device = APMUtil::getDeviceInfo();
    ASSERT_EQ(device.size(), 9u);
    EXPECT_EQ(device[6], platform::Value("cn"));
    EXPECT_EQ(device[7], platform::Value("regionCode"));
    EXPECT_EQ(device[8], platform::Value("Apple"));
    EXPECT_EQ(vigilNetStatusText(1), "ReachableWiFi");
    EXPECT_EQ(vigilNetStatusText(2), "ReachableWWAN");
    EXPECT_FALSE(vigilNetStatusText(6));
}

TEST_F(ApmUtilTest, ArchivedHoldersKeepTheirKeysAndNullCountsAsAbsent) {
    auto token = std::make_shared<DataToken>();
    token->accountId = 7;
    token->agentId = 9;
    token->userId = "u";
    auto device = std::make_shared<RuntimeDeviceInfo>();
    device->osVersion = "9.0";
    device->battery = 80;
    device->charging = true;
    device->diskAvailable = platform::Array{12, 0};
    const auto data = platform::KeyedArchiver::archivedData(
        platform::Dictionary{{"token", std::static_pointer_cast<platform::Object>(token)},
                             {"device", std::static_pointer_cast<platform::Object>(device)}});
    ASSERT_TRUE(data);
    const auto back = platform::KeyedUnarchiver::unarchive(*data);
    ASSERT_TRUE(back && back->isDictionary());
    const auto readToken = std::dynamic_pointer_cast<DataToken>(back->dictionary().at("token").object());
    ASSERT_TRUE(readToken);
    EXPECT_EQ(readToken->accountId, 7u);
    EXPECT_EQ(readToken->agentId, 9u);
    EXPECT_FALSE(readToken->userId);
    const auto readDevice = std::dynamic_pointer_cast<RuntimeDeviceInfo>(back->dictionary().at("device").object());
    ASSERT_TRUE(readDevice);
    EXPECT_EQ(readDevice->osVersion, "9.0");
    EXPECT_EQ(readDevice->battery, 80u);
    EXPECT_TRUE(readDevice->charging);
    EXPECT_FALSE(readDevice->diskAvailable);

    const platform::Dictionary withNull{{"a", platform::Value()}};
    EXPECT_FALSE(verifiedObjectForKey(withNull, "a"));
    EXPECT_FALSE(verifiedObjectForKey(withNull, "b"));
}

TEST(VigilWorkingThreadTest, RunsHandedOperationsOnItsNamedThreadAndDeclinesOnItself) {
    for (const auto& [made, name] : std::vector<std::pair<std::function<std::unique_ptr<VigilWorkingThread>()>, std::string>>{
             {[] { return std::make_unique<VigilWorkingThread>(); }, "VigilWorkingThread"},
             {[] { return std::make_unique<VigilWorkingThread>("apm-worker"); }, "apm-worker"}}) {
        const auto worker = made();
        std::string ranOn;
        bool nestedAccepted = true;
        bool nestedRan = false;
        EXPECT_TRUE(worker->performSelector(
            [&] {
                ranOn = platform::Thread::currentName();
                nestedAccepted = worker->performSelector([&] { nestedRan = true; }, true);
            },
            true));
        EXPECT_EQ(ranOn, name);
        EXPECT_FALSE(nestedAccepted);   // on the worker itself: the caller calls directly
        EXPECT_FALSE(nestedRan);
        EXPECT_EQ(worker->thread()->name(), name);
        worker->cancel();
        EXPECT_TRUE(worker->thread()->isCancelled());
    }
}

}  // namespace
