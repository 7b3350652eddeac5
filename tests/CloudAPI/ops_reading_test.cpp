// How the tasks read their answers, fed straight to their answer hook.
#include "e2e_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPITaskFactory.h"
#include "CloudAPI/Classes/UserSessionInfo.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/xml.h"

namespace cloudtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AnswerReadingTest : public ::testing::Test {
protected:
    void SetUp() override { resetClientSession(); }
    void TearDown() override { resetClientSession(); }

    std::shared_ptr<CloudAPITask> task(std::int32_t id, platform::Dictionary params = {}) {
        return CloudAPITaskFactory::getCloudAPITask(id, std::move(params), recorder);
    }
    // Hands the task an answer document (or none) with the framework's error.
    static void answer(CloudAPITask& task, std::string_view xml, CloudAPIError error = {}) {
        if (xml.empty()) return task._dealWithResponse(nullptr, error);
        const auto document = platform::XmlDocument::parse(xml);
        ASSERT_TRUE(document);
        const auto root = document->root();
        task._dealWithResponse(&*root, error);
    }
    Heard only() const {
        EXPECT_EQ(recorder->heard.size(), 1u);
        return recorder->heard.items().back();
    }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

constexpr const char* kNestedList = R"(<listFiles><lastRev>12</lastRev><role>3</role><fileList>
  <folder><id>1</id><name>A</name>
    <fileList><file><id>2</id><name>a.txt</name><md5>x</md5></file>
      <folder><id>3</id><name>Deep</name><fileList><file><id>4</id><name>d.txt</name><md5>y</md5></file></fileList></folder>
    </fileList></folder>
  <folder><id>5</id><name>Twice</name><fileList/><fileList/></folder>
  <note><id>6</id><name>skipped</name></note>
  <file><id>7</id><name>b.txt</name><md5>z</md5><size>9</size></file>
</fileList></listFiles>)";

TEST_F(AnswerReadingTest, FolderListNestsFoldersAndSkipsOtherEntries) {
    answer(*task(9, {{"folderId", 42}}), kNestedList);
    const Heard heard = only();
    EXPECT_EQ(heard.error.code, 0);
    EXPECT_EQ(heard.folderId, 42);
    const auto list = std::dynamic_pointer_cast<CARespListFiles>(heard.record);
    ASSERT_TRUE(list && list->fileList);
    EXPECT_EQ(list->lastRev, 12);
    EXPECT_EQ(list->role, 3);
    const CAFileList& files = *list->fileList;
    EXPECT_THAT(namesOf(files), ElementsAre("A", "Twice", "b.txt"));
    EXPECT_THAT(namesOf(files[0]->fileList), ElementsAre("a.txt", "Deep"));
    EXPECT_THAT(namesOf(files[0]->fileList[1]->fileList), ElementsAre("d.txt"));
    EXPECT_THAT(files[1]->fileList, IsEmpty());   // two lists: none read
    EXPECT_EQ(files[2]->fileSize, 9);
}

