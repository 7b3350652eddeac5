// The tablet frame: the split root and its first orientation question, the section column with its
// title highlight, detail tips and modal sections, the detail column's choice of viewer, and the
// head picture after sign-in against the emulator.
#include <gtest/gtest.h>

#include "media/screens/MoviePlayerViewController.h"
#include "media/screens/MusicPlayController.h"

#include "share/screens/ShareListTables.h"

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "groupspace/screens/files/GroupSpacePhotoBrowsers.h"
#include "viewers/PhotoViewerFactory.h"
#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "account/UserManagerNotifications.h"
#include "backup/screens/GuidePageBackUpViewController.h"
#include "files/screens/FavoritedListController_iPad.h"
#include "files/screens/FileManagerViewController_iPad.h"
#include "files/screens/StarFileListController_iPad.h"
#include "photos/tablet/DateImageListViewController.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/http.h"
#include "platform/net/reachability.h"
#include "UI/CommonUI/popups/ToolView.h"
#include "platform/ui/autorotation.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/popover_controller.h"
#include "server/emulator.h"
#include "shell/CloudVeltoViewController_iPad.h"
#include "shell/DetailShowViewController_iPad.h"
#include "shell/MainViewController_iPad.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "settings/screens/InAppSetting.h"
#include "shell/ShowNewMarkManager.h"
#include "shell/base/TabletDetailPane.h"
#include "shell_fixture.h"
#include "support/sandbox_fixture.h"
#include "security/screens/SecurityScreens.h"
#include "security/screens/SecurityViewers.h"
#include "viewers/CloudPhotoBrowser.h"
#include "viewers/CloudPhotoBrowserVariants.h"
#include "viewers/FullScreenViewController.h"
#include "viewers/PreviewDocumentController.h"
#include "viewers/PreviewDocumentVariants.h"

using platform::ui::InterfaceOrientation;

namespace {

// Sets only the id, name and group space. The default group space 0 means a file outside any group
// space: in the viewer test "b.jpg" with 0 opens the plain browser, with 7 the group one. Two
// calls with the same id give two separate objects, which the tests use to tell a match by value
// from a match by pointer.
std::shared_ptr<CARespFile> tabletFile(std::int64_t id, const std::string& name, std::int64_t groupSpace = 0) {
    auto file = std::make_shared<CARespFile>();
    file->fileId = id;
    file->fileName = name;
    file->groupSpaceId = groupSpace;
    return file;
}

// The class of a screen, else empty.
std::string tabletScreenName(const std::shared_ptr<platform::ui::ViewController>& screen) {
    // A null screen gives "", so a comparison with an expected class name fails as an ordinary
    // check instead of crashing.
    return screen ? std::string(screen->className()) : std::string();
}

// Puts a freshly loaded split frame at the root of the main window for each test, with a signed-in
// user record that has only a login name. Tests drive it through taps, notifications or direct
// calls, then read the outcome back through the small accessors below. The user record, the modal
// stack and the screen orientation are shared by the whole process, so TearDown has to put them
// back.
class TabletFrameTest : public shelltest::TabletShellTest {
protected:
    void SetUp() override {
        TabletShellTest::SetUp();
        user = std::make_shared<CARespUserInfo>();
        user->loginName = "demo";
        // The record is set before the frame loads because the personal space opens its list only
        // when a user record exists. Without it the frame would start with no list in the content
        // area.
        APIUtil::setUserInfo(user);
        frame = CloudVeltoViewController_iPad::load();
        mainWindow()->setRootViewController(frame);
        ui.advance(0.5);
    }
    void TearDown() override {
        // Presented screens and custom modals come down while the frame is still at the root. The
        // modal manager outlives the test, so a settings screen left in it would show up in the
        // next one.
        if (const auto presented = frame->presentedViewController()) frame->dismissViewController(false);
        while (!UICustomModalManager::instance().modalVCArr().empty()) UICustomModalManager::instance().dismissCustomModal();
        ui.advance(0.5);
        // Running operations are finished first, then whatever they left on the main loop is run,
        // while the frame still exists. The other order could leave a late result to arrive in a
        // later test.
        CloudAPITaskManager::instance().waitUntilAllOperationsAreFinished();
        platform::RunLoop::main().runUntilIdle();
        mainWindow()->setRootViewController(nullptr);
        frame.reset();
        // Cleared only after the frame is gone, so that no section reacts to a missing record.
        APIUtil::setUserInfo(nullptr);
        APIUtil::setUserInfoExt(nullptr);
        // The screen object is shared, and the orientation test leaves it in landscape.
        platform::ui::Screen::main().setOrientation(InterfaceOrientation::Portrait);
        TabletShellTest::TearDown();
    }

