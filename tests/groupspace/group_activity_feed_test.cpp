// One group's activity feed against the emulator: its page requests and per-group paging, the rows
// of image, document and member activities, the tips row and audit list of join requests, the
// remark-name editor, the title bar of the container and the container opened from a message.
#include "group_screens_fixture.h"

#include "CloudAPI/Classes/CAGroupActivityTasks.h"
#include "CloudAPI/Classes/CAGroupFileTasks.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "contacts/AddressBookManager.h"
#include "groupspace/GroupSpaceManager.h"
#include "platform/device/address_book.h"
#include "groupspace/GroupSpaceUIHooks.h"
#include "groupspace/screens/activity/GroupSpaceDynamicListWorkerViewController.h"
#include "groupspace/screens/files/GroupSpaceContainerVariants.h"
#include "groupspace/screens/files/GroupSpaceFileListWorkerViewController.h"
#include "groupspace/screens/info/GroupSpaceEditNameController.h"
#include "groupspace/screens/info/GroupSpaceInfoController.h"
#include "groupspace/screens/list/GroupSpaceAudit.h"
#include "groupspace/screens/list/GroupSpaceSegmentidControl.h"
#include "groupspace/screens/list/GroupSpacesViewController.h"
#include "platform/device/pasteboard.h"
#include "platform/foundation/text.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "transfer/screens/MediaOpenManager.h"

