// The viewer's share (phone screen, tablet sheet with its preview address), group-space rights,
// the hand-over to casting, the download prompt's answer and the bubble tip.
#include "support/dlna_handoffs.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/controls/BubbleTipView.h"
#include "files/FileSystemManager.h"
#include "files/browser/FavoriteAlert.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/floating_panel.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/popover_controller.h"
#include "storage/Util.h"
#include "viewer_support.h"
#include "viewers/CloudPhotoBrowser.h"
#include "groupspace/GroupSpaceListManager.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "share_screen_makers.h"

namespace viewertest {
namespace {

// Pushes viewers built from hand-made file records onto the fixture's navigation controller and
// triggers one action, either by a tap or by calling the viewer's callback directly. The result is
// then read from the navigation stack, the viewer's own fields, the texts on screen or the
// emulator's request counts. useDevice comes before each push, because the phone and the tablet
// open different share UI. Objects that record a hand-over, such as ShareScreenMakers, are locals
// of the test and have to stay alive until the last check on what they caught.
class PhotoViewerSharingTest : public ViewerWindowFixture {
protected:
    void SetUp() override {
        ViewerWindowFixture::SetUp();
        // The sheet test expects a.jpg and d.txt to be treated differently, so no test starts
        // until the type lookup answers 1 for a jpg name. A failed ASSERT in SetUp makes gtest
        // skip the test body.
        ASSERT_TRUE(waitFor([] { return FileSystemManager::instance().getFileMediaTypeByName("a.jpg") == 1; }));
    }
    void TearDown() override {
        // One test writes this cache file; removing it after every test keeps its groups from
        // being read by the next one.
        platform::fs::removeItem(GroupSpaceListManager::getSpaceListPath());
        ViewerWindowFixture::TearDown();
    }
    // The record has an id and a name only. Checksum, icon addresses and group id stay at their
    // defaults, so a test sets just the fields its case is about.
    static std::shared_ptr<BrowserPhoto> sharePhoto(std::int64_t id, const std::string& name) {
        auto file = std::make_shared<CARespFile>();
        file->fileId = id;
        file->fileName = name;
        return BrowserPhoto::photoWithFile(file);
    }
    std::shared_ptr<CloudPhotoBrowser> push(std::vector<std::shared_ptr<BrowserPhoto>> list) {
        auto viewer = std::make_shared<CloudPhotoBrowser>(list);
        navigation->pushViewController(viewer, false);
        ui.advance(0);
        return viewer;
    }
};

TEST_F(PhotoViewerSharingTest, PhoneSharePushesTheShareScreenWithThePhotoList) {
    useDevice(false);
    // Has to exist before the tap: the casts to HandedShareScreen below count on the screens it
    // supplies.
    ShareScreenMakers makers;
    const auto viewer = push({sharePhoto(1, "a.jpg"), sharePhoto(2, "b.jpg")});
    ui.tap("分享");
    ui.advance(1);
    const auto screen = std::dynamic_pointer_cast<HandedShareScreen>(navigation->topViewController());
    ASSERT_NE(screen, nullptr);
    // Pointers are compared here: the screen must hold the viewer's current record itself, not an
    // equal one.
    EXPECT_EQ(screen->file, viewer->respFile());
    // The viewer's photos, as their cloud file records.
    ASSERT_EQ(screen->records.size(), 2u);
    EXPECT_EQ(screen->records[0]->fileName, "a.jpg");
    EXPECT_EQ(screen->records[1]->fileId, 2);

    // Without a current photo: a toast, no screen.
    navigation->popViewController(false);
    ui.advance(0);
    const auto empty = push({});
    // Called directly with a null sender. The empty viewer staying on top shows that nothing was
    // pushed along with the toast.
    empty->popShareOption(nullptr);
    EXPECT_NE(ui.findByText("分享失败"), nullptr);
    EXPECT_EQ(navigation->topViewController(), empty);
}

TEST_F(PhotoViewerSharingTest, TabletSheetTakesTheLargeOrMediumPreviewOfAnImageElseTheTypeIcon) {
    ShareScreenMakers makers;
    useDevice(true);
    struct Case {
        const char* name;
        const char* large;
        const char* medium;
        const char* url;
        const char* suffix;   // of the cache key; none: no key, the type icon
    };
    // The large address wins over the medium one, and the cache key's suffix tells which was
    // taken. b.jpg has an empty large address, so it falls to the medium one with iconMediumUrl.
    // c.jpg has neither, and d.txt has both but is no image, so these two end with empty addresses
    // and the type icon.
    const Case cases[] = {
        {"a.jpg", "http://h/large", "http://h/medium", "http://h/large", "max600"},
        {"b.jpg", "", "http://h/medium", "http://h/medium", "iconMediumUrl"},
        {"c.jpg", "", "", "", nullptr},
        {"d.txt", "http://h/large", "http://h/medium", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto photo = sharePhoto(40, c.name);
        photo->photoFile()->iconLargeUrl = c.large;
        photo->photoFile()->iconMediumUrl = c.medium;
        const auto viewer = push({photo});
        ASSERT_NE(viewer->shareItem, nullptr);
        // A bar button item is not itself a view, so the tap goes to its custom view.
        ui.tap(*viewer->shareItem->customView());
        ui.advance(1);
        ASSERT_NE(viewer->cmnShareVct, nullptr);
        ASSERT_NE(viewer->popvCtl, nullptr);
        EXPECT_TRUE(viewer->popvCtl->isPopoverVisible());
        EXPECT_EQ(viewer->cmnShareVct->popoverCtr(), viewer->popvCtl);
        EXPECT_EQ(viewer->cmnShareVct->imgUrl, c.url);
        EXPECT_EQ(viewer->cmnShareVct->cacheUrl, c.suffix ? Util::iconCacheURLWithFileId(40, c.suffix) : std::string());
        // The icon and the address exclude each other: for a.jpg the suffix is set and img must be
        // empty, for d.txt it is null and img must be filled.
        EXPECT_EQ(viewer->cmnShareVct->img.empty(), c.suffix != nullptr);
        // The static cast checks nothing at run time; it holds only while the makers supply
        // HandedShareSheet objects.
        EXPECT_EQ(std::static_pointer_cast<HandedShareSheet>(viewer->cmnShareVct)->filesHanded, 1u);
        EXPECT_EQ(viewer->cmnShareVct->file, photo->photoFile());
        // The viewer drops its own pointer on dismissal, so this copy keeps the sheet alive to
        // check that its link back to the popover is cleared too.
        const auto sheet = viewer->cmnShareVct;
        viewer->popoverControllerDidDismissPopover(*viewer->popvCtl);
        ui.advance(1);
        EXPECT_EQ(viewer->popvCtl, nullptr);
        EXPECT_EQ(viewer->cmnShareVct, nullptr);
        EXPECT_EQ(sheet->popoverCtr(), nullptr);
        navigation->popViewController(false);
        ui.advance(0);
    }
}

TEST_F(PhotoViewerSharingTest, TheCachedGroupListCarriesNoRights) {
    useDevice(false);
    // The group list cache as the group manager writes it: its records have no rights.
    platform::Array spaces;
    // The photo below belongs to group 5, so its group is found in the cache as the second record,
    // not missed.
    for (const std::int64_t id : {4, 5}) {
        auto space = std::make_shared<CARespGetNewGroupSpaceInfo>();
        space->groupSpaceId = id;
        spaces.emplace_back(space);
    }
    ASSERT_TRUE(platform::writeArrayToArchiveFile(GroupSpaceListManager::getSpaceListPath(), spaces));
    const auto photo = sharePhoto(1, "a.jpg");
    photo->photoFile()->groupSpaceId = 5;
    const auto viewer = push({photo});
    // Starts from a value that is not empty; otherwise the wait below would succeed even if the
    // cached list were never applied.
    viewer->rightStr = "read";
    viewer->getCacheGroupSpaceList();
    ASSERT_TRUE(waitFor([&] { return viewer->rightStr.empty(); }));

    // Rights that are known still rule the operations.
    viewer->rightStr = "read";
    emulator().clearRequests();
    viewer->handleDelete();
    EXPECT_NE(ui.findByText("权限不足"), nullptr);
    // A request that should not happen needs time to show up; without this wait a count of 0 would
    // prove little.
    settle();
    EXPECT_EQ(emulator().requestCount("/batchDeleteFile.action"), 0);
}

TEST_F(PhotoViewerSharingTest, AChosenRendererClosesTheDevicePanelAndOpensTheCastingScreen) {
    testsupport::RecordingDlnaHandOffs casting;
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet);
        useDevice(tablet);
        const auto viewer = push({sharePhoto(1, "a.jpg")});
        // The panel is put up by hand with a plain controller inside, so the test needs no device
        // search before a renderer is chosen.
        viewer->floatingController = std::make_shared<platform::ui::FloatingPanelController>();
        viewer->floatingController->showInView(viewer->view(), std::make_shared<platform::ui::ViewController>(), false);
        // The viewer's pointer must become null, so the panel is held here to ask afterwards
        // whether it still shows.
        const auto panel = viewer->floatingController;
        viewer->DlnaDeviceSelectedRes(platform::Dictionary());
        ui.advance(1);
        EXPECT_FALSE(panel->isShowing());
        EXPECT_EQ(viewer->floatingController, nullptr);
        const auto cast = std::dynamic_pointer_cast<testsupport::RecordedDlnaControl>(navigation->topViewController());
        ASSERT_NE(cast, nullptr);
        EXPECT_TRUE(cast->photos);
        while (navigation->viewControllers().size() > 1) navigation->popViewController(false);
        ui.advance(0);
    }
}

TEST_F(PhotoViewerSharingTest, TheDownloadPromptCompletesAFileWithoutChecksum) {
    useDevice(false);
    auto file = remoteFile("small.jpg");
    const std::string md5 = file->md5;
    // Guards the test's premise: with no checksum from the emulator, the second half would compare
    // nothing.
    ASSERT_FALSE(md5.empty());
    file->md5.clear();
    const auto viewer = push({BrowserPhoto::photoWithFile(file)});
    emulator().clearRequests();
    // The cancel answer goes first, while the checksum is missing, so a count of 0 is due to the
    // tag and not to a complete file.
    viewer->favoriteAlertClickedAlertTag(FavoriteAlert::instance(), FavoriteAlert::kCancelDownloadTag);
    settle();
    EXPECT_EQ(emulator().requestCount("/getFileInfo.action"), 0);
    viewer->favoriteAlertClickedAlertTag(FavoriteAlert::instance(), FavoriteAlert::kDownloadTag);
    ASSERT_TRUE(waitFor([&] { return emulator().requestCount("/getFileInfo.action") == 1; }));
    // With its checksum, nothing more is asked.
    viewer->myPhoto()->photoFile()->md5 = md5;
    viewer->favoriteAlertClickedAlertTag(FavoriteAlert::instance(), FavoriteAlert::kDownloadTag);
    settle();
    // The count was not cleared after the first download answer, so 1 means that the second one
    // added no request.
    EXPECT_EQ(emulator().requestCount("/getFileInfo.action"), 1);
}

TEST_F(PhotoViewerSharingTest, ATappedBubbleTipClosesAndOpensTheShare) {
    ShareScreenMakers makers;
    useDevice(false);
    const auto viewer = push({sharePhoto(1, "a.jpg")});
    const auto tip = BubbleTipView::initWithMessage("tip");
    tip->delegate = viewer;
    viewer->popTipView = tip;
    tip->presentPointingAtView(viewer->opToolView, viewer->view(), false);
    ui.advance(0);
    // Makes the null superview checked later meaningful: the tip really was on screen before the
    // tap.
    ASSERT_NE(tip->superview(), nullptr);
    viewer->onClickView(*tip);
    ui.advance(1);
    // Gone at once, its dismissal reported (the viewer forgets it), and the share screen is open.
    EXPECT_EQ(tip->superview(), nullptr);
    EXPECT_EQ(viewer->popTipView, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<HandedShareScreen>(navigation->topViewController()), nullptr);
}

}  // namespace
}  // namespace viewertest
