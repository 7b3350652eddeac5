// The interface-event trail filled through the UI driver, and crash reports: the stored report's
// conversion, its upload and what the collector's answers do to the files.
#include <gtest/gtest.h>

#include "apm/Core/VigilCrash.h"
#include "apm_fixture.h"
#include "platform/foundation/crash_reports.h"
#include "platform/foundation/file_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace {

using apmtest::ApmFixture;
using Collector = emu::PerformanceCollector;
namespace ui = platform::ui;

class ApmRowsController : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override { return 3; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
        auto cell = std::make_shared<ui::TableViewCell>();
        cell->textLabel()->setText("row " + std::to_string(path.row));
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override { selected.push_back(path.row); }
    std::vector<std::int64_t> selected;
};

}  // namespace

CV_REGISTER_CLASS(ApmRowsController, "ApmRowsController", "UIViewController");

namespace {

class TrailTest : public ApmFixture {};

TEST_F(TrailTest, ButtonsAndRowsFillTheTrailOfTheLast15Events) {
    ASSERT_TRUE(startAgent(Collector::configuration(0, 1)));
    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    auto controller = std::make_shared<ApmRowsController>();
    controller->setTitle("Rows");
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    auto button = std::make_shared<ui::Button>();
    button->setFrame({{10, 300}, {120, 40}});
    button->setTitle("Save");
    int taps = 0;
    button->addTarget(controller, "save:", ui::ControlEvents::TouchUpInside, [&](ui::Control&, const ui::Event*) { ++taps; });
    controller->view()->addSubview(button);
    auto table = std::make_shared<ui::TableView>(platform::Rect{{0, 0}, {320, 200}});
    table->setDataSource(controller);
    table->setDelegate(controller);
    controller->view()->addSubview(table);
    window->layoutIfNeeded();

    ui::UIDriver driver;
    auto& trace = VigilUIEventTrace::single();
    driver.tap("Save");
    EXPECT_EQ(taps, 1);
    trace.getDispatch()->sync([] {});   // control actions are recorded on the trail's queue
    driver.tap("row 1");
    ASSERT_EQ(controller->selected, std::vector<std::int64_t>{1});
    auto events = trace.getEventTraces();
    ASSERT_EQ(events.size(), 2u);
    // A button whose target is a screen names nothing but itself.
    EXPECT_EQ(events[0].activityName, "nil");
    EXPECT_EQ(events[0].eventName, "nil");
    EXPECT_EQ(events[0].viewControllerTitle, "nil");
    EXPECT_EQ(events[0].viewInfo.rfind("ControllType = UIButton; Point = (10.000000, 300.000000)", 0), 0u) << events[0].viewInfo;
    EXPECT_EQ(events[1].activityName, "ApmRowsController");
    EXPECT_EQ(events[1].eventName, "section = 0; row = 1");
    EXPECT_EQ(events[1].viewControllerTitle, "Rows");

    for (int i = 0; i < 14; ++i) {
        VigilUIEvent event;
        event.eventName = "e" + std::to_string(i);
        trace.add(event);
    }
    events = trace.getEventTraces();
    ASSERT_EQ(events.size(), 15u);
    EXPECT_EQ(events.front().eventName, "section = 0; row = 1");   // the 16th pushed out the button
    EXPECT_EQ(events.back().eventName, "e13");
}

// A stored report as the crash reporter keeps it: three threads, one event 1.5 s before the crash.
platform::Dictionary storedReport(double crashSeconds) {
    platform::Array threads;
    for (int i = 0; i < 3; ++i) {
        platform::Array frames;
        for (int f = 0; f < 2; ++f)
            frames.push_back(platform::Dictionary{{"object_name", "Obj" + std::to_string(i)},
                                                  {"symbol_name", "fn" + std::to_string(i) + "_" + std::to_string(f)},
                                                  {"instruction_addr", 4096 + f},
                                                  {"object_addr", 1024}});
        threads.push_back(platform::Dictionary{{"crashed", i == 1},
                                               {"current_thread", i == 1},
                                               {"index", i},
                                               {"dispatch_queue", "queue" + std::to_string(i)},
                                               {"backtrace", platform::Dictionary{{"skipped", 0}, {"contents", frames}}}});
    }
    VigilUIEvent event;
    event.timesBefore = std::int64_t(crashSeconds * 1000) - 1500;
    platform::Dictionary user = UserCrashInfo::crashUserFields();
    user.set("eventTraces", platform::Array{event.toDictionary()});
    return {{"report", platform::Dictionary{{"timestamp", "2026-12-15T10:00:00Z"}}},
            {"system", platform::Dictionary{{"CFBundleName", "CloudVelto"}, {"system_version", "9.0"}, {"machine", "x86_64"}}},
            {"user", user},
            {"crash", platform::Dictionary{{"error", platform::Dictionary{{"mach", platform::Dictionary{{"exception_name", "EXC_BAD_ACCESS"}}}}},
                                           {"diagnosis", "bad access"},
                                           {"threads", threads}}}};
}

class CrashTest : public ApmFixture {};

TEST_F(CrashTest, AStoredReportIsConvertedIntoTheAgentsReport) {
    const double crash = 1797328800;   // 2026-12-15T10:00:00Z
    auto& reporter = vigilCrashReporter();
    const std::string id = reporter.storeReport(storedReport(crash));
    VigilReportConvert::convertOringinalReports();
    EXPECT_TRUE(reporter.reportIds().empty());
    const auto directory = VigilReportConvert::getVigilStoreReportPath();
    ASSERT_TRUE(directory);
    const auto text = platform::fs::readText(*directory + "/" + id + ".json");
    ASSERT_TRUE(text);
    const auto converted = platform::Value::fromJson(*text)->dictionary();
    EXPECT_EQ(converted.at("buildId"), platform::Value(id));
    EXPECT_EQ(converted.at("timestamp").toInt(), std::int64_t(crash));
    EXPECT_EQ(converted.at("protocolVersion"), platform::Value(1));
    EXPECT_EQ(converted.at("exception"), platform::Value(platform::Dictionary{{"name", "EXC_BAD_ACCESS"}, {"cause", "bad access"}}));
    const auto& threads = converted.at("threads").array();
    ASSERT_EQ(threads.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const auto& thread = threads[std::size_t(i)].dictionary();
        EXPECT_EQ(thread.at("threadNumber").toInt(), i);
        EXPECT_EQ(thread.at("threadName").toText(), "queue" + std::to_string(i));
        const auto& stack = thread.at("stack").array();
        ASSERT_EQ(stack.size(), 2u);
        EXPECT_EQ(stack[1].dictionary().at("methodName").toText(), "fn" + std::to_string(i) + "_1");
    }
    EXPECT_EQ(threads[1].dictionary().at("crashed"), platform::Value(true));
    const auto& device = converted.at("deviceInfo").dictionary();
    EXPECT_TRUE(device.at("runTime").isNull());
    ASSERT_EQ(device.at("diskAvailable").array().size(), 2u);
    EXPECT_EQ(device.at("diskAvailable").array()[1], platform::Value(0));
    EXPECT_EQ(device.at("osVersion"), platform::Value("9.0"));
    const auto& traces = converted.at("eventTraces").array();
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].dictionary().at("timesBefore").toInt(), 1500);
    // An event stamped after the crash is 0 ms before it.
    VigilUIEvent late;
    late.timesBefore = std::int64_t(crash * 1000) + 10;
    EXPECT_EQ(VigilReportConvert::eventTracesTimesBefore(platform::Array{late.toDictionary()}, crash)[0]
                  .dictionary().at("timesBefore").toInt(),
              0);
}

