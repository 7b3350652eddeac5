// The two player wrappers over real files on the manual clock: their states, the end of an item,
// the one reload after the transient stream error, seeking, buffer signals, the background.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/AudioPlayManager.h"
#include "media/AudioPlayer.h"
#include "media/MoviePlayer.h"
#include "platform/device/device.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/application_delegate.h"
#include "support/clock_fixture.h"
#include "support/media_files.h"
#include "support/sandbox_fixture.h"

namespace players_test {

// Keeps each report of the audio player in order of arrival, so a test can compare a whole
// sequence of states at once. The state is read back from the player inside the callback, which
// means a report counts with the status the player already shows then.
class AudioRecorder : public AudioPlayerDelegate {
public:
    std::vector<std::int64_t> states;
    // Pairing the outcome with the status at that moment proves the order: {4, true} means the
    // player had moved to 4 before it told the finish.
    std::vector<std::pair<std::int64_t, bool>> finishes;   // state at the time, success
    std::vector<double> ticks;
    void audioPlayerStateChanged(AudioPlayer& player) override { states.push_back(player.status()); }
    void audioPlayerDidFinishPlaying(AudioPlayer& player, bool ok) override { finishes.emplace_back(player.status(), ok); }
    // The player asks this before it ends an item after an error. The plain delegate used further
    // down does not override it, and there the status stays Playing.
    bool implementsAudioPlayerDidFinishPlaying() const override { return true; }
    void audioPlayerDidCurrentPlayTime(double current, double) override { ticks.push_back(current); }
};

class MovieRecorder : public MoviePlayerDelegate {
public:
    std::vector<std::int64_t> states;
    std::vector<std::pair<std::int64_t, bool>> finishes;
    std::vector<double> ticks, buffers;
    int bufferFull = 0;
    void moviePlayerDidChangedStatus(MoviePlayer& p, std::int64_t s) override {
        // The argument and the getter must agree during the callback, so the player has to store
        // its new status before it tells the delegate.
        EXPECT_EQ(p.status(), s);
        states.push_back(s);
    }
    void moviePlayerDidFinishPlayingSuccessfully(MoviePlayer& p, bool ok) override { finishes.emplace_back(p.status(), ok); }
    void moviePlayerDidPlayCurrentTime(MoviePlayer&, double c, double) override { ticks.push_back(c); }
    void moviePlayerDidLoadedBuffer(MoviePlayer&, double s) override { buffers.push_back(s); }
    void moviePlayerDidFinishedLoadedBuffer() override { ++bufferFull; }
};

class PlayersTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        // Saved before a test can call systemVersion(), since the profile is process-wide and
        // TearDown() has to put the same one back.
        profile_ = platform::Device::profile();
    }
    void TearDown() override {
        platform::Device::setProfile(profile_);
        ClockFixture::TearDown();
    }
    // Returns the address even when the write fails. The failed expectation is recorded, and the
    // load that follows then fails as well.
    std::string file(const std::string& name, const std::string& bytes) {
        const auto path = platform::fs::join(sandbox_.home(), name);
        EXPECT_TRUE(platform::fs::writeAtomically(path, std::string_view(bytes)));
        return "file://" + path;
    }
    void systemVersion(const std::string& version) {
        // Starts from the saved profile and not from the current one, so repeated calls in a loop
        // differ in the version alone.
        auto p = profile_;
        p.systemVersion = version;
        platform::Device::setProfile(p);
    }
    // Moves the clock on a tenth of a second at a time while the loads, which run off the main
    // thread, come in.
    bool waitAdvancing(const std::function<bool()>& pred) {
        // Gives up after 400 rounds, which is 40 s of manual clock. The predicate is tested before
        // each step, so the clock stops moving as soon as it holds.
        for (int i = 0; i < 400 && !pred(); ++i) {
            advanceAndRun(0.1);
            runMainUntil(pred, 0.05);
        }
        // Asked once more, so that success during the very last round still counts.
        return pred();
    }
    // As a member it outlives TearDown(), so the addresses made by file() stay valid until the
    // fixture object is destroyed.
    TemporarySandbox sandbox_;
    platform::DeviceProfile profile_;
};

