// The file browser's hand-offs against the emulator: group spaces (questions, refusals, results),
// sharing, casting, upload and viewing, and the base operation and upload sheets.
#include "support/dlna_handoffs.h"
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "groupspace/GroupSpaceListManager.h"
#include "files/browser/HandOffScreens.h"
#include "files/browser/ShareFileCell.h"
#include "files/browser/browser_test_support.h"
#include "platform/ui/action_sheet.h"
#include "files/recording_upload_starter.h"
#include "platform/ui/alert_view.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "platform/ui/floating_panel.h"
#include "platform/ui/popover_controller.h"
#include "shell/base/IconTitleTipViewController.h"
#include "transfer/screens/MediaOpenManager.h"

namespace browsertest {
namespace {

// The container the group screens make for a created group, as the browser hands it the group.
class CreatedGroupContainer : public platform::ui::ViewController {
public:
    std::shared_ptr<CARespGetNewGroupSpaceInfo> listSpaceInf;
};

// The member picker the group screens make for a created group.
class CreateSpaceSelectMemberViewController : public platform::ui::ViewController {
public:
    std::shared_ptr<CARespGetNewGroupSpaceInfo> space;
};

// The browser's makers with some replaced, for the life of the guard.
class ScopedHandOffs {
public:
    explicit ScopedHandOffs(const std::function<void(FileListHandOffs&)>& change) : saved_(FileListHandOffs::installed()) {
        FileListHandOffs changed = saved_;
        change(changed);
        FileListHandOffs::install(changed);
    }
    ~ScopedHandOffs() { FileListHandOffs::install(saved_); }
    ScopedHandOffs(const ScopedHandOffs&) = delete;
    ScopedHandOffs& operator=(const ScopedHandOffs&) = delete;

private:
    FileListHandOffs saved_;
};

std::shared_ptr<CARespFile> handRecord(std::int64_t id, const std::string& name, bool isFile,
                                       std::int64_t mediaType = 0) {
    auto file = std::make_shared<CARespFile>();
    file->fileId = id;
    file->fileName = name;
    if (isFile) file->md5 = "0123456789abcdef0123456789abcdef";
    file->mediaType = mediaType;
    return file;
}

class BrowserHandOffTest : public BrowserTest {
protected:
    void TearDown() override {
        MediaOpenManager::resetRequests();
        BrowserTest::TearDown();
    }

    // A root screen listing the server's folders, a new one of the name among them.
    std::shared_ptr<FileBrowserController> rootWithFolder(const std::string& name) {
        emu::Store store(dataDir());
        const auto user = store.userByLogin(kLogin);
        store.transaction([&] { store.addFolder(user->id, emu::kRootFolder, name, std::time(nullptr)); });
        return open(FileBrowserController::kRootFolderId);
    }

    std::shared_ptr<FileBrowserController> showList(std::int64_t folder, const CAFileList& list) {
        auto screen = show(folder);
        postList(folder, 0, list);
        settle();
        return screen;
    }

    void select(FileBrowserController& screen, std::initializer_list<std::string> names) {
        for (const auto& name : names) {
            std::int64_t row = -1;
            for (std::size_t i = 0; i < screen.fileLists.size(); ++i)
                if (screen.fileLists[i]->fileName == name) row = static_cast<std::int64_t>(i) + 1;
            ASSERT_GT(row, 0) << name;
            const auto path = FileBrowserController::getIndexPathWithIndex(row);
            const auto cell = std::dynamic_pointer_cast<ShareFileCell>(ui.scrollToRow(*screen.myTableView, path));
            ASSERT_NE(cell, nullptr);
            screen.clickSelectAtCell(*cell, path);
        }
    }

    static std::shared_ptr<platform::ui::AlertView> lastAlert() {
        const auto alerts = platform::ui::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }

    // Confirms the group-space question for the selected folder and waits for the answer.
    void confirmGroupSpace(FileBrowserController& screen, std::int64_t tag) {
        screen.toolbarItemClicked(tag, nullptr);
        ui.advance(1);
        const auto alert = lastAlert();
        ASSERT_NE(alert, nullptr);
        ui.tap("确定");
        settle();
        ui.advance(0.5);
    }
};

TEST_F(BrowserHandOffTest, APhoneAsksBeforeCreatingAGroupSpaceAndShowsTheRefusals) {
    const auto screen = rootWithFolder("Docs");
    select(*screen, {"Docs"});

    // The question, and "取消" sends nothing.
    server().clearRequests();
    screen->toolbarItemClicked(FileBrowserController::kOpCreateGroupSpace, nullptr);
    ui.advance(1);
    auto alert = lastAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "是否使用\"Docs\"创建群空间");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
    ui.tap("取消");
    settle();
    EXPECT_EQ(server().requestCount("/v2group/createGroupSpace.action"), 0);
    EXPECT_EQ(screen->fbState(), 1);

