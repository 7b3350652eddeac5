/*
 * Drives backup tasks through start() and checks which delegate callback answers and which rule
 * the task settles on, then checks that a photo's two URLs survive keyed archiving. The fixture
 * signs a user in and keeps a database manager, so tasks can be given real records with a chosen
 * status and hash. decide() ties the pieces together: it attaches the recording delegate, starts
 * the task and folds rule and callback into one comparable tuple. The search tests also depend on
 * call order, because a task remembers its hash search.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "backup/AutoBackupTask.h"
#include "backup/BackupRecords.h"
#include "backup/backup_store_fixture.h"
#include "platform/foundation/keyed_archive.h"

namespace {

// Which callback the task's start gave.
class TaskDecisions : public AutoBackupTaskDelegate {
public:
    void onTaskFinish(const std::shared_ptr<AutoBackupTask>& task) override { calls.push_back({"finish", task}); }
    void onProcessBackup(const std::shared_ptr<AutoBackupTask>& task) override { calls.push_back({"backup", task}); }
    void onUpdateAssetInfo(const std::shared_ptr<AutoBackupTask>& task) override { calls.push_back({"update", task}); }
    // Holds the task beside the callback name, so decide() can check that the task reported itself
    // and not a copy.
    std::vector<std::pair<std::string, std::shared_ptr<AutoBackupTask>>> calls;
};

// The md5 keeps the letter case it is given; the tests rely on this to check matching across
// cases.
std::shared_ptr<CARespFile> cloudFile(std::int64_t id, std::string md5) {
    auto file = std::make_shared<CARespFile>();
    file->fileId = id;
    file->md5 = std::move(md5);
    return file;
}

class AutoBackupTaskTest : public backup_store_fixture::SignedInFixture {
protected:
    // A record of the database with this status and hash.
    std::shared_ptr<AssetInfo> record(std::int32_t status, std::optional<std::string> hash = std::string()) {
        // With the check flag false a new record is inserted even when the asset already has one,
        // so repeated calls for the same asset do not share a status or hash.
        auto info = database.insertAsset(asset, album, false);
        EXPECT_TRUE(info);
        info->setStatus(status);
        info->setFileHash(std::move(hash));
        return info;
    }

    // The rule and the callback of a started task.
    std::tuple<std::int32_t, std::int32_t, std::string> decide(const std::shared_ptr<AutoBackupTask>& task) {
        task->delegate = decisions;
        // Cleared before start, so a task started after another in the same test is judged by its
        // own callback alone.
        decisions->calls.clear();
        EXPECT_TRUE(task->start());
        EXPECT_EQ(decisions->calls.size(), 1u);
        // EXPECT_EQ does not stop the function, and front() on an empty vector is undefined. The
        // default tuple {0, 0, ""} has no callback name and so equals no expected decision.
        if (decisions->calls.empty()) return {};
        EXPECT_EQ(decisions->calls.front().second, task);
        const auto rule = task->getCurrentTaskRule();
        // A missing rule is reported as state -1 and action 0, the same pair an undecided task
        // gives.
        return {rule ? rule->taskState : -1, rule ? rule->taskAction : 0, decisions->calls.front().first};
    }

    BackupDatabaseManager database;
    BackupAsset asset = backup_store_fixture::makeAsset("A1");
    BackupAlbum album = backup_store_fixture::makeAlbum("G1", "Trip");
    std::shared_ptr<TaskDecisions> decisions = std::make_shared<TaskDecisions>();
};

using Decision = std::tuple<std::int32_t, std::int32_t, std::string>;

TEST_F(AutoBackupTaskTest, TheRuleFollowsTheRecordAndTheCloudList) {
    // The cloud md5 and the record's hash hold the same digits in different case, so a match
    // proves that the comparison ignores case.
    const auto cloud = std::vector<std::shared_ptr<CARespFile>>{cloudFile(1, "0123456789abcdef0123456789abcdef")};
    const std::string upper = "0123456789ABCDEF0123456789ABCDEF";
    struct Case {
        const char* what;
        std::optional<std::int32_t> status;   // none: no record
        std::optional<std::string> hash;
        bool withCloud;
        Decision expected;
    };
    // Expected values read as taskState, taskAction, callback. For example, status 2 with the
    // upper-case hash finds cloud file 1 and gives {1, 2, "update"}, while status 0 with "ffff"
    // finds nothing and gives {0, 1, "backup"}.
    const Case cases[] = {
        {"backed up: nothing to do, no search", 1, upper, true, {1, 0, "finish"}},
        {"no record, no cloud list: upload", std::nullopt, std::nullopt, false, {0, 1, "backup"}},
        {"in progress, md5 in the cloud in the other case: record it", 2, upper, true, {1, 2, "update"}},
        {"not backed up, md5 not in the cloud: upload", 0, "ffff", true, {0, 1, "backup"}},
        {"-1 reads as 0", -1, upper, true, {1, 2, "update"}},
        {"an empty hash matches no file", 0, std::string(), true, {0, 1, "backup"}},
        {"another status: undecided", 7, upper, true, {-1, 0, "finish"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto info = c.status ? record(*c.status, c.hash) : nullptr;
        const auto task = AutoBackupTask::create(asset, album, info, c.withCloud ? cloud : AutoBackupTask::CloudFiles{});
        EXPECT_EQ(task->assetId, info ? std::optional(info->objectID()) : std::nullopt);
        EXPECT_EQ(decide(task), c.expected);
        // The search counts as done even with no record and no cloud list. It is skipped only for
        // status 1, which is settled without it, and for the undecided status 7.
        EXPECT_EQ(task->bAlreadyQueryHash, std::get<0>(c.expected) != -1 && c.status != 1);
        // Compares pointers: the task must hold the very entry of the cloud list, and only when
        // the action is 2.
        EXPECT_EQ(task->firstFile, std::get<1>(c.expected) == 2 ? cloud.front() : nullptr);
    }
}

TEST_F(AutoBackupTaskTest, WithoutAlbumOrRuleTheTaskFinishes) {
    const auto noAlbum = AutoBackupTask::create(asset, nullptr, record(0), {cloudFile(1, "aa")});
    EXPECT_EQ(decide(noAlbum), (Decision{-1, 0, "finish"}));
    EXPECT_FALSE(noAlbum->bAlreadyQueryHash);
    // The spelled-out type passes an empty record ID instead of a null record.
    const auto noRule = AutoBackupTask::create(asset, album, std::optional<platform::store::ObjectID>{}, {});
    EXPECT_FALSE(noRule->getCurrentTaskRule());
    EXPECT_EQ(decide(noRule), (Decision{-1, 0, "finish"}));
    // A gone delegate hears nothing; start still answers YES.
    noRule->delegate.reset();
    EXPECT_TRUE(noRule->start());
}

TEST_F(AutoBackupTaskTest, TheCloudListIsSearchedOnceUnlessRefreshed) {
    auto task = AutoBackupTask::create(asset, album, std::optional<platform::store::ObjectID>{}, {cloudFile(1, "aa")});
    EXPECT_EQ(task->getOriUrl(), asset->url);
    // The list holds only "aa", so this finds nothing, but it still uses up the one search made
    // without a refresh.
    EXPECT_FALSE(task->getFirstFileByHash("bb", false));
    task->servList.push_back(cloudFile(2, "BB"));
    EXPECT_FALSE(task->getFirstFileByHash("bb", false));   // already searched
    const auto found = task->getFirstFileByHash("bb", true);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->fileId, 2);
    EXPECT_EQ(task->getFirstFileByHash("cc", true), found);   // nothing new: the match stays
    // "aa" is in the list as file 1, yet without a refresh the hash is not looked at and the kept
    // match, file 2, is answered.
    EXPECT_EQ(task->getFirstFileByHash("aa", false), found);

    // An asset without URL dictionary has no URL.
    task->setAsset(backup_store_fixture::makeAssetWithoutUrl());
    // The URL follows the asset the task holds now; the one answered earlier is not kept.
    EXPECT_FALSE(task->getOriUrl());
}

TEST(BackupPhotoInfoTest, ArchivesBothUrlsUnderTheirKeys) {
    auto info = std::make_shared<BackupPhotoInfo>();
    info->assetUrl = "assets-library://asset/asset.JPG?id=A&ext=JPG";
    info->groupUrl = "assets-library://group/?id=G";
    const auto bytes = platform::KeyedArchiver::archivedData(platform::Value(info));
    ASSERT_TRUE(bytes);
    const auto back = platform::KeyedUnarchiver::unarchive(*bytes, platform::ArchiveReading{{"BackupPhotoInfo"}});
    ASSERT_TRUE(back);
    const auto read = back->asObject<BackupPhotoInfo>();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->assetUrl, info->assetUrl);
    EXPECT_EQ(read->groupUrl, info->groupUrl);
    // The URLs are archived as URL objects under "assetUrl" and "groupUrl".
    const std::string raw(bytes->begin(), bytes->end());
    for (const char* word : {"assetUrl", "groupUrl", "NSURL", "BackupPhotoInfo"})
        EXPECT_NE(raw.find(word), std::string::npos) << word;
    // A missing URL must come back as missing, not as an empty string, and must not make the whole
    // archive unreadable.
    info->groupUrl.reset();
    const auto partial = platform::KeyedUnarchiver::unarchive(*platform::KeyedArchiver::archivedData(platform::Value(info)),
                                                              platform::ArchiveReading{{"BackupPhotoInfo"}});
    ASSERT_TRUE(partial);
    EXPECT_FALSE(partial->asObject<BackupPhotoInfo>()->groupUrl);
}

}  // namespace
