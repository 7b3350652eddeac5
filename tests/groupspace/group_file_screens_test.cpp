// The older group file list on screen (deletion limits and results, saving to the personal space,
// rights, the tablet's frozen group) and the newer list's worker, header rows, multi-select rule,
// tool bar and panel.
#include "groupspace/screens/info/NewSetGroupSpaceViewController.h"
#include "group_screens_fixture.h"

#include <set>

#include "CloudAPI/Classes/CAGroupFileTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "backup/screens/PickImageUpload.h"
#include "files/browser/ShareFileCell.h"
#include "groupspace/screens/files/GroupSpaceFileController.h"
#include "groupspace/screens/files/GroupSpaceFileListWorker.h"
#include "groupspace/screens/files/Space_PickImageUpload.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/label.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/file_list_test_support.h"
#include "server/store.h"
#include "server/store_statement.h"

namespace grouptest {
namespace {

// Builds a list entry in memory, without the service. A file and a folder made here differ only in
// the md5, which a folder lacks; the expected operations for a folder further down rest on that
// difference.
std::shared_ptr<CARespFile> groupFile(std::int64_t id, const std::string& name, const std::string& creator,
                                      bool isFile = true) {
    auto file = std::make_shared<CARespFile>();
    file->fileId = id;
    file->fileName = name;
    if (isFile) file->md5 = "0123456789abcdef0123456789abcdef";
    file->creator = std::make_shared<FileCreator>();
    file->creator->userAccount = creator;
    return file;
}

// The group as the older list holds it. The rights text and the creator's account are what the
// screens go by when they allow or refuse an action, so the tests vary these two.
std::shared_ptr<CARespListGroupSpace_GroupSpace> olderEntry(std::int64_t id, const std::string& rights,
                                                             const std::string& creator) {
    auto entry = std::make_shared<CARespListGroupSpace_GroupSpace>();
    entry->groupSpaceId = id;
    entry->folderName = "旧群";
    entry->rights = rights;
    entry->userAccount = creator;
    return entry;
}

// Stands in for the file store: it posts the folder's change directly, so a test decides what the
// screen shows. The folder id must be the one that the screen was opened with.
void postFolder(std::int64_t folder, const CAFileList& list, std::optional<std::int64_t> code = std::nullopt) {
    platform::Dictionary info{{FSMObjectKey, folder},
                              {FSMSystemFolderIdKey, 0},
                              {FSMFileListKey, platform::Array(list.begin(), list.end())}};
    // Without a code the error key is left out altogether, which differs from sending an error
    // object with code 0.
    if (code) info.set(FSMErrorKey, std::make_shared<FSMErrorObject>(CloudAPIError::errorWithCode(*code)));
    platform::NotificationCenter::defaultCenter().post(FSMFolderDidChangeNotification, nullptr, std::move(info));
}

void postDeleted(std::int64_t fileId, std::int64_t code) {
    // Unlike postFolder(), this always carries an error object; a code of 0 in it means that the
    // file was deleted.
    platform::Dictionary info{{FSMObjectKey, fileId},
                              {FSMFileOperatorResultKey, std::make_shared<FSMErrorObject>(CloudAPIError::errorWithCode(code))}};
    platform::NotificationCenter::defaultCenter().post(FSMDeleteFileDidFinishNotification, nullptr, std::move(info));
}

CAFileList numbered(int count, const std::string& creator) {
    CAFileList list;
    // Ids and names count up together: numbered(4, ...) gives 700000 to 700003, named f0.txt to
    // f3.txt. Tests may therefore write the expected ids out.
    for (int i = 0; i < count; ++i) list.push_back(groupFile(700000 + i, "f" + std::to_string(i) + ".txt", creator));
    return list;
}

void answerNextQuestion(std::int64_t index, std::string* message = nullptr) {
    // Call this before the click that asks. The block waits in the main loop and answers the
    // question while the click is still being handled, so the checks can follow the click
    // directly. In these tests index 0 declines and 1 confirms. `message` has to stay alive until
    // the block has run.
    platform::RunLoop::main().post([index, message] {
        const auto alerts = platform::ui::AlertView::visibleAlerts();
        ASSERT_FALSE(alerts.empty());
        if (message) *message = alerts.back()->message();
        alerts.back()->dismissWithClickedButtonIndex(index, false);
    });
}

class GroupFileListTest : public GroupScreens {
protected:
    static constexpr std::int64_t kFolder = 880001;
    // The screen and the cached entry must carry the same group id, or the screen would not find
    // its rights in spaceListArr.
    static constexpr std::int64_t kGroup = 77;