// A list with entries whose names XML 1.0 cannot carry (a noncharacter, a reference to a control
// character, bytes that are not UTF-8) keeps its other entries; a damage outside every entry still
// fails the whole answer.
TEST_F(AnswerReadingTest, EntriesTheAnswerCannotCarryAreSkippedAndTheOthersKept) {
    const std::string list = "<listFiles><lastRev>3</lastRev><fileList>"
                             "<file><id>1</id><name>a.txt</name></file>"
                             "<file><id>2</id><name>note\xEF\xBF\xBE.txt</name></file>"
                             "<folder><id>3</id><name>Keep</name><fileList>"
                             "<file><id>4</id><name>bad&#x1b;.txt</name></file>"
                             "<file><id>5</id><name>inner.txt</name></file></fileList></folder>"
                             "<file><id>6</id><name>\xFF\xFE.txt</name></file>"
                             "<file><id>7</id><name>b.txt</name></file>"
                             "</fileList></listFiles>";
    auto listing = task(9, {{"folderId", 42}});
    listing->dealWithResponse(platform::Data(list.begin(), list.end()), {});
    const Heard heard = only();
    EXPECT_EQ(heard.error.code, 0);
    const auto record = std::dynamic_pointer_cast<CARespListFiles>(heard.record);
    ASSERT_TRUE(record && record->fileList);
    EXPECT_THAT(namesOf(*record->fileList), ElementsAre("a.txt", "Keep", "b.txt"));
    EXPECT_THAT(namesOf((*record->fileList)[1]->fileList), ElementsAre("inner.txt"));

    const std::string outside = "<listFiles><lastRev>3\xEF\xBF\xBF</lastRev><fileList>"
                                "<file><id>1</id><name>a.txt</name></file></fileList></listFiles>";
    recorder = std::make_shared<Recorder>();
    task(9, {{"folderId", 42}})->dealWithResponse(platform::Data(outside.begin(), outside.end()), {});
    EXPECT_EQ(only().error.code, CloudAPIError::kXMLTranslateError);
}

TEST_F(AnswerReadingTest, FolderListWithoutItsElementOrList) {
    struct Case {
        const char* xml;
        CloudAPIError error;
        std::int64_t code;
        bool record;
    };
    const Case cases[] = {
        {"<listFiles><lastRev>1</lastRev></listFiles>", {}, 0, true},       // delivered without a list
        {"<r><listFiles/><listFiles/></r>", {}, 3002, false},              // not single
        {"", {}, 3002, false},                                              // empty answer
        {kNestedList, CloudAPIError::errorWithCode(3001), 3001, false},     // the exchange failed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        recorder = std::make_shared<Recorder>();
        answer(*task(9, {{"folderId", 8}}), c.xml, c.error);
        const Heard heard = only();
        EXPECT_EQ(heard.error.code, c.code);
        EXPECT_EQ(heard.folderId, 8);   // from the request, also on failure
        const auto list = std::dynamic_pointer_cast<CARespListFiles>(heard.record);
        EXPECT_EQ(list != nullptr, c.record);
        if (list) {
            EXPECT_FALSE(list->fileList);
        }
    }
}