TEST_F(PlayersTest, AudioPlayerPlaysWhenReadyTicksOnceASecondAndReportsFinishedBeforeTheFinishCallback) {
    auto player = AudioPlayer::create();
    auto recorder = std::make_shared<AudioRecorder>();
    player->setDelegate(recorder);
    player->stop();   // nothing loaded and already 0: no report
    EXPECT_TRUE(recorder->states.empty());
    EXPECT_FALSE(player->play());   // nothing to play yet
    ASSERT_TRUE(player->playURL(file("a.wav", testsupport::wavTone(4))));
    EXPECT_EQ(player->status(), AudioPlayer::Loading);
    ASSERT_TRUE(runMainUntil([&] { return player->status() == AudioPlayer::Playing; }));
    EXPECT_TRUE(player->play());   // a second play adds no second observation
    // At one report a second, 2.5 s of play gives 2 ticks. A second observation left by the
    // repeated play() would give 4.
    advanceAndRun(2.5);
    EXPECT_EQ(recorder->ticks.size(), 2u);
    EXPECT_NEAR(player->totalDuration(), 4, 0.01);
    // 2.5 s and 2.0 s make 4.5 s, which is past the end of the 4 s tone, so the finish has to be
    // in by now.
    advanceAndRun(2.0);
    EXPECT_EQ(recorder->states, (std::vector<std::int64_t>{1, 2, 4}));
    ASSERT_EQ(recorder->finishes.size(), 1u);
    EXPECT_EQ(recorder->finishes[0], std::make_pair(std::int64_t{4}, true));
    // Loading again from 4 reports 0 and then 1.
    recorder->states.clear();
    ASSERT_TRUE(player->playURL(file("b.wav", testsupport::wavTone(4))));
    EXPECT_EQ(recorder->states, (std::vector<std::int64_t>{0, 1}));
    // A refused address fails within the call: it returns false, and the Loading state of the
    // previous address drops to Stopped without a turn of the main loop.
    EXPECT_FALSE(player->playURL("ftp://nowhere/c.wav"));
    EXPECT_EQ(player->status(), AudioPlayer::Stopped);
}

TEST_F(PlayersTest, AudioPlayerPausesFromAnyStateAndSeeksOnlyWithinTheSong) {
    auto player = AudioPlayer::create();
    auto recorder = std::make_shared<AudioRecorder>();
    player->setDelegate(recorder);
    // No item exists yet, and the player still goes to 3 and reports it.
    player->pause();
    EXPECT_EQ(recorder->states, (std::vector<std::int64_t>{3}));
    ASSERT_TRUE(player->playURL(file("a.wav", testsupport::wavTone(30))));
    ASSERT_TRUE(runMainUntil([&] { return player->status() == AudioPlayer::Playing; }));
    std::vector<bool> done;
    // Both positions lie outside the 30 s tone. The callbacks come with false before playAtTime()
    // returns, which is why they are checked without running the loop.
    player->playAtTime(-1, [&](bool f) { done.push_back(f); });
    player->playAtTime(40, [&](bool f) { done.push_back(f); });
    EXPECT_EQ(done, (std::vector<bool>{false, false}));
    EXPECT_LT(player->currentTime(), 1);
    // The position is cut to whole seconds and not rounded: 12.7 lands on 12. The narrow tolerance
    // works because the clock is not advanced here.
    player->playAtTime(12.7, [&](bool f) { done.push_back(f); });
    ASSERT_TRUE(runMainUntil([&] { return done.size() == 3; }));
    EXPECT_TRUE(done.back());
    EXPECT_NEAR(player->currentTime(), 12, 1e-6);
}

