#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/alerts/UICustomAlertView.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/ui_fixture.h"
#include "window_test_support.h"

using platform::Rect;
using platform::ui::View;

namespace {

using UICustomAlertTest = commonuitest::WindowTest;

std::shared_ptr<UICustomAlertView> embeddingAlert(std::string message) {
    auto alert = std::make_shared<UICustomAlertView>("选择", std::move(message), nullptr, "取消",
                                                     std::vector<std::string>{"确定"});
    alert->setCustomView(std::make_shared<View>(Rect(0, 0, 200, 100)));
    return alert;
}

}  // namespace

TEST_F(UICustomAlertTest, MakesRoomForTheCustomViewOnlyWithoutAMessage) {
    auto alert = embeddingAlert("");
    alert->show();
    advanceAndRun(1);
    const std::string& wrap = alert->message();
    ASSERT_FALSE(wrap.empty());
    EXPECT_EQ(wrap.find_first_not_of("\r\n"), std::string::npos);
    const double height = platform::measureText(wrap, platform::TextStyle{platform::Font::system(13)}, {260, 100000}).height;
    EXPECT_GE(height, 90);
    EXPECT_EQ(alert->customView()->superview().get(), alert.get());
    EXPECT_DOUBLE_EQ(alert->customView()->frame().height(), 100);
    alert->dismiss();

    auto withMessage = embeddingAlert("已有说明");
    withMessage->show();
    advanceAndRun(1);
    EXPECT_EQ(withMessage->message(), "已有说明");
    withMessage->dismiss();
}

TEST_F(UICustomAlertTest, ButtonThatDoesNotDismissLeavesItOpen) {
    auto alert = embeddingAlert("");
    alert->setIndexNotDismiss(1);
    alert->show();
    advanceAndRun(1);
    ui.tap("确定");
    advanceAndRun(1);
    EXPECT_TRUE(alert->isVisible());
    ui.tap("取消");
    advanceAndRun(1);
    EXPECT_FALSE(alert->isVisible());
}
