// The manual backup library watcher over a fixture library: one enumeration at a time, its
// cancellation, albums that fail or are unknown, and the three lookups.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <utility>
#include <mutex>
#include <string>
#include <vector>

#include "backup/ManualBackupAssetsLibraryWatcher.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/file_manager.h"
#include "support/clock_fixture.h"
#include "support/hang_guard.h"
#include "support/sandbox_fixture.h"

namespace {

using platform::AssetsGroup;
using platform::PhotoLibrary;
using Watcher = ManualBackupAssetsLibraryWatcher;

constexpr auto kManualWatcherLimit = testsupport::kHangLimit;

// One enumeration's callbacks: the photos handed over (album name) and the completions.
class ManualEnumRecord {
public:
    Watcher::EnumBlock enumBlock(std::function<void()> onPhoto = {}) {
        return [this, onPhoto](const Watcher::Asset& asset, const Watcher::Group& group) {
            note([&] { photos.push_back(group->name + ":" + asset->url); });
            if (onPhoto) onPhoto();
        };
    }
    Watcher::CompleteBlock complete() {
        return [this](bool cancelled) { note([&] { completions.push_back(cancelled); }); };
    }
    bool waitCompletions(std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kManualWatcherLimit, [&] { return completions.size() >= count; });
    }
    std::vector<std::string> photosSeen() {
        std::lock_guard lock(mutex);
        return photos;
    }
    std::vector<bool> completionsSeen() {
        std::lock_guard lock(mutex);
        return completions;
    }

private:
    void note(const std::function<void()>& change) {
        {
            std::lock_guard lock(mutex);
            change();
        }
        changed.notify_all();
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> photos;
    std::vector<bool> completions;
};

class ManualBackupWatcherTest : public SandboxFixture {
protected:
    void SetUp() override {
        previousFolder_ = PhotoLibrary::deviceFolder();
        folder_ = home() + "/Photos";
        addPhotos("Trip", 3);
        addPhotos("Home", 2);
        PhotoLibrary::setDeviceFolder(folder_);
        for (const auto& group : PhotoLibrary(folder_).groups()) urls_[group->name] = group->url;
        watcher_ = Watcher::create();
    }
    void TearDown() override {
        watcher_.reset();
        PhotoLibrary::setDeviceFolder(previousFolder_);
    }

    void addPhotos(const std::string& album, int count) {
        ASSERT_TRUE(platform::fs::createDirectory(folder_ + "/" + album));
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/m%03d.png", i);
            ASSERT_TRUE(platform::fs::writeAtomically(folder_ + "/" + album + name, platform::Data{0xFF, 0xD8, 0xFF, 0xD9}));
        }
    }
    void watch(const std::vector<std::string>& urls) { watcher_->ChangeAssetsGroupsWithUrls(urls); }

    std::string folder_;
    std::string previousFolder_;
    std::map<std::string, std::string> urls_;
    std::shared_ptr<Watcher> watcher_;
};

TEST_F(ManualBackupWatcherTest, ACancelledEnumerationAnswersYesAndACallMadeMeanwhileRunsAfterIt) {
    watch({urls_.at("Trip")});
    ManualEnumRecord first, second;
    bool once = false;
    watcher_->enumWatchGroupAssets(first.enumBlock([&] {
                                       if (std::exchange(once, true)) return;
                                       watcher_->cancelEnumWatchGroupAssets();
                                       watcher_->enumWatchGroupAssets(second.enumBlock(), second.complete());
                                   }),
                                   first.complete());
    ASSERT_TRUE(second.waitCompletions(1));
    EXPECT_EQ(first.photosSeen().size(), 1u);   // the next photo noticed the mark and was not handed over
    EXPECT_EQ(first.completionsSeen(), std::vector<bool>{true});
    EXPECT_EQ(second.photosSeen().size(), 3u);
    EXPECT_EQ(second.completionsSeen(), std::vector<bool>{false});
    EXPECT_FALSE(watcher_->pendingEnumWatch());

    // Cancelling with nothing running leaves no mark; a waiting call that is cancelled answers YES.
    watcher_->cancelEnumWatchGroupAssets();
    ManualEnumRecord third, dropped;
    bool started = false;
    watcher_->enumWatchGroupAssets(third.enumBlock([&] {
                                       if (std::exchange(started, true)) return;
                                       watcher_->enumWatchGroupAssets(dropped.enumBlock(), dropped.complete());
                                       watcher_->cancelEnumWatchGroupAssets();
                                   }),
                                   third.complete());
    ASSERT_TRUE(third.waitCompletions(1));
    ASSERT_TRUE(dropped.waitCompletions(1));
    EXPECT_EQ(dropped.completionsSeen(), std::vector<bool>{true});
    EXPECT_TRUE(dropped.photosSeen().empty());
    EXPECT_EQ(third.completionsSeen(), std::vector<bool>{true});
}

