// The paging photo viewer on a phone and a tablet against the emulator: its operation bar and tool
// bar, the page counter, delete with group-space rights, and the star answers.
#include <gtest/gtest.h>

#include "CloudAPI/Classes/CloudAPIError.h"
#include "files/FileOper.h"
#include "files/StarFileManager.h"
#include "files/oper/CloudFileOperControl.h"
#include "platform/device/photo_album_writer.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/control.h"
#include "platform/ui/driver.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/window.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"
#include "viewer_support.h"
#include "viewers/CloudPhotoBrowserExtensions.h"
#include "UI/CommonUI/popups/WaitHub.h"
#include "viewers/CloudPhotoBrowser.h"
#include "viewers/FullScreenViewController.h"
#include "viewers/ObtainImgTaskManager.h"

namespace viewertest {
namespace {

// Posts a star answer by hand, so that a test chooses the moment, the file and the outcome. In the
// tests below code 0 is taken as success and code 1 as failure. The file id travels in the user
// info, because the answer may concern a photo that is no longer shown.
void cpbPostStar(const char* name, std::int64_t fileId, std::int64_t code) {
    platform::NotificationCenter::defaultCenter().post(
        name, nullptr,
        {{STARFILEERROR, std::make_shared<FSMErrorObject>(CloudAPIError::errorWithCode(code))}, {STARFILEVALUE, fileId}});
}

class CloudPhotoBrowserTest : public ViewerWindowFixture {
protected:
    // `count` photos of files with ids 1..count (the first ones the emulator's pictures).
    static std::vector<std::shared_ptr<BrowserPhoto>> photos(std::size_t count) {
        std::vector<std::shared_ptr<BrowserPhoto>> list;
        for (std::size_t i = 0; i < count; ++i) {
            auto file = std::make_shared<CARespFile>();
            // Ids count from 1 while the list counts from 0: list[0] is file 1 and list[2] is file
            // 3. The star tests depend on this when they post answers by id.
            file->fileId = static_cast<std::int64_t>(i + 1);
            file->fileName = "p" + std::to_string(i + 1) + ".jpg";
            list.push_back(BrowserPhoto::photoWithFile(file));
        }
        return list;
    }
    // Builds a viewer and shows it without animation. The start page is set before the push, so
    // the viewer first appears on it, and advance(0) runs what is due in the UI without moving the
    // clock on.
    std::shared_ptr<CloudPhotoBrowser> push(std::vector<std::shared_ptr<BrowserPhoto>> list, std::uint64_t index = 0) {
        auto viewer = std::make_shared<CloudPhotoBrowser>(list);
        viewer->setInitialPageIndex(index);
        navigation->pushViewController(viewer, false);
        ui.advance(0);
        return viewer;
    }

};

TEST_F(CloudPhotoBrowserTest, PhoneBarHoldsThreeEntriesAndMoreWithTheStarInThePopList) {
    useDevice(false);
    auto list = photos(2);
    // Set on the record before the viewer exists; the star entry is expected to follow the
    // record's flag once this photo is shown.
    list[1]->photoFile()->starLabel = 1;
    const auto viewer = push(list);
    const auto control = viewer->currentOperController();
    EXPECT_EQ(operTypes(control->toolOperList()), (std::vector<std::uint64_t>{1, 12, 3, 999}));
    EXPECT_EQ(operTypes(control->popOperList()), (std::vector<std::uint64_t>{6, 13}));
    ASSERT_NE(viewer->opToolView, nullptr);
    const auto bounds = viewer->view()->bounds();
    EXPECT_EQ(viewer->opToolView->frame().size.height, 49);
    // The bar is 49 high but starts 48 above the bottom edge, so its last point lies outside the
    // view.
    EXPECT_EQ(bounds.size.height - viewer->opToolView->frame().origin.y, 48);
    EXPECT_NE(pictureButton(ui, "更多"), nullptr);
    // The second photo is starred: its pop list offers the unstar.
    viewer->setCurrentPhotoIndex(1);
    // The same control object as before is asked again: paging has to refresh its lists in place.
    // Entry 6 has become 7, while 13 stays.
    EXPECT_EQ(operTypes(control->popOperList()), (std::vector<std::uint64_t>{7, 13}));
}

TEST_F(CloudPhotoBrowserTest, TabletCounterToolBarAndFullScreenButton) {
    useDevice(true);
    struct Case {
        std::size_t count;
        std::uint64_t index;
        const char* counter;
        const char* full;
    };
    // The index counts from 0 and the counter from 1, so index 2 of 12 reads "3/12". The
    // full-screen title holds the same numbers with spaces around the slash.
    for (const Case& c : {Case{12, 2, "3/12", "3 / 12"}, Case{1, 0, "1/1", "1 / 1"}}) {
        SCOPED_TRACE(c.counter);
        const auto viewer = push(photos(c.count), c.index);
        ASSERT_NE(viewer->rightBtn, nullptr);
        EXPECT_EQ(viewer->rightBtn->title(), c.counter);
        EXPECT_EQ(viewer->fullScreenTitle(), c.full);
        std::vector<std::int64_t> tags;
        // Items without a custom view are left out, so the expected list holds the tags of the
        // others in bar order. Tag 5 occurs twice, so a tag does not always identify one item.
        for (const auto& item : viewer->toolbar->items())
            if (item->customView()) tags.push_back(item->tag());
        EXPECT_EQ(tags, (std::vector<std::int64_t>{1, 3, 2, 5, 5}));
        // A tap never hides the bars on a tablet.
        viewer->toggleControls();
        EXPECT_FALSE(viewer->areControlsHidden());
        // Takes the viewer off the stack, so that the next case is pushed onto the same starting
        // state.
        navigation->popViewController(false);
        ui.advance(0);
    }
    // As the root of its navigation: "全屏", then "还原".
    const auto root = std::make_shared<CloudPhotoBrowser>(photos(3));
    auto rootNav = std::make_shared<platform::ui::NavigationController>(root);
    window->setRootViewController(rootNav);
    ui.advance(0);
    ASSERT_NE(root->leftBtn, nullptr);
    EXPECT_EQ(root->leftBtn->title(), "全屏");
    // Leaves the first page, so that a viewer falling back to page 0 on the way into or out of
    // full screen would be noticed: the title must read "2 / 3" and the remembered index must be
    // 1.
    root->setCurrentPhotoIndex(1);
    // One action serves both directions; the second call further down leads back from full screen.
    root->browserStateAction();
    ui.advance(1);
    EXPECT_EQ(root->leftBtn->title(), "还原");
    EXPECT_EQ(root->browserState, 1);
    // Full screen: the viewer moves into a navigation of its own over the window, the full-screen
    // controller takes its place.
    EXPECT_EQ(root->fullScreenTitle(), "2 / 3");
    ASSERT_NE(root->fullScreenViewController, nullptr);
    const auto full = root->fullScreenViewController->fullNavigation();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(root->navigationController(), full);
    EXPECT_EQ(rootNav->presentedViewController(), full);
    EXPECT_EQ(rootNav->viewControllers(),
              (std::vector<std::shared_ptr<platform::ui::ViewController>>{root->fullScreenViewController}));
    // Back: the viewer returns to its own navigation.
    root->browserStateAction();
    ui.advance(1);
    EXPECT_EQ(root->leftBtn->title(), "全屏");
    EXPECT_EQ(root->navigationController(), rootNav);
    EXPECT_EQ(rootNav->presentedViewController(), nullptr);
    EXPECT_EQ(root->pageIndexBeforeRotation, 1u);
    // Gives the window back to the fixture's navigation, the one that push works on.
    window->setRootViewController(navigation);
}

TEST_F(CloudPhotoBrowserTest, DeleteIsRefusedForReadAndUploadRightsAndOtherwiseSendsOneBatch) {
    useDevice(false);
    for (const char* rights : {"read", "upload"}) {
        SCOPED_TRACE(rights);
        const auto viewer = push(photos(2));
        emulator().clearRequests();
        // Set after the viewer is already on screen, so the rights have to be looked up when the
        // delete is asked for.
        viewer->rightStr = rights;
        viewer->handleDelete();
        EXPECT_NE(ui.findByText("权限不足"), nullptr);
        EXPECT_EQ(viewer->numberOfPhotos(), 2u);
        // A request that must not happen can only be ruled out after waiting; counting at once
        // would miss one sent late from a worker thread.
        settle();
        EXPECT_EQ(emulator().requestCount("/batchDeleteFile.action"), 0);
        navigation->popViewController(false);
        // Moves the UI clock on before the next round, which searches for the same message and
        // must not find this round's.
        ui.advance(3);
    }
    // The only photo: the viewer leaves at once, one batch delete goes out.
    const auto viewer = push(photos(1));
    emulator().clearRequests();
    viewer->handleDelete();
    ui.advance(1);
    // Only the fixture's own root controller is left, so the viewer has taken itself off the stack
    // without waiting for the service's answer.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    // The delete leaves from a worker thread: awaited, then nothing more may follow.
    EXPECT_TRUE(runMainUntil([&] { return emulator().requestCount("/batchDeleteFile.action") >= 1; }));
    settle();
    EXPECT_EQ(emulator().requestCount("/batchDeleteFile.action"), 1);
}

TEST_F(CloudPhotoBrowserTest, TabletDeletingTheOnlyPhotoShowsTheEmptyTip) {
    useDevice(true);
    const auto viewer = push(photos(1));
    bool emptyShown = false;
    // No UI time passes between handleDelete and the checks, so both this callback and the removal
    // from the list have to happen within that call.
    viewer->onShowEmpty = [&] { emptyShown = true; };
    viewer->handleDelete();
    EXPECT_TRUE(emptyShown);
    EXPECT_EQ(viewer->numberOfPhotos(), 0u);
}

TEST_F(CloudPhotoBrowserTest, StarAnswersApplyToTheNamedFileAndAFailurePutsTheFlagBack) {
    useDevice(false);
    const auto list = photos(3);
    const auto viewer = push(list);
    // Star the first photo, then page away before the answer.
    viewer->imgPre_starBtnSet();
    EXPECT_EQ(list[0]->photoFile()->starLabel, 1);
    viewer->setCurrentPhotoIndex(2);
    // The answer names file 1 while file 3 is on screen. A handler that used the current photo
    // would change list[2] instead.
    cpbPostStar(SETSTARFILENOTIFICATION, 1, 0);
    EXPECT_EQ(list[0]->photoFile()->starLabel, 1);
    EXPECT_EQ(list[2]->photoFile()->starLabel, 0);   // the shown photo is not touched
    EXPECT_NE(ui.findByText("添加心标文件成功"), nullptr);
    ui.advance(3);

    // A failed star: the flag returns to unstarred, the failure toast shows.
    viewer->imgPre_starBtnSet();
    EXPECT_EQ(list[2]->photoFile()->starLabel, 1);
    cpbPostStar(SETSTARFILENOTIFICATION, 3, 1);
    EXPECT_EQ(list[2]->photoFile()->starLabel, 0);
    EXPECT_NE(ui.findByText("添加心标文件失败"), nullptr);
    ui.advance(3);

    // A failed unstar of the first photo leaves it starred.
    viewer->setCurrentPhotoIndex(0);
    // The same call stars or unstars depending on the present flag. The first photo is starred by
    // now, so this one unstars it, 1 to 0, and the failure below must bring back 1.
    viewer->imgPre_starBtnSet();
    EXPECT_EQ(list[0]->photoFile()->starLabel, 0);
    cpbPostStar(CANCELSTARFILENOTIFICATION, 1, 1);
    EXPECT_EQ(list[0]->photoFile()->starLabel, 1);
    EXPECT_NE(ui.findByText("取消心标文件失败"), nullptr);
    ui.advance(3);
    settle();
}

}  // namespace
}  // namespace viewertest

