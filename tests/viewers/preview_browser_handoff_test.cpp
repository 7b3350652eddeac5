// The browser-app hand-over: the pasteboard items of a file, the invocation address and its back
// scheme, and the install prompt without the browser.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "platform/device/pasteboard.h"
#include "platform/device/url_schemes.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/screen.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"
#include "viewers/MttFileSupportSDK.h"
#include "viewers/QQBrowerPreview.h"

namespace {

// Hands files to the browser app and checks the two channels used: items on the general pasteboard
// and an opened address. Installed schemes, opened addresses, pasteboard, visible alerts and the
// SDK's back scheme are shared by the whole process, so SetUp and TearDown reset them around each
// test. A test first declares which schemes are installed, because that decides between the
// hand-over and the install prompt.
class BrowserHandoffTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ui::Screen::main().selectDevice("phone");
        platform::UrlSchemes::reset();
        platform::Pasteboard::general().clear();
    }
    void TearDown() override {
        // Index 0 is the cancel button, so closing a leftover prompt does not open the store page.
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        platform::UrlSchemes::reset();
        platform::Pasteboard::general().clear();
        MttFileSupportSDK::sharedInstance().setScheme("");
    }
    // Two schemes are needed: mttbrowser answers whether the browser is there, mttfilesupport
    // whether it takes files.
    void installBrowser() {
        platform::UrlSchemes::setInstalled("mttbrowser", true);
        platform::UrlSchemes::setInstalled("mttfilesupport", true);
    }
    std::string writeFile(const std::string& name, std::size_t size) {
        const std::string path = sandbox.home() + "/" + name;
        std::ofstream out(path, std::ios::binary);
        // The byte at offset n is n % 251. As 251 does not divide a mebibyte, chunks start on
        // different values: 0, then 243 at 5 MiB, then 235 at 10 MiB, so swapped or shifted chunks
        // are noticed.
        for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>(i % 251));
        return path;
    }
    TemporarySandbox sandbox;
};

TEST_F(BrowserHandoffTest, TwelveMebibyteFileGoesOnThePasteboardInFiveMebibyteItemsAndInvokesTheBrowser) {
    installBrowser();
    // An older item that the hand-over has to replace; if it were kept, the count below would be
    // 5.
    platform::Pasteboard::general().setItems({{{"public.text", {'o', 'l', 'd'}}}});
    const std::size_t mib = 1024 * 1024;
    const std::string path = writeFile("report.pdf", 12 * mib);

    QQBrowerPreview::openFile(path);

    const auto items = platform::Pasteboard::general().items();
    // One item for the name plus three for the data, as 12 MiB splits into 5, 5 and 2.
    ASSERT_EQ(items.size(), 4u);
    // The type names are derived from made-up MIME types, so the test has to derive its keys the
    // same way to find the items.
    const std::string nameType = platform::preferredTypeIdentifierForMIMEType("MttFileName");
    const std::string dataType = platform::preferredTypeIdentifierForMIMEType("MttFileData");
    ASSERT_EQ(items[0].size(), 1u);
    EXPECT_EQ(platform::Pasteboard::general().stringForType(nameType), "report.pdf");
    const std::vector<std::size_t> sizes{5 * mib, 5 * mib, 2 * mib};
    std::size_t offset = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Item 0 is the name, so chunk i sits at i + 1.
        const auto& item = items[i + 1];
        ASSERT_EQ(item.size(), 1u);
        const auto& chunk = item.at(dataType);
        ASSERT_EQ(chunk.size(), sizes[i]);
        // The chunks are the file's bytes in order.
        EXPECT_EQ(chunk.front(), static_cast<std::uint8_t>(offset % 251));
        EXPECT_EQ(chunk.back(), static_cast<std::uint8_t>((offset + sizes[i] - 1) % 251));
        offset += sizes[i];
    }
    EXPECT_EQ(platform::UrlSchemes::openedURLs(), std::vector<std::string>{"mttfilesupport://url=,backparm=cloudvelto://"});
}

