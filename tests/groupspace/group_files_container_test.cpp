// A group opened in its container: the segments, the group file list's pinned section, rights,
// saving and frozen exit against the emulator; the folder tracker of group stacks; the group
// document preview; the all-groups feed's paging, rows and empty prompt; the activity cells, item
// workers and footer views.
#include "group_screens_fixture.h"

#include <algorithm>

#include "CloudAPI/Classes/CAGroupActivityTasks.h"
#include "CloudAPI/Classes/CAGroupFileTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/ItemBaseData.h"
#include "groupspace/screens/list/GroupSpaceSegmentidControl.h"
#include "groupspace/screens/list/GroupSpacesViewController.h"
#include "platform/ui/segmented_control.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "files/FileOper.h"
#include "files/screens/FolderTracker.h"
#include "groupspace/GroupSpaceManager.h"
#include "groupspace/screens/activity/ActivityItemWorkers.h"
#include "groupspace/screens/activity/SpaceFooterViewController.h"
#include "groupspace/screens/files/GroupSpaceFileListWorkerViewController.h"
#include "groupspace/screens/files/GroupSpaceFileManageController.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date.h"
#include "platform/foundation/file_manager.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "transfer/screens/MediaOpenManager.h"
#include "viewers/PhotoViewerFactory.h"
#include "storage/FileSystemHelperNotifications.h"
#include "viewers/PreviewDocumentVariants.h"

