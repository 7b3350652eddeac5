// The album operations of the viewer variants against the emulator: delete through the cloud
// photo service, remove from an album, move to another album, the shooting time and its picker,
// and add to an album.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "files/FileOper.h"
#include "photos/timeline/PhotoSetDateMaskViewController.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "viewer_support.h"
#include "viewers/CloudPhotoBrowserVariants.h"
#include "viewers/ViewerAlbumScreens.h"

namespace viewertest {
namespace {

class AlbumOpsReloadRecorder : public AlbumDetailSholdReloadProtocol {
public:
    int reloads = 0;
    // Counts requests to reload; a call with false leaves the number unchanged.
    void setShouldReload(bool reload) override { reloads += reload ? 1 : 0; }
};

class PhotoViewerAlbumOpsTest : public ViewerWindowFixture {
protected:
    void SetUp() override {
        ViewerWindowFixture::SetUp();
        useDevice(false);
        // Makes the real picker screen available to the viewers; the shooting time test casts its
        // picker back to this class.
        PhotoSetDateMaskViewController::install();
    }
    // The emulator's pictures as cloud photo records without a shooting time.
    std::vector<std::shared_ptr<CARespPhotoFile>> cloudPhotos() {
        std::vector<std::shared_ptr<CARespPhotoFile>> list;
        for (const char* name : {"small.jpg", "other.jpg"}) {
            const auto remote = remoteFile(name);
            // Id, name and md5 are copied and shootTime stays unset, so the viewers treat these
            // photos as undated. Each call builds new objects, so a test that compares pointers
            // has to keep the list it passed to push().
            auto photo = std::make_shared<CARespPhotoFile>();
            photo->fileId = remote->fileId;
            photo->fileName = remote->fileName;
            photo->md5 = remote->md5;
            list.push_back(photo);
        }
        return list;
    }
    template <class Viewer>
    std::shared_ptr<Viewer> push(const std::vector<std::shared_ptr<CARespPhotoFile>>& files) {
        std::vector<std::shared_ptr<BrowserPhoto>> photos;
        // Pages follow the order of files, so files[0] is the photo shown first and the one an
        // operation acts on until the index changes.
        for (const auto& file : files) photos.push_back(BrowserPhoto::photoWithFile(file));
        auto viewer = std::make_shared<Viewer>(photos);
        navigation->pushViewController(viewer, false);
        ui.advance(0);
        return viewer;
    }
    // Chooses the action sheet's "删除" (the last view showing it: the sheet is in front).
    void confirmSheet() {
        // Lets the action sheet finish appearing before its button is looked up and tapped.
        ui.advance(0.5);
        const auto found = ui.views("删除");
        ASSERT_FALSE(found.empty());
        ui.tap(*found.back());
    }
    bool toastShown(const std::string& text) {
        // The toast depends on an answer from the emulator, so it is polled. Advancing by 0
        // processes pending interface work on each try without moving the clock.
        return waitFor([&] {
            ui.advance(0);
            return ui.findByText(text) != nullptr;
        });
    }
};

TEST_F(PhotoViewerAlbumOpsTest, DayListDeleteGoesThroughThePhotoServiceAndDropsThePage) {
    const auto files = cloudPhotos();
    const auto viewer = push<CloudAlbumBrowser>(files);
    // Drops the requests made while the viewer loaded, so the count below belongs to this delete
    // alone.
    emulator().clearRequests();
    viewer->didSelecteOper(FileOper::FileOperWithType(3));
    // The sheet must warn that the cloud drive file is deleted as well. Nothing has been sent yet
    // at this point; the request follows the confirmation.
    EXPECT_NE(ui.findByText("将同时删除云盘文件"), nullptr);
    confirmSheet();
    ASSERT_TRUE(toastShown("图片删除成功"));
    EXPECT_EQ(emulator().requestCount("/batchDeleteFile.action"), 1);
    ASSERT_EQ(viewer->numberOfPhotos(), 1u);
    // The shown photo was files[0], so the list shrinks from two to one and files[1] moves up to
    // page 0.
    EXPECT_EQ(viewer->getFile(0), files[1]);
    ui.advance(2);

    // A record that is no longer listed leaves the list as it is; the last one leaves the viewer.
    viewer->handleDeletePhotoFile(files[0]);
    EXPECT_EQ(viewer->numberOfPhotos(), 1u);
    viewer->handleDeletePhotoFile(files[1]);
    ui.advance(1);
    // One controller left on the stack is the root, which means the viewer has popped itself once
    // its list was empty.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(PhotoViewerAlbumOpsTest, NoTimeDeleteOfTheOnlyPhotoLeavesTheViewer) {
    // With a single photo, the delete empties the list, so this covers leaving the viewer through
    // the whole path of sheet, request and toast.
    const auto viewer = push<NoTimePhotoBrowser>({cloudPhotos()[0]});
    viewer->didSelecteOper(FileOper::FileOperWithType(3));
    confirmSheet();
    ASSERT_TRUE(toastShown("图片删除成功"));
    ui.advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(PhotoViewerAlbumOpsTest, RemoveFromAnUnknownAlbumFailsAndChangesNothing) {
    const auto reload = std::make_shared<AlbumOpsReloadRecorder>();
    const auto viewer = push<AlbumPhotoBrowser>(cloudPhotos());
    viewer->albumInfo = std::make_shared<CARespAlbumInfo>();
    // No album with this id is created here, so the service refuses the removal and the failure
    // path runs.
    viewer->albumInfo->albumId = 987654;
    viewer->shouldReloadDelegate = reload;
    emulator().clearRequests();
    // Type 3 is the operation that deletes in the day list. In the album viewer it takes the photo
    // out of the album, with its own sheet text and its own request.
    viewer->didSelecteOper(FileOper::FileOperWithType(3));
    EXPECT_NE(ui.findByText("移除后可在云相册照片列表中找到"), nullptr);
    confirmSheet();
    ASSERT_TRUE(toastShown("删除图片失败"));
    EXPECT_EQ(emulator().requestCount("/photo/removeAlbumFile.action"), 1);
    // The photo may leave the list only after the service has agreed, so a refusal keeps both
    // pages and does not ask the album screen to reload.
    EXPECT_EQ(viewer->numberOfPhotos(), 2u);
    EXPECT_EQ(reload->reloads, 0);
}

TEST_F(PhotoViewerAlbumOpsTest, MoveOpensTheAlbumChooserAndItsAnswerReloadsUndatedFirst) {
    const auto reload = std::make_shared<AlbumOpsReloadRecorder>();
    const auto files = cloudPhotos();
    const auto viewer = push<AlbumPhotoBrowser>(files);
    viewer->albumInfo = std::make_shared<CARespAlbumInfo>();
    viewer->albumInfo->albumId = 55;
    viewer->shouldReloadDelegate = reload;
    std::int64_t fromAlbumId = 0;
    AlbumChooserFiles fileList;
    MoveToAlbumCallback moveToAlbumCallback;
    const auto chooser = std::make_shared<platform::ui::ViewController>();
    // The maker stands in for the real chooser screen and keeps what it was given, including the
    // callback the test later uses to play the chooser's answer. It captures locals by reference,
    // so it must be removed before the test returns.
    installAlbumChooserMakers(nullptr, [&](std::int64_t from, AlbumChooserFiles given, MoveToAlbumCallback callback) {
        fromAlbumId = from;
        fileList = std::move(given);
        moveToAlbumCallback = std::move(callback);
        return chooser;
    });
    viewer->didSelecteOper(FileOper::FileOperWithType(29));
    ui.advance(1);
    // The chooser exists by now, so the maker can go. The callback was moved into a local and
    // stays usable.
    installAlbumChooserMakers(nullptr, nullptr);
    EXPECT_EQ(navigation->presentedViewController(), chooser);
    EXPECT_EQ(fromAlbumId, 55);
    // The viewer holds two photos, but just the current one is offered for moving.
    ASSERT_EQ(fileList.size(), 1u);
    EXPECT_EQ(fileList[0], files[0]);

    auto dated = std::make_shared<CARespPhotoFile>();
    dated->fileId = 77;
    dated->shootTime = platform::Date{1.6e9};
    // The answer lists dated photos first, then undated ones, then the error. The viewer shows
    // them the other way round: files[1] on page 0 and dated on page 1. files[0] is in neither
    // list and disappears.
    moveToAlbumCallback({dated}, {files[1]}, std::nullopt);
    ui.advance(1);
    EXPECT_EQ(reload->reloads, 1);
    ASSERT_EQ(viewer->numberOfPhotos(), 2u);
    EXPECT_EQ(viewer->getFile(0), files[1]);
    EXPECT_EQ(viewer->getFile(1), dated);
    // A failed answer still reloads the list, without telling the album screen.
    moveToAlbumCallback({}, {files[1]}, CloudAPIError::errorWithCode(5));
    ui.advance(1);
    EXPECT_EQ(reload->reloads, 1);
    // The failed answer carried one undated photo and no dated ones, so the list falls from two to
    // one even though an error came with it.
    EXPECT_EQ(viewer->numberOfPhotos(), 1u);
}

TEST_F(PhotoViewerAlbumOpsTest, ShootingTimePickerTogglesAndADatedPhotoLeavesTheNoTimeViewer) {
    const auto files = cloudPhotos();
    const auto viewer = push<NoTimePhotoBrowser>(files);
    viewer->didSelecteOper(FileOper::FileOperWithType(28));
    ui.advance(1);
    ASSERT_NE(viewer->photoSetDateView, nullptr);
    // A second reference to the picker, so the checks after it closes do not depend on what the
    // viewer keeps in its field.
    const auto picker = viewer->photoSetDateView;
    ASSERT_EQ(picker->view()->superview(), window);
    const auto panel = picker->infoView()->frame();
    // The panel sits on the bottom edge and is centred. In a window of 400 by 800, a panel of 300
    // by 200 would have its origin at x = 50 and y = 600.
    EXPECT_EQ(panel.origin.y + panel.size.height, window->bounds().size.height);
    EXPECT_EQ(panel.origin.x, (window->bounds().size.width - panel.size.width) / 2);
    viewer->showSetDateView();   // shown: the second call closes it
    ui.advance(1);
    EXPECT_EQ(picker->view()->superview(), nullptr);

    viewer->showSetDateView();
    ui.advance(1);
    emulator().clearRequests();
    // The viewer's field has a more general type, and the date picker and the confirm action are
    // reached through the concrete class.
    const auto realPicker = std::dynamic_pointer_cast<PhotoSetDateMaskViewController>(picker);
    ASSERT_NE(realPicker, nullptr);
    realPicker->datePicker->setDate(platform::Date{1.5e9});
    // Confirms the date set on the line above for the current photo, files[0].
    realPicker->confirm_Click();
    ui.advance(1);
    EXPECT_EQ(picker->view()->superview(), nullptr);   // closed as soon as the request is sent
    ASSERT_TRUE(toastShown("设置时间成功"));
    EXPECT_EQ(emulator().requestCount("/photo/setShootTime.action"), 1);
    // The list becomes the service's remaining undated photos: the dated one is gone.
    EXPECT_LT(viewer->numberOfPhotos(), 2u);
    // Compares ids and not pointers, because a list taken from the service need not consist of the
    // objects the test created.
    for (std::uint64_t i = 0; i < viewer->numberOfPhotos(); ++i) EXPECT_NE(viewer->getFile(i)->fileId, files[0]->fileId);
}

TEST_F(PhotoViewerAlbumOpsTest, ShootingTimeInTheAlbumViewerKeepsThePhotoAndReloadsTheAlbum) {
    const auto reload = std::make_shared<AlbumOpsReloadRecorder>();
    const auto viewer = push<AlbumPhotoBrowser>(cloudPhotos());
    viewer->shouldReloadDelegate = reload;
    // Called directly, without opening the picker, so this covers the request and what the album
    // viewer does with its answer.
    viewer->setPhotoDate(platform::Date{1.5e9});
    ASSERT_TRUE(toastShown("设置时间成功"));
    // A dated photo still belongs to its album, so both pages stay, unlike in the no-time viewer.
    // The album screen is told to reload once.
    EXPECT_EQ(reload->reloads, 1);
    EXPECT_EQ(viewer->numberOfPhotos(), 2u);
}

TEST_F(PhotoViewerAlbumOpsTest, AddToAlbumPresentsTheChooserWithTheCurrentPhoto) {
    const auto files = cloudPhotos();
    const auto viewer = push<CloudAlbumBrowser>(files);
    // Moves off the first page on purpose: receiving files[1] then proves that the chooser gets
    // the current photo and not simply the first.
    viewer->setCurrentPhotoIndex(1);
    AlbumChooserFiles fileList;
    const auto chooser = std::make_shared<platform::ui::ViewController>();
    // The first maker serves adding to an album and the second serves moving, so this test fills
    // the first and the move test fills the second.
    installAlbumChooserMakers(
        [&](AlbumChooserFiles given) {
            fileList = std::move(given);
            return chooser;
        },
        nullptr);
    viewer->didSelecteOper(FileOper::FileOperWithType(30));
    ui.advance(1);
    // Removed before the test returns, since the maker refers to fileList and chooser on this
    // stack frame.
    installAlbumChooserMakers(nullptr, nullptr);
    EXPECT_EQ(navigation->presentedViewController(), chooser);
    ASSERT_EQ(fileList.size(), 1u);
    EXPECT_EQ(fileList[0], files[1]);
}

}  // namespace
}  // namespace viewertest