namespace grouptest {
namespace {

// Paths on the emulator whose requests the tests read, count or make fail.
constexpr const char* kFeedPath = "/v2group/getGroupSpaceDynamic.action";
constexpr const char* kAuditListPath = "/v2group/listAuditGroupMember.action";
constexpr const char* kAuditPath = "/v2group/auditGroupMember.action";
constexpr const char* kMemberInfoPath = "/v2group/updateMemberInfo.action";
constexpr const char* kInfoPath = "/v2group/getGroupSpaceInfo.action";

// The name follows from kind and id: id 2 as a picture is p2.jpg, id 71 as a document is d71.doc.
// Tests recognise an opened file by this name. Unless told otherwise, files share parent 500 and
// one path, so they count as one folder in a footer.
GroupSpaceFilePtr groupFeedFile(std::int64_t id, bool picture, std::int64_t parent = 500, std::string path = "/动态/资料",
                           std::int64_t isDelete = 0) {
    auto file = std::make_shared<GroupSpaceFile>();
    file->fileId = id;
    file->fileName = (picture ? "p" : "d") + std::to_string(id) + (picture ? ".jpg" : ".doc");
    file->mediaType = picture ? 1 : 4;
    file->parentFolderId = parent;
    file->parentName = "资料" + std::to_string(parent);
    file->groupFilePath = std::move(path);
    file->isDelete = isDelete;
    return file;
}

// Consecutive ids in the same default folder; tests then change single entries, such as the
// folder, path or deleted mark.
std::vector<GroupSpaceFilePtr> groupFeedFiles(std::int64_t firstId, int count, bool pictures) {
    std::vector<GroupSpaceFilePtr> files;
    for (int i = 0; i < count; ++i) files.push_back(groupFeedFile(firstId + i, pictures));
    return files;
}

// One activity by the same user at the same time. Type 1 is used with files and type 2, for a
// member who joined, with none.
std::shared_ptr<CAResNewGroupSpaceRecode> groupFeedRecord(std::int64_t type, std::vector<GroupSpaceFilePtr> files) {
    auto record = std::make_shared<CAResNewGroupSpaceRecode>();
    record->dynamicType = type;
    record->opTime = "2026-12-01 08:00:00";
    record->user = std::make_shared<GroupSpaceUser>();
    record->user->nickname = "小红";
    record->files = std::move(files);
    return record;
}

// A page as the feed manager posts it for the group.
void postPage(std::int64_t groupId, const std::vector<std::shared_ptr<CAResNewGroupSpaceRecode>>& records,
              std::int64_t code = 0) {
    // The group id goes out twice, in the answer and in the notification. The feed must compare it
    // with its own group, since every open feed hears the same notification.
    auto answer = std::make_shared<CARespGetGroupSpaceDynimac>();
    answer->groupSpaceId = groupId;
    // The answer holds its entries as plain objects, so the typed records are copied into a list
    // of their base pointers.
    answer->files = std::vector<std::shared_ptr<platform::Object>>(records.begin(), records.end());
    platform::NotificationCenter::defaultCenter().post(
        GETNEWSINGLEGROUPSPACEDYNAMICNOTIFICATION, nullptr,
        platform::Dictionary{{GROUPSPACEVALUE, platform::Value(answer)},
                             {GROUPSPACEERROR, groupspace::errorValue(CloudAPIError::errorWithCode(code))},
                             {GROUPSPACEID, groupId}});
}

std::vector<std::shared_ptr<CAResNewGroupSpaceRecode>> records(int count) {
    std::vector<std::shared_ptr<CAResNewGroupSpaceRecode>> list;
    // Each activity has one document with an id from 1 to count, so the number of activities alone
    // decides whether a page is full.
    for (int i = 0; i < count; ++i) list.push_back(groupFeedRecord(1, {groupFeedFile(i + 1, false)}));
    return list;
}

template <class Data>
bool isKind(const ItemDataPtr& item) {
    // A null item gives false instead of a crash, and the kind is compared by data type id rather
    // than by a cast.
    return item && item->getDataType() == BaseAutoTypeItemData::getDataType<Data>();
}

std::shared_ptr<GroupSpaceDynamicMultiImageItemWorkerData> thumbnailRow(const SectionWorkerData& section, std::size_t row) {
    // Throws when the section has no such row, and gives null when the row is not a row of
    // thumbnails.
    return std::dynamic_pointer_cast<GroupSpaceDynamicMultiImageItemWorkerData>(section.itemDataList.at(row)->getItemData());
}

std::shared_ptr<GroupSpaceDynamicFooterItemWorkerData> footerOf(const SectionWorkerData& section) {
    // The section must have a footer. The result shares the footer's live data, so a test sees the
    // button flag change after it calls the block.
    return std::dynamic_pointer_cast<GroupSpaceDynamicFooterItemWorkerData>(section.footerData->getItemData());
}

class ActivityFeedTest : public GroupScreens {
protected:
    // Names are read without the address book: it holds nobody.
    void SetUp() override {
        // Authorised before the base class sets up, and the snapshot dropped, so that names from
        // an earlier test's address book cannot show in the rows.
        platform::AddressBook::shared().setAuthorizationStatus(platform::AddressBook::Authorized);
        AddressBookManager::resetSnapshot();
        GroupScreens::SetUp();
    }
    void TearDown() override {
        // The base class goes first, so its screens are torn down while the address book is still
        // as they knew it; the shared state is reset after that.
        GroupScreens::TearDown();
        platform::AddressBook::shared().resetAuthorization();
        AddressBookManager::resetSnapshot();
    }
    void settleScreens() {
        // Several rounds, because an answer shown in one round may start a further request, such
        // as the group's information leading to its join requests. A single round could stop
        // between the two.
        for (int round = 0; round < 3; ++round) {
            settle();
            ui.advance(0);
        }
    }
    // The group's feed on screen, its first page answered.
    std::shared_ptr<GroupSpaceDynamicListWorkerViewController> openFeed(std::int64_t groupId) {
        auto feed = std::make_shared<GroupSpaceDynamicListWorkerViewController>();
        // Set before the push, because appearing is what starts the first load, and that load asks
        // for this group.
        feed->setGroupSpaceId(groupId);
        push(feed);
        EXPECT_TRUE(poll([&] {
            // Settling and advancing inside the condition keeps both the requests and the UI
            // moving while the poll waits for the reload flag to fall.
            settle();
            ui.advance(0);
            return !feed->reloading;
        }));
        settleScreens();
        return feed;
    }
    std::shared_ptr<GroupSpaceDynamicListWorkerViewController> feedOfNewGroup(const std::string& name) {
        group_ = createGroup(name);
        // Gives null when no group could be made, so callers assert the feed before using it.
        if (!group_) return nullptr;
        return openFeed(group_->groupSpaceId);
    }
    // Joins the group as each user with a message, then signs the owner in again.
    void requestToJoin(std::int64_t groupId, const std::vector<std::pair<std::string, std::string>>& joiners) {
        Notes notes{JOINGROUPSPACENOTIFICATION};
        for (const auto& [login, message] : joiners) {
            // Each request is sent as the user now signed in, so the next sign-in must wait until
            // the answer to this one has been seen.
            signIn(login);
            const auto before = notes.count(JOINGROUPSPACENOTIFICATION);
            GroupSpaceListManager::instance().joinGroup(groupId, message);
            ASSERT_TRUE(notes.waitFor(JOINGROUPSPACENOTIFICATION, before + 1));
        }
        // The tests go on as the group's creator, who decides on the requests.
        signIn("owner");
        settle();
    }
    std::shared_ptr<CARespGetNewGroupSpaceInfo> group_;
};

class GroupFeedPagingTest : public GroupSuite {};

// The same fixture on a wider phone, 375 points across instead of 320, for sizes that scale with
// the screen.
class WidePhoneFeedTest : public ActivityFeedTest {
protected:
    const char* device() const override { return "phone-4.7"; }
};

// --- Pages

TEST_F(GroupFeedPagingTest, EachGroupPagesOnItsOwnRecordsAndItsPagesNameIt) {
    const auto busy = createGroup("有动态");
    const auto quiet = createGroup("没动态");
    ASSERT_TRUE(busy && quiet);
    Notes transfer{TRANFGROUPSPACENOTIFICATION};
    // Moving one file into the group gives it its single activity; the quiet group is left with
    // none.
    GroupSpaceListManager::instance().transGroupSpaceFileIn(personalFile("mine.txt"), -1, busy->groupSpaceId);
    ASSERT_TRUE(transfer.waitFor(TRANFGROUPSPACENOTIFICATION));

    Notes pages{GETNEWSINGLEGROUPSPACEDYNAMICNOTIFICATION};
    auto& feeds = GroupSpaceManager::instance();
    feeds.getSingleGroupSpaceDynimacMoreLoad(busy->groupSpaceId, 0, 20, false);
    ASSERT_TRUE(pages.waitFor(GETNEWSINGLEGROUPSPACEDYNAMICNOTIFICATION));
    EXPECT_EQ(pages.named(GETNEWSINGLEGROUPSPACEDYNAMICNOTIFICATION).back().userInfo.at(GROUPSPACEID).toInt(),
              busy->groupSpaceId);
    // The wait on the notification comes first, since the page is joined to the group's list by
    // the time it is told.
    ASSERT_EQ(feeds.tempDynamicList(busy->groupSpaceId).size(), 1u);

    // The other group's empty first page starts its own state and leaves the first group's alone.
    feeds.getSingleGroupSpaceDynimacMoreLoad(quiet->groupSpaceId, 0, 20, false);
    ASSERT_TRUE(pages.waitFor(GETNEWSINGLEGROUPSPACEDYNAMICNOTIFICATION, 2));
    EXPECT_EQ(pages.named(GETNEWSINGLEGROUPSPACEDYNAMICNOTIFICATION).back().userInfo.at(GROUPSPACEID).toInt(),
              quiet->groupSpaceId);
    EXPECT_TRUE(feeds.tempDynamicList(quiet->groupSpaceId).empty());
    // Still one entry: paging state is kept per group id, so an empty first page of one group does
    // not clear another's.
    EXPECT_EQ(feeds.tempDynamicList(busy->groupSpaceId).size(), 1u);
    settle();
}

TEST_F(ActivityFeedTest, TheFeedAsksPagesOfTwentyTakesOnlyItsGroupsAndTwentyKeepLoadMore) {
    const auto feed = feedOfNewGroup("页面群");
    ASSERT_TRUE(feed);
    const auto asked = requestsTo(kFeedPath);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().param("groupSpaceId"), std::to_string(group_->groupSpaceId));
    EXPECT_EQ(asked.back().param("pageNum"), "1");
    EXPECT_EQ(asked.back().param("pageSize"), "20");
    // The feed asks for all kinds of activity, so no type is sent.
    EXPECT_FALSE(asked.back().param("dynamicType"));
    EXPECT_TRUE(feed->dataListSource.empty());

