// What the two text-message steps share: the orange look of their main button and the framed box
// around their input fields.
#pragma once

#include <memory>

class UIColorButton;
namespace platform::ui {
class View;
}

namespace MessageSteps {
// Corner radius 4; backgrounds orange (normal), darker (highlighted) and light grey (disabled);
// titles white, grey when disabled.
void styleMainButton(UIColorButton& button);
// Clipped, with a 1-point light grey border.
void frameBox(platform::ui::View& view);
}  // namespace MessageSteps
