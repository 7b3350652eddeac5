// The daily check-in against the cloud emulator: the check and its invitation in the message
// centre, the check-in's outcomes, their notification and toasts, and managers that let go.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/AurinAccountManager.h"
#include "account/SignManager.h"
#include "discovery/MsgManagerCenter.h"
#include "platform/foundation/date.h"
#include "platform/foundation/notification_center.h"
#include "session_screen_fixture.h"

namespace {

// A check-in notification as an observer heard it.
struct HeardSignState {
    bool onMainThread = false;
    platform::Dictionary userInfo;
};

class SignManagerTest : public sessionscreens::SessionScreenTest {
protected:
    void SetUp() override {
        SessionScreenTest::SetUp();
        MsgManagerCenter::instance().deleteMessageWithMsg(kSignMessageType);
        observer_ = platform::NotificationCenter::defaultCenter().observe(
            kSignStateCheckNotification, nullptr, [this](const platform::Notification& n) {
                heard.push_back({platform::RunLoop::isMainThread(), n.userInfo});
            });
        signInClient();
    }
    void TearDown() override {
        observer_.reset();
        SessionScreenTest::TearDown();
        MsgManagerCenter::instance().deleteMessageWithMsg(kSignMessageType);
    }

    static std::vector<std::shared_ptr<MessageObject>> invitations() {
        std::vector<std::shared_ptr<MessageObject>> found;
        for (auto& message : MsgManagerCenter::instance().getMsgArrayWithMsgType(true))
            if (message->msgType == kSignMessageType) found.push_back(std::static_pointer_cast<MessageObject>(message));
        return found;
    }

    // Runs `operation` on a manager made for it and waits for its notification; the manager is
    // gone once its reply was handled.
    HeardSignState run(void (SignManager::*operation)()) {
        const std::size_t before = heard.size();
        // The reply is held until the waiting manager has been seen.
        const std::string path = operation == &SignManager::doSign ? "/userSign.action" : "/userSignCheck.action";
        cloud().holdAnswers(path, true);
        std::weak_ptr<SignManager> weak;
        {
            const auto manager = SignManager::create();
            weak = manager;
            (manager.get()->*operation)();
            EXPECT_TRUE(manager->isWaiting());
        }
        EXPECT_FALSE(weak.expired());   // it keeps itself for the reply
        EXPECT_TRUE(serverSaw([&] { return cloud().heldRequests(path).size() == 1; }));
        cloud().holdAnswers(path, false);
        cloud().releaseHeldRequests();
        EXPECT_TRUE(runMainUntil([&] { return heard.size() > before; }));
        EXPECT_TRUE(serverSaw([&] { return weak.expired(); }));
        return heard.size() > before ? heard.back() : HeardSignState{};
    }

    static std::int64_t errorCode(const HeardSignState& state) {
        const auto error = state.userInfo.at(kSignErrorKey).asObject<AAMErrorObject>();
        return error ? error->error.code : 0;
    }

    std::vector<HeardSignState> heard;

private:
    std::shared_ptr<platform::NotificationCenter::Token> observer_;
};

TEST_F(SignManagerTest, TheCheckAsksTheServiceAndInvitesOnlyWhenNotCheckedIn) {
    // A failed check leaves the message centre alone.
    cloud().failNextRequests("/userSignCheck.action", 1, "InternalError", 500);
    HeardSignState state = run(&SignManager::checkSignState);
    EXPECT_NE(errorCode(state), 0);
    EXPECT_TRUE(invitations().empty());

    state = run(&SignManager::checkSignState);
    EXPECT_EQ(cloud().requestCount("/userSignCheck.action"), 2);
    EXPECT_TRUE(state.onMainThread);
    EXPECT_EQ(state.userInfo.at(kSignResultKey).toInt(-9), 0);
    EXPECT_FALSE(state.userInfo.contains(kSignErrorKey));
    auto messages = invitations();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->msgName, "签到:");
    EXPECT_EQ(messages[0]->msgDescription, "");
    EXPECT_FALSE(messages[0]->msgTipImg);
    EXPECT_EQ(messages[0]->msgContent, "每日签到送空间");
    EXPECT_TRUE(messages[0]->msgDate.has_value());

    // The invitation checks in; checked in, a check adds nothing.
    ASSERT_TRUE(messages[0]->block);
    const std::size_t before = heard.size();
    messages[0]->block(nullptr);
    ASSERT_TRUE(runMainUntil([&] { return heard.size() > before; }));
    EXPECT_EQ(cloud().requestCount("/userSign.action"), 1);
    EXPECT_TRUE(invitations().empty());
    state = run(&SignManager::checkSignState);
    EXPECT_EQ(state.userInfo.at(kSignResultKey).toInt(-9), 1);
    EXPECT_TRUE(invitations().empty());
}

TEST_F(SignManagerTest, CheckInOutcomes) {
    MsgManagerCenter::instance().addMessageWithMsgType(kSignMessageType, "签到:", "", {}, "每日签到送空间",
                                                       platform::currentDate(), [] {});

    // A failure: the toast "签到失败", result 0, the invitation stays.
    cloud().failNextRequests("/userSign.action", 1, "InternalError", 500);
    HeardSignState state = run(&SignManager::doSign);
    EXPECT_NE(ui.findByText("签到失败"), nullptr);
    EXPECT_EQ(state.userInfo.at(kSignResultKey).toInt(-9), 0);
    EXPECT_NE(errorCode(state), 0);
    EXPECT_EQ(invitations().size(), 1u);
    advanceAndRun(5);   // the toast leaves

    // Checked in now (sign result 1), then already (-1): both count, the invitation goes, and the
    // service's tip shows.
    struct Case {
        const char* tip;
    };
    for (const Case& c : {Case{"签到成功，获得10金币"}, Case{"今天已签到，明天再来吧"}}) {
        SCOPED_TRACE(c.tip);
        MsgManagerCenter::instance().addMessageWithMsgType(kSignMessageType, "签到:", "", {}, "每日签到送空间",
                                                           platform::currentDate(), [] {});
        state = run(&SignManager::doSign);
        EXPECT_TRUE(state.onMainThread);
        EXPECT_EQ(state.userInfo.at(kSignResultKey).toInt(-9), 1);
        EXPECT_EQ(state.userInfo.at(kSignTipKey).toText(), c.tip);
        EXPECT_FALSE(state.userInfo.contains(kSignErrorKey));
        EXPECT_TRUE(invitations().empty());
        EXPECT_NE(ui.findByText(c.tip), nullptr);
        EXPECT_EQ(ui.findByText("签到失败"), nullptr);
        advanceAndRun(5);
    }
    EXPECT_EQ(cloud().requestCount("/userSign.action"), 3);
}

TEST_F(SignManagerTest, EachOperationOfTheSharedEntryUsesAFreshManager) {
    MasterSingleton::instance().checkSignState();
    MasterSingleton::instance().checkSignState();
    ASSERT_TRUE(runMainUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(cloud().requestCount("/userSignCheck.action"), 2);

    // One manager sends its operation once.
    const auto manager = SignManager::create();
    manager->doSign();
    manager->doSign();
    EXPECT_TRUE(manager->hasSign());
    ASSERT_TRUE(runMainUntil([&] { return heard.size() == 3; }));
    EXPECT_EQ(cloud().requestCount("/userSign.action"), 1);
    EXPECT_TRUE(serverSaw([&] { return !manager->isWaiting(); }));
}

}  // namespace
