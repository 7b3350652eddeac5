#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/interceptors.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/ui_fixture.h"

using namespace platform::ui;
using platform::Interceptors;

namespace {

class LoggingBarDelegate : public NavigationBarDelegate {
public:
    std::vector<std::string> log;
    bool allowPush = true;
    bool navigationBarShouldPushItem(NavigationBar&, NavigationItem& item) override {
        log.push_back("shouldPush " + item.title());
        return allowPush;
    }
    void navigationBarDidPushItem(NavigationBar&, NavigationItem& item) override { log.push_back("didPush " + item.title()); }
    bool navigationBarShouldPopItem(NavigationBar&, NavigationItem& item) override {
        log.push_back("shouldPop " + item.title());
        return true;
    }
    void navigationBarDidPopItem(NavigationBar&, NavigationItem& item) override { log.push_back("didPop " + item.title()); }
};

class OtherBarDelegate : public LoggingBarDelegate {};

using NavigationBarHooksTest = uitest::UiTest;

}  // namespace

TEST_F(NavigationBarHooksTest, DelegateOperationsRunThroughHooksOfTheDelegatesClass) {
    auto bar = std::make_shared<NavigationBar>(platform::Rect{0, 0, 320, 44});
    auto delegate = std::make_shared<LoggingBarDelegate>();
    auto other = std::make_shared<OtherBarDelegate>();
    bar->setDelegate(delegate);
    std::vector<std::string> hooked;
    using Should = bool(NavigationBarDelegate&, NavigationBar&, NavigationItem&);
    const auto id = Interceptors::install<Should>(
        NavigationBar::delegateClassName(*delegate), "UINavigationBarDelegate::navigationBarShouldPushItem",
        Interceptors::Scope::ExactClass,
        [&](NavigationBarDelegate& d, NavigationBar& b, NavigationItem& i, const Interceptors::Next<Should>& next) {
            hooked.push_back(i.title());
            return next(d, b, i);   // the delegate's own answer stands
        });
    EXPECT_NE(NavigationBar::delegateClassName(*delegate), NavigationBar::delegateClassName(*other));

    auto a = std::make_shared<NavigationItem>("A");
    auto b = std::make_shared<NavigationItem>("B");
    bar->pushNavigationItem(a);
    delegate->allowPush = false;
    bar->pushNavigationItem(b);   // vetoed by the delegate
    EXPECT_EQ(bar->items().size(), 1u);
    EXPECT_EQ(hooked, (std::vector<std::string>{"A", "B"}));

    // Items set one more or one fewer are a push or a pop, whatever the delegate answers.
    delegate->log.clear();
    bar->setItems({a, b});
    bar->setItems({a});
    bar->setItems({b, a});   // neither
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"shouldPush B", "didPush B", "shouldPop B", "didPop B"}));
    EXPECT_EQ(bar->items().size(), 2u);

    // Another class is not hooked.
    bar->setDelegate(other);
    bar->setItems({b, a, std::make_shared<NavigationItem>("C")});
    EXPECT_EQ(hooked.size(), 3u);   // B's push went through the hook; C's did not
    EXPECT_EQ(other->log.front(), "shouldPush C");
    Interceptors::remove(id);
}

TEST_F(NavigationBarHooksTest, ItemTitleAndControlHighlightAreObservable) {
    NavigationItem item("A");
    std::vector<std::string> titles;
    const auto token = item.titleProperty().observe([&](const std::string& now, const std::string&) { titles.push_back(now); });
    item.setTitle("B");
    item.setTitle("B");
    EXPECT_EQ(titles, (std::vector<std::string>{"B", "B"}));

    Button button;
    int changes = 0;
    const auto highlight = button.highlightedProperty().observe([&](const bool& now, const bool&) { changes += now ? 1 : 10; });
    button.setHighlighted(true);
    button.setHighlighted(false);
    EXPECT_EQ(changes, 11);
}