    // A phone list of a group folder showing `list`, the group in the cached list as `entry`.
    template <class Screen = GroupSpaceFileController>
    std::shared_ptr<Screen> showFiles(const CAFileList& list, std::shared_ptr<platform::Object> entry) {
        auto screen = std::make_shared<Screen>(kFolder, 0, kGroup);
        push(screen);
        // The screen's own first load has to be over before the entry and the list are put in. An
        // answer arriving afterwards could replace what the test has set.
        settleFiles();
        screen->spaceListArr = {std::move(entry)};
        postFolder(kFolder, list);
        ui.advance(0);
        EXPECT_EQ(screen->fileLists.size(), list.size());
        return screen;
    }
    // Until no request runs and the file store's worker has handed over what it had.
    void settleFiles() {
        // One pass may not be enough: an answer can give the worker something to do, and the
        // worker's result, handed over on the main loop, can in turn start a request.
        for (int round = 0; round < 3; ++round) {
            settle();
            filelisttest::drainWorker(*FileSystemManager::instance().helper());
            ui.advance(0);
        }
    }
    static void selectFirst(FileBrowserController& screen, std::size_t count) {
        // Switches to selection first and only then fills the selected rows by hand. File rows
        // count from 1, because the table has one more row ahead of the files.
        screen.setFbState(1);
        screen.selectedIndexPaths.clear();
        for (std::size_t i = 1; i <= count; ++i)
            screen.selectedIndexPaths.push_back(FileBrowserController::getIndexPathWithIndex(static_cast<std::int64_t>(i)));
        // Works out the tool bar and bCanDeleteFiles for the new selection. Without this call they
        // would still describe the previous one.
        screen.setBarItemEnable();
    }
};

TEST_F(GroupFileListTest, MoreThan200ToastsWithoutAQuestionAnd200AreAsked) {
    // 201 files are one more than a single deletion takes. The same list serves the second half,
    // where only the first 200 are selected.
    const auto screen = showFiles(numbered(201, "owner"), olderEntry(kGroup, "write", "owner"));
    selectFirst(*screen, 201);
    EXPECT_TRUE(screen->bCanDeleteFiles);   // the group's creator
    screen->toolbarItemClicked(FileBrowserController::kOpDelete, nullptr);
    EXPECT_NE(ui.findByText("单次最多只能删除200个文件哦~"), nullptr) << ui.outline();
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());
    // The refusal leaves the selection open; the declined question further down ends it.
    EXPECT_EQ(screen->fbState(), 1);
    // Long enough for the toast to go, so that the second half starts without it.
    ui.advance(3);
    EXPECT_EQ(ui.findByText("单次最多只能删除200个文件哦~"), nullptr);