namespace viewertest {
namespace {

// The length is given because the data holds zero bytes. Built from the literal alone, the string
// would end before the first of them, after 7 of the 43 bytes.
const std::string kCpbGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
                          "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                          43);

// Adds an animated file to the remote ones and points the photo library at a folder in the test's
// home, so that a saved picture can be checked as an ordinary file.
class CloudPhotoBrowserSaveTest : public CloudPhotoBrowserTest {
protected:
    std::map<std::string, std::string> files() const override {
        // Extends the base list instead of replacing it, as the tests here also need small.jpg and
        // other.jpg.
        auto list = CloudPhotoBrowserTest::files();
        list["anim.gif"] = kCpbGif;
        return list;
    }
    void SetUp() override {
        // The base set-up runs first, before home() is used for the folder. The folder is created
        // before the photo library is pointed at it.
        CloudPhotoBrowserTest::SetUp();
        const std::string folder = home() + "/Photos";
        ASSERT_TRUE(platform::fs::createDirectory(folder));
        platform::PhotoLibrary::setDeviceFolder(folder);
    }
    void TearDown() override {
        // The device folder, the forced write failure and the open alerts are set through static
        // functions, not held by the fixture. They are undone here, before the base tears down, so
        // that they do not carry over into the next test.
        platform::PhotoLibrary::setDeviceFolder({});
        platform::PhotoAlbumWriter::failWrites(std::nullopt);
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        CloudPhotoBrowserTest::TearDown();
    }
    // A viewer on the remote file whose original is fetched through "原图".
    std::shared_ptr<CloudPhotoBrowser> viewerWithOriginal(const std::string& name) {
        const auto viewer = push({BrowserPhoto::photoWithFile(remoteFile(name))});
        viewer->downOriginImg();
        // The condition itself drives the UI: each check runs advance(0), so that work queued for
        // the UI can stop the spinner while the test waits.
        EXPECT_TRUE(waitFor([&] { ui.advance(0); return !viewer->spinner->isAnimating(); }));
        EXPECT_TRUE(viewer->myPhoto()->originalImage());
        return viewer;
    }
};

TEST_F(CloudPhotoBrowserSaveTest, OriginalInMemoryIsSavedWithoutWaitingViewOrRequestAndAGifKeepsItsBytes) {
    useDevice(false);
    // small.jpg is expected to be stored as a PNG and anim.gif under its own format. Both get the
    // number 1, although the second is saved into the same folder after the first.
    for (const auto& [name, stored] : {std::pair<std::string, std::string>{"small.jpg", "IMG_1.PNG"}, {"anim.gif", "IMG_1.GIF"}}) {
        SCOPED_TRACE(name);
        const auto viewer = viewerWithOriginal(name);
        // Fetching the original has sent requests of its own. They are cleared here, so that any
        // request found later comes from the save.
        emulator().clearRequests();
        viewer->saveAlbum();
        // Checked right after the call: with the original in memory, the waiting view must not
        // even be created.
        EXPECT_EQ(viewer->t_WaitHub, nullptr);
        ASSERT_TRUE(waitFor([&] { ui.advance(0); return !viewer->isSaveLocal; }));
        EXPECT_FALSE(emulator().lastRequest());
        EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());
        const auto stored_ = platform::fs::join(platform::PhotoLibrary::deviceFolder(), stored);
        ASSERT_TRUE(platform::fs::exists(stored_)) << stored;
        if (name == "anim.gif") {
            const auto bytes = platform::fs::readFile(stored_);
            ASSERT_TRUE(bytes);
            // Equal bytes show that the GIF was written as received, not encoded anew. The other
            // picture changes its format, so such a comparison would make no sense for it.
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), kCpbGif);
        }
        navigation->popViewController(false);
        ui.advance(0);
    }
}