    // An id that differs from the feed's own group: the page is ignored although it is full and
    // without error.
    postPage(group_->groupSpaceId + 1000, records(20));
    EXPECT_TRUE(feed->dataListSource.empty());

    postPage(group_->groupSpaceId, records(20));
    EXPECT_EQ(feed->dataListSource.size(), 20u);
    // Twenty records fill the page size that was asked for, so there may be more to load.
    EXPECT_FALSE(feed->hasNoMore);
    postPage(group_->groupSpaceId, records(19));
    // 19 and not 39: each posted page takes the place of the first page here. One record short of
    // twenty also ends the loading of further pages.
    EXPECT_EQ(feed->dataListSource.size(), 19u);
    EXPECT_TRUE(feed->hasNoMore);

    // A failed page keeps the rows and says so.
    postPage(group_->groupSpaceId, {}, 3002);
    EXPECT_NE(ui.findByText("网络异常"), nullptr) << ui.outline();
    // Lets the toast run out before the test ends.
    ui.advance(3);
}

TEST_F(ActivityFeedTest, AFrozenGroupsPageClosesItsContainer) {
    group_ = createGroup("冻结动态");
    ASSERT_TRUE(group_);
    group_->hasNew = 1;   // the container opens on its feed
    // The group list goes underneath, so there is a screen to return to when the container closes
    // itself.
    push(std::make_shared<GroupSpacesViewController>());
    const auto container = push(GroupSpaceFileManageController::initWithListSpaceInfo(group_));
    settleScreens();
    // Checked first, as the later check that the container is gone would also pass if it had never
    // been on top.
    ASSERT_EQ(navigation->topViewController(), container);
    // The error is posted as an answer to the feed inside the container, yet the whole container
    // has to leave, not just the feed.
    postPage(group_->groupSpaceId, {}, 6019);
    ui.advance(0);
    EXPECT_NE(navigation->topViewController(), container);
    EXPECT_NE(ui.findByText("因本群被举报，已被冻结"), nullptr) << ui.outline();
    ui.advance(3);
}

// --- Rows

TEST_F(ActivityFeedTest, ImagesShowTwoRowsOfFourAndATapOpensEveryLoadedImageThatRemains) {
    const auto feed = feedOfNewGroup("图片群");
    ASSERT_TRUE(feed);
    auto second = groupFeedFiles(11, 2, true);
    // The second activity has images 11 and 12, and 12 is marked as deleted.
    second[1]->isDelete = 1;
    postPage(group_->groupSpaceId, {groupFeedRecord(1, groupFeedFiles(1, 10, true)), groupFeedRecord(1, second)});
    settleScreens();
    const auto& sections = feed->dynamicListWorker->listWorkerData()->sectionDataList;
    ASSERT_EQ(sections.size(), 2u);
    // Two rows of four are the most an activity shows, so images 9 and 10 have no thumbnail but
    // can still be reached in the viewer.
    ASSERT_EQ(sections[0]->itemDataList.size(), 2u);   // 8 of the 10 thumbnails
    for (const auto& row : sections[0]->itemDataList) EXPECT_TRUE(isKind<GroupSpaceDynamicMultiImageItemData>(row));
    EXPECT_EQ(thumbnailRow(*sections[0], 0)->firstFileParam->index, 0);
    EXPECT_EQ(thumbnailRow(*sections[0], 1)->fourthFileParam->index, 7);
    const auto partial = thumbnailRow(*sections[1], 0);
    // Index 10 and not 8: the first activity counts with all ten of its images, also the two
    // without a thumbnail.
    EXPECT_EQ(partial->firstFileParam->index, 10);   // the feed's image list runs across activities
    // The deleted image keeps its thumbnail and its index; it is left out only when the viewer's
    // list is made. The unused places of the row have no data.
    EXPECT_EQ(partial->secFileParam->index, 11);
    EXPECT_FALSE(partial->thirdFileParam);

    // The second thumbnail of the first row: the viewer over the 11 images not deleted, on it.
    MediaOpenManager::resetRequests();
    const auto table = feed->dataTableView();
    const auto cell = std::dynamic_pointer_cast<GroupSpaceDynamicMultiImageCell>(
        table->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->fourthImgView && !cell->fourthImgView->isHidden());
    // Positions in the row count from 0, so 1 is the second image, p2.jpg.
    cell->clickAt(1);
    const auto opened = MediaOpenManager::requests();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].fileName, "p2.jpg");
    // Ten images and two more, less the deleted one, make 11. The viewer goes through the whole
    // feed and not just the tapped activity.
    EXPECT_EQ(opened[0].listSize, 11u);
    EXPECT_EQ(opened[0].docSFolderId, -1);
    keepRender("group-feed-images.png");
}

