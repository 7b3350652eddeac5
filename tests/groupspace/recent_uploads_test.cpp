// The feed of the user's own recent uploads: its cached first page, its paging by the oldest stamp,
// the toasts of failed pages, the rows of photo and document entries with their taps, the folder it
// opens, and the feed the emulator builds from the user's uploads (phone and tablet).
#include "group_screens_fixture.h"

#include "CloudAPI/Classes/CAGroupActivityTasks.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CloudAPINotifications.h"
#include "groupspace/GroupSpaceManager.h"
#include "groupspace/screens/activity/PersonSpaceListWorkerViewController.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "server/store.h"
#include "transfer/screens/MediaOpenManager.h"

namespace grouptest {
namespace {

// Used to hold the feed's answers as well as to read its requests; `TearDown` lifts the hold for
// this path again.
constexpr const char* kOwnFeedPath = "/listCloudDynamic.action";

// The name tells the kind and the id: photo 502 is "p502.jpg", document 400 is "d400.doc". Tests
// recognise the opened file by it.
GroupSpaceFilePtr uploadedFile(std::int64_t id, bool photo, std::int64_t isDelete = 0) {
    auto file = std::make_shared<GroupSpaceFile>();
    file->fileId = id;
    file->fileName = (photo ? "p" : "d") + std::to_string(id) + (photo ? ".jpg" : ".doc");
    file->mediaType = photo ? 1 : 4;
    file->isDelete = isDelete;
    return file;
}

// File ids are the folder id times 100 plus the position, so folder 5 with six files has 500 to
// 505. They stay distinct between folders as long as an entry has no more than 100 files. The
// folder name is "照片" whatever the path says, which lets a test tell a title taken from the name
// from one taken from the path.
GroupSpaceRecodePtr uploadEntry(std::int64_t folderId, int files, bool photos, std::string path = "/我的文件/照片") {
    auto entry = std::make_shared<CAResGroupSpaceRecode>();
    entry->folderId = folderId;
    entry->folderName = "照片";
    entry->folderPath = std::move(path);
    entry->lastOpTime = "2026-12-01 08:00:00";
    // The entry's media type is 1 for photos and 0 otherwise, while a document file itself carries
    // 4.
    entry->mediaType = photos ? 1 : 0;
    GroupSpaceFileList list;
    for (int i = 0; i < files; ++i) list.push_back(uploadedFile(folderId * 100 + i, photos));
    entry->files = std::move(list);
    return entry;
}

// Each entry holds one document. `firstFolder` keeps the pages of a test apart: 20 entries from 1
// use folders 1 to 20, and 5 from 100 use 100 to 104.
std::shared_ptr<CAResGroupSpaceFiles> uploadsPage(int entries, std::int64_t minStamp, std::int64_t firstFolder = 1) {
    auto page = std::make_shared<CAResGroupSpaceFiles>();
    page->minTimeStamp = minStamp;
    std::vector<std::shared_ptr<platform::Object>> list;
    for (int i = 0; i < entries; ++i) list.push_back(uploadEntry(firstFolder + i, 1, false));
    page->files = std::move(list);
    return page;
}

// An answer as the feed manager posts it.
void postUploads(const std::shared_ptr<CAResGroupSpaceFiles>& page, std::int64_t code = 0) {
    // The page is sent along even with an error code, so a test can check that the entries of a
    // failed answer are ignored.
    platform::NotificationCenter::defaultCenter().post(
        GETPERSONGROUPSPACEINFONOTIFICATION, nullptr,
        platform::Dictionary{{GROUPSPACEVALUE, platform::Value(page)},
                             {GROUPSPACEERROR, groupspace::errorValue(CloudAPIError::errorWithCode(code))}});
}

// An entry is recognised by its section's footer, so the search row's section doesn't count.
std::size_t entrySections(const PersonSpaceListWorkerViewController& feed) {
    std::size_t count = 0;
    for (const auto& section : feed.personSpaceListWorker->listWorkerData()->sectionDataList)
        if (section->footerData) ++count;
    return count;
}

// The section of the entry at `index` (the search row's section comes first when there is one).
std::int64_t entrySection(const PersonSpaceListWorkerViewController& feed, std::int64_t index) {
    // Tests think in entries, the table in sections: entry 3 is section 4 with a search row and
    // section 3 without one.
    return index + (feed.personSpaceListWorker->searchSec() ? 1 : 0);
}

template <class Data>
bool rowIs(const ItemDataPtr& item) {
    // Compares the data type ids and answers false for a null row.
    return item && item->getDataType() == BaseAutoTypeItemData::getDataType<Data>();
}

class RecentUploadsTest : public GroupScreens {
protected:
    // A failed assertion can leave a test while answers are still held. The hold is lifted and the
    // waiting requests are released before the base class cleans up.
    void TearDown() override {
        server().holdAnswers(kOwnFeedPath, false);
        server().releaseHeldRequests();
        GroupScreens::TearDown();
    }
    void settleScreens() {
        // Several rounds, because an answer handled in one UI step can start further loading that
        // needs a settle of its own.
        for (int round = 0; round < 3; ++round) {
            settle();
            ui.advance(0);
        }
    }
    // The feed's first answer from the server has been dealt with on return, so the pages a test
    // posts afterwards are not overwritten by it.
    std::shared_ptr<PersonSpaceListWorkerViewController> openFeed() {
        auto feed = push(std::make_shared<PersonSpaceListWorkerViewController>());
        settleScreens();
        return feed;
    }
    // A user of its own (made here, so that the suite's users stay as they are) with uploads into
    // the root and two folders.
    static void uploadIntoTwoFolders(const std::string& login) {
        emu::Store store(serverData());
        // A fixed time, from which all stamps are counted back. The root file is newest (10
        // seconds before), then the documents (20), then the photos (50).
        const std::int64_t now = 1765000000;
        if (!store.userByLogin(login)) {
            emu::User account;
            account.loginName = login;
            account.capacity = 1000000;
            store.addUser(account, "pw-" + login, now - 1000);
        }
        const auto user = store.userByLogin(login);
        // An assertion in a helper leaves only the helper, not the test; the caller then stops at
        // its own check of the entries.
        ASSERT_TRUE(user);
        store.transaction([&] {
            store.addFile(user->id, emu::kRootFolder, "mine.txt", "mine", false, now - 10);
            const auto photos = store.addFolder(user->id, emu::kRootFolder, "照片", now - 100);
            // The five photos share one folder and one stamp, and the feed is expected to show
            // them as a single entry. The two documents below are grouped in the same way.
            for (int i = 0; i < 5; ++i)
                store.addFile(user->id, photos, "IMG_" + std::to_string(i) + ".jpg", "picture " + std::to_string(i), false, now - 50);
            const auto docs = store.addFolder(user->id, emu::kRootFolder, "文档", now - 100);
            store.addFile(user->id, docs, "计划.doc", "plan", false, now - 20);
            store.addFile(user->id, docs, "预算.xls", "budget", false, now - 20);
        });
    }
    // The entry sections of the feed.
    std::vector<SectionDataPtr> sections(const PersonSpaceListWorkerViewController& feed) {
        std::vector<SectionDataPtr> found;
        for (const auto& section : feed.personSpaceListWorker->listWorkerData()->sectionDataList)
            if (section->footerData) found.push_back(section);
        return found;
    }
};

// The helpers are inherited, but the phone suite's tests are not run again on the tablet; only
// tests declared for this class are.
class TabletRecentUploadsTest : public RecentUploadsTest {
protected:
    const char* device() const override { return "tablet"; }
};

// --- Loading and paging

TEST_F(RecentUploadsTest, TheCachedFeedShowsAtOnceThenPagesOfTwentyFollowTheOldestStamp) {
    auto cached = uploadsPage(3, 10);
    ASSERT_TRUE(GroupSpaceManager::saveGroupSpaceList(cached, GroupSpaceManager::kPersonal, 0));
    // Set before the push, so that the count of three can come from nothing but the saved page.
    server().holdAnswers(kOwnFeedPath, true);
    const auto feed = push(std::make_shared<PersonSpaceListWorkerViewController>());
    ASSERT_TRUE(poll([] { return server().heldRequests(kOwnFeedPath).size() == 1; }));
    EXPECT_EQ(entrySections(*feed), 3u);   // before any answer
    const auto first = server().heldRequests(kOwnFeedPath).front();
    EXPECT_EQ(first.param("timeStamp"), "");
    EXPECT_EQ(first.param("loadType"), "0");
    EXPECT_EQ(first.param("pageSize"), "20");
    server().holdAnswers(kOwnFeedPath, false);
    server().releaseHeldRequests();
    settleScreens();

    // A posted page takes the place of what the server answered, which fixes both the number of
    // entries and the stamp that the next request must carry.
    postUploads(uploadsPage(20, 1700000000123, 1));
    // Read right after the post, with no settle between: the feed handles the notification within
    // the call.
    EXPECT_EQ(entrySections(*feed), 20u);
    EXPECT_FALSE(feed->hasNoMore);   // a full page keeps load-more
    server().clearRequests();
    feed->moreloadTableViewDataSource();
    settle();
    const auto more = requestsTo(kOwnFeedPath);
    ASSERT_EQ(more.size(), 1u);
    EXPECT_EQ(more[0].param("timeStamp"), "1700000000123");
    EXPECT_EQ(more[0].param("loadType"), "1");
    EXPECT_EQ(more[0].param("pageSize"), "20");
    // Five entries are fewer than the 20 asked for, so paging ends. Their folders, 100 to 104,
    // don't overlap the first page's, and 20 + 5 gives 25.
    postUploads(uploadsPage(5, 1600000000000, 100));
    EXPECT_EQ(entrySections(*feed), 25u);
    EXPECT_TRUE(feed->hasNoMore);

    // A refresh after the load more: only the newest page.
    feed->refreshTableViewDataSource();
    settle();
    // The last request is taken, because the list still contains the load more sent since it was
    // cleared.
    EXPECT_EQ(requestsTo(kOwnFeedPath).back().param("loadType"), "0");
    postUploads(uploadsPage(20, 1700000000123, 1));
    // Back to 20 and not 45: the answer to a refresh replaces the entries, and only the answer to
    // a load more is appended.
    EXPECT_EQ(entrySections(*feed), 20u);
    EXPECT_EQ(feed->dataListSource.size(), 20u);
}

TEST_F(RecentUploadsTest, FailedPagesToastByCodeAndKeepEntriesWithTheirRows) {
    const auto feed = openFeed();
    postUploads(uploadsPage(4, 99, 1));
    ASSERT_EQ(entrySections(*feed), 4u);
    struct Case {
        std::int64_t code;
        const char* toast;
    };
    // 3002 and 3000 share the network text and 3004 has one about file names, while 2000 gets the
    // general request to try again.
    for (const Case c : {Case{3002, "网络异常"}, Case{3000, "网络异常"}, Case{3004, "含有无法识别的文件名，列表打开失败"},
                         Case{2000, "加载失败,请重试"}}) {
        SCOPED_TRACE(c.code);
        // Each case begins with a real load more, so the failure has a loading state to end;
        // `reloading` is checked for that below.
        feed->moreloadTableViewDataSource();
        settle();
        // The failed answer brings two entries, for folders 200 and 201. If they were taken over,
        // the counts below would be 6 and not 4.
        postUploads(uploadsPage(2, 50, 200), c.code);
        EXPECT_NE(ui.findByText(c.toast), nullptr) << ui.outline();
        EXPECT_EQ(feed->dataListSource.size(), 4u);
        EXPECT_EQ(entrySections(*feed), 4u);
        EXPECT_FALSE(feed->reloading);
        // Lets the toast go away before the next case. The first two cases expect the same text,
        // so one left standing would satisfy the second by itself.
        ui.advance(3);
    }
    // A later tap reads the entry its row was built from.
    MediaOpenManager::resetRequests();
    // Entry 3 is the fourth one, folder 4, whose only file has id 4 * 100 + 0 = 400.
    feed->personSpaceListWorker->didSelectItem(nullptr, platform::ui::IndexPath::forRow(0, entrySection(*feed, 3)));
    ASSERT_EQ(MediaOpenManager::requests().size(), 1u);
    EXPECT_EQ(MediaOpenManager::requests()[0].fileName, "d400.doc");
}

TEST_F(RecentUploadsTest, AHasNewNoticeMovesTheStampOrAsksForTheFirstPage) {
    const auto feed = openFeed();
    server().clearRequests();
    // Without new entries the notice only carries a stamp, which the feed takes over without
    // asking the server.
    platform::NotificationCenter::defaultCenter().post(GETHAVENEWINFONOTIFICATION, nullptr,
                                                       platform::Dictionary{{GROUPSPACEVALUE, false}, {MINTIMESTAMP, 777}});
    settle();
    EXPECT_EQ(feed->curMinTimeStamp, 777);
    EXPECT_TRUE(requestsTo(kOwnFeedPath).empty());
    platform::NotificationCenter::defaultCenter().post(GETHAVENEWINFONOTIFICATION, nullptr,
                                                       platform::Dictionary{{GROUPSPACEVALUE, true}});
    settle();
    const auto asked = requestsTo(kOwnFeedPath);
    ASSERT_EQ(asked.size(), 1u);
    // The stamp is empty although 777 was stored just before: news leads to a request for the
    // first page, not for the one after the stored stamp.
    EXPECT_EQ(asked[0].param("timeStamp"), "");
    EXPECT_EQ(asked[0].param("loadType"), "0");
}

// --- Rows and taps

TEST_F(RecentUploadsTest, PhotoEntriesShowAtMostTwoRowsOfFourAndDocumentsOneRowEach) {
    const auto feed = openFeed();
    auto page = std::make_shared<CAResGroupSpaceFiles>();
    // Nine photos are one more than two rows can hold, so the ninth isn't shown. Five leave a
    // second row with a single picture.
    page->files = std::vector<std::shared_ptr<platform::Object>>{uploadEntry(1, 9, true), uploadEntry(2, 5, true),
                                                                uploadEntry(3, 3, false, "/我的文件/文档")};
    postUploads(page);
    const auto shown = sections(*feed);
    ASSERT_EQ(shown.size(), 3u);
    struct Case {
        std::size_t section;
        std::vector<std::size_t> rowSizes;
    };
    for (const Case& c : {Case{0, {4, 4}}, Case{1, {4, 1}}}) {
        SCOPED_TRACE(c.section);
        const auto& rows = shown[c.section]->itemDataList;
        // An assertion, because the loop uses the same index for the rows and for the expected
        // sizes.
        ASSERT_EQ(rows.size(), c.rowSizes.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            ASSERT_TRUE(rowIs<PersonSpaceListMultiImageItemData>(rows[r]));
            EXPECT_EQ(std::dynamic_pointer_cast<PersonSpaceListMultiImageItemWorkerData>(rows[r]->getItemData())->images.size(),
                      c.rowSizes[r]);
        }
    }
    ASSERT_EQ(shown[2]->itemDataList.size(), 3u);
    for (const auto& row : shown[2]->itemDataList) EXPECT_TRUE(rowIs<PersonSpaceListDocumentItemData>(row));
    // The row answers with the path as it is displayed, not with "/我的文件/文档" as the entry has it.
    EXPECT_EQ(std::dynamic_pointer_cast<PersonSpaceListDocumentItemWorkerData>(shown[2]->itemDataList[0]->getItemData())->filePath(),
              "云盘/文档");
    EXPECT_NE(ui.findByText("云盘/照片"), nullptr) << ui.outline();

    // The cell of a 5-photo entry's second row: one picture, three hidden.
    const auto cell = std::dynamic_pointer_cast<PersonSpaceListMultiImageCell>(
        feed->dataTableView()->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(1, entrySection(*feed, 1))));
    // The cast gives null both when the table has no cell for the row and when the cell is of
    // another kind, so this stops the test before the image views are touched.
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->imageViews[0]->isHidden());
    for (std::size_t i = 1; i < 4; ++i) EXPECT_TRUE(cell->imageViews[i]->isHidden());
    keepRender("recent-uploads-rows.png");
}

