// The music engine against the emulator over loopback, on the manual clock: addresses asked and
// streamed, songs played from finished downloads, stepping by mode, failures, caching, remote
// control, interruptions, the video start, sign-out and the saved play list.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "media/AudioPlayManager.h"
#include "media/music_engine_support.h"
#include "media/MoviePlayer.h"
#include "platform/device/device.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/thread.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/http.h"
#include "platform/net/reachability.h"
#include "platform/ui/application_delegate.h"
#include "platform/foundation/sandbox.h"
#include "storage/Util.h"
#include "support/hang_guard.h"
#include "support/media_files.h"
#include "support/sandbox_fixture.h"
#include "support/work_under_way.h"
#include "transfer/download_support.h"
#include "transfer/engine/NetworkMonitorManager.h"

extern char** environ;

namespace music_engine_test {

using Files = AudioPlayManager::FileList;

// The home whose defaults a launched test reads, when the launching test gives one.
constexpr const char* kLaunchHomeVariable = "CV_MUSIC_LAUNCH_HOME";

// Runs one test of this executable in a new process, which starts as a launch of the app does: no
// music engine yet. `home`, when given, is the home whose defaults it finds. True when it passed.
bool passesInANewProcess(const std::string& test, const std::string& home = {}) {
    const std::string filter = "--gtest_filter=" + test;
    std::string disabled = "--gtest_also_run_disabled_tests";
    std::string self = "/proc/self/exe";
    std::vector<char*> argv{self.data(), const_cast<char*>(filter.c_str()), disabled.data(), nullptr};
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with(std::string(kLaunchHomeVariable) + "=")) variables.emplace_back(*e);
    if (!home.empty()) variables.push_back(std::string(kLaunchHomeVariable) + "=" + home);
    std::vector<char*> envp;
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
        ADD_FAILURE() << "could not start " << test;
        return false;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class MusicEngineTest : public downloadtest::DownloadFixture {
protected:
    // Runs the clock on by a second, waiting for the work under way to end before each step and after.
    void letWorkEnd() {
        ASSERT_TRUE(testsupport::letWorkEnd([this](double seconds) { advanceAndRun(seconds); }));
    }

    std::map<std::string, std::string> files() const override {
        std::map<std::string, std::string> songs;
        for (int i = 0; i < 5; ++i) songs["s" + std::to_string(i) + ".wav"] = testsupport::wavTone(6, 8000, 300 + 50 * i);
        songs["short.wav"] = testsupport::wavTone(2);
        songs["bad0.mp3"] = testsupport::notMedia();
        songs["bad1.mp3"] = testsupport::notMedia() + "1";
        songs["bad2.mp3"] = testsupport::notMedia() + "2";
        return songs;
    }

    void SetUp() override {
        DownloadFixture::SetUp();
        profile_ = platform::Device::profile();
        // The mobile-data gate is process-wide: another suite's test may leave its question or its answer.
        NetworkMonitorManager::instance().reset();
        testsupport::resetMusicEngine();
        GeneralDownloadManager::instance()->reloadDownloadList();
        letWorkEnd();
        auto& center = platform::NotificationCenter::defaultCenter();
        tokens_.push_back(center.observe(APMAudioPlayingIndexChangedNotification, nullptr, [this](const platform::Notification& n) {
            indexes.push_back(n.userInfo.at(APMAudioCurIndex).toInt());
        }));
        tokens_.push_back(center.observe(APMAudioItemStateChangedNotification, nullptr, [this](const platform::Notification& n) {
            states.push_back(n.userInfo.at(APMAudioStateKey).toInt());
        }));
    }

    void TearDown() override {
        tokens_.clear();
        testsupport::endMusicEngineWork([this](double seconds) {
            advanceAndRun(seconds);
            letWorkEnd();
        });
        GeneralDownloadManager::instance()->removeAll();
        letWorkEnd();
        platform::Device::setProfile(profile_);
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        NetworkMonitorManager::instance().reset();
        platform::Reachability::reset();
        DownloadFixture::TearDown();
    }

    static AudioPlayManager& engine() { return AudioPlayManager::instance(); }

    Files songs(std::initializer_list<const char*> names) {
        Files list;
        for (const char* name : names) list.push_back(remoteFile(name));
        return list;
    }
    Files fiveSongs() { return songs({"s0.wav", "s1.wav", "s2.wav", "s3.wav", "s4.wav"}); }

    std::vector<emu::RecordedRequest> addressRequests() {
        std::vector<emu::RecordedRequest> found;
        for (const auto& r : emulator().requestLog())
            if (r.path == "/getFileDownloadUrl.action") found.push_back(r);
        return found;
    }
    static std::string param(const emu::RecordedRequest& r, const std::string& name) {
        for (const auto& [k, v] : r.params)
            if (k == name) return v;
        return {};
    }
    bool playingSong(std::int64_t index) {
        return waitFor([&] { return engine().playerStatus() == AudioPlayManager::Playing && engine().currentPlayingItemIndex() == index; });
    }

    std::vector<std::int64_t> indexes, states;
    platform::DeviceProfile profile_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> tokens_;
};

// Run by the tests below, each in a process of its own that has no engine yet.
class MusicEngineLaunchTest : public SandboxFixture {};

TEST_F(MusicEngineLaunchTest, DISABLED_AFreshEngineStandsStillInCircleMode) {
    auto& engine = AudioPlayManager::instance();
    EXPECT_EQ(engine.curMode(), 1);
    EXPECT_EQ(engine.currentPlayingItemIndex(), -1);
    EXPECT_EQ(engine.playerStatus(), 0);
    EXPECT_EQ(engine.currentPlayingItem(), nullptr);
    EXPECT_FALSE(engine.hasFileListInMemory());
    EXPECT_FALSE(engine.userInfo());
    EXPECT_FALSE(engine.userInfoLoadFromCache());
}

TEST_F(MusicEngineLaunchTest, DISABLED_ALaunchFindsTheFolderRecordInTheDefaults) {
    const char* home = std::getenv(kLaunchHomeVariable);
    ASSERT_TRUE(home);
    ASSERT_TRUE(platform::Sandbox::setHome(home));
    auto& engine = AudioPlayManager::instance();
    EXPECT_TRUE(engine.userInfoLoadFromCache());
    EXPECT_EQ(engine.userInfo(), (platform::Dictionary{{"CURRENTFOLDEID", 42LL}, {"CURRENTSFOLDEID", -11LL}, {"ACURRENTPAGENUM", 2}}));
    engine.setUserInfo(engine.userInfo());
    EXPECT_FALSE(engine.userInfoLoadFromCache());
}

TEST_F(MusicEngineTest, AFreshEngineStandsStillInCircleMode) {
    EXPECT_TRUE(passesInANewProcess("MusicEngineLaunchTest.DISABLED_AFreshEngineStandsStillInCircleMode"));
}

TEST_F(MusicEngineTest, PlayingAListAsksTheAddressOfTheChosenSongAndStreamsIt) {
    const auto list = fiveSongs();
    emulator().clearRequests();
    engine().playFileList(list, 2);
    ASSERT_FALSE(indexes.empty());
    EXPECT_EQ(indexes.front(), 2);
    ASSERT_TRUE(playingSong(2));
    const auto requests = addressRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(param(requests[0], "flag"), "1");
    EXPECT_EQ(param(requests[0], "dt"), "3");
    EXPECT_EQ(param(requests[0], "fileId"), std::to_string(list[2]->fileId));
    EXPECT_EQ(engine().currentPlayingItem()->fileName, "s2.wav");
    EXPECT_EQ(engine().player()->currentUrl().rfind("http", 0), 0u);
    EXPECT_TRUE(platform::ui::ApplicationLoop::instance().isReceivingRemoteControlEvents());
    EXPECT_EQ(std::vector<std::int64_t>(states.begin(), states.begin() + 2), (std::vector<std::int64_t>{1, 2}));
}

TEST_F(MusicEngineTest, AStreamedSongIsQueuedForDownloadFiveSecondsIntoItEvenAfterASkipAndThenPlaysFromTheFile) {
    const auto list = fiveSongs();
    engine().playFileList(list, 0);
    ASSERT_TRUE(playingSong(0));
    auto general = GeneralDownloadManager::instance();
    engine().nextPlay();   // skipped before the 5 s are over
    ASSERT_TRUE(playingSong(1));
    EXPECT_FALSE(general->GetDownloadTaskByFileId(list[0]->fileId));
    ASSERT_TRUE(waitFor([&] { return general->GetDownloadTaskByFileId(list[0]->fileId) && general->GetDownloadTaskByFileId(list[1]->fileId); }));
    // Once downloaded, the song plays from its file: no address, no mobile-data question even on cellular.
    ASSERT_TRUE(waitFor([&] {
        return DownloadManager::getDownloadState(general->GetDownloadTaskByFileId(list[0]->fileId)) == 1 &&
               DownloadManager::getDownloadState(general->GetDownloadTaskByFileId(list[1]->fileId)) == 1;
    }));
    const auto finished = general->GetDownloadTaskByFileId(list[0]->fileId);
    engine().stop();
    // A later song may have streamed while the downloads ran: its requests end before the count starts.
    ASSERT_TRUE(waitFor([] { return platform::http::exchangesInFlight() == 0; }));
    letWorkEnd();
    ASSERT_TRUE(waitFor([] { return platform::http::exchangesInFlight() == 0; }));
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWWAN);
    emulator().clearRequests();
    engine().playFileList(list, 0);
    ASSERT_TRUE(playingSong(0));
    // The song played asks for no address (a later song's download may still ask for its own).
    const auto addressesOfTheFirst = [&] {
        std::size_t count = 0;
        for (const auto& request : addressRequests())
            count += param(request, "fileId") == std::to_string(list[0]->fileId);
        return count;
    };
    EXPECT_EQ(addressesOfTheFirst(), 0u);
    EXPECT_EQ(engine().player()->currentUrl().rfind("file://", 0), 0u);
    EXPECT_FALSE(engine().pauseByNetworkMonitor());
    // A song already downloaded is not queued again.
    advanceAndRun(6);
    letWorkEnd();
    EXPECT_EQ(general->GetDownloadTaskByFileId(list[0]->fileId), finished);
    EXPECT_EQ(addressesOfTheFirst(), 0u);
}

