// The older table screens of the activity feeds: one group's older feed (paging by the oldest
// stamp, blank folder buttons, the offline pull that can be tried again) and the older
// recent-uploads screens (the tablet form opened from the avatar button, its folders).
#include "group_screens_fixture.h"

#include "CloudAPI/Classes/CAGroupActivityTasks.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "files/screens/FileManagerViewController_iPad.h"
#include "groupspace/GroupSpaceManager.h"
#include "groupspace/screens/activity/PersonSpaceViewController.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

namespace grouptest {
namespace {

constexpr const char* kOlderGroupFeedPath = "/getGroupSpaceDynamic.action";
constexpr const char* kOwnUploadsPath = "/listCloudDynamic.action";

GroupSpaceRecodePtr olderRecord(std::int64_t id, std::int32_t mediaType = 4) {
    auto record = std::make_shared<CAResGroupSpaceRecode>();
    record->spaceId = 42;
    record->folderId = 800 + id;
    record->folderName = "资料" + std::to_string(id);
    record->folderPath = "/资料" + std::to_string(id);
    record->dynamicType = 1;
    record->mediaType = mediaType;
    record->amount = 1;
    record->lastOpTime = "2026-12-14 10:00:00";
    record->user = std::make_shared<GroupSpaceUser>();
    record->user->nickname = "小红";
    auto file = std::make_shared<GroupSpaceFile>();
    file->fileId = 9000 + id;
    file->fileName = "f" + std::to_string(id) + (mediaType == 1 ? ".jpg" : ".txt");
    file->mediaType = mediaType;
    record->files = GroupSpaceFileList{file};
    return record;
}

std::shared_ptr<CAResGroupSpaceFiles> olderPage(int count, std::int64_t minStamp) {
    auto page = std::make_shared<CAResGroupSpaceFiles>();
    page->minTimeStamp = minStamp;
    std::vector<std::shared_ptr<platform::Object>> list;
    for (int i = 0; i < count; ++i) list.push_back(olderRecord(i + 1));
    page->files = std::move(list);
    return page;
}

class OlderGroupFeedTest : public GroupScreens {
protected:
    std::shared_ptr<SingleSpaceFooterViewController> openOlderFeed(std::int64_t groupId) {
        auto feed = std::make_shared<SingleSpaceFooterViewController>();
        feed->groupSpaceId = groupId;
        push(feed);
        for (int round = 0; round < 3; ++round) {
            settle();
            ui.advance(0);
        }
        return feed;
    }
};

class TabletOlderUploadsTest : public GroupScreens {
protected:
    const char* device() const override { return "tablet"; }
};

TEST_F(OlderGroupFeedTest, CachedRecordsShowAtOnceAndPagesGoByTheOldestStampTenAtATime) {
    const auto group = createGroup("旧动态群");
    ASSERT_TRUE(group);
    ASSERT_TRUE(GroupSpaceManager::saveGroupSpaceList(olderPage(12, 5), GroupSpaceManager::kOneGroup, group->groupSpaceId));
    server().holdAnswers(kOlderGroupFeedPath, true);
    auto feed = std::make_shared<SingleSpaceFooterViewController>();
    feed->groupSpaceId = group->groupSpaceId;
    push(feed);
    ASSERT_TRUE(poll([] { return server().heldRequests(kOlderGroupFeedPath).size() == 1; }));
    EXPECT_EQ(feed->dataSorce.size(), 12u);   // before the answer, with the load-more footer
    EXPECT_TRUE(feed->dataTableView->tableFooterView());
    const auto first = server().heldRequests(kOlderGroupFeedPath).front();
    EXPECT_EQ(first.param("timeStamp"), "");
    EXPECT_EQ(first.param("loadType"), "0");
    EXPECT_EQ(first.param("pageSize"), "10");
    server().holdAnswers(kOlderGroupFeedPath, false);
    server().releaseHeldRequests();
    settle();
    ui.advance(0);

    // Every folder button is blank and no sentence ends in "到".
    for (const auto& record : feed->dataSorce) {
        EXPECT_EQ(feed->getBtnTitleWithItem(*record), "\u200B");
        const std::string sentence = feed->getTitleName(*record);
        EXPECT_FALSE(sentence.size() >= 3 && sentence.compare(sentence.size() - 3, 3, "到") == 0) << sentence;
    }

    // Load more sends the oldest stamp received, a refresh an empty one.
    feed->curMinTimeStamp = 1765000000123;
    server().clearRequests();
    feed->moreloadTableViewDataSource();
    settle();
    ui.advance(0);
    feed->pullRefreshHeaderDidTriggerRefresh(*feed->refreshTableHeaderView);
    settle();
    ui.advance(0);
    const auto asked = requestsTo(kOlderGroupFeedPath);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].param("timeStamp"), "1765000000123");
    EXPECT_EQ(asked[0].param("loadType"), "1");
    EXPECT_EQ(asked[0].param("pageSize"), "10");
    EXPECT_EQ(asked[1].param("timeStamp"), "");
    EXPECT_EQ(asked[1].param("loadType"), "0");
    EXPECT_EQ(asked[1].param("pageSize"), "10");
}

