// The photos without a shoot time against the emulator: paging of 30 and the whole-page reload after
// deletions, the delete sheet and request, the limits of 200, setting the shoot time, the select
// entry on an empty page, the tab bar notices, the viewer and the empty state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "UI/CommonUI/BaseListController/BaseSelectUIController.h"
#include "backup/screens/PhotoBackUpViewController.h"
#include "files/FileOper.h"
#include "files/browser/browser_test_support.h"
#include "files/recording_upload_starter.h"
#include "photos/albums/AlbumDetailListRows.h"
#include "photos/albums/AlbumScreensSetup.h"
#include "photos/service/PhotoServiceCenter.h"
#include "photos/timeline/PhotoListViewController.h"
#include "photos/timeline/PhotoTabPages.h"
#include "photos/timeline/PhotoSetDateMaskViewController.h"
#include "UI/CommonUI/controls/CLSegmentedViewController.h"
#include "photos/albums/UnkonwnPhotoListWorker.h"
#include "photos/albums/UnknownPhotoViewController.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/alert_view.h"
#include "server/store_statement.h"
#include "shell/base/RightMaskViewController.h"
#include "viewers/CloudPhotoBrowserVariants.h"
#include "viewers/ViewerAlbumScreens.h"

namespace {

constexpr const char* kUnknownListPath = "/photo/listPhotoFile.action";
constexpr const char* kUnknownShootTimePath = "/photo/setShootTime.action";
constexpr const char* kUnknownDeletePath = "/batchDeleteFile.action";

class UnknownPhotoScreenTest : public browsertest::BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        useMaskWindow();
        tabbarToken = platform::NotificationCenter::defaultCenter().observe(
            kSetTabbarHiddenNotification, nullptr, [this](const platform::Notification& note) {
                tabbarHidden.push_back(note.userInfo.at(kTabbarHiddenKey).toBool());
            });
        datePhotosOfEarlierTests();
        installUnknownTimePage();
    }
    void TearDown() override {
        setUnknownTimePageFactory(nullptr);
        if (screen) {
            if (screen->photoSetDateView) screen->photoSetDateView->clear();
            screen->cancelMutilSelect();
            navigation->popToRootViewController(false);
        }
        ui.advance(2);
        settle();
        screen.reset();
        tabbarToken.reset();
        PhotoServiceCenter::instance().processLogout();
        maskWindow->setHidden(true);
        maskWindow.reset();
        BrowserTest::TearDown();
    }

    // Every picture already in the space gets a shoot time, so each test sees only its own.
    static void datePhotosOfEarlierTests() {
        emu::Store store(dataDir());
        const auto user = store.userByLogin(browsertest::kLogin);
        store.prepare("INSERT OR REPLACE INTO photo_shoot_times(user_id, file_id, shoot_time) "
                      "SELECT user_id, id, created FROM entries WHERE user_id = ? AND media_type IN (1, 3)")
            .bind(user->id)
            .step();
    }
    // `count` pictures without a shoot time, newest first.
    static std::vector<emu::Id> seedUndated(const std::string& name, int count) {
        emu::Store store(dataDir());
        const auto user = store.userByLogin(browsertest::kLogin);
        const auto now = static_cast<std::int64_t>(platform::currentDate().secondsSince1970) - 3600;
        std::vector<emu::Id> ids;
        store.transaction([&] {
            const auto folder = store.addFolder(user->id, emu::kRootFolder, "undated-" + name, now);
            for (int i = 0; i < count; ++i)
                ids.push_back(store.addFile(user->id, folder, name + "-" + std::to_string(i) + ".jpg",
                                            name + std::to_string(i), false, now - i));
        });
        return ids;
    }

    void openPage() {
        screen = std::make_shared<UnknownPhotoViewController>();
        screen->selectionStateBlock = [this](bool on) { selectionStates.push_back(on); };
        navigation->pushViewController(screen, false);
        ui.advance(0);
        waitLoaded();
    }
    void waitLoaded() {
        EXPECT_TRUE(runMainUntil([&] {
            platform::RunLoop::main().post([] {});
            return screen->isDataLoaded && !screen->reloading;
        }));
        settle();
        ui.advance(0.5);
    }
    void enterMultiSelect() {
        screen->showRightMaskView();
        ui.advance(1);
        screen->rightMaskSelectType(4);
        ui.advance(0.5);
    }
    bool toastShown(const std::string& text) {
        return runMainUntil([&] {
            settle();
            ui.advance(0);
            return ui.findByText(text) != nullptr;
        });
    }
    std::pair<std::string, std::string> lastPage() {
        const auto request = server().lastRequest(kUnknownListPath);
        if (!request) return {};
        EXPECT_EQ(request->param("phType"), "1");
        return {request->param("pageNum").value_or(""), request->param("pageSize").value_or("")};
    }
    void answerSheet(const std::string& title) {
        const auto sheet = ui.findByClass("KestoActionSheet");
        ASSERT_TRUE(sheet);
        for (const auto& view : ui.views(title))
            for (auto up = view; up; up = up->superview())
                if (up == sheet) {
                    ui.tap(*view);
                    ui.advance(1);
                    return;
                }
        FAIL() << "no \"" << title << "\" in the sheet";
    }
    static std::vector<std::shared_ptr<CARespPhotoFile>> records(const std::vector<emu::Id>& ids, bool dated) {
        std::vector<std::shared_ptr<CARespPhotoFile>> list;
        for (const auto id : ids) {
            auto photo = std::make_shared<CARespPhotoFile>();
            photo->fileId = id;
            photo->fileName = std::to_string(id) + ".jpg";
            if (dated) photo->shootTime = platform::Date{1.6e9};
            list.push_back(std::move(photo));
        }
        return list;
    }
    void showRecords(std::vector<std::shared_ptr<CARespPhotoFile>> list) {
        screen->justReloadWithNoTimePhotoList(std::move(list));
        ui.advance(0.5);
    }

    std::shared_ptr<UnknownPhotoViewController> screen;
    std::shared_ptr<platform::NotificationCenter::Token> tabbarToken;
    std::vector<bool> tabbarHidden;
    std::vector<bool> selectionStates;
};