TEST_F(ActivityFeedTest, DocumentsShowFiveAtATimeAndFootersNameUpToTwoFolders) {
    const auto feed = feedOfNewGroup("文档群");
    ASSERT_TRUE(feed);
    auto otherFolder = groupFeedFiles(40, 3, false);
    // The last of the three documents lies in another folder, so this footer has two folders to
    // name.
    otherFolder.back()->parentFolderId = 501;
    otherFolder.back()->groupFilePath = "/动态/另一个";
    auto noPath = groupFeedFiles(50, 2, false);
    // The first document has no path while the second keeps its own; the footer height below shows
    // that such an activity names no folder.
    noPath.front()->groupFilePath.clear();
    // Five sections in order: thirteen documents in one folder, documents in two folders, a
    // missing path, a member who joined, and exactly five documents.
    postPage(group_->groupSpaceId, {groupFeedRecord(1, groupFeedFiles(20, 13, false)), groupFeedRecord(1, otherFolder), groupFeedRecord(1, noPath),
                                    groupFeedRecord(2, {}), groupFeedRecord(1, groupFeedFiles(60, 5, false))});
    settleScreens();
    const auto& worker = feed->dynamicListWorker;
    const auto& sections = worker->listWorkerData()->sectionDataList;
    ASSERT_EQ(sections.size(), 5u);

    // 13 documents: 5, then 10, then 13 with the button gone.
    const auto thirteen = sections[0];
    const auto more = footerOf(*thirteen);
    // The button and its block come together. The test calls the block directly, which is what a
    // tap on the button leads to.
    ASSERT_TRUE(more && more->showMoreLoadBtn && more->loadMoreBlock);
    EXPECT_EQ(thirteen->itemDataList.size(), 5u);
    // Each call shows up to five more in the same section: 5, 10, then the remaining 3 for 13,
    // after which the flag falls.
    more->loadMoreBlock();
    EXPECT_EQ(thirteen->itemDataList.size(), 10u);
    EXPECT_TRUE(more->showMoreLoadBtn);
    more->loadMoreBlock();
    EXPECT_EQ(thirteen->itemDataList.size(), 13u);
    EXPECT_FALSE(more->showMoreLoadBtn);
    EXPECT_FALSE(footerOf(*sections[4])->showMoreLoadBtn);   // five fit without a button
    EXPECT_EQ(sections[4]->itemDataList.size(), 5u);

    struct Case {
        std::size_t section;
        double footer;
    };
    // Section 0 has been opened fully, so its 30 is for one folder line without the button. A
    // second folder adds 20 for 50, and 5 is what remains when no folder is named.
    for (const Case c : {Case{0, 30}, Case{1, 50}, Case{2, 5}, Case{3, 5}}) {
        SCOPED_TRACE(c.section);
        EXPECT_EQ(worker->heightForFooterInSection(static_cast<std::int64_t>(c.section)), c.footer);
    }
    // A member who joined: one row of fixed text.
    ASSERT_EQ(sections[3]->itemDataList.size(), 1u);
    EXPECT_TRUE(isKind<GroupSpaceDynamicMemberItemData>(sections[3]->itemDataList[0]));
    // The table makes cells for what is in view, so the list is scrolled before the texts of the
    // later sections are looked up.
    feed->scrollToRowAtIndexPath(platform::ui::IndexPath::forRow(0, 1), platform::ui::TableView::ScrollPosition::Top, false);
    ui.advance(0);
    EXPECT_NE(ui.findByText("加入了群空间"), nullptr) << ui.outline();
    EXPECT_NE(ui.findByText("/动态/另一个"), nullptr);
    keepRender("group-feed-documents.png");
}