TEST_F(RecentUploadsTest, ADeletedFileOnlyToastsAndAPhotoOpensTheViewerOverTheRemainingPhotos) {
    const auto feed = openFeed();
    // Six photos with the ids 500 to 505; the one at position 1, id 501, is then flagged as
    // deleted.
    auto entry = uploadEntry(5, 6, true);
    (*entry->files)[1]->isDelete = 1;
    auto page = std::make_shared<CAResGroupSpaceFiles>();
    page->files = std::vector<std::shared_ptr<platform::Object>>{entry};
    postUploads(page);
    const auto cell = std::dynamic_pointer_cast<PersonSpaceListMultiImageCell>(
        feed->dataTableView()->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, entrySection(*feed, 0))));
    ASSERT_TRUE(cell);
    // The view with tag 1101 marks a deleted picture. It has to exist and be visible here.
    EXPECT_TRUE(cell->imageViews[1]->viewWithTag(1101) && !cell->imageViews[1]->viewWithTag(1101)->isHidden());
    // A picture that isn't deleted may lack the marking view or have it hidden; both pass.
    EXPECT_FALSE(cell->imageViews[0]->viewWithTag(1101) && !cell->imageViews[0]->viewWithTag(1101)->isHidden());

    MediaOpenManager::resetRequests();
    cell->clickAt(1);
    EXPECT_NE(ui.findByText(PersonSpaceListWorkerViewController::kDeletedFileTip), nullptr) << ui.outline();
    EXPECT_TRUE(MediaOpenManager::requests().empty());
    // The toast gets time to go before the next tap.
    ui.advance(3);
    // Position 2 is id 502. The deleted photo is left out of the viewer's list, which makes 6 - 1
    // = 5, but the positions in the cell don't move up.
    cell->clickAt(2);
    ASSERT_EQ(MediaOpenManager::requests().size(), 1u);
    EXPECT_EQ(MediaOpenManager::requests()[0].fileName, "p502.jpg");
    EXPECT_EQ(MediaOpenManager::requests()[0].listSize, 5u);
    EXPECT_EQ(MediaOpenManager::requests()[0].docSFolderId, -11);
}