namespace grouptest {
namespace {

// Reads back the recorded saves and also makes the emulator fail the next one, so both uses have
// to name the same endpoint.
constexpr const char* kSavePath = "/v2group/groupBatchSaveFile.action";

// Builds an entry without the server. What sets a folder apart is the missing md5 and the name
// without an extension: memberFile(34, "owner", false) is "f34", while a file with that id would
// be "f34.txt". The creator's account decides whether an ordinary member may delete the entry;
// "owner" stands for the signed-in user.
std::shared_ptr<CARespFile> memberFile(std::int64_t id, const std::string& creator, bool isFile = true) {
    auto file = std::make_shared<CARespFile>();
    file->fileId = id;
    file->fileName = "f" + std::to_string(id) + (isFile ? ".txt" : "");
    if (isFile) file->md5 = "0123456789abcdef0123456789abcdef";
    file->creator = std::make_shared<FileCreator>();
    file->creator->userAccount = creator;
    return file;
}

// Keeps the list's order, so a comparison with the result checks the order of the operations as
// well as which ones are present.
std::vector<std::uint64_t> operTypes(const std::vector<std::shared_ptr<FileOper>>& list) {
    std::vector<std::uint64_t> types;
    for (const auto& oper : list) types.push_back(oper->operType());
    return types;
}

// A picture has media type 1 and a small icon address on the local machine; a document has type 4
// and no icon. A non-zero isDelete marks the file as deleted, which the picture cell shows as a
// mask.
std::shared_ptr<GroupSpaceFile> activityFile(std::int64_t id, bool picture, std::int64_t isDelete = 0) {
    auto file = std::make_shared<GroupSpaceFile>();
    file->fileId = id;
    file->fileName = picture ? "p" + std::to_string(id) + ".jpg" : "d" + std::to_string(id) + ".doc";
    file->mediaType = picture ? 1 : 4;
    file->isDelete = isDelete;
    if (picture) file->iconSmallUrl = "http://127.0.0.1:9/thumb/" + std::to_string(id) + ".png";
    return file;
}

// The files get ids counting up from 100 and the amount equals their number: activity(1, 4, 2)
// holds "d100.doc" and "d101.doc". Tests look for these names on screen, so changing the first id
// changes what they have to search for.
std::shared_ptr<CAResGroupSpaceRecode> activity(std::int64_t type, std::int32_t mediaType, int files,
                                                const std::string& time = "2026-12-15 06:00:00") {
    auto record = std::make_shared<CAResGroupSpaceRecode>();
    record->spaceId = 9;
    record->folderId = 90;
    record->folderName = "资料";
    record->folderPath = "/资料";
    record->dynamicType = type;
    record->mediaType = mediaType;
    record->amount = files;
    record->lastOpTime = time;
    record->user = std::make_shared<GroupSpaceUser>();
    record->user->nickname = "小明";
    GroupSpaceFileList list;
    for (int i = 0; i < files; ++i) list.push_back(activityFile(100 + i, mediaType == 1));
    record->files = list;
    return record;
}

// Feeds the screens a successful page without a request, by posting the notification they listen
// to. Code 0 is success, and minStamp is the stamp the feed later sends when it asks for older
// records.
void postFeedAnswer(const std::vector<std::shared_ptr<CAResGroupSpaceRecode>>& records, std::int64_t minStamp) {
    auto answer = std::make_shared<CAResGroupSpaceFiles>();
    answer->minTimeStamp = minStamp;
    // The answer holds its entries as plain objects, so the records are widened here; a reader has
    // to cast each one back to the record type.
    answer->files = std::vector<std::shared_ptr<platform::Object>>(records.begin(), records.end());
    platform::Dictionary info{{GROUPSPACEVALUE, platform::Value(answer)},
                              {GROUPSPACEERROR, groupspace::errorValue(CloudAPIError::errorWithCode(0))}};
    platform::NotificationCenter::defaultCenter().post(GETALLGROUPSPACEINFONOTIFICATION, nullptr, std::move(info));
}

class GroupContainerTest : public GroupScreens {
protected:
    // A group of the signed-in user holding its "mine.txt".
    std::shared_ptr<CARespGetNewGroupSpaceInfo> groupWithFile(const std::string& name) {
        // A null result means that the group could not be created, so callers assert on it before
        // they use the group. On success the group holds exactly one file, which is what the
        // default entry count of openFiles waits for.
        auto group = createGroup(name);
        if (!group) return nullptr;
        // The recorder exists before the transfer starts, so an answer that comes quickly is still
        // caught by the wait below.
        Notes notes{TRANFGROUPSPACENOTIFICATION};
        GroupSpaceListManager::instance().transGroupSpaceFileIn(personalFile("mine.txt"), -1, group->groupSpaceId);
        EXPECT_TRUE(notes.waitFor(TRANFGROUPSPACENOTIFICATION));
        return group;
    }
    // One round is not enough when an answer makes a screen send another request or queue more
    // work; the later rounds pick that up. Advancing by 0 runs what is due without letting time
    // pass, so a toast is still up for the checks that follow.
    void settleScreens() {
        for (int round = 0; round < 3; ++round) {
            settle();
            ui.advance(0);
        }
    }
    // The group's container on its files, once the first page is in.
    std::shared_ptr<GroupSpaceFileListWorkerViewController> openFiles(const std::shared_ptr<CARespGetNewGroupSpaceInfo>& group,
                                                                     std::size_t entries = 1) {
        // Kept in the fixture's member because the returned list belongs to this container, and a
        // test may compare it with the screen on top of the stack.
        container = push(GroupSpaceFileManageController::initWithListSpaceInfo(group));
        auto list = container->groupSpaceFileListWVC();
        // Waits for the exact number of rows, so a group with more or fewer entries than the
        // argument fails here, with the screen's outline in the message.
        EXPECT_TRUE(poll([&] {
            settle();
            ui.advance(0);
            return list->dataListSource.size() == entries;
        })) << ui.outline();
        // The rows can be in while other answers of the opening, such as the pinned list, are
        // still on their way; they have to land before a test clears the requests or replaces the
        // rows.
        settleScreens();
        return list;
    }
    // Replaces the listing and the user's role by hand, so a test can use members and rights that
    // the emulator's group does not have. Role 1 is the group's owner and 3 an ordinary member.
    // The reload comes last because the rows are built from both values.
    static void setRows(GroupSpaceFileListWorkerViewController& list, const std::vector<std::shared_ptr<CARespFile>>& rows,
                        std::int64_t role) {
        list.dataListSource.assign(rows.begin(), rows.end());
        list.fileListWorker->role = role;
        list.reloadData();
    }
    std::shared_ptr<GroupSpaceFileManageController> container;
};

TEST_F(GroupContainerTest, PinningAnEntryBringsThePinnedSectionAndOtherGroupsAnswersChangeNothing) {
    const auto group = groupWithFile("置顶群");
    ASSERT_TRUE(group);
    const auto list = openFiles(group);
    // The signed-in user created the group, hence the owner's role. With nothing pinned yet,
    // neither section title may show.
    EXPECT_EQ(list->fileListWorker->role, 1);
    EXPECT_EQ(ui.findByText("置顶"), nullptr);
    EXPECT_EQ(ui.findByText("全部文件"), nullptr);

    // Drops the requests made while opening, so the counts below belong to the pin alone.
    server().clearRequests();
    const auto entry = std::dynamic_pointer_cast<CARespFile>(list->dataListSource.front());
    // The operation acts on singleSelectFile, so that has to be set before onClickOper. 17 is the
    // pin operation, the same number the rights test expects in a row's list.
    list->singleSelectFile = entry;
    list->onClickOper(17);
    settleScreens();
    const auto pins = requestsTo("/v2group/updateGroupTopFile.action");
    ASSERT_EQ(pins.size(), 1u);
    EXPECT_EQ(pins[0].method, "GET");
    EXPECT_EQ(pins[0].param("opType"), "1");
    EXPECT_NE(ui.findByText("置顶成功"), nullptr) << ui.outline();
    // A successful pin makes the screen ask for the pinned list again, as one page of up to 1000
    // entries. More than one such request is accepted and the latest is checked.
    const auto tops = requestsTo("/v2group/listGroupTop.action");
    ASSERT_FALSE(tops.empty());
    EXPECT_EQ(tops.back().param("pageNum"), "1");
    EXPECT_EQ(tops.back().param("pageSize"), "1000");
    ASSERT_TRUE(poll([&] {
        ui.advance(0);
        return list->topFilesList.size() == 1;
    }));
    EXPECT_EQ(list->topFilesList.front()->fileId, entry->fileId);
    EXPECT_EQ(list->dataListSource.size(), 1u);   // "全部文件" still holds it
    EXPECT_NE(ui.findByText("置顶"), nullptr) << ui.outline();
    EXPECT_NE(ui.findByText("全部文件"), nullptr);
    ui.advance(3);   // the toast goes
    ui.tap("单选");
    ui.advance(1);
    EXPECT_NE(ui.findByLabel("更多"), nullptr) << ui.outline();
    keepRender("group-files-pinned-phone.png");

    // An empty pinned answer of another group.
    auto empty = std::make_shared<ListTopFiles>();
    // The answer is successful and empty, so it would clear the pinned section if the screen took
    // it as its own. The group id, moved by 1000, is the one thing that tells the screen to leave
    // its list alone.
    platform::NotificationCenter::defaultCenter().post(
        GETGROUPSPACETOPFILESNOTIFICATION, nullptr,
        platform::Dictionary{{GROUPSPACEID, group->groupSpaceId + 1000},
                             {GROUPSPACEERROR, groupspace::errorValue(CloudAPIError::errorWithCode(0))},
                             {GROUPSPACEVALUE, platform::Value(empty)}});
    ui.advance(0);
    EXPECT_EQ(list->topFilesList.size(), 1u);
}

TEST_F(GroupContainerTest, TheRowAndTheBarOfferWhatTheRoleAllows) {
    const auto group = groupWithFile("权限群");
    ASSERT_TRUE(group);
    const auto list = openFiles(group);

    // An ordinary member in multi-select: delete only over its own files.
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<CARespFile>> rows;
        std::vector<std::uint64_t> bar;
    };
    // 9 is save, 2 download and 3 delete. Another member's file in the selection takes delete
    // away, so files 31 and 32 give {9, 2}. A folder takes download away but not delete, so file
    // 31 with the own folder 34 gives {9, 3}. Save stays in all three cases.
    const Case cases[] = {
        {"own and another's", {memberFile(31, "owner"), memberFile(32, "member")}, {9, 2}},
        {"own only", {memberFile(31, "owner"), memberFile(33, "owner")}, {9, 2, 3}},
        {"a folder among them", {memberFile(31, "owner"), memberFile(34, "owner", false)}, {9, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setRows(*list, c.rows, 3);
        // The selection is made after the rows are replaced and is cancelled at the end of the
        // pass, so no case inherits the chosen rows of the one before.
        list->startMutilSelect();
        list->selectable->selectAllItem(true);
        EXPECT_EQ(operTypes(list->getMutilSelectOperList()), c.bar);
        list->cancelMutilSelect();
    }

    // The owner's row of another member's file: six operations, two on the bar and "更多".
    const auto file = memberFile(41, "member");
    setRows(*list, {file}, 1);
    SingleSelectItemWorkerData row;
    list->fileListWorker->addOperForData(row, *file);
    // The owner's role brings delete even for another member's file. The order matters: the first
    // two, save and download, become buttons on the bar, and the remaining four, 3, 10, 17 and 16,
    // go into the sheet behind the "更多" button.
    EXPECT_EQ(operTypes(row.currentOperList()), (std::vector<std::uint64_t>{9, 2, 3, 10, 17, 16}));
    ui.tap("单选");
    ui.advance(1);
    const auto more = ui.findByLabel("更多");
    ASSERT_NE(more, nullptr) << ui.outline();
    EXPECT_NE(ui.findByLabel("转存"), nullptr) << ui.outline();
    EXPECT_NE(ui.findByLabel("下载"), nullptr);
    // Delete is third in the list, so it must not be on the bar yet; it appears after the sheet is
    // opened below.
    EXPECT_EQ(ui.findByLabel("删除"), nullptr);
    ui.tap(*more);
    ui.advance(1);
    for (const char* title : {"删除", "重命名", "置顶", "举报"}) EXPECT_NE(ui.findByText(title), nullptr) << title << ui.outline();
}

TEST_F(GroupContainerTest, ASaveTakesAtMost200FilesAndItsAnswerPicksTheToast) {
    const auto group = groupWithFile("转存群");
    ASSERT_TRUE(group);
    const auto list = openFiles(group);
    std::vector<std::shared_ptr<CARespFile>> rows;
    // One file over the limit of 200. The ids run from 60000 to 60200, so the expected list of ids
    // can be built by counting.
    for (int i = 0; i < 201; ++i) rows.push_back(memberFile(60000 + i, "owner"));
    setRows(*list, rows, 1);
    server().clearRequests();
    list->startMutilSelect();
    list->selectable->selectAllItem(true);
    list->archiveFiles();
    settleScreens();
    EXPECT_NE(ui.findByText("单次最多只能转存200个文件哦~"), nullptr) << ui.outline();
    // The limit is checked before anything is sent: the refused save leaves no request at all, not
    // even one for the first 200 files.
    EXPECT_TRUE(requestsTo(kSavePath).empty());
    EXPECT_TRUE(requestsTo("/v2group/rptOpGroupFile.action").empty());   // no save, no save report
    ui.advance(2);

    list->startMutilSelect();
    list->selectable->selectAllItem(true);
    const auto chosen = list->selectable->getSelectedIndexs();
    // Deselects the last chosen row, id 60200, which leaves exactly 200 files. This is the largest
    // selection that still goes through.
    list->selectable->selectItem(chosen.rbegin()->indexPath(), false);
    list->archiveFiles();
    settleScreens();
    const auto saves = requestsTo(kSavePath);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].method, "POST");
    std::string joined;
    // The separator is put before each id except the first, so the text reads "60000;60001" and so
    // on up to "60199", without a trailing ";". The comparison also fixes the order, which is that
    // of the rows.
    for (int i = 0; i < 200; ++i) joined += (i ? ";" : "") + std::to_string(60000 + i);
    // The ids joined with ";", and no destination (the personal cloud's default place).
    const auto sent = server().lastRequest(kSavePath);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("fileIdList"), joined);
    EXPECT_FALSE(sent->param("destParentFolderId"));
    ui.advance(3);