TEST_F(AnswerReadingTest, DownloadMarksFollowTheReader) {
    constexpr const char* kList = "<listFiles><fileList><folder><id>1</id><fileList><file><id>2</id><md5>m</md5></file>"
                                  "</fileList></folder></fileList></listFiles>";
    struct Case {
        std::int32_t id;
        platform::Dictionary params;
        std::int64_t groupMark;
        std::int64_t shareMark;
    };
    const Case cases[] = {
        {9, {{"groupSpaceId", 7}}, 7, 0},
        {9, {{"groupSpaceId", -5}, {"shareId", 4}}, 0, 0},
        {10068, {{"groupSpaceId", -5}}, -5, 0},
        {10068, {{"shareId", "9"}}, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::shared_ptr<CARespListFiles> list;
        auto t = CloudAPITaskFactory::getCloudAPITask(
            c.id, c.params, [&](const platform::Value& result, const CloudAPIError&) { list = result.asObject<CARespListFiles>(); });
        t->setDelegate(recorder);
        answer(*t, kList);
        if (!list) list = std::dynamic_pointer_cast<CARespListFiles>(recorder->heard.items().back().record);
        ASSERT_TRUE(list && list->fileList && list->fileList->size() == 1);
        const auto& folder = (*list->fileList)[0];
        ASSERT_EQ(folder->fileList.size(), 1u);
        for (const auto& record : {folder, folder->fileList[0]}) {
            EXPECT_EQ(record->groupSpaceIdUseForDownload, c.groupMark);
            EXPECT_EQ(record->shareIdUserForDownload, c.shareMark);
        }
    }
}

TEST_F(AnswerReadingTest, MediaListSearchAndSingleRecords) {
    answer(*task(10, {{"folderId", 1}}),
           "<listMediaFiles><fileList><count>17</count><file><id>3</id><name>m.mp3</name><md5>q</md5></file>"
           "</fileList></listMediaFiles>");
    answer(*task(13, {{"folderId", 2}, {"mediaType", 3}}),
           "<searchFileList><file><id>4</id><name>hit.txt</name><md5>h</md5></file></searchFileList>");
    answer(*task(11), "<folderInfo><id>5</id><name>F</name><parentFolderId>-11</parentFolderId><rev>8</rev></folderInfo>");
    answer(*task(12), "<fileInfo><id>6</id><name>f.txt</name><size>10</size><md5>c</md5></fileInfo>");
    answer(*task(13, {{"folderId", 2}, {"mediaType", 3}}), "<other/>");
    ASSERT_EQ(recorder->heard.size(), 5u);
    const auto heard = recorder->heard.items();

    const auto media = std::dynamic_pointer_cast<CARespListMediaFiles>(heard[0].record);
    ASSERT_TRUE(media && media->fileList);
    EXPECT_EQ(media->nCount, 17);
    EXPECT_THAT(namesOf(*media->fileList), ElementsAre("m.mp3"));

    EXPECT_EQ(heard[1].folderId, 2);
    EXPECT_EQ(heard[1].mediaType, 3);
    ASSERT_TRUE(heard[1].list);
    EXPECT_THAT(namesOf(*heard[1].list), ElementsAre("hit.txt"));

    const auto folder = std::dynamic_pointer_cast<CARespFile>(heard[2].record);
    ASSERT_TRUE(folder);
    EXPECT_FALSE(folder->isFile());
    EXPECT_EQ(folder->parentFolderId, -11);
    EXPECT_EQ(folder->rev, 8);
    const auto file = std::dynamic_pointer_cast<CARespFile>(heard[3].record);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->isFile());
    EXPECT_EQ(file->fileSize, 10);

    EXPECT_EQ(heard[4].error.code, 3002);
    EXPECT_FALSE(heard[4].list);
    EXPECT_EQ(heard[4].mediaType, 3);
}

TEST_F(AnswerReadingTest, UserRecordIsStoredOnlyWhenRead) {
    answer(*task(2), "<user><loginName>u</loginName><available>5</available></user>");
    const auto user = APIUtil::getUserInfo();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->loginName, "u");
    EXPECT_EQ(user->capacity, 0);   // missing: 0, not a failure
    EXPECT_EQ(user->available, 5);
    EXPECT_EQ(recorder->heard.items().back().error.code, 0);

    answer(*task(2), "<r><user/><user/></r>");
    EXPECT_EQ(recorder->heard.items().back().error.code, 3002);
    EXPECT_FALSE(recorder->heard.items().back().record);
    EXPECT_EQ(APIUtil::getUserInfo(), user);

    answer(*task(3), "<userExt><nickname>N</nickname><safeQustion>2</safeQustion></userExt>");
    ASSERT_TRUE(APIUtil::getUserInfoExt());
    EXPECT_EQ(APIUtil::getUserInfoExt()->nickname, "N");
    EXPECT_EQ(APIUtil::getUserInfoExt()->safeQustion, 2);
}