TEST_F(CloudPhotoBrowserSaveTest, FailedSaveShowsTheAlertAndClosingTheWaitingViewCancelsQuietly) {
    useDevice(false);
    const auto viewer = viewerWithOriginal("small.jpg");
    // From here on album writes fail until TearDown lifts it, so this also covers the second
    // viewer below.
    platform::PhotoAlbumWriter::failWrites(-3300);
    viewer->saveAlbum();
    ASSERT_TRUE(waitFor([&] { ui.advance(0); return !platform::ui::AlertView::visibleAlerts().empty(); }));
    const auto alert = platform::ui::AlertView::visibleAlerts().front();
    EXPECT_EQ(alert->title(), "保存");
    EXPECT_EQ(alert->message(), "保存失败");
    EXPECT_EQ(alert->cancelButtonTitle(), "确定");
    EXPECT_FALSE(viewer->isSaveLocal);
    // Closes the first viewer's alert, so that the check for no alerts at the end speaks for the
    // second viewer alone.
    alert->dismissWithClickedButtonIndex(0, false);
    navigation->popViewController(false);

    // Without the original: the waiting view shows; closing it ends the save without a message.
    const auto other = push({BrowserPhoto::photoWithFile(remoteFile("other.jpg"))});
    other->saveAlbum();
    ASSERT_NE(other->t_WaitHub, nullptr);
    EXPECT_NE(other->t_WaitHub->superview(), nullptr);
    EXPECT_NE(ui.findByText("下载中..."), nullptr);
    // Both flags must be down and the waiting view off the screen as soon as this returns,
    // although the download may still be running.
    other->stopSaveAlbum();
    EXPECT_FALSE(other->isSaveLocal);
    EXPECT_FALSE(other->isDownLoadToSave);
    // The viewer keeps the waiting view object after closing it; only its place in the view tree
    // is gone, so the pointer can still be used here.
    EXPECT_EQ(other->t_WaitHub->superview(), nullptr);
    // The cancelled fetch ends once its download's end is reported (on the clock).
    ASSERT_TRUE(waitFor([] { return ObtainImgTaskManager::instance().operationCount() == 0; }));
    // The fetch has ended by now. This extra time lets a late alert or failure message appear
    // before the checks that there is none.
    settle();
    ui.advance(1);
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());
    EXPECT_EQ(ui.findByText("原图加载失败"), nullptr);
}

