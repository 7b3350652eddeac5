// The document preview screen: the ready displays from a local copy (a document or archive with
// the open button, any other file with "下载完成" and the hint), the UTF-16 copy of a GB 18030
// text, the download progress texts and bar, the record fetch and its failures.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/CmnFunc.h"
#include "files/FileSystemManager.h"
#include "storage/FileSystemHelper.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "platform/foundation/file_manager.h"
#include "platform/kits/document_viewer.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "viewer_support.h"
#include "viewers/PreviewDocumentController.h"
#include "platform/device/pasteboard.h"
#include "platform/device/url_schemes.h"
#include "platform/kits/office_handoff.h"
#include "platform/ui/alert_view.h"

namespace {

// Drives the preview screen inside a real navigation controller and reads the result from its
// outlets, its file item and the emulator's request log. Tests of the ready and progress displays
// push a screen without a record, set respFile afterwards and call one method by hand. Tests of
// the record fetch push the record itself, so that loading the view starts the request.
class PreviewDocumentTest : public viewertest::ViewerWindowFixture {
protected:
    // The base fixture is set up first, so the media type load runs in a finished environment.
    void SetUp() override {
        ViewerWindowFixture::SetUp();
        // The media types are read from the bundle on first use.
        FileSystemManager::instance().helper()->loadMediaTypeOnThread();
    }
    // A screen on the navigation controller for the file (none: the record is set later).
    std::shared_ptr<PreviewDocumentController> push(std::shared_ptr<CARespFile> file) {
        auto screen = std::make_shared<PreviewDocumentController>();
        // The record is in place before the push, because loading the view is what acts on it: a
        // record with an empty checksum is fetched from there. A null file gives the load nothing
        // to fetch.
        screen->respFile = std::move(file);
        navigation->pushViewController(screen, false);
        // Forces the view into being now, so that callers can read the outlets as soon as this
        // returns, without advancing the clock.
        screen->loadViewIfNeeded();
        return screen;
    }
    // The default checksum only has to be non-empty. An empty one makes the screen ask the server
    // for the record, which the two fetch tests at the end of this fixture rely on.
    static std::shared_ptr<CARespFile> record(std::int64_t id, const std::string& name, std::int64_t size,
                                              const std::string& md5 = "0123456789abcdef") {
        auto file = std::make_shared<CARespFile>();
        file->fileId = id;
        file->fileName = name;
        file->fileSize = size;
        file->md5 = md5;
        return file;
    }
    // Writes under the fixture's own home and returns the full path. A failed write is recorded
    // but does not stop the test, so the path comes back either way. Writing the same name twice
    // replaces the first file.
    std::string writeLocal(const std::string& name, const std::string& bytes) {
        const std::string dir = home() + "/local";
        platform::fs::createDirectory(dir);
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(platform::fs::writeAtomically(path, platform::Data(bytes.begin(), bytes.end())));
        return path;
    }
    // Counts labels whose whole text equals the argument; views of other types drop out through
    // the null cast. A count, not a yes or no, lets a test tell a toast from a state label that
    // carries the same words.
    std::size_t labelsShowing(const std::string& text) {
        return ui.findAll([&](const platform::ui::View& v) {
                     const auto* label = dynamic_cast<const platform::ui::Label*>(&v);
                     return label && label->text() == text;
                 }).size();
    }
};

TEST_F(PreviewDocumentTest, ProgressTextsTruncateAndTheBarTurnsRedOnError) {
    const auto screen = push(nullptr);
    // Exactly 3 MiB, so the total reads "3.00M" in each case. The id 1 matters further down, where
    // state changes are matched against it.
    screen->respFile = record(1, "big.pdf", 3 * 1024 * 1024);
    auto& o = screen->outlets();
    // The middle case tells truncation from rounding: 0.999 of 3 MiB is 2.997M, which must read
    // 2.99M and not 3.00M, and 99.9 percent must read 99%. An unfinished download therefore does
    // not look complete. Zero has its own form, "0B" and not "0.00M".
    struct Case {
        float fraction;
        const char* size;
        const char* percent;
    } cases[] = {{0.5f, "1.50M/3.00M", "50%"}, {0.999f, "2.99M/3.00M", "99%"}, {0.0f, "0B/3.00M", "0%"}};
    for (const auto& c : cases) {
        screen->updateProgressViewForProgress(c.fraction);
        EXPECT_EQ(o.downloadedSizeLabel->text(), c.size) << c.fraction;
        EXPECT_EQ(o.downloadPrecentLabel->text(), c.percent) << c.fraction;
        EXPECT_FALSE(o.downloadProgressView->isHidden());
    }
    EXPECT_EQ(o.downloadProgressView->color, PreviewDocumentController::barColor());
    EXPECT_EQ(PreviewDocumentController::barColor(), platform::Color::rgb(59, 143, 239));
    // The id 2 does not match the record's id 1, so even a failure must leave this screen's bar as
    // it was.
    screen->onMainThreadDownloadStateChanged(2, DownloadObject::kStateFailed);   // another file: nothing
    EXPECT_EQ(o.downloadProgressView->color, PreviewDocumentController::barColor());
    // An error colours the bar and offers retry in place of pause; the bar's colour is kept until
    // a later state change for this file.
    screen->handleDownloadError();
    EXPECT_EQ(o.downloadProgressView->color, PreviewDocumentController::errorBarColor());
    EXPECT_FALSE(o.retryDownloadButton->isHidden());
    EXPECT_TRUE(o.pauseDownloadButton->isHidden());
    // A pause for the screen's own file id clears the error look: the normal colour returns and
    // resume takes the place of retry.
    screen->onMainThreadDownloadStateChanged(1, DownloadObject::kStatePaused);
    EXPECT_EQ(o.downloadProgressView->color, PreviewDocumentController::barColor());
    EXPECT_FALSE(o.resumeDownloadButton->isHidden());
    EXPECT_TRUE(o.retryDownloadButton->isHidden());
}

// The choice follows the file's extension, since the bytes are the same "hello" in each case. The
// open button and the pair of state label and hint exclude each other.
TEST_F(PreviewDocumentTest, ReadyDisplayOpenButtonForDocumentsAndArchivesOnly) {
    struct Case {
        const char* name;
        bool openButton;
    } cases[] = {{"report.doc", true}, {"bundle.zip", true}, {"page.html", false}, {"data.bin", false}};
    for (const auto& c : cases) {
        // Each case gets a new screen, so a button shown for one file cannot carry over to the
        // next.
        const auto screen = push(nullptr);
        screen->respFile = record(7, c.name, 5);
        const std::string path = writeLocal(c.name, "hello");
        screen->previewFromPath(path);
        auto& o = screen->outlets();
        EXPECT_EQ(o.openFileBtn->isHidden(), !c.openButton) << c.name;
        // The text is expected for documents and archives too, although the label is hidden for
        // them.
        EXPECT_EQ(o.downloadStateLabel->text(), "下载完成") << c.name;
        // Hidden exactly when the open button shows: for "report.doc" both sides are true, for
        // "data.bin" both are false.
        EXPECT_EQ(o.downloadStateLabel->isHidden(), c.openButton) << c.name;
        EXPECT_EQ(o.openWayTieLabel->isHidden(), c.openButton) << c.name;
        // An assertion, because the next lines dereference the item.
        ASSERT_TRUE(screen->fileItem()) << c.name;
        EXPECT_EQ(screen->fileItem()->previewTitle(), c.name);
        EXPECT_EQ(screen->fileItem()->previewURL(), platform::kits::fileURLOfPath(path));
        if (c.openButton) {
            EXPECT_EQ(screen->fileSavePath(), path);
        }
        // Takes the screen off again, so the next case is pushed onto the same stack as the first
        // one.
        navigation->popViewController(false);
    }
}

TEST_F(PreviewDocumentTest, LeavingGivesTheNavigationBarItsTintBack) {
    const auto bar = navigation->navigationBar();
    bar->setTintColor(platform::Color::rgb(23, 107, 175));
    // The bar's own tint is set before the push, so the screen meets the value it has to give
    // back.
    const auto screen = push(record(7, "report.doc", 5));
    // Lets the appearance run its course; the bar must have been remembered by then. The screen
    // holds it weakly, hence the lock.
    ui.advance(0.5);
    EXPECT_EQ(screen->appearNavigationBar.lock(), bar);
    // What the preview's viewers do to the bar while it shows is undone when it goes.
    bar->setTintColor(platform::Color::white());
    navigation->popViewController(false);
    // The restore belongs to the screen's leaving, so time has to pass after the pop before the
    // tint is read.
    ui.advance(0.5);
    EXPECT_EQ(bar->tintColor(), platform::Color::rgb(23, 107, 175));
}

// Follows one text from its GB 18030 bytes to the converted copy, then checks that a failed
// conversion falls back to the download itself.
TEST_F(PreviewDocumentTest, Gb18030TextIsShownFromAUtf16CopyPerFile) {
    const auto screen = push(nullptr);
    screen->respFile = record(42, "notes.txt", 4);
    // Four bytes for two characters, D6 D0 and CE C4, which matches the size 4 in the record.
    const std::string path = writeLocal("notes.txt", "\xD6\xD0\xCE\xC4");   // "中文" in GB 18030
    screen->previewFromPath(path);
    ASSERT_TRUE(screen->fileItem());
    const std::string copy = platform::kits::pathOfFileURL(screen->fileItem()->previewURL());
    EXPECT_EQ(copy, screen->textCopyPath());
    // The copy is kept in the caches directory, apart from the downloaded file.
    EXPECT_TRUE(copy.starts_with(CmnFunc::getCachesDirectory() + "/"));
    // FF FE is the byte order mark of little-endian UTF-16. Then 2D 4E is U+4E2D and 87 65 is
    // U+6587, each with its low byte first.
    EXPECT_EQ(platform::fs::readFile(copy), (platform::Data{0xFF, 0xFE, 0x2D, 0x4E, 0x87, 0x65}));
    EXPECT_EQ(screen->fileSavePath(), path);   // the hand-offs get the downloaded file

    // Another file's text that is not GB 18030 is shown from its own download, never from a copy
    // standing at a shared path.
    screen->respFile = record(43, "other.txt", 3);
    // FF cannot begin a character in GB 18030, so these three bytes do not convert and no copy can
    // be shown.
    const std::string bad = writeLocal("other.txt", "\xFF\xFF\xFF");
    screen->previewFromPath(bad);
    EXPECT_EQ(screen->fileItem()->previewURL(), platform::kits::fileURLOfPath(bad));
    // The copy's path changes with the record, from id 42 to 43 here. With one shared path, the
    // second file could be shown with the first one's text.
    EXPECT_NE(screen->textCopyPath(), copy);
}

TEST_F(PreviewDocumentTest, RecordWithoutChecksumIsFetchedOnceAndADeletedFileRemovesTheBar) {
    // Armed before the push, since loading the view sends the request. Just one request is set to
    // fail.
    emulator().failNextRequests("/getFileInfo.action", 1, "FileNotFound");
    const auto screen = push(record(987654, "gone.doc", 0, ""));
    // The answer arrives later than the push, so the main loop is run until the state label
    // appears.
    ASSERT_TRUE(runMainUntil([&] { return !screen->outlets().downloadStateLabel->isHidden(); }));
    EXPECT_EQ(screen->outlets().downloadStateLabel->text(), "哦噢，文件已删除");
    EXPECT_FALSE(screen->hasOperToolView());
    ASSERT_TRUE(screen->opToolView());
    // The bar object is still held by the screen but is no longer in the view tree, which is why
    // the two checks differ.
    EXPECT_FALSE(screen->opToolView()->superview());
    EXPECT_GE(labelsShowing("哦噢，文件已删除"), 2u);   // the toast and the state text
    std::size_t infoRequests = 0;
    for (const auto& request : emulator().requestLog()) {
        if (request.path != "/getFileInfo.action") continue;
        ++infoRequests;
        // Looks for one exact key and value among the request's parameters, wherever they stand in
        // the list.
        const auto has = [&](const char* k, const char* v) {
            for (const auto& [key, value] : request.params)
                if (key == k && value == v) return true;
            return false;
        };
        EXPECT_TRUE(has("iconOption", "5"));
        EXPECT_TRUE(has("mediaAttr", "1"));
    }
    // A second request would show up here: the deleted answer must be taken as final and not asked
    // for again.
    EXPECT_EQ(infoRequests, 1u);
}

// The same fetch with a different error. The file may still exist, so the operation bar stays and
// a retry button is offered, while the state label used for a deleted file remains hidden.
TEST_F(PreviewDocumentTest, OtherRecordFailureOffersRetry) {
    emulator().failNextRequests("/getFileInfo.action", 1, "PermissionDenied");
    const auto screen = push(record(987655, "locked.doc", 0, ""));
    ASSERT_TRUE(runMainUntil([&] { return !screen->outlets().retryGetInfoBtn->isHidden(); }));
    EXPECT_GE(labelsShowing("获取文件失败"), 1u);
    EXPECT_TRUE(screen->hasOperToolView());
    EXPECT_TRUE(screen->outlets().downloadStateLabel->isHidden());
}

// Adds the "open with" menu to the base fixture: a file is made ready, an entry is tapped, and the
// outcome is read from alerts, opened URLs, the pasteboard or the viewer.
class PreviewOpenWithTest : public PreviewDocumentTest {
protected:
    void TearDown() override {
        // Alerts, URL schemes and the pasteboard are shared by the whole process, so they are
        // cleared here; otherwise the next test would see this one's leftovers. The base fixture
        // is torn down last.
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        platform::UrlSchemes::reset();
        platform::Pasteboard::general().clear();
        PreviewDocumentTest::TearDown();
    }
    // A screen showing the local copy of the file as ready.
    std::shared_ptr<PreviewDocumentController> ready(const std::string& name, const std::string& bytes) {
        const auto screen = push(nullptr);
        // The record's size is taken from the bytes, so record and local copy agree.
        screen->respFile = record(77, name, static_cast<std::int64_t>(bytes.size()));
        screen->previewFromPath(writeLocal(name, bytes));
        return screen;
    }
    // Opens the menu, waits for it and taps the entry by its text. The assertion ends only this
    // helper when the entry is absent; the calling test goes on.
    void choose(const std::shared_ptr<PreviewDocumentController>& screen, const std::string& entry) {
        screen->showOpenWayMenuView();
        advanceAndRun(1);
        ASSERT_TRUE(ui.findByText(entry)) << entry;
        ui.tap(entry);
        advanceAndRun(1);
    }
};

TEST_F(PreviewOpenWithTest, PhoneMenuOfADocumentWithoutTheOfficeApp) {
    platform::UrlSchemes::setInstalled("appstore", true);
    const auto screen = push(nullptr);
    // No path is given to previewFromPath here, so the screen has a record but no local copy.
    screen->respFile = record(78, "plan.doc", 10);   // not downloaded
    EXPECT_EQ(screen->openWayEntries(), (std::vector<std::string>{"安装WPS", "选择打开方式", "直接查看"}));
    EXPECT_EQ(screen->openWayNote(), "无法打开文档,推荐使用\nWPS或点击\"打开方式\"通过其他应用打开");

    choose(screen, "选择打开方式");
    auto alerts = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "请先下载文档");
    // The alert has to go before the next choice, or it would still be up when the menu opens
    // again.
    alerts[0]->dismissWithClickedButtonIndex(0, false);

