// The parameter cipher, the app-secret store, device facts and the platform pieces the SDK adds.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "ADPlatformSDK/ADPlatformKeyChain.h"
#include "ADPlatformSDK/ADPlatformLocationManager.h"
#include "ADPlatformSDK/ADPlatformUtil.h"
#include "ADPlatformSDK/ADPlatformXXTEA.h"
#include "ad_fixture.h"
#include "platform/crypto/keychain.h"
#include "platform/device/device.h"
#include "platform/net/host_reachability_monitor.h"
#include "platform/net/interfaces.h"
#include "platform/net/json_http_client.h"
#include "platform/device/location_manager.h"
#include "platform/foundation/run_loop.h"
#include "server/crypto.h"
#include "server/loopback_server_thread.h"
#include "support/sandbox_fixture.h"
#include "support/keychain_support.h"

namespace {

// Exercises the SDK's helpers from outside: text is enciphered and read back, secrets pass through
// the keychain, and device facts are read after a chosen profile, screen or interface list is
// installed. That installed state is shared by the whole process, so the device fixture restores
// defaults after a test and the location test resets its manager at both ends. The HTTP exchange
// test talks to a loopback listener whose handlers record what arrived, under a mutex because they
// run on another thread. Results produced elsewhere are read after eventually() or a join.
TEST(ADPlatformXXTEATest, CipherTextLengthFollowsThePlainTextInWholeWordsPlusTheLengthWord) {
    // A word is four bytes and one extra word holds the length, so n bytes of text give 8 *
    // (ceil(n / 4) + 1) hex digits. For "abcde" that is 8 * (2 + 1) = 24. The length counts UTF-8
    // bytes, not characters: "云" is three bytes and still fits one word, hence 16.
    const struct {
        std::string plain;
        std::size_t hexLength;
    } cases[] = {{"a", 16}, {"abcd", 16}, {"abcde", 24}, {"abcdefgh", 24}, {"abcdefghi", 32}, {"云", 16}};
    for (const auto& c : cases) {
        const auto hex = ADPlatformXXTEA::XXTEAEncryptStr(c.plain, "key");
        ASSERT_TRUE(hex) << c.plain;
        EXPECT_EQ(hex->size(), c.hexLength) << c.plain;
        EXPECT_EQ(hex->find_first_not_of("0123456789abcdef"), std::string::npos) << *hex;
        EXPECT_EQ(ADPlatformXXTEA::XXTEADEncryptStr(*hex, "key"), c.plain);
    }
    // Empty text yields no value rather than the hex of a lone length word, so callers must test
    // the result before dereferencing it.
    EXPECT_FALSE(ADPlatformXXTEA::XXTEAEncryptStr("", "key"));
}

TEST(ADPlatformXXTEATest, OnlyTheFirstSixteenKeyBytesCountAndShortKeysArePaddedWithZeros) {
    const std::string plain = "posId=1&aw=640";
    EXPECT_EQ(ADPlatformXXTEA::XXTEAEncryptStr(plain, "0123456789abcdefXYZ"), ADPlatformXXTEA::XXTEAEncryptStr(plain, "0123456789abcdef"));
    // The 11 zero bytes bring "short" to 16. They are appended as a sized string because a literal
    // with embedded zeros would be cut at the first one when converted to std::string.
    EXPECT_EQ(ADPlatformXXTEA::XXTEAEncryptStr(plain, "short"),
              ADPlatformXXTEA::XXTEAEncryptStr(plain, std::string("short") + std::string(11, '\0')));
    // Guards the equalities above: they would also hold if the key were ignored altogether, so one
    // changed letter has to change the output.
    EXPECT_NE(ADPlatformXXTEA::XXTEAEncryptStr(plain, "short"), ADPlatformXXTEA::XXTEAEncryptStr(plain, "shorT"));
    // The emulator's own decipher reads what the SDK writes.
    const auto hex = ADPlatformXXTEA::XXTEAEncryptStr(plain, "0123456789abcdefXYZ");
    // The emulator is given the key already cut to 16 bytes while the SDK got 19, so this also
    // ties the cut to what the receiving side expects.
    EXPECT_EQ(emu::crypto::xxteaDecipherHex(*hex, "0123456789abcdef"), plain);
}

TEST(ADPlatformXXTEATest, HexReadingIgnoresCaseAndRefusesEmptyInputs) {
    EXPECT_EQ(ADPlatformXXTEA::dataForHexString(std::string("0AfF")), ADPlatformXXTEA::dataForHexString(std::string("0aff")));
    // With an odd number of digits the last one fills the high half of its byte and the low half
    // is zero: "abc" reads as ab, c0.
    EXPECT_EQ(ADPlatformXXTEA::dataForHexString(std::string("abc")), (platform::Data{0xab, 0xc0}));
    EXPECT_EQ(ADPlatformXXTEA::hexStringForData(platform::Data{0x00, 0xfe}), "00fe");
    EXPECT_FALSE(ADPlatformXXTEA::XXTEADEncryptStr("", "key"));
    EXPECT_FALSE(ADPlatformXXTEA::XXTEADEncryptStr("00ff", ""));
    // A length word larger than the data fails the decryption.
    EXPECT_FALSE(ADPlatformXXTEA::XXTEADEncryptData(platform::Data(8, 0xff), "key"));
    EXPECT_TRUE(ADPlatformXXTEA::TestXXTEA());
}

TEST(ADPlatformKeyChainTest, SavingTwiceKeepsOneItemWithTheSecondSecret) {
    TemporarySandbox sandbox;
    // The keychain is emptied as well as the sandbox, since the next line expects no secret and
    // one left by an earlier test would be found.
    testsupport::clearKeychain();
    EXPECT_FALSE(ADPlatformUtil::loadAppSecret());
    ADPlatformUtil::saveAppSecret("first");
    ADPlatformUtil::saveAppSecret("second");
    EXPECT_EQ(ADPlatformUtil::loadAppSecret(), "second");
    // The item is a generic password under the store's name, holding a keyed archive.
    const auto raw = platform::Keychain::password("ADPlatformSDKKeyChain", "ADPlatformSDKKeyChain");
    ASSERT_TRUE(raw);
    // "bplist" is the signature that opens a binary property list, the form a keyed archive is
    // written in.
    EXPECT_EQ(std::string(raw->begin(), raw->begin() + 6), "bplist");
    // A damaged item reads as none.
    platform::Keychain::setPassword("ADPlatformSDKKeyChain", "ADPlatformSDKKeyChain", platform::Data{1, 2, 3});
    EXPECT_FALSE(ADPlatformUtil::loadAppSecret());
    ADPlatformKeyChain::deleteWithKey("ADPlatformSDKKeyChain");
    // Asks the keychain directly: loadAppSecret() already returned nothing for the damaged item,
    // so it could not show that the item is gone.
    EXPECT_FALSE(platform::Keychain::password("ADPlatformSDKKeyChain", "ADPlatformSDKKeyChain"));
}

// Every new view saves the secret again while reports of older views read it on other threads:
// a reader never finds the store without it (a report would go out with the wrong key).
TEST(ADPlatformKeyChainTest, ASecretSavedAgainIsNeverMissingForAConcurrentReader) {
    TemporarySandbox sandbox;
    testsupport::clearKeychain();
    ADPlatformUtil::saveAppSecret("secret");
    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, missing{0};
    std::thread reader([&] {
        // Both conditions are needed: the reader carries on while saves are running, and makes at
        // least 200 reads even if the 100 saves finish before it gets going.
        while (!done || reads < 200) {
            // An absent secret and a wrong one both differ from "secret", so either counts as
            // missing.
            if (ADPlatformUtil::loadAppSecret() != "secret") ++missing;
            ++reads;
        }
    });
    for (int i = 0; i < 100; ++i) ADPlatformUtil::saveAppSecret("secret");
    done = true;
    reader.join();
    EXPECT_EQ(missing, 0) << "of " << reads << " reads";
}

class ADPlatformDeviceFactsTest : public adtest::AdFixture {
protected:
    // The profile, interface provider and selected screen outlive the test object, so they are put
    // back here; otherwise a later test would see this one's model or its 5.5-inch screen.
    void TearDown() override {
        platform::Device::setProfile({});
        platform::NetworkInterfaces::setProvider({});
        platform::ui::Screen::main().selectDevice("phone");
        AdFixture::TearDown();
    }
};

TEST_F(ADPlatformDeviceFactsTest, DensityFollowsTheModelTableWithFamilyCatchAlls) {
    // iPhone10,3 expects the same 163 as the much older iPhone3,1, the answer for a model without
    // an entry of its own. Names outside the phone, pod and pad families, such as x86_64 and
    // Watch1,1, must still give a density.
    const std::pair<const char*, const char*> cases[] = {
        {"iPhone7,2", "401"}, {"iPhone8,1", "326"}, {"iPhone10,3", "163"}, {"iPhone3,1", "163"}, {"iPod2,1", "163"},
        {"iPod7,1", "326"},   {"iPad2,5", "132"},   {"iPad5,3", "264"},    {"x86_64", "132"},    {"Watch1,1", "326"},
    };
    for (const auto& [model, dpi] : cases) {
        platform::DeviceProfile profile;
        profile.machine = model;
        platform::Device::setProfile(profile);
        EXPECT_EQ(ADPlatformUtil::getDPI(), dpi) << model;
    }
}

TEST_F(ADPlatformDeviceFactsTest, ScreenAndAdSizesAreInPixelsAtTheRoundedScale) {
    EXPECT_EQ(ADPlatformUtil::getScreenScale(), 2);
    // The default screen is 320 by 568 points, so a scale of 2 gives 640*1136.
    EXPECT_EQ(ADPlatformUtil::getScreenWidthHeight(), "640*1136");
    EXPECT_EQ(ADPlatformUtil::getScreenPixel(320), "640");
    // 50.7 points at scale 2 are 101.4 pixels, reported as a whole number.
    EXPECT_EQ(ADPlatformUtil::getScreenPixel(50.7), "101");
    platform::ui::Screen::main().selectDevice("phone-5.5");
    EXPECT_EQ(ADPlatformUtil::getScreenWidthHeight(), "1242*2208");
}

TEST_F(ADPlatformDeviceFactsTest, InterfaceAddressIsEmptyFromSystemSevenAndWifiIPv4IsPreferred) {
    platform::DeviceProfile profile;
    profile.systemVersion = "9.0";
    profile.mobileNetworkCode = "02";
    platform::Device::setProfile(profile);
    EXPECT_EQ(ADPlatformUtil::getMacAddress(), "");
    EXPECT_EQ(ADPlatformUtil::getMnc(), "02");

    platform::NetworkInterface wifi, cell, down;
    wifi.name = "en0";
    wifi.up = true;
    wifi.ipv4Addresses = {"192.0.2.1", "192.0.2.7"};
    wifi.ipv6Addresses = {"fe80::1"};
    cell.name = "pdp_ip0";
    cell.up = true;
    cell.ipv4Addresses = {"198.51.100.4"};
    down.name = "en1";
    down.ipv4Addresses = {"203.0.113.9"};
    // The lambda holds the interfaces by reference, so clearing wifi.up further down changes the
    // next answer without installing a new provider. It must be replaced before these locals go
    // out of scope, which the empty provider at the end does.
    platform::NetworkInterfaces::setProvider([&] { return std::vector<platform::NetworkInterface>{wifi, cell, down}; });
    EXPECT_EQ(ADPlatformUtil::getIPAddress(true), "192.0.2.7");   // the later address of a family wins
    // Passing false asks for IPv6 first, and en0 has such an address.
    EXPECT_EQ(ADPlatformUtil::getIPAddress(false), "fe80::1");
    const auto all = ADPlatformUtil::getIPAddresses();
    ASSERT_TRUE(all);
    EXPECT_EQ(all->count("en1/ipv4"), 0u);   // interfaces that are down are left out
    EXPECT_EQ(all->at("pdp_ip0/ipv4"), "198.51.100.4");
    wifi.up = false;
    // With en0 down, the preferred Wi-Fi address is gone and the cellular one takes its place.
    EXPECT_EQ(ADPlatformUtil::getIPAddress(true), "198.51.100.4");
    platform::NetworkInterfaces::setProvider([] { return std::vector<platform::NetworkInterface>{}; });
    // With no interface at all the answer is a placeholder address, not an empty string.
    EXPECT_EQ(ADPlatformUtil::getIPAddress(true), "0.0.0.0");
}

TEST_F(ADPlatformDeviceFactsTest, TextHelpers) {
    // Both spellings of a space are decoded, the form style "+" and "%20".
    EXPECT_EQ(ADPlatformUtil::decodeFromPercentEscapeString("a+b%20c"), "a b c");
    // Escaping works on UTF-8 bytes, so "é" becomes two escapes, %C3%A9.
    EXPECT_EQ(ADPlatformUtil::customData("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
    // An odd digit count is refused here, unlike in ADPlatformXXTEA::dataForHexString, which pads
    // it.
    EXPECT_FALSE(ADPlatformUtil::stringToByte("ABC"));
    EXPECT_FALSE(ADPlatformUtil::stringToByte("0G"));
    // Spaces between digits are skipped and lower case is accepted, whereas byteToString writes
    // upper case without separators, so a round trip need not return the same text.
    EXPECT_EQ(ADPlatformUtil::stringToByte("0a ff"), (platform::Data{0x0a, 0xff}));
    EXPECT_EQ(ADPlatformUtil::byteToString({0x0a, 0xff}), "0AFF");
    EXPECT_EQ(ADPlatformLocationManager::standardADPlatformLocationManager().getLocationByString(), "0.000000,0.000000");
}

TEST_F(ADPlatformDeviceFactsTest, TheReachabilityMonitorFeedsTheNetworkStateThroughTheNotification) {
    EXPECT_EQ(ADPlatformUtil::getNetworkStatus(), "");
    EXPECT_FALSE(ADPlatformUtil::isNetFail());
    int heard = 0;
    const auto token = platform::NotificationCenter::defaultCenter().observe(
        kADPlatformReachabilityChangedNotification, nullptr, [&](const platform::Notification& note) {
            ++heard;
            // The cast is unchecked: it relies on the notification's object being the
            // HostReachabilityMonitor that posted it.
            ADPlatformUtil::reachabilityChanged(*static_cast<const platform::HostReachabilityMonitor*>(note.object));
        });
    ADPlatformUtil::registRechabilityChanged();
    setOnline(false);
    // Offline reads as the same empty string as before monitoring began, so the text alone cannot
    // tell the two apart.
    EXPECT_EQ(ADPlatformUtil::getNetworkStatus(), "");
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWWAN);
    ASSERT_TRUE(adtest::eventually([] { return ADPlatformUtil::getNetworkStatus() == "mobile"; }));
    EXPECT_FALSE(ADPlatformUtil::isNetFail());
    setOnline(true);
    EXPECT_EQ(ADPlatformUtil::getNetworkStatus(), "wifi");
    // Offline, mobile and Wi-Fi make three changes; it is a lower bound because further
    // notifications do no harm.
    EXPECT_GE(heard, 3);
}

TEST(JsonHttpClientTest, FormFieldsAreSortedByNameWithTheEscapeSet) {
    // The fields are given out of order and one is a number: the output must be sorted by name,
    // with 20 written as plain text. A space becomes %20, not "+", and the dot in v1.0 stays as it
    // is.
    platform::Dictionary fields{{"version", "v1.0"}, {"appKey", "a b"}, {"paras", "!*'();:@&=+$,/?%#[]"}, {"n", 20}};
    EXPECT_EQ(platform::http::JsonHttpClient::formEncode(fields),
              "appKey=a%20b&n=20&paras=%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D&version=v1.0");
}

}  // namespace

namespace {

TEST_F(ADPlatformDeviceFactsTest, TheLocationStoreKeepsTheFirstFixAndStopsUpdating) {
    platform::LocationManager::reset();
    platform::LocationManager::setAuthorizationStatus(platform::kLocationAuthorizedAlways);
    // A separate store takes the fix, so the shared instance keeps the zero coordinates that
    // TextHelpers expects from it.
    const auto own = std::make_shared<ADPlatformLocationManager>();
    auto& store = *own;
    store.setupLocationManager();
    // The return value counts the managers that received the fix: 1 while the store listens, 0
    // once it has stopped.
    EXPECT_EQ(platform::LocationManager::deliverLocation({31.25, 121.5}), 1);
    // The text puts longitude first, the reverse of the latitude and longitude order in which the
    // fix is delivered.
    EXPECT_EQ(store.getLocationByString(), "121.500000,31.250000");
    EXPECT_EQ(platform::LocationManager::deliverLocation({1, 2}), 0);   // no longer listening
    EXPECT_EQ(store.getLocationByString(), "121.500000,31.250000");
    platform::LocationManager::setLocationServicesEnabled(false);
    store.setupLocationManager();
    EXPECT_EQ(platform::LocationManager::deliverLocation({1, 2}), 0);
    store.stopUpdateLocations();
    platform::LocationManager::reset();
}

// A JSON answer on a loopback listener, and the thread each exchange ran on.
class JsonHttpClientExchangeTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        auto server = std::make_unique<httplib::Server>();
        server->Post("/json", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            contentType = request.get_header_value("Content-Type");
            body = request.body;
            response.set_content(R"({"result":1,"echo":")" + request.get_param_value("b") + "\"}", "application/json");
        });
        server->Get("/text", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("<html>" + request.get_param_value("q") + "</html>", "text/html");
        });
        ASSERT_TRUE(listener.start(std::move(server)));
    }
    void TearDown() override {
        // Members are destroyed in reverse order, so the mutex and strings that the handlers use
        // would go before the listener. Stopping it here comes first.
        listener.stop();
        ClockFixture::TearDown();
    }

    emu::LoopbackServerThread listener;
    std::mutex mutex;
    std::string contentType, body;
};

