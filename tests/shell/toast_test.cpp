// Toasts: the timed toasts of a view (icon, colour, placement of the tip and detail, their time and
// their replacement) and the held toast that waits for a tap on its mask.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CmnLib/UIUtil.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/renderer.h"
#include "shell/base/ToastLayerViewController.h"
#include "shell_fixture.h"

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

using Toast = ToastLayerViewController;

const Color kToastBlue = Color::rgb(59, 143, 229);
const Color kToastOrange = Color::rgb(255, 121, 74);

bool toastSameImage(const platform::Image& a, const platform::Image& b) {
    return !a.isNull() && !b.isNull() && a.pixels().rgba == b.pixels().rgba;
}

class ToastTest : public shelltest::ShellTest {
protected:
    // The measured height of the tip within the toast's reference frame.
    static double tipHeight(const Toast& toast) {
        const auto tip = toast.tipLabel();
        return sizeForIOS7WithFont(tip->text(), tip->font(), toast.oriTipLabelFrame.size).height;
    }
};

TEST_F(ToastTest, AFailToastShowsItsIconAndOrangeTipThenFades) {
    CloudToast::makeOKToast(mainWindow(), "正在上传");
    advanceAndRun(1);
    const auto previous = ui.findByText("正在上传");
    ASSERT_TRUE(previous);

    CloudToast::makeFailToast(mainWindow(), "删除失败");
    EXPECT_FALSE(ui.findByText("正在上传"));   // the first goes at once
    EXPECT_FALSE(previous->window());
    const auto tip = std::dynamic_pointer_cast<platform::ui::Label>(ui.findByText("删除失败"));
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->textColor(), kToastOrange);
    std::shared_ptr<platform::ui::ImageView> icon;
    for (const auto& part : tip->superview()->subviews())
        if (auto image = std::dynamic_pointer_cast<platform::ui::ImageView>(part)) icon = image;
    ASSERT_TRUE(icon);
    EXPECT_TRUE(toastSameImage(icon->image(), platform::Image::named("toast_fail")));

    // Drawn once faded in: the icon, and the tip in orange.
    advanceAndRun(0.2);
    const auto shot = ui.screenshot();
    EXPECT_TRUE(shelltest::showsColor(shot, tip->convertRectToView(tip->bounds(), nullptr), kToastOrange));
    const auto failIcon = platform::Image::named("toast_fail");
    const auto iconColor = failIcon.pixelColor(failIcon.pixelWidth() / 8, failIcon.pixelHeight() / 2);
    EXPECT_TRUE(shelltest::showsColor(shot, icon->convertRectToView(icon->bounds(), nullptr), iconColor));

    // 2.0 s and the two fades of 0.2 s from its start; a tap on the mask meanwhile does nothing.
    ui.tapAt(*mainWindow(), {10, 10});
    advanceAndRun(1.95);
    EXPECT_TRUE(ui.findByText("删除失败"));
    advanceAndRun(0.2);   // fading out
    EXPECT_TRUE(tip->window());
    advanceAndRun(0.1);
    EXPECT_FALSE(tip->window());
}

TEST_F(ToastTest, EachTypeHasItsIconAndTipColour) {
    const struct {
        const char* name;
        std::shared_ptr<Toast> toast;
        const char* icon;
        Color color;
    } cases[] = {
        {"ok", Toast::initWithTips("a", Toast::ToastTypeSuccess), "toast_success", kToastBlue},
        {"warning", Toast::initWithTips("a", Toast::ToastTypeWarning), "toast_warning", kToastOrange},
        {"unknown type", Toast::initWithTips("a", 7), nullptr, Color::black()},
        {"state", Toast::initWithIconName("toast_fail", "a", kToastBlue), "toast_fail", kToastBlue},
        {"state with detail", Toast::initWithIconName("toast_success", "a", Color::rgb(10, 10, 10), "b"),
         "toast_success", Color::rgb(10, 10, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CloudToast::makeToast(mainWindow(), c.toast);
        EXPECT_EQ(c.toast->tipLabel()->textColor(), c.color);
        if (c.icon)
            EXPECT_TRUE(toastSameImage(c.toast->iconImageView()->image(), platform::Image::named(c.icon)));
        else
            EXPECT_TRUE(c.toast->iconImageView()->image().isNull());
    }
}

TEST_F(ToastTest, TheTipSitsLowerWithoutADetail) {
    const auto plain = Toast::initWithTips("上传成功", Toast::ToastTypeSuccess);
    CloudToast::makeToast(mainWindow(), plain);
    const Rect reference = plain->oriTipLabelFrame;
    EXPECT_EQ(plain->tipLabel()->frame(), Rect(reference.origin.x, 125, reference.size.width, tipHeight(*plain)));
    EXPECT_TRUE(plain->detailLabel()->isHidden());

    const auto detailed = Toast::initWithTipsDetailToastType("上传成功", "共3个文件", Toast::ToastTypeSuccess);
    CloudToast::makeToast(mainWindow(), detailed);
    const double height = tipHeight(*detailed);
    EXPECT_GT(height, 0);
    EXPECT_EQ(detailed->tipLabel()->frame().origin.y, 117);
    EXPECT_EQ(detailed->detailLabel()->frame().origin.y, 117 + height + 8);
    EXPECT_FALSE(detailed->detailLabel()->isHidden());
    EXPECT_TRUE(ui.findByText("共3个文件"));

    // A tip longer than the reference frame is measured up to its height only.
    const auto longTip = Toast::initWithTips(std::string(300, 'w'), Toast::ToastTypeFail);
    CloudToast::makeToast(mainWindow(), longTip);
    EXPECT_LE(longTip->tipLabel()->frame().size.height, longTip->oriTipLabelFrame.size.height);
    EXPECT_GT(longTip->tipLabel()->frame().size.height, height);
}

TEST_F(ToastTest, AHeldToastWaitsForItsMaskThenRunsTheBlock) {
    const auto toast = Toast::initToast();
    EXPECT_FALSE(toast->isViewLoaded());
    toast->setNoDimissForMaskClick(true);   // not looked at by a toast
    int cancelled = 0;
    bool goneBeforeBlock = false;
    toast->setTips("已复制链接", Toast::ToastTypeSuccess);
    toast->setClickMaskCancelBlock([&] {
        ++cancelled;
        goneBeforeBlock = !toast->view()->superview();
    });
    toast->popFillInView(mainWindow());
    const Rect firstFrame = toast->tipLabel()->frame();

    // New texts while shown: the labels change, the layout waits for the next showing.
    toast->setTipsDetailToastType("链接已复制到剪贴板", "可粘贴给好友", Toast::ToastTypeWarning);
    EXPECT_EQ(toast->tipLabel()->text(), "链接已复制到剪贴板");
    EXPECT_EQ(toast->tipLabel()->textColor(), kToastOrange);
    EXPECT_EQ(toast->tipLabel()->frame(), firstFrame);

    advanceAndRun(120);   // never times out
    EXPECT_TRUE(ui.findByText("链接已复制到剪贴板"));
    ui.tapAt(*toast->maskView(), {10, 10});
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(goneBeforeBlock);
    EXPECT_FALSE(ui.findByText("链接已复制到剪贴板"));

    // Shown again it is laid out for its detail; a reset of all pop-ups removes it without the block.
    toast->popFillInView(mainWindow());
    EXPECT_EQ(toast->tipLabel()->frame().origin.y, 117);
    PopViewManager::instance().clearAllMaskLayer();
    EXPECT_FALSE(toast->view()->superview());
    EXPECT_EQ(cancelled, 1);
}

}  // namespace
