// The background keep-alive: registrations counted once and held weakly, the silence stepping
// aside for music and interruptions, the re-posted interruption, the background run and the
// location runner.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "backup/BackgroundLocationRunner.h"
#include "backup/DeepSleepPreventerCenter.h"
#include "media/AudioPlayManager.h"
#include "platform/device/audio_session.h"
#include "platform/device/silent_audio_player.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application_delegate.h"
#include "support/clock_fixture.h"
#include "support/media_files.h"

namespace keep_alive_test {

// Gives each test a centre of its own, while the music player, the audio session and the process's
// own centre are shared by all of them. What a test does to the shared ones has to be undone in
// TearDown(), or the next test starts with music playing or a session still interrupted.
class KeepAliveTest : public ::testing::Test {
protected:
    void SetUp() override { center_ = DeepSleepPreventerCenter::create(); }
    void TearDown() override {
        // Changes still on the queues are let through before the centre is released and the shared
        // player and session are put back.
        settle();
        center_.reset();
        AudioPlayManager::instance().player()->stop();
        platform::AudioSession::sharedInstance().reset();
        std::filesystem::remove(tone_);
    }
    // The music engine's player moved to `state` through the platform's player (a tone file), and
    // the state announced as the engine announces it for a song of its list.
    void music(AudioPlayManager::Status state) {
        const auto& player = AudioPlayManager::instance().player();
        switch (state) {
        case AudioPlayManager::Playing:
            // A paused player resumes where it was. The break leaves only the switch, so the wait
            // and the announcement below still follow.
            if (player->status() == AudioPlayManager::Paused) {
                player->play();
                break;
            }
            // The temporary stream closes the file at the end of this statement, so the tone is
            // complete before the player opens it.
            if (!std::filesystem::exists(tone_)) std::ofstream(tone_, std::ios::binary) << testsupport::wavTone(30);
            player->playURL("file://" + tone_.string());
            break;
        case AudioPlayManager::Paused: player->pause(); break;
        case AudioPlayManager::Stopped: player->stop(); break;
        default: break;
        }
        // Ended takes the default branch and leaves the player as it is, so there is no such
        // status to wait for; it is only announced. A failed wait returns from music() alone, and
        // the test goes on without the announcement.
        if (state != AudioPlayManager::Ended)
            ASSERT_TRUE(testsupport::runMainUntil([&] { return AudioPlayManager::instance().playerStatus() == state; }));
        platform::NotificationCenter::defaultCenter().post(APMAudioItemStateChangedNotification, nullptr,
                                                           {{APMAudioStateKey, platform::Value(std::int64_t{state})}});
    }
    // Waits until the centre (and the process's own, which hears the same events) has made the
    // changes asked so far.
    void settle() {
        // An empty block run with sync() returns once the blocks queued before it have run.
        center_->workingQueue()->sync([] {});
        DeepSleepPreventerCenter::instance()->workingQueue()->sync([] {});
    }
    // Registrations take effect on the centre's queue, so the player is asked only after settle().
    bool playing() {
        settle();
        return center_->deepSleepPreventer().isPlaying();
    }
    // Only the identity of the object counts, so a bare int will do; objects alive at the same
    // time have different addresses.
    static std::shared_ptr<const void> engine() { return std::make_shared<int>(0); }

