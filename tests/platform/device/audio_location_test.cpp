// The audio session's interruption notification, the silent keep-awake player and the location
// manager stand-in that the host and tests drive.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/device/audio_session.h"
#include "platform/device/location_manager.h"
#include "platform/device/silent_audio_player.h"
#include "platform/foundation/notification_center.h"

namespace audio_location_test {

// Both posts call the observer on the thread that makes them, and the worker is joined before the
// vectors are read, so the callback can append to them without a lock.
TEST(AudioSessionTest, InterruptionPostsTypeAndOptionOnTheCallingThread) {
    std::vector<platform::Dictionary> heard;
    std::vector<std::thread::id> threads;
    auto token = platform::NotificationCenter::defaultCenter().observe(
        platform::kAudioSessionInterruptionNotification, nullptr, [&](const platform::Notification& note) {
            heard.push_back(note.userInfo);
            threads.push_back(std::this_thread::get_id());
        });
    // With one argument the option key is left out of the dictionary; with two it is put in. The
    // posts give {type 1} from this thread and then {type 0, option 1} from the worker.
    platform::AudioSession::sharedInstance().postInterruption(1);
    std::thread([] { platform::AudioSession::sharedInstance().postInterruption(0, 1); }).join();
    ASSERT_EQ(heard.size(), 2u);
    // The -1 handed to toInt differs from both expected types, so a -1 coming back could not pass
    // for a real one.
    EXPECT_EQ(heard[0].at(platform::kAudioSessionInterruptionTypeKey).toInt(-1), 1);
    EXPECT_FALSE(heard[0].contains(platform::kAudioSessionInterruptionOptionKey));
    EXPECT_EQ(heard[1].at(platform::kAudioSessionInterruptionTypeKey).toInt(-1), 0);
    EXPECT_EQ(heard[1].at(platform::kAudioSessionInterruptionOptionKey).toInt(-1), 1);
    EXPECT_NE(threads[1], std::this_thread::get_id());
}

// The session is one shared object and the player changes it, so it is reset before the test, to
// start from a known state, and again after it, to leave nothing for later tests.
TEST(SilentAudioPlayerTest, MakesThePlaybackSessionActiveAndStartsAndStopsRepeatablyFromAnyThread) {
    platform::AudioSession::sharedInstance().reset();
    {
        // Constructing the player is enough to set the playback category and activate the session;
        // playback itself waits for start().
        platform::SilentAudioPlayer player;
        EXPECT_EQ(platform::AudioSession::sharedInstance().category(), platform::kAudioSessionCategoryPlayback);
        EXPECT_TRUE(platform::AudioSession::sharedInstance().isActive());
        EXPECT_FALSE(player.isPlaying());
        // The second start() and the second stop() each meet a player already in that state and
        // must leave it there. The join comes before isPlaying() is read, so the answer reflects
        // both starts.
        std::thread([&] {
            player.start();
            player.start();
        }).join();
        EXPECT_TRUE(player.isPlaying());
        player.stop();
        player.stop();
        EXPECT_FALSE(player.isPlaying());
        // Started again and left running, so that the destructor at the end of the block meets a
        // playing player. The block also makes the player go before the session is reset.
        player.start();
    }
    platform::AudioSession::sharedInstance().reset();
}

// Keeps all it is told, in order of arrival. Fixes are appended and not replaced, so a test that
// wants the count of one delivery has to clear them first.
class RecordingLocationDelegate : public platform::LocationManagerDelegate {
public:
    void locationManagerDidChangeAuthorizationStatus(int status) override { statuses.push_back(status); }
    void locationManagerDidUpdateLocations(const std::vector<platform::Location>& locations) override {
        fixes.insert(fixes.end(), locations.begin(), locations.end());
    }
    std::vector<int> statuses;
    std::vector<platform::Location> fixes;
};

// Status, the services switch and the request count are static and outlive any one manager, hence
// the reset at both ends.
TEST(LocationManagerTest, StatusChangesReachLiveManagersAndRequestsAreCounted) {
    platform::LocationManager::reset();
    EXPECT_EQ(platform::LocationManager::authorizationStatus(), platform::kLocationNotDetermined);
    EXPECT_TRUE(platform::LocationManager::locationServicesEnabled());
    auto delegate = std::make_shared<RecordingLocationDelegate>();
    auto manager = platform::LocationManager::create();
    manager->setDelegate(delegate);
    manager->requestAlwaysAuthorization();
    EXPECT_EQ(platform::LocationManager::alwaysAuthorizationRequests(), 1);
    platform::LocationManager::setAuthorizationStatus(platform::kLocationAuthorizedAlways);
    // Exactly one entry: neither setting the delegate nor asking for authorization reported a
    // status, only the change to always authorised, whose value is 3. The request merely raised
    // the counter.
    EXPECT_EQ(delegate->statuses, std::vector<int>{3});
    manager.reset();   // a released manager hears nothing
    // The test still holds the delegate, so its unchanged list shows that the released manager was
    // its only route to status changes. The static status changes all the same.
    platform::LocationManager::setAuthorizationStatus(platform::kLocationDenied);
    EXPECT_EQ(delegate->statuses, std::vector<int>{3});
    EXPECT_EQ(platform::LocationManager::authorizationStatus(), platform::kLocationDenied);
    platform::LocationManager::setLocationServicesEnabled(false);
    EXPECT_FALSE(platform::LocationManager::locationServicesEnabled());
    platform::LocationManager::reset();
    EXPECT_EQ(platform::LocationManager::alwaysAuthorizationRequests(), 0);
}

TEST(LocationManagerTest, FixesReachUpdatingManagersOnlyWhenAuthorisedAtAllTimes) {
    platform::LocationManager::reset();
    auto delegate = std::make_shared<RecordingLocationDelegate>();
    auto manager = platform::LocationManager::create();
    manager->setDelegate(delegate);
    // Started once, before any authorization, and never started again: the manager stays an
    // updating one through all the changes below, and each delivery is judged by the status and
    // switch of that moment.
    manager->startUpdatingLocation();
    // Two conditions must hold together. Row three has full authorization with services off and
    // delivers nothing; row four differs only in the switch and delivers.
    const struct {
        int status;
        bool enabled;
        bool delivered;
    } cases[] = {{platform::kLocationNotDetermined, true, false},
                 {platform::kLocationAuthorizedWhenInUse, true, false},
                 {platform::kLocationAuthorizedAlways, false, false},
                 {platform::kLocationAuthorizedAlways, true, true}};
    for (const auto& c : cases) {
        platform::LocationManager::setAuthorizationStatus(c.status);
        platform::LocationManager::setLocationServicesEnabled(c.enabled);
        // Cleared each round so that the size is this round's count. After the last row one fix
        // stays in the list, which the latitude check below the loop reads.
        delegate->fixes.clear();
        // With one manager in play the result is 1 when it got the fix and 0 when it did not.
        EXPECT_EQ(platform::LocationManager::deliverLocation({31.5, 121.25}), c.delivered ? 1 : 0) << c.status;
        ASSERT_EQ(delegate->fixes.size(), c.delivered ? 1u : 0u);
    }
    EXPECT_DOUBLE_EQ(delegate->fixes[0].latitude, 31.5);
    manager->stopUpdatingLocation();   // a manager that stopped hears no more fixes
    // Authorization and services are still on from the last row, so the 0 comes from stopping
    // alone.
    EXPECT_EQ(platform::LocationManager::deliverLocation({1, 2}), 0);
    platform::LocationManager::reset();
}

}  // namespace audio_location_test
