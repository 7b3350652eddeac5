/*
 * Repaints the button's background from one of two stored colours whenever the highlight is set;
 * assigning a colour field alone changes nothing on screen until then.
 */
#include "UI/CommonUI/widgets/UIColorButton.h"

UIColorButton::UIColorButton(const platform::Rect& frame) : UIColorButton(frame, platform::Color::clear()) {}

UIColorButton::UIColorButton(const platform::Rect& frame, platform::Color backgroundColor)
    : Button(platform::ui::ButtonType::Custom, frame), defaultColor(backgroundColor), highlightedColor(backgroundColor) {
    setBackgroundColor(backgroundColor);
}

void UIColorButton::setHighlighted(bool highlighted) {
    Button::setHighlighted(highlighted);
    setBackgroundColor(highlighted ? highlightedColor : defaultColor);
}