TEST_F(MusicEngineTest, StreamingOnCellularWaitsForTheMobileDataAnswer) {
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWWAN);
    NetworkMonitorManager::instance().clearNextShowAlertDate();
    const auto list = songs({"s0.wav", "s1.wav"});
    engine().playFileList(list, 0);
    EXPECT_TRUE(engine().pauseByNetworkMonitor());
    EXPECT_EQ(engine().playState(), 0);
    letWorkEnd();
    EXPECT_EQ(engine().playerStatus(), 0);   // the answer that came meanwhile was dropped
    engine().networkMonitorShouldKeepOnTask();
    ASSERT_TRUE(playingSong(0));
}

TEST_F(MusicEngineTest, StepsFollowTheModeAndWrapAtTheEnds) {
    const auto list = fiveSongs();
    engine().playFileList(list, 4);
    ASSERT_TRUE(playingSong(4));
    indexes.clear();
    engine().nextPlay();   // circle: after the last comes the first
    EXPECT_EQ(engine().currentPlayingItemIndex(), 0);
    EXPECT_EQ(indexes, (std::vector<std::int64_t>{0, 0}));
    indexes.clear();
    engine().prePlay();    // before the first: the first again
    EXPECT_EQ(engine().currentPlayingItemIndex(), 0);
    EXPECT_EQ(indexes, (std::vector<std::int64_t>{0}));
    engine().setCurMode(0);
    engine().prePlay();
    EXPECT_EQ(engine().currentPlayingItemIndex(), 0);
    engine().nextPlay();   // single mode still steps on a button
    EXPECT_EQ(engine().currentPlayingItemIndex(), 1);
    EXPECT_TRUE(engine().canPlayNext());
    engine().setCurMode(7);   // no such mode: nothing happens
    engine().nextPlay();
    EXPECT_EQ(engine().currentPlayingItemIndex(), 1);
}

