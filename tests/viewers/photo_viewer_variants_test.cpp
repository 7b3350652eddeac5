// The viewer variants' operation bars and the album viewer's cover request against the emulator.
#include <gtest/gtest.h>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "files/FileOper.h"
#include "files/oper/CloudFileOperControl.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/driver.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/window.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"
#include "viewer_support.h"
#include "viewers/CloudPhotoBrowserExtensions.h"
#include "viewers/CloudPhotoBrowserVariants.h"

namespace viewertest {
namespace {

// Builds each viewer variant from the same two cloud photos and reads its bars back as lists of
// operation type numbers, taken from the operation controller of the current photo. The cover test
// goes the other way: it hands an operation to the viewer and watches the request and the message
// that follow. The device is the phone unless a test switches it, which has to happen before the
// viewer is pushed.
class PhotoViewerVariantsTest : public ViewerWindowFixture {
protected:
    void SetUp() override {
        ViewerWindowFixture::SetUp();
        useDevice(false);
    }
    // Cloud photos with ids from 1; the first has no shooting time, the second has one.
    static std::vector<std::shared_ptr<BrowserPhoto>> cloudPhotos() {
        std::vector<std::shared_ptr<BrowserPhoto>> list;
        for (int i = 0; i < 2; ++i) {
            auto file = std::make_shared<CARespPhotoFile>();
            file->fileId = i + 1;
            file->fileName = "c" + std::to_string(i + 1) + ".jpg";
            if (i == 1) file->shootTime = platform::Date{1.6e9};
            list.push_back(BrowserPhoto::photoWithFile(file));
        }
        return list;
    }
    // Returns the variant's own type, so a test can reach members such as albumInfo without a
    // cast.
    template <class Viewer>
    std::shared_ptr<Viewer> push() {
        auto viewer = std::make_shared<Viewer>(cloudPhotos());
        navigation->pushViewController(viewer, false);
        ui.advance(0);
        return viewer;
    }

};

TEST_F(PhotoViewerVariantsTest, PhoneBarsOfTheVariants) {
    struct Case {
        const char* name;
        // A function rather than a ready viewer: each one is built and pushed only when its row
        // runs, so just one is on the stack at a time.
        std::function<std::shared_ptr<CloudPhotoBrowser>()> make;
        std::uint64_t index;
        std::vector<std::uint64_t> bar, pop;
    };
    // The lists are compared in order. The two album rows differ only in the photo: index 0 has no
    // shooting time and its pop list is 28, 29, 3, while index 1 is dated and loses the 28.
    const std::vector<Case> cases = {
        {"share", [&] { return push<ShareManger_CloudPhotoBrowser>(); }, 0, {12, 13}, {}},
        {"day list", [&] { return push<CloudAlbumBrowser>(); }, 0, {1, 12, 30, 999}, {6, 13, 3}},
        {"album, no time", [&] { return push<AlbumPhotoBrowser>(); }, 0, {26, 1, 27, 999}, {28, 29, 3}},
        {"album, dated", [&] { return push<AlbumPhotoBrowser>(); }, 1, {26, 1, 27, 999}, {29, 3}},
        {"no time", [&] { return push<NoTimePhotoBrowser>(); }, 0, {1, 26, 30, 999}, {28, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto viewer = c.make();
        // Comes before the controller is asked for, since the lists depend on the current photo.
        viewer->setCurrentPhotoIndex(c.index);
        const auto control = viewer->currentOperController();
        EXPECT_EQ(operTypes(control->toolOperList()), c.bar);
        EXPECT_EQ(operTypes(control->popOperList()), c.pop);
        navigation->popViewController(false);
        ui.advance(0);
    }
    // The share viewer's bar reads 存本地 and 原图 only.
    push<ShareManger_CloudPhotoBrowser>();
    EXPECT_NE(pictureButton(ui, "存本地"), nullptr);
    EXPECT_NE(pictureButton(ui, "原图"), nullptr);
    // The word is looked for both as a label and as a text, so an entry carrying it in either form
    // would be found.
    EXPECT_EQ(ui.findByLabel("更多"), nullptr);
    EXPECT_EQ(ui.findByText("更多"), nullptr);
}

TEST_F(PhotoViewerVariantsTest, NoToolViewerHasNoBarsAndTabletShareViewerTwoButtons) {
    const auto noTool = push<NoToolCloudPhotoBrowser>();
    EXPECT_EQ(noTool->opToolView, nullptr);
    navigation->popViewController(false);
    ui.advance(0);

    useDevice(true);
    const auto share = push<ShareManger_CloudPhotoBrowser>();
    std::vector<std::int64_t> tags;
    for (const auto& item : share->toolbar->items())
        if (item->customView()) tags.push_back(item->tag());
    EXPECT_EQ(tags, (std::vector<std::int64_t>{3, 5}));
}

TEST_F(PhotoViewerVariantsTest, CoverOfAPhotoOutsideTheAlbumFails) {
    const auto viewer = push<AlbumPhotoBrowser>();
    viewer->albumInfo = std::make_shared<CARespAlbumInfo>();
    // The album must be one that does not hold the current photo, or the request would not be
    // refused.
    viewer->albumInfo->albumId = 987654;
    emulator().clearRequests();
    viewer->didSelecteOper(FileOper::FileOperWithType(27));
    ASSERT_TRUE(waitFor([&] { ui.advance(0); return ui.findByText("设置封面失败") != nullptr; }));
    // Exactly one request shows that the failure followed a call to the server and that the call
    // was not repeated.
    EXPECT_EQ(emulator().requestCount("/photo/setAlbumCover.action"), 1);
    ui.advance(2);
}

}  // namespace
}  // namespace viewertest
