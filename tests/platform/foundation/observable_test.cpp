/*
 * Checks when setting an observed value calls its observers, on which thread that happens, and how
 * long a token keeps its callback. The callbacks write into captured locals, which the tests read
 * once set has returned or the setting thread has been joined. Locals captured by reference are
 * declared before the token, so they outlive the callback.
 */
#include "platform/foundation/observable.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

using platform::Observable;
using platform::ObserveMode;

namespace {

using Change = std::pair<int, int>;   // (new, old)

}  // namespace

TEST(Observable, EverySetNotifiesEvenWithTheSameValue) {
    Observable<int> status(1);
    std::vector<Change> changes;
    const auto token = status.observe([&](const int& now, const int& before) { changes.emplace_back(now, before); });
    status.set(2);
    status.set(2);
    EXPECT_EQ(changes, (std::vector<Change>{{2, 1}, {2, 2}}));
    EXPECT_EQ(status.value(), 2);
}

TEST(Observable, OnChangeNotifiesOnlyWhenTheValueDiffers) {
    Observable<std::string, ObserveMode::OnChange> title("a");
    std::vector<std::string> seen;
    const auto token = title.observe([&](const std::string& now, const std::string& before) {
        EXPECT_EQ(title.value(), now);   // already stored when observers run
        seen.push_back(before + ">" + now);
    });
    // The value starts as "a", so this set changes nothing; of the four sets, the second and the
    // fourth notify.
    title.set("a");
    title.set("b");
    title.set("b");
    title.set("a");
    EXPECT_EQ(seen, (std::vector<std::string>{"a>b", "b>a"}));
}

TEST(Observable, DroppedTokensStopNotificationsAlsoDuringOne) {
    Observable<int> value;
    std::vector<std::string> heard;
    std::shared_ptr<Observable<int>::Token> second;
    std::shared_ptr<Observable<int>::Token> added;
    const auto first = value.observe([&](const int&, const int&) {
        heard.push_back("first");
        // Drops the second observer while set(1) is still notifying, before its turn, so it must
        // stay silent even in that round.
        second.reset();
        // The check adds one observer, not another per call; added during set(1), it is first
        // heard at set(2).
        if (!added) added = value.observe([&](const int&, const int&) { heard.push_back("added"); });
    });
    second = value.observe([&](const int&, const int&) { heard.push_back("second"); });
    value.set(1);
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
    value.set(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "added"}));
}

TEST(Observable, NotifiesOnTheSettersThread) {
    Observable<int> value;
    std::thread::id heardOn;
    const auto token = value.observe([&](const int&, const int&) { heardOn = std::this_thread::get_id(); });
    std::thread setter([&] { value.set(5); });
    // Taken before join, since a joined thread object no longer has the id.
    const auto setterId = setter.get_id();
    setter.join();
    EXPECT_EQ(heardOn, setterId);
}

TEST(Observable, TokenMayOutliveThePropertyAndOwnsTheCallback) {
    auto captured = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = captured;
    std::shared_ptr<Observable<int>::Token> token;
    {
        Observable<int> value;
        token = value.observe([captured](const int&, const int&) {});
        // From here the callback's copy alone owns the integer, so watch shows whether the
        // callback still exists.
        captured.reset();
    }
    EXPECT_FALSE(watch.expired());
    token.reset();
    EXPECT_TRUE(watch.expired());
}