    selectFirst(*screen, 200);
    std::string asked;
    // Declines. The question's text is kept, because the alert is gone by the time it is compared.
    answerNextQuestion(0, &asked);
    screen->toolbarItemClicked(FileBrowserController::kOpDelete, nullptr);
    EXPECT_EQ(asked, "是否确定删除所选文件");
    EXPECT_EQ(screen->fbState(), 0);
    // This list takes the ids of the files being deleted, as the batch test below shows, so an
    // empty one means that nothing was sent off.
    EXPECT_TRUE(screen->indexPaths_copy.empty());
}

TEST_F(GroupFileListTest, DeleteRightsFollowTheGroupsCreatorOrTheOneOwnFile) {
    // "owner" is signed in; the group is another user's.
    const auto screen = showFiles({groupFile(11, "mine.txt", "owner"), groupFile(12, "theirs.txt", "member"),
                                   groupFile(13, "mine2.txt", "owner")},
                                  olderEntry(kGroup, "write", "member"));
    struct Case {
        std::vector<std::int64_t> rows;
        bool canDelete;
        std::vector<std::int64_t> tags;
    };
    // Tag 0 appears only together with the right to delete. The last tag turns from 8 to 9 once
    // all three rows are selected, as in the fourth case; with two of three it is still 8.
    const Case cases[] = {
        {{1}, true, {1, 15, 0, 8}},     // one own file
        {{2}, false, {1, 15, 8}},       // another member's file
        {{1, 3}, false, {1, 15, 8}},    // two own files: only the group's creator deletes several
        {{1, 2, 3}, false, {1, 15, 9}}, // all selected: cancel instead of select-all
    };
    for (const auto& c : cases) {
        screen->setFbState(1);
        // Filled by hand because selectFirst() can only take rows from the top, and the third case
        // needs rows 1 and 3.
        screen->selectedIndexPaths.clear();
        for (const auto row : c.rows) screen->selectedIndexPaths.push_back(FileBrowserController::getIndexPathWithIndex(row));
        screen->setBarItemEnable();
        EXPECT_EQ(screen->bCanDeleteFiles, c.canDelete) << c.rows.size();
        EXPECT_EQ(screen->shownOptionTags(), c.tags) << c.rows.size();
    }
    keepRender("group-file-list-select.png");
}

TEST_F(GroupFileListTest, SavingToThePersonalSpaceSendsOneRequestAndOneReportPerFile) {
    // Three files in a group of the signed-in user, as the service keeps them.
    const auto made = createGroup("转存群");
    ASSERT_TRUE(made);
    CAFileList files;
    {
        emu::Store store(serverData());
        const auto owner = store.userByLogin("owner");
        ASSERT_TRUE(owner);
        store.transaction([&] {
            for (int i = 0; i < 3; ++i) {
                const std::string name = "save" + std::to_string(i) + ".txt";
                // The list entry takes the id that the store gave the file, so the screen's
                // requests name files that the service knows.
                files.push_back(groupFile(store.addFile(owner->id, made->folderId, name, "x", false, 1000 + i), name, "owner"));
            }
        });
    }
    // showFiles() opens the fixture's fixed folder and group, so its steps are repeated here with
    // the ids of the group just made, in the same order.
    auto screen = std::make_shared<GroupSpaceFileController>(made->folderId, 0, made->groupSpaceId);
    push(screen);
    settleFiles();
    screen->spaceListArr = {made};
    postFolder(made->folderId, files);
    ui.advance(0);
    ASSERT_EQ(screen->fileLists.size(), 3u);
    selectFirst(*screen, 3);
    // Forgets the requests made while the screen was opening, so that the counts below belong to
    // the save alone.
    server().clearRequests();
    Notes notes{TRANFGROUPSPACENOTIFICATION};
    screen->toolbarItemClicked(GroupSpaceFileController::kSaveToCloudTag, nullptr);
    settle();
    const auto saves = requestsTo("/transGroupSpaceFile.action");
    // Three selected files give three requests, not one request for the whole batch, and the same
    // number of reports.
    ASSERT_EQ(saves.size(), 3u);
    for (const auto& request : saves) EXPECT_EQ(request.method, "POST");
    ASSERT_EQ(requestsTo("/v2group/rptOpGroupFile.action").size(), 3u);
    {
        // Each went to the personal root (a request naming a group would have gone into the group),
        // and each was reported once as saved.
        emu::Store store(serverData());
        const auto owner = store.userByLogin("owner");
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(store.child(owner->id, emu::kRootFolder, "save" + std::to_string(i) + ".txt"));
        auto query = store.prepare("SELECT op_type, COUNT(*) FROM group_file_reports WHERE group_id = ? GROUP BY op_type");
        query.bind(made->groupSpaceId);
        ASSERT_TRUE(query.step());
        // The rows are grouped by type: a single row of type 3 with a count of 3 means one report
        // for each file, and no second row means that no other type was reported.
        EXPECT_EQ(query.integer(0), 3);
        EXPECT_EQ(query.integer(1), 3);
        EXPECT_FALSE(query.step());
    }
    ASSERT_TRUE(notes.waitFor(TRANFGROUPSPACENOTIFICATION));
    ui.advance(0);
    EXPECT_NE(ui.findByText("转存成功"), nullptr) << ui.outline();
    // Lets the success toast go before the failures are tried, since the loop looks for toasts by
    // their text.
    ui.advance(3);

    // The answers' codes and their toasts.
    const std::pair<const char*, const char*> answers[] = {{"FileAlreadyExists", "转存失败,已存在同名文件"},   // 1000
                                                           {"CopyFileOverLimitedNumError", "您今天可转存次数已达上限"},
                                                           {"CopyFileOverLimitedSpaceError", "转存文件超过大小限制"},
                                                           {"InfoSecurityErrorCode", "内容违规,转存失败"},
                                                           {"FileNotFound", "转存失败"}};
    for (const auto& [code, text] : answers) {
        SCOPED_TRACE(code);
        // Needed in each round, because saving ends the selection, as the fbState check below
        // confirms. With one file there is one request, and that is the one made to fail.
        selectFirst(*screen, 1);
        server().failNextRequests("/transGroupSpaceFile.action", 1, code);
        screen->toolbarItemClicked(GroupSpaceFileController::kSaveToCloudTag, nullptr);
        settle();
        ui.advance(0);
        // The first four codes have a text of their own; FileNotFound gets the plain \"转存失败\"
        // (saving failed).
        EXPECT_NE(ui.findByText(text), nullptr) << ui.outline();
        EXPECT_EQ(screen->fbState(), 0);
        ui.advance(3);
    }
}

TEST_F(GroupFileListTest, TheTopBarCarriesTheGroupButtonInPlaceOfTheTools) {
    const auto screen = showFiles(numbered(2, "owner"), olderEntry(kGroup, "write", "owner"));
    ASSERT_TRUE(screen->rightButton);
    bool onBar = false;
    // Compares the views themselves, so a second button that merely looked the same would not
    // count. A bar item may be null and is skipped.
    for (const auto& item : screen->navigationItem()->rightBarButtonItems())
        onBar = onBar || (item && item->customView() == screen->rightButton);
    EXPECT_TRUE(onBar);
    EXPECT_EQ(screen->rightButton->frame().size, platform::Size(30, 30));   // placed by the bar
    const auto normal = screen->rightButton->image(platform::ui::ControlState::Normal);
    const auto selected = screen->rightButton->image(platform::ui::ControlState::Selected);
    EXPECT_TRUE(normal.isSame(platform::Image::named("GroupSpace_un.png")));
    EXPECT_TRUE(selected.isSame(platform::Image::named("GroupSpace_Checked.png")));
    // The comparisons above could also hold if the pictures were missing on both sides, so it is
    // checked that they were really loaded.
    EXPECT_FALSE(normal.isNull());
    EXPECT_FALSE(selected.isNull());
    EXPECT_EQ(ui.findByLabel("工具"), nullptr) << ui.outline();
    // The button does nothing: the list stays on top and nothing is presented.
    const auto before = navigation->viewControllers().size();
    ui.tap(*screen->rightButton);
    ui.advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), before);
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // Made once: the bar rebuilt on the next appearance keeps the same button.
    const auto first = screen->rightButton;
    // Called directly in place of a real reappearance. The comparison is by identity, so a new
    // button of the same look would fail it.
    screen->createTopToolButtonItem();
    EXPECT_EQ(screen->rightButton, first);
}