TEST_F(CrashTest, EachUploadAnswered200DeletesExactlyItsOwnFile) {
    auto& reporter = vigilCrashReporter();
    reporter.storeReport(storedReport(1797328800));
    reporter.storeReport(storedReport(1797328801));
    VigilReportConvert::convertOringinalReports();
    auto& manager = VigilCrashReportManager::sharedReportManager();
    ASSERT_TRUE(manager.hasPendingCrashReport());
    ASSERT_EQ(manager.crashReportFiles().size(), 2u);

    collector_.queueAnswers(Collector::kConnectPath, {{200, Collector::configuration(0, 1)}});
    collector_.queueAnswers(Collector::kCrashPath, {{200, "{}"}, {500, "later"}});
    ASSERT_TRUE(startAgent(Collector::configuration(0, 1)));   // its connect uploads the pending files
    ASSERT_TRUE(waitForRequests(Collector::kCrashPath, 2));
    const auto uploads = collector_.received(Collector::kCrashPath);
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].request.header("Content-Encoding"), "deflate");
    const auto kept = platform::Value::fromJson(uploads[1].body);
    ASSERT_TRUE(kept && kept->isDictionary());
    EXPECT_EQ(kept->dictionary().at("dataToken"), platform::Value(platform::Array{1001, 2002}));
    ASSERT_TRUE(manager.hasPendingCrashReport());
    ASSERT_EQ(manager.crashReportFiles().size(), 1u);
    EXPECT_TRUE(manager.crashReportFiles()[0].ends_with("/" + kept->dictionary().at("buildId").toText() + ".json"));
}

TEST_F(CrashTest, ADisableAnswerKeepsTheFileAndSwitchesTheAgentOff) {
    vigilCrashReporter().storeReport(storedReport(1797328800));
    VigilReportConvert::convertOringinalReports();
    collector_.queueAnswers(Collector::kCrashPath, {{403, Collector::kDisableText, "text/plain"}});
    collector_.setAnswer(Collector::kConnectPath, {200, Collector::configuration(0, 1)});
    Vigil::instance();   // its connect uploads the pending file
    ASSERT_TRUE(runMainUntil([] { return URLRequestReporter::instance().harvestStatus() == URLRequestReporter::kDisabled; }));
    EXPECT_EQ(collector_.requestCount(Collector::kCrashPath), 1);
    EXPECT_TRUE(VigilCrashReportManager::sharedReportManager().hasPendingCrashReport());
    EXPECT_TRUE(Vigil::checkIsDisableVersion());
}

TEST(CrashRecordTest, ACrashLeavesAReportWithTheUserSectionPreparedBeforeIt) {
    TemporarySandbox sandbox;
    const std::string directory = sandbox.home() + "/reports";
    EXPECT_EXIT(
        {
            platform::crash::ReportStore store(directory);
            store.install();
            store.setUserSection({{"netStatus", "ReachableWiFi"}, {"eventTraces", platform::Array{}}});
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    platform::crash::ReportStore store(directory);
    ASSERT_TRUE(store.install());
    EXPECT_TRUE(store.crashedLastLaunch());
    const auto reports = store.reports();
    ASSERT_EQ(reports.size(), 1u);
    const auto& user = reports[0].at("user").dictionary();
    EXPECT_EQ(user.at("netStatus"), platform::Value("ReachableWiFi"));
    EXPECT_EQ(user.at("eventTraces"), platform::Value(platform::Array{}));
    EXPECT_EQ(reports[0].at("crash").dictionary().at("diagnosis"), platform::Value("abort"));
    store.uninstall();
}

}  // namespace
