// The older table screens of the activity feeds: one group's older feed (paging by the oldest
// stamp, blank folder buttons, the offline pull that can be tried again) and the older
// recent-uploads screens (the tablet form opened from the avatar button, its folders).
#include "group_screens_fixture.h"

#include "CloudAPI/Classes/CAGroupActivityTasks.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "files/screens/FileManagerViewController_iPad.h"
#include "groupspace/GroupSpaceManager.h"
#include "groupspace/screens/activity/GroupSpaceDynamicViewController.h"
#include "groupspace/screens/activity/PersonSpaceViewController.h"
#include "transfer/screens/MediaOpenManager.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

namespace grouptest {
namespace {

// The same constant holds answers, lists held requests and counts sent ones, so all the checks of
// the group feed look at one endpoint.
constexpr const char* kOlderGroupFeedPath = "/getGroupSpaceDynamic.action";
constexpr const char* kOwnUploadsPath = "/listCloudDynamic.action";

// Builds one record whose names and ids all come from `id`: 1 gives folder 801 "资料1" and file 9001
// "f1.txt". Media type 1 turns the file into a ".jpg". The space id stays 42 whatever group a test
// creates, so it can't be used to tell groups apart.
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
    // The nickname is the same in each record, which lets the tablet test search for this one text
    // to show that owners are left out.
    record->user->nickname = "小红";
    auto file = std::make_shared<GroupSpaceFile>();
    file->fileId = 9000 + id;
    file->fileName = "f" + std::to_string(id) + (mediaType == 1 ? ".jpg" : ".txt");
    file->mediaType = mediaType;
    record->files = GroupSpaceFileList{file};
    return record;
}

// The stamp goes to the page alone; the records all carry the same operation time. Ids run from 1
// to `count`, so two pages built here repeat the same folders and files.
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
    // The group id has to be set before the push, because the screen starts loading for that group
    // once it is shown.
    std::shared_ptr<SingleSpaceFooterViewController> openOlderFeed(std::int64_t groupId) {
        auto feed = std::make_shared<SingleSpaceFooterViewController>();
        feed->groupSpaceId = groupId;
        push(feed);
        // Work finished in one round can start more in the next, so settling and a zero-length UI
        // step are repeated instead of done once.
        for (int round = 0; round < 3; ++round) {
            settle();
            ui.advance(0);
        }
        return feed;
    }
};

class TabletOlderUploadsTest : public GroupScreens {
protected:
    // Only the device differs from the phone suite; the test below pairs it with the `_iPad` form
    // of the feed.
    const char* device() const override { return "tablet"; }
};

