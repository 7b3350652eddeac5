// The message centre store, the badge counter and the come-back reminders.
#include <gtest/gtest.h>

#include <algorithm>

#include "CloudAPI/Classes/CAMessageTasks.h"
#include "discovery/AppMessageManager.h"
#include "discovery/MsgManagerCenter.h"
#include "discovery/OpenAppAlert.h"
#include "messages_fixture.h"
#include "platform/foundation/dispatch.h"
#include "platform/ui/application.h"

namespace msgtest {
namespace {

// A copy of what an observer received, kept for checks after the post has returned. object is a
// bare pointer that owns nothing, so it is fit for comparing and not for reading through.
struct Heard {
    std::string name;
    platform::Dictionary userInfo;
    const void* object = nullptr;
};

// Listens to the store's and the badge counter's notifications and keeps them in heard_ in the
// order they arrive. The tests change the store directly or through posted notifications, then
// compare its lists with what was heard.
class MessageStoreTest : public MessagesFixture {
protected:
    void SetUp() override {
        MessagesFixture::SetUp();
        store();   // made before the observers, so that its own work is not heard
        auto& center = platform::NotificationCenter::defaultCenter();
        for (const char* name : {ADDHASCONTENTMSGNOTIFICATION, ADDONLYREMINDMSGNOTIFICATION, DELHASCONTENTMSGNOTIFICATION,
                                 DELONLYREMINDMSGNOTIFICATION, MCUserMessagesNotification, AppMessageCountChangeNotification})
            tokens_.push_back(center.observe(name, nullptr, [this, name](const platform::Notification& note) {
                // Posts can come from the badge counter's queue as well as from the test's own
                // thread, so heard_ is touched only under lock_.
                std::lock_guard guard(lock_);
                heard_.push_back({name, note.userInfo, note.object});
            }));
    }
    void TearDown() override {
        // The observers hold this fixture's address, so they end first; the notifications of the
        // base class's own clean-up are then not recorded either.
        tokens_.clear();
        MessagesFixture::TearDown();
    }
    static MsgManagerCenter& store() { return MsgManagerCenter::instance(); }

    // Returns copies taken under the lock, so a test can look through them while further
    // notifications arrive.
    std::vector<Heard> heard(const std::string& name) {
        std::lock_guard guard(lock_);
        std::vector<Heard> found;
        for (const auto& h : heard_)
            if (h.name == name) found.push_back(h);
        return found;
    }
    // Called from the main thread, where the message is in the store when the call returns; the
    // tests read names() right after it without waiting.
    void add(std::int64_t type, const std::string& name, double date) {
        store().addMessageWithMsgType(type, name, "", nullptr, name, platform::Date{date}, [] {});
    }
    std::vector<std::string> names() {
        std::vector<std::string> found;
        for (const auto& message : store().getMsgArrayWithMsgType(true))
            found.push_back(std::static_pointer_cast<MessageObject>(message)->msgName);
        return found;
    }
    // Waits until the badge counter's queue has handled what was posted before.
    static void drainCounter() { store().appMsgManager()->workingQueue()->sync([] {}); }

