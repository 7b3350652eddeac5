#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "backup/AssetsLibraryWatcher.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "support/hang_guard.h"
#include "support/sandbox_fixture.h"

namespace {

using platform::AssetsGroup;
using platform::PhotoLibrary;

constexpr auto kWatcherLimit = testsupport::kHangLimit;
using SeenAlbum = std::pair<std::string, bool>;   // name or URL, and the watch flag

// What the watcher told its delegate, on the library's thread.
class WatcherRecorder : public AssetsLibraryWatcherDelegate {
public:
    void onDeleteAssetsGroupUrl(const std::string& url, bool watch) override {
        note([&] { deleted.emplace_back(url, watch); });
    }
    void onInsertAssetsGroup(const Group& group, bool watch) override {
        std::shared_future<void> wait;
        {
            std::lock_guard lock(mutex);
            wait = gate;
        }
        if (wait.valid()) wait.wait_for(kWatcherLimit);
        note([&] { inserted.emplace_back(group ? group->name : "(none)", watch); });
    }
    void onNewAssetsArray(const std::vector<Asset>& assets, const Group& group) override {
        note([&] { batches[group->name].push_back(assets.size()); });
    }
    void onWatchPrepare() override { note([&] { ++prepared; }); }
    void onDefaultWatchGroup(const Group& group) override { note([&] { defaults.push_back(group->name); }); }
    void onEndChecking() override { note([&] { ++ends; }); }
    void onStartChecking() override { note([&] { ++starts; }); }

    // Waits (generous real-time limit) until `pred` holds over the record; whether it does.
    bool waitUntil(const std::function<bool()>& pred) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kWatcherLimit, pred);
    }
    template <class T>
    T read(const std::function<T()>& get) {
        std::lock_guard lock(mutex);
        return get();
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::shared_future<void> gate;   // holds onInsertAssetsGroup back while set
    std::vector<std::pair<std::string, bool>> deleted, inserted;
    std::map<std::string, std::vector<std::size_t>> batches;
    std::vector<std::string> defaults;
    int prepared = 0, starts = 0, ends = 0;

private:
    void note(const std::function<void()>& change) {
        {
            std::lock_guard lock(mutex);
            change();
        }
        changed.notify_all();
    }
};

class AssetsLibraryWatcherTest : public SandboxFixture {
protected:
    void SetUp() override {
        previousFolder = PhotoLibrary::deviceFolder();
        folder = home() + "/Photos";
        addPhotos("Big", 120);
        addPhotos("Fifty", 50);
        ASSERT_TRUE(platform::fs::createDirectory(folder + "/Empty"));
        ASSERT_TRUE(PhotoLibrary::createAlbum(folder, "Stream", AssetsGroup::PhotoStream));
        addPhotos("Stream", 3);
        PhotoLibrary::setDeviceFolder(folder);
        for (const auto& group : PhotoLibrary(folder).groups()) urls[group->name] = group->url;
        recorder = std::make_shared<WatcherRecorder>();
    }
    void TearDown() override {
        watcher.reset();
        PhotoLibrary::setDeviceFolder(previousFolder);
        while (PhotoLibrary::answerPendingDeletion(false)) {
        }
    }

