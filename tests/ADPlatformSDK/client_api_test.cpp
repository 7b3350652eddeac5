// The ad server client's base address (the override file in the documents folder) and envelope.
#include <gtest/gtest.h>

#include <thread>

#include "ad_fixture.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/plist.h"

namespace {

using namespace adtest;

class ADPlatformClientAPITest : public AdFixture {
protected:
    // Posts an empty load from a worker thread, where the client answers synchronously.
    std::optional<platform::Value> post() {
        std::optional<platform::Value> reply;
        std::thread worker([&] {
            ADPlatformClientAPI::postWithPath("client/cashow", {{"posId", "p"}},
                                              [&](const std::optional<platform::Value>& r, const std::optional<platform::Error>&) { reply = r; });
        });
        worker.join();
        return reply;
    }
    void writeOverride(const std::string& url) {
        ASSERT_TRUE(platform::plist::writeFile(ADPlatformClientAPI::getConfigFile(), platform::Value(platform::Dictionary{{"url", url}})));
    }
};

TEST_F(ADPlatformClientAPITest, TheOverrideFileNamesTheBaseAndIsReadAgainAtEveryRequest) {
    EXPECT_EQ(ADPlatformClientAPI::baseURLString(), "http://" + server->host() + "/api/");
    ADPlatformUtil::saveAppSecret(kSecret);
    ADPlatformClientAPI::setAppId(std::string(kAppId));
    ADPlatformSettings::setServerHost("127.0.0.1:1");   // nothing listens there
    writeOverride(server->url() + "/api/");
    ADPlatformClientAPI::reloadBaseUrl();
    ASSERT_TRUE(post());
    ASSERT_EQ(server->loads().size(), 1u);
    EXPECT_EQ(server->loads()[0].paras.at("posId"), "p");

    // A later request reads the file again: a new address takes effect, a missing one keeps the last.
    writeOverride(server->url() + "/elsewhere/");
    EXPECT_FALSE(post());   // no load answers there
    EXPECT_EQ(server->loads().size(), 1u);
    EXPECT_EQ(ADPlatformClientAPI::baseURLString(), server->url() + "/elsewhere/");
    platform::fs::removeItem(ADPlatformClientAPI::getConfigFile());
    writeOverride("");
    post();
    EXPECT_EQ(ADPlatformClientAPI::baseURLString(), server->url() + "/elsewhere/");
}

TEST_F(ADPlatformClientAPITest, AnEmptyOverrideMeansTheDefaultBaseForGood) {
    writeOverride("");
    ADPlatformClientAPI::reloadBaseUrl();
    EXPECT_EQ(ADPlatformClientAPI::baseURLString(), "http://" + server->host() + "/api/");
    writeOverride("http://127.0.0.1:1/api/");
    ADPlatformUtil::saveAppSecret(kSecret);
    ADPlatformClientAPI::setAppId(std::string(kAppId));
    ASSERT_TRUE(post());
    EXPECT_EQ(server->loads().size(), 1u);
}

TEST_F(ADPlatformClientAPITest, WithoutASecretTheEnvelopeHasNoParas) {
    ADPlatformClientAPI::setAppId(std::string(kAppId));
    const auto reply = post();
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["msg"].toText(), "bad paras");
    ASSERT_EQ(server->loads().size(), 1u);
    EXPECT_EQ(server->loads()[0].envelope.count("paras"), 0u);
    EXPECT_EQ(server->loads()[0].envelope.size(), 5u);
}

}  // namespace
