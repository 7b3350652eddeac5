#include "platform/foundation/notification_center.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "support/hang_guard.h"

using platform::Dictionary;
using platform::DispatchQueue;
using platform::Notification;
using platform::NotificationCenter;
using platform::RunLoop;

namespace {

constexpr double kRealLimit = testsupport::kHangLimitSeconds;

// Records which observers heard which posts.
struct Recorder {
    std::vector<std::string> heard;
    NotificationCenter::Callback as(std::string label) {
        return [this, label](const Notification& n) { heard.push_back(label + ":" + n.name); };
    }
};

}  // namespace

TEST(NotificationCenter, DeliversToMatchingObserversInRegistrationOrder) {
    NotificationCenter center;
    Recorder r;
    int senderA = 0;
    int senderB = 0;
    const auto byName = center.observe("x", nullptr, r.as("name"));
    const auto bySender = center.observe("", &senderA, r.as("sender"));
    const auto byBoth = center.observe("x", &senderB, r.as("both"));
    const auto all = center.observe("", nullptr, r.as("all"));

    center.post("x", &senderA);
    center.post("y", &senderB);
    center.post("x", &senderB);
    center.post("y");
    EXPECT_EQ(r.heard, (std::vector<std::string>{"name:x", "sender:x", "all:x", "all:y", "name:x", "both:x", "all:x",
                                                 "all:y"}));
}

TEST(NotificationCenter, PassesSenderAndUserInfo) {
    NotificationCenter center;
    int sender = 0;
    Notification received;
    const auto token = center.observe("n", nullptr, [&](const Notification& n) { received = n; });
    center.post("n", &sender, Dictionary{{"key", "value"}, {"count", 3}});
    EXPECT_EQ(received.name, "n");
    EXPECT_EQ(received.object, &sender);
    EXPECT_EQ(received.userInfo, (Dictionary{{"key", "value"}, {"count", 3}}));
}

TEST(NotificationCenter, DroppedOrRemovedTokenStopsDelivery) {
    NotificationCenter center;
    Recorder r;
    auto dropped = center.observe("n", nullptr, r.as("dropped"));
    auto removed = center.observe("n", nullptr, r.as("removed"));
    const auto kept = center.observe("n", nullptr, r.as("kept"));
    dropped.reset();
    center.remove(removed);
    center.remove(removed);   // twice is harmless
    center.post("n");
    EXPECT_EQ(r.heard, (std::vector<std::string>{"kept:n"}));
}

TEST(NotificationCenter, ChangesDuringDeliveryAreSafe) {
    NotificationCenter center;
    Recorder r;
    std::shared_ptr<NotificationCenter::Token> second;
    std::shared_ptr<NotificationCenter::Token> self;
    std::shared_ptr<NotificationCenter::Token> added;
    const auto first = center.observe("n", nullptr, [&](const Notification& n) {
        r.heard.push_back("first");
        second.reset();   // removed before its turn: not called any more
        if (!added) added = center.observe("n", nullptr, r.as("added"));
    });
    second = center.observe("n", nullptr, r.as("second"));
    self = center.observe("n", nullptr, [&](const Notification&) {
        r.heard.push_back("self");
        self.reset();   // drops its own registration while running
    });

    center.post("n");
    EXPECT_EQ(r.heard, (std::vector<std::string>{"first", "self"}));   // the new observer hears the next post
    r.heard.clear();
    center.post("n");
    EXPECT_EQ(r.heard, (std::vector<std::string>{"first", "added:n"}));
}

TEST(NotificationCenter, DeliversSynchronouslyOnThePostingThread) {
    NotificationCenter center;
    std::thread::id deliveredOn;
    const auto token = center.observe("n", nullptr, [&](const Notification&) { deliveredOn = std::this_thread::get_id(); });
    std::thread poster([&] { center.post("n"); });
    const auto posterId = poster.get_id();
    poster.join();
    EXPECT_EQ(deliveredOn, posterId);
}

TEST(NotificationCenter, ObserverWithQueueHearsOnThatQueueUnlessGoneByThen) {
    NotificationCenter center;
    Recorder r;
    const auto kept = center.observe("n", nullptr, r.as("queued"), DispatchQueue::main());
    auto gone = center.observe("n", nullptr, r.as("gone"), DispatchQueue::main());
    center.post("n");
    EXPECT_TRUE(r.heard.empty());   // handed to the queue, not run in place
    gone.reset();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return !r.heard.empty(); }, kRealLimit));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(r.heard, (std::vector<std::string>{"queued:n"}));
}

TEST(NotificationCenter, PostOnMainRunsAtOnceOnMainAndInOrderFromOtherThreads) {
    NotificationCenter center;
    std::vector<std::string> heard;
    bool offMain = false;
    const auto token = center.observe("", nullptr, [&](const Notification& n) {
        offMain |= !RunLoop::isMainThread();
        heard.push_back(n.name);
    });
    center.postOnMain("direct");
    EXPECT_EQ(heard, std::vector<std::string>{"direct"});

    std::thread poster([&] {
        for (int i = 0; i < 20; ++i) center.postOnMain(std::to_string(i));
    });
    poster.join();   // does not wait for the main thread
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return heard.size() == 21; }, kRealLimit));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(heard[i + 1], std::to_string(i));
    EXPECT_FALSE(offMain);
}

TEST(NotificationCenter, TokensAndHandOversMayOutliveTheCentre) {
    std::shared_ptr<NotificationCenter::Token> token;
    bool called = false;
    {
        NotificationCenter center;
        token = center.observe("n", nullptr, [&](const Notification&) { called = true; });
        std::thread([&] { center.postOnMain("n"); }).join();
    }
    RunLoop::main().runUntilIdle();
    token.reset();
    EXPECT_FALSE(called);
}