    // 6000: the limit toast on the screen, selection ended.
    server().failNextRequests("/v2group/createGroupSpace.action", 1, "GroupSpaceNumberOverLimit");
    confirmGroupSpace(*screen, FileBrowserController::kOpCreateGroupSpace);
    EXPECT_EQ(server().requestCount("/v2group/createGroupSpace.action"), 1);
    EXPECT_EQ(server().lastRequest("/v2group/createGroupSpace.action")->method, "POST");
    const auto limit = ui.findByText("创建群空间数目超出限制");
    ASSERT_NE(limit, nullptr) << ui.outline();
    EXPECT_TRUE(limit->isDescendantOfView(screen->view().get()));
    EXPECT_EQ(screen->fbState(), 0);
    EXPECT_FALSE(screen->progressInd()->isAnimating());
    ui.advance(3);

    // 6022: the tip with its button; a second refusal leaves one tip on screen.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        select(*screen, {"Docs"});
        server().failNextRequests("/v2group/createGroupSpace.action", 1, "TextAuditErrorCode");
        confirmGroupSpace(*screen, FileBrowserController::kOpCreateGroupSpace);
        ASSERT_NE(screen->tipController, nullptr);
        EXPECT_EQ(ui.findAll([](const platform::ui::View& view) {
                        const auto* label = dynamic_cast<const platform::ui::Label*>(&view);
                        return label && label->text() == "输入敏感词啦，请更换" && label->window();
                    }).size(),
                  1u);
        EXPECT_NE(ui.findByText("知道了"), nullptr);
        ui.advance(1);
        EXPECT_EQ(screen->fbState(), 0);
    }
    ui.tap("知道了");
    ui.advance(1);

    // Another error: the failure toast at the bottom.
    select(*screen, {"Docs"});
    server().failNextRequests("/v2group/createGroupSpace.action", 1, "InternalError");
    confirmGroupSpace(*screen, FileBrowserController::kOpCreateGroupSpace);
    EXPECT_NE(ui.findByText("创建群空间失败"), nullptr) << ui.outline();
    ui.advance(3);
}

TEST_F(BrowserHandOffTest, ACreatedGroupSpaceOpensItsFilesAndMemberPickerAndCanBeCancelled) {
    const ScopedHandOffs handOffsInstalled([&](FileListHandOffs& handOffs) {
        handOffs.newSpaceFileManage = [](std::shared_ptr<CARespGetNewGroupSpaceInfo> space) {
            auto container = std::make_shared<CreatedGroupContainer>();
            container->listSpaceInf = std::move(space);
            return std::static_pointer_cast<platform::ui::ViewController>(container);
        };
        handOffs.createSpaceSelectMember = [](std::shared_ptr<CARespGetNewGroupSpaceInfo> space) {
            auto picker = std::make_shared<CreateSpaceSelectMemberViewController>();
            picker->space = std::move(space);
            return std::static_pointer_cast<platform::ui::ViewController>(picker);
        };
    });
    const auto screen = rootWithFolder("Club");
    select(*screen, {"Club"});
    confirmGroupSpace(*screen, FileBrowserController::kOpCreateGroupSpace);
    ui.advance(1);
    // The folder itself becomes the group: public, joined after approval.
    const auto sent = server().lastRequest("/v2group/createGroupSpace.action");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("folderId"), std::to_string(folderId("Club")));
    EXPECT_EQ(sent->param("publicLevel"), "1");
    EXPECT_EQ(sent->param("enterLevel"), "2");
    EXPECT_EQ(sent->param("rejectGroupNotice"), "2");
    const auto& stack = navigation->viewControllers();
    ASSERT_GE(stack.size(), 3u);
    const auto files = std::dynamic_pointer_cast<CreatedGroupContainer>(stack[stack.size() - 2]);
    const auto members = std::dynamic_pointer_cast<CreateSpaceSelectMemberViewController>(stack.back());
    ASSERT_NE(files, nullptr);
    ASSERT_NE(members, nullptr);
    ASSERT_NE(files->listSpaceInf, nullptr);
    EXPECT_NE(files->listSpaceInf->groupSpaceId, 0);
    EXPECT_EQ(members->space, files->listSpaceInf);
    EXPECT_EQ(screen->fbState(), 0);
    const std::int64_t groupSpaceId = files->listSpaceInf->groupSpaceId;

    // Back on the list, the folder is now a group space: the bar offers cancel, which asks first.
    navigation->popToViewController(*screen, false);
    ui.advance(1);
    settle();
    std::shared_ptr<CARespFile> club;
    for (const auto& file : screen->fileLists)
        if (file->fileName == "Club") club = file;
    ASSERT_NE(club, nullptr);
    club->groupSpaceId = groupSpaceId;
    select(*screen, {"Club"});
    EXPECT_EQ(screen->shownOptionTags(), (std::vector<std::int64_t>{FileBrowserController::kOpShare,
                                                                    FileBrowserController::kOpMove,
                                                                    FileBrowserController::kOpRename,
                                                                    FileBrowserController::kOpCancelGroupSpace,
                                                                    FileBrowserController::kOpDelete}));
    screen->toolbarItemClicked(FileBrowserController::kOpCancelGroupSpace, nullptr);
    ui.advance(1);
    ASSERT_NE(lastAlert(), nullptr);
    EXPECT_EQ(lastAlert()->message(), "是否取消\"Club\"群空间");
    ui.tap("确定");
    settle();
    ui.advance(0.5);
    EXPECT_EQ(server().lastRequest("/v2group/cancelGroupSpace.action")->param("groupSpaceId"),
              std::to_string(groupSpaceId));
    EXPECT_NE(ui.findByText("取消群空间成功"), nullptr) << ui.outline();
    EXPECT_EQ(club->groupSpaceId, 0);
    EXPECT_EQ(screen->fbState(), 0);
}

