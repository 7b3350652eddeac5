/*
 * Exercises the backup database from inserting records and linking them to albums through to
 * damaged files, user changes and several threads. Most tests act through a manager and then
 * compare two views: what its context answers and what an SQL count finds in the store file, since
 * changes can wait in the context until a save. A manager opens the store of the signed-in user
 * when it is first needed, so sign-in must come before use, and closing a store must come before
 * its files are replaced or deleted. The last test needs no store and compares archived URL bytes
 * with the archiver's output.
 */
#include "backup/BackupDatabaseManager.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "backup/AssetDetails.h"
#include "backup/backup_store_fixture.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/thread.h"
#include "platform/store/object_store.h"

namespace backup_database_test {

using namespace backup_store_fixture;

class BackupDatabaseTest : public SignedInFixture {
protected:
    // Counts rows in the store file itself, so a change still waiting in a manager's context does
    // not show here.
    int storedAssets() { return storeCount(storePathOf("alice"), "SELECT COUNT(*) FROM ZASSETINFO"); }
};

TEST_F(BackupDatabaseTest, InsertingTheSameBatchTwiceGivesOneDefaultRecordPerAssetInOneAlbum) {
    BackupDatabaseManager db;
    const auto album = makeAlbum("A1", "Camera Roll");
    // The asset without a URL sits in the middle, so skipping it must not end the batch: asset "3"
    // after it still gets its record.
    const std::vector<BackupAsset> assets{makeAsset("1"), makeAsset("2"), makeAssetWithoutUrl(), makeAsset("3")};
    const auto first = db.insertAssets(assets, album);
    const auto second = db.insertAssets(assets, album);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), 3u);   // the asset without URL gets no record
    // The returned map is keyed by the asset passed in; equal object IDs show that the second
    // batch found the records of the first.
    EXPECT_EQ(second->at(assets[0])->objectID(), first->at(assets[0])->objectID());

    std::optional<platform::Error> error;
    const auto records = db.queryAssetInfoList(&error);
    EXPECT_FALSE(error);
    ASSERT_EQ(records.size(), 3u);
    const auto groups = db.getGroupInfoList(false);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->name(), "Camera Roll");
    EXPECT_EQ(groups[0]->containAsset().size(), 3u);
    std::set<std::string> urls;
    for (const auto& record : records) {
        EXPECT_EQ(record->fileId(), 0);
        EXPECT_EQ(record->size(), 0);
        EXPECT_EQ(record->fileHash(), "");
        EXPECT_EQ(record->name(), "");
        EXPECT_EQ(record->rev(), -1);
        EXPECT_EQ(record->status(), 0);
        EXPECT_FALSE(record->details());
        const auto belong = record->belongToGroup();
        ASSERT_EQ(belong.size(), 1u);
        EXPECT_EQ(belong[0]->objectID(), groups[0]->objectID());
        // A record keeps its URL as archived data, so it has to be unarchived before it can be
        // compared with plain text.
        urls.insert(urlFromArchivedData(record->assetUrl()).value_or(""));
    }
    EXPECT_EQ(urls, (std::set<std::string>{assetUrl("1"), assetUrl("2"), assetUrl("3")}));
    EXPECT_EQ(storedAssets(), 3);   // saved once, at the end of each batch
    // Missing arguments change nothing.
    EXPECT_FALSE(db.insertAssets({}, makeAlbum("B1", "Bee")));
    // Both refused calls happen before the count below: album "Bee" is not created for an empty
    // batch, so one album remains.
    EXPECT_FALSE(db.insertAssets(assets, nullptr));
    EXPECT_EQ(db.getGroupInfoList(false).size(), 1u);
}