TEST_F(MusicEngineTest, InSingleModeTheEndOfASongStartsItAgain) {
    const auto list = songs({"s0.wav", "short.wav", "s2.wav"});
    engine().setCurMode(0);
    engine().playFileList(list, 1);
    ASSERT_TRUE(playingSong(1));
    emulator().clearRequests();
    indexes.clear();
    ASSERT_TRUE(waitFor([&] { return std::count(states.begin(), states.end(), 4) == 1; }));
    ASSERT_TRUE(playingSong(1));
    EXPECT_EQ(indexes, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(addressRequests().size(), 1u);
}

TEST_F(MusicEngineTest, AFailedSongMovesOnTwoSecondsLaterUnlessPausedOrAlone) {
    auto p = profile_;
    p.systemVersion = "7.1";   // no reload: the failure comes at once
    platform::Device::setProfile(p);
    const auto three = songs({"bad0.mp3", "bad1.mp3", "s2.wav"});
    engine().playFileList(three, 0);
    ASSERT_TRUE(waitFor([&] { return engine().playerStatus() == AudioPlayManager::Failed; }));
    advanceAndRun(1.5);
    EXPECT_EQ(engine().currentPlayingItemIndex(), 0);
    ASSERT_TRUE(waitFor([&] { return engine().currentPlayingItemIndex() == 1; }));
    // The second bad song fails too; a pause within the 2 s keeps it there.
    ASSERT_TRUE(waitFor([&] { return engine().playerStatus() == AudioPlayManager::Failed; }));
    engine().pause();
    advanceAndRun(3);
    EXPECT_EQ(engine().currentPlayingItemIndex(), 1);
    EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Paused);

    engine().playFileList(songs({"bad2.mp3"}), 0);
    ASSERT_TRUE(waitFor([&] { return engine().playerStatus() == AudioPlayManager::Failed; }));
    advanceAndRun(3);
    EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Failed);
    EXPECT_EQ(engine().currentPlayingItemIndex(), 0);
}