    const std::shared_ptr<MainViewController_iPad>& master() const { return frame->rootViewController_ipad; }
    const std::shared_ptr<DetailShowViewController_iPad>& detail() const { return frame->detailviewController_ipad; }
    // Null as long as the section column has no content navigation. Callers compare the pointer
    // itself, which shows whether a section replaced its list or left it alone.
    std::shared_ptr<platform::ui::ViewController> content() const {
        return master()->nav ? master()->nav->topViewController() : nullptr;
    }
    // The tip picture the detail column shows; empty when the tip is hidden.
    std::string tipShown() const {
        const auto& tip = detail()->foldTipView;
        // The picture is the first subview and any text comes after it, so the front view's
        // accessibility label names the tip.
        if (!tip || tip->isHidden() || tip->subviews().empty()) return {};
        return tip->subviews().front()->accessibilityLabel();
    }
    // Reads the alpha of the eight section titles in a fixed order, which gives the indexes used
    // in all the tests: 0 is the personal space, 1 starred files, 2 group spaces, 3 downloads, 4
    // photos, 5 shares, 6 activity and 7 settings.
    std::vector<double> titleAlphas() const {
        std::vector<double> alphas;
        for (const auto& button : {master()->cloudBtn, master()->heartBtn, master()->spaceBtn, master()->downloadBtn,
                                   master()->photoBtn, master()->shareBtn, master()->squareBtn, master()->setBtn})
            alphas.push_back(button->titleLabel()->textColor().alpha);
        return alphas;
    }
    // The expected alphas when exactly one title is lit. For example, highlighted(2) is 1.0 at the
    // third place and kTitleAlphaDimmed elsewhere, so comparing whole vectors also catches a
    // former title that stayed lit. The index must be below kSectionCount, since operator[] does
    // not check it.
    static std::vector<double> highlighted(std::size_t index) {
        std::vector<double> alphas(MainViewController_iPad::kSectionCount, MainViewController_iPad::kTitleAlphaDimmed);
        alphas[index] = 1.0;
        return alphas;
    }

    std::shared_ptr<CARespUserInfo> user;
    std::shared_ptr<CloudVeltoViewController_iPad> frame;
};

TEST_F(TabletFrameTest, FirstOrientationQuestionIsAnsweredYesAndLaterOnesByTheLandscapeRule) {
    // The mark belongs to the class, not to this frame, so an earlier test or the loading in SetUp
    // may already have used up the first question.
    CloudVeltoViewController_iPad::forgetFirstOrientationQuestion();   // as in a new process
    auto& screen = platform::ui::Screen::main();
    // Upside down is chosen because the landscape rule would refuse it, so a yes can only come
    // from the first question.
    EXPECT_TRUE(platform::ui::deviceDidTurn(InterfaceOrientation::PortraitUpsideDown));   // the first: yes
    EXPECT_EQ(screen.orientation(), InterfaceOrientation::PortraitUpsideDown);
    EXPECT_FALSE(platform::ui::deviceDidTurn(InterfaceOrientation::Portrait));
    // A refused turn leaves the screen as it was, here still upside down.
    EXPECT_EQ(screen.orientation(), InterfaceOrientation::PortraitUpsideDown);
    EXPECT_TRUE(platform::ui::deviceDidTurn(InterfaceOrientation::LandscapeLeft));
    EXPECT_EQ(screen.orientation(), InterfaceOrientation::LandscapeLeft);
    EXPECT_TRUE(platform::ui::deviceDidTurn(InterfaceOrientation::LandscapeRight));
    // Asked directly, the frame gives the same answer as through a device turn: the first question
    // is over and portrait is refused.
    EXPECT_FALSE(frame->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::Portrait));
    EXPECT_EQ(frame->supportedInterfaceOrientations(), unsigned{platform::ui::InterfaceOrientationMaskLandscape});
}

