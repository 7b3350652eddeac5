/*
 * Checks how FavoritedFileCache maps file ids to places on disk and how it passes work to the
 * download queue. The cache keeps no list of its own in these tests: it answers from a fake queue,
 * which also records what it is asked to add, insert or remove. A queue is visible to the cache
 * only while a Registered object is in scope. Constructing the cache already has effects, since it
 * creates the storage directory, moves an older one and starts the import of an older list, so
 * tests of those steps prepare the disk first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/CmnFunc.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/user_defaults.h"
#include "storage/FavoritedFileCache.h"
#include "storage/kept_offline_queue_fake.h"
#include "support/clock_fixture.h"
#include "support/hang_guard.h"
#include "support/sandbox_fixture.h"

namespace {

namespace fs = platform::fs;
using keptoffline::FakeQueue;
using Tasks = std::vector<KeptOfflineQueue::TaskPtr>;

// Builds the expected location on its own instead of asking the cache, so that a change of the
// directory in the cache is noticed.
std::string storageDirectory() { return fs::join(CmnFunc::getPrivateDocumentDirectory(), ".FavoritedFileCache"); }

std::shared_ptr<CARespFile> file(std::int64_t id, std::string name) {
    auto record = std::make_shared<CARespFile>();
    record->fileId = id;
    record->fileName = std::move(name);
    return record;
}

// The sandbox is a member and thus exists before a test body constructs its cache, whose
// constructor writes to disk at once.
class FavoritedFileCacheTest : public testsupport::ClockFixture {
protected:
    TemporarySandbox sandbox_;
    std::shared_ptr<FakeQueue> queue_ = std::make_shared<FakeQueue>();
};

TEST_F(FavoritedFileCacheTest, AFileNotKeptHasNoPathAndGetsNoDirectory) {
    FavoritedFileCache cache;
    EXPECT_EQ(cache.storageDirectory(), storageDirectory());
    // The constructor alone has made this directory; nothing has been stored yet.
    EXPECT_TRUE(fs::isDirectory(storageDirectory()));
    EXPECT_FALSE(cache.cachePathForFileId(9));   // no queue at all
    EXPECT_FALSE(cache.hasCacheForFileId(9));
    EXPECT_TRUE(cache.allObject().empty());

    keptoffline::Registered registered(queue_);
    queue_->ordinary = {FakeQueue::task(9, "a.txt")};   // downloading, but not kept
    EXPECT_FALSE(cache.cachePathForFileId(9));
    EXPECT_FALSE(cache.hasCacheForFileId(9));
    // Asking for the path of a file that is not kept must not leave an empty directory behind.
    EXPECT_FALSE(fs::exists(fs::join(storageDirectory(), "9")));
}

TEST_F(FavoritedFileCacheTest, AKeptFileLivesInItsIdDirectoryUnderASafeName) {
    FavoritedFileCache cache;
    keptoffline::Registered registered(queue_);
    // One usable name is followed by three that could not be a single file name inside the id's
    // directory: one climbs to the parent, one contains a separator and one is empty.
    queue_->kept = {FakeQueue::task(9, "report 1.pdf"), FakeQueue::task(10, "../escape"), FakeQueue::task(11, "a/b"),
                    FakeQueue::task(12, "")};
    queue_->finished = {queue_->kept[0]};

    EXPECT_TRUE(cache.hasCacheForFileId(9));
    EXPECT_EQ(cache.cachePathForFileId(9), fs::join(storageDirectory(), "9/report 1.pdf"));
    // Asking for the path creates the id's directory, so a caller can write to the returned path
    // directly.
    EXPECT_TRUE(fs::isDirectory(fs::join(storageDirectory(), "9")));
    for (std::int64_t unsafe : {10, 11, 12}) {
        SCOPED_TRACE(unsafe);
        EXPECT_FALSE(cache.cachePathForFileId(unsafe));
        EXPECT_FALSE(fs::exists(fs::join(storageDirectory(), std::to_string(unsafe))));
    }
    // Files with unusable names still count as kept; they only lack a path. The finished list
    // holds just the first task.
    EXPECT_EQ(cache.allObject().size(), 4u);
    EXPECT_EQ(cache.haveDoneObject(), Tasks{queue_->kept[0]});

    cache.removeCacheForFileId(9);
    // Id 99 is not kept, so this call reaches the queue with nothing: the removed list holds the
    // task of file 9 alone.
    cache.removeCacheForFileId(99);
    EXPECT_EQ(queue_->removed, Tasks{queue_->kept[0]});
}

TEST_F(FavoritedFileCacheTest, KeepingAFileMovesAnOrdinaryDownloadOrInsertsANewOne) {
    FavoritedFileCache cache;
    keptoffline::Registered registered(queue_);
    queue_->ordinary = {FakeQueue::task(9, "a.txt")};

    cache.startFavoriteWithFileObjectSavePhoto(file(9, "a.txt"), false);
    // The running task itself changes lists: it is added to the kept ones and taken off the
    // ordinary ones without being stopped, so the download goes on and no second task is inserted.
    EXPECT_EQ(queue_->added, Tasks{queue_->ordinary[0]});
    EXPECT_EQ(queue_->removedWithoutStop, Tasks{queue_->ordinary[0]});
    EXPECT_TRUE(queue_->inserted.empty());

    // The last argument asks for a separate task, so file 9 is inserted anew although an ordinary
    // download of it was set up above.
    cache.startFavoriteWithFileObjectSavePhotoIsDuplicate(file(9, "a.txt"), true, true);   // a second, own task
    cache.startFavoriteWithFileObjectSavePhoto(file(10, "b.txt"), false);                  // nothing running
    cache.startFavoriteWithFileObjectSavePhoto(nullptr, false);
    ASSERT_EQ(queue_->inserted.size(), 2u);
    EXPECT_EQ(queue_->inserted[0].file->fileId, 9);
    EXPECT_TRUE(queue_->inserted[0].savePhoto);
    EXPECT_EQ(queue_->inserted[0].index, KeptOfflineQueue::kAtEnd);
    EXPECT_EQ(queue_->inserted[1].file->fileId, 10);
    // Still the one move from the first call. The null file in between added and inserted nothing.
    EXPECT_EQ(queue_->added.size(), 1u);
}

TEST_F(FavoritedFileCacheTest, TheStorageMovesFromTheCachesDirectory) {
    const std::string older = fs::join(CmnFunc::getCachesDirectory(), ".FavoritedFileCache");
    ASSERT_TRUE(fs::createDirectory(fs::join(older, "9")));
    ASSERT_TRUE(fs::writeAtomically(fs::join(older, "9/a.txt"), std::string_view("kept")));

    // The move happens in the constructor, so the older directory has to be filled before this
    // line.
    FavoritedFileCache cache;

    EXPECT_FALSE(fs::exists(older));
    EXPECT_EQ(fs::readText(fs::join(storageDirectory(), "9/a.txt")), "kept");
}

// Writes a list in the older format before the test constructs a cache: a property list that maps
// keys to archived file records.
class OlderFormatTest : public FavoritedFileCacheTest {
protected:
    void SetUp() override {
        FavoritedFileCacheTest::SetUp();
        // The login name is part of the older list's file name, so it must be set before the cache
        // looks for that file.
        platform::UserDefaults::standard().setObject("ann@example.com", "loginName");
        ASSERT_TRUE(fs::createDirectory(storageDirectory()));
        const auto archived = platform::KeyedArchiver::archivedData(file(9, "doc.txt"));
        ASSERT_TRUE(archived);
        // Only the entry "9" can be imported. The others hold a string instead of an archive,
        // empty data, and a valid archive whose file name is the parent directory.
        ASSERT_TRUE(platform::plist::writeFile(
            olderList_, platform::Dictionary{{"9", *archived}, {"bad", "not an archive"}, {"junk", platform::Data{}},
                                             {"unsafe", *platform::KeyedArchiver::archivedData(file(10, ".."))}}));
    }

    // The import runs on a background queue and tells nobody: watch its last step.
    bool importHasRun() const {
        // The list file disappears at the end of the import, so its absence means that the queue
        // has received everything. The time limit turns an import that never finishes into a
        // failed assertion instead of a hang.
        const auto limit = std::chrono::steady_clock::now() + testsupport::kHangLimit;
        while (fs::exists(olderList_)) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::yield();
        }
        return true;
    }

    const std::string olderList_ = fs::join(storageDirectory(), "FavoritedFileCache_ann@example.com.plist");
};

TEST_F(OlderFormatTest, TheOlderListIsImportedOnceAtItsOldPaths) {
    // The queue is registered before the cache is built, unlike in the tests above, because
    // construction starts the import and the import needs a queue to add to.
    keptoffline::Registered registered(queue_);
    FavoritedFileCache cache;
    ASSERT_TRUE(importHasRun());

    const auto added = queue_->addedSoFar();
    ASSERT_EQ(added.size(), 1u);
    const auto task = std::dynamic_pointer_cast<FakeQueue::Download>(added[0]);
    EXPECT_EQ(task->file->fileId, 9);
    // An imported file keeps its place directly in the storage directory. A newly kept file 9
    // would get "9/doc.txt" instead, so the task has to carry its own path.
    EXPECT_EQ(task->path, fs::join(storageDirectory(), "doc.txt"));
}

}  // namespace