TEST_F(RecentUploadsTest, TheFooterPathReadsCloudOnlyAtItsStart) {
    struct Case {
        const char* path;
        const char* shown;
    };
    // "/我的文件" is replaced by "云盘" only where the path begins with it; in "/备份/我的文件" it comes later
    // and stays.
    for (const Case c : {Case{"/我的文件/照片", "云盘/照片"}, Case{"/我的文件", "云盘"}, Case{"/备份/我的文件", "/备份/我的文件"},
                         Case{"", ""}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PersonSpaceListFooterView::displayPath(c.path), c.shown);
        // The footer and the document row each turn a path into its shown form, so every case goes
        // through both to keep them in step.
        PersonSpaceListDocumentItemWorkerData row;
        row.setFilePath(c.path);
        EXPECT_EQ(row.filePath(), c.shown);
    }
}

TEST_F(RecentUploadsTest, TheFooterOpensTheFolderWhichClosesWhenThePrivateSessionExpires) {
    const auto feed = openFeed();
    auto page = std::make_shared<CAResGroupSpaceFiles>();
    // The path ends in "报告" while the entry's folder name is "照片". The footer is therefore found
    // by the path, and the opened folder is titled by the name.
    page->files = std::vector<std::shared_ptr<platform::Object>>{uploadEntry(7, 2, false, "/我的文件/报告")};
    postUploads(page);
    ui.tap("云盘/报告");
    ui.advance(1);
    const auto folder = std::dynamic_pointer_cast<PersonSpaceFileListWorkerViewController>(navigation->topViewController());
    ASSERT_TRUE(folder) << ui.outline();
    EXPECT_EQ(folder->title(), "照片");
    EXPECT_EQ(folder->folder->fileId, 7);
    settleScreens();
    platform::NotificationCenter::defaultCenter().post(CASafeAccessLoginTimeoutNotification);
    // The toast appears with the next UI step, but the return to the feed is checked only after a
    // further second.
    ui.advance(0);
    EXPECT_NE(ui.findByText("请进入私密空间查看"), nullptr) << ui.outline();
    ui.advance(1);
    EXPECT_EQ(navigation->topViewController(), feed);
    ui.advance(2);
}