    // Each error code of the service has its own text. The code is all the emulator returns for
    // the failed save, so it alone picks the toast.
    const std::pair<const char*, const char*> answers[] = {{"FileAlreadyExists", "转存失败,已存在同名文件"},
                                                           {"CopyFileOverLimitedSpaceError", "转存文件超过大小限制"}};
    for (const auto& [code, text] : answers) {
        SCOPED_TRACE(code);
        // No multi-select is started in this loop; the save goes out for the one file in
        // singleSelectFile.
        list->singleSelectFile = rows.front();
        // Covers a single request, so it is armed again in each pass, before the save that is
        // meant to meet it.
        server().failNextRequests(kSavePath, 1, code);
        list->archiveFiles();
        settleScreens();
        EXPECT_NE(ui.findByText(text), nullptr) << ui.outline();
        ui.advance(3);
    }
}

TEST_F(GroupContainerTest, RenamesDeletesAndPinResultsKeepBothSectionsInStep) {
    auto root = std::make_shared<CARespFile>();
    root->fileId = 500;
    // A folder screen that is not inside a container. The group id is set by hand so that the pin
    // results posted below, which name group 8, count as its own. Its first load and any toast are
    // let go before the lists are filled, or they could disturb the checks.
    const auto list = push(GroupSpaceFileListWorkerViewController::initLoadFolder(root, 0));
    list->groupSpaceId = 8;
    settleScreens();
    ui.advance(3);
    // The pinned section holds objects of its own type, separate from the rows even for the same
    // file. File 1 therefore exists twice, and each change has to reach both copies through the
    // file id.
    const auto pinned = [](const std::string& name) {
        auto top = std::make_shared<CARespTopFile>();
        top->fileId = 1;
        top->fileName = name;
        return top;
    };
    list->dataListSource = {memberFile(1, "owner"), memberFile(2, "owner")};
    list->topFilesList = {pinned("f1.txt")};
    list->reloadData();

    auto renamed = memberFile(1, "owner");
    renamed->fileName = "新名.txt";
    // The renamed entry still says that it is pinned, so the new name goes into the pinned section
    // instead of the entry leaving it.
    renamed->topLable = 1;
    // The notification carries the file's id, the id of its parent folder and the new entry. The
    // parent is 500, the folder this screen shows.
    list->renameFileNotification(platform::Notification{
        FSMRenameFileNotification, nullptr, {{FSMObjectKey, std::int64_t{1}}, {FSMParentFolderIdKey, std::int64_t{500}}, {FSMFileKey, renamed}}});
    EXPECT_EQ(std::dynamic_pointer_cast<CARespFile>(list->dataListSource[0])->fileName, "新名.txt");
    EXPECT_EQ(list->topFilesList[0]->fileName, "新名.txt");

    // Posts the outcome of a pin (type 1) or an unpin (type 2). The entry is attached on success
    // only, so a failure has to be handled without it. The lambda refers to the renamed entry
    // itself, so a change of its pin label between calls is part of the next result.
    const auto pinResult = [&](std::int64_t opType, std::int64_t code) {
        platform::Dictionary info{{GROUPSPACEID, std::int64_t{8}},
                                  {GROUPSPACEOPTYPE, opType},
                                  {GROUPSPACEERROR, groupspace::errorValue(CloudAPIError::errorWithCode(code))}};
        if (code == 0) info.set(GROUPSPACEVALUE, platform::Value(renamed));
        platform::NotificationCenter::defaultCenter().post(UPDATEGROUPSPACETOPFILENOTIFICATION, nullptr, std::move(info));
        ui.advance(0);
    };
    // A screen under another one follows the result but says nothing.
    list->bDisappear = true;
    // The silent case runs first. Once a toast is up, a search for its text could not tell which
    // of the two results had raised it.
    pinResult(1, 3002);
    EXPECT_EQ(ui.findByText("置顶失败"), nullptr);
    list->bDisappear = false;
    pinResult(1, 3002);
    EXPECT_NE(ui.findByText("置顶失败"), nullptr) << ui.outline();
    ui.advance(3);
    // The label goes to 0 before the unpin result is posted, because the posted entry is the same
    // object and should agree with the operation.
    renamed->topLable = 0;
    pinResult(2, 0);   // the last pinned file unpinned: no pinned section
    EXPECT_TRUE(list->topFilesList.empty());
    EXPECT_EQ(ui.findByText("置顶"), nullptr);
    EXPECT_NE(ui.findByText("取消置顶成功"), nullptr);
    ui.advance(3);

    // Pins the file again so that the deletion has two copies to remove: id 1 has to leave both
    // lists, while file 2 stays.
    list->topFilesList = {pinned("新名.txt")};
    list->reloadData();
    list->deleteFilesByIdList({1});
    EXPECT_TRUE(list->topFilesList.empty());
    ASSERT_EQ(list->dataListSource.size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<CARespFile>(list->dataListSource[0])->fileId, 2);
}