    choose(screen, "安装WPS");
    ASSERT_FALSE(platform::UrlSchemes::openedURLs().empty());
    EXPECT_EQ(platform::UrlSchemes::openedURLs().back(), platform::kits::OfficeHandoff::kStoreURL);
}

TEST_F(PreviewOpenWithTest, ViewDirectlyShowsTheViewerOrSaysItCannot) {
    const auto text = ready("readme.txt", "first line\nsecond line");
    // The menu entry, not a direct call, creates the viewer, so the path from tap to shown text is
    // covered.
    choose(text, "直接查看");
    ASSERT_TRUE(text->previewController());
    EXPECT_EQ(text->previewController()->shownText(), "first line\nsecond line");
    EXPECT_EQ(text->previewController()->shownTitle(), "readme.txt");
    // The text is on screen, above the operation bar, which stays in front of everything else.
    EXPECT_TRUE(ui.findByText("first line\nsecond line"));
    ASSERT_TRUE(text->hasOperToolView());
    // The last subview is the frontmost one, so this puts the bar above the viewer in drawing
    // order, and the next check keeps the two from overlapping.
    EXPECT_EQ(text->view()->subviews().back(), text->opToolView());
    EXPECT_LE(text->previewController()->view()->frame().maxY(), text->opToolView()->frame().y());

    // Links inside the document: web links open, any other scheme (the app's own too) does not.
    for (const char* refused : {"cloudvelto://login?x=1", "mttbrowser://", "file:///etc/passwd", "javascript:alert(1)"}) {
        EXPECT_FALSE(text->previewController()->tapLink(refused)) << refused;
    }
    // Read before the web links are tapped, so the count of 2 below belongs to those two alone.
    EXPECT_TRUE(platform::UrlSchemes::openedURLs().empty());
    // The upper-case scheme is deliberate: the comparison must ignore case, as URL schemes do.
    EXPECT_TRUE(text->previewController()->tapLink("HTTPS://example.com/a"));
    EXPECT_TRUE(text->previewController()->tapLink("http://example.com/b"));
    EXPECT_EQ(platform::UrlSchemes::openedURLs().size(), 2u);
    navigation->popViewController(false);

    // A document the viewer cannot display: no viewer may be left behind, and the user is told
    // instead.
    const auto other = ready("sheet.wps", "binary");
    choose(other, "直接查看");
    EXPECT_FALSE(other->previewController());
    EXPECT_GE(labelsShowing("该文件不支持直接查看"), 1u);
}

TEST_F(PreviewOpenWithTest, ArchiveGoesToTheBrowserWhenItSupportsFiles) {
    const auto screen = ready("photos.zip", "PK-archive");
    // Without the browser's schemes the first entry offers to install it; once both are registered
    // below, the same screen offers to open with it. The entries are thus worked out on each call.
    EXPECT_EQ(screen->openWayEntries().front(), "安装QQ浏览器");
    platform::UrlSchemes::setInstalled("mttbrowser", true);
    platform::UrlSchemes::setInstalled("mttfilesupport", true);
    EXPECT_EQ(screen->openWayEntries(), (std::vector<std::string>{"使用QQ浏览器打开", "选择打开方式", "直接查看"}));
    choose(screen, "使用QQ浏览器打开");
    // The file travels by pasteboard, with its name stored under a type derived from
    // "MttFileName". The URL below only launches the browser and names the scheme to come back to.
    EXPECT_EQ(platform::Pasteboard::general().stringForType(platform::preferredTypeIdentifierForMIMEType("MttFileName")),
              "photos.zip");
    EXPECT_EQ(platform::UrlSchemes::openedURLs().back(), "mttfilesupport://url=,backparm=cloudvelto://");
}

}  // namespace
