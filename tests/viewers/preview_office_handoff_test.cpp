// The office-app hand-off: registration, the installed test and store page, handing over a file's
// bytes and name, the edited data written back, the notifications, and a foreign peer refused.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/device/url_schemes.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/kits/office_handoff.h"
#include "platform/ui/screen.h"
#include "support/bounded_reads.h"
#include "support/sandbox_fixture.h"
#include "viewers/WPSFilePreview.h"

namespace {

using platform::kits::FakeOfficeApp;
using platform::kits::OfficeHandoff;
using platform::kits::OfficeHandoffError;

// Plays both ends of the hand-off: WPSFilePreview and the SDK on one side, FakeOfficeApp answering
// over the local link on the other. The SDK, the URL schemes, the device profile and the
// notification center are shared by the process, so each test begins by resetting what it uses.
class OfficeHandoffPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ui::Screen::main().selectDevice("phone");
        platform::Device::setProfile({});
        platform::UrlSchemes::reset();
        // The reset and the port override come before initWPSFunction, so registration starts from
        // a blank SDK with the test's port setting.
        OfficeHandoff::sharedInstance().reset();
        // Port 0 asks the system for a free port, so runs side by side do not compete for a fixed
        // one.
        OfficeHandoff::setPortOverride(0);
        WPSFilePreview::instance().initWPSFunction();
        for (const char* name : {WpsExitStateNotification, WpsExitLinkErrorNotification, WpsExitBGONotification}) {
            tokens.push_back(platform::NotificationCenter::defaultCenter().observe(
                name, nullptr, [this](const platform::Notification& n) {
                    // The lock allows a notification to be delivered on another thread while the
                    // test reads the list.
                    std::lock_guard lock(mutex);
                    heard.push_back(n.name);
                    if (n.name == WpsExitLinkErrorNotification && n.object) {
                        // The message is copied out during the call, so the test does not depend
                        // on the error object living on afterwards.
                        errorMessage = static_cast<const OfficeHandoffError*>(n.object)->message;
                    }
                }));
        }
    }
    void TearDown() override {
        // Observers go first: they write into this fixture, and nothing the SDK does while
        // resetting should reach them.
        tokens.clear();
        OfficeHandoff::sharedInstance().reset();
        // An empty override brings back the normal port choice, which is different from the 0 set
        // for these tests.
        OfficeHandoff::setPortOverride(std::nullopt);
        platform::UrlSchemes::reset();
        platform::ui::Screen::main().selectDevice("phone");
    }
    std::string folder() const { return sandbox.home() + "/handoff"; }
    std::string writeFile(const std::string& name, const std::string& content) {
        platform::fs::createDirectory(folder());
        const std::string path = folder() + "/" + name;
        // The stream is a temporary, closed at the end of this statement, so the content is on
        // disk before the path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::vector<std::string> heardNames() {
        // Returns a copy made under the lock, so a comparison in a test is not disturbed by a
        // later notification.
        std::lock_guard lock(mutex);
        return heard;
    }
    // Hands the file over and answers the error the completion heard (none: success).
    std::optional<OfficeHandoffError> handOver(const std::string& path) {
        // The completion writes to local variables by reference, so it has to run before
        // openPreviewfile returns. The check on called also tells success, an empty result, from a
        // completion that was never run.
        bool called = false;
        std::optional<OfficeHandoffError> result;
        WPSFilePreview::instance().openPreviewfile(path, [&](const std::optional<OfficeHandoffError>& e) {
            called = true;
            result = e;
        });
        EXPECT_TRUE(called);
        return result;
    }

    TemporarySandbox sandbox;
    // Emptied in TearDown and not left to the destructor: members are destroyed in reverse order,
    // so the mutex and the list below would be gone before these observers.
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> tokens;
    std::mutex mutex;
    std::vector<std::string> heard;
    std::string errorMessage;
};

TEST_F(OfficeHandoffPreviewTest, RegistersWithTheBundleKeyDebugModeAndPort) {
    const auto& sdk = OfficeHandoff::sharedInstance();
    EXPECT_TRUE(sdk.isRegistered());
    EXPECT_TRUE(sdk.debugMode());
    // The SDK reports the registered port even though the tests override the one in use with 0.
    EXPECT_EQ(sdk.localPort(), 3121);
}

