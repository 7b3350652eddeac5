/*
 * Keeps one tab button selected out of a list and moves a background view to that button's frame.
 * A tap on a button and setCurTabIndex both end in clickTabBtn, which animates the background;
 * changTabBtn does the same without animation. Both change the selection through makeCurrent.
 */
#include "UI/CommonUI/popups/ToolView.h"

#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"

CV_REGISTER_CLASS(ToolView, "ToolView", "UIView");

namespace {
constexpr const char* kToolViewTabAction = "clickTabBtn:";
}

// Going away, the view can no longer be matched as the target: its action goes by name.
ToolView::~ToolView() { removeTabActions(nullptr); }

void ToolView::removeTabActions(const platform::Object* target) {
    for (const auto& button : tabButtons_)
        button->removeTarget(target, kToolViewTabAction, platform::ui::ControlEvents::TouchUpInside);
}

void ToolView::setTabButtonList(std::vector<std::shared_ptr<platform::ui::Button>> buttons) {
    // Must run while tabButtons_ still holds the old buttons; after the move below they can no
    // longer be reached.
    removeTabActions(this);
    if (curTabButton_) curTabButton_->setSelected(false);
    curTabButton_.reset();
    tabButtons_ = std::move(buttons);
    const auto self = std::static_pointer_cast<ToolView>(shared_from_this());
    for (const auto& button : tabButtons_) {
        // The view holds the buttons, so the handler holds the view weakly to avoid a cycle. It
        // looks the sender up in the list to get the shared pointer that clickTabBtn takes.
        button->addTarget(self, kToolViewTabAction, platform::ui::ControlEvents::TouchUpInside,
                          [weak = std::weak_ptr(self)](platform::ui::Control& sender, const platform::ui::Event*) {
                              const auto view = weak.lock();
                              if (!view) return;
                              for (const auto& tab : view->tabButtons_)
                                  if (tab.get() == &sender) return view->clickTabBtn(tab);
                          });
    }
}

void ToolView::setCurTabIndex(std::size_t index) {
    if (index < tabButtons_.size()) clickTabBtn(tabButtons_[index]);
}

void ToolView::setAnimationTabBackgroud(std::shared_ptr<platform::ui::ImageView> background) {
    tabAnimationBackground = std::move(background);
}

void ToolView::makeCurrent(const std::shared_ptr<platform::ui::Button>& button) {
    // Deselecting first also works when the button is already current: it ends up selected. A null
    // button leaves none selected.
    if (curTabButton_) curTabButton_->setSelected(false);
    curTabButton_ = button;
    if (button) button->setSelected(true);
}

void ToolView::clickTabBtn(const std::shared_ptr<platform::ui::Button>& button) {
    if (!button || button == curTabButton_) return;
    makeCurrent(button);
    if (!tabAnimationBackground) return;
    // The block shares ownership of this background, so replacing the member later does not affect
    // the running animation.
    const auto background = tabAnimationBackground;
    const platform::Rect target = button->frame();
    View::animate(kTabAnimationDuration, 0, platform::ui::AnimationOptions::CurveEaseInOut,
                  [background, target] { background->setFrame(target); });
}

void ToolView::changTabBtn(const std::shared_ptr<platform::ui::Button>& button) {
    makeCurrent(button);
    if (tabAnimationBackground && button) tabAnimationBackground->setFrame(button->frame());
}