TEST_F(AnswerReadingTest, BatchLookUpListsOnlyUsers) {
    answer(*task(10059), "<userList><user><userAccount>a</userAccount><nickname>A</nickname></user><group/>"
                         "<user><userAccount>b</userAccount></user></userList>");
    answer(*task(10059), "<r><userList/><userList/></r>");
    answer(*task(10059), "", CloudAPIError::errorWithCode(3000));
    const auto heard = recorder->heard.items();
    ASSERT_EQ(heard.size(), 3u);

    const auto users = std::dynamic_pointer_cast<CARespGetBatchUserInfo>(heard[0].record);
    ASSERT_TRUE(users && users->userList);
    ASSERT_EQ(users->userList->size(), 2u);
    EXPECT_EQ((*users->userList)[0]->nickname, "A");
    EXPECT_EQ((*users->userList)[1]->userAccount, "b");

    EXPECT_EQ(heard[1].error.code, 3002);
    const auto empty = std::dynamic_pointer_cast<CARespGetBatchUserInfo>(heard[1].record);
    ASSERT_TRUE(empty);   // an empty record, without a list
    EXPECT_FALSE(empty->userList);

    EXPECT_EQ(heard[2].error.code, 3000);
    EXPECT_FALSE(heard[2].record);
}

TEST_F(AnswerReadingTest, SignInWithoutASingleSessionStoresNothing) {
    answer(*task(0), "<r><userSession><sessionKey>k1</sessionKey></userSession>"
                     "<userSession><sessionKey>k2</sessionKey></userSession></r>");
    ASSERT_THAT(recorder->names(), ElementsAre("getUserInfoResponse"));
    EXPECT_EQ(recorder->heard.items().front().error.code, 3002);
    EXPECT_FALSE(recorder->heard.items().front().record);
    EXPECT_EQ(APIUtil::getSessionKey(), std::nullopt);

    Inbox<BlockResult<UserSessionInfo>> results;
    auto tokenTask = CloudAPITaskFactory::getCloudAPITask(1, {}, [&](const platform::Value& result, const CloudAPIError& error) {
        results.put({result.asObject<UserSessionInfo>(), error});
    });
    answer(*tokenTask, "<nothing/>");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.items().front().error.code, 3002);
    ASSERT_TRUE(results.items().front().record);   // always a record, empty on failure
    EXPECT_EQ(results.items().front().record->sessionKey, "");
    EXPECT_EQ(APIUtil::getSessionKey(), std::nullopt);
}

TEST(ReplyRecordsTest, ArchivesKeepTheirKeys) {
    auto list = std::make_shared<CARespListFiles>();
    list->lastRev = 1LL << 40;
    list->role = 2;
    list->fileList = CAFileList{std::make_shared<CARespFile>()};
    const auto listBytes = platform::KeyedArchiver::archivedData(platform::Value(list));
    ASSERT_TRUE(listBytes);
    const auto listBack = platform::KeyedUnarchiver::unarchive(*listBytes);
    ASSERT_TRUE(listBack);
    const auto restoredList = listBack->asObject<CARespListFiles>();
    ASSERT_TRUE(restoredList);
    EXPECT_EQ(restoredList->lastRev, 1LL << 40);
    EXPECT_EQ(restoredList->role, 2);
    EXPECT_FALSE(restoredList->fileList);   // the list is not archived

    auto users = std::make_shared<CARespGetBatchUserInfo>();
    auto item = std::make_shared<CARespGetBatchUserInfo_Item>();
    item->userAccount = "a";
    item->nickname = "A";
    item->headPortraitUrl = "http://portrait";
    users->userList.emplace({item});
    const auto userBytes = platform::KeyedArchiver::archivedData(platform::Value(users));
    ASSERT_TRUE(userBytes);
    const auto usersBack = platform::KeyedUnarchiver::unarchive(*userBytes);
    ASSERT_TRUE(usersBack);
    const auto restoredUsers = usersBack->asObject<CARespGetBatchUserInfo>();
    ASSERT_TRUE(restoredUsers && restoredUsers->userList && restoredUsers->userList->size() == 1);
    EXPECT_EQ((*restoredUsers->userList)[0]->userAccount, "a");
    EXPECT_EQ((*restoredUsers->userList)[0]->nickname, "A");
    EXPECT_EQ((*restoredUsers->userList)[0]->headPortraitUrl, "http://portrait");
}

}  // namespace
}  // namespace cloudtest