TEST_F(BackupDatabaseTest, TheCheckFlagDecidesBetweenLinkingAndASecondRecord) {
    BackupDatabaseManager db;
    const auto asset = makeAsset("7");
    const auto one = db.insertAsset(asset, makeAlbum("A1", "One"), true);
    // With the flag true the stored record is looked up by URL first. The second call therefore
    // adds album "Two" to the same record, which then belongs to two albums.
    const auto again = db.insertAsset(asset, makeAlbum("A2", "Two"), true);
    ASSERT_TRUE(one && again);
    EXPECT_EQ(again->objectID(), one->objectID());
    EXPECT_EQ(one->belongToGroup().size(), 2u);

    // With the flag false no lookup is made, so the same URL now has two records with different
    // object IDs.
    const auto duplicate = db.insertAsset(asset, makeAlbum("A1", "One"), false);
    ASSERT_TRUE(duplicate);
    EXPECT_NE(duplicate->objectID(), one->objectID());
    EXPECT_EQ(db.queryAssetInfoList(nullptr).size(), 2u);
    // The lookup answers the record the fetch lists last.
    EXPECT_EQ(db.queryAsssetInfoByAssetUrl(assetUrl("7"))->objectID(), duplicate->objectID());
    EXPECT_EQ(db.queryAsssetInfoByAsset(asset)->objectID(), duplicate->objectID());
    // An asset without a URL and a missing album each give null, even when the other argument is
    // usable.
    EXPECT_EQ(db.insertAsset(makeAssetWithoutUrl(), makeAlbum("A1", "One"), true), nullptr);
    EXPECT_EQ(db.insertAsset(asset, nullptr, true), nullptr);
}

TEST_F(BackupDatabaseTest, RemovalsWithoutSaveLeaveTheRecordInTheFileUntilTheNextSave) {
    // Each entry removes the same asset by a different route. The third ignores the record it is
    // handed and finds it through a newly made asset with the same URL.
    const std::vector<std::pair<const char*, std::function<bool(BackupDatabaseManager&, const std::shared_ptr<AssetInfo>&)>>>
        removals{
            {"removeAssetInf", [](BackupDatabaseManager& db, const auto& record) { return db.removeAssetInf(record); }},
            {"removeByAssetInfs", [](BackupDatabaseManager& db, const auto& record) { return db.removeByAssetInfs({record}); }},
            {"removeByAsset", [](BackupDatabaseManager& db, const auto&) { return db.removeByAsset(makeAsset("9")); }},
        };
    for (const auto& [name, remove] : removals) {
        // Each round can insert the asset anew because the round before ended with a save that
        // emptied the table.
        BackupDatabaseManager db;
        const auto record = db.insertAsset(makeAsset("9"), makeAlbum("A1", "One"), true);
        ASSERT_TRUE(record) << name;
        ASSERT_EQ(storedAssets(), 1) << name;
        EXPECT_TRUE(remove(db, record)) << name;
        EXPECT_EQ(db.queryAsssetInfoByAssetUrl(assetUrl("9")), nullptr) << name;
        EXPECT_TRUE(db.queryAssetInfoList(nullptr).empty()) << name;
        // The queries above already miss the record, but its row stays in the file: the removal is
        // pending in the context and reaches the disk only with saveContext.
        EXPECT_EQ(storedAssets(), 1) << name;
        db.saveContext();
        EXPECT_EQ(storedAssets(), 0) << name;
    }
    BackupDatabaseManager db;
    // False here means there was nothing to remove: an empty list, then an asset and a URL that
    // have no record.
    EXPECT_FALSE(db.removeByAssetInfs({}));
    EXPECT_FALSE(db.removeByAsset(makeAsset("9")));
    EXPECT_FALSE(db.removeByAssetUrl(assetUrl("9")));
    // None of the URLs is stored: still a save, which succeeds.
    EXPECT_TRUE(db.removeByAssetUrls({assetUrl("9")}));
    db.insertAsset(makeAsset("9"), makeAlbum("A1", "One"), true);
    // Unlike the three removals above, this one saves by itself, so the file is empty without a
    // call to saveContext.
    EXPECT_TRUE(db.removeByAssetUrl(assetUrl("9")));
    EXPECT_EQ(storedAssets(), 0);
}