TEST_F(WidePhoneFeedTest, AThumbnailRowScalesWithTheScreenAndStartsUnderTheName) {
    const auto feed = feedOfNewGroup("宽屏群");
    ASSERT_TRUE(feed);
    postPage(group_->groupSpaceId, {groupFeedRecord(1, groupFeedFiles(1, 4, true))});
    settleScreens();
    // A thumbnail row is 63 high at a width of 320; at 375 that gives 375 / 320 * 63, about 73.8.
    EXPECT_NEAR(feed->dynamicListWorker->heightForItem(platform::ui::IndexPath::forRow(0, 0)), 375.0 / 320 * 63, 0.01);
    // The wider cell would carry the pictures right; they move back together to x 55.
    const auto cell = std::dynamic_pointer_cast<GroupSpaceDynamicMultiImageCell>(
        feed->dataTableView()->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    // Laid out by hand, since the moving of the pictures happens in this step and the frames are
    // read straight after.
    cell->layoutSubviews();
    EXPECT_EQ(cell->firstImgView->frame().x(), 55);
    EXPECT_EQ(cell->firstBtn->frame().x(), 55);
    // The row is moved as a whole: its start is fixed at 55, while the distance between the
    // pictures stays as the wider cell made it, and equal from one picture to the next.
    const double step = cell->secImgView->frame().x() - cell->firstImgView->frame().x();
    EXPECT_GE(step, 63);   // the spacing the wider cell gave is kept
    EXPECT_EQ(cell->thirdImgView->frame().x() - cell->secImgView->frame().x(), step);
    // Each button must lie over its picture, or a tap would open the neighbour.
    EXPECT_EQ(cell->fourthBtn->frame().x(), cell->fourthImgView->frame().x());
}

TEST_F(ActivityFeedTest, ADeletedDocumentToastsOpensNothingAndIsStillReported) {
    const auto feed = feedOfNewGroup("删除群");
    ASSERT_TRUE(feed);
    // Document 70 carries the deleted mark and 71 does not, both in one activity, so the two rows
    // differ in nothing else that matters.
    postPage(group_->groupSpaceId, {groupFeedRecord(1, {groupFeedFile(70, false, 500, "/删除群", 1), groupFeedFile(71, false)})});
    settleScreens();
    MediaOpenManager::resetRequests();
    // Clears what opening the feed has sent, so that the single report counted below belongs to
    // this selection.
    server().clearRequests();
    feed->dynamicListWorker->didSelectItem(nullptr, platform::ui::IndexPath::forRow(0, 0));
    EXPECT_NE(ui.findByText(GroupSpaceDynamicListWorkerViewController::kDeletedFileTip), nullptr) << ui.outline();
    // Checked before settling: the refusal is decided on the spot from the record's mark, without
    // asking the server.
    EXPECT_TRUE(MediaOpenManager::requests().empty());
    settle();
    const auto reported = requestsTo("/v2group/rptOpGroupFile.action");
    EXPECT_EQ(reported.size(), 1u);   // the open is reported all the same
    ui.advance(3);

    // A document still there opens alone.
    feed->dynamicListWorker->didSelectItem(nullptr, platform::ui::IndexPath::forRow(1, 0));
    // Still one in total, as the deleted document added none.
    ASSERT_EQ(MediaOpenManager::requests().size(), 1u);
    EXPECT_EQ(MediaOpenManager::requests()[0].fileName, "d71.doc");
    // Unlike an image, a document is opened with a list of just itself, although its activity has
    // two files.
    EXPECT_EQ(MediaOpenManager::requests()[0].listSize, 1u);
    settle();
}

// --- Join requests

TEST_F(ActivityFeedTest, TheCreatorSeesTheWaitingRequestsFirstAndDecidesInTheList) {
    group_ = createGroup("审核群");
    ASSERT_TRUE(group_);
    // Two users wait, in this order; the first is index 0 in the list below and the second is
    // index 1.
    requestToJoin(group_->groupSpaceId, {{"joiner", "我是小王"}, {"member", "请让我加入"}});
    const auto feed = openFeed(group_->groupSpaceId);
    ASSERT_TRUE(feed->currentSpaceInfo);
    // Role 1 is the creator. The feed needs the group's information, and with it the role, before
    // it asks for waiting requests.
    EXPECT_EQ(feed->currentSpaceInfo->role, 1);
    // The tips show over the empty feed, and stay first when a page comes.
    ASSERT_TRUE(poll([&] {
        // The tips need two answers one after the other, so the test polls for the section instead
        // of settling once.
        ui.advance(0);
        return feed->dynamicListWorker->auditListSec != nullptr;
    }));
    EXPECT_NE(ui.findByText("申请加入 (2)"), nullptr) << ui.outline();
    postPage(group_->groupSpaceId, {groupFeedRecord(1, {groupFeedFile(1, false)})});
    settleScreens();
    const auto& sections = feed->dynamicListWorker->listWorkerData()->sectionDataList;
    // One section for the tips and one for the posted activity: a new page replaces the activities
    // but must leave the tips in front.
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_TRUE(isKind<GroupSpaceDynamicAuditItemData>(sections[0]->itemDataList.at(0)));
    ASSERT_NE(ui.findByText("申请加入 (2)"), nullptr) << ui.outline();
    keepRender("group-feed-tips.png");

    // The tips open the list with the requests just read: no new request.
    const auto listed = requestsTo(kAuditListPath).size();
    ui.tap("申请加入 (2)");
    ui.advance(1);
    const auto list = std::dynamic_pointer_cast<GroupSpaceAuditListViewController>(navigation->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "申请加入");
    ASSERT_TRUE(list->auditList);
    // The list is filled straight from what the feed has read, which the unchanged request count
    // below confirms.
    EXPECT_EQ(list->auditList->size(), 2u);
    EXPECT_EQ(requestsTo(kAuditListPath).size(), listed);

    // A failed reject: the toast and the buttons again.
    server().failNextRequests(kAuditPath, 1, "InternalError");
    // The state is read before anything settles, so it shows the time between tapping and the
    // answer, when the row must not be decided again.
    list->reject(1);
    EXPECT_EQ(list->groupSpaceAuditListWorker->getAuditStateWithIndex(1), kAuditSending);
    settleScreens();
    EXPECT_NE(ui.findByText("拒绝申请失败"), nullptr) << ui.outline();
    // Back to waiting, so the creator can try once more.
    EXPECT_EQ(list->groupSpaceAuditListWorker->getAuditStateWithIndex(1), kAuditWaiting);
    ui.advance(3);

    // Accepting: "处理中..." at once, then the remark-name editor with the proposal.
    list->accept(0);
    // Advances without settling, so the answer is not yet in and the row still shows that it is
    // being handled.
    ui.advance(0);
    EXPECT_NE(ui.findByText("处理中..."), nullptr) << ui.outline();
    keepRender("group-audit-states.png");
    settleScreens();
    // The editor opens by itself after a successful accept. Its proposal is made from the message
    // the user sent with the request.
    const auto editor = std::dynamic_pointer_cast<GroupSpaceEditNameController>(navigation->topViewController());
    ASSERT_TRUE(editor) << ui.outline();
    EXPECT_EQ(editor->editName->text(), "我是:我是小王");
    EXPECT_TRUE(editor->bBackUpdateDate);
    // Closing the editor without saving does not undo the acceptance.
    navigation->popViewController(false);
    settleScreens();
    EXPECT_EQ(list->groupSpaceAuditListWorker->getAuditStateWithIndex(0), kAuditAccepted);
    EXPECT_NE(ui.findByText("已同意"), nullptr) << ui.outline();
}

TEST_F(ActivityFeedTest, AnOrdinaryMemberNeverAsksForJoinRequests) {
    group_ = createGroup("成员群");
    ASSERT_TRUE(group_);
    ASSERT_EQ(addMembers(group_->groupSpaceId, {"member"}), 0);
    // A request is waiting on purpose: with none, the missing tips would say nothing about the
    // member's role.
    requestToJoin(group_->groupSpaceId, {{"joiner", "hi"}});
    signIn("member");
    // Making the group and joining may have sent requests of their own; from here on, only the
    // member's feed counts.
    server().clearRequests();
    const auto feed = openFeed(group_->groupSpaceId);
    settleScreens();
    ASSERT_TRUE(feed->currentSpaceInfo);
    // Role 3 is an ordinary member. The information is known at this point, so the missing audit
    // request is a decision and not a matter of time.
    EXPECT_EQ(feed->currentSpaceInfo->role, 3);
    EXPECT_TRUE(requestsTo(kAuditListPath).empty());
    EXPECT_FALSE(feed->dynamicListWorker->auditListSec);
}

TEST_F(ActivityFeedTest, TheAuditListOpenedByNameLoadsItselfAndShowsNoRowWithoutRequests) {
    group_ = createGroup("空审核群");
    ASSERT_TRUE(group_);
    // Made by class name and then given its group through the common interface, the way an opener
    // works that knows neither the concrete class nor its initialiser.
    auto made = platform::ClassRegistry::instance().create("GroupSpaceAuditListViewController");
    const auto opener = std::dynamic_pointer_cast<GroupSpaceIdScreen>(made);
    ASSERT_TRUE(opener);
    opener->initWithGroupSpaceId(group_->groupSpaceId);
    const auto list = push(std::dynamic_pointer_cast<GroupSpaceAuditListViewController>(made));
    settleScreens();
    // Exactly one: opened without a ready list, the screen has to fetch it, but not twice.
    ASSERT_EQ(requestsTo(kAuditListPath).size(), 1u);
    EXPECT_EQ(requestsTo(kAuditListPath)[0].param("groupSpaceId"), std::to_string(group_->groupSpaceId));
    EXPECT_EQ(list->groupSpaceAuditListWorker->getCountInSection(0), 0);
    // Of the four optional values only the second is set, so the rule must fall back to it for the
    // name shown.
    EXPECT_EQ(GroupSpaceAuditListRule().applyParam({std::nullopt, std::string("someone"), std::nullopt, std::nullopt}),
              "someone");
}

// --- Remark-name editor

class RemarkEditorTest : public ActivityFeedTest {
protected:
    // The editor's block may run after a test's body (its disappearance at tear-down): the count it
    // raises is shared, never a local of the test.
    std::shared_ptr<int> results_ = std::make_shared<int>(0);

    std::shared_ptr<GroupSpaceEditNameController> openEditor(bool backUpdate) {
        group_ = createGroup("备注群");
        EXPECT_TRUE(group_);
        EXPECT_EQ(addMembers(group_->groupSpaceId, {"member"}), 0);
        // The information screen lies underneath, so the editor has somewhere to return to when it
        // closes.
        push(GroupSpaceInfoController::initWithSpaceId(group_->groupSpaceId));
        // The block owns a share of the counter through its capture, so it can still run after the
        // test object's member is gone.
        auto editor = GroupSpaceEditNameController::initEditNameView("老名字", "member", group_->groupSpaceId,
                                                                     [results = results_] { ++*results; });
        // Set before the push, so the editor has the choice from its first appearance.
        editor->bBackUpdateDate = backUpdate;
        push(editor);
        // Drops the requests of making the group and opening the screens; what the tests then
        // count comes from the editor.
        server().clearRequests();
        return editor;
    }
};

TEST_F(RemarkEditorTest, AnUnchangedNameClosesWithoutARequestAndABlankOneIsRefused) {
    *results_ = 0;
    const auto editor = openEditor(true);
    EXPECT_EQ(editor->title(), "编辑备注");
    // Three spaces count as no name: the editor stays open with its toast, and the result block is
    // not called.
    editor->editName->setText("   ");
    editor->SubmitAction();
    EXPECT_NE(ui.findByText("请输入备注的名称"), nullptr) << ui.outline();
    EXPECT_EQ(navigation->topViewController(), editor);
    ui.advance(3);

    // The same text as at the start. The user sees the success toast and the editor closes, but
    // there is nothing to send.
    editor->editName->setText("老名字");
    editor->SubmitAction();
    settleScreens();
    ui.advance(1);
    EXPECT_NE(ui.findByText("修改备注成功"), nullptr);
    EXPECT_NE(navigation->topViewController(), editor);
    EXPECT_TRUE(requestsTo(kMemberInfoPath).empty());
    EXPECT_EQ(*results_, 2);   // the save, then the disappearance
    ui.advance(3);
}

TEST_F(RemarkEditorTest, ANewNameIsSentWithoutARoleAndLeftForTheOpenerWhenAsked) {
    // Two full passes with a new group each, since the flag decides what the editor leaves behind
    // for its opener.
    for (const bool backUpdate : {true, false}) {
        SCOPED_TRACE(backUpdate);
        *results_ = 0;
        const auto editor = openEditor(backUpdate);
        editor->editName->setText(" 新名字 ");
        editor->SubmitAction();
        settleScreens();
        ui.advance(1);
        const auto sent = requestsTo(kMemberInfoPath);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "GET");
        EXPECT_EQ(sent[0].param("groupSpaceId"), std::to_string(group_->groupSpaceId));
        EXPECT_EQ(sent[0].param("userAccount"), "member");
        // The spaces around the name are sent as typed; the check for blanks refuses a name but
        // does not trim it.
        EXPECT_EQ(sent[0].param("userName"), " 新名字 ");
        // No role is sent, so the request can change the name alone.
        EXPECT_FALSE(sent[0].param("role"));
        EXPECT_NE(navigation->topViewController(), editor);
        // The name is left in the defaults for an opener that asked for it. Otherwise a single
        // space is found there, so the first pass's name does not linger into the second.
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("NewEditName"), backUpdate ? " 新名字 " : " ");
        // Two calls again, one for the save and one for the disappearance, so an opener's block
        // must bear being run twice.
        EXPECT_EQ(*results_, 2);
        ui.advance(3);
        // Back to the root, so the second pass does not stack its screens on those of the first.
        navigation->popToRootViewController(false);
        settleScreens();
    }
}