TEST_F(GroupFileListTest, TheFilterMaskHidesTheStarredButtonAndSpacesTheOtherTwoEvenly) {
    const auto screen = showFiles(numbered(2, "owner"), olderEntry(kGroup, "write", "owner"));
    ASSERT_TRUE(screen->fileFilterMaskView && screen->filter_StarBtn && screen->filter_AllBtn && screen->filter_ImgBtn);
    EXPECT_FALSE(screen->filter_StarBtn->isHidden());   // the base's mask has all three
    struct Case {
        double maskWidth, buttonWidth, allX, imagesX;
    };
    // The space left over is split into three equal gaps. With 270 and two buttons of 60 that is
    // 150 / 3 = 50, so the first button stands at 50 and the second at 50 + 60 + 50 = 160. With
    // 320 and 80 the gap is 160 / 3. Two buttons of 100 fill a width of 200 and leave gaps of 0.
    for (const Case c : {Case{270, 60, 50, 160}, Case{320, 80, 160.0 / 3, 320.0 / 3 + 80}, Case{200, 100, 0, 100}}) {
        SCOPED_TRACE(c.maskWidth);
        // Hidden beforehand, so that only filterFileAction() can have made it visible.
        screen->fileFilterMaskView->setHidden(true);
        screen->fileFilterMaskView->setFrame({0, 0, c.maskWidth, 180});
        // Both buttons start at the same x of 7, which matches none of the expected places. The y
        // of 4 and the width must come through unchanged.
        for (const auto& button : {screen->filter_AllBtn, screen->filter_ImgBtn})
            button->setFrame({7, 4, c.buttonWidth, 80});
        screen->filterFileAction();
        EXPECT_FALSE(screen->fileFilterMaskView->isHidden());
        EXPECT_TRUE(screen->filter_StarBtn->isHidden());
        EXPECT_DOUBLE_EQ(screen->filter_AllBtn->frame().x(), c.allX);
        EXPECT_DOUBLE_EQ(screen->filter_ImgBtn->frame().x(), c.imagesX);
        EXPECT_EQ(screen->filter_ImgBtn->frame().y(), 4);
        EXPECT_EQ(screen->filter_ImgBtn->frame().width(), c.buttonWidth);
    }
}

TEST_F(GroupFileListTest, ReadRightsRefuseUploadAndNewFolder) {
    struct Case {
        const char* rights;
        bool uploadRefused;
        bool folderRefused;
    };
    // \"upload\" is the middle step: files may be sent but no folder made. The group belongs to
    // \"member\" and not to the user on screen, so the outcome depends on the rights text alone.
    for (const Case c : {Case{"read", true, true}, Case{"upload", false, true}, Case{"write", false, false}}) {
        SCOPED_TRACE(c.rights);
        const auto screen = showFiles({}, olderEntry(kGroup, c.rights, "member"));
        screen->moreActionWithTag(GroupSpaceFileController::kMoreUploadTag);
        ui.advance(0);
        EXPECT_EQ(ui.findByText("无权限修改") != nullptr, c.uploadRefused) << ui.outline();
        // The sheet and the refusal exclude each other. After a refusal the sheet may be missing
        // or merely not visible, and both count as not offered.
        EXPECT_EQ(screen->uploadSheet != nullptr && screen->uploadSheet->isVisible(), !c.uploadRefused);
        if (screen->uploadSheet && screen->uploadSheet->isVisible()) {
            EXPECT_EQ(screen->uploadSheet->title(), "请选择要上传的文件");
            // Closed through its cancel button, so that it is out of the way when the new folder
            // entry is tried.
            screen->uploadSheet->dismissWithClickedButtonIndex(screen->uploadSheet->cancelButtonIndex(), false);
        }
        ui.advance(2.5);
        EXPECT_EQ(ui.findByText("无权限修改"), nullptr);
        screen->moreActionWithTag(GroupSpaceFileController::kMoreNewFolderTag);
        ui.advance(0);
        EXPECT_EQ(ui.findByText("无权限修改") != nullptr, c.folderRefused) << ui.outline();
        ui.advance(2.5);
        // With the right to make folders a name prompt may be open now. It is closed and the
        // screen popped, so that each round begins from the root with a screen of its own.
        if (screen->renameviewCtrl) screen->renameviewCtrl->dismissViewController();
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismiss();
        navigation->popToRootViewController(false);
        ui.advance(1);
    }
    // The more menu has the group settings.
    const auto screen = showFiles({}, olderEntry(kGroup, "write", "member"));
    const auto rows = screen->getMoreAction();
    // The count is asserted first because the third row is read right after it.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].asDictionary()->at("textKey").text(), "设置");
    screen->moreActionWithTag(GroupSpaceFileController::kMoreSettingsTag);
    ui.advance(1);
    const auto settings = std::dynamic_pointer_cast<NewSetGroupSpaceViewController>(navigation->topViewController());
    ASSERT_TRUE(settings);
    // The settings screen must open for the same group as the list.
    EXPECT_EQ(settings->groupSpaceId, kGroup);
}

