#include <gtest/gtest.h>

#include "UI/CommonUI/widgets/AsyncImageView.h"
#include "UI/CommonUI/window_test_support.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/file_manager.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"
#include "support/sandbox_fixture.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/screens/TransferListWorker.h"
#include "transfer/screens/UploadListCell.h"
#include "viewers/BrowserPhoto.h"
#include "viewers/PhotoViewerFactory.h"

namespace {

class ShowLocalAssetTest : public commonuitest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Util::setUIHooks({.mainWindow = [w = std::weak_ptr(window)] { return w.lock(); }});
        library = platform::fs::join(sandbox.home(), "library");
        ASSERT_TRUE(platform::fs::createDirectory(library, true));
        platform::PhotoLibrary::setDeviceFolder(library);
        const std::string picture = platform::fs::join(sandbox.home(), "p.png");
        ASSERT_TRUE(platform::Image::fromColor({1, 0, 0, 1}, platform::Size{40, 30}).writePNG(picture));
        const auto url = platform::PhotoLibrary::importPhoto(library, picture);
        ASSERT_TRUE(url);
        assetURL = *url;
        view = std::make_shared<AsyncImageView>(platform::Rect(0, 0, 100, 100));
    }
    void TearDown() override {
        platform::PhotoLibrary::setAccessRefused(false);
        platform::PhotoLibrary::setDeviceFolder({});
        Util::setUIHooks({});
        WindowTest::TearDown();
    }
    // Shows the address and waits until the view's image is `expected` (or any image).
    bool showAndWait(const std::string& url, bool preLoad, const platform::Image& defaultImage, bool thumbnail) {
        view->setImage(platform::Image::fromColor({0, 0, 0, 1}, platform::Size{1, 1}));
        const auto before = view->image();
        BrowserPhoto::showLocalAsset(url, view, preLoad, defaultImage, thumbnail);
        return runMainUntil([&] { return !view->image().isSame(before); });
    }

    TemporarySandbox sandbox;
    std::string library;
    std::string assetURL;
    std::shared_ptr<AsyncImageView> view;
};

TEST_F(ShowLocalAssetTest, FoundAssetShowsItsThumbnailWithoutToast) {
    ASSERT_TRUE(showAndWait(assetURL, false, {}, true));
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image().pixelWidth(), 40);
    EXPECT_FALSE(ui.findByText(BrowserPhoto::kLocalPhotoDeletedText));
}

TEST_F(ShowLocalAssetTest, MissingOrRefusedPhotosShowTheDefaultAndTheirToastUnlessPreloading) {
    const auto fallback = platform::Image::fromColor({0, 1, 0, 1}, platform::Size{2, 2});
    ASSERT_TRUE(platform::PhotoLibrary::removeItem(library, "p.png"));
    struct Case {
        bool refused;
        bool preLoad;
        const char* toast;
    };
    const std::vector<Case> cases = {{false, false, BrowserPhoto::kLocalPhotoDeletedText},
                                     {true, false, BrowserPhoto::kLibraryAccessDeniedText},
                                     {false, true, nullptr},
                                     {true, true, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.refused ? "refused" : "deleted") + (c.preLoad ? ", preloading" : ""));
        platform::PhotoLibrary::setAccessRefused(c.refused);
        ASSERT_TRUE(showAndWait(assetURL, c.preLoad, fallback, false));
        EXPECT_TRUE(view->image().isSame(fallback));
        for (const char* text : {BrowserPhoto::kLocalPhotoDeletedText, BrowserPhoto::kLibraryAccessDeniedText,
                                 BrowserPhoto::kLocalPhotoErrorText})
            EXPECT_EQ(static_cast<bool>(ui.findByText(text)), c.toast && std::string(c.toast) == text) << text;
        advanceAndRun(2);   // the 1 s toast and its fades are over
        EXPECT_FALSE(ui.findByText(BrowserPhoto::kLocalPhotoDeletedText));
        EXPECT_FALSE(ui.findByText(BrowserPhoto::kLibraryAccessDeniedText));
    }

    // Any other library error.
    platform::PhotoLibrary::setAccessRefused(false);
    platform::PhotoLibrary::setDeviceFolder(platform::fs::join(sandbox.home(), "no-library"));
    ASSERT_TRUE(showAndWait(assetURL, false, fallback, false));
    EXPECT_TRUE(ui.findByText(BrowserPhoto::kLocalPhotoErrorText));
}

TEST_F(ShowLocalAssetTest, InstalledViewersShowTheLibraryPhotoOfAnUploadRow) {
    PhotoViewerFactory::install();
    const auto worker = std::make_shared<TransferListItemWorker>(nullptr);
    const auto cell = std::dynamic_pointer_cast<UploadListCell>(worker->newItemView({}));
    ASSERT_TRUE(cell);
    const auto row = std::make_shared<TransferListItemWorkerData>();
    row->transferTask = UploadObject::initWithURL(assetURL, 0, nullptr);
    worker->updateItem(cell, row);
    EXPECT_TRUE(runMainUntil([&] { return cell->iconView->image().pixelWidth() == 40; }));
    PhotoViewerFactory::uninstall();
}

}  // namespace