TEST_F(TabletBrowserTest, ATabletCreatesAGroupSpaceOnItsCreationScreenWithoutAQuestion) {
    // The group screens' creation panel, as the browser reaches it.
    const FileListHandOffs saved = FileListHandOffs::installed();
    std::shared_ptr<CARespFile> handed;
    auto panel = std::make_shared<platform::ui::ViewController>();
    FileListHandOffs handOffs = saved;
    handOffs.createGroupSpaceOfFolder = [&](std::shared_ptr<CARespFile> folder) {
        handed = std::move(folder);
        return panel;
    };
    FileListHandOffs::install(handOffs);
    const auto screen = show(folderId("Paged"));
    postList(folderId("Paged"), 0, {handRecord(601, "Team", false)});
    settle();
    const auto path = FileBrowserController::getIndexPathWithIndex(1);
    screen->selectedIndexPaths = {path};
    screen->toolbarItemClicked(FileBrowserController::kOpCreateGroupSpace, nullptr);
    ui.advance(1);
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());
    const auto& modals = UICustomModalManager::instance().modalVCArr();
    ASSERT_FALSE(modals.empty());
    const auto navigationShown =
        std::dynamic_pointer_cast<platform::ui::NavigationController>(modals.back()->popController->contentViewController());
    ASSERT_NE(navigationShown, nullptr);
    EXPECT_EQ(navigationShown->topViewController(), panel);
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(handed->fileId, 601);
    UICustomModalManager::instance().dismissCustomModal();
    ui.advance(1);
    FileListHandOffs::install(saved);
}

TEST_F(TabletBrowserTest, ASharePopoverAndItsSheetGoWhenTheNextShareReplacesThem) {
    const ScopedHandOffs handOffsInstalled([&](FileListHandOffs& handOffs) {
        handOffs.shareSheet = [](HandOffFiles files, std::string, std::string, std::string, HandOffFiles, bool) {
            auto sheet = std::make_shared<ShareFooterSheet>();
            sheet->file = files.empty() ? nullptr : files.front();
            return sheet;
        };
    });
    const auto screen = show(folderId("Paged"));
    postList(folderId("Paged"), 0, {handRecord(801, "a.txt", true)});
    settle();
    screen->selectedIndexPaths = {FileBrowserController::getIndexPathWithIndex(1)};

    screen->shareFileWithSender(nullptr);
    ui.advance(1);
    ASSERT_NE(screen->cmnShareVct, nullptr);
    EXPECT_EQ(screen->cmnShareVct->popoverCtr(), screen->popvCtl);
    const std::weak_ptr<ShareFooterSheet> firstSheet = screen->cmnShareVct;
    const std::weak_ptr<platform::ui::PopoverController> firstPopover = screen->popvCtl;
    // The sheet closes its own popover (as after copying a link): the opener is not told.
    screen->cmnShareVct->hidePopoverController();
    ui.advance(1);

    screen->shareFileWithSender(nullptr);
    ui.advance(1);
    ASSERT_NE(screen->cmnShareVct, nullptr);
    EXPECT_NE(screen->cmnShareVct, firstSheet.lock());
    EXPECT_TRUE(firstSheet.expired());
    EXPECT_TRUE(firstPopover.expired());
    screen->popvCtl->dismissPopoverAnimated(false);
    ui.advance(1);
}