// --- The emulator's feed of the user's uploads

TEST_F(RecentUploadsTest, TheEmulatorFeedHasOneEntryPerFolderAndUploadAndFlagsRemovedFiles) {
    uploadIntoTwoFolders("uploader");
    signIn("uploader");
    const auto feed = openFeed();
    ASSERT_GE(sections(*feed).size(), 3u);   // the documents, the photos, the seeded file
    // Gives the entry of a path together with its index, or null and -1 when there is none. It
    // reads the feed's list anew at each call, so it can be used again after the refresh.
    const auto entryAt = [&](const std::string& path) -> std::pair<GroupSpaceRecodePtr, std::int64_t> {
        for (std::size_t i = 0; i < feed->dataListSource.size(); ++i) {
            auto entry = std::dynamic_pointer_cast<CAResGroupSpaceRecode>(feed->dataListSource[i]);
            if (entry && entry->folderPath == path) return {entry, static_cast<std::int64_t>(i)};
        }
        return {nullptr, -1};
    };
    const auto [photos, photoIndex] = entryAt("/我的文件/照片");
    ASSERT_TRUE(photos);
    EXPECT_EQ(photos->mediaType, 1);
    EXPECT_EQ(photos->folderName, "照片");
    ASSERT_EQ(photos->files->size(), 5u);
    // The index can't be -1 here, since the entry was asserted above. Five photos make two rows,
    // of 4 and 1.
    EXPECT_EQ(sections(*feed)[static_cast<std::size_t>(photoIndex)]->itemDataList.size(), 2u);
    EXPECT_FALSE(photos->files->front()->iconSmallUrl.empty());
    const auto [documents, documentIndex] = entryAt("/我的文件/文档");
    ASSERT_TRUE(documents);
    EXPECT_EQ(documents->files->size(), 2u);
    // Files in the root have no folder of their own; their entry uses the root's path and name.
    EXPECT_EQ(entryAt("/我的文件").first->folderName, "我的文件");
    EXPECT_NE(ui.findByText("云盘/文档"), nullptr) << ui.outline();
    EXPECT_NE(ui.findByText("计划.doc"), nullptr);
    keepRender("recent-uploads-phone.png");

    // A file deleted since stays in its entry, flagged.
    {
        // The store lives only in this block, so it is closed before the feed asks the server
        // again.
        emu::Store store(serverData());
        const auto user = store.userByLogin("uploader");
        const auto docs = store.child(user->id, emu::kRootFolder, "文档");
        const auto plan = store.child(user->id, docs->id, "计划.doc");
        // The removal is stamped 100 seconds after the time the uploads are counted from, so it
        // comes later than all of them.
        store.recycle(user->id, plan->id, 1765000100);
    }
    feed->refreshTableViewDataSource();
    settleScreens();
    const auto after = entryAt("/我的文件/文档").first;
    ASSERT_TRUE(after && after->files && after->files->size() == 2u);
    // Both files are still listed, but only the recycled one carries the flag.
    for (const auto& file : *after->files) EXPECT_EQ(file->isDelete, file->fileName == "计划.doc" ? 1 : 0);
}