TEST_F(RemarkEditorTest, APastedNameIsCutTo255Characters) {
    *results_ = 0;
    const auto editor = openEditor(false);
    editor->editName->setText("");
    // The paste goes to the field that has the focus, so without it the length below would be that
    // of an empty text.
    ASSERT_TRUE(editor->editName->isFirstResponder());
    std::string pasted;
    // 300 characters of three bytes each, 900 bytes in all. The limit counts UTF-16 units, one for
    // each of these characters, so 255 of them remain.
    for (int i = 0; i < 300; ++i) pasted += "名";
    platform::Pasteboard::general().setItems({{{"public.utf8-plain-text", std::vector<std::uint8_t>(pasted.begin(), pasted.end())}}});
    ui.paste(*platform::Pasteboard::general().stringForType("public.utf8-plain-text"));
    EXPECT_EQ(platform::text::utf16Length(editor->editName->text()), 255u);
    // Reaching the limit also takes the focus from the field.
    EXPECT_FALSE(editor->editName->isFirstResponder());
    // The pasteboard is shared by the whole process and must not hand this text to a later test.
    platform::Pasteboard::general().clear();
}

// --- Title bar and container variants

TEST_F(ActivityFeedTest, TheTitleBarSlidesUpWhileTheFeedMovesUpAndComesBackWhenItMovesDown) {
    group_ = createGroup("滑动群");
    ASSERT_TRUE(group_);
    group_->hasNew = 1;
    const auto container = push(GroupSpaceFileManageController::initWithListSpaceInfo(group_));
    settleScreens();
    auto& control = *container->spaceSegmetCtrl;
    ASSERT_TRUE(control.titleView);
    // The resting position is read from the screen, and both movements are then measured against
    // it.
    const double shownY = control.titleView->frame().y();
    const auto feed = container->getGroupSpaceDynamicListViewController();
    ASSERT_EQ(control.curController.lock(), feed);
    // The title bar follows the scroll view the feed names here, so it has to be the table that
    // really moves.
    EXPECT_EQ(feed->getObserveScrollView(), feed->dataTableView());

    // The test sets the observed flag itself instead of dragging, which keeps the check on the
    // bar's reaction. The bar moves up by just its own height.
    feed->isScrollingUp.set(true);
    ui.advance(1);
    EXPECT_EQ(control.titleView->frame().y(), shownY - control.getSegmentTitleHeight());
    // The upward flag is lowered before the downward one is raised, so the bar is not told both at
    // once.
    feed->isScrollingUp.set(false);
    feed->isScrollingDown.set(true);
    ui.advance(1);
    EXPECT_EQ(control.titleView->frame().y(), shownY);
    EXPECT_FALSE(control.titleView->isHidden());
}

