// The collector conversation: connect answers, the harvest timer, the connect-time header, harvest
// bodies and their encoding, answers that drop, keep or disable, and the disabled-version file.
#include <gtest/gtest.h>

#include "apm/Core/WebViewInfo.h"
#include "apm_fixture.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/plist.h"

namespace {

using apmtest::ApmFixture;
using Collector = emu::PerformanceCollector;

class CollectorTest : public ApmFixture {};

std::shared_ptr<HttpTransaction> transaction(const std::string& url) {
    auto record = HttpTransaction::getHttpTransWithURL(url, 10, 0, 0.25, 0);
    record->statusCode = 200;
    record->netStatus = std::make_shared<NetStatus>();
    return record;
}

TEST_F(CollectorTest, ConnectConfigurationConnectsStartsTheTimerAndStampsLaterRequests) {
    const std::int64_t stamp = 1712345678901;
    ASSERT_TRUE(connect(Collector::configuration(60, stamp, 1024, 10, 100, 600)));
    auto& reporter = URLRequestReporter::instance();
    EXPECT_EQ(reporter.harvestStatus(), URLRequestReporter::kConnected);
    ASSERT_TRUE(reporter.timerInterval().has_value());
    EXPECT_EQ(*reporter.timerInterval(), 60);
    const auto conf = reporter.havestConf();
    ASSERT_TRUE(conf);
    EXPECT_EQ(conf->reportMaxTransactionCount, 100u);
    EXPECT_EQ(conf->errorLimit, 10u);
    EXPECT_EQ(conf->responseBodyLimit, 1024u);
    EXPECT_EQ(conf->reportMaxTransactionAge, 600u);

    // The connect itself went out before any configuration.
    const auto connects = collector_.received(Collector::kConnectPath);
    ASSERT_EQ(connects.size(), 1u);
    EXPECT_EQ(connects[0].request.header("X-OrlanAPM-CONNECT-TIME"), "0");
    EXPECT_EQ(connects[0].request.header("Content-Type"), "application/json; encoding=utf-8");
    EXPECT_FALSE(connects[0].request.header("X-OrlanAPM-APPKEY"));
    const auto params = platform::Value::fromJson(connects[0].body);
    ASSERT_TRUE(params && params->isArray());
    ASSERT_EQ(params->array().size(), 2u);
    EXPECT_EQ(params->array()[1].array().size(), 9u);

    reporter.dataHarverster().addHttpTransaction(transaction("http://files.example/a"));
    reporter.scheduledReportHarvestData();
    ASSERT_TRUE(waitForRequests(Collector::kHarvestPath, 1));
    EXPECT_EQ(collector_.received(Collector::kHarvestPath)[0].request.header("X-OrlanAPM-CONNECT-TIME"),
              std::to_string(stamp));
}

TEST_F(CollectorTest, ConnectAnsweredWithoutConfigurationCompletesButStaysUnconnected) {
    EXPECT_TRUE(connect("OK"));
    EXPECT_EQ(URLRequestReporter::instance().harvestStatus(), URLRequestReporter::kNotConnected);
    EXPECT_FALSE(URLRequestReporter::instance().hasTimer());
}

TEST_F(CollectorTest, FailedConnectIsSentAgain180SecondsLater) {
    collector_.queueAnswers(Collector::kConnectPath, {{500, "busy"}});
    int completions = 0;
    URLRequestReporter::instance().sendConnectWithCompleteBlock([&](bool) { ++completions; });
    ASSERT_TRUE(waitForRequests(Collector::kConnectPath, 1));   // and its refusal handled
    EXPECT_EQ(completions, 0);
    advanceAndRun(179);
    EXPECT_EQ(collector_.requestCount(Collector::kConnectPath), 1);
    advanceAndRun(1);
    ASSERT_TRUE(waitForRequests(Collector::kConnectPath, 2));
    ASSERT_TRUE(runMainUntil([&] { return completions == 1; }));
    EXPECT_EQ(URLRequestReporter::instance().harvestStatus(), URLRequestReporter::kConnected);
}

TEST_F(CollectorTest, StoreRefusesHttpRecordsBeforeTheFirstConfigurationButKeepsPages) {
    auto& store = URLRequestReporter::instance().dataHarverster();
    store.addHttpTransaction(transaction("http://files.example/a"));
    auto error = HttpError::getHttpErrs("http://files.example/a", 500, "x");
    store.addHttpError(error);
    EXPECT_TRUE(store.httpTransDatas().empty());
    EXPECT_TRUE(store.httpErrorDatas().empty());
    EXPECT_FALSE(Vigil::exists());   // refused records never start the agent
    store.addWebViewInfo(WebViewInfo::initWithHttpCollectDictionary({{"url", "http://pages.example/"}}));
    EXPECT_EQ(store.webViewInfo().size(), 1u);
    EXPECT_TRUE(Vigil::exists());    // a page record does
}

TEST_F(CollectorTest, ErrorLimitAndMergingByAddress) {
    ASSERT_TRUE(startAgent(Collector::configuration(0, 1, 1024, 3)));
    auto& store = URLRequestReporter::instance().dataHarverster();
    store.addHttpError(HttpError::getHttpErrs("http://a.example/1", 500, ""));
    store.addHttpError(HttpError::getHttpErrs("http://a.example/2", 500, ""));
    store.addHttpError(HttpError::getHttpErrs("http://a.example/1", 404, ""));
    auto held = store.httpErrorDatas();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held.back()->url, "http://a.example/1");
    EXPECT_EQ(held.back()->errorTimes, 2);
    EXPECT_EQ(held.back()->statusCode, 404);