TEST_F(UnknownPhotoScreenTest, PagesOfThirtyAndAWholeReloadAfterDeleting) {
    const auto ids = seedUndated("Paged", 33);
    server().clearRequests();
    openPage();
    EXPECT_EQ(lastPage(), (std::pair<std::string, std::string>{"1", "30"}));
    ASSERT_EQ(screen->dataListSource.size(), 30u);
    // One headerless run of strips, the colours alternating from entry 0.
    EXPECT_FALSE(ui.findByText("未知时间"));
    const auto worker = std::dynamic_pointer_cast<UnkonwnPhotoListWorker>(screen->albumDetailListWorker);
    ASSERT_TRUE(worker);
    const auto& sections = worker->currentListWokerData()->sectionDataList;
    ASSERT_EQ(sections.size(), 1u);
    ASSERT_EQ(sections[0]->itemDataList.size(), 8u);
    EXPECT_EQ(screen->dataTableView()->rectForHeaderInSection(0).height(), 0);
    const auto table = worker->defColorsArray();
    for (std::size_t k = 0; k < 3; ++k) {
        const auto strip = std::dynamic_pointer_cast<AlbumDetailListItemData>(sections[0]->itemDataList[k]);
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->albumWorkerData->colors, table[k % 2]) << k;
    }
    EXPECT_NE(table[0], table[1]);
    keepRender("unknown-photos.png");

    screen->moreloadTableViewDataSource();
    waitLoaded();
    EXPECT_EQ(lastPage(), (std::pair<std::string, std::string>{"2", "30"}));
    EXPECT_EQ(screen->dataListSource.size(), 33u);

    // Back to one page, then three deleted: the next page is everything up to page 2 at once.
    screen->refreshTableViewDataSource();
    waitLoaded();
    ASSERT_EQ(screen->dataListSource.size(), 30u);
    enterMultiSelect();
    EXPECT_FALSE(screen->isNormalState());
    for (std::int64_t p = 0; p < 3; ++p) {
        const auto icon = SelectIndex::icon(0, 0, p);
        screen->imageListSelectabel->selectIconItemPos(icon, true);
        screen->onSelectIconItem(icon, true);
    }
    ui.advance(0.5);
    keepRender("unknown-photos-select.png");
    server().clearRequests();
    screen->didSelecteOper(FileOper::FileOperWithType(3));
    ui.advance(1);
    EXPECT_TRUE(ui.findByText("将同时删除云盘文件"));
    answerSheet("删除3个文件");
    EXPECT_TRUE(toastShown("图片删除成功"));
    EXPECT_TRUE(runMainUntil([&] {
        settle();
        return screen->dataListSource.size() == 27u;
    }));
    EXPECT_EQ(server().requestCount(kUnknownDeletePath), 1);
    EXPECT_EQ(server().lastRequest(kUnknownDeletePath)->method, "POST");
    for (const auto& entry : screen->dataListSource) {
        const auto photo = std::dynamic_pointer_cast<CARespPhotoFile>(entry);
        ASSERT_TRUE(photo);
        EXPECT_NE(photo->fileId, ids[0]);
        EXPECT_NE(photo->fileId, ids[2]);
    }
    EXPECT_TRUE(screen->isNormalState());
    EXPECT_EQ(tabbarHidden, (std::vector<bool>{true, false}));
    EXPECT_EQ(selectionStates, (std::vector<bool>{true, false}));

    screen->moreloadTableViewDataSource();
    waitLoaded();
    EXPECT_EQ(lastPage(), (std::pair<std::string, std::string>{"1", "60"}));
    EXPECT_EQ(screen->dataListSource.size(), 30u);
}

