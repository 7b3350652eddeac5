// The document preview's operations: star results naming their file, the file-information panel
// and its second tap, share and casting on a phone and a tablet, the platform's open-in menu,
// the file icon, and the online preview with its reload display.
#include "support/dlna_handoffs.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "files/FileSystemManager.h"
#include "files/StarFileManager.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/image.h"
#include "platform/kits/document_interaction.h"
#include "platform/kits/document_viewer.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/floating_panel.h"
#include "platform/ui/label.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/network_activity.h"
#include "support/marketing_actions.h"
#include "files/browser/HandOffScreens.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperNotifications.h"
#include "transfer/engine/UploadObject.h"
#include "viewer_support.h"
#include "viewers/PreviewDocumentController.h"
#include "viewers/PreviewDocumentVariants.h"
#include "share_screen_makers.h"

namespace {

class PreviewOperationsTest : public viewertest::ViewerWindowFixture {
protected:
    void SetUp() override {
        ViewerWindowFixture::SetUp();
        FileSystemManager::instance().helper()->loadMediaTypeOnThread();
    }
    void TearDown() override {
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        platform::kits::OpenInApps::reset();
        ViewerWindowFixture::TearDown();
    }
    template <typename Screen = PreviewDocumentController>
    std::shared_ptr<Screen> push(std::shared_ptr<CARespFile> file) {
        auto screen = std::make_shared<Screen>();
        screen->respFile = std::move(file);
        navigation->pushViewController(screen, false);
        ui.advance(0.5);
        return screen;
    }
    static std::shared_ptr<CARespFile> record(std::int64_t id, const std::string& name) {
        auto file = std::make_shared<CARespFile>();
        file->fileId = id;
        file->fileName = name;
        file->fileSize = 5;
        file->md5 = "0123456789abcdef";
        return file;
    }
    std::string writeLocal(const std::string& name, const std::string& bytes) {
        const std::string dir = home() + "/local";
        platform::fs::createDirectory(dir);
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(platform::fs::writeAtomically(path, platform::Data(bytes.begin(), bytes.end())));
        return path;
    }
    std::size_t labelsShowing(const std::string& text) {
        return ui.findAll([&](const platform::ui::View& v) {
                     const auto* label = dynamic_cast<const platform::ui::Label*>(&v);
                     return label && label->text() == text;
                 }).size();
    }
    static void postStar(const char* name, std::optional<std::int64_t> fileId, std::int64_t code) {
        platform::Dictionary info;
        if (fileId) info.set(STARFILEVALUE, platform::Value(*fileId));
        CloudAPIError error;
        error.code = code;
        info.set(STARFILEERROR, platform::Value(std::make_shared<FSMErrorObject>(error)));
        platform::NotificationCenter::defaultCenter().post(name, nullptr, info);
    }
};

TEST_F(PreviewOperationsTest, StarResultsApplyOnlyToTheirFile) {
    const auto screen = push(record(501, "plan.doc"));
    // The emulator has no such file: let its download fail first, so that its page does not arrive
    // in the middle of the table.
    ASSERT_TRUE(waitFor([&] { return ui.findByText("哦噢，文件已删除") != nullptr; }));
    // Results posted by hand (the star request itself: the next test).
    struct Case {
        const char* notification;
        std::optional<std::int64_t> fileId;
        std::int64_t code;
        std::int32_t starLabel;   // afterwards
        const char* toast;        // nullptr: none
    } cases[] = {
        {SETSTARFILENOTIFICATION, 999, 0, 0, nullptr},               // another file's success
        {SETSTARFILENOTIFICATION, 501, 2106, 0, "添加心标文件失败"},
        {SETSTARFILENOTIFICATION, std::nullopt, 0, 0, "添加心标文件失败"},
        {SETSTARFILENOTIFICATION, 501, 0, 1, "添加心标文件成功"},
        {CANCELSTARFILENOTIFICATION, 999, 0, 1, nullptr},
        {CANCELSTARFILENOTIFICATION, 501, 0, 0, "取消心标文件成功"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.notification) + " " + std::to_string(c.fileId.value_or(-1)));
        ui.advance(5);   // earlier toasts gone
        postStar(c.notification, c.fileId, c.code);
        ui.advance(0.1);
        EXPECT_EQ(screen->respFile->starLabel, c.starLabel);
        for (const char* text : {"添加心标文件失败", "添加心标文件成功", "取消心标文件成功"})
            EXPECT_EQ(ui.findByText(text) != nullptr, c.toast && std::string(c.toast) == text) << text;
    }
}