TEST_F(MusicEngineTest, ASongThatCannotPlaySaysWhyWithoutANetworkAndWhenThePlayerFails) {
    std::vector<std::string> reasons;
    auto token = platform::NotificationCenter::defaultCenter().observe(
        APMAudioPlayFailedNotification, nullptr,
        [&](const platform::Notification& n) { reasons.push_back(n.userInfo.at(APMAudioFailureReasonKey).toText()); });
    const auto list = fiveSongs();
    const auto bad = songs({"bad0.mp3"});
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
    engine().playFileList(list, 1);
    ASSERT_TRUE(waitFor([&] { return !reasons.empty(); }));
    EXPECT_EQ(reasons, (std::vector<std::string>{kAudioNoNetworkReason}));
    EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Stopped);
    EXPECT_EQ(engine().currentPlayingItemIndex(), 1);

    reasons.clear();
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    auto p = profile_;
    p.systemVersion = "7.1";   // no reload: the failure comes at once
    platform::Device::setProfile(p);
    engine().playFileList(bad, 0);
    ASSERT_TRUE(waitFor([&] { return engine().playerStatus() == AudioPlayManager::Failed; }));
    EXPECT_EQ(reasons, (std::vector<std::string>{kAudioPlayFailedReason}));
}

TEST_F(MusicEngineTest, RemoteControlInterruptionsAndAVideoPauseAndResume) {
    engine().playFileList(songs({"s0.wav", "s1.wav"}), 0);
    ASSERT_TRUE(playingSong(0));
    using platform::ui::RemoteControlEvent;
    const auto& app = platform::ui::ApplicationLoop::instance();
    engine().handleRemoteControlReceivedWithEvent(RemoteControlEvent{101});
    EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Paused);
    EXPECT_TRUE(app.isReceivingRemoteControlEvents());   // paused music keeps the lock-screen controls
    for (int ignored : {102, 106}) {
        engine().handleRemoteControlReceivedWithEvent(RemoteControlEvent{ignored});
        EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Paused) << ignored;
    }
    // A headset's button toggles.
    engine().handleRemoteControlReceivedWithEvent(RemoteControlEvent{103});
    EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Playing);
    engine().handleRemoteControlReceivedWithEvent(RemoteControlEvent{103});
    EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Paused);
    engine().handleRemoteControlReceivedWithEvent(RemoteControlEvent{101, 1});   // not a remote-control event
    EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Paused);
    engine().handleRemoteControlReceivedWithEvent(RemoteControlEvent{101});
    EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Playing);

    auto& center = platform::NotificationCenter::defaultCenter();
    const char* interruption = "DeepSleepPreventerCenterDidGetAVAudioSessionInterrupion";
    center.post(interruption, nullptr, {{"AVAudioSessionInterruptionTypeKey", 1}, {"bInterruptedKey", true}});
    EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Paused);
    EXPECT_TRUE(engine().pauseByInterrupted());
    EXPECT_EQ(engine().playState(), 1);
    center.post(interruption, nullptr,
                {{"AVAudioSessionInterruptionTypeKey", 0}, {"AVAudioSessionInterruptionOptionKey", 1}, {"bInterruptedKey", true}});
    EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Playing);
    EXPECT_FALSE(engine().pauseByInterrupted());

    engine().pause();   // the app's own pause keeps them too
    EXPECT_TRUE(app.isReceivingRemoteControlEvents());
    engine().play();

    auto movie = MoviePlayer::create();
    ASSERT_TRUE(runMainUntil([&] { return engine().playerStatus() == AudioPlayManager::Paused; }));
    EXPECT_EQ(engine().playState(), 0);
    EXPECT_TRUE(app.isReceivingRemoteControlEvents());
    engine().stop();   // a stop ends them
    EXPECT_FALSE(app.isReceivingRemoteControlEvents());
}