    void addPhotos(const std::string& album, int count) {
        ASSERT_TRUE(platform::fs::createDirectory(folder + "/" + album));
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/p%03d.png", i);
            ASSERT_TRUE(platform::fs::writeAtomically(folder + "/" + album + name, platform::Data{0xFF, 0xD8, 0xFF, 0xD9}));
        }
    }

    // A watcher that has prepared and watches these albums.
    void startWatching(const std::vector<std::string>& albums, std::int64_t defaultTypes = 0) {
        watcher = AssetsLibraryWatcher::create();
        watcher->delegate = recorder;
        watcher->setDefGroupTypesFlag(defaultTypes);
        EXPECT_FALSE(watcher->StartWatch());
        ASSERT_TRUE(recorder->waitUntil([&] { return recorder->prepared == 1; }));
        ASSERT_EQ(watcher->watchState(), AssetsLibraryWatcher::Watching);
        std::vector<std::string> watched;
        for (const auto& album : albums) watched.push_back(urls.at(album));
        watcher->ChangeAssetsGroupsWithUrls(watched);
    }

    // Waits until everything queued on the watcher's library thread so far has run, and what that
    // queued in turn (album reads queued by lookups).
    void drainLibrary() {
        for (int round = 0; round < 2; ++round) {
            const testsupport::Signal done;
            watcher->assetsLibrary()->groupForURL(
                urls.at("Fifty"), [done](auto) { done.set(); }, [done](auto&) { done.set(); });
            ASSERT_TRUE(done.arrived(kWatcherLimit));
        }
    }

    bool scanDone() { return watcher->nScanNum() <= 0 && !watcher->isCheking(); }

    void postChange(platform::Dictionary info) {
        platform::NotificationCenter::defaultCenter().post(platform::kAssetsLibraryChangedNotification,
                                                            watcher->assetsLibrary().get(), std::move(info));
    }

    std::vector<std::size_t> batchesOf(const std::string& album) {
        return recorder->read<std::vector<std::size_t>>([&] {
            const auto it = recorder->batches.find(album);
            return it == recorder->batches.end() ? std::vector<std::size_t>{} : it->second;
        });
    }

    std::string previousFolder, folder;
    std::map<std::string, std::string> urls;
    std::shared_ptr<WatcherRecorder> recorder;
    std::shared_ptr<AssetsLibraryWatcher> watcher;
};

TEST_F(AssetsLibraryWatcherTest, PreparationReportsDefaultAlbumsThenAScanHandsOverBatchesOf50) {
    startWatching({"Big", "Fifty", "Empty"}, AssetsGroup::SavedPhotos);
    EXPECT_EQ(recorder->read<std::vector<std::string>>([&] { return recorder->defaults; }),
              std::vector<std::string>{"Camera Roll"});
    EXPECT_EQ(watcher->defGroupTypesFlag(), 0);
    EXPECT_TRUE(watcher->bAddLibraryWatch());
    EXPECT_TRUE(batchesOf("Big").empty());   // the preparation hands nothing over

    EXPECT_TRUE(watcher->StartScan());
    ASSERT_TRUE(recorder->waitUntil([&] { return recorder->inserted.size() == 3; }));
    drainLibrary();
    EXPECT_TRUE(scanDone());
    EXPECT_EQ(batchesOf("Big"), (std::vector<std::size_t>{50, 50, 20}));
    EXPECT_EQ(batchesOf("Fifty"), std::vector<std::size_t>{50});
    EXPECT_TRUE(batchesOf("Empty").empty());
    EXPECT_EQ(watcher->scanningFlagDic().size(), 3u);
}

TEST_F(AssetsLibraryWatcherTest, StartScanDuringAScanAnswersYesAndStartsNothing) {
    startWatching({"Big", "Fifty"});
    std::promise<void> release;   // waits-check: allow (the waiter holds the state, a shared future)
    {
        std::lock_guard lock(recorder->mutex);
        recorder->gate = release.get_future().share();
    }
    EXPECT_TRUE(watcher->StartScan());
    EXPECT_EQ(watcher->nScanNum(), 2);
    EXPECT_TRUE(watcher->StartScan());   // running: nothing new
    EXPECT_EQ(watcher->nScanNum(), 2);
    release.set_value();
    ASSERT_TRUE(recorder->waitUntil([&] { return recorder->inserted.size() >= 2; }));
    drainLibrary();
    EXPECT_TRUE(scanDone());
    EXPECT_EQ(recorder->read<std::size_t>([&] { return recorder->inserted.size(); }), 2u);
    EXPECT_EQ(batchesOf("Fifty"), std::vector<std::size_t>{50});
    // Once it ended, a scan starts again.
    {
        std::lock_guard lock(recorder->mutex);
        recorder->gate = {};
    }
    EXPECT_TRUE(watcher->StartScan());
    ASSERT_TRUE(recorder->waitUntil([&] { return recorder->inserted.size() == 4; }));
}