TEST_F(BrowserHandOffTest, SharingCastingUploadAndViewingHandOverTheSelection) {
    const std::int64_t folder = folderId("Paged");
    auto picture = handRecord(701, "a.jpg", true, 1);
    const CAFileList shown = {picture, handRecord(702, "b.txt", true), handRecord(703, "c.mp3", true, 2),
                              handRecord(704, "d.jpg", true, 1)};
    // The share sheet, as the share screens would make it: the handed files are counted.
    std::size_t sheetFilesHanded = 0;
    bool sheetTablet = true;
    const ScopedHandOffs handOffsInstalled([&](FileListHandOffs& handOffs) {
        handOffs.shareSheet = [&](HandOffFiles files, std::string img, std::string url, std::string cache, HandOffFiles lists,
                                  bool tablet) {
            sheetFilesHanded = files.size();
            sheetTablet = tablet;
            auto sheet = std::make_shared<ShareFooterSheet>();
            sheet->file = files.empty() ? nullptr : files.front();
            sheet->img = std::move(img);
            sheet->imgUrl = std::move(url);
            sheet->cacheUrl = std::move(cache);
            sheet->shareFileLists = std::move(lists);
            return sheet;
        };
    });
    const auto screen = showList(folder, shown);

    // Share: nothing selected is refused; three files go to one share screen with the icon.
    screen->shareFileWithSender(nullptr);
    ASSERT_NE(lastAlert(), nullptr);
    EXPECT_EQ(lastAlert()->message(), "请选择分享的文件");
    lastAlert()->dismissWithClickedButtonIndex(0, false);
    select(*screen, {"a.jpg", "b.txt", "c.mp3"});
    screen->toolbarItemClicked(FileBrowserController::kOpShare, nullptr);
    ui.advance(1);
    const auto share = std::dynamic_pointer_cast<ShareFooterSheet>(navigation->topViewController());
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(sheetFilesHanded, 3u);
    EXPECT_FALSE(sheetTablet);
    EXPECT_EQ(share->file, picture);
    EXPECT_EQ(share->shareFileLists.size(), 4u);
    EXPECT_TRUE(share->imgUrl.empty());   // a picture without icon addresses: the facade's icon
    EXPECT_EQ(share->img, FileSystemManager::instance().getIconWithFile(*picture, 0));
    navigation->popViewController(false);
    ui.advance(1);

    // DLNA: only for one file; a picture opens the picture control screen.
    testsupport::RecordingDlnaHandOffs casting;
    screen->pushToDlna();
    EXPECT_EQ(screen->floatingController, nullptr);
    screen->cancelAllSelect();
    select(*screen, {"d.jpg"});
    screen->toolbarItemClicked(FileBrowserController::kOpDlna, nullptr);
    ui.advance(1);
    ASSERT_NE(screen->floatingController, nullptr);
    const auto picker =
        std::dynamic_pointer_cast<testsupport::RecordedDlnaPicker>(screen->floatingController->contentViewController());
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->files.size(), 2u);   // the pictures of the list
    EXPECT_EQ(picker->curIndex, 1);
    picker->choose(std::string("renderer"));
    ui.advance(1);
    EXPECT_EQ(screen->floatingController, nullptr);
    const auto control = std::dynamic_pointer_cast<testsupport::RecordedDlnaControl>(navigation->topViewController());
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->photos);
    EXPECT_EQ(control->selection.at("DLNACURINDEX").toInt(), 1);
    EXPECT_EQ(control->selection.at("DLNAMEDIACTR").toText(), "renderer");
    navigation->popViewController(false);
    ui.advance(1);

    // Upload sheet: pictures into the folder; the camera only when there is one.
    RecordingUploadStarter images;
    const auto sheet = screen->uploadActionWithDelegate(nullptr, screen->view());
    screen->baseSheetClickedButtonAtIndex(*sheet, 0);
    screen->baseSheetClickedButtonAtIndex(*sheet, 1);
    ASSERT_NE(lastAlert(), nullptr);
    EXPECT_EQ(lastAlert()->message(), "照相机不可用");
    lastAlert()->dismissWithClickedButtonIndex(0, false);
    images.cameraAvailable = true;
    screen->operationWithTag(2);
    ASSERT_EQ(images.picks.size(), 2u);
    EXPECT_EQ(images.picks[0].source, "library");
    EXPECT_EQ(images.picks[1].source, "camera");
    EXPECT_EQ(images.picks[1].folderId, folder);
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    ui.advance(1);

    // Viewing: a file row in normal browsing goes to the viewer dispatcher with the list. The screen
    // may have asked for the folder again on reappearing: its answer first, then the list shown.
    settle();
    postList(folder, 0, shown);
    settle();
    screen->cancelAllSelect();
    MediaOpenManager::resetRequests();
    screen->tableViewDidSelectRowAtIndexPath(*screen->myTableView, FileBrowserController::getIndexPathWithIndex(2));
    const auto opened = MediaOpenManager::requests();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].fileName, "b.txt");
    EXPECT_EQ(opened[0].listSize, 4u);
    EXPECT_EQ(opened[0].curFolder, folder);
}