TEST_F(TabletFrameTest, TheFrameIsTheDetailOwnerAtTheRootAndStartsOnThePersonalSpace) {
    // The cast gives both sides the same pointer type. The pane is found through the window's
    // root, which the end of this test shows by taking the frame away.
    EXPECT_EQ(TabletDetailPane::current(), std::static_pointer_cast<TabletDetailPane>(detail()));
    EXPECT_EQ(master()->detailViewController, detail());
    EXPECT_TRUE(std::dynamic_pointer_cast<FileManagerViewController_iPad>(content()));
    EXPECT_EQ(tipShown(), "uploadTip");
    // The label alone would also match if the picture had failed to load; the width shows that a
    // real image is behind it.
    EXPECT_DOUBLE_EQ(detail()->foldTipView->subviews().front()->frame().width(), 120);   // the bundle's picture
    EXPECT_TRUE(detail()->isNavigationBarHidden());
    EXPECT_EQ(titleAlphas(), highlighted(0));
    EXPECT_EQ(master()->toolView->curTabButton(), master()->cloudBtn);
    EXPECT_EQ(master()->lfTag, 1);
    EXPECT_DOUBLE_EQ(master()->personBtn->layer()->cornerRadius(), 25.0);

    mainWindow()->setRootViewController(nullptr);   // no frame at the root: no detail column
    EXPECT_FALSE(TabletDetailPane::current());
    mainWindow()->setRootViewController(frame);
}

// Walks the sections that fill the content area. Photos, activity and settings open over the frame
// instead and have their own test.
TEST_F(TabletFrameTest, EachSectionHighlightsItsTitleSetsItsTipAndFillsTheContentArea) {
    using Check = std::function<bool(const std::shared_ptr<platform::ui::ViewController>&)>;
    // Compares by class name, where the other checks use a cast, which also accepts subclasses.
    // The lambda keeps only the pointer, which is fine for string literals.
    const auto named = [](const char* name) -> Check {
        return [name](const auto& screen) { return tabletScreenName(screen) == name; };
    };
    struct Case {
        const char* title;
        std::size_t highlight;
        const char* tip;
        Check content;
    };
    // The personal space comes last because the frame starts on it. Tapped first, it would pass
    // even if the tap did nothing.
    const std::vector<Case> cases{
        {"心标文件", 1, "starTip", [](const auto& s) { return bool(std::dynamic_pointer_cast<StarFileListController_iPad>(s)); }},
        {"群空间", 2, "spaceTip", named("GroupSpacesViewController")},
        {"下载文件", 3, "downloadTip",
         [](const auto& s) { return bool(std::dynamic_pointer_cast<FavoritedListController_iPad>(s)); }},
        {"我的分享", 5, "shareTip",
         [](const auto& s) { return bool(std::dynamic_pointer_cast<ReceiveShareListController_iPad>(s)); }},
        {"个人空间", 0, "uploadTip",
         [](const auto& s) { return bool(std::dynamic_pointer_cast<FileManagerViewController_iPad>(s)); }},
    };
    // A copy that keeps the first navigation alive, so a new one could not be created at the same
    // address and pass as the old one.
    const auto navigation = master()->nav;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ui.tap(c.title);
        ui.advance(0.3);
        EXPECT_EQ(titleAlphas(), highlighted(c.highlight));
        EXPECT_EQ(tipShown(), c.tip);
        EXPECT_TRUE(c.content(content()));
        EXPECT_EQ(master()->nav, navigation);   // one content navigation, its whole stack replaced
        // After each tap one screen is on the stack. If sections were pushed, the size would grow
        // from tap to tap.
        EXPECT_EQ(master()->nav->viewControllers().size(), 1u);
        EXPECT_FALSE(master()->nav->isNavigationBarHidden());
        EXPECT_EQ(master()->nav->view()->frame().size, master()->leftContentView->bounds().size);
    }
}