TEST_F(BackupDatabaseTest, AlbumRecordsAreFoundByPersistentId) {
    BackupDatabaseManager db;
    // True means that a new album was saved; finding an existing one answers false.
    EXPECT_TRUE(db.addAssetsGroup(makeAlbum("A1", "One")));
    // Same album under another URL form: found, nothing to save.
    EXPECT_FALSE(db.addAssetsGroup(makeAlbum("A1", "One", "?id=A1&extra=1")));
    EXPECT_EQ(db.getGroupInfoList(true).size(), 1u);
    EXPECT_EQ(db.getGroupInfoList(false).size(), 1u);
    // An album URL without a query never matches: each find-or-create adds one.
    EXPECT_TRUE(db.addAssetsGroup(makeAlbum("", "Loose", "plain")));
    EXPECT_TRUE(db.addAssetsGroup(makeAlbum("", "Loose", "plain")));
    // One record for A1 plus two for the album without a query makes three.
    EXPECT_EQ(db.getGroupInfoList(false).size(), 3u);

    EXPECT_FALSE(db.removeByGroupUrl(std::string("assets-library://group/?id=NONE")));
    EXPECT_TRUE(db.removeAssetsGroup(makeAlbum("A1", "One")));
    EXPECT_EQ(db.getGroupInfoList(false).size(), 2u);

    // The stored albums become exactly those of the list.
    EXPECT_TRUE(db.saveNewAssetsGroupList({makeAlbum("B1", "Bee"), makeAlbum("C1", "Sea")}));
    // The first call replaced the two "Loose" albums with "Bee" and "Sea". The same list again
    // leaves nothing to change, so nothing is saved and the answer is false.
    EXPECT_FALSE(db.saveNewAssetsGroupList({makeAlbum("B1", "Bee"), makeAlbum("C1", "Sea")}));
    std::set<std::string> names;
    for (const auto& group : db.getGroupInfoList(false)) names.insert(group->name().value_or(""));
    EXPECT_EQ(names, (std::set<std::string>{"Bee", "Sea"}));
}

TEST_F(BackupDatabaseTest, AnEmptyUserTagOpensNoStore) {
    // The user tag is the part of the login name before the '@', so "@example.com" leaves it as
    // empty as the empty name does.
    for (const char* loginName : {"", "@example.com"}) {
        signIn(loginName);
        BackupDatabaseManager db;
        EXPECT_FALSE(db.getCurrentUser()) << loginName;
        EXPECT_FALSE(db.getSavePath()) << loginName;
        EXPECT_EQ(db.insertAsset(makeAsset("1"), makeAlbum("A1", "One"), true), nullptr) << loginName;
        // Declared inside the loop so that an error from the first name cannot satisfy the check
        // for the second.
        std::optional<platform::Error> error;
        EXPECT_TRUE(db.queryAssetInfoList(&error).empty());
        EXPECT_TRUE(error) << loginName;
        EXPECT_FALSE(db.getLastModifyDateAfterCreate()) << loginName;
    }
    // An empty tag would drop out of the path and put a store directly in the shared directory,
    // outside any user's own.
    EXPECT_FALSE(platform::fs::exists(Util::appDataDirectory() + "/photoAutoBackup/store.sqlite"));
    // A tag that reads as a path step stays one directory below "photoAutoBackup".
    signIn("..@example.com");
    BackupDatabaseManager db;
    const auto directory = db.getSaveDirectory();
    ASSERT_TRUE(directory);
    EXPECT_EQ(std::filesystem::path(*directory).parent_path(), std::filesystem::path(Util::appDataDirectory() + "/photoAutoBackup"));
    // The parent check alone is not enough: "photoAutoBackup/.." also has "photoAutoBackup" as its
    // parent path, yet leads out of it.
    EXPECT_NE(std::filesystem::path(*directory).filename(), "..");
}