TEST_F(ActivityFeedTest, TheTitleBarSwitchesBetweenTheFeedAndTheFiles) {
    group_ = createGroup("标题群");
    ASSERT_TRUE(group_);
    group_->hasNew = 1;
    const auto container = push(GroupSpaceFileManageController::initWithListSpaceInfo(group_));
    settleScreens();
    const auto& control = *container->spaceSegmetCtrl;
    ASSERT_TRUE(control.shareTitleView && control.shareScrollView && control.segmentedControl);
    const double width = control.shareTitleView->bounds().width();
    EXPECT_EQ(control.shareTitleView->bounds().height(), 36);
    // The underline is 115 wide, centred in its half of the bar. With a bar 320 wide a half is
    // 160, so it starts at 22.5 for segment 0 and at 182.5 for segment 1. At y 35 and 1 high it
    // fills the last line of the 36-high bar.
    const auto underlineAt = [&](std::int64_t segment) {
        return platform::Rect(width / 2 * static_cast<double>(segment) + (width / 2 - 115) / 2, 35, 115, 1);
    };
    EXPECT_EQ(control.shareScrollView->frame(), underlineAt(0));
    EXPECT_EQ(control.curController.lock(), container->getGroupSpaceDynamicListViewController());
    keepRender("group-title-feed.png");

    ui.selectSegment(*control.segmentedControl, 1);
    settleScreens();
    EXPECT_EQ(control.curIndex, 1);
    EXPECT_EQ(control.curController.lock(), container->groupSpaceFileListWVC());
    EXPECT_EQ(control.shareScrollView->frame(), underlineAt(1));
    // The feed is taken out of its parent when the files are shown, so that one child at a time
    // belongs to the container.
    EXPECT_FALSE(container->getGroupSpaceDynamicListViewController()->parentViewController());
    keepRender("group-title-files.png");

    // The selected segment again from code changes nothing; a segment outside the bar neither.
    const auto shown = control.curController.lock();
    // Segment 1 is already selected, and 2 lies past the last of the two segments. Both calls must
    // leave the current screen as it is.
    container->spaceSegmetCtrl->initSegmentSelect(false, 1);
    container->spaceSegmetCtrl->initSegmentSelect(false, 2);
    EXPECT_EQ(control.curController.lock(), shown);
    EXPECT_FALSE(container->spaceSegmetCtrl->getViewControllerWithIndex(-1));
    EXPECT_FALSE(container->spaceSegmetCtrl->getViewControllerWithIndex(2));
    // Asking twice gives the same object: the feed is kept, and with it the rows and the scroll
    // position across a switch.
    EXPECT_EQ(container->spaceSegmetCtrl->getGroupSpaceDynamicListViewController(),
              container->spaceSegmetCtrl->getGroupSpaceDynamicListViewController());

    // A host of neither class gets a bar with no segment selected.
    GroupSpaceSegmentidControl other(0, 1, "其他", "");
    // The information screen stands for a host that is neither kind of container; the bar is still
    // built, but nothing is chosen for it.
    other.getTitleViewWithController(GroupSpaceInfoController::initWithSpaceId(1));
    EXPECT_EQ(other.segmentedControl->selectedSegmentIndex(), platform::ui::SegmentedControl::kNoSegment);
}