TEST_F(BrowserHandOffTest, TheBaseOperationSheetOffersWhatTheSelectionAndClipboardAllow) {
    const std::int64_t folder = folderId("Thirty");
    const auto screen = showList(folder, {handRecord(801, "x.txt", true), handRecord(802, "y.txt", true)});
    const auto titles = [&] {
        std::vector<std::string> shown;
        for (const auto& data : screen->actionSheetTitles) shown.push_back(data.title);
        return shown;
    };
    select(*screen, {"x.txt"});
    auto sheet = screen->selectActionSheet();
    EXPECT_EQ(titles(), (std::vector<std::string>{"复制", "剪切", "重命名", "删除", "新建文件夹"}));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->tag(), FileBrowserController::kBaseOperationSheetTag);
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "取消");

    // "复制" copies: the paste bar is up.
    ui.advance(1);
    ui.tap("复制");
    ui.advance(1);
    EXPECT_EQ(screen->fbState(), 2);
    EXPECT_EQ(screen->indexPaths_copy, (std::vector<std::int64_t>{801}));

    // Elsewhere, with two selected and the clipboard full: paste offered, rename not.
    FileSystemManager::instance().helper()->setCopyCutSrcParentFolderId(-99);
    screen->setFbState(0);
    select(*screen, {"x.txt", "y.txt"});
    sheet = screen->selectActionSheet();
    EXPECT_EQ(titles(), (std::vector<std::string>{"复制", "粘贴", "剪切", "删除", "新建文件夹"}));
    ASSERT_NE(sheet, nullptr);
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    ui.advance(1);
    EXPECT_EQ(screen->fbState(), 1);
}

TEST_F(BrowserHandOffTest, RowTapsInMultipleSelectionToggleOnceAndTheLastOneDoesNotOpenTheFile) {
    const std::int64_t folder = folderId("Thirty");
    // Two rows in the middle of the screen, clear of the header and the operation bar.
    CAFileList list;
    for (int i = 0; i < 3; ++i) list.push_back(handRecord(910 + i, "pad" + std::to_string(i) + ".txt", true));
    list.push_back(handRecord(901, "one.txt", true));
    list.push_back(handRecord(902, "two.txt", true));
    const auto screen = showList(folder, list);
    const auto cellOf = [&](std::int64_t row) {
        return std::dynamic_pointer_cast<ShareFileCell>(
            ui.scrollToRow(*screen->myTableView, FileBrowserController::getIndexPathWithIndex(row)));
    };
    // A tap on the row's body, away from its select button (labels pass touches to the row).
    const auto tapRow = [&](std::int64_t row) { ui.tapAt(*cellOf(row), {200, 30}); };
    // The select button starts multiple selection; a tap on the button toggles once.
    ui.tap(*cellOf(4)->selectButton);
    EXPECT_EQ(screen->fbState(), 1);
    EXPECT_EQ(screen->selectedIndexPaths.size(), 1u);
    // A tap on another row's name marks it; on the first row's name unmarks it.
    tapRow(5);
    EXPECT_EQ(screen->selectedIndexPaths.size(), 2u);
    EXPECT_TRUE(cellOf(5)->customSelected());
    tapRow(4);
    ASSERT_EQ(screen->selectedIndexPaths.size(), 1u);
    EXPECT_EQ(screen->selectedIndexPaths.front().row, 5);
    // Unmarking the last row ends selection; the same tap opens nothing.
    MediaOpenManager::resetRequests();
    tapRow(5);
    ui.advance(1);
    EXPECT_EQ(screen->fbState(), 0);
    EXPECT_TRUE(screen->selectedIndexPaths.empty());
    EXPECT_TRUE(MediaOpenManager::requests().empty());
    // In normal browsing the next tap opens the file.
    tapRow(5);
    ui.advance(1);
    ASSERT_EQ(MediaOpenManager::requests().size(), 1u);
    EXPECT_EQ(MediaOpenManager::requests().front().fileName, "two.txt");
}

}  // namespace
}  // namespace browsertest
