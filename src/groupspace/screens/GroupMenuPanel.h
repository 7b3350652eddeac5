// The dark right-hand menu panels of the group lists: a 160-point panel over a dimming mask, with
// entries of 50 points.
#pragma once

#include <functional>
#include <memory>

namespace platform {
class Object;
}
namespace platform::ui {
class Button;
class View;
}

struct GroupMenuPanel {
    static constexpr double kWidth = 160;
    static constexpr double kEntryHeight = 50;
    std::shared_ptr<platform::ui::View> root;    // 320 x 568, holding the mask and the panel
    std::shared_ptr<platform::ui::View> mask;    // black at 0.3, over the whole root
    std::shared_ptr<platform::ui::View> panel;   // at the right edge, full height

    static GroupMenuPanel make();
    // An entry at `y`, white title and an image when named, sending "click:" to `target`.
    static std::shared_ptr<platform::ui::Button> entry(double y, const char* title, const char* image,
                                                       const std::shared_ptr<platform::Object>& target,
                                                       std::function<void()> action);
};