TEST_F(GroupFileListTest, LongNamesGrowTheRowByTheGroupListsOwnMeasure) {
    // 24 characters: two lines in the plain list's 160 points, one in the group list's 207.
    const std::string medium = "quarterly-report-2026.md";
    const std::string longName(120, 'w');
    const auto screen = showFiles({groupFile(1, medium, "owner"), groupFile(2, longName, "owner"), groupFile(3, "a.txt", "owner")},
                                  olderEntry(kGroup, "write", "owner"));
    const auto path = [](std::int64_t row) { return FileBrowserController::getIndexPathWithIndex(row); };
    // A plain list over the same files serves as the yardstick. Its growth above 0 for the medium
    // name shows that the name does wrap there, which gives the 0 of the group list below its
    // meaning.
    auto plain = FileBrowserController::initLoadFolderId(kFolder, 0);
    plain->fileLists = screen->fileLists;
    ASSERT_GT(plain->getCurrentChangeHigh(path(1)), 0);
    EXPECT_EQ(screen->getCurrentChangeHigh(path(1)), 0);
    // 60 is the height of a row without growth, and the growth is added on top of it.
    EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(*screen->myTableView, path(1)), 60);
    EXPECT_EQ(screen->getCurrentChangeHigh(path(3)), 0);
    // A name of many lines is measured within 63 points at most.
    const double grown = screen->getCurrentChangeHigh(path(2));
    EXPECT_GT(grown, 0);
    // The growth is at most 63 - 21 = 42, so even the name of 120 letters gives a row no higher
    // than 102.
    EXPECT_LE(grown, 63 - 21);
    EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(*screen->myTableView, path(2)), 60 + grown);
}

TEST_F(GroupFileListTest, EmbeddedTheContainerFormLendsItsParentTheHeaderAndWatchesItsList) {
    auto container = std::make_shared<platform::ui::ViewController>();
    auto list = std::make_shared<GroupSpaceFileManager>(kFolder, 0, kGroup);
    // On its own the list offers its own view; once it is embedded, the answer has to change to
    // the container's view.
    EXPECT_EQ(list->getHeaderViewParent(), list->view());
    container->addChildViewController(list);
    container->view()->addSubview(list->view());
    EXPECT_EQ(list->getHeaderViewParent(), container->view());
    EXPECT_EQ(list->getObserveScrollView(), list->myTableView);
    // Without this check the line above would also pass if both sides were null.
    EXPECT_NE(list->myTableView, nullptr);
}

TEST_F(GroupFileListTest, EveryConfirmedDeletionOfTheBatchLeavesTheList) {
    const auto screen = showFiles(numbered(4, "owner"), olderEntry(kGroup, "write", "owner"));
    selectFirst(*screen, 3);
    // Confirms this time, so the screen notes the selected ids and waits for their results.
    answerNextQuestion(1);
    screen->toolbarItemClicked(FileBrowserController::kOpDelete, nullptr);
    // Rows 1 to 3 stand for the first three files, which again shows that the files start at row
    // 1. The fourth file is not selected and must stay untouched.
    EXPECT_EQ(screen->indexPaths_copy, (std::vector<std::int64_t>{700000, 700001, 700002}));
    // Two confirmations and one refusal arrive before any row is removed.
    postDeleted(700000, 0);
    postDeleted(700001, 0);
    postDeleted(700002, 2106);
    // Only now does the screen get to work through what has arrived, so it has to remove two rows
    // in one go and show the refusal of the third.
    ui.advance(0);
    EXPECT_NE(ui.findByText("权限不足"), nullptr) << ui.outline();
    std::vector<std::int64_t> left;
    for (const auto& file : screen->fileLists) left.push_back(file->fileId);
    // The refused 700002 stays along with 700003, which was never part of the batch.
    EXPECT_EQ(left, (std::vector<std::int64_t>{700002, 700003}));
    // Two files and the one row ahead of them.
    EXPECT_EQ(screen->myTableView->numberOfRowsInSection(0), 3);
    // Nothing is left waiting for removal, so a later update cannot take the same files out again.
    EXPECT_TRUE(screen->canDeleteFileList.empty());
    ui.advance(3);
    // Any other failure says so.
    postDeleted(700003, 5000);
    ui.advance(0);
    EXPECT_NE(ui.findByText("删除失败"), nullptr);
}

class TabletGroupFileListTest : public TabletGroupScreens {};

TEST_F(TabletGroupFileListTest, AFrozenGroupClosesTheListAndOtherErrorsShowTheFolderTip) {
    constexpr std::int64_t kFolder = 880002;
    const auto screen = GroupSpaceFileManager_iPad::initLoadFolderIdInSystemFolderWithSpaceId(kFolder, 0, 5);
    push(screen);
    // The same rounds as settleFiles(), which belongs to the phone fixture and is not available in
    // this one. The screen's own load must be over before a folder change is posted.
    for (int round = 0; round < 3; ++round) {
        settle();
        filelisttest::drainWorker(*FileSystemManager::instance().helper());
        ui.advance(0);
    }
    // An ordinary error only changes the tip on the open list. This comes first because the frozen
    // group afterwards takes the screen away.
    postFolder(kFolder, {groupFile(1, "a.txt", "owner")}, 5000);
    ui.advance(0);
    EXPECT_EQ(screen->foldTipLabel()->text(), "网络异常！");
    postFolder(kFolder, {}, 6019);
    // Gives the screen time to leave the navigation stack; the message has to be still visible
    // after that.
    ui.advance(1);
    EXPECT_NE(navigation->topViewController(), screen);
    EXPECT_NE(ui.findByText("因本群被举报，已被冻结"), nullptr) << ui.outline();
}

