// The "兑换空间" screen and the space-card manager against the emulator: blank serials refused on
// the screen, serials sent as typed, and each answer's alert or toast.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "discovery/SpaceCardManager.h"
#include "discovery/screens/SpaceCardExchangeViewController.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/driver.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"
#include "server/emulator.h"
#include "support/clock_fixture.h"
#include "support/emulator_client.h"
#include "support/sandbox_fixture.h"
#include "support/window_support.h"

namespace {

// Used both to count the requests and to tell the emulator which ones to fail, so the two refer to
// the same action.
constexpr const char* kExchangePath = "/spaceCardExchange.action";
// The emulator accepts this serial once and then answers that it has been used. Each test starts
// its own emulator, so the card is unused again every time.
constexpr const char* kDemoCard = "VELTO-2026-0001";

class SpaceCardTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        sandbox_.emplace();
        ASSERT_TRUE(platform::ui::Screen::main().selectDevice("phone"));
        navigation_ = testsupport::showMainWindow(window_);
        navigation_->navigationBar()->setTranslucent(false);
        maskWindow_ = testsupport::hookMaskWindow(window_);
        // The emulator's directory lies inside the sandbox, so the sandbox is created before it
        // and removed after it.
        emulator_ = testsupport::startEmulatorForClient(sandbox_->home() + "/emulator");
        ASSERT_TRUE(emulator_);
        // The session is opened on the emulator directly and its key and secret are handed to the
        // client, which spares the test a login through the client.
        const auto grant = emulator_->openSession("demo");
        ASSERT_TRUE(grant);
        APIUtil::setSessionKey(grant->sessionKey);
        APIUtil::setSessionSecret(grant->sessionSecret);
        auto user = std::make_shared<CARespUserInfo>();
        user->loginName = "demo@velto.com";
        APIUtil::setUserInfo(user);
        screen_ = std::make_shared<SpaceCardExchangeViewController>();
        navigation_->pushViewController(screen_, false);
        ui_.advance(0.5);
    }
    void TearDown() override {
        // Answers of running operations are delivered on the main thread. Both the operations and
        // the main loop are drained before the screen goes, so that no late answer meets a
        // half-dismantled stage.
        CloudAPITaskManager::instance().waitUntilAllOperationsAreFinished();
        platform::RunLoop::main().runUntilIdle();
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismiss();
        navigation_->popToRootViewController(false);
        ui_.advance(3);
        screen_.reset();
        APIUtil::setUserInfo(nullptr);
        APIUtil::setSessionKey(std::nullopt);
        APIUtil::setSessionSecret(std::nullopt);
        window_->setHidden(true);
        maskWindow_->setHidden(true);
        Util::setUIHooks({});
        emulator_.reset();
        sandbox_.reset();
        ClockFixture::TearDown();
    }
    // Types the serial, presses the button and waits for the answer on the main thread (it takes the
    // progress indicator that a sent serial shows away).
    void redeem(const std::string& serial) {
        // Without this pause a toast from the last serial could satisfy the next check, for
        // example when two failures in a row show the same text.
        ui_.advance(3);   // earlier toasts gone
        screen_->serialTextField->setText(serial);
        ui_.tap("立即兑换");
        // A blank serial is refused before an indicator appears, so the wait ends at once; for a
        // sent serial it lasts until the answer has removed the indicator.
        ASSERT_TRUE(runMainUntil([&] { return !screen_->hud; }));
        ui_.advance(0.3);
    }

    std::optional<TemporarySandbox> sandbox_;
    std::shared_ptr<platform::ui::Window> window_, maskWindow_;
    std::shared_ptr<platform::ui::NavigationController> navigation_;
    std::shared_ptr<SpaceCardExchangeViewController> screen_;
    std::unique_ptr<emu::Emulator> emulator_;
    platform::ui::UIDriver ui_;
};

TEST_F(SpaceCardTest, BlankSerialsAreRefusedAndASerialIsSentAsTyped) {
    EXPECT_TRUE(ui_.findByText("兑换空间"));
    EXPECT_TRUE(ui_.findByText("demo@velto.com"));
    // The three cases cover nothing at all, spaces alone, and a mix with a newline and a tab, so
    // the check must treat other white space like spaces.
    for (const std::string blank : {"", "   ", " \n\t "}) {
        redeem(blank);
        EXPECT_TRUE(ui_.findByText("序列号不能为空")) << '"' << blank << '"';
    }
    // The count of zero proves that the refusal comes from the screen and not from the service.
    EXPECT_EQ(emulator_->requestCount(kExchangePath), 0);

    redeem(std::string(" ") + kDemoCard + " ");
    ASSERT_EQ(emulator_->requestCount(kExchangePath), 1);
    // Blanks count when the screen decides whether a serial is empty, but they are not trimmed
    // from what is sent.
    EXPECT_EQ(emulator_->lastRequest(kExchangePath)->param("cardSerial"), std::string(" ") + kDemoCard + " ");
    EXPECT_TRUE(ui_.findByText("非法序列号"));   // the service knows no serial with blanks
    EXPECT_FALSE(screen_->hud);
}

TEST_F(SpaceCardTest, ASuccessAlertsTheSpaceAndEachFailureHasItsText) {
    redeem(kDemoCard);
    ASSERT_TRUE(ui_.findByText("兑换成功"));
    EXPECT_TRUE(ui_.findByText("成功兑换1024M空间"));
    ui_.saveScreenshot((std::filesystem::temp_directory_path() / "cloudvelto-space-card.png").string());
    ui_.tap("继续兑换");   // the screen stays for another serial
    ui_.advance(0.5);
    EXPECT_EQ(navigation_->topViewController(), screen_);

    // The same emulator is still running and remembers the first exchange, so the second try gets
    // a different answer.
    redeem(kDemoCard);
    EXPECT_TRUE(ui_.findByText("序列号已被兑换过"));

    struct Case {
        const char* code;
        int status;
        const char* message;
        const char* shows;
    };
    // The last two rows share code and status and differ in the message alone, so the client has
    // to read the message to pick the text. Without a known message it falls back to the general
    // failure text.
    const std::vector<Case> failures = {
        {"ExceedCardUseLimit", 400, "", "超出空间卡使用数量限制"},
        {"NotMeetCardMarketingRules", 400, "", "不符合此空间卡活动的兑换规则"},
        {"InternalError", 500, "the exchanged card above amount", "此活动每用户仅限参与一次"},
        {"InternalError", 500, "", "兑换失败"},
    };
    for (const auto& c : failures) {
        // One failure is queued for the single request that follows. It decides the answer, so the
        // serial itself does not matter.
        emulator_->failNextRequests(kExchangePath, 1, c.code, c.status, c.message);
        redeem("VELTO-ANY");
        EXPECT_TRUE(ui_.findByText(c.shows)) << c.code << " " << c.message;
    }

    // A client error (the service cannot be reached).
    emulator_->stop();
    redeem("VELTO-ANY");
    EXPECT_TRUE(ui_.findByText("兑换失败"));
}

TEST_F(SpaceCardTest, ReturnClosesTheScreenAfterASuccess) {
    redeem(kDemoCard);
    ASSERT_TRUE(ui_.findByText("兑换成功"));
    ui_.tap("返回");
    ui_.advance(1);
    // The test's own pointer keeps the screen object alive after it leaves the stack, so comparing
    // with it stays valid.
    EXPECT_NE(navigation_->topViewController(), screen_);
}

}  // namespace