    std::mutex lock_;
    std::vector<Heard> heard_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> tokens_;
};

TEST_F(MessageStoreTest, MessagesWithContentKeepTheirDisplayOrder) {
    add(4, "down", 500);          // behind every dated message, whenever added
    add(2, "group news", 100);
    add(3, "check-in", 300);      // newer: before the older one
    add(1, "create", 100);        // same date as a held one: after it
    add(0, "pinned", 50);         // at the head
    // The dates in this order are 50, 300, 100, 100, 500: neither the head nor the tail follows
    // its date. Of the two dated 100, the one added first comes first.
    EXPECT_EQ(names(), (std::vector<std::string>{"pinned", "check-in", "group news", "create", "down"}));
    EXPECT_EQ(heard(ADDHASCONTENTMSGNOTIFICATION).size(), 5u);

    // Type 2 again keeps the old one and posts nothing.
    add(2, "more group news", 900);
    // Were the repeated message taken, its date of 900 would have moved it ahead of check-in, and
    // index 2 would hold another name.
    EXPECT_EQ(names()[2], "group news");
    EXPECT_EQ(heard(ADDHASCONTENTMSGNOTIFICATION).size(), 5u);

    EXPECT_EQ(store().newMessageCount(), 4);   // type 4 is not new
    // Removes the four new messages one by one in this order, so the first deletion heard is that
    // of type 0, pinned.
    for (const std::int64_t type : {0, 1, 2, 3}) store().deleteMessageWithMsg(type);
    EXPECT_EQ(store().newMessageCount(), 0);
    // The type 4 message is still held, as the next line shows, so hasMessages ignores it just as
    // the count does.
    EXPECT_FALSE(store().hasMessages());
    EXPECT_TRUE(store().msgArrHasExistSpecifyMsgType(4));
    const auto removed = heard(DELHASCONTENTMSGNOTIFICATION);
    ASSERT_EQ(removed.size(), 4u);
    EXPECT_EQ(removed[0].userInfo.at(MESSAGEUSERINFOKEY).asObject<MessageObject>()->msgName, "pinned");
    store().deleteMessageWithMsg(2);   // no longer held: nothing
    EXPECT_EQ(heard(DELHASCONTENTMSGNOTIFICATION).size(), 4u);
}

TEST_F(MessageStoreTest, ReminderOnlyMessagesAndAddsFromOtherThreads) {
    // Off the main thread an addition waits for the main thread.
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The flag is shared, so the block can still set it should the test have given up waiting. The
    // test must go on with waitFor and not block here, because the addition needs the main thread
    // to run.
    platform::DispatchQueue::global()->async([done] {
        MsgManagerCenter::instance().addMessageWithMsgType(5, "", "", nullptr, "", std::nullopt, [] {});
        *done = true;
    });
    ASSERT_TRUE(waitFor([&] { return *done && store().msgArrHasExistSpecifyMsgType(5); }));
    add(6, "", 0);
    add(5, "", 0);   // held already
    // Three additions but two notifications: 5 from the other thread and 6 from here, while the
    // second 5 is dropped without a word.
    const auto added = heard(ADDONLYREMINDMSGNOTIFICATION);
    ASSERT_EQ(added.size(), 2u);
    // An addition to this list carries the whole list as it then stands, so the second one holds
    // both 5 and 6.
    EXPECT_EQ(added[1].userInfo.at(MESSAGEUSERINFOKEY).asArray()->size(), 2u);
    EXPECT_FALSE(store().msgArrHasExistSpecifyMsgType(1));   // not in the content list

    store().deleteMessageWithMsg(5);
    const auto removed = heard(DELONLYREMINDMSGNOTIFICATION);
    ASSERT_EQ(removed.size(), 1u);
    // Unlike a deletion from the content list, which carries the removed message, this one carries
    // those that remain: 5 is gone and 6 is left.
    const auto* left = removed[0].userInfo.at(MESSAGEUSERINFOKEY).asArray();
    ASSERT_NE(left, nullptr);
    ASSERT_EQ(left->size(), 1u);
    EXPECT_EQ(left->front().asObject<MessageBaseObject>()->msgType, 6);
}

TEST_F(MessageStoreTest, UnreadUserMessagesComeFromTheLastReplyAndGoAtSignOut) {
    // Messages 0 and 2 are unread and 1 is read, with dates 1000 to 1002. That gives the unread
    // count of 2 and makes share 2 the latest.
    for (int i = 0; i < 3; ++i)
        server().addMessage({.loginName = "demo", .source = 2, .title = "share " + std::to_string(i),
                             .readStatus = i == 1 ? 2 : 1, .created = 1000 + i});
    store().queryUserMessages(2);
    ASSERT_TRUE(waitFor([&] { return !heard(MCUserMessagesNotification).empty(); }));
    EXPECT_EQ(store().unreadUserMessageCount(), 2);
    ASSERT_TRUE(store().latestUsrMsg());
    EXPECT_EQ(store().latestUsrMsg()->title, "share 2");   // newest first
    const auto request = requests("/queryUserMessage.action").back();
    EXPECT_EQ(request.param("pageNum"), "1");
    EXPECT_EQ(request.param("pageSize"), "50");
    EXPECT_EQ(request.param("source"), "2");

    // A reply without unread messages empties the list and is still announced.
    UserMessageList allRead;
    // The list is handed to the store directly, without a request; its single message is read, so
    // no unread one is left.
    allRead.messageList.push_back(std::make_shared<UserMessage>());
    allRead.messageList.back()->readStatus = 2;
    store().resetUnReadMsgsFormList(allRead);
    EXPECT_FALSE(store().hasUserMessages());
    EXPECT_FALSE(store().latestUsrMsg());

    // Puts one message into the content list too, so that the sign-out below has to clear this
    // list as well as the user messages.
    add(1, "create", 1);
    store().queryUserMessages(2);
    ASSERT_TRUE(waitFor([&] { return heard(MCUserMessagesNotification).size() == 2; }));
    signOut();
    EXPECT_FALSE(store().hasUserMessages());
    EXPECT_TRUE(store().getMsgArrayWithMsgType(true).empty());
}

TEST_F(MessageStoreTest, TheBadgeCountsTransfersAndBothBackups) {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Of the transfers, just the 2 running ones count towards the badge. With 5 from the automatic
    // and 3 from the manual backup that makes 10; adding the failed and the paused one would give
    // 12.
    center.post(TransferTaskListCountChangedNotification, nullptr,
                {{"TMTransferingCountKey", 2}, {"TMErrorCountKey", 1}, {"TMPauseCountKey", 1}});
    center.post("UMPhotoAutoBackupChangeNotification", nullptr, {{"UMPhotoBackupCountKey", 5}});
    center.post("PhotoManualBackupTaskListChangedNotification", nullptr,
                {{"PhotoManualBackupTaskListKey", platform::Array{1, 2, 3}}});
    // The counter works on its own queue, so its three answers, one for each post, are complete
    // only after this.
    drainCounter();
    auto counts = heard(AppMessageCountChangeNotification);
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts.back().userInfo.at(kAMCAppMsgCount).toInt(), 10);
    EXPECT_EQ(counts.back().userInfo.at(AMCTransferErrCount).toInt(), 1);
    EXPECT_EQ(counts.back().userInfo.at(AMCTransPauseCount).toInt(), 1);
    // The icon may be updated after the notification was posted, so its number is awaited and not
    // read at once.
    ASSERT_TRUE(waitFor([] { return platform::ui::Application::instance().applicationIconBadgeNumber() == 10; }));