TEST_F(TabletGroupFileListTest, PhotosFromTheLibraryGoToTheGroupFolderThroughTheGroupUploader) {
    auto& uploader = Space_PickImageUpload::instance();
    EXPECT_EQ(&uploader, &Space_PickImageUpload::instance());
    // The group uploader is also a PickImageUpload, so it is compared as one: the two must be
    // separate objects, or a folder set for one would change the other's target as well.
    EXPECT_NE(static_cast<PickImageUpload*>(&uploader), &PickImageUpload::instance());
    constexpr std::int64_t kFolder = 880003;
    const auto screen = GroupSpaceFileManager_iPad::initLoadFolderIdInSystemFolderWithSpaceId(kFolder, 0, 5);
    push(screen);
    settle();
    screen->spaceListArr = {olderEntry(5, "write", "member")};
    // A recognisable value in the personal uploader. If the group's folder were set on the wrong
    // one, it would not read -11 afterwards.
    PickImageUpload::instance().setParentFolderId(-11);
    screen->moreActionWithTag(GroupSpaceFileController::kMoreUploadTag);
    ASSERT_TRUE(screen->uploadSheet);
    EXPECT_EQ(screen->uploadSheet->buttonTitleAtIndex(0), "系统相册");
    // Calls the sheet's handler directly. Button 0 is the photo library, as the title check above
    // establishes, and button 1 further down is the camera.
    screen->actionSheetClickedButtonAtIndex(*screen->uploadSheet, 0);
    ui.advance(1);
    EXPECT_EQ(uploader.parentFolderId, kFolder);
    EXPECT_EQ(PickImageUpload::instance().parentFolderId, -11);
    // The camera is absent here: the alert says so.
    std::string said;
    // Posted before the click and run by advance(0) at the latest. It only reads the alert and
    // does not answer it, so the alert is dismissed at the end of the test.
    platform::RunLoop::main().post([&] {
        const auto alerts = platform::ui::AlertView::visibleAlerts();
        if (!alerts.empty()) said = alerts.back()->message();
    });
    screen->actionSheetClickedButtonAtIndex(*screen->uploadSheet, 1);
    ui.advance(0);
    EXPECT_EQ(said, "照相机不可用");
    screen->uploadSheet->dismissWithClickedButtonIndex(screen->uploadSheet->cancelButtonIndex(), false);
    for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismiss();
    // The photo picker may still be on screen from the first choice, so it is closed if it is
    // there.
    if (const auto presented = navigation->presentedViewController()) navigation->dismissViewController(false);
}

TEST_F(TabletGroupFileListTest, SelectingARowBringsTheEditHeaderWhoseButtonSelectsAllOrNone) {
    constexpr std::int64_t kFolder = 880004;
    const auto screen = GroupSpaceFileManager_iPad::initLoadFolderIdInSystemFolderWithSpaceId(kFolder, 0, 5);
    push(screen);
    settle();
    filelisttest::drainWorker(*FileSystemManager::instance().helper());
    ui.advance(0);
    screen->spaceListArr = {olderEntry(5, "write", "member")};
    postFolder(kFolder, {groupFile(1, "a.txt", "member"), groupFile(2, "b.txt", "member"), groupFile(3, "c.txt", "owner")});
    ui.advance(0);
    ASSERT_EQ(screen->fileLists.size(), 3u);
    // Looks the cell up anew at each call instead of keeping it, since the table may give a row
    // another cell after a reload. The cell is null if the row shows none of this type.
    const auto rowCell = [&](std::int64_t index) {
        const auto path = FileBrowserController::getIndexPathWithIndex(index);
        return std::make_pair(std::dynamic_pointer_cast<ShareFileCell>(screen->myTableView->cellForRowAtIndexPath(path)), path);
    };
    // Goes through the handler of the cell's selection mark, so the screen itself starts the
    // selection. The assertion leaves only this lambda, not the test.
    const auto tick = [&](std::int64_t index) {
        const auto [cell, path] = rowCell(index);
        ASSERT_NE(cell, nullptr);
        screen->clickSelectAtCell(*cell, path);
    };
    // The header may not exist until a selection starts, so both a missing and a hidden one count
    // as not shown.
    const auto header = [&] { return screen->bgHeaderView && !screen->bgHeaderView->isHidden(); };

    // The first tick alone must switch the list to selection; fbState is not set by hand here as
    // it is in the phone tests.
    tick(1);
    EXPECT_EQ(screen->fbState(), 1);
    ASSERT_TRUE(header());
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(screen->bgHeaderView->backgroundColor(), platform::Color::rgb(244, 245, 247));
    EXPECT_EQ(screen->selectBtn->title(), "全选");
    // Title and tag change together: 5007 goes with \"全选\" (select all) and 5008 with \"取消全选\"
    // (select none).
    EXPECT_EQ(screen->selectBtn->tag(), 5007);
    // The button follows the ticks: every row ticked offers to untick them all.
    tick(2);
    EXPECT_EQ(screen->selectBtn->title(), "全选");
    tick(3);
    // With two of three rows ticked the button still offered all; the third tick completes the
    // list and turns it round.
    EXPECT_EQ(screen->selectBtn->title(), "取消全选");
    EXPECT_EQ(screen->selectBtn->tag(), 5008);
    keepRender("group-files-tablet-edit.png");
    ui.tap("取消全选");
    EXPECT_TRUE(screen->selectedIndexPaths.empty());
    // Unticking everything does not end the selection: the header stays, and its button offers all
    // rows again.
    EXPECT_EQ(screen->selectBtn->title(), "全选");
    ui.tap("全选");
    EXPECT_EQ(screen->selectedIndexPaths.size(), 3u);
    EXPECT_EQ(screen->selectBtn->title(), "取消全选");
    // The ids in the list are not enough; the cell on screen must show its tick too.
    EXPECT_TRUE(rowCell(2).first->customSelected());
    // The count button ends the selection and gives the navigation bar back.
    ASSERT_NE(screen->selectSumBtn, nullptr);
    // The title is read from the button instead of being written out here, so the tap does not
    // depend on how the count is worded.
    ui.tap(screen->selectSumBtn->title(platform::ui::ControlState::Normal));
    EXPECT_EQ(screen->fbState(), 0);
    EXPECT_FALSE(header());
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}