TEST_F(CloudPhotoBrowserSaveTest, TheTabletSaveButtonComesBackWhenTheOriginalHasBeenFetchedOrNot) {
    useDevice(true);
    // The id is changed on a copy, so the record handed out by remoteFile keeps its own.
    auto missing = remoteFile("other.jpg")->copy();
    missing->fileId = 987654321;   // a file the service does not know: the fetch fails
    for (const auto& file : {remoteFile("small.jpg"), missing}) {
        SCOPED_TRACE(file->fileId);
        const auto viewer = push({BrowserPhoto::photoWithFile(file)});
        // Takes the first toolbar item with tag 3. Its enabled state exists twice, on the bar item
        // and on the control inside it, and both are checked once the fetch is over.
        std::shared_ptr<platform::ui::BarButtonItem> save;
        for (const auto& item : viewer->toolbar->items())
            if (item->tag() == 3 && !save) save = item;
        ASSERT_NE(save, nullptr);
        const auto button = std::dynamic_pointer_cast<platform::ui::Control>(save->customView());
        ASSERT_NE(button, nullptr);
        viewer->downOriginImg();
        EXPECT_FALSE(button->isEnabled());   // off while the original is fetched
        ASSERT_TRUE(waitFor([&] { ui.advance(0); return !viewer->spinner->isAnimating(); }));
        // Compares pointers: true for the small.jpg record, whose original must be there, and
        // false for the unknown file, which must end without one. The button has to come back in
        // both cases.
        EXPECT_EQ(static_cast<bool>(viewer->myPhoto()->originalImage()), file != missing);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_TRUE(save->isEnabled());
        navigation->popViewController(false);
        ui.advance(3);
    }
}

