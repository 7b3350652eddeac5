// New-feature marks from the bundle's mark file and the user defaults, the sign-in count, and the
// network tip of an activation.
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/reachability.h"
#include "shell/AlertInfoManager.h"
#include "shell/ShowNewMarkManager.h"
#include "storage/MEUserDefaults.h"
#include "storage/NetWorkManager.h"
#include "support/sandbox_fixture.h"
#include "shell_fixture.h"

using platform::NetworkStatus;
using platform::Reachability;

namespace {

class NewMarkTest : public shelltest::ShellTest {
protected:
    // Builds a small bundle folder in the sandbox and makes it the main one. The real path is
    // saved first, since the setting is global and TearDown has to put it back.
    void SetUp() override {
        ShellTest::SetUp();
        savedBundle = platform::Bundle::main().bundlePath();
        const auto folder = platform::fs::join(sandbox.home(), "bundle");
        platform::fs::createDirectory(folder);
        // The version given here is the running app's version, which the marks compare with the
        // stored \"appVer\".
        platform::plist::writeFile(platform::fs::join(folder, "Info.plist"),
                                   platform::Value(platform::Dictionary{{"CFBundleShortVersionString", "5.2.0"}}));
        // One tag on, one off and one with no value attribute, which the reader has to skip rather
        // than fail on.
        const std::string marks =
            "<marks><item viewname=\"PhotoAutoBackViewController\" value=\"1\"/>"
            "<item viewname=\"grantCoinTipsMark\" value=\"0\"/><item viewname=\"VantroUseMark\"/></marks>";
        platform::fs::writeAtomically(platform::fs::join(folder, "newMarkValue.xml"),
                                      platform::Data(marks.begin(), marks.end()));
        platform::Bundle::setMainPath(folder);
    }
    // The bundle path and the network status are shared by the whole process, so both go back
    // before the base class cleans up.
    void TearDown() override {
        platform::Bundle::setMainPath(savedBundle);
        Reachability::reset();
        ShellTest::TearDown();
    }

    // A member is built before SetUp and destroyed after TearDown, so the folder exists for as
    // long as the bundle path points into it.
    TemporarySandbox sandbox;
    std::string savedBundle;
};

TEST_F(NewMarkTest, AStoredMarkBeatsTheFileDefault) {
    ShowNewMarkManager marks;
    EXPECT_TRUE(marks.isMarkedWithTag("PhotoAutoBackViewController"));
    EXPECT_FALSE(marks.isMarkedWithTag("grantCoinTipsMark"));
    EXPECT_FALSE(marks.isMarkedWithTag("VantroUseMark"));   // no value: skipped
    EXPECT_FALSE(marks.isMarkedWithTag("unknown"));

    // The file says 1 for this tag, so the No that follows can only come from the stored value,
    // which is kept as the text \"0\" and not as a number.
    marks.setShowMarkWithTag("PhotoAutoBackViewController", 0);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("PhotoAutoBackViewController"), "0");
    EXPECT_FALSE(marks.isMarkedWithTag("PhotoAutoBackViewController"));
    marks.setShowMarkWithTag("grantCoinTipsMark", 1);
    EXPECT_TRUE(marks.isMarkedWithTag("grantCoinTipsMark"));
}

TEST_F(NewMarkTest, MarksShowTheFileDefaultUntilStoredAndNeverFromTheFourthSignIn) {
    ShowNewMarkManager marks;
    marks.checkLoginTime();
    EXPECT_TRUE(marks.showNewMarkWithTag("PhotoAutoBackViewController"));   // fresh: the file's default
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("appVer"), "5.2.0");
    marks.setShowMarkWithTag("PhotoAutoBackViewController", 0);
    EXPECT_FALSE(marks.showNewMarkWithTag("PhotoAutoBackViewController"));   // stored, same version

    // With an older version stored, the file's default of 1 wins over the stored 0, so a mark
    // dismissed in the old version shows once more after an update.
    platform::UserDefaults::standard().setObject(platform::Value("5.1.0"), "appVer");   // an update
    EXPECT_TRUE(marks.showNewMarkWithTag("PhotoAutoBackViewController"));

    // Six calls in all with the one above, yet the count stays at 4, the value from which marks
    // are no longer shown.
    for (int i = 0; i < 5; ++i) marks.checkLoginTime();
    EXPECT_EQ(MEUserDefaults::getLoginTime(), 4);   // stops at 4
    marks.setShowMarkWithTag("grantCoinTipsMark", 1);
    // The stored 1 does not help at this count. Asking also writes \"0\" back, so this query
    // changes the user defaults.
    EXPECT_FALSE(marks.showNewMarkWithTag("grantCoinTipsMark"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("grantCoinTipsMark"), "0");
}

TEST_F(NewMarkTest, WithoutAMarkFileEveryUnstoredTagReadsNo) {
    // Removed before the manager is made, so it never gets to see the defaults. With nothing
    // stored either, both queries answer No.
    platform::fs::removeItem(platform::fs::join(platform::Bundle::main().bundlePath(), "newMarkValue.xml"));
    ShowNewMarkManager marks;
    EXPECT_FALSE(marks.isMarkedWithTag("PhotoAutoBackViewController"));
    EXPECT_FALSE(marks.showNewMarkWithTag("PhotoAutoBackViewController"));
}

TEST_F(NewMarkTest, TheNetworkTipShowsFiveSecondsAfterActivationWhenTheHostIsUnreachable) {
    Reachability::setNetworkStatus(NetworkStatus::NotReachable);
    AlertInfoManager::instance().initUpgradeAlertInfoClass();
    // The two steps, 4.9 s and 0.1 s, pin the delay to 5 s: nothing may show just before it.
    advanceAndRun(4.9);
    EXPECT_FALSE(ui.findByText("网络连接异常"));
    advanceAndRun(0.1);
    // The delay only starts the host check. Its answer arrives on its own time, so the main loop
    // is run until the tip appears, and the ASSERT guards the pointer used on the next line.
    ASSERT_TRUE(runMainUntil([&] { return ui.findByText("网络连接异常") != nullptr; }));
    EXPECT_TRUE(ui.findByText("网络连接异常")->isDescendantOfView(mainWindow().get()));

    // Reachable: no tip.
    advanceAndRun(2);
    Reachability::setNetworkStatus(NetworkStatus::ReachableViaWiFi);
    advanceAndRun(0);
    AlertInfoManager::instance().initUpgradeAlertInfoClass();
    advanceAndRun(5);
    // Without waiting for the check to end, a missing tip would prove nothing, since the answer
    // might still be on its way.
    ASSERT_TRUE(runMainUntil([] { return !NetWorkManager::instance().isChecking(); }));
    EXPECT_FALSE(ui.findByText("网络连接异常"));
}

}  // namespace