TEST_F(TabletFrameTest, PhotoAndActivitySectionsPresentAModalAndLeaveContentAndTip) {
    // Starts from a section other than the initial one, so "starTip" and its list later prove that
    // nothing fell back to the personal space.
    ui.tap("心标文件");
    ui.advance(0.3);
    const auto list = content();
    for (const auto& [title, name, index] : std::vector<std::tuple<const char*, const char*, std::size_t>>{
             {"照片", "DateImageListViewController_iPad", 4}, {"活动", "SquareViewController_iPad", 6}}) {
        SCOPED_TRACE(title);
        ui.tap(title);
        ui.advance(0.6);
        const auto presented = std::dynamic_pointer_cast<platform::ui::NavigationController>(frame->presentedViewController());
        // Stops the test here, as the lines below use the pointer.
        ASSERT_TRUE(presented);
        EXPECT_EQ(tabletScreenName(presented->topViewController()), name);
        // Only the photo section has a timeline; for the activity screen the cast gives null and
        // the folder check is skipped.
        if (const auto timeline = std::dynamic_pointer_cast<DateImageListViewController_iPad>(presented->topViewController()))
            EXPECT_EQ(std::make_pair(timeline->currentFolderId, timeline->currentSFolderId),
                      std::make_pair(std::int64_t{-11}, std::int64_t{-20001}));
        EXPECT_EQ(presented->navigationBar()->barTintColor(), platform::Color::white());
        EXPECT_EQ(content(), list);
        EXPECT_EQ(tipShown(), "starTip");
        // The title is lit even though the content stays with the former section, so highlight and
        // content may name different sections.
        EXPECT_EQ(titleAlphas(), highlighted(index));
        // Closed before the next round, or the frame would still report this navigation as its
        // presented screen.
        frame->dismissViewController(false);
        ui.advance(0.3);
    }

    ui.tap("设置");   // the settings screen as a custom modal; the content and the tip stay
    ui.advance(0.5);
    // back() on an empty vector is undefined, so an empty stack must end the test first.
    ASSERT_FALSE(UICustomModalManager::instance().modalVCArr().empty());
    const auto settings = UICustomModalManager::instance().modalVCArr().back()->popController->contentViewController();
    const auto settingsNavigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(settings);
    ASSERT_TRUE(settingsNavigation);
    // The settings screen is the shared one that InAppSetting holds, not a new one made for each
    // tap.
    EXPECT_EQ(settingsNavigation->topViewController(), InAppSetting::instance().appSettingsViewController());
    EXPECT_EQ(content(), list);
    EXPECT_EQ(tipShown(), "starTip");
    EXPECT_EQ(titleAlphas(), highlighted(7));
}

TEST_F(TabletFrameTest, APhotoSectionThatGetsItsFilesAfterClosingIsStillReleased) {
    ui.tap("照片");
    ui.advance(0.6);
    auto presented = std::dynamic_pointer_cast<platform::ui::NavigationController>(frame->presentedViewController());
    ASSERT_TRUE(presented);
    auto timeline = std::dynamic_pointer_cast<DateImageListViewController_iPad>(presented->topViewController());
    ASSERT_TRUE(timeline);
    // The navigation holds its stack, so this reference must go too, or the timeline would outlive
    // its closing because of the test itself.
    presented.reset();
    frame->dismissViewController(false);
    ui.advance(0.3);
    // A listing still under way keeps the screen and hands its sorted files back after it closed.
    timeline->sortFileListResult({tabletFile(1, "a.jpg"), tabletFile(2, "b.jpg")});
    ui.advance(0.3);
    // Guards the point of the test: without rows there would be no grids that could hold on to the
    // screen, and the release below would prove little.
    ASSERT_GT(timeline->myTableView->visibleCells().size(), 1u);   // its day rows were made
    // Weak references are taken while the screen is alive. Once the last strong one is reset
    // below, they expire only if no row, grid or callback still owns the screen or its view.
    const std::weak_ptr<DateImageListViewController_iPad> screen = timeline;
    const std::weak_ptr<platform::ui::View> view = timeline->view();
    timeline.reset();
    EXPECT_TRUE(screen.expired());
    EXPECT_TRUE(view.expired());   // its views go with it, the day rows' grids among them
}