// A pause asked while the song still loads (its address asked, or its data on the way) holds once
// it has loaded: the song stands ready at its start, and the next play plays that song. A play asked
// again before then plays it once loaded.
TEST_F(MusicEngineTest, APauseAskedWhileTheSongLoadsHoldsOnceItHasLoaded) {
    struct Case {
        const char* held;
        bool playAgainBeforeLoaded;
        bool byHeadset;   // the pause is a headset's toggle (remote control 103)
    };
    const Case cases[] = {
        {"/getFileDownloadUrl.action", false, false},
        {"/getFileDownloadUrl.action", true, false},
        {"/getFileDownloadUrl.action", false, true},
        {"/downloadFile.action", false, false},
        {"/downloadFile.action", true, false},
        {"/downloadFile.action", false, true},
    };
    const auto list = songs({"s0.wav", "s1.wav", "s2.wav"});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.held) + (c.playAgainBeforeLoaded ? ", played again" : "") +
                     (c.byHeadset ? ", by the headset" : ""));
        // The song streams each time: the copy a case before may have cached is removed.
        engine().stop();
        GeneralDownloadManager::instance()->removeAll();
        letWorkEnd();
        emulator().holdAnswers(c.held, true);
        // A failed check lets the held answers go before the test ends.
        struct LetGo {
            emu::Emulator& emulator;
            const char* path;
            ~LetGo() {
                emulator.holdAnswers(path, false);
                emulator.releaseHeldRequests();
            }
        } letGo{emulator(), c.held};
        engine().playFileList(list, 1);
        ASSERT_TRUE(waitFor([&] { return !emulator().heldRequests(c.held).empty(); }));
        if (c.byHeadset)
            engine().handleRemoteControlReceivedWithEvent(platform::ui::RemoteControlEvent{103});
        else
            engine().pause();
        EXPECT_EQ(engine().playState(), AudioPlayManager::PlayStatePaused);
        if (c.playAgainBeforeLoaded) engine().play();
        emulator().holdAnswers(c.held, false);
        emulator().releaseHeldRequests();
        const auto loaded = [&] {
            const auto& player = engine().player()->player();
            return player && player->status() == platform::PlayerStatus::ReadyToPlay;
        };
        ASSERT_TRUE(waitFor(loaded));
        if (c.playAgainBeforeLoaded) {
            EXPECT_TRUE(playingSong(1));
            continue;
        }
        letWorkEnd();
        EXPECT_EQ(engine().currentPlayingItemIndex(), 1);
        ASSERT_TRUE(engine().currentPlayingItem());
        EXPECT_EQ(engine().currentPlayingItem()->fileName, "s1.wav");
        EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Paused);
        EXPECT_EQ(engine().player()->currentTime(), 0);
        EXPECT_EQ(engine().playState(), AudioPlayManager::PlayStatePaused);
        engine().play();
        EXPECT_TRUE(playingSong(1));
    }
}