TEST_F(GroupContainerTest, TheFirstSegmentFollowsTheRecordsNews) {
    struct Case {
        const char* what;
        std::optional<std::int64_t> hasNew;
        std::int64_t segment;
    };
    // Only the value 1 opens the activity segment. 0, an unexpected 2 and a screen made without
    // any record all open the file list.
    for (const Case c : {Case{"news", 1, 0}, Case{"none", 0, 1}, Case{"other", 2, 1}, Case{"no record", std::nullopt, 1}}) {
        SCOPED_TRACE(c.what);
        const auto screen = c.hasNew ? GroupSpaceFileManageController::initWithListSpaceInfo(group(5, "G", *c.hasNew))
                                     : std::make_shared<GroupSpaceFileManageController>(0, 5, "G", "");
        // Asking for the view builds the screen's controls; the segmented control is read right
        // after it.
        screen->view();
        const auto& control = screen->spaceSegmetCtrl->segmentedControl;
        ASSERT_TRUE(control);
        EXPECT_EQ(control->selectedSegmentIndex(), c.segment);
        // The wrapper keeps its own index beside the control's selection, and the two have to
        // start out equal.
        EXPECT_EQ(screen->spaceSegmetCtrl->curIndex, c.segment);
        EXPECT_EQ(control->titleForSegmentAtIndex(0), "动态");
        EXPECT_EQ(control->titleForSegmentAtIndex(1), "列表");
    }
}

TEST_F(GroupContainerTest, AFailedInformationAnswerToastsOnlyInItsOwnGroup) {
    const auto group = groupWithFile("信息群");
    ASSERT_TRUE(group);
    openFiles(group);
    // The engine names the group its answer belongs to.
    Notes notes{GETNEWGROUPSPACEINFONOTIFICATION};
    GroupSpaceListManager::instance().NewGroupSpaceInfo(group->groupSpaceId);
    ASSERT_TRUE(notes.waitFor(GETNEWGROUPSPACEINFONOTIFICATION));
    EXPECT_EQ(notes.named(GETNEWGROUPSPACEINFONOTIFICATION).back().userInfo.at(GROUPSPACEID).toInt(), group->groupSpaceId);
    settleScreens();
    ui.advance(3);

    const auto fail = [](std::int64_t groupId) {
        platform::NotificationCenter::defaultCenter().post(
            GETNEWGROUPSPACEINFONOTIFICATION, nullptr,
            platform::Dictionary{{GROUPSPACEID, groupId}, {GROUPSPACEERROR, groupspace::errorValue(CloudAPIError::errorWithCode(3002))}});
    };
    // The foreign failure goes first, while no toast is up. In the other order, the toast of the
    // own failure would still be there and hide the difference.
    fail(group->groupSpaceId + 1000);
    ui.advance(0);
    EXPECT_EQ(ui.findByText("获取群信息失败"), nullptr);
    fail(group->groupSpaceId);
    ui.advance(0);
    EXPECT_NE(ui.findByText("获取群信息失败"), nullptr) << ui.outline();
}

TEST_F(GroupContainerTest, AFrozenGroupPopsTheContainer) {
    const auto group = groupWithFile("冻结群");
    ASSERT_TRUE(group);
    // Gives the container a screen to fall back to when it is popped.
    push(std::make_shared<GroupSpacesViewController>());
    // Has to be set before the container is pushed, because the listing that fails is asked for on
    // opening.
    server().failNextRequests("/v2group/listFiles.action", 1, "GroupAlreadyFrozen");
    container = push(GroupSpaceFileManageController::initWithListSpaceInfo(group));
    // openFiles cannot be used here, since it waits for rows and this listing brings none. The
    // sign of success is that the container is no longer on top.
    ASSERT_TRUE(poll([&] {
        settle();
        ui.advance(0);
        return navigation->topViewController() != container;
    }));
    EXPECT_NE(ui.findByText("因本群被举报，已被冻结"), nullptr) << ui.outline();
}

TEST_F(GroupContainerTest, TheFolderTrackerReadsGroupStacks) {
    // The tracker is found by the name of the root screen's class, so renaming that class or its
    // registration breaks the lookup.
    EXPECT_NE(FolderTracker::instance().tracker("GroupSpacesRootViewController"), nullptr);
    auto record = group(3, "G");
    record->folderId = 100;
    // The view is not loaded in this test, so the title it would set is given by hand.
    const auto folderScreen = [](std::int64_t id, const std::string& name) {
        auto folder = std::make_shared<CARespFile>();
        folder->fileId = id;
        folder->fileName = name;
        auto screen = std::make_shared<GroupSpaceSubFileListWorkerViewController>(folder, 0);
        screen->setTitle(name);   // as its view sets it
        return screen;
    };
    GroupSpaceFolderTracker tracker;
    // The list of groups adds no folder. The container adds the group's root, with the record's
    // folder id 100 and the group's name "G", and each folder screen then adds its own, so the
    // path runs from the root down.
    const auto path = tracker.getFolderStack({std::make_shared<GroupSpacesViewController>(),
                                              GroupSpaceFileManageController::initWithListSpaceInfo(record),
                                              folderScreen(5, "A"), folderScreen(6, "B")});
    std::vector<std::pair<std::int64_t, std::string>> read;
    for (const auto& folder : path) read.emplace_back(folder->fileId, folder->fileName);
    EXPECT_EQ(read, (std::vector<std::pair<std::int64_t, std::string>>{{100, "G"}, {5, "A"}, {6, "B"}}));
    EXPECT_TRUE(tracker.getFolderStack({std::make_shared<GroupSpacesViewController>()}).empty());
    // Without a record the container still takes a place in the path, but with id 0 and an empty
    // name, although a group name was passed to its constructor.
    const auto bare = tracker.getFolderStack({std::make_shared<GroupSpaceFileManageController>(0, 3, "G", "")});
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0]->fileId, 0);
    EXPECT_EQ(bare[0]->fileName, "");
}

