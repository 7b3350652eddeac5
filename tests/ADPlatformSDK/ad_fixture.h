// The advertising SDK's tests: a fresh sandbox and keychain, the manual clock, Wi-Fi, and an ad
// server on loopback whose host the SDK's settings name.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ADPlatformSDK/ADPlatformClientAPI.h"
#include "ADPlatformSDK/ADPlatformSettings.h"
#include "ADPlatformSDK/ADPlatformUtil.h"
#include "platform/crypto/keychain.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/http.h"
#include "platform/net/reachability.h"
#include "platform/ui/screen.h"
#include "server/ad_server.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"
#include "support/keychain_support.h"

namespace adtest {

// Runs the main loop until `pred` holds, also when what it waits for runs on other threads.
inline bool eventually(const std::function<bool()>& pred, double realLimitSeconds = testsupport::kHangLimitSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realLimitSeconds);
    while (std::chrono::steady_clock::now() < end)
        if (testsupport::runMainUntil(pred, 0.02)) return true;
    return pred();
}

// Runs until no request is out and the main loop has run what was handed to it: for checks that
// something did not happen, once what could have made it happen has had its turn.
inline void settle() {
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(eventually([] { return platform::http::exchangesInFlight() == 0; })) << "requests keep going out";
        platform::RunLoop::main().runUntilIdle();
    }
}

inline constexpr const char* kAppId = "test-app";
inline constexpr const char* kSecret = "c2VjcmV0LWZvci10aGUtYWQtc2VydmVy";

class AdFixture : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        platform::ui::Screen::main().selectDevice("phone");
        testsupport::clearKeychain();
        platform::Reachability::reset();
        startState();
        server = std::make_unique<emu::AdServer>(kSecret);
        ASSERT_TRUE(server->start());
        ADPlatformSettings::setServerHost(server->host());
        ADPlatformClientAPI::reloadBaseUrl(true);
    }
    void TearDown() override {
        server->stop();
        server.reset();
        ADPlatformSettings::reset();
        startState();
        platform::Reachability::reset();
        ClockFixture::TearDown();
    }

    // The SDK's network state and debug lines as at its start.
    static void startState() {
        ADPlatformUtil::setNetworkStatus("");
        ADPlatformUtil::setNetFail(false);
        ADPlatformUtil::setReachabilityHostName("");
        ADPlatformUtil::clearDebugLines();
    }

    // Switches the network and lets the SDK's monitors hear it.
    void setOnline(bool online) {
        platform::Reachability::setNetworkStatus(online ? platform::NetworkStatus::ReachableViaWiFi
                                                        : platform::NetworkStatus::NotReachable);
        eventually([online] {
            return online ? ADPlatformUtil::getNetworkStatus() == "wifi" : ADPlatformUtil::isNetFail();
        });
    }

    TemporarySandbox sandbox;
    std::unique_ptr<emu::AdServer> server;
};

// A reply of one position with the given creatives (JSON objects as text).
inline std::string replyWith(const std::string& creatives, const std::string& extra = "") {
    return R"({"result":1,)" + extra + R"("position":{"posId":7,"cacheExpire":300,"duration":5,"publishes":[{"creatives":[)" +
           creatives + "]}]}}";
}

// An image creative of the server's picture `image`, with a show tracker on the tracker host.
inline std::string imageCreative(const emu::AdServer& server, const std::string& image, int id = 9,
                                 const std::string& media = R"("event":1,"value":"http%3A%2F%2Fexample.org%2F")") {
    return R"({"creativeId":)" + std::to_string(id) + R"(,"creativeType":1,"pubId":8,"mediaFiles":[{"mediaFileId":10,"type":2,"url":")" +
           server.imageUrl(image) + R"(",)" + media + R"(}],"trackings":[{"et":101,"tkus":[")" + server.trackerUrl() + "/show/" +
           std::to_string(id) + R"("]},{"et":6,"tkus":[")" + server.trackerUrl() + "/close/" + std::to_string(id) + R"("]}]})";
}

}  // namespace adtest