TEST_F(BrowserHandoffTest, BlankBackSchemeBecomesUnknownAndAnEmptyFileGivesTheNameItemOnly) {
    installBrowser();
    const std::string path = writeFile("empty.txt", 0);
    // The back scheme holds only blanks and counts as empty once trimmed. The file of 0 bytes
    // yields no data chunk, which leaves the single name item.
    MttFileSupportSDK::sharedInstance().openFileWithPath(path, " \n\t");
    EXPECT_EQ(platform::Pasteboard::general().numberOfItems(), 1u);
    EXPECT_EQ(platform::UrlSchemes::openedURLs(), std::vector<std::string>{"mttfilesupport://url=,backparm=unknown://"});
    // Only the ends are trimmed here, and the stored value is the trimmed one.
    MttFileSupportSDK::sharedInstance().setScheme("  app\n");
    EXPECT_EQ(MttFileSupportSDK::sharedInstance().scheme(), "app");
}

TEST_F(BrowserHandoffTest, MissingFileChangesNothingOnThePasteboardAndOpensNothing) {
    installBrowser();
    // Content put there beforehand shows that a missing file is noticed before the pasteboard is
    // cleared or written.
    platform::Pasteboard::general().setItems({{{"public.text", {'k', 'e', 'e', 'p'}}}});
    QQBrowerPreview::openFile(sandbox.home() + "/gone.doc");
    EXPECT_EQ(platform::Pasteboard::general().stringForType("public.text"), "keep");
    EXPECT_TRUE(platform::UrlSchemes::openedURLs().empty());
}

TEST_F(BrowserHandoffTest, InstalledAndFileSupportTests) {
    EXPECT_FALSE(QQBrowerPreview::isQQBrowerInstalled());
    EXPECT_TRUE(QQBrowerPreview::isSupportFilePreview());   // callers ask isInstalled first
    platform::UrlSchemes::setInstalled("mttbrowser", true);
    EXPECT_TRUE(QQBrowerPreview::isQQBrowerInstalled());
    // The browser alone is not enough: with mttbrowser installed but not mttfilesupport the answer
    // is no, although it was yes with neither.
    EXPECT_FALSE(QQBrowerPreview::isSupportFilePreview());
    platform::UrlSchemes::setInstalled("mttfilesupport", true);
    EXPECT_TRUE(QQBrowerPreview::isSupportFilePreview());
}

TEST_F(BrowserHandoffTest, WithoutTheBrowserThePromptOffersTheStorePage) {
    platform::UrlSchemes::setInstalled("appstore", true);
    const std::string path = writeFile("a.doc", 10);
    QQBrowerPreview::openFile(path);

    auto alerts = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "提示");
    EXPECT_EQ(alerts[0]->message(), "文件查看能力由QQ浏览器提供支持，多种常用格式极速打开，是否立即安装？");
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "取消");
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(1), "确定");
    // The prompt takes the place of the hand-over, so nothing of the file has reached the
    // pasteboard.
    EXPECT_EQ(platform::Pasteboard::general().numberOfItems(), 0u);

    alerts[0]->dismissWithClickedButtonIndex(0, false);   // cancel: nothing opened
    EXPECT_TRUE(platform::UrlSchemes::openedURLs().empty());

    QQBrowerPreview::doInstallQQBrower();
    alerts = platform::ui::AlertView::visibleAlerts();
    // Still one alert: the cancelled prompt is gone and the new call showed a single one.
    ASSERT_EQ(alerts.size(), 1u);
    // The answer goes straight to the SDK's alert callback; index 1 is the 确定 button checked
    // above.
    MttFileSupportSDK::sharedInstance().alertViewClickedButtonAtIndex(1);
    const auto opened = platform::UrlSchemes::openedURLs();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(platform::UrlSchemes::schemeOf(opened[0]), "appstore");
    EXPECT_NE(opened[0].find("cloudvelto"), std::string::npos);
}

TEST_F(BrowserHandoffTest, PromptAskedOffTheMainThreadShowsOnIt) {
    // After the join the call has surely returned, yet no alert is visible, because the prompt is
    // only queued for the main thread. It appears once runMainUntil lets that queue run.
    std::thread([] { QQBrowerPreview::doInstallQQBrower(); }).join();
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());
    EXPECT_TRUE(testsupport::runMainUntil([] { return !platform::ui::AlertView::visibleAlerts().empty(); }));
}

}  // namespace