TEST_F(GroupContainerTest, AGroupDocumentOpensWithOnlyOpenWith) {
    PhotoViewerFactory::install();
    const auto group = groupWithFile("文档群");
    ASSERT_TRUE(group);
    const auto list = openFiles(group);
    const auto doc = std::dynamic_pointer_cast<CARespFile>(list->dataListSource.front());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->groupSpaceId, group->groupSpaceId);   // the listing names the group
    list->openPreviewWithFile(doc);
    ui.advance(1);
    // The cast checks the type of the preview as well: another document preview on top of the
    // stack would give null here.
    const auto preview = std::dynamic_pointer_cast<GroupSpace_PreviewDocumentController>(navigation->topViewController());
    ASSERT_TRUE(preview) << ui.outline();
    // The operation bar holds "打开方式" alone.
    const auto bar = preview->currentOperController();
    // 11 is the one operation on the bar. The list behind the bar has to be empty too, otherwise
    // the other operations would merely have moved there.
    EXPECT_EQ(operTypes(bar->toolOperList()), (std::vector<std::uint64_t>{11}));
    EXPECT_TRUE(bar->popOperList().empty());
    EXPECT_FALSE(ui.views("打开方式").empty()) << ui.outline();
    PhotoViewerFactory::uninstall();
}

// --- The all-groups feed

class GroupFeedScreenTest : public GroupContainerTest {
protected:
    // Each call pushes a new feed and lets its own first request finish, so that answer cannot
    // arrive later and replace the records a test posts.
    std::shared_ptr<SpaceFooterViewController> openFeed() {
        auto feed = push(std::make_shared<SpaceFooterViewController>());
        settleScreens();
        return feed;
    }
    // The feed's request may be recorded under either of two paths. The result is grouped by path
    // and not by time, so its order means nothing once both are in use.
    static std::vector<emu::RecordedRequest> feedRequests() {
        auto found = requestsTo("/v2group/listGroupSpaceDynamic.action");
        for (auto& request : requestsTo("/listGroupSpaceDynamic.action")) found.push_back(request);
        return found;
    }
};

TEST_F(GroupFeedScreenTest, WithoutAGroupThePromptShowsAndBothCachesGo) {
    signIn("loner");
    // Both caches are filled before the feed opens; without files on the disk, their absence
    // afterwards would prove nothing.
    GroupSpaceManager::saveGroupSpaceList(std::make_shared<CAResGroupSpaceFiles>(), GroupSpaceManager::kAllGroups, 0);
    GroupSpaceListManager::instance().saveGroupSpaceList({group(1, "旧")});
    const std::string feedCache = GroupSpaceManager::getPersonSpaceListPath(GroupSpaceManager::kAllGroups, 0);
    // This cache is waited for, both when it is written and when it is removed, because
    // saveGroupSpaceList may return before the file is there. The feed's cache is checked
    // directly.
    ASSERT_TRUE(poll([&] { return platform::fs::exists(GroupSpaceListManager::getSpaceListPath()); }));
    ASSERT_TRUE(platform::fs::exists(feedCache));
    openFeed();
    EXPECT_NE(ui.findByText("你未创建/加入群空间"), nullptr) << ui.outline();
    EXPECT_NE(ui.findByText("立即创建群空间"), nullptr);
    EXPECT_FALSE(platform::fs::exists(feedCache));
    EXPECT_TRUE(poll([&] { return !platform::fs::exists(GroupSpaceListManager::getSpaceListPath()); }));
}

TEST_F(GroupFeedScreenTest, AFullPageKeepsTheFooterAndAsksForOlderRecordsAShortOneEndsTheList) {
    signIn("loner");
    const auto feed = openFeed();
    // Ten records are a full page, the same number the feed asks for as pageSize. A full page
    // means that there may be more.
    std::vector<std::shared_ptr<CAResGroupSpaceRecode>> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(activity(1, 4, 1));
    postFeedAnswer(ten, 1765778400123);
    ui.advance(0);
    const auto footer = feed->dataTableView->tableFooterView();
    ASSERT_TRUE(footer);
    const bool loading = std::any_of(footer->subviews().begin(), footer->subviews().end(), [](const auto& view) {
        const auto label = std::dynamic_pointer_cast<platform::ui::Label>(view);
        return label && label->text() == SpaceFooterViewController::kLoadingText;
    });
    EXPECT_TRUE(loading);
    server().clearRequests();
    // Moves the table 10 points past its end and tells the feed about it. The end is the larger of
    // content and frame height, so the pull also counts when the rows do not fill the screen. The
    // offset goes back to 0 so that a later scroll event does not ask again.
    const auto pullPastTheEnd = [&] {
        auto& table = *feed->dataTableView;
        table.setContentOffset({0, std::max(table.contentSize().height, table.frame().height()) + 10});
        feed->scrollViewDidScroll(table);
        table.setContentOffset({0, 0});
    };
    pullPastTheEnd();
    settleScreens();
    const auto older = feedRequests();
    ASSERT_EQ(older.size(), 1u);
    // The smallest stamp of the posted page comes back unchanged, so the next page starts where
    // this one ended.
    EXPECT_EQ(older[0].param("timeStamp"), "1765778400123");
    EXPECT_EQ(older[0].param("loadType"), "1");
    EXPECT_EQ(older[0].param("pageSize"), "10");
    EXPECT_EQ(feed->dataSorce.size(), 10u);   // the empty older page keeps the records

    const auto second = openFeed();
    // One record less than a page is enough to end the list: the footer goes and noHasMore is set.
    std::vector<std::shared_ptr<CAResGroupSpaceRecode>> nine(ten.begin(), ten.begin() + 9);
    postFeedAnswer(nine, 5);
    ui.advance(0);
    EXPECT_FALSE(second->dataTableView->tableFooterView());
    EXPECT_TRUE(second->noHasMore);
    server().clearRequests();
    auto& table = *second->dataTableView;
    table.setContentOffset({0, std::max(table.contentSize().height, table.frame().height()) + 10});
    second->scrollViewDidScroll(table);
    // Gives a wrongly sent request the time to be recorded; without it the empty list below would
    // hold in any case.
    settleScreens();
    EXPECT_TRUE(feedRequests().empty());
}

