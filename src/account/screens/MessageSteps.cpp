#include "account/screens/MessageSteps.h"

#include "CmnLib/UIUtil.h"
#include "UI/CommonUI/widgets/UIColorButton.h"
#include "platform/graphics/color.h"
#include "platform/ui/layer.h"
#include "platform/ui/view.h"

using platform::Color;
using platform::ui::ControlState;

void MessageSteps::styleMainButton(UIColorButton& button) {
    button.layer()->setMasksToBounds(true);
    button.layer()->setCornerRadius(4);
    const platform::Size size = button.frame().size;
    button.setBackgroundImage(UIUtil::imageWithColor(Color::rgb(255, 132, 0), size), ControlState::Normal);
    button.setBackgroundImage(UIUtil::imageWithColor(Color::rgb(229, 95, 0), size), ControlState::Highlighted);
    button.setBackgroundImage(UIUtil::imageWithColor(Color::rgb(238, 238, 238), size), ControlState::Disabled);
    button.setTitleColor(Color::white(), ControlState::Normal);
    button.setTitleColor(Color::white(), ControlState::Highlighted);
    button.setTitleColor(Color::rgb(188, 188, 188), ControlState::Disabled);
}

void MessageSteps::frameBox(platform::ui::View& view) {
    view.layer()->setMasksToBounds(true);
    view.layer()->setBorderWidth(1);
    view.layer()->setBorderColor(Color::rgb(229, 229, 229));
}