TEST_F(JsonHttpClientExchangeTest, MainThreadCallsCompleteOnAGlobalQueueAndOthersSynchronously) {
    std::atomic<bool> done{false};
    std::optional<platform::Value> reply;
    bool onMain = true;
    platform::http::JsonHttpClient::post(listener.url() + "/json", {{"b", "x y"}, {"a", 1}},
                                         [&](const std::optional<platform::Value>& r, const std::optional<platform::Error>& e) {
                                             reply = r;
                                             onMain = platform::RunLoop::isMainThread();
                                             EXPECT_FALSE(e);
                                             // Set last, so that once the waiting thread sees it,
                                             // reply and onMain are already written.
                                             done = true;
                                         });
    ASSERT_TRUE(adtest::eventually([&] { return done.load(); }));
    EXPECT_FALSE(onMain);
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["echo"].toText(), "x y");
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(contentType, "application/x-www-form-urlencoded; charset=utf-8");
        // "b" was passed before "a", yet the body is sorted, and the handler still decoded "x%20y"
        // back for the echo.
        EXPECT_EQ(body, "a=1&b=x%20y");
    }

    // Off the main thread the call returns after its completion; a body that is no JSON is an error.
    std::thread worker([&] {
        bool completed = false;
        platform::http::JsonHttpClient::get(listener.url() + "/text", {{"q", "1"}},
                                            [&](const std::optional<platform::Value>& r, const std::optional<platform::Error>& e) {
                                                // Set before the assertions, because a failing
                                                // ASSERT_TRUE returns from this callback and would
                                                // otherwise look like a completion that never ran.
                                                completed = true;
                                                EXPECT_FALSE(r);
                                                ASSERT_TRUE(e);
                                                EXPECT_EQ(e->code, 3840);
                                            });
        EXPECT_TRUE(completed);
        completed = false;
        // Nothing listens on port 1, so the connection itself fails and the error comes from the
        // URL domain instead of from parsing.
        platform::http::JsonHttpClient::post("http://127.0.0.1:1/none", {}, [&](const std::optional<platform::Value>& r,
                                                                              const std::optional<platform::Error>& e) {
            completed = true;
            EXPECT_FALSE(r);
            ASSERT_TRUE(e);
            EXPECT_EQ(e->domain, "NSURLErrorDomain");
        });
        EXPECT_TRUE(completed);
    });
    worker.join();
}

}  // namespace