TEST_F(TabletRecentUploadsTest, TheTabletShowsTheSameFeedScaledToItsWidth) {
    // A login other than the phone test's, because a second call for the same user would add its
    // files again.
    uploadIntoTwoFolders("tabletuploader");
    signIn("tabletuploader");
    const auto feed = openFeed();
    ASSERT_GE(sections(*feed).size(), 3u);
    const double width = window->bounds().width();
    // Stays -1 if no entry has photos, which the assertion after the loop catches before the index
    // is used.
    std::int64_t photoEntry = -1;
    for (std::size_t i = 0; i < feed->dataListSource.size(); ++i)
        if (std::dynamic_pointer_cast<CAResGroupSpaceRecode>(feed->dataListSource[i])->mediaType == 1)
            photoEntry = static_cast<std::int64_t>(i);
    ASSERT_GE(photoEntry, 0);
    // The landscape tablet shows fewer entries at once: the last one, the photo entry, shows its
    // path in its footer once the list is scrolled to its end.
    const auto table = feed->dataTableView();
    // The furthest offset is the content height less the visible height. The lower bound of 0
    // covers a list shorter than the table, where the difference is negative.
    table->setContentOffset({0, std::max(0.0, table->contentSize().height - table->bounds().height())});
    settleScreens();
    EXPECT_NE(ui.findByText("云盘/照片"), nullptr) << ui.outline();
    // The row is 75 high on a width of 320 and grows in proportion: a width of 1024 would give
    // 1024 / 320 * 75 = 240. The tolerance allows for rounding.
    EXPECT_NEAR(feed->personSpaceListWorker->heightForItem(platform::ui::IndexPath::forRow(0, entrySection(*feed, photoEntry))),
                width / 320 * 75, 0.01);
    keepRender("recent-uploads-tablet.png");
}

}  // namespace
}  // namespace grouptest