TEST_F(OfficeHandoffPreviewTest, InstalledTestAndStorePage) {
    EXPECT_FALSE(WPSFilePreview::instance().isWPSInstalled());
    FakeOfficeApp::install(true);   // the enterprise edition alone counts
    EXPECT_TRUE(WPSFilePreview::instance().isWPSInstalled());
    // The enterprise edition is removed first, so the second check rests on the ordinary edition
    // alone.
    FakeOfficeApp::remove();
    FakeOfficeApp::install();
    EXPECT_TRUE(WPSFilePreview::instance().isWPSInstalled());
    WPSFilePreview::instance().downloadWPS();
    EXPECT_EQ(platform::UrlSchemes::openedURLs().back(), OfficeHandoff::kStoreURL);
}

TEST_F(OfficeHandoffPreviewTest, OfficeAppReceivesBytesAndNameAndItsBodyReplacesTheCopy) {
    FakeOfficeApp::install();
    const std::string path = writeFile("plan.docx", "first draft");
    // An empty optional means that the completion was called without an error.
    EXPECT_EQ(handOver(path), std::nullopt);
    EXPECT_EQ(WPSFilePreview::instance().filePath(), path);

    FakeOfficeApp app;
    // The fake app learns port and session from the launch URL, then fetches the file over the
    // link.
    const auto file = app.receive();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->name, "plan.docx");
    EXPECT_EQ(std::string(file->bytes.begin(), file->bytes.end()), "first draft");

    // The link accepts an answer without data and reports 200, but the local file has to keep its
    // first content.
    EXPECT_EQ(app.returnData(std::nullopt), 200);   // no "Body": nothing written
    EXPECT_EQ(platform::fs::readText(path), "first draft");
    const std::string edited = "edited by the office app";
    EXPECT_EQ(app.returnData(platform::Data(edited.begin(), edited.end())), 200);
    EXPECT_EQ(platform::fs::readText(path), edited);
    // Written through a rename: no temporary file is left beside it.
    EXPECT_EQ(platform::fs::contentsOfDirectory(folder()), std::vector<std::string>{"plan.docx"});

    EXPECT_EQ(app.finish(), 200);
    EXPECT_EQ(app.abort(), 200);
    EXPECT_EQ(app.closeWithError(-5, "link lost"), 200);
    // The order follows the three calls above: finish gives the exit state, abort the return to
    // the background, closeWithError the link error. The writes before them post nothing.
    EXPECT_EQ(heardNames(), (std::vector<std::string>{WpsExitStateNotification, WpsExitBGONotification,
                                                      WpsExitLinkErrorNotification}));
    EXPECT_EQ(errorMessage, "link lost");
    // The error is also kept by the preview object, so it can be read after the notification has
    // passed.
    ASSERT_TRUE(WPSFilePreview::instance().lastLinkError());
    EXPECT_EQ(WPSFilePreview::instance().lastLinkError()->code, -5);
}

TEST_F(OfficeHandoffPreviewTest, OnlyTheSessionOfTheHandOffInProgressIsHeard) {
    FakeOfficeApp::install();
    const std::string first = writeFile("a.txt", "A");
    const std::string second = writeFile("b.txt", "B");
    ASSERT_EQ(handOver(first), std::nullopt);
    FakeOfficeApp old;
    // Receiving here ties this app to the first session; the hand-over that follows replaces that
    // session with a new one.
    ASSERT_TRUE(old.receive());
    ASSERT_EQ(handOver(second), std::nullopt);

    // The earlier session and a made-up token are refused: nothing written, nothing posted.
    const std::string evil = "overwritten";
    // Refused with 403 although the token was valid a moment ago: the second hand-over ended it.
    EXPECT_EQ(old.returnData(platform::Data(evil.begin(), evil.end())), 403);
    EXPECT_EQ(old.closeWithError(1, "x"), 403);
    FakeOfficeApp stranger;
    ASSERT_TRUE(stranger.receive());
    // Starts from a working connection and swaps only the token, so the refusal can come from
    // nothing else.
    stranger.useSession("00000000-0000-4000-8000-000000000000");
    EXPECT_EQ(stranger.returnData(platform::Data(evil.begin(), evil.end())), 403);
    EXPECT_EQ(stranger.receive().has_value(), true);   // re-reads the launch: the real session again
    // Both files are checked, since a stale session could damage its own file or the one now being
    // handed over.
    EXPECT_EQ(platform::fs::readText(first), "A");
    EXPECT_EQ(platform::fs::readText(second), "B");
    EXPECT_TRUE(heardNames().empty());
}