TEST_F(OlderGroupFeedTest, CachedRecordsShowAtOnceAndPagesGoByTheOldestStampTenAtATime) {
    const auto group = createGroup("旧动态群");
    ASSERT_TRUE(group);
    // Twelve records are more than the page size of 10, so a count of 12 points to the cache and
    // not to a page from the server. The list is saved under this group's id, before the screen
    // exists to read it.
    ASSERT_TRUE(GroupSpaceManager::saveGroupSpaceList(olderPage(12, 5), GroupSpaceManager::kOneGroup, group->groupSpaceId));
    // Holding starts before the push. Otherwise the answer could replace the cached records before
    // they are counted.
    server().holdAnswers(kOlderGroupFeedPath, true);
    auto feed = std::make_shared<SingleSpaceFooterViewController>();
    feed->groupSpaceId = group->groupSpaceId;
    push(feed);
    ASSERT_TRUE(poll([] { return server().heldRequests(kOlderGroupFeedPath).size() == 1; }));
    EXPECT_EQ(feed->dataSorce.size(), 12u);   // before the answer, with the load-more footer
    EXPECT_TRUE(feed->dataTableView->tableFooterView());
    // This is a copy of the held request, so its parameters can still be read whatever happens to
    // the held list.
    const auto first = server().heldRequests(kOlderGroupFeedPath).front();
    EXPECT_EQ(first.param("timeStamp"), "");
    EXPECT_EQ(first.param("loadType"), "0");
    EXPECT_EQ(first.param("pageSize"), "10");
    // Holding is switched off before the release, so that the later load more and refresh are
    // answered straight away.
    server().holdAnswers(kOlderGroupFeedPath, false);
    server().releaseHeldRequests();
    settle();
    ui.advance(0);

    // Every folder button is blank and no sentence ends in "到".
    for (const auto& record : feed->dataSorce) {
        // U+200B is a zero-width space: the title is not empty, yet nothing shows on the button.
        EXPECT_EQ(feed->getBtnTitleWithItem(*record), "\u200B");
        const std::string sentence = feed->getTitleName(*record);
        // "到" takes three bytes in UTF-8, so the last three bytes are compared. The size check
        // comes first because `size() - 3` would wrap around on a shorter sentence.
        EXPECT_FALSE(sentence.size() >= 3 && sentence.compare(sentence.size() - 3, 3, "到") == 0) << sentence;
    }

    // Load more sends the oldest stamp received, a refresh an empty one.
    feed->curMinTimeStamp = 1765000000123;
    server().clearRequests();
    feed->moreloadTableViewDataSource();
    // The load more has to finish before the pull starts; the checks below rely on `asked[0]`
    // being the load more and `asked[1]` the refresh.
    settle();
    ui.advance(0);
    feed->pullRefreshHeaderDidTriggerRefresh(*feed->refreshTableHeaderView);
    settle();
    ui.advance(0);
    const auto asked = requestsTo(kOlderGroupFeedPath);
    // An assertion and not an expectation, since the lines after it index both requests.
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
    // Cleared once for both pulls: the final count of one therefore also shows that the offline
    // pull left no request behind.
    server().clearRequests();
    feed->pullRefreshHeaderDidTriggerRefresh(*feed->refreshTableHeaderView);
    ui.advance(0);
    EXPECT_NE(ui.findByText("网络连接失败"), nullptr) << ui.outline();
    // Checked before `settle()`, so the failed pull must have dropped its loading state by the
    // next UI step, without waiting for background work.
    EXPECT_FALSE(feed->reloading);
    settle();
    // Checked after `settle()`, so that a request sent late from background work would be caught
    // too.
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
    // The qualified name is needed because the local variable `group` hides the fixture's helper
    // of the same name.
    auto cached = GroupScreens::group(group->groupSpaceId, "标题群");
    cached->folderId = group->folderId;
    cached->folderName = "标题群";
    GroupSpaceListManager::instance().saveGroupSpaceList({cached});
    // The saved list is waited for as a file on disk. If the feed opened sooner, it could read its
    // title and folder from a list that isn't there yet.
    ASSERT_TRUE(poll([] { return platform::fs::exists(GroupSpaceListManager::getSpaceListPath()); }));
    // A known screen below the feed. It shows at the end whether the feed was taken off the stack
    // or merely covered.
    const auto before = std::make_shared<platform::ui::ViewController>();
    push(before);
    const auto feed = openOlderFeed(group->groupSpaceId);
    // The feed reads the cached list on its own time, so each poll runs a UI step and then asks
    // whether the reading is done. The title is compared only after that.
    ASSERT_TRUE(poll([&] {
        ui.advance(0);
        return feed->spaceListRead();
    }));
    EXPECT_EQ(feed->title(), "标题群");
    feed->groupSpaceList();
    const auto files = std::dynamic_pointer_cast<GroupSpaceFileManager>(navigation->topViewController());
    ASSERT_TRUE(files);
    const auto stack = navigation->viewControllers();
    // Guards the `size() - 2` below, which is unsigned and would wrap around on a stack of one.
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
    // The entries are replaced by hand so that their texts are known: "f1.txt" in folder "资料1" and
    // "f2.jpg" in "资料2". The table is told to reload because the list was changed behind its back.
    feed->dataSorce = {olderRecord(1), olderRecord(2, 1)};
    feed->dataTableView->reloadData();
    ui.advance(0);
    EXPECT_NE(ui.findByText("f1.txt"), nullptr) << ui.outline();
    EXPECT_EQ(ui.findByText("小红"), nullptr);   // no owner names
    // Row 1 leads to the folder of the first record, as the title "资料1" shows, so a table row here
    // must not be read as an index into `dataSorce`.
    feed->didSelectCell(platform::ui::IndexPath::forRow(1, 0));
    const auto folder = std::dynamic_pointer_cast<FileManagerViewController_iPad>(navigation->topViewController());
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->title(), "资料1");
    ui.advance(1);
    // Popped without animation, so the feed is on top again before the offline part begins.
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


// --- The older group activity screen

GroupSpaceFilePtr olderActivityFile(std::int64_t id, bool image) {
    auto file = std::make_shared<GroupSpaceFile>();
    file->fileId = id;
    file->fileName = (image ? "img" : "doc") + std::to_string(id) + (image ? ".jpg" : ".txt");
    file->mediaType = image ? 1 : 4;
    return file;
}