TEST_F(MusicEngineTest, SignOutStopsAndEmptiesTheListWhichComesBackWhenTheUserReturns) {
    const auto list = fiveSongs();
    engine().playFileList(list, 1);
    ASSERT_TRUE(playingSong(1));
    engine().waitForSaves();
    const std::string alicePath = AudioPlayManager::playListPath();
    EXPECT_EQ(alicePath, Util::currentUserAppDataDirectory() + "/musicPlay/musicPlayList.data");
    const auto user = APIUtil::getUserInfo();
    APIUtil::setUserInfo(nullptr);
    ASSERT_TRUE(platform::ui::ApplicationLoop::instance().isReceivingRemoteControlEvents());
    platform::NotificationCenter::defaultCenter().post("UMUserLogoutDidFinishedNotification");
    EXPECT_FALSE(platform::ui::ApplicationLoop::instance().isReceivingRemoteControlEvents());
    EXPECT_EQ(engine().playerStatus(), 0);
    EXPECT_EQ(engine().currentPlayingItemIndex(), -1);
    EXPECT_FALSE(engine().hasFileListInMemory());
    engine().waitForSaves();
    EXPECT_TRUE(engine().fileList().empty());
    APIUtil::setUserInfo(user);
    const auto back = engine().fileList();
    ASSERT_EQ(back.size(), 5u);
    EXPECT_EQ(back[3]->fileName, "s3.wav");
    EXPECT_EQ(back[3]->fileId, list[3]->fileId);
    EXPECT_FALSE(engine().hasFileListInMemory());
}

// A song whose archiving waits until the test lets it go: it holds the save of a list it is in.
// (Read back, it is a song that holds nothing.)
class HeldSong : public CARespFile {
public:
    HeldSong() = default;
    HeldSong(const CARespFile& song, std::shared_ptr<std::atomic<bool>> release)
        : CARespFile(song), release_(std::move(release)) {}
    void encodeWithCoder(platform::KeyedArchiver& coder) const override {
        while (!*release_) std::this_thread::yield();
        CARespFile::encodeWithCoder(coder);
    }

private:
    std::shared_ptr<std::atomic<bool>> release_ = std::make_shared<std::atomic<bool>>(true);
};
CV_REGISTER_CLASS(HeldSong, "MusicEngineTestHeldSong", "CARespFile");

TEST_F(MusicEngineTest, AQueuedSaveWritesTheListOfTheUserWhoQueuedIt) {
    auto list = songs({"s0.wav", "s1.wav"});
    const std::string alicePath = AudioPlayManager::playListPath();
    // The held song owns its flag, and a failed check below lets it go before the test ends.
    const auto release = std::make_shared<std::atomic<bool>>(false);
    list[1] = std::make_shared<HeldSong>(*list[1], release);
    struct LetGo {
        std::shared_ptr<std::atomic<bool>> flag;
        ~LetGo() { *flag = true; }
    } letGo{release};
    engine().initPlayFileList(list);   // its save waits on the held song
    signInAs("bob");
    const std::string bobPath = AudioPlayManager::playListPath();
    ASSERT_NE(alicePath, bobPath);
    *release = true;
    engine().waitForSaves();
    EXPECT_FALSE(platform::fs::exists(bobPath));
    const auto saved = platform::readArrayFromArchiveFile(alicePath);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size(), 2u);
}

