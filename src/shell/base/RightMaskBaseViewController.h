// The base of the right-hand tool menus: pushed into the overlay window from its right edge, it
// slides back out on a swipe to the right.
#pragma once

#include <string>

#include "shell/base/MaskLayerInfoViewController.h"

class RightMaskBaseViewController : public MaskLayerInfoViewController {
public:
    explicit RightMaskBaseViewController(std::string nibName);

    void viewDidLoad() override;
    // A swipe to the right: hides the menu with animation.
    void gestureRight();
};
