/*
 * Exercises how a photo library is listed and changed: enumeration by group type, imports and
 * removals, change notifications, and deletions that wait for a confirmation. Answers and
 * notifications come off the main thread, so they travel back through a Handoff or the
 * mutex-guarded ChangeRecorder while the test blocks. Each test starts from an empty library
 * folder next to a source folder with files to import. Refused access and the pending deletions
 * are static state, which the fixture clears after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "platform/device/photo_library.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "support/hang_guard.h"
#include "support/sandbox_fixture.h"

namespace {

using platform::AssetsGroup;
using platform::PhotoLibrary;
namespace fs = platform::fs;

// Upper bound for both kinds of wait below, reached just when an answer fails to come.
constexpr auto kAnswerLimit = testsupport::kHangLimit;

template <class T>
T changesAwait(const testsupport::Handoff<T>& answer) {
    return answer.get(kAnswerLimit);
}

// The notifications one library posts, with the thread they came on.
struct ChangeRecorder {
    // Observes by the library's address, so two libraries over one folder are recorded apart. The
    // handler keeps a pointer to this recorder, which cannot be copied or moved because of its
    // mutex, so the pointer stays right.
    explicit ChangeRecorder(const PhotoLibrary& library) {
        token = platform::NotificationCenter::defaultCenter().observe(
            platform::kAssetsLibraryChangedNotification, &library, [this](const platform::Notification& n) {
                // The handler runs on the posting thread while waitFor reads the same fields on
                // the test's thread.
                std::lock_guard lock(mutex);
                infos.push_back(n.userInfo);
                onMain = onMain || platform::RunLoop::isMainThread();
                // Compared for equality so that one wait sets the promise once, as a second
                // set_value would throw: with 5 expected, the fifth notification sets it and a
                // sixth is just recorded.
                if (expected && infos.size() == *expected) arrived.set_value();
            });
    }
    // Waits until `count` notifications came (a generous real-time limit).
    std::vector<platform::Dictionary> waitFor(std::size_t count) {
        std::future<void> done;
        {
            std::lock_guard lock(mutex);
            // The count is checked and the promise armed under one lock. Otherwise the last
            // notification could slip in between and the wait would run to its limit.
            if (infos.size() < count) {
                // Each wait needs a new promise, since a promise gives out its future once and can
                // be set once.
                arrived = {};
                expected = count;
                done = arrived.get_future();
            }
        }
        // The wait runs without the lock, which the handler needs to record anything. An invalid
        // future means that enough notifications had already come.
        if (done.valid()) {
            EXPECT_EQ(done.wait_for(kAnswerLimit), std::future_status::ready);
        }
        std::lock_guard lock(mutex);
        return infos;
    }

    std::mutex mutex;
    std::vector<platform::Dictionary> infos;
    std::optional<std::size_t> expected;
    std::promise<void> arrived;
    bool onMain = false;
    std::shared_ptr<platform::NotificationCenter::Token> token;
};

// A value that is not an array gives an empty list, so a check for an empty list does not tell the
// two apart.
std::vector<std::string> changesTexts(const platform::Value& value) {
    std::vector<std::string> texts;
    if (const auto* array = value.asArray())
        for (const auto& item : *array) texts.push_back(item.toText());
    return texts;
}

class PhotoLibraryChangesTest : public SandboxFixture {
protected:
    void SetUp() override {
        folder = home() + "/Photos";
        source = home() + "/source";
        ASSERT_TRUE(fs::createDirectory(folder));
        ASSERT_TRUE(fs::createDirectory(source));
        // All four files hold the same bytes and differ in name alone, so it is the extension that
        // makes d.txt no photo later on.
        for (const char* name : {"a.jpg", "b.png", "c.jpg", "d.txt"})
            ASSERT_TRUE(fs::writeAtomically(source + "/" + name, platform::Data{0xFF, 0xD8, 0xFF, 0xD9}));
    }
    void TearDown() override {
        PhotoLibrary::setAccessRefused(false);
        // Declines whatever is still waiting, one deletion a turn, until the call returns false
        // because none is left. Otherwise a test that ended early would leave its deletion to the
        // next one.
        while (PhotoLibrary::answerPendingDeletion(false)) {
        }
    }

    // Gathers the groups the mask lets through. The library closes with a null group, also after a
    // stop, and that call hands the list over.
    std::vector<std::shared_ptr<const AssetsGroup>> enumerate(const PhotoLibrary& library, unsigned types,
                                                              std::size_t stopAfter = 0) {
        const testsupport::Handoff<std::vector<std::shared_ptr<const AssetsGroup>>> done;
        // The block shares ownership of the list instead of referring to a local variable, since
        // it runs on another thread.
        auto groups = std::make_shared<std::vector<std::shared_ptr<const AssetsGroup>>>();
        library.enumerateGroupsWithTypes(
            types,
            [done, groups, stopAfter](std::shared_ptr<const AssetsGroup> group, bool* stop) {
                if (!group) {
                    done.set(*groups);
                    return;
                }
                groups->push_back(group);
                // The size is at least 1 after the push, so the default stopAfter of 0 never
                // matches and the enumeration runs to its end.
                if (groups->size() == stopAfter) *stop = true;
            },
            [](const platform::Error& error) { ADD_FAILURE() << error.code; });
        return changesAwait(done);
    }

    // Asks for the deletion and, when answer has a value, also plays the user who confirms or
    // declines it. Pass no value where no confirmation will come up, as with refused access or
    // URLs that match nothing; the wait for one would fail.
    std::pair<bool, std::optional<platform::Error>> deleteUrls(const PhotoLibrary& library,
                                                               const std::vector<std::string>& urls,
                                                               std::optional<bool> answer) {
        const testsupport::Handoff<std::pair<bool, std::optional<platform::Error>>> done;
        library.performChanges(
            [urls](platform::PhotoLibraryChange& change) { change.deleteAssets(change.fetchAssets(urls)); },
            [done](bool success, const std::optional<platform::Error>& error) {
                EXPECT_FALSE(platform::RunLoop::isMainThread());
                done.set({success, error});
            });
        if (answer) {
            // The request is queued on another thread, so it must be seen as pending before it can
            // be answered. It forms one entry counting its assets, so with an answer each URL
            // passed in has to match an asset.
            EXPECT_TRUE(PhotoLibrary::waitForPendingDeletion(20));
            EXPECT_EQ(PhotoLibrary::pendingDeletions(), std::vector<std::size_t>{urls.size()});
            EXPECT_TRUE(PhotoLibrary::answerPendingDeletion(*answer));
        }
        return changesAwait(done);
    }

    std::string folder, source;
};

TEST_F(PhotoLibraryChangesTest, AlbumTypesComeFromTheManifestAndEnumerationsFollowTheMask) {
    ASSERT_TRUE(PhotoLibrary::createAlbum(folder, "Stream", AssetsGroup::PhotoStream));
    ASSERT_TRUE(PhotoLibrary::createAlbum(folder, "Party", AssetsGroup::Event));
    EXPECT_FALSE(PhotoLibrary::createAlbum(folder, "Party", AssetsGroup::Album));   // exists
    // A name that leads out of the library folder is refused.
    EXPECT_FALSE(PhotoLibrary::createAlbum(folder, "../out"));
    EXPECT_FALSE(PhotoLibrary::createAlbum(folder, "Odd", AssetsGroup::SavedPhotos));   // not an album type
    ASSERT_TRUE(PhotoLibrary::importPhoto(folder, source + "/a.jpg", "Stream"));
    // Nothing has created Trip before; the import does, and without a given type it is listed
    // below as a plain album.
    ASSERT_TRUE(PhotoLibrary::importPhoto(folder, source + "/b.png", "Trip"));
    ASSERT_TRUE(PhotoLibrary::importPhoto(folder, source + "/c.jpg"));
    PhotoLibrary library(folder);

    // The mask 30 passes the saved photos, events and albums, so Stream is left out although it
    // holds a photo.
    const auto prepared = enumerate(library, 30);
    std::vector<std::pair<std::string, unsigned>> seen;
    for (const auto& group : prepared) seen.emplace_back(group->name, group->type);
    const std::vector<std::pair<std::string, unsigned>> expected{
        {"Camera Roll", AssetsGroup::SavedPhotos}, {"Party", AssetsGroup::Event}, {"Trip", AssetsGroup::Album}};
    EXPECT_EQ(seen, expected);

    const auto whole = enumerate(library, AssetsGroup::Library | AssetsGroup::PhotoStream);
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[0]->type, AssetsGroup::PhotoStream);
    EXPECT_EQ(whole[1]->type, AssetsGroup::Library);
    // The Library group gathers the photos of all places: a.jpg from Stream, b.png from Trip and
    // c.jpg from the roll.
    EXPECT_EQ(whole[1]->assets.size(), 3u);
    // Stopping from the callback ends the enumeration, which still ends with the empty call.
    EXPECT_EQ(enumerate(library, 63, 2).size(), 2u);

    // Assets of one group, in order, then the end; a stop ends them early.
    const testsupport::Handoff<std::vector<std::size_t>> indexes;
    auto got = std::make_shared<std::vector<std::size_t>>();
    library.enumerateAssets(
        whole[1],
        [indexes, got](std::shared_ptr<const platform::Asset> asset, std::size_t index, bool* stop) {
            got->push_back(index);
            // The null asset marks the end even after a stop, so the wait is released here and not
            // where the stop is set.
            if (!asset) indexes.set(*got);
            if (index == 1) *stop = true;
        },
        {});
    // The stop at index 1 leaves out the third asset, and the closing call carries kNotFound in
    // place of an index.
    EXPECT_EQ(changesAwait(indexes), (std::vector<std::size_t>{0, 1, PhotoLibrary::kNotFound}));

    // The URL dictionary: representation type to address.
    const auto& asset = whole[1]->assets.front();
    const auto urls = asset->urls();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls.begin()->first, asset->defaultRepresentation->uti);
    EXPECT_EQ(urls.begin()->second.toText(), asset->url);
    EXPECT_EQ(asset->representationURLs(), std::vector<std::string>{asset->url});
}

TEST_F(PhotoLibraryChangesTest, RefusedAccessFailsEnumerationsAndChanges) {
    ASSERT_TRUE(PhotoLibrary::importPhoto(folder, source + "/a.jpg"));
    PhotoLibrary library(folder);
    // Fetched while access is still granted, so the enumeration below has a real group and meets
    // the refusal itself.
    const auto saved = library.groups().front();
    PhotoLibrary::setAccessRefused(true);
    const testsupport::Handoff<std::int64_t> groups, assets;
    library.enumerateGroupsWithTypes(
        30, [](auto, bool*) { ADD_FAILURE() << "enumerated"; }, [groups](const platform::Error& e) { groups.set(e.code); });
    library.enumerateAssets(
        saved, [](auto, std::size_t, bool*) { ADD_FAILURE() << "enumerated"; },
        [assets](const platform::Error& e) { assets.set(e.code); });
    EXPECT_EQ(changesAwait(groups), platform::kAssetsLibraryAccessUserDeniedError);
    EXPECT_EQ(changesAwait(assets), platform::kAssetsLibraryAccessUserDeniedError);
    // No answer is passed because the refusal comes before any confirmation is asked for.
    const auto [success, error] = deleteUrls(library, {saved->assets.front()->url}, std::nullopt);
    EXPECT_FALSE(success);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, platform::kAssetsLibraryAccessUserDeniedError);
    EXPECT_TRUE(fs::exists(saved->assets.front()->defaultRepresentation->path));
}

TEST_F(PhotoLibraryChangesTest, EveryLibraryOverTheFolderHearsImportsAndRemovals) {
    // Imports and removals are static calls on a folder, so both libraries over it must hear of
    // them and the one over another folder must not.
    PhotoLibrary library(folder), other(folder), elsewhere(home() + "/Other");
    ChangeRecorder changes(library), otherChanges(other), elsewhereChanges(elsewhere);

    const auto url = PhotoLibrary::importPhoto(folder, source + "/a.jpg", "Trip");
    ASSERT_TRUE(url);
    const auto groups = library.groups();
    ASSERT_EQ(groups.size(), 2u);
    const std::string savedUrl = groups[0]->url, tripUrl = groups[1]->url;
    // None of the five refused calls below may post anything. The five notifications awaited later
    // come from two imports, two removals and the whole change.
    platform::Error error;
    EXPECT_FALSE(PhotoLibrary::importPhoto(folder, source + "/a.jpg", "Trip", &error));   // already there
    EXPECT_FALSE(PhotoLibrary::importPhoto(folder, source + "/d.txt", "", &error));       // not a photo
    EXPECT_FALSE(PhotoLibrary::importPhoto(folder, source + "/a.jpg", "..", &error));
    EXPECT_FALSE(PhotoLibrary::removeItem(folder, "../source/a.jpg", &error));
    EXPECT_FALSE(PhotoLibrary::removeItem(folder, "Trip/missing.jpg", &error));
    EXPECT_TRUE(fs::exists(source + "/a.jpg"));

    ASSERT_TRUE(PhotoLibrary::importPhoto(folder, source + "/b.png", "Trip"));
    ASSERT_TRUE(PhotoLibrary::removeItem(folder, "Trip/b.png"));
    ASSERT_TRUE(PhotoLibrary::removeItem(folder, "Trip"));
    PhotoLibrary::notifyWholeChange(folder);

    // The entries follow the order of the successful calls: 0 and 1 are the imports, 2 and 3 the
    // removals, 4 the whole change.
    const auto infos = changes.waitFor(5);
    ASSERT_EQ(infos.size(), 5u);
    EXPECT_EQ(otherChanges.waitFor(5).size(), 5u);
    EXPECT_FALSE(changes.onMain);
    // A new album: inserted, its photo updated with the groups that hold it.
    EXPECT_EQ(changesTexts(infos[0].at(platform::kAssetLibraryUpdatedAssetsKey)), std::vector<std::string>{*url});
    EXPECT_EQ(changesTexts(infos[0].at(platform::kAssetLibraryInsertedAssetGroupsKey)), std::vector<std::string>{tripUrl});
    const auto updated = changesTexts(infos[0].at(platform::kAssetLibraryUpdatedAssetGroupsKey));
    ASSERT_EQ(updated.size(), 2u);
    EXPECT_EQ(updated[0], savedUrl);
    // Into the album that exists now: updated, not inserted.
    EXPECT_EQ(changesTexts(infos[1].at(platform::kAssetLibraryUpdatedAssetGroupsKey)).front(), tripUrl);
    EXPECT_TRUE(changesTexts(infos[1].at(platform::kAssetLibraryInsertedAssetGroupsKey)).empty());
    // Trip still holds a.jpg after b.png has gone, so it counts as updated and not as deleted.
    EXPECT_EQ(changesTexts(infos[2].at(platform::kAssetLibraryUpdatedAssetGroupsKey)).front(), tripUrl);
    // The album with its last photo: deleted.
    EXPECT_EQ(changesTexts(infos[3].at(platform::kAssetLibraryDeletedAssetGroupsKey)), std::vector<std::string>{tripUrl});
    EXPECT_EQ(changesTexts(infos[3].at(platform::kAssetLibraryUpdatedAssetsKey)), std::vector<std::string>{*url});
    // A change of the whole library names no assets or groups, so its dictionary is empty.
    EXPECT_TRUE(infos[4].empty());
    // A count of 0 does not block and just reads what has been recorded; by now both other
    // recorders have their five.
    EXPECT_TRUE(elsewhereChanges.waitFor(0).empty());
}

TEST_F(PhotoLibraryChangesTest, DeletionWaitsForTheConfirmation) {
    const auto url = PhotoLibrary::importPhoto(folder, source + "/a.jpg", "Trip");
    ASSERT_TRUE(url);
    // A sidecar beside the photo, which has to move along with it when the photo is deleted.
    ASSERT_TRUE(fs::writeAtomically(folder + "/Trip/a.jpg.json", std::string_view(R"({"date": "2015-06-01T08:30:00Z"})")));
    PhotoLibrary library(folder);
    ChangeRecorder changes(library);

    const auto [emptySuccess, emptyError] = deleteUrls(library, {"assets-library://asset/asset.JPG?id=NONE&ext=JPG"}, {});
    EXPECT_TRUE(emptySuccess);   // nothing to delete: no confirmation, success
    EXPECT_FALSE(emptyError);
    EXPECT_TRUE(PhotoLibrary::pendingDeletions().empty());

    // Declining comes first because it must leave the photo in place for the confirmed deletion
    // that follows.
    const auto [declined, declinedError] = deleteUrls(library, {*url}, false);
    EXPECT_FALSE(declined);
    ASSERT_TRUE(declinedError);
    EXPECT_EQ(declinedError->code, platform::kPhotoLibraryChangeDeclinedError);
    EXPECT_TRUE(fs::exists(folder + "/Trip/a.jpg"));

    const auto [deleted, deleteError] = deleteUrls(library, {*url}, true);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(deleteError);
    EXPECT_FALSE(fs::exists(folder + "/Trip/a.jpg"));
    EXPECT_FALSE(fs::exists(folder + "/Trip/a.jpg.json"));
    // Moved, sidecar and all, into the recently-deleted album, which the library does not list.
    const std::string bin = PhotoLibrary::recentlyDeletedFolder(folder);
    EXPECT_TRUE(fs::exists(bin + "/Trip/a.jpg"));
    EXPECT_TRUE(fs::exists(bin + "/Trip/a.jpg.json"));
    // Groups may still be listed, but each has to be empty, as a.jpg was the one photo in the
    // library.
    for (const auto& group : library.groups()) EXPECT_TRUE(group->assets.empty()) << group->name;
    const auto infos = changes.waitFor(1);
    // The confirmed deletion alone posts a change; the request that matched nothing and the
    // declined one stay silent.
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(changesTexts(infos[0].at(platform::kAssetLibraryUpdatedAssetsKey)), std::vector<std::string>{*url});
    // With nothing pending any more, an answer has no effect and returns false, the result that
    // also ends the loop in TearDown.
    EXPECT_FALSE(PhotoLibrary::answerPendingDeletion(true));
}

}  // namespace