TEST_F(TabletFrameTest, SignInNotificationSelectsThePersonalSpaceOnlyWithAUserRecord) {
    // Removes the record that SetUp placed. The frame itself was loaded with it, so its personal
    // space list was already open.
    APIUtil::setUserInfo(nullptr);
    ui.tap("群空间");
    ui.advance(0.3);
    const auto spaces = content();
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(UMUserLoginDidFinishedNotification, nullptr);   // no record: only the head picture
    ui.advance(0.3);
    // The same pointer and the same tab show that the notification selected nothing.
    EXPECT_EQ(content(), spaces);
    EXPECT_EQ(master()->toolView->curTabButton(), master()->spaceBtn);
    EXPECT_EQ(master()->headPictureUrl, "");

    ui.tap("个人空间");   // not signed in: the highlight and the tip change, no list opens
    ui.advance(0.3);
    EXPECT_EQ(content(), spaces);
    EXPECT_EQ(tipShown(), "uploadTip");
    EXPECT_EQ(titleAlphas(), highlighted(0));

    // Moves away from the personal space again, so that the checks after the notification can only
    // pass if the notification itself selected it.
    ui.tap("群空间");
    APIUtil::setUserInfo(user);
    // The backup guide follows a sign-in on phones only: none here while its mark is unset.
    ShowNewMarkManager::instance().setShowMarkWithTag(GuidePageBackUpViewController::kGuideMarkTag, 0);
    // The center gets a raw pointer; the fixture's user member keeps the record alive while it is
    // delivered.
    center.post(UMUserLoginDidFinishedNotification, user.get());
    ui.advance(0.3);
    EXPECT_FALSE(frame->presentedViewController());
    EXPECT_TRUE(std::dynamic_pointer_cast<FileManagerViewController_iPad>(content()));
    EXPECT_EQ(master()->toolView->curTabButton(), master()->cloudBtn);
    EXPECT_EQ(tipShown(), "uploadTip");
}