TEST_F(PlayersTest, AudioPlayerReloadsOnceAfterTheFormatErrorOnSystemEightOnly) {
    struct Case {
        const char* version;
        int loads;   // items made for the address
    };
    // 9.3 reloads just as 8.0 does, so the reload is not tied to one major version; 7.1 stands for
    // the systems that go straight to the failure.
    for (const Case c : {Case{"8.0", 2}, Case{"9.3", 2}, Case{"7.1", 1}}) {
        SCOPED_TRACE(c.version);
        systemVersion(c.version);
        auto player = AudioPlayer::create();
        auto recorder = std::make_shared<AudioRecorder>();
        player->setDelegate(recorder);
        ASSERT_TRUE(player->playURL(file("bad.mp3", testsupport::notMedia())));
        ASSERT_TRUE(waitAdvancing([&] { return !recorder->finishes.empty(); }));
        EXPECT_EQ(recorder->finishes[0], std::make_pair(std::int64_t{5}, false));
        EXPECT_EQ(player->status(), AudioPlayer::Failed);
        // Counts repeats and not loads: on 8.0 two loads give 1, on 7.1 one load gives 0.
        EXPECT_EQ(player->repeatTimes(), c.loads - 1);
        // Each load passes through state 1, so the number of ones in the reports is the number of
        // loads, seen independently of the player's own counter.
        const auto loads = std::count(recorder->states.begin(), recorder->states.end(), 1);
        EXPECT_EQ(loads, c.loads);
    }
}

TEST_F(PlayersTest, AudioPlayerEndsAnyOtherErrorAfterATenthOfASecond) {
    auto player = AudioPlayer::create();
    auto recorder = std::make_shared<AudioRecorder>();
    player->setDelegate(recorder);
    ASSERT_TRUE(player->playURL(file("a.wav", testsupport::wavTone(30))));
    ASSERT_TRUE(runMainUntil([&] { return player->status() == AudioPlayer::Playing; }));
    // The tone itself is playable. The error is put on the item in mid-play, so the failure path
    // is reached from Playing and not from a load.
    player->playerItem()->scriptError(platform::makeMediaError(-11819, platform::kOSStatusErrorDomain, -12345));
    // The two steps bracket the delay: nothing at 0.05 s, the finish by 0.15 s.
    advanceAndRun(0.05);
    EXPECT_TRUE(recorder->finishes.empty());
    advanceAndRun(0.1);
    ASSERT_EQ(recorder->finishes.size(), 1u);
    EXPECT_FALSE(recorder->finishes[0].second);
    // A delegate without the finish callback leaves the state alone.
    auto silent = AudioPlayer::create();
    // The base class itself, with no finish callback announced. The player has nobody to tell the
    // failure to.
    auto plain = std::make_shared<AudioPlayerDelegate>();
    silent->setDelegate(plain);
    ASSERT_TRUE(silent->playURL(file("a.wav", testsupport::wavTone(30))));
    ASSERT_TRUE(runMainUntil([&] { return silent->status() == AudioPlayer::Playing; }));
    silent->playerItem()->scriptError(platform::makeMediaError(-11819, platform::kOSStatusErrorDomain, -1));
    // Twice the delay of the case above, so an ending still under way would show by now.
    advanceAndRun(0.2);
    EXPECT_EQ(silent->status(), AudioPlayer::Playing);
}

TEST_F(PlayersTest, MoviePlayerWaitsInPrepareToPlayUntilTheBufferLetsItPlayAndEndsInStopped) {
    auto movie = MoviePlayer::create();
    auto recorder = std::make_shared<MovieRecorder>();
    movie->setDelegate(recorder);
    // An empty address is refused before any status changes, so the recorder stays empty.
    EXPECT_FALSE(movie->playURL(""));
    EXPECT_TRUE(recorder->states.empty());
    ASSERT_TRUE(movie->playURL(file("v.wav", testsupport::wavTone(5))));
    ASSERT_TRUE(runMainUntil([&] { return movie->status() == MoviePlayer::Playing; }));
    EXPECT_FALSE(recorder->ticks.empty());   // the first time report comes with the ready status
    EXPECT_FALSE(recorder->buffers.empty());
    // The last buffer report reaches the full 5 s of the tone, and the full signal comes once for
    // it.
    EXPECT_NEAR(recorder->buffers.back(), 5, 0.01);
    EXPECT_EQ(recorder->bufferFull, 1);
    ASSERT_TRUE(movie->playbackTimeObserver());
    // Taken as a baseline because reports have already come in with the ready status; what matters
    // is the 3 added by 3 s of play.
    const auto ticks = recorder->ticks.size();
    advanceAndRun(3.0);
    EXPECT_EQ(recorder->ticks.size(), ticks + 3);
    // 3.0 s and 2.5 s run past the 5 s tone. Unlike the audio player, which ends in 4, this one
    // ends in 0.
    advanceAndRun(2.5);
    EXPECT_EQ(recorder->states, (std::vector<std::int64_t>{1, 2, 0}));
    ASSERT_EQ(recorder->finishes.size(), 1u);
    // The status is already 0 inside the finish callback, so a delegate may start the next item
    // from there without the stop overtaking it.
    EXPECT_EQ(recorder->finishes[0], std::make_pair(std::int64_t{0}, true));
}

