// The timeline engine against the loopback emulator: a temporary sandbox, a manual clock, the
// process and the emulator pinned to one time zone, the demo user signed in, and collectors for
// the answers that arrive on the engine's threads.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "CloudAPI/e2e_fixture.h"
#include "photos/service/CloudPhotosManager.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/http.h"
#include "platform/net/reachability.h"
#include "server/emulator.h"
#include "storage/NetWorkManager.h"
#include "storage/Util.h"
#include "support/clock_fixture.h"
#include "support/cloud_client_support.h"
#include "support/emulator_client.h"
#include "support/sandbox_fixture.h"
#include "support/time_zone_fixture.h"

namespace timelinetest {

inline constexpr const char* kDemoLogin = "demo";
inline constexpr const char* kZone = "Asia/Shanghai";
inline constexpr const char* kListPath = "/photo/listPhotoFile.action";
inline constexpr const char* kCoverPath = "/photo/listPhotoCover.action";
inline constexpr const char* kTimeStructurePath = "/photo/getTimeStructure.action";

// Things that arrive on other threads, in order; each arrival wakes the main loop.
template <class T>
using Arrivals = cloudtest::Inbox<T>;

// One call of a list result block.
struct ListAnswer {
    std::optional<CloudPhotoList> day;
    std::optional<CloudPhotoList> noDate;
    std::optional<CloudPhotoList> received;
    std::int64_t code = 0;
};

inline CloudPhotosManager::ListResultBlock collect(const std::shared_ptr<Arrivals<ListAnswer>>& into) {
    return [into](std::optional<CloudPhotoList> day, std::optional<CloudPhotoList> noDate,
                  std::optional<CloudPhotoList> received, std::optional<CloudAPIError> error) {
        into->put(ListAnswer{std::move(day), std::move(noDate), std::move(received), error ? error->code : 0});
    };
}

inline std::size_t placeholders(const CloudPhotoList& list) {
    std::size_t count = 0;
    for (const auto& photo : list) count += photo ? 0 : 1;
    return count;
}

class TimelineTest : public testsupport::ClockFixture {
protected:
    // The zone the process, the client and the emulator share.
    virtual const char* zone() const { return kZone; }
    void SetUp() override {
        ClockFixture::SetUp();
        // The emulator reads dates in the process's zone, the client in the platform's default.
        platform::defaultTimeZone();
        zone_.emplace(zone());
        ASSERT_TRUE(zone_->isSet());
        sandbox_.emplace();
        emulator_ = testsupport::startEmulatorForClient(sandbox_->home() + "/emulator");
        ASSERT_TRUE(emulator_);
        setNetwork(platform::NetworkStatus::ReachableViaWiFi);
        signIn(kDemoLogin);
        manager_ = CloudPhotosManager::create();
        emulator_->clearRequests();
    }

    void TearDown() override {
        if (emulator_) {
            emulator_->holdAnswers(kListPath, false);
            emulator_->holdAnswers(kCoverPath, false);
            emulator_->releaseHeldRequests();
        }
        settle();
        manager_.reset();
        platform::Reachability::reset();
        testsupport::clearClientSession();
        CloudAPI::instance().setServerUrl({});
        platform::http::setExtraCAFile({});
        if (emulator_) emulator_->stop();
        emulator_.reset();
        sandbox_.reset();
        zone_.reset();
        ClockFixture::TearDown();
    }

    void signIn(const std::string& login) { testsupport::signInToEmulator(*emulator_, login); }

    // Another user as far as the per-user files go (no session).
    static void signInLocally(const std::string& login) {
        auto user = std::make_shared<CARespUserInfo>();
        user->loginName = login;
        APIUtil::setUserInfo(std::move(user));
    }

    static void setNetwork(platform::NetworkStatus status) { testsupport::setNetworkState(status); }

    // Waits until no cloud task runs and the main loop has run what was handed to it.
    static void settle() {
        auto& queue = CloudAPITaskManager::instance();
        for (int round = 0; round < 5; ++round) {
            queue.waitUntilAllOperationsAreFinished();
            platform::RunLoop::main().runUntilIdle();
        }
    }

    // A date in the pinned zone.
    static platform::Date at(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
        return *platform::Calendar().date({year, month, day, hour, minute, second, 0});
    }
    static std::int64_t seconds(platform::Date date) { return static_cast<std::int64_t>(date.secondsSince1970); }

    // A picture of the demo user uploaded on 2021-01-02 (the manual clock starts in November 2023), taken at `shot` when given.
    std::int64_t addPhoto(const std::string& name, std::optional<platform::Date> shot) {
        const auto id = emulator_->addPhoto(kDemoLogin, name, seconds(at(2021, 1, 2)),
                                            shot ? std::optional(seconds(*shot)) : std::nullopt);
        EXPECT_TRUE(id);
        return id.value_or(0);
    }
    std::vector<std::int64_t> addPhotos(int count, platform::Date shot, const std::string& prefix = "p") {
        std::vector<std::int64_t> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(addPhoto(prefix + std::to_string(i) + ".jpg", platform::Date{shot.secondsSince1970 + i}));
        return ids;
    }

    // The logged requests to the path.
    std::vector<emu::RecordedRequest> logged(const std::string& path) const {
        std::vector<emu::RecordedRequest> found;
        for (auto& request : emulator_->requestLog())
            if (request.path == path) found.push_back(std::move(request));
        return found;
    }
    // Waits until `count` requests to the path are held by the emulator.
    bool waitHeld(const std::string& path, std::size_t count) const {
        return testsupport::runMainUntil([&] {
            platform::RunLoop::main().post([] {});
            return emulator_->heldRequests(path).size() >= count;
        });
    }

    emu::Emulator& emulator() { return *emulator_; }
    CloudPhotosManager& manager() { return *manager_; }
    std::shared_ptr<CloudPhotosManager> manager_;

private:
    std::optional<testsupport::ScopedTimeZone> zone_;
    std::optional<TemporarySandbox> sandbox_;
    std::unique_ptr<emu::Emulator> emulator_;
};

}  // namespace timelinetest
