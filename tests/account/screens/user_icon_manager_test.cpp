// The head-image address and its two cache entries per saved account.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CmnLib/LocalURLCache.h"
#include "account/UserIconManager.h"
#include "account/UserManager.h"
#include "session_screen_fixture.h"

namespace {

class UserIconManagerTest : public sessionscreens::SessionScreenTest {
protected:
    void SetUp() override {
        SessionScreenTest::SetUp();
        previousCachePath_ = cache().dataPath();
        cache().initCache();   // in this test's sandbox
        UserManager::create()->saveLoginName(sessionscreens::kUser);
    }
    void TearDown() override {
        SessionScreenTest::TearDown();
        cache().setDataPath(previousCachePath_);
    }

    static LocalURLCache& cache() { return LocalURLCache::sharedLocalURLCache(); }
    static std::optional<std::string> cachedText(const std::string& url) {
        const auto data = cache().cachedDataWithURL(url);
        return data ? std::optional<std::string>(std::string(data->begin(), data->end())) : std::nullopt;
    }
    static void cacheText(const std::string& url, const std::string& text) {
        cache().removeCache(url);
        cache().cacheDataWithURL(platform::Data(text.begin(), text.end()), url);
    }

private:
    std::string previousCachePath_;
};

TEST_F(UserIconManagerTest, AChangedAddressDropsTheCachedImage) {
    const std::string icon = UserIconManager::getIconCacheURL();
    const std::string address = UserIconManager::getURLCacheURL();
    EXPECT_EQ(icon, "about:usericon/u");
    EXPECT_EQ(address, "about:usericonurl/u");
    cacheText(icon, "image-1");

    // Without a record: no address, and the cache as it was.
    EXPECT_EQ(UserIconManager::getUserIconURL(), std::nullopt);
    EXPECT_EQ(cachedText(icon), "image-1");
    EXPECT_EQ(cachedText(address), std::nullopt);

    // The same address keeps the image, however often it is asked for.
    signInClient();
    cacheText(address, "http://img.example/u-1.png");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(UserIconManager::getUserIconURL(), "http://img.example/u-1.png");
        UserIconManager::refreshIconCache("http://img.example/u-1.png");
        EXPECT_EQ(cachedText(icon), "image-1");
    }

    // A new address: the first answer drops the image of the old one and keeps the new address.
    ASSERT_TRUE(cloud().setHeadPortraitUrl(sessionscreens::kUser, "http://img.example/u-2.png"));
    CloudAPI::instance().getUserInfoExt(std::make_shared<CADelegateGetUserInfoExt>());
    ASSERT_TRUE(serverSaw([] {
        const auto record = CloudAPI::instance().getUserInfoExt();
        return record && record->headPortraitUrl == "http://img.example/u-2.png";
    }));
    EXPECT_EQ(UserIconManager::getUserIconURL(), "http://img.example/u-2.png");
    EXPECT_TRUE(serverSaw([&] { return !cachedText(icon) && cachedText(address) == "http://img.example/u-2.png"; }));
}

}  // namespace