TEST_F(BackupDatabaseTest, AStoreThatCannotBeOpenedIsReportedAndTriedAgainAtTheNextUse) {
    ASSERT_TRUE(platform::fs::createDirectory(storePathOf("alice")));   // a folder where the file belongs
    BackupDatabaseManager db;
    EXPECT_EQ(db.insertAsset(makeAsset("1"), makeAlbum("A1", "One"), true), nullptr);
    EXPECT_FALSE(db.addAssetsGroup(makeAlbum("A1", "One")));
    std::optional<platform::Error> error;
    db.queryAssetInfoList(&error);
    // The query reports the failure through the error argument, so an empty list can be told apart
    // from a store that did not open.
    EXPECT_TRUE(error);
    EXPECT_EQ(db.persistentStoreCoordinator(), nullptr);

    ASSERT_TRUE(platform::fs::removeItem(storePathOf("alice")));
    // The same manager succeeds once the folder is gone, so a failed open must not be remembered
    // as final.
    EXPECT_NE(db.insertAsset(makeAsset("1"), makeAlbum("A1", "One"), true), nullptr);
    EXPECT_EQ(storedAssets(), 1);
}

// A store file that is not a database, or that holds no byte, is set aside with its journal and a
// new store made in its place, marked as to be rebuilt; the notice is given once.
TEST_F(BackupDatabaseTest, ADamagedStoreIsSetAsideAndANewOneMarkedForRebuilding) {
    const std::string path = storePathOf("alice");
    // The two kinds of damage differ: 4096 bytes that are no database, and a file of length zero,
    // which SQLite by itself would accept as a new database.
    const std::vector<std::pair<std::string, std::string>> damages{{"garbage", std::string(4096, 'x')}, {"empty", ""}};
    for (const auto& [name, bytes] : damages) {
        SCOPED_TRACE(name);
        {
            // The inner block ends the first manager before its files are overwritten, so no open
            // store writes over the planted damage.
            BackupDatabaseManager first;
            ASSERT_NE(first.insertAsset(makeAsset("1"), makeAlbum("A1", "One"), true), nullptr);
        }
        ASSERT_TRUE(platform::fs::writeAtomically(path, std::string_view(bytes)));
        // A journal left beside the new store would belong to the old one, so it has to be moved
        // away together with the damaged file.
        ASSERT_TRUE(platform::fs::writeAtomically(path + "-wal", std::string_view("old journal")));
        BackupDatabaseManager db;
        // Making the manager does not open the store, so the damage is not noticed until the
        // insert below.
        EXPECT_FALSE(db.needsRebuild());
        ASSERT_NE(db.insertAsset(makeAsset("2"), makeAlbum("A1", "One"), true), nullptr);
        // The file set aside must still hold the damaged bytes unchanged, even when there are
        // none.
        EXPECT_EQ(platform::fs::readText(path + ".damaged"), bytes);
        EXPECT_NE(platform::fs::readText(path + "-wal"), "old journal");
        // Only asset "2" is there: the new store starts empty and takes nothing over from the old
        // one.
        EXPECT_EQ(db.queryAssetInfoList(nullptr).size(), 1u);
        EXPECT_FALSE(db.openError());
        // Taking the notice also clears it, which is why the second call answers none.
        EXPECT_EQ(db.takeSetAsideNotice(), path + ".damaged");
        EXPECT_FALSE(db.takeSetAsideNotice());
        EXPECT_TRUE(db.needsRebuild());
        // The mark outlives the manager until the state has been rebuilt.
        EXPECT_TRUE(BackupDatabaseManager().needsRebuild());
        db.finishRebuild();
        EXPECT_FALSE(db.needsRebuild());
        // The next round plants its own damage, and the check after the loop expects no ".damaged"
        // file, so everything this round left behind is removed.
        platform::fs::removeItem(path + ".damaged");
        platform::fs::removeItem(path + ".damaged-wal");
        platform::fs::removeItem(path);
        platform::fs::removeItem(path + "-wal");
        platform::fs::removeItem(path + "-shm");
    }
    // A store that cannot be opened for another reason is left where it is, with the reason kept.
    ASSERT_TRUE(platform::fs::createDirectory(path));
    // The folder at the store's path makes opening fail without being a damaged database, so it
    // must not be moved aside.
    BackupDatabaseManager db;
    EXPECT_EQ(db.getCurrentManagedObjectContext(), nullptr);
    EXPECT_TRUE(db.openError());
    EXPECT_FALSE(platform::fs::exists(path + ".damaged"));
    EXPECT_FALSE(db.takeSetAsideNotice());
}

