// The login screen's form and logo follow the keyboard; the screen's tablet layout and the sign-on
// client's variant.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UI/CommonUI/widgets/UIColorButton.h"
#include "account/UserManager.h"
#include "account/screens/LoginViewController.h"
#include "account/screens/account_screens_fixture.h"
#include "account/screens/sso/AurinAccountLoginViewController.h"
#include "kesto/KestoLayout.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"

using platform::Color;

namespace accountscreens {
namespace {

class LoginKeyboardTest : public AccountScreensFixture {
protected:
    struct Constants {
        double cloud, logo, icon;
        friend bool operator==(const Constants&, const Constants&) = default;
    };
    static Constants constants(const LoginViewController& screen) {
        return {screen.cloudLayout->constant, screen.logoLayout->constant, screen.logoIconLayout->constant};
    }
    // Closes the keyboard by a press on the form's background and lets the slide end.
    void pressBackground(const LoginViewController& screen) {
        ui.longPress(*screen.lineView, 0.05);
        advanceAndRun(LoginViewController::kSlideDuration);
    }
};

TEST_F(LoginKeyboardTest, FormRisesByTheDeviceHeightAtOnceFirstThenIn300Milliseconds) {
    struct Case {
        const char* device;
        double rise;
        Constants shown;
    };
    const std::vector<Case> cases = {
        {"phone", 16, {61, 64, -25}},
        {"phone-4.7", 16, {100, 104, -25}},
        {"phone-5.5", 16, {100, 104, -25}},
        {"tablet", 135, {61, 64, -25}},
    };
    const Constants hidden{168, 171, 41};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        selectDevice(c.device);
        manager = UserManager::create();
        const auto screen = presentLogin();
        ASSERT_TRUE(screen);
        const auto logo = platform::ui::Screen::main().deviceClass() == "tablet"
                              ? screen->logobgView
                              : std::static_pointer_cast<platform::ui::View>(screen->logoIcon);
        ASSERT_TRUE(logo);
        // The first keyboard after the load (the focus went to the name field): at once.
        EXPECT_TRUE(screen->isBoardWillShow());
        EXPECT_EQ(screen->logingView->frame().y(), -c.rise);
        EXPECT_TRUE(logo->isHidden());
        EXPECT_TRUE(screen->logingView->layer()->animationKeys().empty());
        EXPECT_EQ(constants(*screen), c.shown);

        pressBackground(*screen);
        EXPECT_FALSE(screen->isBoardWillShow());
        EXPECT_EQ(screen->logingView->frame().y(), 0);
        EXPECT_FALSE(logo->isHidden());
        EXPECT_EQ(constants(*screen), hidden);

        // Later keyboards slide the form for 0.3 s while the logo fades out.
        ui.tap(*screen->text_Password);
        EXPECT_FALSE(screen->logingView->layer()->animationKeys().empty());
        EXPECT_TRUE(logo->layer()->animationForKey("HideLogImage_key"));
        advanceAndRun(LoginViewController::kSlideDuration);
        EXPECT_EQ(screen->logingView->frame().y(), -c.rise);
        EXPECT_TRUE(logo->isHidden());
        EXPECT_FALSE(logo->layer()->animationForKey("HideLogImage_key"));
        EXPECT_EQ(constants(*screen), c.shown);
        // A keyboard that stays (the focus moves between the fields) changes nothing.
        ui.tap(*screen->text_UserName);
        advanceAndRun(LoginViewController::kSlideDuration);
        EXPECT_EQ(screen->logingView->frame().y(), -c.rise);

        pressBackground(*screen);
        root->dismissViewController(false);
        advanceAndRun(1);
    }
}

TEST_F(LoginKeyboardTest, FormSlideAnimationEndsInTheRaisedOrLoweredPlace) {
    const auto screen = presentLogin();
    ASSERT_TRUE(screen);
    pressBackground(*screen);
    const double centre = screen->logingView->center().y;
    screen->ShowLogingAnimation(false);
    const auto slide = screen->logingView->layer()->animationForKey("ShowLogingAnimation_key");
    ASSERT_TRUE(slide);
    const auto group = std::dynamic_pointer_cast<platform::ui::AnimationGroup>(slide);
    ASSERT_TRUE(group && group->animations.size() == 1);
    const auto keyframes = std::dynamic_pointer_cast<platform::ui::KeyframeAnimation>(group->animations[0]);
    ASSERT_TRUE(keyframes);
    EXPECT_EQ(keyframes->keyPath, "position.y");
    ASSERT_EQ(keyframes->values.size(), 11u);
    EXPECT_EQ(std::get<double>(keyframes->values.front()), centre);
    // Ten steps of a tenth of 16, each value truncated to a whole number: 2 points a step.
    EXPECT_EQ(std::get<double>(keyframes->values[1]), centre - 2);
    EXPECT_EQ(std::get<double>(keyframes->values.back()), centre - 20);
    advanceAndRun(LoginViewController::kSlideDuration);
    EXPECT_FALSE(screen->logingView->layer()->animationForKey("ShowLogingAnimation_key"));
    EXPECT_EQ(screen->logingView->frame().y(), -16);

    screen->logoIcon->setHidden(true);
    screen->ShowLogingAnimation(true);
    advanceAndRun(LoginViewController::kSlideDuration);
    EXPECT_FALSE(screen->logingView->layer()->animationForKey("ShowAllView"));
    EXPECT_EQ(screen->logingView->frame().y(), 0);
    EXPECT_FALSE(screen->logoIcon->isHidden());
}

TEST_F(LoginKeyboardTest, RendersThePhoneFormRaisedAndTheTabletLogin) {
    const auto phone = presentLogin();
    ASSERT_TRUE(phone);
    auto shot = ui.screenshot();
    // Raised: the field box starts at 61 + 40 + 20 - 16 = 105 points, white with a grey frame.
    const auto box = phone->loginView->convertRectToView(phone->loginView->bounds(), nullptr);
    EXPECT_EQ(box.y(), 105);
    EXPECT_TRUE(near(pixel(shot, box.maxX() - 10, box.y() + 22), Color::white()));
    // Where the lowered logo sits (41 to 101), the raised band shows instead: no blue logo.
    EXPECT_TRUE(near(pixel(shot, 160, 71), Color::rgb(230, 240, 250)));

    selectDevice("tablet");
    manager = UserManager::create();
    const auto tablet = presentLogin();
    ASSERT_TRUE(tablet);
    EXPECT_EQ(tablet->nibName(), "LoginViewController_iPad");
    pressBackground(*tablet);
    shot = ui.screenshot();
    EXPECT_EQ(shot.pixelWidth(), 1024 * 2);
    // The tablet keeps the layout's blue login button, the logo band shows at the top.
    const auto button = tablet->login_Button->convertRectToView(tablet->login_Button->bounds(), nullptr);
    EXPECT_TRUE(near(pixel(shot, button.midX(), button.maxY() - 3), Color::rgb(59, 143, 229)));
    EXPECT_FALSE(tablet->logobgView->isHidden());
    const auto logo = tablet->logoIcon->convertRectToView(tablet->logoIcon->bounds(), nullptr);
    // The mark: a white cloud on a blue tile.
    EXPECT_TRUE(near(pixel(shot, logo.x() + logo.width() * 0.12, logo.midY()), Color::rgb(0, 122, 230)));
    EXPECT_TRUE(near(pixel(shot, logo.x() + logo.width() * 0.55, logo.y() + logo.height() * 0.55), Color::white()));
}

TEST_F(LoginKeyboardTest, VariantFramesItsRegisterAreaAndOpensTextMessageSignIn) {
    for (const char* device : {"phone", "tablet"}) {
        SCOPED_TRACE(device);
        selectDevice(device);
        const bool tablet = std::string(device) == "tablet";
        auto variant = std::make_shared<AurinAccountLoginViewController>(
            tablet ? LoginViewController::kTabletNibName : LoginViewController::kPhoneNibName, manager);
        auto navigation = std::make_shared<platform::ui::NavigationController>(variant);
        root->presentViewController(navigation, false);
        advanceAndRun(1);
        ASSERT_TRUE(variant->registerView);
        const auto layer = variant->registerView->layer();
        EXPECT_EQ(layer->cornerRadius(), 8);
        EXPECT_EQ(layer->borderWidth(), 1);
        EXPECT_TRUE(near(layer->borderColor(), Color::rgb(200, 200, 200)));
        EXPECT_TRUE(layer->masksToBounds());
        // Phones get the orange button with corners of 4; tablets keep the layout's look.
        const auto& login = *variant->login_Button;
        EXPECT_EQ(login.layer()->cornerRadius(), tablet ? 0 : 4);
        EXPECT_EQ(login.backgroundImage(platform::ui::ControlState::Normal).isNull(), tablet);
        if (!tablet) {
            EXPECT_TRUE(near(login.backgroundImage(platform::ui::ControlState::Disabled).pixelColor(1, 1),
                             Color::rgb(238, 238, 238)));
            EXPECT_TRUE(near(login.titleColor(platform::ui::ControlState::Disabled), Color::rgb(188, 188, 188)));
        }
        // Return in the name field moves to the password.
        ui.typeText(*variant->text_UserName, "someone\n");
        EXPECT_TRUE(variant->text_Password->isFirstResponder());

        ui.tap("短信验证码登录");
        advanceAndRun(1);
        EXPECT_EQ(navigation->viewControllers().size(), 2u);
        EXPECT_EQ(navigation->topViewController()->title(), "短信认证登陆");
        root->dismissViewController(false);
        advanceAndRun(1);
    }
}

}  // namespace
}  // namespace accountscreens