TEST_F(TabletFrameTest, DetailColumnChoosesTheViewerBySystemFolderAndGroupSpace) {
    // Id 1 appears twice on purpose, as two objects, so that the list holds a duplicate as it does
    // in the start index test.
    const std::vector<std::shared_ptr<CARespFile>> files{tabletFile(1, "a.jpg"), tabletFile(2, "b.jpg"),
                                                         tabletFile(1, "a.jpg"), tabletFile(3, "c.jpg")};
    using Check = std::function<bool(const std::shared_ptr<platform::ui::ViewController>&)>;
    struct Case {
        const char* what;
        std::shared_ptr<CARespFile> file;
        std::int64_t systemFolder;
        std::int64_t mediaType;
        Check viewer;
    };
    // Takes a typed null pointer only to deduce T and never dereferences it. Comparing typeid asks
    // for the exact class: a NoToolCloudPhotoBrowser also casts to CloudPhotoBrowser, so a cast
    // could not tell the two apart.
    const auto exactly = []<typename T>(T*) -> Check {
        return [](const auto& s) { return s && typeid(*s) == typeid(T); };
    };
    GroupSpacePhotoBrowsers::install();   // the group viewers' makers, as the app installs them at start
    installSecurityScreens();             // and the private space's
    // The same picture, files[1], gets a different viewer for each system folder: -30000 gives the
    // one without tools, -10002 the shared one, -1 the group feed's and 0 the plain one. With
    // folder 0 the file's own group space decides, as 7 does here. Media type 1 is a picture, 2
    // music and 4 a document; an unknown type 0 is previewed like a document.
    const std::vector<Case> cases{
        {"downloaded picture", files[1], -30000, 1, exactly(static_cast<NoToolCloudPhotoBrowser*>(nullptr))},
        {"shared picture", files[1], -10002, 1, exactly(static_cast<ShareManger_CloudPhotoBrowser*>(nullptr))},
        {"group feed picture", files[1], -1, 1, exactly(static_cast<SpaceFooterPhotoBrowser*>(nullptr))},
        {"group-space picture", tabletFile(2, "b.jpg", 7), 0, 1,
         exactly(static_cast<GroupManager_PhotoBrowserViewController*>(nullptr))},
        {"own picture", files[1], 0, 1, exactly(static_cast<CloudPhotoBrowser*>(nullptr))},
        {"private document", tabletFile(9, "d.txt"), -10, 4,
         exactly(static_cast<Security_PreviewDocumentController*>(nullptr))},
        {"downloaded document", tabletFile(9, "d.txt"), -30000, 4,
         exactly(static_cast<ShareManger_PreviewDocumentController*>(nullptr))},
        {"group-space document", tabletFile(9, "d.txt", 7), 0, 4,
         exactly(static_cast<GroupSpace_PreviewDocumentController*>(nullptr))},
        {"own document", tabletFile(9, "d.txt"), 0, 4, exactly(static_cast<PreviewDocumentController*>(nullptr))},
        {"unknown type", tabletFile(9, "d.bin"), 0, 0, exactly(static_cast<PreviewDocumentController*>(nullptr))},
        {"music", tabletFile(5, "song.mp3"), -20003, 2, exactly(static_cast<MusicPlayController_iPad*>(nullptr))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A tip is put up before each opening, so the empty tip afterwards shows that opening the
        // viewer hid it.
        detail()->showTipView(DetailShowViewController_iPad::StarTip);
        detail()->openPreviewWithFiles(files, c.file, -11, c.systemFolder, c.mediaType, "icon.png");
        // Each viewer replaces the one before; the column does not stack them.
        ASSERT_EQ(detail()->viewControllers().size(), 1u);
        EXPECT_TRUE(c.viewer(detail()->topViewController()));
        EXPECT_EQ(tipShown(), "");
    }
    // A document preview gets the file, its name as title and the folder.
    detail()->openPreviewWithFiles({}, files[3], -11, 0, 4, "icon.png");
    const auto preview = std::dynamic_pointer_cast<PreviewDocumentController>(detail()->topViewController());
    ASSERT_TRUE(preview);
    // The very same object is handed over, although the list passed in is empty.
    EXPECT_EQ(preview->respFile, files[3]);
    EXPECT_EQ(preview->title(), "c.jpg");
    EXPECT_EQ(preview->currentFoldedId, -11);
    EXPECT_FALSE(preview->isOnlineContent);
    EXPECT_EQ(preview->givenFileIcon(), "icon.png");
    // The group feed's viewer keeps the chosen file.
    detail()->openPreviewWithFiles(files, files[1], -11, -1, 1, "icon.png");
    const auto footer = std::dynamic_pointer_cast<SpaceFooterPhotoBrowser>(detail()->topViewController());
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->chosenFile(), files[1]);
    // The makers are kept outside the test, so these two are removed again for the tests that
    // follow.
    for (const auto kind : {MediaOpenManager::PhotoViewerKind::SpaceFooter, MediaOpenManager::PhotoViewerKind::GroupManager})
        PhotoViewerFactory::installViewerMaker(kind, nullptr);
}

TEST_F(TabletFrameTest, PhotoViewerStartsAtTheLastPlaceOfTheFileAndFallsBackToTheTipWhenEmpty) {
    const std::vector<std::shared_ptr<CARespFile>> files{tabletFile(1, "a.jpg"), tabletFile(2, "b.jpg"),
                                                         tabletFile(1, "a.jpg"), tabletFile(3, "c.jpg")};
    detail()->showTipView(DetailShowViewController_iPad::DownloadTip);
    // files[0] and files[2] are separate objects with the same id and name.
    detail()->openPreviewWithFiles(files, files[0], -30000, -30000, 1, "");
    auto viewer = std::dynamic_pointer_cast<CloudPhotoBrowser>(detail()->topViewController());
    ASSERT_TRUE(viewer);
    // The match goes by the file's data and the last place wins: "a.jpg" is at 0 and 2, so the
    // viewer starts at 2. A match by pointer, or one that stopped at the first hit, would give 0.
    EXPECT_EQ(viewer->currentIndex(), 2u);
    EXPECT_EQ(viewer->currentFolderId, -30000);

    detail()->openPreviewWithFiles({}, files[3], -11, 0, 1, "");   // an empty list starts at 0
    viewer = std::dynamic_pointer_cast<CloudPhotoBrowser>(detail()->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->currentIndex(), 0u);
    viewer->showEmpty();   // nothing left to show: the section's tip again
    // The column remembers its tip type while viewers hide it: DownloadTip was set before two
    // openings and still comes back.
    EXPECT_EQ(tipShown(), "downloadTip");
    ASSERT_EQ(detail()->viewControllers().size(), 1u);
    // The empty viewer has been replaced, not covered, since the stack still holds one screen.
    EXPECT_NE(detail()->topViewController(), viewer);
}