TEST_F(BackupDatabaseTest, ManagersOpeningANewStoreAtOnceNeverTakeItForADamagedOne) {
    // The data centre and the backup service each keep a manager; a store one of them is creating
    // is empty for a moment.
    const std::string path = storePathOf("alice");
    // The outcome depends on thread timing, so the race is run twenty times, each from a missing
    // store.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<BackupDatabaseManager>> managers;
        // All managers exist before the first thread starts. Only the opening races, and the
        // references the threads capture stay valid because the vector no longer grows.
        for (int i = 0; i < 4; ++i) managers.push_back(std::make_unique<BackupDatabaseManager>());
        std::vector<std::thread> openers;
        for (auto& manager : managers) openers.emplace_back([&manager] { manager->getPersistentStoreCoordinator(); });
        // Joining first means that the checks read each manager after its open has finished.
        for (auto& opener : openers) opener.join();
        for (auto& manager : managers) {
            EXPECT_FALSE(manager->openError());
            EXPECT_FALSE(manager->takeSetAsideNotice());
        }
        EXPECT_FALSE(platform::fs::exists(path + ".damaged"));
        EXPECT_GT(platform::fs::fileSize(path).value_or(0), 0);
        // Destroying the managers closes their stores, which must happen before the files are
        // deleted for the next round.
        managers.clear();
        for (const char* suffix : {"", "-wal", "-shm", ".rebuild"}) platform::fs::removeItem(path + suffix);
    }
}