    // A notification without its key counts 0; failed and paused transfers alone make no badge.
    center.post("UMPhotoAutoBackupChangeNotification");
    center.post("PhotoManualBackupTaskListChangedNotification");
    // The transferring key is left out, so it counts as 0; both backups were reset just before,
    // which leaves 0 in total.
    center.post(TransferTaskListCountChangedNotification, nullptr, {{"TMErrorCountKey", 4}, {"TMPauseCountKey", 2}});
    drainCounter();
    EXPECT_EQ(heard(AppMessageCountChangeNotification).back().userInfo.at(kAMCAppMsgCount).toInt(), 0);
    ASSERT_TRUE(waitFor([] { return platform::ui::Application::instance().applicationIconBadgeNumber() == 0; }));

    // Sign-out: one notification of six zeros.
    center.post(TransferTaskListCountChangedNotification, nullptr, {{"TMTransferingCountKey", 3}});
    // Lets the 3 running transfers be counted before signing out. The zeros that follow then
    // replace a real number, and no late count can come after them.
    drainCounter();
    signOut();
    drainCounter();
    counts = heard(AppMessageCountChangeNotification);
    const auto& last = counts.back().userInfo;
    EXPECT_EQ(last.size(), 6u);
    // The fallback of -1 makes a value that is no number fail here, where a fallback of 0 would
    // hide it.
    for (const auto& [key, value] : last) EXPECT_EQ(value.toInt(-1), 0) << key;
    EXPECT_TRUE(waitFor([] { return platform::ui::Application::instance().applicationIconBadgeNumber() == 0; }));
}

TEST_F(MessageStoreTest, LaunchCancelsOnlyTheComeBackReminders) {
    OpenAppAlert::instance().removeAllOpenAlert();   // none scheduled: nothing happens
    // Returns the scheduled object itself, because the final check compares pointers and not
    // contents.
    const auto schedule = [](platform::Dictionary userInfo) {
        auto notification = std::make_shared<platform::LocalNotification>();
        notification->userInfo = std::move(userInfo);
        platform::LocalNotificationCenter::scheduleLocalNotification(notification);
        return notification;
    };
    schedule({{"AlertKey", "threeDayAlert"}});
    const auto backup = schedule({{"LocalNotificationAction", 1}});
    schedule({{"AlertKey", "loginedAlert"}});
    // It has an AlertKey like the two reminders but another value, so a removal that looked for
    // the key alone would wrongly take it along.
    const auto other = schedule({{"AlertKey", "weekAlert"}});
    const auto bare = schedule({});
    OpenAppAlert::instance().removeAllOpenAlert();
    // Comparing the vectors compares pointers in order: the same three objects must remain, in the
    // order they were scheduled.
    EXPECT_EQ(platform::LocalNotificationCenter::scheduledLocalNotifications(),
              (std::vector<std::shared_ptr<const platform::LocalNotification>>{backup, other, bare}));
}

}  // namespace
}  // namespace msgtest
