// The preview variants: a finished upload handed to the office app at once (or its store page),
// its missing file and non-document texts; the share-list screen's open-with-only bar.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/FileSystemManager.h"
#include "platform/device/url_schemes.h"
#include "platform/foundation/file_manager.h"
#include "platform/kits/document_viewer.h"
#include "platform/kits/office_handoff.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "storage/FileSystemHelper.h"
#include "transfer/engine/UploadObject.h"
#include "viewer_support.h"
#include "viewers/PreviewDocumentVariants.h"
#include "viewers/WPSFilePreview.h"

namespace {

class PreviewVariantsTest : public viewertest::ViewerWindowFixture {
protected:
    void SetUp() override {
        ViewerWindowFixture::SetUp();
        FileSystemManager::instance().helper()->loadMediaTypeOnThread();
        platform::UrlSchemes::reset();
        platform::kits::OfficeHandoff::sharedInstance().reset();
        platform::kits::OfficeHandoff::setPortOverride(0);
        WPSFilePreview::instance().initWPSFunction();
    }
    void TearDown() override {
        platform::kits::OfficeHandoff::sharedInstance().reset();
        platform::kits::OfficeHandoff::setPortOverride(std::nullopt);
        platform::UrlSchemes::reset();
        ViewerWindowFixture::TearDown();
    }
    std::shared_ptr<Uploaded_PreviewDocumentController> openUpload(const std::string& name, bool keepFile = true) {
        const std::string dir = home() + "/uploads";
        platform::fs::createDirectory(dir);
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(platform::fs::writeAtomically(path, platform::Data{'d', 'o', 'c'}));
        auto screen = std::make_shared<Uploaded_PreviewDocumentController>();
        screen->uploadObj = UploadObject::initWithURL(platform::kits::fileURLOfPath(path), -11, nullptr);
        if (!keepFile) platform::fs::removeItem(path);
        navigation->pushViewController(screen, false);
        screen->loadViewIfNeeded();
        return screen;
    }
};

TEST_F(PreviewVariantsTest, UploadedDocumentGoesToTheOfficeAppAtOnceOrToItsStorePage) {
    platform::kits::FakeOfficeApp::install();
    const auto screen = openUpload("minutes.doc");
    EXPECT_EQ(screen->title(), "minutes.doc");
    platform::kits::FakeOfficeApp app;
    const auto received = app.receive();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->name, "minutes.doc");
    EXPECT_EQ(std::string(received->bytes.begin(), received->bytes.end()), "doc");
    EXPECT_FALSE(screen->outlets().openWayTieLabel->isHidden());
    navigation->popViewController(false);

    platform::kits::FakeOfficeApp::remove();
    openUpload("notes.docx");
    EXPECT_EQ(platform::UrlSchemes::openedURLs().back(), platform::kits::OfficeHandoff::kStoreURL);
}

TEST_F(PreviewVariantsTest, UploadedFileMissingOrNotADocument) {
    auto screen = openUpload("gone.doc", false);
    EXPECT_EQ(screen->outlets().downloadStateLabel->text(), "文件不存在");
    EXPECT_FALSE(screen->outlets().downloadStateLabel->isHidden());
    EXPECT_TRUE(platform::UrlSchemes::openedURLs().empty());   // nothing handed over
    navigation->popViewController(false);

    screen = openUpload("movie.bin");
    EXPECT_EQ(screen->outlets().downloadStateLabel->text(), "上传完成");
    EXPECT_FALSE(screen->outlets().openWayTieLabel->isHidden());
    EXPECT_TRUE(screen->fileSavePath().empty());
    EXPECT_TRUE(platform::UrlSchemes::openedURLs().empty());
}

TEST_F(PreviewVariantsTest, ShareListScreenOffersOnlyOpenWith) {
    auto screen = std::make_shared<ShareManger_PreviewDocumentController>();
    navigation->pushViewController(screen, false);
    screen->loadViewIfNeeded();
    advanceAndRun(1);
    EXPECT_TRUE(viewertest::pictureButton(ui, "打开方式"));
    for (const char* name : {"删除", "分享"}) {
        EXPECT_FALSE(ui.findByLabel(name)) << name;
        EXPECT_FALSE(ui.findByText(name)) << name;
    }
}

}  // namespace