TEST_F(UnknownPhotoScreenTest, LimitsOfTwoHundredAndTheShootTimeOfTheUndatedOnly) {
    const auto ids = seedUndated("Limits", 201);
    openPage();
    // 201 selected: refused, nothing asked, the selection and the mode stay.
    showRecords(records(ids, false));
    enterMultiSelect();
    screen->imageListSelectabel->selectAllItem(true);
    ASSERT_EQ(screen->getSelectFiles().size(), 201u);
    server().clearRequests();
    screen->didSelecteOper(FileOper::FileOperWithType(3));
    EXPECT_TRUE(toastShown("单次最多只能删除200张照片哦~"));
    EXPECT_FALSE(ui.findByClass("KestoActionSheet"));
    screen->setPhotoDate(platform::Date{1.6e9});
    EXPECT_TRUE(toastShown("单次最多只能设置200张照片哦~"));
    ui.advance(2);
    screen->addPhotoToAlbum();
    EXPECT_TRUE(toastShown("单次最多只能添加200张照片哦~"));
    EXPECT_EQ(server().requestCount(kUnknownDeletePath), 0);
    EXPECT_EQ(server().requestCount(kUnknownShootTimePath), 0);
    EXPECT_EQ(screen->getSelectFiles().size(), 201u);
    EXPECT_FALSE(screen->isNormalState());
    screen->cancelMutilSelect();

    // 250 selected, 150 of them still without a shoot time: those 150 get it and leave the page.
    std::vector<emu::Id> undated(ids.begin(), ids.begin() + 150);
    auto shown = records(undated, false);
    for (auto& photo : records(std::vector<emu::Id>(ids.begin() + 150, ids.begin() + 200), true)) shown.push_back(photo);
    for (auto& photo : records(std::vector<emu::Id>(ids.begin() + 150, ids.begin() + 200), true)) shown.push_back(photo);
    showRecords(shown);
    ui.advance(2);
    enterMultiSelect();
    screen->imageListSelectabel->selectAllItem(true);
    ASSERT_EQ(screen->getSelectFiles().size(), 250u);
    server().clearRequests();
    screen->setPhotoDate(platform::Date{1.6e9});
    EXPECT_TRUE(toastShown("设置时间成功"));
    const auto request = server().lastRequest(kUnknownShootTimePath);
    ASSERT_TRUE(request);
    std::string expected;
    for (const auto id : undated) expected += (expected.empty() ? "" : ";") + std::to_string(id);
    EXPECT_EQ(request->param("phFileIdList"), expected);
    EXPECT_TRUE(screen->isNormalState());
    EXPECT_TRUE(runMainUntil([&] {
        settle();
        for (const auto& entry : screen->dataListSource)
            if (std::dynamic_pointer_cast<CARespPhotoFile>(entry)->fileId == undated[0]) return false;
        return true;
    }));

    // A failed deletion keeps the list.
    showRecords(records(std::vector<emu::Id>(ids.begin() + 150, ids.end()), false));
    enterMultiSelect();
    screen->imageListSelectabel->selectIconItemPos(SelectIndex::icon(0, 0, 0), true);
    server().failNextRequests(kUnknownDeletePath, 1, "InternalError", 500);
    screen->didSelecteOper(FileOper::FileOperWithType(3));
    ui.advance(1);
    answerSheet("删除1个文件");
    EXPECT_TRUE(toastShown("图片删除失败"));
    EXPECT_EQ(screen->dataListSource.size(), 51u);
}