TEST_F(GroupFeedScreenTest, RecordRowsTellWhatWasDoneAndShowAtMostEightThumbnails) {
    signIn("loner");
    const auto feed = openFeed();
    // A picture record takes 85 points plus 76 for each row of four thumbnails. Five pictures need
    // two rows, 85 + 2 * 76 = 237, and four need one, 85 + 76 = 161. Eleven would need three but
    // get two, so the height stays at 237.
    EXPECT_EQ(feed->heightForItem(activity(1, 1, 5)), 237);
    EXPECT_EQ(feed->heightForItem(activity(1, 1, 11)), 237);
    EXPECT_EQ(feed->heightForItem(activity(1, 1, 4)), 161);
    EXPECT_EQ(feed->heightForItem(activity(7, 1, 2)), 175);   // deleted pictures are listed by name
    // The sentence of an upload ends in "到" and is completed by the button with the folder's name.
    // The sentence of a deletion stands alone, which is why its button is hidden in the row
    // checked below.
    EXPECT_EQ(feed->getTitleName(*activity(7, 4, 2)), "删除了2个文件");
    EXPECT_EQ(feed->getTitleName(*activity(1, 1, 3)), "上传了3个图片到");

    postFeedAnswer({activity(1, 1, 11), activity(7, 4, 2)}, 1);
    ui.advance(0);
    // Row 0 is not a record; the first posted record is at row 1.
    const auto pictures = std::dynamic_pointer_cast<GroupSpaceImageCell>(feed->dataTableView->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(pictures) << ui.outline();
    std::size_t thumbnails = 0;
    // The thumbnails sit in a table inside the cell, four to a row. Unused places are hidden and
    // not removed, so only visible images count: 11 pictures show 2 * 4 = 8.
    for (const auto& inner : pictures->dataTabelView->visibleCells())
        if (const auto row = std::dynamic_pointer_cast<FourImgCell>(inner))
            for (const auto& image : row->images) thumbnails += image->isHidden() ? 0 : 1;
    EXPECT_EQ(thumbnails, 8u) << ui.outline();
    const auto deletion = std::dynamic_pointer_cast<GroupSpaceCell>(feed->dataTableView->cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(deletion) << ui.outline();
    EXPECT_EQ(deletion->fileNumLabel->text(), "删除了2个文件");
    EXPECT_TRUE(deletion->titleBtn->isHidden());
    // The same row as the picture cell above, read through its base type: a picture row has the
    // same title parts as a document row.
    const auto upload = std::dynamic_pointer_cast<GroupSpaceCell>(feed->dataTableView->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->titleBtn->title(), "资料");
    EXPECT_FALSE(upload->titleBtn->isHidden());
    keepRender("group-feed-phone.png");
}

// The default run's demo groups, read by demo through the client: friend's upload of five drawn
// photos is one picture record with a thumbnail for each, and the members' head pictures are
// addresses the client can fetch.
class DemoGroupsFeedTest : public GroupSuite {
protected:
    // This test runs against a second emulator. The client is pointed at it and told to accept its
    // certificate before the sign-in, because the sign-in already goes to the new server.
    void SetUp() override {
        GroupSuite::SetUp();
        emu::Emulator::Options options;
        // The process id keeps test processes that run at the same time out of each other's data.
        // A directory left behind under the same id is removed first, so the demo groups start
        // from nothing.
        options.dataDir = (std::filesystem::temp_directory_path() / ("cv-demo-groups-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(options.dataDir);
        options.demoPhotos = true;
        options.demoGroups = true;
        demoDir_ = options.dataDir;
        demo_ = std::make_unique<emu::Emulator>(options);
        ASSERT_TRUE(demo_->start());
        CloudAPI::instance().setServerUrl(demo_->baseUrl());
        ASSERT_TRUE(platform::http::setExtraCAFile(demo_->caFile()));
        testsupport::signInToEmulator(*demo_, "demo");
    }
    // The base class finishes while the demo emulator is still alive. The emulator then stops
    // before its directory is deleted, so it is not left serving files that are gone.
    void TearDown() override {
        GroupSuite::TearDown();
        demo_.reset();
        std::filesystem::remove_all(demoDir_);
    }
    std::unique_ptr<emu::Emulator> demo_;
    std::string demoDir_;
};

TEST_F(DemoGroupsFeedTest, FriendsPhotoUploadIsOnePictureRecordWithThumbnails) {
    Notes notes{GETALLGROUPSPACEINFONOTIFICATION};
    GroupSpaceManager::instance().getGroupSpaceDynamic("", 0, 10);
    ASSERT_TRUE(notes.waitFor(GETALLGROUPSPACEINFONOTIFICATION));
    // The page arrives through the notification, as the call itself returns nothing that is used
    // here. The latest one is taken in case more than one was recorded.
    const auto page = notes.named(GETALLGROUPSPACEINFONOTIFICATION).back().userInfo.at(GROUPSPACEVALUE).asObject<CAResGroupSpaceFiles>();
    ASSERT_TRUE(page && page->files);
    std::vector<std::shared_ptr<CAResGroupSpaceRecode>> pictures;
    for (const auto& object : *page->files) {
        const auto record = std::dynamic_pointer_cast<CAResGroupSpaceRecode>(object);
        ASSERT_TRUE(record && record->user);
        // demo's own picture is a path of the service; friend has none.
        const std::string portrait = record->user->headPortraitUrl.value_or("");
        // The address has to be complete, with the server's base in front of the path, or the
        // client could not fetch it. A missing portrait is read as an empty text.
        if (record->user->account == "demo")
            EXPECT_EQ(portrait, demo_->baseUrl() + "/include/portrait/demo.png");
        else
            EXPECT_EQ(portrait, "");
        if (record->mediaType == 1) pictures.push_back(record);
    }
    // The page has four records, but only one is of pictures: five photos uploaded together are
    // one record with five files, not five records.
    EXPECT_EQ(page->files->size(), 4u);
    ASSERT_EQ(pictures.size(), 1u);
    const auto& record = *pictures.front();
    EXPECT_EQ(record.amount, 5);
    EXPECT_EQ(record.folderName, "海边旅行");
    EXPECT_EQ(record.user->account, "friend");
    ASSERT_TRUE(record.files);
    ASSERT_EQ(record.files->size(), 5u);
    for (const auto& file : *record.files) {
        EXPECT_EQ(file->mediaType, 1) << file->fileName;
        EXPECT_FALSE(file->iconSmallUrl.empty()) << file->fileName;
    }
}

class TabletGroupFeedTest : public GroupFeedScreenTest {
protected:
    // Chooses the device that the inherited fixture sets up, so the same feed is built with the
    // tablet's layout.
    const char* device() const override { return "tablet"; }
};

TEST_F(TabletGroupFeedTest, RecordRowsTakeTheTabletsThumbnailRows) {
    signIn("loner");
    const auto feed = openFeed();
    // The fixed part of 85 points is the same as on the phone, but a row of thumbnails takes 57
    // points instead of 76. Five pictures still need two rows, which makes 199.
    EXPECT_EQ(feed->heightForItem(activity(1, 1, 5)), 2 * 57 + 85);
    postFeedAnswer({activity(1, 1, 5), activity(1, 4, 2)}, 1);
    ui.advance(0);
    const auto pictures = std::dynamic_pointer_cast<GroupSpaceImageCell>(feed->dataTableView->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(pictures) << ui.outline();
    EXPECT_EQ(pictures->getIndentifier(), "FourImgCell_iPad");
    EXPECT_NE(ui.findByText("d100.doc"), nullptr) << ui.outline();
    keepRender("group-feed-tablet.png");
}

TEST_F(TabletGroupFeedTest, CardsKeepTheirLinesAndThumbnailsInsideAndReusedCardsFitLongerTexts) {
    signIn("loner");
    // The feed in the tablet's list column.
    navigation->view()->setFrame({0, 0, 240, 1024});
    const auto feed = openFeed();
    // Both records get the same name, but the date given applies to the document alone; the
    // picture record keeps the default date. The second answer thus changes the name on both cards
    // and the date on one.
    const auto answer = [](const std::string& name, const std::string& documentTime) {
        auto pictures = activity(1, 1, 5);
        auto document = activity(1, 4, 1, documentTime);
        pictures->user->nickname = document->user->nickname = name;
        return std::vector<std::shared_ptr<CAResGroupSpaceRecode>>{pictures, document};
    };
    const auto checkCards = [&](const std::string& name) {
        for (std::int64_t row : {1, 2}) {
            const auto cell = std::dynamic_pointer_cast<GroupSpaceCell>(feed->dataTableView->cellForRowAtIndexPath({0, row}));
            ASSERT_TRUE(cell) << ui.outline();
            const auto card = cell->tableExternView->frame();
            // The line has to end at least 10 points before the card's right edge, while the title
            // button may reach the edge itself.
            EXPECT_LE(cell->lineView->frame().maxX(), card.width() - 10) << row;
            EXPECT_LE(cell->titleBtn->frame().maxX(), card.width()) << row;
            EXPECT_EQ(cell->sideLine->frame().height(), card.height()) << row;
            EXPECT_EQ(cell->ownLabel->text(), name);
            // Compares each label with the width its text would take if it had room; a narrower
            // frame would cut the text off. This is what catches a reused card that kept the width
            // of "Al" for "Alexander Long".
            for (const auto& label : {cell->ownLabel, cell->firstDateLabel})
                EXPECT_GE(label->frame().width(), label->sizeThatFits({1000, 100}).width) << label->text();
        }
    };
    postFeedAnswer(answer("Al", "2026-12-15 06:00:00"), 1);
    ui.advance(0);
    checkCards("Al");
    // The same cells again, with a longer name and a longer date than they showed.
    postFeedAnswer(answer("Alexander Long", "2026-11-30 06:00:00"), 1);
    ui.advance(0);
    checkCards("Alexander Long");
    const auto pictures = std::dynamic_pointer_cast<GroupSpaceImageCell>(feed->dataTableView->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(pictures);
    std::size_t shown = 0;
    for (const auto& inner : pictures->dataTabelView->visibleCells())
        if (const auto thumbnails = std::dynamic_pointer_cast<FourImgCell>(inner))
            for (const auto& image : thumbnails->images) {
                // Five pictures fill one row of four and one place of the next. The other three
                // places are hidden, and their frames do not matter.
                if (image->isHidden()) continue;
                ++shown;
                EXPECT_LE(image->frame().maxX(), thumbnails->contentView()->bounds().width());
            }
    EXPECT_EQ(shown, 5u);
}

// --- Cells, item workers and footer views

class WideGroupScreens : public GroupContainerTest {
protected:
    const char* device() const override { return "phone-4.7"; }
};

TEST_F(WideGroupScreens, PictureRowsScaleWithTheScreenAndEmptySectionItemsAreOnePoint) {
    // The heights grow with the width of the screen: 63 * 375 / 320 = 73.828125 and 75 * 375 / 320
    // = 87.890625. They do not depend on the item, so null is accepted here.
    EXPECT_DOUBLE_EQ(GroupSpaceDynamicMultiImageItemWorker().heightForItemData(nullptr), 73.828125);
    EXPECT_DOUBLE_EQ(PersonSpaceMultiImageItemWorker().heightForItemData(nullptr), 87.890625);
    // The item itself exists but has no data behind it, which gives a height of 1. With header
    // data the same worker answers 32.
    const auto empty = std::make_shared<BaseItemData>(0, nullptr);
    const auto filled = std::make_shared<BaseItemData>(0, std::make_shared<GroupSpaceDynamicHeaderItemWorkerData>());
    EXPECT_EQ(GroupSpaceDynamicHeaderItemWorker().heightForItemData(empty), 1);
    EXPECT_EQ(GroupSpaceDynamicHeaderItemWorker().heightForItemData(filled), 32);
    EXPECT_EQ(PersonSpaceListFooterItemWorker().heightForItemData(empty), 1);
}

TEST_F(GroupContainerTest, ADeletedPictureIsMarkedAndTheMarkGoesWhenTheCellIsReused) {
    const auto cell = platform::ui::Nib::instantiate<DynamicImageCell>("DynamicImageCell");
    ASSERT_TRUE(cell);
    // The counter is passed as a pointer because the handler is kept in the cell's data and called
    // after this helper has returned. The counter has to live as long as the cell can be tapped.
    const auto dataWith = [](std::shared_ptr<GroupSpaceFile> file, int* taps) {
        auto data = std::make_shared<DynamicImageCellData>();
        data->firstFileParam = std::make_shared<FileParams>();
        data->firstFileParam->files = {std::move(file)};
        data->onClickFirstFile = [taps](const std::shared_ptr<FileParams>&) { ++*taps; };
        return data;
    };
    int taps = 0;
    cell->setImageCellData(dataWith(activityFile(1, true, 1), &taps));
    const auto mark = cell->firstImgView->viewWithTag(DynamicImageCell::kDeletedMaskTag);
    ASSERT_TRUE(mark);
    EXPECT_FALSE(mark->isHidden());
    EXPECT_TRUE(cell->secImgView->isHidden());   // one parameter, one slot
    cell->clickAt(0);
    EXPECT_EQ(taps, 1);
    cell->prepareForReuse();
    cell->clickAt(0);
    EXPECT_EQ(taps, 1);   // no data after reuse
    // The mask stays in the cell once it has been made, so a file that is not deleted has to hide
    // it; otherwise the mark of the previous file would show on this one.
    cell->setImageCellData(dataWith(activityFile(2, true, 0), &taps));
    EXPECT_TRUE(cell->firstImgView->viewWithTag(DynamicImageCell::kDeletedMaskTag)->isHidden());

    // The older feed's row: places 0 to 3 only; a reused row ignores taps.
    auto row = platform::ui::Nib::instantiate<FourImgCell>("FourImgCell");
    ASSERT_TRUE(row);
    // Index 4 is one past the last of the four places: it has no image and its tap is dropped. The
    // count therefore goes from 1 to 2 through the tap on place 1 alone.
    row->setFile(std::make_shared<FileParams>(), [&](const auto&) { ++taps; }, 4);
    EXPECT_EQ(row->getImageWithIndex(4), nullptr);
    row->clickAt(4);
    row->setFile(std::make_shared<FileParams>(), [&](const auto&) { ++taps; }, 1);
    row->clickAt(1);
    EXPECT_EQ(taps, 2);
    // Reuse drops the handler, so a tap before the next setFile reaches nobody.
    row->prepareForReuse();
    row->clickAt(1);
    EXPECT_EQ(taps, 2);
}

TEST_F(GroupContainerTest, OneGroupHeadersTellTheActivitysAgeAsADayAndAClockTime) {
    // Dates read and shown in Shanghai (UTC+8, no daylight saving); restored for the next suite.
    ASSERT_TRUE(platform::setDefaultTimeZone("Asia/Shanghai"));
    // The destructor restores the zone even when an assertion leaves the test early.
    struct ZoneReset {
        ~ZoneReset() { platform::setDefaultTimeZone(""); }
    } zoneReset;
    constexpr double kNoon = 1718424000;   // 2024-06-15 12:00:00
    constexpr double kHour = 3600;
    struct Case {
        double now;
        const char* opTime;
        const char* shown;
    };
    // Below 12 hours the age decides, rounded down: 59 s is "刚刚", 60 s is one minute, 11 h 59 min
    // is 11 hours. This comes before the calendar day, so 23:00 seen at 04:00 reads as 5 hours,
    // not as yesterday. From 12 hours on the day decides: today, yesterday, month and day within
    // the year, otherwise the full date. A time in the future also gets the full date.
    const Case cases[] = {
        {kNoon, "2024-06-15 11:59:01", "刚刚"},
        {kNoon, "2024-06-15 11:59:00", "1分钟前"},
        {kNoon, "2024-06-15 11:00:01", "59分钟前"},
        {kNoon, "2024-06-15 00:01:00", "11小时前"},
        {kNoon + 11.5 * kHour, "2024-06-15 11:30:00", "今天\n11:30"},   // 12 h old, same day
        {kNoon + 16 * kHour, "2024-06-15 23:00:00", "5小时前"},         // late yesterday, 5 h later
        {kNoon, "2024-06-14 23:00:00", "昨天\n23:00"},
        {kNoon, "2024-06-13 12:00:00", "06-13\n12:00"},
        {kNoon, "2023-12-31 23:59:00", "2023-12-31\n23:59"},
        {kNoon, "15/06/2024 11:00", ""},                                 // unreadable
        {kNoon, "2024-06-15 13:00:00", "2024-06-15\n13:00"},           // in the future
    };
    GroupSpaceDynamicHeaderItemWorker worker;
    // One header serves all cases, as a reused one would. The unreadable date therefore has to
    // clear the text of the case before it, not just leave it alone.
    const auto header = std::dynamic_pointer_cast<GroupSpaceDynamicHeaderView>(worker.newHeaderItemView(0));
    ASSERT_TRUE(header);
    for (const Case& c : cases) {
        // Set before the update, because the age is worked out from the clock while the header is
        // being filled.
        clock().setWallTime(c.now);
        auto data = std::make_shared<GroupSpaceDynamicHeaderItemWorkerData>();
        data->recode = std::make_shared<CAResNewGroupSpaceRecode>();
        data->recode->opTime = c.opTime;
        data->recode->user = std::make_shared<GroupSpaceUser>();
        data->recode->user->nickname = "小明";
        data->recode->user->account = "13900000000";
        worker.updateHeaderItem(header, data);
        EXPECT_EQ(header->dayTimeLabel->text(), c.shown) << c.opTime;
        EXPECT_TRUE(header->timeLabel->isHidden());
        EXPECT_FALSE(header->iconView->isHidden());
        // The user has both a nickname and an account, and the nickname wins.
        EXPECT_EQ(header->nickNameLabel->text(), "小明");
    }
    // A section header without worker data only hides the avatar; the texts stay.
    worker.updateHeaderItem(header, nullptr);
    EXPECT_TRUE(header->iconView->isHidden());
    EXPECT_EQ(header->dayTimeLabel->text(), "2024-06-15\n13:00");
}

TEST_F(GroupContainerTest, FooterViewsShowTheirPathsAsTheDataSays) {
    const auto footer = platform::ui::Nib::instantiate<GroupSpaceDynamicFooterView>("GroupSpaceDynamicFooterView");
    ASSERT_TRUE(footer);
    auto second = activityFile(2, false);
    second->groupFilePath = "/资料/二";
    // Only the second file is set at first, to show that its path depends on the first one being
    // there.
    auto data = std::make_shared<GroupSpaceDynamicFooterItemWorkerData>();
    data->secondFile = second;
    footer->setWorkerData(data);
    EXPECT_TRUE(footer->loadMoreBtn.lock()->isHidden());
    EXPECT_TRUE(footer->firstPathLabel->isHidden());
    EXPECT_TRUE(footer->secondPathLabel->isHidden());   // never a second path without a first
    // The same data object is filled further and handed over again; the footer takes the changes
    // from setWorkerData, not from the object by itself.
    data->firstFile = activityFile(1, false);
    data->firstFile->groupFilePath = "/资料/一";
    data->showMoreLoadBtn = true;
    footer->setWorkerData(data);
    EXPECT_FALSE(footer->loadMoreBtn.lock()->isHidden());
    EXPECT_EQ(footer->firstPathLabel->text(), "/资料/一");
    EXPECT_EQ(footer->secondPathLabel->text(), "/资料/二");

    // The name of the personal root becomes "云盘" only at the head of a path, and the leading slash
    // goes with it. In "/共享/我的文件" the same name stands for an ordinary folder further down, so the
    // path stays as it is.
    const std::pair<const char*, const char*> paths[] = {
        {"/我的文件/照片", "云盘/照片"}, {"/共享/我的文件", "/共享/我的文件"}, {"/我的文件", "云盘"}};
    for (const auto& [path, shown] : paths) EXPECT_EQ(PersonSpaceListFooterView::displayPath(path), shown) << path;
}

}  // namespace
}  // namespace grouptest