TEST_F(CloudPhotoBrowserSaveTest, SaveWithoutACurrentPhotoEndsTheSave) {
    useDevice(false);
    // An empty list leaves the viewer without a current photo. The save must report failure at
    // once and drop isSaveLocal; otherwise the viewer would go on counting as busy saving.
    const auto viewer = push({});
    viewer->saveAlbum();
    EXPECT_NE(ui.findByText("存本地失败"), nullptr);
    EXPECT_FALSE(viewer->isSaveLocal);
}

TEST_F(CloudPhotoBrowserSaveTest, OriginalAlreadyShownIsNotFetchedAgain) {
    useDevice(false);
    const auto viewer = viewerWithOriginal("small.jpg");
    emulator().clearRequests();
    viewer->downOriginImg();
    EXPECT_NE(ui.findByText("已加载原图"), nullptr);
    EXPECT_FALSE(viewer->spinner->isAnimating());
    // Waits before looking at the log, so that a fetch started in the background would be seen as
    // well.
    settle();
    EXPECT_FALSE(emulator().lastRequest());
}

}  // namespace
}  // namespace viewertest

namespace viewertest {
namespace {

TEST_F(CloudPhotoBrowserTest, PageZoomLimitsAndDoubleTapsOnGifOrEmptyPages) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        useDevice(tablet);
        auto list = photos(3);
        // Only the first two photos get a picture; the third stays empty for the last part of the
        // test.
        for (const auto& photo : {list[0], list[1]})
            photo->setUnderlyingImage(platform::Image::fromColor({0.3, 0.3, 0.3, 1}, {4000, 3000}));
        // Only the number is set, the picture itself stays a plain image: the page has to go by
        // picSuffix. 3 is also what typeForImageData gives for a first byte of 0x47.
        list[1]->setPicSuffix(3);   // a GIF
        const auto viewer = push(list);
        const auto page = viewer->pageDisplayedAtIndex(0);
        ASSERT_NE(page, nullptr);
        EXPECT_DOUBLE_EQ(page->maximumZoomScale(), tablet ? 4 : 3);
        const platform::Size size = page->bounds().size;
        // The smaller ratio is the one at which the whole picture fits. On a page of 400 x 600 the
        // ratios are 0.1 and 0.2; at 0.1 the picture measures 400 x 300, while 0.2 would make it
        // 800 wide.
        EXPECT_DOUBLE_EQ(page->minimumZoomScale(), std::min(size.width / 4000, size.height / 3000));
        EXPECT_DOUBLE_EQ(page->zoomScale(), page->minimumZoomScale());
        page->handleDoubleTap({size.width / 2, size.height / 2});
        ui.advance(1);
        EXPECT_GT(page->zoomScale(), page->minimumZoomScale());