TEST_F(BackupDatabaseTest, AFailedSaveAnswersNoAndKeepsTheChangeForTheNextSave) {
    BackupDatabaseManager db;
    // Saving a first album creates the store and its ZGROUPINFO table, without which the trigger
    // could not be made.
    ASSERT_TRUE(db.addAssetsGroup(makeAlbum("A1", "One")));
    // Behind the store, the table of albums refuses new rows: saving a new album fails. (A dropped
    // table could be made again by another manager of the process opening the same store.)
    ASSERT_EQ(storeCount(storePathOf("alice"),
                         "CREATE TRIGGER refuse BEFORE INSERT ON ZGROUPINFO BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              0);
    EXPECT_FALSE(db.addAssetsGroup(makeAlbum("B1", "Bee")));
    // The refused album is still pending in the context, so the failed save has not discarded it.
    EXPECT_TRUE(db.managedObjectContext()->hasChanges());
}

TEST_F(BackupDatabaseTest, LastModificationComesFromTheJournalElseTheStoreFile) {
    BackupDatabaseManager db;
    ASSERT_TRUE(db.insertAsset(makeAsset("1"), makeAlbum("A1", "One"), true));
    const std::string store = storePathOf("alice");
    ASSERT_TRUE(platform::fs::exists(store + "-wal"));
    // Sets the modification time relative to the file's creation and leaves the access time alone.
    // The seconds are split for timespec: 100.5 becomes 100 s and 500000000 ns. An ASSERT in here
    // leaves only the lambda, not the test.
    const auto setModified = [](const std::string& path, double secondsFromCreation) {
        const auto created = platform::fs::creationDate(path);
        ASSERT_TRUE(created);
        const double when = created->secondsSince1970 + secondsFromCreation;
        timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(when), static_cast<long>((when - static_cast<time_t>(when)) * 1e9)}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    // The journal gets the earlier time, 30 s after creation against 60 s for the store. Picking
    // the newer of the two would fail the check; the journal must win because it exists.
    setModified(store + "-wal", 30);
    setModified(store, 60);
    const auto fromJournal = db.getLastModifyDateAfterCreate();
    ASSERT_TRUE(fromJournal);
    EXPECT_NEAR(fromJournal->secondsSince1970, platform::fs::modificationDate(store + "-wal")->secondsSince1970, 0.001);

    // Closing the store folds the journal in and removes it: the store file answers.
    db.processLogout();
    // Without this the next answer could still come from the journal and the fallback to the store
    // file would go untested.
    ASSERT_FALSE(platform::fs::exists(store + "-wal"));
    setModified(store, 60);
    const auto fromStore = db.getLastModifyDateAfterCreate();
    ASSERT_TRUE(fromStore);
    EXPECT_NEAR(fromStore->secondsSince1970, platform::fs::modificationDate(store)->secondsSince1970, 0.001);
    // Not written after its creation: none.
    setModified(store, -60);
    EXPECT_FALSE(db.getLastModifyDateAfterCreate());
}

TEST_F(BackupDatabaseTest, TheStoreFollowsTheUserAcrossSignOut) {
    BackupDatabaseManager db;
    ASSERT_TRUE(db.insertAsset(makeAsset("1"), makeAlbum("A1", "One"), true));
    EXPECT_EQ(db.getSavePath(), storePathOf("alice"));
    EXPECT_EQ(db.getSavePathWal(), storePathOf("alice") + "-wal");

    signOut();   // the manager drops its store on the notification
    // This accessor only shows the context that is open at the moment and opens nothing, so null
    // means that the store was dropped.
    EXPECT_EQ(db.managedObjectContext(), nullptr);
    signIn("bob");
    // The first use after sign-in opens bob's own store, which is empty although the manager has
    // just served alice.
    EXPECT_TRUE(db.queryAssetInfoList(nullptr).empty());
    EXPECT_EQ(db.queryAsssetInfoByAssetUrl(assetUrl("1")), nullptr);
    EXPECT_EQ(db.getSavePath(), storePathOf("bob"));
    signOut();
    signIn("alice@example.com");
    // The record saved before the sign-out is found again, and the login name with a domain leads
    // to the same store as "alice".
    EXPECT_EQ(db.queryAssetInfoList(nullptr).size(), 1u);
}

// The data centre saves on a timer: a save that comes after a sign-out and the next sign-in must
// not make that user's store.
TEST_F(BackupDatabaseTest, ASaveBeforeTheStoreIsOpenOpensNone) {
    BackupDatabaseManager db;
    // Nothing is open yet, so there is nothing to save and the call must return without creating a
    // store for the current user.
    db.saveContext();
    EXPECT_FALSE(platform::fs::exists(storePathOf("alice")));
    EXPECT_EQ(db.managedObjectContext(), nullptr);
}

TEST_F(BackupDatabaseTest, DetailsTextsRoundTrip) {
    AssetDetails details;
    details.url = assetUrl("5");
    details.fileName = "IMG_5.JPG";
    details.createDate = platform::Date{1400000000};
    // The half second checks that fractions of a date survive the round trip.
    details.lastOpTime = platform::Date{1400000100.5};
    const auto text = details.detailsString();
    ASSERT_TRUE(text);
    // The details text has to stay on a single line, so its Base64 may not be wrapped.
    EXPECT_EQ(text->find('\n'), std::string::npos);
    const auto read = AssetDetails::initWithDetails(*text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->url, details.url);
    EXPECT_EQ(read->fileName, details.fileName);
    EXPECT_EQ(read->createDate, details.createDate);
    EXPECT_EQ(read->lastOpTime, details.lastOpTime);

    GroupDetails group;
    group.url = "assets-library://group/?id=A1";
    group.name = "One";
    // A missing text becomes an empty one, which fails at the ASSERT below instead of reading an
    // empty optional.
    const auto groupRead = GroupDetails::initWithDetails(group.detailsString().value_or(""));
    ASSERT_TRUE(groupRead);
    EXPECT_EQ(groupRead->url, group.url);
    EXPECT_EQ(groupRead->name, group.name);
    // Not Base64, and an archive of the other record: none.
    EXPECT_FALSE(AssetDetails::initWithDetails("not base64!"));
    EXPECT_FALSE(AssetDetails::initWithDetails(*group.detailsString()));
}

TEST_F(BackupDatabaseTest, PerThreadContextsTakeInEachOthersSaves) {
    // This manager gives each thread its own context, so the work is done inside perform on named
    // threads.
    AutoBackupDatabaseManager db;
    auto writer = platform::Thread::start("BackupDbWriter");
    auto reader = platform::Thread::start("BackupDbReader");
    std::shared_ptr<AssetInfo> seen;
    platform::store::ObjectID id;
    // The object ID is what crosses between threads; records belong to the context they were read
    // from. The final true makes perform wait, so id is set before the reader uses it.
    writer->perform([&] { id = db.insertAsset(makeAsset("4"), makeAlbum("A1", "One"), true)->objectID(); }, true);
    // Loads the record into the reader's context before the writer changes it, so the later check
    // tests the merge and not a fresh read.
    reader->perform([&] { seen = db.getAssetInfoWitchObjectId(id); }, true);
    ASSERT_TRUE(seen);
    EXPECT_NE(seen->managedObjectContext(), nullptr);
    writer->perform([&] {
        auto record = db.getAssetInfoWitchObjectId(id);
        EXPECT_NE(record.get(), seen.get());   // the writer's own context
        record->setStatus(1);
        db.saveContext();
    }, true);
    // The merge was posted to the reader before this call.
    int status = -1;
    // Reads the same object as before without fetching again: status 1 can only have arrived
    // through the merge of the writer's save.
    reader->perform([&] { status = seen->status(); }, true);
    EXPECT_EQ(status, 1);
    reader->perform([&] { EXPECT_TRUE(db.removeByAssetUrlsIsProcessingInWorkThread({assetUrl("4")}, true)); }, true);
    // The removal made on the reader's thread must also reach the writer's context, where the ID
    // then finds nothing.
    writer->perform([&] { EXPECT_EQ(db.getAssetInfoWitchObjectId(id), nullptr); }, true);
    db.processLogout();
}

TEST_F(BackupDatabaseTest, ABatchNamingOneUrlTwiceLinksASingleRecord) {
    BackupDatabaseManager db;
    const auto album = makeAlbum("A1", "Camera Roll");
    // A separate object with the URL of the first asset. The map is keyed by asset, so four assets
    // give four entries while only two records exist.
    const auto twin = makeAsset("1");
    const std::vector<BackupAsset> assets{makeAsset("1"), makeAsset("2"), twin, makeAsset("2")};
    const auto map = db.insertAssets(assets, album);
    ASSERT_TRUE(map);
    ASSERT_EQ(map->size(), 4u);
    // Entries 0 and 2 share the record of URL "1", and entries 1 and 3 share that of URL "2".
    EXPECT_EQ(map->at(assets[0])->objectID(), map->at(twin)->objectID());
    EXPECT_EQ(map->at(assets[1])->objectID(), map->at(assets[3])->objectID());
    EXPECT_NE(map->at(assets[0])->objectID(), map->at(assets[1])->objectID());
    EXPECT_EQ(storedAssets(), 2);
    const auto groups = db.getGroupInfoList(false);
    ASSERT_EQ(groups.size(), 1u);
    // The repeated URLs must not add repeated links, so the album lists two assets and not four.
    EXPECT_EQ(groups[0]->containAsset().size(), 2u);
    // A later batch mixing stored and new URLs reuses the stored records.
    const std::vector<BackupAsset> later{makeAsset("2"), makeAsset("9")};
    const auto again = db.insertAssets(later, album);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->at(later[0])->objectID(), map->at(assets[1])->objectID());
    // URL "2" was already stored and only "9" is new, so two rows become three.
    EXPECT_EQ(storedAssets(), 3);
}

TEST_F(BackupDatabaseTest, AnAlbumKeptAcrossBatchesTakesInTheLinksOfOtherContextsAndItsRemoval) {
    AutoBackupDatabaseManager db;
    auto importer = platform::Thread::start("BackupDbImporter");
    auto other = platform::Thread::start("BackupDbOther");
    const auto album = makeAlbum("A1", "Camera Roll");
    // Counts the album's assets as the importer's context sees them. Anything but exactly one
    // album gives 0, so a duplicate album fails the checks as well.
    const auto linked = [&] {
        std::size_t count = 0;
        importer->perform([&] {
            const auto groups = db.getGroupInfoList(false);
            count = groups.size() == 1 ? groups[0]->containAsset().size() : 0;
        }, true);
        return count;
    };
    importer->perform([&] { ASSERT_TRUE(db.insertAssets({makeAsset("1"), makeAsset("2")}, album)); }, true);
    EXPECT_EQ(linked(), 2u);
    // Another context links an asset to the album the importer holds: the importer reads it.
    other->perform([&] { ASSERT_TRUE(db.insertAsset(makeAsset("3"), album, true)); }, true);
    EXPECT_EQ(linked(), 3u);
    // Asset "3" was already linked by the other thread, so this batch adds a link only for "4" and
    // the count goes from three to four.
    importer->perform([&] { ASSERT_TRUE(db.insertAssets({makeAsset("3"), makeAsset("4")}, album)); }, true);
    EXPECT_EQ(linked(), 4u);
    const std::string path = storePathOf("alice");
    EXPECT_EQ(storeCount(path, "SELECT COUNT(*) FROM Z_ASSETINFO_BELONGTOGROUP"), 4);
    // Four rows and four distinct pairs together show that no link is stored twice, which the
    // count in the context alone might hide.
    EXPECT_EQ(storeCount(path, "SELECT COUNT(DISTINCT Z_SOURCE || '-' || Z_TARGET) FROM Z_ASSETINFO_BELONGTOGROUP"), 4);
    // A removed album is not added to again: the next batch makes a new one.
    importer->perform([&] {
        EXPECT_TRUE(db.removeByGroupUrl(album->url));
        // Runs right after the removal on the same thread, where an album kept from earlier
        // batches would be most likely to be used again.
        ASSERT_TRUE(db.insertAssets({makeAsset("5")}, album));
    }, true);
    // One album holding only asset "5": the four earlier links did not come back with the new
    // album.
    EXPECT_EQ(linked(), 1u);
    db.processLogout();
}

TEST(BackupUrlArchiveTest, GivesTheArchiversOwnBytesAndReadsBack) {
    // Lengths around the one-byte length marker (15), the one-byte offsets (256) and the two-byte
    // length (256 and up), texts that must go through the archiver (no ':', non-ASCII), and empty.
    const std::vector<std::string> urls{
        "assets-library://asset/asset.JPG?id=1&ext=JPG",
        "a:",
        "a:" + std::string(12, 'x'),
        "a:" + std::string(13, 'x'),
        "a:" + std::string(14, 'x'),
        "a:" + std::string(200, 'x'),
        "a:" + std::string(253, 'x'),
        "a:" + std::string(254, 'x'),
        "a:" + std::string(300, 'x'),
        "a:" + std::string(65400, 'x'),
        "a:" + std::string(70000, 'x'),
        "NSURL",
        "",
        "assets-library://asset/\xc3\xa9t\xc3\xa9.JPG?id=2",
    };
    // The "a:" adds two bytes to each count: 13 gives 15, the first length that no longer fits in
    // the marker, 253 and 254 give 255 and 256, and 70000 gives 70002, beyond what a two-byte
    // length can hold (65535).
    for (const auto& url : urls) {
        SCOPED_TRACE(url.size());
        const auto expected =
            platform::KeyedArchiver::archivedData(platform::Value(std::make_shared<platform::ArchivedURL>(url)));
        ASSERT_TRUE(expected);
        // Compares whole archives byte for byte, so data written by archivedURLData is the same as
        // data written by the archiver.
        EXPECT_EQ(archivedURLData(url), *expected);
        EXPECT_EQ(urlFromArchivedData(archivedURLData(url)), url);
    }
}

}  // namespace backup_database_test
