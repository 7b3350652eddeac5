// Web-page timing on both web-view facades: the record a fixture page gives, the older facade's
// repeat filter, unfinished loads and slow resources.
#include <gtest/gtest.h>

#include "apm/Core/WebViewInfo.h"
#include "apm_fixture.h"
#include "platform/foundation/object.h"
#include "platform/web/web_view.h"

namespace {

using apmtest::ApmFixture;
namespace web = platform::web;

class ApmPageDelegate : public platform::Object, public web::WebViewDelegate {};
class ApmNavigationDelegate : public platform::Object, public web::NavigationDelegate {};

}  // namespace

CV_REGISTER_CLASS(ApmPageDelegate, "ApmPageDelegate", "NSObject");
CV_REGISTER_CLASS(ApmNavigationDelegate, "ApmNavigationDelegate", "NSObject");

namespace {

constexpr const char* kPage = R"(<html><head><title>Activity</title>
<script src="app.js"></script><link rel="stylesheet" href="site.css"><link rel="icon" href="fav.ico">
</head><body><img src="banner.png"><script>throw new Error("boom");</script></body></html>)";

platform::Dictionary timing(std::int64_t loadEventEnd) {
    return {{"navigationStart", 1000}, {"fetchStart", 1010},   {"domainLookupStart", 1020}, {"domainLookupEnd", 1030},
            {"connectStart", 1040},    {"connectEnd", 1060},   {"secureConnectionStart", 0}, {"requestStart", 1070},
            {"responseStart", 1100},   {"responseEnd", 1150},  {"domContentLoadedEventEnd", 1300},
            {"domComplete", 1400},     {"loadEventEnd", loadEventEnd}};
}

const platform::Array kResources = {
    platform::Dictionary{{"name", "http://pages.example/app.js"}, {"initiatorType", "script"}, {"duration", 5000}},
    platform::Dictionary{{"name", "http://pages.example/banner.png"}, {"initiatorType", "img"}, {"duration", 6000}}};

class PageTest : public ApmFixture {
protected:
    void SetUp() override {
        ApmFixture::SetUp();
        vigilInstallLoadTimeHooks();
        webView_ = std::make_shared<web::WebView>();
        webView_->setTimingFixture(timing(1500), kResources);
    }
    void TearDown() override {
        webView_.reset();
        ApmFixture::TearDown();
    }

    // Loads the page and lets the end script's 2000 ms pass.
    void load(const std::string& address) {
        webView_->loadHTML(kPage, address);
        advanceAndRun(2);
    }
    std::vector<std::shared_ptr<WebViewInfo>> pages() const {
        return URLRequestReporter::instance().dataHarverster().webViewInfo();
    }

    std::shared_ptr<web::WebView> webView_;
};

TEST_F(PageTest, AFixturePageGivesTheTimingRecordAndCreatesTheAgent) {
    auto delegate = std::make_shared<ApmPageDelegate>();
    webView_->setDelegate(delegate);
    EXPECT_FALSE(Vigil::exists());
    load("http://pages.example/activity?token=secret#top");
    ASSERT_EQ(pages().size(), 1u);
    EXPECT_TRUE(Vigil::exists());

    const auto text = WebViewInfo::getWebViewStr(pages()[0]);
    ASSERT_TRUE(text);
    const auto parsed = platform::Value::fromJson(*text);
    ASSERT_TRUE(parsed && parsed->isArray());
    const auto& v = parsed->array();
    ASSERT_EQ(v.size(), 27u);
    EXPECT_EQ(v[0], platform::Value("http://pages.example/activity?token="));
    EXPECT_EQ(v[1], platform::Value("token="));
    EXPECT_EQ(v[2], platform::Value("GET"));
    const std::int64_t expected[][2] = {{3, -1},   {4, -1},   {6, 0},    {7, 200},  {8, 1},    {9, 400},
                                        {10, 40},  {11, -1},  {12, -1},  {13, 200}, {14, 200}, {15, 100},
                                        {16, 140}, {17, -1},  {18, 20},  {19, 10},  {20, 500}, {21, 150},
                                        {24, 80},  {25, 430}, {26, 250}};
    for (const auto& [index, value] : expected) EXPECT_EQ(v[std::size_t(index)].toInt(-99), value) << "element " << index;
    // Scripts with a source, stylesheets, images and icons, then the slow ones: 5000 ms is not slow.
    const platform::Array resources = {platform::Array{1}, platform::Array{1},
                                       platform::Array{2, platform::Array{"http://pages.example/banner.png", 6000}}};
    EXPECT_EQ(v[22], platform::Value(resources));
    ASSERT_EQ(v[23].array().size(), 1u);
    const auto& error = v[23].array()[0].array();
    ASSERT_EQ(error.size(), 8u);
    EXPECT_NE(error[2].toText().find("boom"), std::string::npos);

    // The same address again in this older facade: no second record; another address: one more.
    load("http://pages.example/activity?token=secret#top");
    EXPECT_EQ(pages().size(), 1u);
    load("http://pages.example/other");
    EXPECT_EQ(pages().size(), 2u);
}

TEST_F(PageTest, TheNewerFacadeRecordsEveryReport) {
    auto navigation = std::make_shared<ApmNavigationDelegate>();
    webView_->setNavigationDelegate(navigation);
    load("http://pages.example/activity");
    load("http://pages.example/activity");
    ASSERT_EQ(pages().size(), 2u);
    EXPECT_TRUE(webView_->hasScriptMessageHandler("VigilHTTPCollect"));
    EXPECT_EQ(webView_->userScripts().size(), 2u);   // installed once per web view
    EXPECT_EQ(pages()[0]->value("jsErrors"), platform::Value(1));
}

TEST_F(PageTest, ALoadEventNotEndedAt2000MillisecondsGivesMinusOne) {
    auto navigation = std::make_shared<ApmNavigationDelegate>();
    webView_->setNavigationDelegate(navigation);
    webView_->setTimingFixture(timing(0), {});
    load("http://pages.example/slow");
    ASSERT_EQ(pages().size(), 1u);
    for (const char* key : {"frontEndTime", "browserRenderTime", "pageLoadTime", "contentLoadTime"})
        EXPECT_EQ(pages()[0]->value(key).toInt(), -1) << key;
    EXPECT_EQ(pages()[0]->value("loadDomTime").toInt(), 200);
}

}  // namespace