TEST_F(TabletFrameTest, AViewerGoesFullScreenFromTheDetailColumnAndComesBackWithItsView) {
    detail()->openPreviewWithFiles({tabletFile(1, "a.jpg")}, tabletFile(1, "a.jpg"), -11, 0, 1, "");
    const auto viewer = std::dynamic_pointer_cast<CloudPhotoBrowser>(detail()->topViewController());
    ASSERT_TRUE(viewer);
    ui.advance(0.5);
    // Held across both moves, so the later comparisons show that the viewer carries one view back
    // and forth and does not load a new one.
    const auto view = viewer->view();
    viewer->maxAction();
    ui.advance(0.5);
    const auto full = std::dynamic_pointer_cast<platform::ui::NavigationController>(frame->presentedViewController());
    ASSERT_TRUE(full);
    EXPECT_EQ(full->topViewController(), viewer);
    EXPECT_EQ(viewer->view(), view);
    // Set while the viewer is full screen, and needed below to leave it again.
    ASSERT_TRUE(viewer->fullScreenViewController);
    viewer->fullScreenViewController->normalActionSelector();
    ui.advance(0.5);
    EXPECT_FALSE(frame->presentedViewController());
    EXPECT_EQ(detail()->topViewController(), viewer);
    EXPECT_EQ(viewer->view(), view);
    // The view must really be attached in the detail column again; being the same object does not
    // show that.
    EXPECT_TRUE(view->window());
}

TEST_F(TabletFrameTest, VideoPlacesNothingAndKeepsTheTipHidden) {
    // Puts a known screen in the column for the comparison below. The name ends in mp4 but type 4
    // opens a document preview: the media type decides, not the extension.
    detail()->openPreviewWithFiles({}, tabletFile(4, "clip.mp4"), -11, 0, 4, "");
    const auto before = detail()->topViewController();
    detail()->openPreviewWithFiles({}, tabletFile(5, "movie.mp4"), -11, 0, 3, "");
    // Type 3 goes to a player over the frame, so the column keeps its former screen.
    EXPECT_EQ(detail()->topViewController(), before);
    EXPECT_EQ(tipShown(), "");
    // The media play manager presents the movie player over the frame, playing the stored file.
    const auto player = std::dynamic_pointer_cast<MoviePlayerViewController>(frame->presentedViewController());
    ASSERT_TRUE(player);
    // Checked before the element is read, as fileList[0] on an empty list is undefined.
    ASSERT_EQ(player->fileList.size(), 1u);
    EXPECT_EQ(player->fileList[0]->fileName, "movie.mp4");
    EXPECT_EQ(player->moviePlayType, 0);
    frame->dismissViewController(false);
    ui.advance(0.5);
}