TEST_F(OfficeHandoffPreviewTest, UnreadableFileSendsNothingAndSdkErrorsReachTheCompletion) {
    bool called = false;
    // For a missing file and for an empty path the call returns without running the completion, so
    // handOver, which expects it to run, cannot be used here.
    WPSFilePreview::instance().openPreviewfile(sandbox.home() + "/missing.doc",
                                               [&](const std::optional<OfficeHandoffError>&) { called = true; });
    WPSFilePreview::instance().openPreviewfile("", [&](const std::optional<OfficeHandoffError>&) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_TRUE(platform::UrlSchemes::openedURLs().empty());

    // The office app missing: the SDK's error comes back.
    const auto error = handOver(writeFile("c.doc", "C"));
    // The file is readable this time, but no office app was installed in this test, so the SDK
    // itself reports the failure.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, OfficeHandoff::NotInstalled);
}

TEST_F(OfficeHandoffPreviewTest, BackgroundIsReportedOnPhonesOnly) {
    WPSFilePreview::instance().didEnterBackground();
    EXPECT_EQ(OfficeHandoff::sharedInstance().backgroundNotices(), 1);
    platform::Device::setProfile({.idiom = platform::DeviceIdiom::Pad});
    // On a tablet the call must not reach the SDK, so the count stays at the 1 left by the phone.
    WPSFilePreview::instance().didEnterBackground();
    EXPECT_EQ(OfficeHandoff::sharedInstance().backgroundNotices(), 1);
    // TearDown does not touch the device profile, so the default is put back here.
    platform::Device::setProfile({});
}

// A link whose answers never end, as a peer posing as the SDK could send them: the file of session
// "big" is past every cap by its "Content-Length", of "endless" chunks without end, of "trickle" a
// byte now and then; every event's answer is endless.
class EndlessLink : public testsupport::EndlessBodies {
public:
    EndlessLink() {
        // The session in the request picks the kind of body, so a test chooses it through the
        // launch URL alone. A name other than the two tested for gets the endless one.
        server_.http().Get("/file", [this](const httplib::Request& request, httplib::Response& response) {
            const std::string session = request.get_param_value("session");
            if (session == "big") big(response);
            else if (session == "trickle") trickle(response);
            else endless(response);
        });
        server_.http().Post("/event", [this](const httplib::Request&, httplib::Response& response) { endless(response); });
        // Started after both handlers are registered, so no request can arrive before there is an
        // answer for it.
        server_.start();
    }
    // Launches the office app towards this link with that session.
    void launch(const std::string& session) const {
        // Builds the same kind of launch URL the SDK would open, but with this server's port, so
        // the fake app connects here.
        ASSERT_TRUE(platform::UrlSchemes::openURL("wpsoffice://handoff?port=" + std::to_string(server_.port()) +
                                                  "&session=" + session));
    }

private:
    testsupport::LoopbackServer server_;
};

// Slack added to the caps below: the link counts what it has sent, which can run ahead of what the
// reader has taken by the time it stops.
const std::int64_t kInFlight = testsupport::EndlessBodies::inFlight();

class FakeOfficeAppLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UrlSchemes::reset();
        // Installed after the reset, so the launch URL has an app to open it.
        FakeOfficeApp::install();
    }
    void TearDown() override { platform::UrlSchemes::reset(); }
    EndlessLink link;
};

TEST_F(FakeOfficeAppLinkTest, AFileOrAnAnswerPastItsCapIsNotTaken) {
    for (const char* session : {"big", "endless"}) {
        SCOPED_TRACE(session);
        link.launch(session);
        // Cleared before each exchange, so the file and the event answer are measured against
        // their own caps.
        link.sent = 0;
        FakeOfficeApp app;
        // The two sessions reach the cap differently: "big" announces its length up front, while
        // "endless" can only be stopped by counting what arrives.
        EXPECT_FALSE(app.receive());
        EXPECT_LT(link.sent, FakeOfficeApp::kMaxFileBytes + kInFlight);
        link.sent = 0;
        // No usable answer gives -1, where a completed exchange would give an HTTP status.
        EXPECT_EQ(app.finish(), -1);
        EXPECT_LT(link.sent, FakeOfficeApp::kMaxAnswerBytes + kInFlight);
    }
}

TEST_F(FakeOfficeAppLinkTest, ATricklingFileEndsAtItsTime) {
    link.launch("trickle");
    // Starts out holding a value, so the final check passes only if receive really ran and
    // returned nothing.
    std::optional<FakeOfficeApp::File> file = FakeOfficeApp::File{};
    // A slow trickle stays far from the size cap, so it must be ended by time. The call runs
    // inside the helper, which fails the test if it does not end while the clock moves.
    ASSERT_TRUE(testsupport::endsWhileTheClockMoves(link, [&] { file = FakeOfficeApp().receive(); }));
    EXPECT_FALSE(file);
}

}  // namespace