TEST_F(OlderGroupFeedTest, OfflineAPullToastsSendsNothingAndCanBeTriedAgain) {
    const auto group = createGroup("离线群");
    ASSERT_TRUE(group);
    const auto feed = openOlderFeed(group->groupSpaceId);
    ui.advance(3);
    setNetwork(platform::NetworkStatus::NotReachable);
    server().clearRequests();
    feed->pullRefreshHeaderDidTriggerRefresh(*feed->refreshTableHeaderView);
    ui.advance(0);
    EXPECT_NE(ui.findByText("网络连接失败"), nullptr) << ui.outline();
    EXPECT_FALSE(feed->reloading);
    settle();
    EXPECT_TRUE(requestsTo(kOlderGroupFeedPath).empty());
    ui.advance(3);
    setNetwork(platform::NetworkStatus::ReachableViaWiFi);
    feed->pullRefreshHeaderDidTriggerRefresh(*feed->refreshTableHeaderView);
    settle();
    EXPECT_EQ(requestsTo(kOlderGroupFeedPath).size(), 1u);
}

TEST_F(OlderGroupFeedTest, TheTitleAndTheFilesButtonComeFromTheCachedGroupList) {
    const auto group = createGroup("标题群");
    ASSERT_TRUE(group);
    auto cached = GroupScreens::group(group->groupSpaceId, "标题群");
    cached->folderId = group->folderId;
    cached->folderName = "标题群";
    GroupSpaceListManager::instance().saveGroupSpaceList({cached});
    ASSERT_TRUE(poll([] { return platform::fs::exists(GroupSpaceListManager::getSpaceListPath()); }));
    const auto before = std::make_shared<platform::ui::ViewController>();
    push(before);
    const auto feed = openOlderFeed(group->groupSpaceId);
    ASSERT_TRUE(poll([&] {
        ui.advance(0);
        return feed->spaceListRead();
    }));
    EXPECT_EQ(feed->title(), "标题群");
    feed->groupSpaceList();
    const auto files = std::dynamic_pointer_cast<GroupSpaceFileManager>(navigation->topViewController());
    ASSERT_TRUE(files);
    const auto stack = navigation->viewControllers();
    ASSERT_GE(stack.size(), 2u);
    EXPECT_EQ(stack[stack.size() - 2], before);   // the files replace the feed
    settle();
}

TEST_F(TabletOlderUploadsTest, TheAvatarScreenShowsTheOwnFeedAndOpensAnEntrysFolder) {
    auto feed = std::make_shared<PersonSpaceViewController_iPad>();
    push(feed);
    for (int round = 0; round < 3; ++round) {
        settle();
        ui.advance(0);
    }
    EXPECT_EQ(feed->title(), "最近上传");
    const auto asked = requestsTo(kOwnUploadsPath);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().param("loadType"), "0");
    EXPECT_EQ(asked.back().param("pageSize"), "10");
    ASSERT_FALSE(feed->dataSorce.empty());   // the seeded file
    feed->dataSorce = {olderRecord(1), olderRecord(2, 1)};
    feed->dataTableView->reloadData();
    ui.advance(0);
    EXPECT_NE(ui.findByText("f1.txt"), nullptr) << ui.outline();
    EXPECT_EQ(ui.findByText("小红"), nullptr);   // no owner names
    feed->didSelectCell(platform::ui::IndexPath::forRow(1, 0));
    const auto folder = std::dynamic_pointer_cast<FileManagerViewController_iPad>(navigation->topViewController());
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->title(), "资料1");
    ui.advance(1);
    navigation->popViewController(false);
    ui.advance(0);

    // Offline a pull sends nothing.
    setNetwork(platform::NetworkStatus::NotReachable);
    server().clearRequests();
    feed->pullRefreshHeaderDidTriggerRefresh(*feed->refreshTableHeaderView);
    ui.advance(0);
    EXPECT_NE(ui.findByText("网络连接失败"), nullptr) << ui.outline();
    EXPECT_FALSE(feed->reloading);
    settle();
    EXPECT_TRUE(requestsTo(kOwnUploadsPath).empty());
    ui.advance(3);
}

}  // namespace
}  // namespace grouptest