TEST_F(PreviewOperationsTest, TheStarButtonAsksTheServer) {
    const auto screen = push(record(503, "memo.doc"));
    screen->clickFavorite();
    EXPECT_TRUE(runMainUntil([&] {
        for (const auto& request : emulator().requestLog())
            if (request.path == "/setStarFile.action") return true;
        return false;
    }));
}

TEST_F(PreviewOperationsTest, InformationPanelShowsTheFileAndASecondTapReopensIt) {
    auto file = record(502, "budget.xls");
    file->fileSize = 3 * 1024 * 1024;
    const auto screen = push(file);
    ASSERT_TRUE(ui.findByLabel("文件信息"));
    ui.tap("文件信息");
    ui.advance(1);
    const auto panel = screen->fileInfoMaskView();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->view()->superview());
    EXPECT_EQ(panel->view()->window(), window);
    EXPECT_EQ(panel->fileNameLebel->text(), "budget.xls");
    EXPECT_EQ(panel->fileSizeLabel->text(), "3.00M");
    // Top right corner of the window.
    const auto frame = panel->infoView()->frame();
    EXPECT_DOUBLE_EQ(frame.origin.y, 0);
    EXPECT_DOUBLE_EQ(frame.origin.x + frame.size.width, window->bounds().size.width);

    // The open panel's mask covers the button: a second call closes and reopens the same panel.
    screen->showFileInfoMaskView();
    ui.advance(1);
    EXPECT_EQ(screen->fileInfoMaskView(), panel);
    EXPECT_TRUE(panel->view()->superview());
    EXPECT_EQ(panel->fileNameLebel->text(), "budget.xls");

    // The share-list and upload variants keep the space but show no information button.
    const auto shared = push<ShareManger_PreviewDocumentController>(record(503, "s.doc"));
    EXPECT_FALSE(ui.findByLabel("文件信息"));
}

TEST_F(PreviewOperationsTest, ShareAndCastOnPhoneAndTablet) {
    viewertest::ShareScreenMakers makers;
    const auto file = record(504, "deck.ppt");
    // Tapped before the main loop runs: the emulator has no such file, and once its download has
    // failed, the wait panel of the file's information request covers the bar.
    const auto screen = std::make_shared<PreviewDocumentController>();
    screen->respFile = file;
    navigation->pushViewController(screen, false);
    ui.tap("分享");
    ui.advance(1);
    const auto share = std::dynamic_pointer_cast<viewertest::HandedShareScreen>(navigation->topViewController());
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->file, file);
    EXPECT_TRUE(share->records.empty());
    navigation->popViewController(false);
    ui.advance(1);

    testsupport::RecordingDlnaHandOffs casting;
    screen->pushToDlna();
    ui.advance(1);
    ASSERT_TRUE(screen->floatingController);
    const auto picker =
        std::dynamic_pointer_cast<testsupport::RecordedDlnaPicker>(screen->floatingController->contentViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->files, (HandOffFiles{file}));
    EXPECT_EQ(picker->curIndex, 0);
    picker->choose(platform::Value(std::string("renderer-1")));
    ui.advance(1);
    EXPECT_FALSE(screen->floatingController);
    const auto cast = std::dynamic_pointer_cast<testsupport::RecordedDlnaControl>(navigation->topViewController());
    ASSERT_NE(cast, nullptr);
    EXPECT_FALSE(cast->photos);
    EXPECT_EQ(cast->selection.at("DLNAMEDIACTR").toText(), "renderer-1");
    navigation->popViewController(false);
    navigation->popViewController(false);
    ui.advance(1);

    useDevice(true);
    const auto tablet = push(record(505, "deck.ppt"));
    tablet->clickShare(nullptr);
    ui.advance(1);
    ASSERT_TRUE(tablet->popvCtl);
    EXPECT_TRUE(tablet->popvCtl->isPopoverVisible());
    ASSERT_TRUE(tablet->cmnShareVct);
    EXPECT_EQ(tablet->cmnShareVct->file, tablet->respFile);
    EXPECT_EQ(tablet->cmnShareVct->shareFileLists, (HandOffFiles{tablet->respFile}));
    EXPECT_TRUE(std::static_pointer_cast<viewertest::HandedShareSheet>(tablet->cmnShareVct)->tablet);
    EXPECT_EQ(tablet->cmnShareVct->img, FileSystemManager::instance().getIconWithFile(*tablet->respFile, 0));
    // The tablet has the full-screen item instead of the information button.
    EXPECT_FALSE(ui.findByLabel("文件信息"));
    ASSERT_TRUE(ui.findByText("全屏"));
}