TEST_F(TabletFrameTest, TipLayoutCentresThePictureAndLiftsItForAText) {
    detail()->setTipViewWithImgName("man.png", std::string("没有文件"));
    // A reference to the column's own member, so it follows the tip view if showTipView replaces
    // it.
    const auto& tip = detail()->foldTipView;
    ASSERT_EQ(tip->subviews().size(), 2u);
    const auto picture = tip->subviews()[0];
    const auto text = std::dynamic_pointer_cast<platform::ui::Label>(tip->subviews()[1]);
    ASSERT_TRUE(text);
    const auto bounds = detail()->view()->bounds();
    // A text lifts the picture by 40 points, the height of the text. In a column 700 high the
    // picture's centre is at 310, and the text begins right at the picture's lower edge.
    EXPECT_DOUBLE_EQ(picture->center().y, bounds.height() / 2 - 40);
    EXPECT_DOUBLE_EQ(text->frame().minY(), picture->frame().maxY());
    EXPECT_DOUBLE_EQ(text->frame().height(), 40);
    EXPECT_DOUBLE_EQ(text->center().x, picture->center().x);
    EXPECT_EQ(text->text(), "没有文件");

    detail()->showTipView(99);   // a type without a picture: an empty image, no text
    // The two views of the former tip are gone; they are not added to.
    ASSERT_EQ(tip->subviews().size(), 1u);
    // Without a text there is no lift: at a height of 700 the centre is at 350.
    EXPECT_DOUBLE_EQ(tip->subviews()[0]->center().y, bounds.height() / 2);
    detail()->hiddenFoldTipView();
    EXPECT_TRUE(tip->isHidden());
}

// Against the emulator: the head picture of the demo account after sign-in.
class TabletFrameEmulatorTest : public TabletFrameTest {
protected:
    // The frame is loaded first, before there is a session or a server address. The emulator must
    // be started before its address and CA file are used; a failed ASSERT here makes gtest skip
    // the test body.
    void SetUp() override {
        TabletFrameTest::SetUp();
        platform::Reachability::reset();
        emu::Emulator::Options options;
        // The emulator's data lies in the test's own temporary directory, so nothing carries over
        // between runs.
        options.dataDir = platform::fs::join(sandbox.home(), "emulator");
        emulator = std::make_unique<emu::Emulator>(std::move(options));
        ASSERT_TRUE(emulator->start());
        CloudAPI::instance().setServerUrl(emulator->baseUrl());
        ASSERT_TRUE(platform::http::setExtraCAFile(emulator->caFile()));
    }
    // Requests finish while the emulator can still answer. Then the session, the address and the
    // extra CA file, all shared by the process, are cleared, and the emulator is stopped last.
    void TearDown() override {
        CloudAPITaskManager::instance().waitUntilAllOperationsAreFinished();
        platform::RunLoop::main().runUntilIdle();
        APIUtil::setSessionKey(std::nullopt);
        APIUtil::setSessionSecret(std::nullopt);
        CloudAPI::instance().setServerUrl({});
        platform::http::setExtraCAFile({});
        TabletFrameTest::TearDown();
        emulator->stop();
    }

    // Declared before the emulator and therefore destroyed after it, so the data directory exists
    // for as long as the emulator does.
    TemporarySandbox sandbox;
    std::unique_ptr<emu::Emulator> emulator;
};

TEST_F(TabletFrameEmulatorTest, AppearingAfterSignInLoadsTheHeadPictureOfTheExtendedRecord) {
    // Opens a session at the emulator directly, without going through a sign-in screen or its
    // notification.
    const auto grant = emulator->openSession("demo");
    ASSERT_TRUE(grant);
    APIUtil::setSessionKey(grant->sessionKey);
    APIUtil::setSessionSecret(grant->sessionSecret);
    master()->viewWillAppear(false);   // no extended record yet: it is asked for
    const auto& button = master()->personBtn;
    // Waits for both, as the address can be known before the picture has arrived. The checks below
    // repeat the two conditions, so a wait that runs out shows up there as a failure.
    runMainUntil([&] { return !master()->headPictureUrl.empty() && button->image().size().width == 96; }, 10);
    EXPECT_EQ(master()->headPictureUrl, emulator->baseUrl() + "/include/portrait/demo.png");
    EXPECT_DOUBLE_EQ(button->image().size().width, 96);

    // A record without an address shows "man.png".
    auto plain = std::make_shared<CARespUserInfoExt>();
    // Set after a real picture was shown, so this also proves that the old address and image are
    // replaced and do not linger.
    master()->setUserHead(plain);
    EXPECT_EQ(master()->headPictureUrl, "");
    EXPECT_EQ(button->image().size(), platform::Image::named("man.png").size());
}

}  // namespace
