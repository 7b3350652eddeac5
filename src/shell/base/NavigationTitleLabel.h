// The title label of the navigation bars: it keeps itself centred on the bar's centre, whatever
// the widths of the bar's side buttons. Main thread only.
#pragma once

#include <memory>

#include "platform/ui/label.h"

namespace platform::ui {
class NavigationBar;
}

class NavigationTitleLabel : public platform::ui::Label {
public:
    NavigationTitleLabel();
    explicit NavigationTitleLabel(const platform::Rect& frame);

    // Centred on the bar when alignCenter(): only the width and height and y are taken from the
    // frame, and the frame is ignored while the bar's centre lies outside the superview.
    void setFrame(const platform::Rect& frame) override;

    bool alignCenter() const { return alignCenter_; }
    void setAlignCenter(bool align) { alignCenter_ = align; }
    // Held weakly: the bar holds the label.
    std::shared_ptr<platform::ui::NavigationBar> navBar() const { return navBar_.lock(); }
    void setNavBar(const std::shared_ptr<platform::ui::NavigationBar>& bar) { navBar_ = bar; }

private:
    bool alignCenter_ = true;
    std::weak_ptr<platform::ui::NavigationBar> navBar_;
};