    store.addHttpError(HttpError::getHttpErrs("http://a.example/3", 500, ""));
    ASSERT_EQ(store.httpErrorDatas().size(), 3u);
    // Full: a fourth is refused, also one that would only replace a held address.
    store.addHttpError(HttpError::getHttpErrs("http://a.example/4", 500, ""));
    store.addHttpError(HttpError::getHttpErrs("http://a.example/2", 500, ""));
    held = store.httpErrorDatas();
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[0]->url, "http://a.example/2");
    EXPECT_EQ(held[0]->errorTimes, 1);
}

TEST_F(CollectorTest, RecordsExpireAtTheConfiguredAge) {
    ASSERT_TRUE(connect(Collector::configuration(0, 1, 1024, 10, 100, 600)));
    auto record = transaction("http://a.example/");
    clock().advance(599);
    EXPECT_FALSE(record->isExpired());
    clock().advance(1);
    EXPECT_TRUE(record->isExpired());
}

TEST_F(CollectorTest, OneTransactionGivesTheBodyLayoutAndExpiredRecordsAreDropped) {
    ASSERT_TRUE(startAgent(Collector::configuration(0, 1)));
    auto& reporter = URLRequestReporter::instance();
    EXPECT_FALSE(reporter.buildHarvestBody());   // nothing held: no harvest
    reporter.dataHarverster().addHttpTransaction(transaction("http://files.example/list?key=secret"));
    const auto body = reporter.buildHarvestBody();
    ASSERT_TRUE(body);
    const auto parsed = platform::Value::fromJson(*body);
    ASSERT_TRUE(parsed && parsed->isArray());
    const auto& parts = parsed->array();
    ASSERT_EQ(parts.size(), 9u);
    EXPECT_EQ(parts[0], platform::Value(platform::Array{1001, 2002}));
    EXPECT_EQ(parts[1].array().size(), 9u);
    EXPECT_EQ(parts[2], platform::Value(0));
    ASSERT_EQ(parts[3].array().size(), 1u);
    const auto& tx = parts[3].array()[0].array();
    ASSERT_EQ(tx.size(), 9u);
    EXPECT_EQ(tx[0], platform::Value("http://files.example/list?key=secret"));
    for (std::size_t i = 4; i < 9; ++i) EXPECT_EQ(parts[i], platform::Value(platform::Array{})) << i;

    // All expired: still sent, with empty arrays, and the records go.
    clock().advance(600);
    const auto expired = reporter.buildHarvestBody();
    ASSERT_TRUE(expired);
    EXPECT_EQ(platform::Value::fromJson(*expired)->array()[3], platform::Value(platform::Array{}));
    EXPECT_TRUE(reporter.dataHarverster().httpTransDatas().empty());
}

TEST_F(CollectorTest, BodiesAbove8192BytesGoGzippedUnderDeflate) {
    auto& reporter = URLRequestReporter::instance();
    reporter.uploadData(APMUtil::getHarvestUrlStr(), std::string(8192, 'a'));
    reporter.uploadData(APMUtil::getHarvestUrlStr(), std::string(8193, 'b'));
    ASSERT_TRUE(waitForRequests(Collector::kHarvestPath, 2));
    auto got = collector_.received(Collector::kHarvestPath);
    std::ranges::sort(got, [](const auto& a, const auto& b) { return a.body.size() < b.body.size(); });
    EXPECT_EQ(got[0].request.header("Content-Encoding"), "identity");
    EXPECT_FALSE(got[0].compressed);
    EXPECT_EQ(got[0].body, std::string(8192, 'a'));
    EXPECT_EQ(got[1].request.header("Content-Encoding"), "deflate");
    EXPECT_TRUE(got[1].compressed);
    EXPECT_EQ(got[1].body, std::string(8193, 'b'));
}