TEST_F(PlayersTest, MoviePlayerSeeksInWholeSecondsWithinTheItemAndWaitsForTheBuffer) {
    auto movie = MoviePlayer::create();
    auto recorder = std::make_shared<MovieRecorder>();
    movie->setDelegate(recorder);
    ASSERT_TRUE(movie->playURL(file("v.wav", testsupport::wavTone(30))));
    ASSERT_TRUE(runMainUntil([&] { return movie->status() == MoviePlayer::Playing; }));
    std::vector<bool> done;
    // Refused seeks call back with false at once and leave the playback alone: the status is still
    // Playing afterwards.
    movie->seekToTime(-1, [&](bool f) { done.push_back(f); });
    movie->seekToTime(40, [&](bool f) { done.push_back(f); });
    EXPECT_EQ(done, (std::vector<bool>{false, false}));
    EXPECT_EQ(movie->status(), MoviePlayer::Playing);
    // An accepted seek leaves Playing at once, before the seek itself is done. 12.4 is cut to 12.
    movie->seekToTime(12.4, [&](bool f) { done.push_back(f); });
    EXPECT_EQ(movie->status(), MoviePlayer::PrepareToPlay);
    ASSERT_TRUE(runMainUntil([&] { return done.size() == 3; }));
    EXPECT_TRUE(done.back());
    // Exact equality is possible because the player is held in PrepareToPlay and the position does
    // not run on.
    EXPECT_DOUBLE_EQ(movie->currentPlaybackTime(), 12);
    // The buffer signal is what ends the wait. The status changes within this call, with no turn
    // of the loop between.
    movie->playerItem()->scriptLikelyToKeepUp(true);
    EXPECT_EQ(movie->status(), MoviePlayer::Playing);
}

TEST_F(PlayersTest, MoviePlayerBufferSignalsWhilePaused) {
    auto movie = MoviePlayer::create();
    auto recorder = std::make_shared<MovieRecorder>();
    movie->setDelegate(recorder);
    ASSERT_TRUE(movie->playURL(file("v.wav", testsupport::wavTone(30))));
    ASSERT_TRUE(runMainUntil([&] { return movie->status() == MoviePlayer::Playing; }));
    movie->pause();
    // Loading the file may already have raised the signal, so the check counts from here.
    const int full = recorder->bufferFull;
    movie->playerItem()->scriptBufferFull(true);
    EXPECT_EQ(recorder->bufferFull, full + 1);
    EXPECT_EQ(movie->status(), MoviePlayer::Paused);   // buffer full does not play a paused video
    // An empty buffer does move a paused player, in contrast to the full one above.
    movie->playerItem()->scriptBufferEmpty(true);
    EXPECT_EQ(movie->status(), MoviePlayer::PrepareToPlay);
}

TEST_F(PlayersTest, MoviePlayerRetriesTheFormatErrorOnceButNotOnSystemSeven) {
    for (const auto& [version, retries] : {std::pair{"8.0", 1u}, std::pair{"7.0", 0u}}) {
        SCOPED_TRACE(version);
        systemVersion(version);
        auto movie = MoviePlayer::create();
        auto recorder = std::make_shared<MovieRecorder>();
        movie->setDelegate(recorder);
        ASSERT_TRUE(movie->playURL(file("bad.mp4", testsupport::notMedia())));
        ASSERT_TRUE(waitAdvancing([&] { return !recorder->finishes.empty(); }));
        // This is the first finish told. If the first failure were reported before the retry, the
        // wait would end early and the retry count below would be 0 on 8.0.
        EXPECT_EQ(recorder->finishes[0], std::make_pair(std::int64_t{5}, false));
        EXPECT_EQ(movie->retryTimes(), retries);
    }
}