TEST_F(UnknownPhotoScreenTest, TheOperationsRunThroughTheInterceptors) {
    const auto ids = seedUndated("Opers", 2);
    openPage();
    enterMultiSelect();
    screen->imageListSelectabel->selectIconItemPos(SelectIndex::icon(0, 0, 0), true);
    std::vector<std::uint64_t> offered;
    for (const auto& oper : screen->getMutilSelectOperList()) offered.push_back(oper->operType());
    EXPECT_EQ(offered, (std::vector<std::uint64_t>{26, 30, 28, 3}));
    AlbumChooserFiles handed;
    const auto chooser = std::make_shared<platform::ui::ViewController>();
    installAlbumChooserMakers(
        [&](AlbumChooserFiles files) {
            handed = std::move(files);
            return chooser;
        },
        nullptr);
    std::vector<std::uint64_t> seen;
    using Oper = void(UnknownPhotoViewController&, const std::shared_ptr<FileOper>&);
    const auto hook = platform::Interceptors::install<Oper>(
        "UnknownPhotoViewController", "UnknownPhotoViewController::didSelecteOper",
        platform::Interceptors::Scope::ClassAndSubclasses,
        [&](UnknownPhotoViewController& target, const std::shared_ptr<FileOper>& oper,
            const platform::Interceptors::Next<Oper>& next) {
            seen.push_back(oper->operType());
            next(target, oper);
        });
    screen->didSelecteOper(FileOper::FileOperWithType(28));
    ui.advance(1);
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{28}));
    ASSERT_TRUE(screen->photoSetDateView);
    EXPECT_TRUE(screen->photoSetDateView->view()->superview());
    screen->didSelecteOper(FileOper::FileOperWithType(28));   // closes the panel
    ui.advance(1);
    screen->didSelecteOper(FileOper::FileOperWithType(30));
    ui.advance(1);
    EXPECT_TRUE(screen->isNormalState());
    EXPECT_EQ(navigation->presentedViewController(), chooser);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0]->fileId, ids[0]);
    navigation->dismissViewController(false);
    installAlbumChooserMakers(nullptr, nullptr);
    platform::Interceptors::remove(hook);
}

TEST_F(UnknownPhotoScreenTest, UploadsGoToTheCloudPhotosAndTheCameraOnlyWhenThereIsOne) {
    RecordingUploadStarter starter;
    seedUndated("Uploads", 1);
    openPage();
    screen->cameraUploadAction();   // no camera: the alert, nothing started
    ASSERT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::ui::AlertView::visibleAlerts()[0]->message(), "照相机不可用");
    platform::ui::AlertView::visibleAlerts()[0]->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(starter.picks.empty());
    starter.cameraAvailable = true;
    screen->cameraUploadAction();
    screen->imageUploadAction();
    ASSERT_EQ(starter.picks.size(), 2u);
    EXPECT_EQ(starter.picks[0].source, "cloud camera");
    EXPECT_EQ(starter.picks[1].source, "cloud photos");
}