// --- The newer list's worker

class FileWorkerDelegate : public GroupSpaceFileListWorkerDelegate {
public:
    // In this delegate roles 1 and 2 may do everything, while any other role, such as the 3 set
    // here, may change only what `login` created.
    std::int64_t role = 3;
    std::string login = "owner";
    // Set to false, each question gets no answer at all (nullopt), which is a different case from
    // being told no.
    bool answers = true;
    std::optional<bool> checkCanDeleteFiles(const std::vector<std::shared_ptr<CARespFile>>& files) override {
        if (!answers) return std::nullopt;
        if (role == 1 || role == 2) return true;
        // Every file must be the user's own for a yes. A null entry or one without a creator
        // counts as someone else's, and an empty list gives true.
        return std::all_of(files.begin(), files.end(),
                           [&](const auto& f) { return f && f->creator && f->creator->userAccount == login; });
    }
    std::optional<bool> checkCanRenameFile(const CARespFile& file) override {
        if (!answers) return std::nullopt;
        return role == 1 || role == 2 || (file.creator && file.creator->userAccount == login);
    }
    std::optional<bool> checkCanSetOrCancelTopFile(const CARespFile&) override {
        if (!answers) return std::nullopt;
        // Here only the role counts: having created the file gives no right to pin it.
        return role == 1 || role == 2;
    }
};

std::vector<std::uint64_t> operTypes(GroupSpaceFileListWorker& worker, const CARespFile& file) {
    // Starts from empty data each time, so operations do not pile up between cases. The types keep
    // the order in which they were added, and the tests compare that order too.
    SingleSelectItemWorkerData data;
    worker.addOperForData(data, file);
    std::vector<std::uint64_t> types;
    for (const auto& oper : data.currentOperList()) types.push_back(oper->operType());
    return types;
}

std::shared_ptr<CARespTopFile> pinned(std::int64_t id, const std::string& name) {
    // Built as the separate type for pinned files, with no creator, so under role 3 it would not
    // count as the user's own.
    auto file = std::make_shared<CARespTopFile>();
    file->fileId = id;
    file->fileName = name;
    file->md5 = "0123456789abcdef0123456789abcdef";
    return file;
}

TEST(GroupSpaceFileListWorkerTest, OperationsFollowTheRoleAndWhoCreatedTheEntry) {
    const auto delegate = std::make_shared<FileWorkerDelegate>();
    const auto worker = std::make_shared<GroupSpaceFileListWorker>(delegate, 10, 0);
    const auto own = groupFile(1, "own.txt", "owner");
    const auto other = groupFile(2, "other.txt", "member");
    const auto folder = groupFile(3, "Folder", "owner", false);
    auto topLabelled = groupFile(4, "pinned.txt", "member");
    // An ordinary entry that only carries the mark. It must be offered the same operations as the
    // separate pinned type, including 18.
    topLabelled->topLable = 1;
    const auto top = pinned(5, "top.txt");
    const auto noId = groupFile(0, "virtual.txt", "owner");
    using Types = std::vector<std::uint64_t>;
    struct Case {
        std::int64_t role;
        std::shared_ptr<CARespFile> file;
        Types offered;
    };
    // Reading the table: 9 is always there, and 2 and 16 are missing for a folder. 3 and 10 need
    // the right to change the entry, so \"owner\" gets them for own.txt but not for other.txt.
    // Roles 1 and 2 also get 17, or 18 if the entry is already pinned. An id of 0 costs only the
    // 16.
    const Case cases[] = {
        {3, own, {9, 2, 3, 10, 16}},
        {3, other, {9, 2, 16}},
        {3, folder, {9, 3, 10}},
        {3, noId, {9, 2, 3, 10}},
        {1, other, {9, 2, 3, 10, 17, 16}},
        {2, top, {9, 2, 3, 10, 18, 16}},
        {2, topLabelled, {9, 2, 3, 10, 18, 16}},
        {1, folder, {9, 3, 10, 17}},
    };
    for (const auto& c : cases) {
        delegate->role = c.role;
        EXPECT_EQ(operTypes(*worker, *c.file), c.offered) << c.file->fileName << " role " << c.role;
    }
    // A delegate that answers nothing: save, download and report only.
    delegate->answers = false;
    // No answer is treated like a no: the user's own file loses 3 and 10, although its creator
    // matches.
    EXPECT_EQ(operTypes(*worker, *own), (Types{9, 2, 16}));
}