TEST_F(PlayersTest, MoviePlayerPausesInTheBackgroundAndResumesOnlyWhenReady) {
    // The smallest delegate that lets the application loop launch; the player is driven by the
    // loop's background and foreground events.
    struct App : platform::ui::ApplicationDelegate {
        bool didFinishLaunching(const platform::Dictionary&) override { return true; }
    };
    auto& loop = platform::ui::ApplicationLoop::instance();
    loop.launch(std::make_shared<App>());
    auto movie = MoviePlayer::create();
    ASSERT_TRUE(movie->playURL(file("v.wav", testsupport::wavTone(30))));
    ASSERT_TRUE(runMainUntil([&] { return movie->status() == MoviePlayer::Playing; }));
    loop.enterBackground();
    EXPECT_EQ(movie->status(), MoviePlayer::Paused);
    // Marks the pause as caused by the background, which is what entitles the player to resume on
    // return. It is cleared again once playback is back.
    EXPECT_TRUE(movie->pauseByEnterBackground());
    loop.enterForeground();
    loop.becomeActive();
    EXPECT_EQ(movie->status(), MoviePlayer::Playing);
    EXPECT_FALSE(movie->pauseByEnterBackground());
    // Preparing in the background: on return the player is not ready yet and stays paused.
    ASSERT_TRUE(movie->playURL("http://127.0.0.1:9/never.mp4"));
    // The player is still preparing here, so there is no playback to resume when the application
    // returns.
    loop.enterBackground();
    EXPECT_EQ(movie->status(), MoviePlayer::Paused);
    loop.enterForeground();
    loop.becomeActive();
    EXPECT_EQ(movie->status(), MoviePlayer::Paused);
    // The load is ended before the shared loop is reset, so that later tests start with neither.
    movie->stop();
    loop.reset();
}

TEST_F(PlayersTest, TheHookedOperationsRunThroughTheInterceptors) {
    std::vector<std::string> seen;
    // The handler holds a reference to the local list, so both hooks must be removed before the
    // test ends, or later calls would write into a dead vector.
    const auto a = platform::Interceptors::install<bool(AudioPlayer&, const std::string&)>(
        "AudioPlayer", "AudioPlayer::playURL", platform::Interceptors::Scope::ClassAndSubclasses,
        [&](AudioPlayer& p, const std::string& url, const auto& next) {
            seen.push_back("playURL");
            // Passing on the result keeps the hooked call's outcome for its caller; the
            // expectation on playURL() below depends on it.
            return next(p, url);
        });
    const auto b = platform::Interceptors::install<void(MoviePlayer&, platform::PlayerItem*)>(
        "MoviePlayer", "MoviePlayer::playerItemDidReachEnd", platform::Interceptors::Scope::ClassAndSubclasses,
        [&](MoviePlayer& p, platform::PlayerItem* item, const auto& next) {
            // Read before the operation itself runs, hence "end:2": the movie is still Playing
            // when its end arrives. After next() it would read 0.
            seen.push_back("end:" + std::to_string(p.status()));
            next(p, item);
        });
    auto player = AudioPlayer::create();
    EXPECT_TRUE(player->playURL(file("a.wav", testsupport::wavTone(1))));
    auto movie = MoviePlayer::create();
    ASSERT_TRUE(movie->playURL(file("v.wav", testsupport::wavTone(1))));
    ASSERT_TRUE(runMainUntil([&] { return movie->status() == MoviePlayer::Playing; }));
    // Past the end of both 1 s tones. The movie's own playURL() is not hooked, so the list holds
    // one "playURL".
    advanceAndRun(1.5);
    platform::Interceptors::remove(a);
    platform::Interceptors::remove(b);
    EXPECT_EQ(seen, (std::vector<std::string>{"playURL", "end:2"}));
}

}  // namespace players_test