TEST_F(UnknownPhotoScreenTest, TheThirdOfFivePhotosOpensTheViewerAtIndexTwo) {
    seedUndated("Five", 5);
    openPage();
    ASSERT_EQ(screen->dataListSource.size(), 5u);
    screen->didSelectedPhotoFile(std::dynamic_pointer_cast<CARespFile>(screen->dataListSource[2]));
    ui.advance(1);
    const auto viewer = std::dynamic_pointer_cast<NoTimePhotoBrowser>(navigation->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->currentIndex(), 2u);
    EXPECT_EQ(viewer->numberOfPhotos(), 5u);
}

TEST_F(UnknownPhotoScreenTest, AnEmptyPageInvitesToBackUpAndCannotBeSelected) {
    DateImageListWorkerViewController::setBackupHomeFactory([] { return std::make_shared<PhotoBackUpViewController>(); });
    openPage();
    EXPECT_TRUE(screen->dataListSource.empty());
    EXPECT_TRUE(ui.findByText("您的Aurin云中没有照片哦，快来备份吧！"));
    keepRender("unknown-photos-empty.png");
    screen->showRightMaskView();
    ui.advance(1);
    screen->rightMaskSelectType(4);
    ui.advance(1);
    EXPECT_TRUE(screen->isNormalState());
    EXPECT_TRUE(tabbarHidden.empty());
    EXPECT_TRUE(selectionStates.empty());
    screen->showRightMaskView();   // closes the menu
    ui.advance(1);
    const auto button = ui.findByText("备份照片");
    ASSERT_TRUE(button);
    ui.tap(*button);
    ui.advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<PhotoBackUpViewController>(navigation->topViewController()));
    DateImageListWorkerViewController::setBackupHomeFactory(nullptr);
}

TEST_F(UnknownPhotoScreenTest, LeavingInMultiSelectShowsTheTabBarAndLoadErrorsToast) {
    seedUndated("Leave", 3);
    openPage();
    enterMultiSelect();
    ASSERT_FALSE(screen->isNormalState());
    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    ui.advance(1);
    EXPECT_TRUE(screen->isNormalState());
    EXPECT_EQ(tabbarHidden, (std::vector<bool>{true, false}));
    EXPECT_EQ(selectionStates, (std::vector<bool>{true, false}));
    navigation->popViewController(false);
    ui.advance(1);
    for (const auto& [code, text] : std::vector<std::pair<std::int64_t, std::string>>{
             {3002, "网络异常"}, {3004, "含有无法识别的文件名，列表打开失败"}, {2, "加载失败,请重试"}}) {
        SCOPED_TRACE(code);
        screen->processLoadPhotoResponse({}, CloudAPIError::errorWithCode(code), false);
        EXPECT_TRUE(toastShown(text));
        EXPECT_EQ(screen->dataListSource.size(), 3u);
        ui.advance(3);
    }
}

}  // namespace

namespace {

TEST_F(UnknownPhotoScreenTest, TheSecondSegmentOfThePhotosPageShowsThePage) {
    seedUndated("Segment", 2);
    auto page = std::make_shared<PhotoListViewController>();
    navigation->pushViewController(page, false);
    ui.advance(1);
    ASSERT_TRUE(page->segmentedViewController);
    page->segmentedViewController->segmentAction(1);
    ui.advance(1);
    screen = std::dynamic_pointer_cast<UnknownPhotoViewController>(page->currentViewController.lock());
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->view()->window());
    waitLoaded();
    EXPECT_EQ(screen->dataListSource.size(), 2u);
}

}  // namespace