TEST_F(ActivityFeedTest, AMessagesContainerOpensOnTheFeedAndTakesItsTitleFromTheInformation) {
    group_ = createGroup("消息群");
    ASSERT_TRUE(group_);
    // Dropping the stored information makes the container ask the server; otherwise the empty
    // title below could not be relied on.
    GroupSpaceListManager::instance().clearInfosWithGroupId(group_->groupSpaceId);
    server().clearRequests();
    auto made = platform::ClassRegistry::instance().create("MessageGroupSpaceFileManageController");
    ASSERT_TRUE(std::dynamic_pointer_cast<GroupSpaceIdScreen>(made));
    // Opened from a message, the container knows the group's id and nothing more; the title has to
    // come from a later answer.
    std::dynamic_pointer_cast<GroupSpaceIdScreen>(made)->initWithGroupSpaceId(group_->groupSpaceId);
    const auto container = std::dynamic_pointer_cast<MessageGroupSpaceFileManageController>(made);
    ASSERT_TRUE(container);
    // Asking for the view builds it before the push, so the title and the selected segment can be
    // checked before any answer is in.
    container->view();
    container->updateTitle();
    EXPECT_EQ(container->title(), "");   // no title until the information comes
    EXPECT_EQ(container->spaceSegmetCtrl->curIndex, 0);
    push(container);
    settleScreens();
    EXPECT_FALSE(requestsTo(kInfoPath).empty());
    EXPECT_EQ(container->title(), "消息群");

    // Cached now: another container of the group asks nothing.
    ASSERT_TRUE(GroupSpaceListManager::instance().getSpaceInfosWithGroupId(group_->groupSpaceId));
    server().clearRequests();
    // The first container is still on the navigation below this one, so the information it fetched
    // is still stored.
    const auto cached = push(MessageGroupSpaceFileManageController::initWithGroupSpaceIdMade(group_->groupSpaceId));
    settleScreens();
    EXPECT_TRUE(requestsTo(kInfoPath).empty());
    EXPECT_EQ(cached->title(), "消息群");
    // Leaving drops the group's information.
    navigation->popToRootViewController(false);
    settleScreens();
    // Closing both containers drops the information, so the next opening asks again and does not
    // show old data.
    EXPECT_FALSE(GroupSpaceListManager::instance().getSpaceInfosWithGroupId(group_->groupSpaceId));

    // A failed answer toasts in the centre.
    server().failNextRequests(kInfoPath, 2, "InternalError");
    // Two failures were armed, so a second request for the same information would fail as well and
    // could not hide the toast behind a success.
    push(MessageGroupSpaceFileManageController::initWithGroupSpaceIdMade(group_->groupSpaceId));
    settleScreens();
    EXPECT_NE(ui.findByText("获取群信息失败"), nullptr) << ui.outline();
    ui.advance(3);
}

}  // namespace
}  // namespace grouptest
