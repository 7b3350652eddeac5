// The layouts' colour button: a custom button whose background colour follows its highlight, with
// background images and title colours per control state as on any button. Interface thread only.
#pragma once

#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/button.h"

class UIColorButton : public platform::ui::Button {
public:
    // Clear in both colours; the per-state background images carry the look.
    explicit UIColorButton(const platform::Rect& frame = {});
    // As an interface description makes it: both colours are the background colour given.
    UIColorButton(const platform::Rect& frame, platform::Color backgroundColor);

    platform::Color defaultColor;
    platform::Color highlightedColor;

    void setHighlighted(bool highlighted) override;
};