TEST_F(ManualBackupWatcherTest, CancellingTwoAlbumsHandsTheFirstAlbumsNextPhotoAndEndsOnce) {
    watch({urls_.at("Trip"), urls_.at("Home")});
    ManualEnumRecord run;
    bool once = false;
    watcher_->enumWatchGroupAssets(run.enumBlock([&] {
                                       if (!std::exchange(once, true)) watcher_->cancelEnumWatchGroupAssets();
                                   }),
                                   run.complete());
    ASSERT_TRUE(run.waitCompletions(1));
    // A later enumeration runs to its end, so the stopped albums' late ends counted nothing more.
    ManualEnumRecord next;
    watcher_->enumWatchGroupAssets(next.enumBlock(), next.complete());
    ASSERT_TRUE(next.waitCompletions(1));
    const auto seen = run.photosSeen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].substr(0, 5), "Trip:");
    EXPECT_EQ(seen[1].substr(0, 5), "Trip:");
    EXPECT_EQ(run.completionsSeen(), std::vector<bool>{true});
    EXPECT_EQ(next.photosSeen().size(), 5u);
    EXPECT_EQ(next.completionsSeen(), std::vector<bool>{false});
}

TEST_F(ManualBackupWatcherTest, UnknownAlbumsAndNoAlbumsEndTheEnumerationWithNo) {
    struct Case {
        std::vector<std::string> watched;
        std::size_t photos;
    };
    for (const Case& c : {Case{{}, 0}, Case{{"assets-library://group/?id=missing"}, 0},
                          Case{{urls_.at("Home"), "assets-library://group/?id=missing"}, 2}}) {
        watch(c.watched);
        ManualEnumRecord run;
        watcher_->enumWatchGroupAssets(run.enumBlock(), run.complete());
        ASSERT_TRUE(run.waitCompletions(1)) << c.watched.size();
        EXPECT_EQ(run.photosSeen().size(), c.photos);
        EXPECT_EQ(run.completionsSeen(), std::vector<bool>{false});
        EXPECT_FALSE(watcher_->pendingEnumWatch());
    }
    // Access refused: each album fails its lookup and counts as finished.
    watch({urls_.at("Home"), urls_.at("Trip")});
    PhotoLibrary::setAccessRefused(true);
    ManualEnumRecord refused;
    watcher_->enumWatchGroupAssets(refused.enumBlock(), refused.complete());
    ASSERT_TRUE(refused.waitCompletions(1));
    PhotoLibrary::setAccessRefused(false);
    EXPECT_EQ(refused.completionsSeen(), std::vector<bool>{false});
}

TEST_F(ManualBackupWatcherTest, LookupsAnswerTheAssetTheAlbumAndTheSavedPhotos) {
    const auto trip = PhotoLibrary(folder_).groups();
    std::string assetUrl;
    for (const auto& group : trip)
        if (group->name == "Trip") assetUrl = group->assets.front()->url;
    ASSERT_FALSE(assetUrl.empty());

    std::mutex mutex;
    std::vector<std::string> answers;
    const auto note = [&](std::string text) {
        std::lock_guard lock(mutex);
        answers.push_back(std::move(text));
    };
    // Answers come on the library's thread (the wait looks again every few milliseconds).
    const auto reach = [&](std::size_t n) {
        return testsupport::runMainUntil([&] {
            std::lock_guard lock(mutex);
            return answers.size() >= n;
        });
    };
    watcher_->queryAsset(assetUrl, [&](Watcher::Asset asset) { note(asset ? asset->url : "none"); });
    watcher_->queryAsset("assets-library://asset/asset.PNG?id=missing&ext=PNG",
                         [&](Watcher::Asset asset) { note(asset ? "found" : "none"); });
    ASSERT_TRUE(reach(2));
    watcher_->queryInformationForAssetUrl(assetUrl, "assets-library://group/?id=missing", [&](Watcher::Asset asset, Watcher::Group group) {
        note((asset ? std::string("asset") : "none") + "/" + (group ? group->name : "none"));
    });
    watcher_->queryInformationForAssetUrl(assetUrl, urls_.at("Trip"), [&](Watcher::Asset asset, Watcher::Group group) {
        note((asset ? std::string("asset") : "none") + "/" + (group ? group->name : "none"));
    });
    ASSERT_TRUE(reach(4));
    watcher_->querySavedPhotosGroup([&](Watcher::Group group) {
        note(group && group->type == AssetsGroup::SavedPhotos ? "saved " + std::to_string(group->assets.size()) : "none");
    });
    ASSERT_TRUE(reach(5));
    // A library that cannot be read has no saved-photos album: none.
    PhotoLibrary::setDeviceFolder(home() + "/NoSuchFolder");
    const auto unreadable = Watcher::create();
    unreadable->querySavedPhotosGroup([&](Watcher::Group group) { note(group ? "saved" : "none"); });
    ASSERT_TRUE(reach(6));
    std::lock_guard lock(mutex);
    EXPECT_EQ(answers, (std::vector<std::string>{assetUrl, "none", "asset/none", "asset/Trip", "saved 5", "none"}));
}

}  // namespace