TEST(GroupSpaceFileListWorkerTest, PinnedEntriesGetTheirOwnSectionAndCannotBeMultiSelected) {
    const auto delegate = std::make_shared<FileWorkerDelegate>();
    const auto worker = std::make_shared<GroupSpaceFileListWorker>(delegate, 10, 0);
    const CAFileList files{groupFile(1, "a.txt", "owner"), groupFile(2, "b.txt", "owner")};
    // Without pinned entries: one section, no header.
    worker->updateFileListTopFileList(files, {});
    ASSERT_EQ(worker->getSectionCount(), 1);
    EXPECT_FALSE(worker->headerItemDataForSection(0));
    EXPECT_EQ(worker->heightForHeaderInSection(0), 0);
    // Without pinned files their section does not exist at all; it is not merely empty. The files
    // then make up section 0, and they move to section 1 as soon as something is pinned.
    EXPECT_FALSE(worker->topFileListSec);
    // With them: "置顶" and "全部文件", 27 high.
    worker->updateFileListTopFileList(files, {pinned(5, "top.txt")});
    ASSERT_EQ(worker->getSectionCount(), 2);
    EXPECT_EQ(worker->getCountInSection(0), 1);
    EXPECT_EQ(worker->getCountInSection(1), 2);
    for (const auto& [section, title] : std::vector<std::pair<std::int64_t, std::string>>{{0, "置顶"}, {1, "全部文件"}}) {
        EXPECT_EQ(worker->heightForHeaderInSection(section), 27);
        const auto header = worker->newHeaderViewInSection(section);
        // The view comes without its title; the update fills it in for the section, so both calls
        // are needed, in this order.
        worker->updateSectionHeaderView(section, header);
        const auto view = std::dynamic_pointer_cast<GroupSpaceFileListHeaderView>(header);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->titleLabel->text(), title);
        // The dividing line has to end exactly at the lower edge of the header.
        EXPECT_DOUBLE_EQ(view->diviLine->frame().maxY(), view->frame().height());
    }
    GroupSpaceFilelistSelectable selectable;
    // forRow takes the row first and then the section: (0, 0) is the pinned file and (0, 1) the
    // first ordinary one. Only the ordinary file may be ticked; the pinned one and the header may
    // not.
    EXPECT_FALSE(selectable.isSelectableForItemData(*worker->itemDataForIndex(platform::ui::IndexPath::forRow(0, 0))));
    EXPECT_TRUE(selectable.isSelectableForItemData(*worker->itemDataForIndex(platform::ui::IndexPath::forRow(0, 1))));
    EXPECT_FALSE(selectable.isSelectableForItemData(*worker->headerItemDataForSection(0)));

    // The operations row opens under a pinned row in its own section and survives a rebuild.
    const auto pinnedRow = std::dynamic_pointer_cast<CloudFileItemData>(worker->itemDataForIndex(platform::ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(pinnedRow);
    // The selection is made with the row's worker data, not with the row itself. That is what lets
    // the worker find the entry again after a rebuild has made new rows.
    worker->onSingleSelectData(pinnedRow->itemWorkerData);
    EXPECT_EQ(worker->getCountInSection(0), 2);
    // The operations row comes directly below the pinned file, at row 1 of section 0, and raises
    // that section's count from 1 to 2.
    EXPECT_TRUE(std::dynamic_pointer_cast<SingleSelectItemData>(worker->itemDataForIndex(platform::ui::IndexPath::forRow(1, 0))));
    worker->rebuildDataList();
    EXPECT_EQ(worker->getCountInSection(0), 2);
    worker->cancelSingleSelect();
    EXPECT_EQ(worker->getCountInSection(0), 1);
    const auto missing = worker->indexPathForItemData(std::make_shared<CloudFileItemWorkerData>());
    // Data that is in no section gives kNotFound as the row, so callers must check for it before
    // using the path.
    EXPECT_EQ(missing.row, CloudFileListWorker::kNotFound);

    // The tool bar shows three buttons unless told otherwise.
    GroupSpaceFileListOperControl control;
    EXPECT_EQ(control.maxToolButtonCount(), 3);
    // A count that has been set takes the place of the default of 3.
    control.groupToolMaxCount = 5;
    EXPECT_EQ(control.maxToolButtonCount(), 5);
}

class PanelChoices : public GroupSpaceFileListRightMaskViewDelegate {
public:
    // Keeps every choice in order, so a tap reported twice or not at all would show in the
    // comparison at the end.
    void rightMaskSelectType(std::int64_t type) override { chosen.push_back(type); }
    std::vector<std::int64_t> chosen;
};

TEST_F(GroupFileListTest, TheFilePanelReportsEachEntryAndCloses) {
    const auto choices = std::make_shared<PanelChoices>();
    auto panel = std::make_shared<GroupSpaceFileListRightMaskViewController>();
    panel->delegate = choices;
    // The panel closes after each choice, so it is opened again for each entry. The entries are
    // tapped in the order of their types, which is why the recorded choices must read 1 to 5.
    for (const char* entry : {"上传", "新建文件夹", "群信息", "搜索", "多选"}) {
        panel->pushMaskWindowWithTransition(3);
        ui.advance(1);
        // Being attached to a parent view is the sign that the panel is open, and it must be gone
        // again after the tap.
        ASSERT_TRUE(panel->view()->superview());
        ui.tap(entry);
        ui.advance(1);
        EXPECT_FALSE(panel->view()->superview()) << entry;
    }
    EXPECT_EQ(choices->chosen, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(panel->scrollView->contentSize().width, 200);
    EXPECT_EQ(panel->scrollView->contentSize().height, 568);
}

}  // namespace
}  // namespace grouptest