// The process ends once the app is told it terminates: a list whose save is still under way on the
// save queue (held by its song until the terminate's own call is queued behind it) is in its file
// when the observers have returned.
TEST_F(MusicEngineTest, AListSavedJustBeforeTheAppTerminatesIsInItsFileWhenTheAppEnds) {
    auto list = songs({"s0.wav", "s1.wav"});
    const auto release = std::make_shared<std::atomic<bool>>(false);
    list[1] = std::make_shared<HeldSong>(*list[1], release);
    const auto calls = [] {
        std::size_t queued = 0;
        for (const auto& busy : platform::Thread::busyThreads())
            if (busy.name == "AudioPlayManager.save") queued += busy.calls;
        return queued;
    };
    const auto ended = std::make_shared<std::atomic<bool>>(false);
    engine().initPlayFileList(list);   // its save waits on the held song
    const std::size_t saving = calls();
    std::thread letGo([release, ended, calls, saving] {
        testsupport::pollUntil([&] { return *ended || calls() > saving; });
        *release = true;
    });
    platform::NotificationCenter::defaultCenter().post(platform::ui::kApplicationWillTerminateNotification);
    const auto saved = platform::readArrayFromArchiveFile(AudioPlayManager::playListPath());
    *ended = true;
    letGo.join();
    engine().waitForSaves();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size(), 2u);
}

TEST_F(MusicEngineTest, TheFolderRecordOutlivesANilAndARestart) {
    const platform::Dictionary record{{"CURRENTFOLDEID", 42LL}, {"CURRENTSFOLDEID", -11LL}, {"ACURRENTPAGENUM", 2}};
    engine().setUserInfo(record);
    EXPECT_FALSE(engine().userInfoLoadFromCache());
    engine().setUserInfo(std::nullopt);
    EXPECT_FALSE(engine().userInfo());
    EXPECT_EQ(platform::UserDefaults::standard().dictionaryForKey(kAudioPlayManagerUserInfo), record);
    ASSERT_TRUE(platform::UserDefaults::standard().synchronize());
    // The next launch of the app finds the record in this home's defaults.
    EXPECT_TRUE(passesInANewProcess("MusicEngineLaunchTest.DISABLED_ALaunchFindsTheFolderRecordInTheDefaults",
                                    platform::Sandbox::home()));
}

TEST_F(MusicEngineTest, AddingSkipsSameNamesReplacesRenamedEntriesAndRemovingAllStops) {
    const auto list = songs({"s0.wav", "s1.wav", "s2.wav"});
    engine().playFileList(list, 0);
    ASSERT_TRUE(playingSong(0));
    EXPECT_EQ(engine().addMusic({list[1]}).size(), 3u);
    auto renamed = list[1]->copy();
    renamed->fileName = "renamed.wav";
    const auto added = engine().addMusic({renamed, remoteFile("s3.wav")});
    ASSERT_EQ(added.size(), 4u);
    EXPECT_EQ(added[1]->fileName, "renamed.wav");
    EXPECT_EQ(added[3]->fileName, "s3.wav");
    EXPECT_EQ(engine().removeMusic({remoteFile("s4.wav")}).size(), 4u);   // not in the list: ignored
    EXPECT_EQ(engine().playerStatus(), AudioPlayManager::Playing);
    EXPECT_TRUE(engine().removeMusic(added).empty());
    EXPECT_EQ(engine().playerStatus(), 0);
    engine().clearAllMusic();
    EXPECT_EQ(engine().playState(), 2);
}

}  // namespace music_engine_test