        viewer->setCurrentPhotoIndex(1);
        const auto gif = viewer->pageDisplayedAtIndex(1);
        ASSERT_NE(gif, nullptr);
        // The scale is noted before the tap and compared after UI time has passed, so a zoom that
        // only starts with an animation would show too.
        const double before = gif->zoomScale();
        gif->handleDoubleTap({10, 10});
        ui.advance(1);
        EXPECT_DOUBLE_EQ(gif->zoomScale(), before);

        viewer->setCurrentPhotoIndex(2);
        const auto empty = viewer->pageDisplayedAtIndex(2);
        ASSERT_NE(empty, nullptr);
        empty->handleDoubleTap({10, 10});
        ui.advance(1);
        // Without a picture there is no size to derive a fitting scale from, so the page stays at
        // 1 and the tap changes nothing.
        EXPECT_DOUBLE_EQ(empty->zoomScale(), 1);
        navigation->popViewController(false);
        ui.advance(0);
    }
}

}  // namespace
}  // namespace viewertest

namespace viewertest {
namespace {

// Counts the drags the paging area begins.
class DragSpyBrowser : public CloudPhotoBrowser {
public:
    using CloudPhotoBrowser::CloudPhotoBrowser;
    int drags = 0;
    // Does not call the base version, so the viewer's own handling at the start of a drag does not
    // run in this test; paging has to work without it.
    void scrollViewWillBeginDragging(platform::ui::ScrollView&) override { ++drags; }
};

TEST_F(CloudPhotoBrowserTest, RightwardPanOnTheFirstPageIsLeftToSwipeBack) {
    useDevice(false);
    // Built by hand because push creates a plain CloudPhotoBrowser. The steps are the same: index
    // first, then the push, then advance(0).
    const auto viewer = std::make_shared<DragSpyBrowser>(photos(3));
    viewer->setInitialPageIndex(1);
    navigation->pushViewController(viewer, false);
    ui.advance(0);
    // On a later page a rightward pan from the middle pages back.
    ui.drag(*viewer->pagingScrollView(), {200, 0}, 0.5);
    // Gives the page change time to finish after the pan, so that currentIndex is read at rest.
    ui.advance(2);
    EXPECT_EQ(viewer->drags, 1);
    EXPECT_EQ(viewer->currentIndex(), 0u);
    // On the first page the paging area does not take it; a leftward pan still pages on.
    ui.drag(*viewer->pagingScrollView(), {200, 0}, 0.5);
    ui.advance(2);
    // Still 1: the paging area did not even begin a drag. Checking the index alone would not tell
    // this from a drag that started and sprang back to page 0.
    EXPECT_EQ(viewer->drags, 1);
    ui.drag(*viewer->pagingScrollView(), {-200, 0}, 0.5);
    ui.advance(2);
    EXPECT_EQ(viewer->drags, 2);
    // The leftward pan is taken, as the count of 2 shows, and leads from page 0 to page 1. So the
    // first page refuses a direction, not panning as such.
    EXPECT_EQ(viewer->currentIndex(), 1u);
}

}  // namespace
}  // namespace viewertest