TEST_F(PreviewOperationsTest, OpenInMenuListsTheAppsThatTakeTheFile) {
    const std::string path = writeLocal("r.pdf", "%PDF-1.4");
    const auto upload = UploadObject::initWithURL(platform::kits::fileURLOfPath(path), -11, nullptr);
    auto screen = std::make_shared<Uploaded_PreviewDocumentController>();
    screen->uploadObj = upload;
    navigation->pushViewController(screen, false);
    ui.advance(0.5);

    // No app takes a PDF: the alert.
    platform::kits::OpenInApps::install("Sheets", {"xls"});
    screen->clickOpenFile();
    ui.advance(1);
    auto alerts = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "没有检测到可用的阅读器");
    alerts[0]->dismissWithClickedButtonIndex(0, false);
    ui.advance(1);

    platform::kits::OpenInApps::install("Reader", {"PDF"});
    platform::kits::OpenInApps::install("Anything", {});
    screen->clickOpenFile();
    ui.advance(1);
    ASSERT_TRUE(screen->docInteractionController());
    EXPECT_EQ(screen->docInteractionController()->menuApps(), (std::vector<std::string>{"Reader", "Anything"}));
    ui.tap("Reader");
    ui.advance(1);
    EXPECT_EQ(platform::kits::OpenInApps::handedFiles(), std::vector<std::string>{"Reader:" + path});
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());
}

TEST_F(PreviewOperationsTest, FileIconFallsBackByMediaTypeThenToOther) {
    const auto screen = push(nullptr);
    struct Case {
        const char* name;
        const char* md5;
        const char* icon;
    } cases[] = {
        // The extension's own image ("docx" read as "doc", and so on).
        {"a.docx", "m", "preview_file_doc.png"},
        {"s.PPTX", "m", "preview_file_ppt.png"},
        {"t.xlsx", "m", "preview_file_xls.png"},
        {"u.pdf", "m", "preview_file_pdf.png"},
        // No image of the extension: the media type's.
        {"r.rtf", "m", "preview_file_document.png"},
        {"b.rar", "m", "preview_file_zip.png"},
        {"c.htm", "m", "preview_file_html.png"},
        {"d.bin", "m", "preview_file_other.png"},
        {"noextension", "m", "preview_file_other.png"},
        {"e.doc", "", "preview_file_other.png"},  // not a file yet (no checksum)
    };
    for (const auto& c : cases) {
        auto file = record(506, c.name);
        file->md5 = c.md5;
        screen->respFile = file;
        screen->setFileIcon("given.png");
        EXPECT_EQ(screen->fileIcon(), c.icon) << c.name;
        EXPECT_TRUE(platform::Image::named(screen->fileIcon())) << c.name;
    }
}

TEST_F(PreviewOperationsTest, OnlinePreviewLoadsTheServerAddressAndFailureOffersReload) {
    const auto file = remoteFile("small.jpg");
    file->fileName = "slides.ppt";
    // Online from its first load: a download of its own would finish at any time and show the copy.
    auto screen = std::make_shared<PreviewDocumentController>();
    screen->respFile = file;
    screen->isOnlineContent = true;
    navigation->pushViewController(screen, false);
    ui.advance(0.5);
    ASSERT_TRUE(runMainUntil([&] { return screen->fileItem() != nullptr; }));
    EXPECT_EQ(screen->fileItem()->previewURL().rfind("http://", 0), 0u);
    EXPECT_NE(screen->fileItem()->previewURL().find("/preview/" + std::to_string(file->fileId)), std::string::npos);
    EXPECT_FALSE(screen->outlets().myWebView->isHidden());
    EXPECT_TRUE(screen->outlets().progressView->isHidden());

    // A failed web load shows the unsupported text, except for a load handed to a plug-in.
    screen->outlets().errOutput->setText("");
    screen->didFailLoad(*screen->outlets().myWebView, platform::Error{"WebKit", 204, {}});
    EXPECT_EQ(screen->outlets().errOutput->text(), "");
    screen->didFailLoad(*screen->outlets().myWebView, platform::Error{"WebKit", 102, {}});
    EXPECT_EQ(screen->outlets().errOutput->text(), "不支持此格式");

    // No address: the reload display, and the first touch reloads.
    screen->onMainThreadPreviewOnlineContent(std::nullopt);
    EXPECT_EQ(screen->outlets().errOutput->text(), "加载失败，点击屏幕重试");
    const auto previewRequests = [&] {
        std::size_t count = 0;
        for (const auto& request : emulator().requestLog()) count += request.path == "/filePreview.action";
        return count;
    };
    emulator().failNextRequests("/filePreview.action", 1, "FileNotFound");
    const auto asked = previewRequests();
    ui.longPress(*screen->view(), 0.1);
    EXPECT_TRUE(runMainUntil([&] { return previewRequests() == asked + 1; }));
    EXPECT_TRUE(runMainUntil([&] { return screen->outlets().errOutput->text() == "加载失败，点击屏幕重试"; }));
}