    std::shared_ptr<DeepSleepPreventerCenter> center_;
    // The process id keeps test processes running side by side from removing each other's tone.
    const std::filesystem::path tone_ =
        std::filesystem::temp_directory_path() / ("keep-alive-tone-" + std::to_string(::getpid()) + ".wav");
};

TEST_F(KeepAliveTest, SilencePlaysWhileAnyEngineIsRegisteredAndRegisteringTwiceCountsOnce) {
    const auto a = engine(), b = engine();
    center_->stopPreventSleep(a);   // never registered: nothing changes
    EXPECT_FALSE(playing());
    EXPECT_FALSE(center_->preventing());
    center_->startPreventSleep(a);
    // Were this counted again, a, a and b would make three, and the two stops below would leave
    // one registered with the silence still playing.
    center_->startPreventSleep(a);
    center_->startPreventSleep(b);
    EXPECT_TRUE(playing());
    center_->stopPreventSleep(a);
    EXPECT_TRUE(playing());
    EXPECT_TRUE(center_->preventing());
    center_->stopPreventSleep(b);
    EXPECT_FALSE(playing());
    EXPECT_FALSE(center_->preventing());
}

TEST_F(KeepAliveTest, AnEngineThatNoLongerExistsStopsCounting) {
    auto gone = engine();
    const auto kept = engine();
    center_->startPreventSleep(gone);
    // Drops the last strong reference without a stop. If the centre still counted this engine, one
    // registration would remain after `kept` stops.
    gone.reset();
    center_->startPreventSleep(kept);
    center_->stopPreventSleep(kept);
    EXPECT_FALSE(playing());
    EXPECT_FALSE(center_->preventing());
}

TEST_F(KeepAliveTest, MusicKeepsTheSilenceAwayUntilItPausesOrStops) {
    // Music starts before the registration, so registering itself has to notice it: preventing()
    // turns true while the silence stays off.
    music(AudioPlayManager::Playing);
    const auto a = engine();
    center_->startPreventSleep(a);
    EXPECT_FALSE(playing());
    EXPECT_TRUE(center_->preventing());
    music(AudioPlayManager::Paused);
    EXPECT_TRUE(playing());
    music(AudioPlayManager::Playing);
    EXPECT_FALSE(playing());
    // The player is in fact still playing here; only the announcement says Ended.
    music(AudioPlayManager::Ended);   // other states change nothing
    EXPECT_FALSE(playing());
    music(AudioPlayManager::Stopped);
    EXPECT_TRUE(playing());
    center_->stopPreventSleep(a);
}

TEST_F(KeepAliveTest, InterruptionIsRepostedWithTheStateBeforeItAndPausesTheSilence) {
    std::vector<platform::Dictionary> reposts;
    // Declared after `reposts`, so the token is destroyed before the vector its callback writes
    // to.
    auto token = platform::NotificationCenter::defaultCenter().observe(
        DeepSleepPreventerCenterDidGetAVAudioSessionInterrupion, nullptr,
        [&](const platform::Notification& note) { reposts.push_back(note.userInfo); });
    const auto a = engine();
    center_->startPreventSleep(a);
    EXPECT_TRUE(playing());
    platform::AudioSession::sharedInstance().postInterruption(1);
    EXPECT_FALSE(playing());
    EXPECT_TRUE(center_->bInterrupted());
    platform::AudioSession::sharedInstance().postInterruption(0, 1);
    EXPECT_TRUE(playing());
    // Every centre alive re-posts (the process's own too, once made): each began one says the
    // session was not interrupted before, each ended one that it was, with the platform's keys.
    int began = 0, ended = 0;
    for (const auto& info : reposts) {
        // The fallbacks are values that fail the checks: -1 is neither type, and the toBool()
        // defaults are the opposite of what is expected.
        const auto type = info.at(platform::kAudioSessionInterruptionTypeKey).toInt(-1);
        if (type == 1) {
            ++began;
            EXPECT_FALSE(info.at(bInterruptedKey).toBool(true));
        } else {
            ++ended;
            EXPECT_EQ(type, 0);
            EXPECT_EQ(info.at(platform::kAudioSessionInterruptionOptionKey).toInt(-1), 1);
            EXPECT_TRUE(info.at(bInterruptedKey).toBool(false));
        }
    }
    // One or two centres may be alive, so the exact number is left open; each re-posts both the
    // beginning and the end, which makes the two counts equal.
    EXPECT_GE(began, 1);
    EXPECT_EQ(began, ended);
    center_->stopPreventSleep(a);
}

class InertApp : public platform::ui::ApplicationDelegate {
public:
    bool didFinishLaunching(const platform::Dictionary&) override { return true; }
};

TEST_F(KeepAliveTest, RegisteredDuringAnInterruptionTheSilenceWaitsForTheAppToBecomeActive) {
    auto& app = platform::ui::ApplicationLoop::instance();
    app.reset();
    app.launch(std::make_shared<InertApp>());
    // Made inactive first, so that becomeActive() below is a real change of state.
    app.resignActive();
    platform::AudioSession::sharedInstance().postInterruption(1);
    const auto a = engine();
    center_->startPreventSleep(a);
    EXPECT_FALSE(playing());
    // The interruption has not ended yet; becoming active is enough to start the silence.
    app.becomeActive();
    EXPECT_TRUE(playing());
    // Unregistered before the interruption ends, so that its end has no silence to bring back.
    center_->stopPreventSleep(a);
    platform::AudioSession::sharedInstance().postInterruption(0);
    app.reset();
}

TEST(BackgroundRunCenterTest, CountsAsRegisteredFromStartToFinishAndHandsBackZero) {
    auto center = DeepSleepPreventerCenter::create();
    auto run = std::make_shared<BackgroundRunCenter>(center);
    std::vector<int> results;
    run->startBackgroundRunTaskWithCompleteHandleBlock([&](int result) { results.push_back(result); });
    // The registration is made on the centre's queue, so the player is looked at only after this.
    center->workingQueue()->sync([] {});
    EXPECT_TRUE(center->deepSleepPreventer().isPlaying());
    run->finishBackgroundRunTask();
    center->workingQueue()->sync([] {});
    EXPECT_FALSE(center->deepSleepPreventer().isPlaying());
    // Passing null does not clear the callback of the first run, so the second finish calls it
    // again and the results are {0, 0}.
    run->startBackgroundRunTaskWithCompleteHandleBlock(nullptr);   // the stored callback is kept
    run->finishBackgroundRunTask();
    // Read before the queue is drained: the callback has run by the time the finish returns.
    EXPECT_EQ(results, (std::vector<int>{0, 0}));
    center->workingQueue()->sync([] {});
    platform::AudioSession::sharedInstance().reset();
}

TEST(BackgroundLocationRunnerTest, AuthorizationAnswersByStatus) {
    struct Case {
        bool enabled;
        int status;
        std::optional<std::pair<int, bool>> answer;   // none: no callback at once
    };
    // With services off the answer comes at once, whatever the status: {3, false}. With services
    // on, 2 is answered at once as {2, true}, while 3 and 4 bring no callback during the call.
    for (const Case& c : {Case{false, 3, std::pair{3, false}}, Case{true, 2, std::pair{2, true}},
                          Case{true, 3, std::nullopt}, Case{true, 4, std::nullopt}}) {
        platform::LocationManager::reset();
        platform::LocationManager::setLocationServicesEnabled(c.enabled);
        platform::LocationManager::setAuthorizationStatus(c.status);
        auto runner = std::make_shared<BackgroundLocationRunner>();
        std::optional<std::pair<int, bool>> heard;
        runner->requestAuthorization([&](std::int32_t status, bool enabled) { heard = std::pair{status, enabled}; });
        EXPECT_EQ(heard, c.answer) << "status " << c.status << ", enabled " << c.enabled;
        // All four statuses are already decided, so the user is not asked again.
        EXPECT_EQ(platform::LocationManager::alwaysAuthorizationRequests(), 0);
    }
    platform::LocationManager::reset();
}

TEST(BackgroundLocationRunnerTest, UndeterminedAsksForAlwaysAndAnswersWithTheFirstDecision) {
    platform::LocationManager::reset();
    auto runner = std::make_shared<BackgroundLocationRunner>();
    std::vector<std::pair<int, bool>> heard;
    runner->requestAuthorization([&](std::int32_t status, bool enabled) { heard.emplace_back(status, enabled); });
    EXPECT_EQ(platform::LocationManager::alwaysAuthorizationRequests(), 1);
    const auto& manager = runner->getLocationManager();
    EXPECT_EQ(manager->desiredAccuracy, platform::kLocationAccuracyBestForNavigation);
    EXPECT_FALSE(manager->pausesLocationUpdatesAutomatically);
    EXPECT_TRUE(heard.empty());
    // The first decision answers {3, true} and uses the callback up; the second change of status
    // finds none, so `heard` keeps one entry.
    platform::LocationManager::setAuthorizationStatus(platform::kLocationAuthorizedAlways);
    platform::LocationManager::setAuthorizationStatus(platform::kLocationAuthorizedWhenInUse);   // cleared after one
    EXPECT_EQ(heard, (std::vector<std::pair<int, bool>>{{3, true}}));
    runner->startUpadteLocation();
    EXPECT_TRUE(manager->isUpdatingLocation());
    platform::LocationManager::setAuthorizationStatus(platform::kLocationDenied);
    runner->stopUpadteLocation();   // denied: left as it is
    EXPECT_TRUE(manager->isUpdatingLocation());
    // The location state belongs to the process; without this the denial would carry over into
    // later tests.
    platform::LocationManager::reset();
}

}  // namespace keep_alive_test
