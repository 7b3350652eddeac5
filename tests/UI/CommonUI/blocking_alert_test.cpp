#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "UI/CommonUI/alerts/AlertModalResult.h"
#include "UI/CommonUI/alerts/BlockingAlert.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"
#include "platform/ui/ui_fixture.h"
#include "window_test_support.h"

using platform::ui::AlertView;
using platform::ui::ActionSheet;
using platform::ui::BarButtonItem;
using platform::ui::TextField;
using platform::ui::View;

namespace {

class BlockingAlertTest : public commonuitest::WindowTest {
protected:
    // Answers the alert on screen with the button once it has come in.
    void answerLater(std::string button) {
        platform::RunLoop::main().post([this, button] {
            ui.advance(0.5);
            ui.tap(button);
            ui.advance(0.5);
        });
    }
};

}  // namespace

TEST_F(BlockingAlertTest, AskAndConfirmKeepTheirContracts) {
    struct Case {
        const char* button;
        bool ask;
    };
    for (const Case c : {Case{"取消", true}, Case{"确定", false}}) {
        SCOPED_TRACE(c.button);
        answerLater(c.button);
        EXPECT_EQ(BlockingAlert::ask("删除这些文件?"), c.ask);
        EXPECT_TRUE(AlertView::visibleAlerts().empty());
    }
    for (const auto& [button, expected] : {std::pair{"OK", true}, std::pair{"Cancel", false}}) {
        SCOPED_TRACE(button);
        answerLater(button);
        EXPECT_EQ(BlockingAlert::confirm("继续?"), expected);
    }
    answerLater("Okay");
    BlockingAlert::say("已完成 3 项");
    answerLater("第二");
    EXPECT_EQ(BlockingAlert::askWithCancel("选哪个", "算了", {"第一", "第二"}), 2u);
}

TEST_F(BlockingAlertTest, TextQueryGivesTheTextOnlyForTheSecondButton) {
    for (const auto& [button, expected] :
         {std::pair{"Cancel", std::optional<std::string>()}, std::pair{"OK", std::optional<std::string>("新名字")}}) {
        SCOPED_TRACE(button);
        platform::RunLoop::main().post([this, button = std::string(button)] {
            ui.advance(1);   // the field is placed, then the alert moves up and the field takes focus
            const auto field = std::dynamic_pointer_cast<TextField>(ui.findByTag(9999));
            ASSERT_NE(field, nullptr);
            EXPECT_TRUE(field->isFirstResponder());
            EXPECT_EQ(field->placeholder(), "名字");
            ui.typeText(*field, "新名字");
            ui.tap(button);
            ui.advance(0.5);
        });
        EXPECT_EQ(BlockingAlert::askWithTextPrompt("重命名", "名字"), expected);
    }
}

TEST_F(BlockingAlertTest, InnerQuestionShownByATimerReturnsFirstWithItsOwnAnswer) {
    std::optional<bool> inner;
    std::vector<std::string> order;
    platform::RunLoop::main().post([&] {
        ui.advance(0.5);
        platform::RunLoop::main().postDelayed(1, [&] {
            platform::RunLoop::main().post([&] {
                ui.advance(0.5);
                ui.tap("确定");   // the inner alert is in front
                ui.advance(0.5);
                platform::RunLoop::main().post([&] {
                    ui.advance(0.5);
                    ui.tap("取消");
                    ui.advance(0.5);
                });
            });
            inner = BlockingAlert::ask("内层");
            order.push_back("inner");
        });
        ui.advance(1);   // the timer fires on the manual clock
    });
    const bool outer = BlockingAlert::ask("外层");
    order.push_back("outer");
    ASSERT_TRUE(inner.has_value());
    EXPECT_FALSE(*inner);   // "确定"
    EXPECT_TRUE(outer);     // "取消", not the inner answer
    EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(BlockingAlertTest, AlertExtensionRecordsTheSharedResult) {
    auto alert = std::make_shared<AlertView>("标题", "", "取消");
    alert->addButtonWithTitle("好");
    answerLater("好");
    EXPECT_EQ(AlertViewModal::showModal(*alert), 1);
    EXPECT_EQ(alertmodal::sharedModalResult(), 1);

    auto withText = std::make_shared<AlertView>("输入", "", "取消");
    withText->addButtonWithTitle("好");
    platform::RunLoop::main().post([this] {
        ui.advance(0.5);
        const auto field = std::dynamic_pointer_cast<TextField>(ui.findByTag(9999));
        ASSERT_NE(field, nullptr);
        field->becomeFirstResponder();
        // The alert's field asks for the alert keyboard, capitals at each word and no corrections.
        const platform::ui::TextInputTraits traits = platform::ui::Keyboard::traits();
        EXPECT_EQ(traits.keyboardAppearance, platform::ui::KeyboardAppearance::Alert);
        EXPECT_EQ(traits.autocapitalizationType, platform::ui::TextAutocapitalizationType::Words);
        EXPECT_EQ(traits.autocorrectionType, platform::ui::TextAutocorrectionType::No);
        ui.typeText(*field, "my trip");
        ui.typeText(*field, " photos 2026");
        ui.tap("好");
        ui.advance(0.5);
    });
    EXPECT_EQ(AlertViewModal::showModalWithText(*withText), std::optional<std::string>("My Trip Photos 2026"));
}

TEST_F(BlockingAlertTest, ActionSheetExtensionWaitsForEachShowing) {
    const auto sheet = [] {
        return std::make_shared<ActionSheet>("操作", nullptr, "取消", "", std::vector<std::string>{"第一", "第二"});
    };
    auto toolbar = std::make_shared<View>(platform::Rect(0, 500, 320, 44));
    window->addSubview(toolbar);
    auto item = std::make_shared<BarButtonItem>(std::make_shared<View>(platform::Rect(0, 0, 40, 30)));
    toolbar->addSubview(item->customView());
    using Show = std::function<std::int64_t(ActionSheet&)>;
    const std::vector<std::pair<const char*, Show>> ways = {
        {"tab bar", [&](ActionSheet& s) { return ActionSheetModal::showModalFromTabBar(s, *toolbar); }},
        {"toolbar", [&](ActionSheet& s) { return ActionSheetModal::showModalFromToolbar(s, *toolbar); }},
        {"view", [&](ActionSheet& s) { return ActionSheetModal::showModalInView(s, *window); }},
        {"item", [&](ActionSheet& s) { return ActionSheetModal::showModalFromBarButtonItem(s, *item, true); }},
        {"rect", [&](ActionSheet& s) { return ActionSheetModal::showModalFromRect(s, {10, 10, 40, 40}, *window, true); }},
    };
    for (const auto& [name, show] : ways) {
        SCOPED_TRACE(name);
        auto s = sheet();
        answerLater("第二");
        EXPECT_EQ(show(*s), 1);
        EXPECT_FALSE(s->isVisible());
        EXPECT_EQ(alertmodal::sharedModalResult(), 1);
    }
}