// Image ids count from 100 and document ids from 200, starting over in each record: nine images
// are 100 to 108. The tests use type 1 for added files and type 2 for a member who joined. The
// account is filled in beside the nickname because the header falls back to it when the nickname
// is empty.
std::shared_ptr<CAResNewGroupSpaceRecode> olderActivity(std::int64_t type, int images, int documents,
                                                   std::string nickname = "小红") {
    auto record = std::make_shared<CAResNewGroupSpaceRecode>();
    record->dynamicType = type;
    record->opTime = "2026-12-01 08:30:00";
    record->user = std::make_shared<GroupSpaceUser>();
    record->user->nickname = std::move(nickname);
    record->user->account = "13800000000";
    GroupSpaceFileList files;
    for (int i = 0; i < images; ++i) files.push_back(olderActivityFile(100 + i, true));
    for (int i = 0; i < documents; ++i) files.push_back(olderActivityFile(200 + i, false));
    record->files = std::move(files);
    return record;
}

// Hands the screen an answer by notification instead of through the server, with error code 0 for
// success. The group id goes both into the answer and beside it in the dictionary.
void postOlderActivities(std::int64_t groupId, const std::vector<std::shared_ptr<CAResNewGroupSpaceRecode>>& records) {
    auto answer = std::make_shared<CARespGetGroupSpaceDynimac>();
    answer->groupSpaceId = groupId;
    // Built from iterators because a vector of record pointers doesn't convert to a vector of
    // `Object` pointers, though each single pointer does.
    answer->files = std::vector<std::shared_ptr<platform::Object>>(records.begin(), records.end());
    platform::NotificationCenter::defaultCenter().post(
        GETNEWSINGLEGROUPSPACEDYNAMICNOTIFICATION, nullptr,
        platform::Dictionary{{GROUPSPACEVALUE, platform::Value(answer)},
                             {GROUPSPACEERROR, groupspace::errorValue(CloudAPIError::errorWithCode(0))},
                             {GROUPSPACEID, groupId}});
}

class OlderGroupActivityTest : public GroupScreens {
protected:
    // Returns null when the group can't be created, so callers assert the result before they use
    // it. The group is kept in `group_` because posted answers need its id.
    std::shared_ptr<EmbedGroupSpaceDynamicViewController> openActivity(const std::string& name) {
        group_ = createGroup(name);
        if (!group_) return nullptr;
        auto screen = std::make_shared<EmbedGroupSpaceDynamicViewController>();
        screen->groupSpaceId = group_->groupSpaceId;
        push(screen);
        for (int round = 0; round < 3; ++round) {
            settle();
            ui.advance(0);
        }
        return screen;
    }
    std::shared_ptr<CARespGetNewGroupSpaceInfo> group_;
};