TEST_F(AssetsLibraryWatcherTest, ChangesScanOrReadJustTheUpdatedWatchedAlbums) {
    startWatching({"Big", "Fifty"});
    const platform::Value noUrls{platform::Array{}};
    const platform::Value someAsset{platform::Array{platform::Value("assets-library://asset/asset.JPG?id=X&ext=JPG")}};
    const platform::Value updatedAlbums{platform::Array{platform::Value(urls.at("Fifty")), platform::Value(urls.at("Empty"))}};
    struct Case {
        const char* what;
        platform::Dictionary info;
        std::size_t insertedAfter;                 // albums looked up by a scan
        std::vector<std::size_t> bigBatches, fiftyBatches;
    };
    const Case cases[] = {
        {"no details", {}, 2, {50, 50, 20}, {50}},
        {"updated assets only",
         {{platform::kAssetLibraryUpdatedAssetsKey, someAsset}, {platform::kAssetLibraryUpdatedAssetGroupsKey, noUrls}},
         4, {50, 50, 20, 50, 50, 20}, {50, 50}},
        {"updated albums only: just the watched ones, no scan",
         {{platform::kAssetLibraryUpdatedAssetsKey, someAsset}, {platform::kAssetLibraryUpdatedAssetGroupsKey, updatedAlbums}},
         4, {50, 50, 20, 50, 50, 20}, {50, 50, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        postChange(c.info);
        ASSERT_TRUE(recorder->waitUntil([&] {
            const auto it = recorder->batches.find("Fifty");
            return it != recorder->batches.end() && it->second.size() == c.fiftyBatches.size();
        }));
        drainLibrary();
        EXPECT_TRUE(scanDone());
        EXPECT_EQ(recorder->read<std::size_t>([&] { return recorder->inserted.size(); }), c.insertedAfter);
        EXPECT_EQ(batchesOf("Big"), c.bigBatches);
        EXPECT_EQ(batchesOf("Fifty"), c.fiftyBatches);
        EXPECT_TRUE(batchesOf("Empty").empty());
    }
}

TEST_F(AssetsLibraryWatcherTest, AWatchedPhotoStreamIsNeverRead) {
    startWatching({"Stream", "Fifty"});
    EXPECT_TRUE(watcher->StartScan());
    ASSERT_TRUE(recorder->waitUntil([&] { return recorder->inserted.size() == 2; }));
    drainLibrary();
    EXPECT_TRUE(scanDone());
    EXPECT_EQ(recorder->read<std::vector<SeenAlbum>>([&] { return recorder->inserted; }),
              (std::vector<std::pair<std::string, bool>>{{"Stream", true}, {"Fifty", true}}));
    postChange({{platform::kAssetLibraryUpdatedAssetGroupsKey, platform::Value(platform::Array{platform::Value(urls.at("Stream"))})}});
    drainLibrary();
    EXPECT_TRUE(batchesOf("Stream").empty());
    EXPECT_EQ(batchesOf("Fifty"), std::vector<std::size_t>{50});
    EXPECT_EQ(watcher->scanningFlagDic().count(urls.at("Stream")), 1u);   // passed, not read
}

TEST_F(AssetsLibraryWatcherTest, LibraryChangesOfAlbumsReachTheDelegate) {
    startWatching({"Fifty"});
    // An imported photo in a watched album reads that album again; a new album is looked up unwatched;
    // a removed watched album leaves the list.
    const std::string photo = home() + "/photo.jpg";
    ASSERT_TRUE(platform::fs::writeAtomically(photo, platform::Data{0xFF, 0xD8, 0xFF, 0xD9}));
    ASSERT_TRUE(PhotoLibrary::importPhoto(folder, photo, "Fifty"));
    // The album's 51 photos come in two batches, each handed over on its own.
    ASSERT_TRUE(recorder->waitUntil([&] { return recorder->batches["Fifty"].size() >= 2; }));
    drainLibrary();
    EXPECT_EQ(batchesOf("Fifty"), (std::vector<std::size_t>{50, 1}));
    ASSERT_TRUE(PhotoLibrary::importPhoto(folder, photo, "New"));
    ASSERT_TRUE(recorder->waitUntil([&] { return recorder->inserted.size() == 1; }));
    EXPECT_EQ(recorder->read<SeenAlbum>([&] { return recorder->inserted.front(); }),
              (std::pair<std::string, bool>{"New", false}));
    ASSERT_TRUE(PhotoLibrary::removeItem(folder, "Fifty"));
    ASSERT_TRUE(recorder->waitUntil([&] { return recorder->deleted.size() == 1; }));
    EXPECT_EQ(recorder->read<SeenAlbum>([&] { return recorder->deleted.front(); }),
              (std::pair<std::string, bool>{urls.at("Fifty"), true}));
    EXPECT_TRUE(watcher->assetsGroups().empty());
}

TEST_F(AssetsLibraryWatcherTest, ABurstOfImportsReadsTheAlbumOnce) {
    startWatching({"Fifty"});
    const std::string album = urls.at("Fifty");
    const std::string photo = home() + "/burst.jpg";
    ASSERT_TRUE(platform::fs::writeAtomically(photo, platform::Data{0xFF, 0xD8, 0xFF, 0xD9}));
    // The library's thread is held while the photos come in, so that all their changes wait there at once.
    // The library's work holds copies of the signals: a test that ends early leaves it nothing to write into.
    const testsupport::Signal release;
    const testsupport::Signal held;
    watcher->assetsLibrary()->groupForURL(
        album,
        [held, release](auto) {
            held.set();
            release.arrived(kWatcherLimit);
        },
        [held](auto&) { held.set(); });
    ASSERT_TRUE(held.arrived(kWatcherLimit));
    const auto passBefore = watcher->scanningFlagDic()[album].pass;
    for (int i = 0; i < 7; ++i) {
        const std::string name = home() + "/burst" + std::to_string(i) + ".jpg";
        ASSERT_TRUE(platform::fs::copyItem(photo, name));
        ASSERT_TRUE(PhotoLibrary::importPhoto(folder, name, "Fifty"));
    }
    release.set();
    ASSERT_TRUE(recorder->waitUntil([&] { return recorder->batches["Fifty"].size() >= 2; }));
    drainLibrary();
    EXPECT_TRUE(scanDone());
    // One pass over the album, which hands every photo over once.
    EXPECT_EQ(watcher->scanningFlagDic()[album].pass, passBefore + 1);
    EXPECT_EQ(batchesOf("Fifty"), (std::vector<std::size_t>{50, 7}));
    // A change after the pass reads the album again.
    ASSERT_TRUE(PhotoLibrary::importPhoto(folder, photo, "Fifty"));
    ASSERT_TRUE(recorder->waitUntil([&] { return recorder->batches["Fifty"].size() >= 4; }));
    drainLibrary();
    EXPECT_EQ(batchesOf("Fifty"), (std::vector<std::size_t>{50, 7, 50, 8}));
}

TEST_F(AssetsLibraryWatcherTest, PauseResumeAndStopFollowTheStates) {
    watcher = AssetsLibraryWatcher::create();
    watcher->delegate = recorder;
    watcher->ChangeAssetsGroupsWithUrls({urls.at("Fifty")});
    EXPECT_FALSE(watcher->PauseWatch());   // stopped
    watcher->StartWatch();
    EXPECT_TRUE(watcher->PauseWatch());   // while preparing: it runs to its end
    ASSERT_TRUE(recorder->waitUntil([&] { return recorder->prepared == 1; }));
    EXPECT_EQ(watcher->watchState(), AssetsLibraryWatcher::Paused);
    EXPECT_EQ(watcher->lastState(), AssetsLibraryWatcher::Watching);
    EXPECT_FALSE(watcher->StartScan());

    EXPECT_FALSE(watcher->StopWatch());   // paused stays paused
    EXPECT_EQ(watcher->watchState(), AssetsLibraryWatcher::Paused);
    watcher->StartWatch();                // does nothing
    EXPECT_EQ(watcher->watchState(), AssetsLibraryWatcher::Paused);
    EXPECT_TRUE(watcher->ResumeWatch());  // back to watching, and a scan
    EXPECT_EQ(watcher->watchState(), AssetsLibraryWatcher::Watching);
    ASSERT_TRUE(recorder->waitUntil([&] { return recorder->batches["Fifty"].size() == 1; }));
    EXPECT_FALSE(watcher->ResumeWatch());

    // Adding a watched album again adds no duplicate; with shouldScan it is read again.
    const auto list = watcher->AddAssetGroupsWithUrls({urls.at("Fifty"), urls.at("Big")}, true);
    EXPECT_EQ(list, (std::vector<std::string>{urls.at("Fifty"), urls.at("Big")}));
    ASSERT_TRUE(recorder->waitUntil([&] { return recorder->batches["Fifty"].size() == 2 && recorder->batches["Big"].size() == 3; }));
    EXPECT_EQ(watcher->RemoveAssetGroupsWithUrls({urls.at("Big") + "&other=1"}), std::vector<std::string>{urls.at("Fifty")});

    EXPECT_FALSE(watcher->StopWatch());
    EXPECT_EQ(watcher->watchState(), AssetsLibraryWatcher::Stopped);
    EXPECT_FALSE(watcher->isCheking());
    EXPECT_TRUE(watcher->scanningFlagDic().empty());
}

TEST_F(AssetsLibraryWatcherTest, DeletingPhotosReportsOnce) {
    startWatching({});
    std::mutex mutex;
    std::vector<platform::Dictionary> reports;
    std::condition_variable reported;
    const auto token = platform::NotificationCenter::defaultCenter().observe(
        ALAssetsDeletedNotification, nullptr, [&](const platform::Notification& n) {
            std::lock_guard lock(mutex);
            reports.push_back(n.userInfo);
            reported.notify_all();
        });
    const auto waitReports = [&](std::size_t count) {
        std::unique_lock lock(mutex);
        return reported.wait_for(lock, kWatcherLimit, [&] { return reports.size() >= count; });
    };
    const platform::Value context{platform::Dictionary{{"DeletedAssetInfsKey", platform::Value(platform::Array{})}}};

    // None of the photos exists: one report, a failure; the empty change after it is not reported.
    watcher->deleteLocalAssets(std::vector<std::string>{"assets-library://asset/asset.JPG?id=GONE&ext=JPG"}, context);
    ASSERT_TRUE(waitReports(1));
    drainLibrary();
    std::vector<std::pair<bool, bool>> callbacks;   // (success, error)
    watcher->deleteLocalAssets(std::vector<std::string>{"assets-library://asset/asset.JPG?id=GONE&ext=JPG"},
                               [&](bool success, const std::optional<platform::Error>& error) {
                                   std::lock_guard lock(mutex);
                                   callbacks.emplace_back(success, error.has_value());
                               });
    drainLibrary();
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].at(ALContextObjectKey), context);
        EXPECT_EQ(reports[0].at(ALAssetsDeleteResultKey), platform::Value(false));
        EXPECT_FALSE(reports[0].contains(ALAssetsDeleteErrorKey));
        EXPECT_EQ(callbacks, (std::vector<std::pair<bool, bool>>{{false, false}}));
    }

    // A photo that exists: declined, then allowed.
    const auto fifty = PhotoLibrary(folder).groups();
    std::string photo;
    for (const auto& group : fifty)
        if (group->name == "Fifty") photo = group->assets.front()->url;
    watcher->deleteLocalAssets(std::vector<std::string>{photo}, context);
    ASSERT_TRUE(PhotoLibrary::waitForPendingDeletion(testsupport::kHangLimitSeconds));
    ASSERT_TRUE(PhotoLibrary::answerPendingDeletion(false));
    ASSERT_TRUE(waitReports(2));
    watcher->deleteLocalAssets(std::vector<std::string>{photo}, platform::Value());
    ASSERT_TRUE(PhotoLibrary::waitForPendingDeletion(testsupport::kHangLimitSeconds));
    ASSERT_TRUE(PhotoLibrary::answerPendingDeletion(true));
    ASSERT_TRUE(waitReports(3));
    std::lock_guard lock(mutex);
    EXPECT_EQ(reports[1].at(ALAssetsDeleteResultKey), platform::Value(false));
    EXPECT_EQ(reports[1].at(ALAssetsDeleteErrorKey)["code"].toInt(), platform::kPhotoLibraryChangeDeclinedError);
    EXPECT_EQ(reports[2].at(ALAssetsDeleteResultKey), platform::Value(true));
    EXPECT_FALSE(reports[2].contains(ALContextObjectKey));
    EXPECT_FALSE(reports[2].contains(ALAssetsDeleteErrorKey));
}

TEST(AssetsGroupPhotoListTest, TheMarkBelongsToTheAlbumObject) {
    auto album = std::make_shared<const AssetsGroup>();
    EXPECT_FALSE(AssetsGroupPhotoList::isSelect(album));
    AssetsGroupPhotoList::setIsSelect(album, true);
    EXPECT_TRUE(AssetsGroupPhotoList::isSelect(album));
    EXPECT_FALSE(AssetsGroupPhotoList::isSelect(std::make_shared<const AssetsGroup>(*album)));
    AssetsGroupPhotoList::setIsSelect(album, false);
    EXPECT_FALSE(AssetsGroupPhotoList::isSelect(album));
}

}  // namespace