TEST_F(CollectorTest, HarvestAnswersKeepDropOrDisable) {
    ASSERT_TRUE(startAgent(Collector::configuration(60, 1)));
    auto& reporter = URLRequestReporter::instance();
    auto& store = reporter.dataHarverster();
    store.addHttpTransaction(transaction("http://files.example/a"));

    // 500: the same records go again next period.
    collector_.queueAnswers(Collector::kHarvestPath, {{500, "later"}});
    advanceAndRun(60);
    ASSERT_TRUE(waitForRequests(Collector::kHarvestPath, 1));
    EXPECT_EQ(store.httpTransDatas().size(), 1u);
    advanceAndRun(60);
    ASSERT_TRUE(waitForRequests(Collector::kHarvestPath, 2));
    const auto harvests = collector_.received(Collector::kHarvestPath);
    EXPECT_EQ(harvests[0].body, harvests[1].body);
    EXPECT_TRUE(store.httpTransDatas().empty());   // the second was answered 200

    // 413: dropped.
    store.addHttpTransaction(transaction("http://files.example/b"));
    collector_.queueAnswers(Collector::kHarvestPath, {{413, "too large"}});
    advanceAndRun(60);
    ASSERT_TRUE(waitForRequests(Collector::kHarvestPath, 3));
    EXPECT_TRUE(store.httpTransDatas().empty());

    // 403 with the disable text: the timer stops and the version is written off.
    store.addHttpTransaction(transaction("http://files.example/c"));
    collector_.queueAnswers(Collector::kHarvestPath, {{403, Collector::kDisableText, "text/plain"}});
    advanceAndRun(60);
    ASSERT_TRUE(waitForRequests(Collector::kHarvestPath, 4));
    ASSERT_TRUE(runMainUntil([&] { return reporter.harvestStatus() == URLRequestReporter::kDisabled; }));
    EXPECT_FALSE(reporter.hasTimer());
    const auto stored = platform::plist::readFile(Vigil::getSaveDisableVerFilePath());
    ASSERT_TRUE(stored && stored->isDictionary());
    EXPECT_EQ(stored->dictionary(), (platform::Dictionary{{"DisableVerKey", "1.2.0"}}));
    advanceAndRun(120);
    EXPECT_EQ(collector_.requestCount(Collector::kHarvestPath), 4);
}

TEST_F(CollectorTest, ALaunchAfterTheVersionWasWrittenOffStartsDisabled) {
    // As the 403 with the disable text leaves it (above); this process made no agent yet.
    Vigil::saveDisableApmVersion();
    ASSERT_FALSE(Vigil::exists());
    auto& store = URLRequestReporter::instance().dataHarverster();
    EXPECT_TRUE(Vigil::checkIsDisableVersion());
    EXPECT_FALSE(Vigil::instance().workingQueue());
    store.addWebViewInfo(std::make_shared<WebViewInfo>());
    EXPECT_TRUE(store.webViewInfo().empty());
    EXPECT_FALSE(platform::http::anyProtocolClassRegistered());
}

TEST_F(CollectorTest, ForbiddenWithoutTheDisableTextOnlyDisconnects) {
    ASSERT_TRUE(startAgent(Collector::configuration(60, 1)));
    auto& reporter = URLRequestReporter::instance();
    reporter.dataHarverster().addHttpTransaction(transaction("http://files.example/a"));
    collector_.queueAnswers(Collector::kHarvestPath, {{403, "no"}});
    reporter.scheduledReportHarvestData();
    ASSERT_TRUE(runMainUntil([&] { return reporter.harvestStatus() == URLRequestReporter::kNotConnected; }));
    EXPECT_FALSE(reporter.hasTimer());
    EXPECT_FALSE(Vigil::checkIsDisableVersion());
}

TEST_F(CollectorTest, DisabledVersionComparesAsText) {
    const struct {
        const char* stored;
        bool disabled;
    } cases[] = {{"1.2.0", true}, {"1.1.9", false}, {"1.3", true}, {"1.10", false}};
    for (const auto& c : cases) {
        platform::plist::writeFile(Vigil::getSaveDisableVerFilePath(), platform::Dictionary{{"DisableVerKey", c.stored}});
        EXPECT_EQ(Vigil::checkIsDisableVersion(), c.disabled) << c.stored;
    }
    platform::plist::writeFile(Vigil::getSaveDisableVerFilePath(), platform::Array{"1.2.0"});
    EXPECT_FALSE(Vigil::checkIsDisableVersion());
}

}  // namespace