TEST_F(OlderGroupActivityTest, ImagesFillRowsOfFourDocumentsOneEachAndAJoinOnlyItsHeader) {
    const auto screen = openActivity("旧动态屏");
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItems().empty());   // embedded: no bar buttons
    postOlderActivities(group_->groupSpaceId, {olderActivity(1, 9, 0), olderActivity(1, 0, 3, ""), olderActivity(2, 0, 0)});
    ui.advance(0);
    // A reference into the screen's own data, not a copy, so all of it is read before any other
    // answer is posted.
    const auto& sections = screen->tableViewData->sectionDataList;
    ASSERT_EQ(sections.size(), 4u);   // the blank band, then one section per activity
    EXPECT_EQ(screen->heightForCellItem(sections[0]->cellDataList.at(0)), 64);

    // 9 images: rows of 4, 4 and 1, then the closing row; a tap opens the viewer over those 9.
    const auto& images = sections[1]->cellDataList;
    ASSERT_EQ(images.size(), 4u);
    std::vector<int> filled;
    for (std::size_t r = 0; r < 3; ++r) {
        const auto row = std::dynamic_pointer_cast<DynamicImageCellData>(images[r]);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->height, 68);
        int n = 0;
        // A slot without an image has a null parameter, so counting the others gives the number of
        // pictures in the row.
        for (std::int64_t slot = 0; slot < 4; ++slot) n += row->paramAt(slot) ? 1 : 0;
        filled.push_back(n);
    }
    EXPECT_EQ(filled, (std::vector<int>{4, 4, 1}));
    EXPECT_TRUE(std::dynamic_pointer_cast<DynamicFolderPathCellData>(images[3]));
    EXPECT_EQ(std::dynamic_pointer_cast<DynamicHeaderData>(sections[1]->headerData)->height, 72);
    // Requests are collected statically, so leftovers have to be removed before the count of one
    // means anything.
    MediaOpenManager::resetRequests();
    const auto second = std::dynamic_pointer_cast<DynamicImageCellData>(images[1]);
    ASSERT_TRUE(second);
    // Does what a tap does: the slot's block is called with the slot's own parameter. Row 1, slot
    // 2 is image 1 * 4 + 2 = 6, whose id is 106.
    second->blockAt(2)(second->paramAt(2));
    ASSERT_EQ(MediaOpenManager::requests().size(), 1u);
    EXPECT_EQ(MediaOpenManager::requests()[0].fileName, "img106.jpg");
    EXPECT_EQ(MediaOpenManager::requests()[0].listSize, 9u);

    // 3 documents: bottom lines on the first two; an empty nickname shows the account.
    const auto& documents = sections[2]->cellDataList;
    ASSERT_EQ(documents.size(), 4u);
    std::vector<bool> lines;
    // Covers the three document rows only; the fourth row is the closing one.
    for (std::size_t r = 0; r < 3; ++r) lines.push_back(std::dynamic_pointer_cast<DynamicDocumentCellData>(documents[r])->showBtmLine);
    EXPECT_EQ(lines, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(std::dynamic_pointer_cast<DynamicHeaderData>(sections[2]->headerData)->usrName, "13800000000");

    // A member who joined: only an 80-high header.
    const auto joined = std::dynamic_pointer_cast<MemberDynamicHeaderData>(sections[3]->headerData);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->height, 80);
    EXPECT_EQ(joined->memDynamicTip, "加入了群空间");
    EXPECT_TRUE(sections[3]->cellDataList.empty());
    // Section 2 holds the documents. It is scrolled to the top so that its header, with the count
    // of 3, is on screen to be found.
    screen->dataTableView->scrollToRowAtIndexPath(platform::ui::IndexPath::forRow(0, 2),
                                                  platform::ui::TableView::ScrollPosition::Top, false);
    ui.advance(0);
    EXPECT_NE(ui.findByText("添加了3个文件"), nullptr) << ui.outline();
    keepRender("older-group-activity.png");
}

TEST_F(OlderGroupActivityTest, TheTopInsetFollowsTheScrollUpTo72AndTenRecordsKeepLoadMore) {
    const auto screen = openActivity("滚动屏");
    ASSERT_TRUE(screen);
    std::vector<std::shared_ptr<CAResNewGroupSpaceRecode>> ten;
    // Ten records make a full page, which is why load more stays available; the nine posted later
    // fall short and end the paging.
    for (int i = 0; i < 10; ++i) ten.push_back(olderActivity(1, 0, 2));
    postOlderActivities(group_->groupSpaceId, ten);
    ui.advance(0);
    EXPECT_FALSE(screen->hasNoMore);
    auto& table = *screen->dataTableView;
    struct Case {
        double offset;
        double top;
    };
    // The top inset is minus the offset, but goes no further than -72: 40 gives -40 and 100 stops
    // at -72. A negative offset doesn't give a positive inset: -30 gives -72 as well.
    for (const Case c : {Case{40, -40}, Case{100, -72}, Case{-30, -72}}) {
        SCOPED_TRACE(c.offset);
        table.setContentOffset({0, c.offset});
        // The scroll handler is called directly after the offset is set, so each case is checked
        // without waiting for the table to report it.
        screen->scrollViewDidScroll(table);
        EXPECT_EQ(table.contentInset().top, c.top);
    }
    // The load more has to be under way before the next answer is posted, so that its records are
    // added to the ten and don't replace them: 10 + 9 = 19.
    screen->moreloadTableViewDataSource();
    settle();
    // One record repeated nine times by pointer. That is enough here, since only the number of
    // entries is checked.
    std::vector<std::shared_ptr<CAResNewGroupSpaceRecode>> nine(9, olderActivity(1, 0, 1));
    postOlderActivities(group_->groupSpaceId, nine);
    ui.advance(0);
    EXPECT_TRUE(screen->hasNoMore);
    EXPECT_EQ(screen->dataSource.size(), 19u);
    settle();
}

}  // namespace
}  // namespace grouptest