TEST_F(PreviewOperationsTest, ShareOptionSheetSharesByContactOnlyForItsFirstChoice) {
    viewertest::ShareScreenMakers makers;
    const auto screen = push(record(520, "plan.doc"));
    screen->popShareOption(screen->outlets().shareItem);
    ui.advance(1);
    ASSERT_TRUE(screen->shareOptionSheet());
    EXPECT_TRUE(screen->shareOptionSheet()->isVisible());
    EXPECT_EQ(screen->shareOptionSheet()->title(), "");
    EXPECT_EQ(screen->shareOptionSheet()->buttonTitleAtIndex(screen->shareOptionSheet()->cancelButtonIndex()), "取消");
    // "新浪微博" does nothing.
    ui.tap("新浪微博");
    ui.advance(1);
    EXPECT_FALSE(navigation->presentedViewController());

    screen->popShareOption(nullptr);
    ui.advance(1);
    ui.tap("手机或邮箱");
    ui.advance(1);
    const auto sheet = std::dynamic_pointer_cast<platform::ui::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->modalPresentationStyle(), platform::ui::ModalPresentationStyle::FormSheet);
    const auto contacts = std::dynamic_pointer_cast<viewertest::HandedShareScreen>(sheet->topViewController());
    ASSERT_TRUE(contacts);
    EXPECT_EQ(contacts->records, (HandOffFiles{screen->respFile}));
    navigation->dismissViewController(false);
    ui.advance(1);
}

TEST_F(PreviewOperationsTest, GrantCoinTipShowsOnceWhenTrafficIsGrantedAndGoesWithTheScreen) {
    // No traffic to grant: no tip.
    const auto none = push(record(521, "a.doc"));
    ui.advance(1);
    EXPECT_FALSE(none->popTipView);
    EXPECT_FALSE(none->bShowGrantTip);
    navigation->popViewController(false);
    ui.advance(1);

    marketingtest::GrantableScope grantable;
    const auto screen = push(record(522, "b.doc"));
    ui.advance(0.2);
    ASSERT_TRUE(screen->popTipView);
    const auto tip = screen->popTipView;
    EXPECT_TRUE(tip->window());
    EXPECT_TRUE(ui.findByText("分享，送流量！"));
    EXPECT_TRUE(tip->bCoverModal);
    EXPECT_EQ(tip->intervalForAutoDimiss, 3);
    // Once per screen.
    screen->setGrantCoinTip();
    EXPECT_EQ(screen->popTipView, tip);
    // It dismisses itself after 3 s.
    ui.advance(3.5);
    EXPECT_FALSE(tip->window());
    EXPECT_FALSE(screen->popTipView);
    screen->setGrantCoinTip();
    EXPECT_FALSE(screen->popTipView);
    navigation->popViewController(false);
    ui.advance(1);

    // A hidden share item gets no tip; leaving the screen takes a shown tip away.
    const auto hidden = push(record(523, "c.doc"));
    hidden->outlets().shareItem->customView()->setHidden(true);
    hidden->bShowGrantTip = false;
    hidden->popTipView.reset();
    hidden->setGrantCoinTip();
    ASSERT_TRUE(hidden->popTipView);
    EXPECT_FALSE(hidden->popTipView->window());
    hidden->outlets().shareItem->customView()->setHidden(false);
    hidden->bShowGrantTip = false;
    hidden->setGrantCoinTip();
    const auto shown = hidden->popTipView;
    ASSERT_TRUE(shown && shown->window());
    navigation->popViewController(false);
    EXPECT_FALSE(shown->window());
    ui.advance(1);
}

TEST_F(PreviewOperationsTest, LeavingTheScreenStopsTheWebViewAndLetsGoOfIt) {
    const auto screen = push(record(524, "d.doc"));
    const auto web = screen->outlets().myWebView;
    EXPECT_EQ(web->delegate(), screen);
    platform::ui::NetworkActivityIndicator::setVisible(true);
    navigation->popViewController(false);
    ui.advance(1);
    EXPECT_FALSE(web->delegate());
    EXPECT_FALSE(web->isLoading());
    EXPECT_FALSE(platform::ui::NetworkActivityIndicator::isVisible());
}

}  // namespace
