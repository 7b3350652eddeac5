/*
 * Registers a view layout built in code under the controller's nib name, and fills its toolbar
 * once the view has loaded. The constructor only stores the items and the height, because the
 * toolbar does not exist until the layout has been built.
 */
#include "UI/CommonUI/popups/ToolbarMoreViewController.h"

#include "platform/ui/nib.h"
#include "platform/ui/toolbar.h"

CV_REGISTER_CLASS(ToolbarMoreViewController, "ToolbarMoreViewController", "UIViewController");

namespace {

CV_REGISTER_NIB("ToolbarMoreViewController", [](const std::shared_ptr<platform::Object>& owner) {
    const platform::Size size = ToolbarMoreViewController::kContentSize;
    auto root = std::make_shared<platform::ui::View>(platform::Rect(0, 0, size.width, size.height));
    auto toolbar = std::make_shared<platform::ui::Toolbar>(platform::Rect(0, 0, size.width, platform::ui::Toolbar::kHeight));
    toolbar->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    root->addSubview(toolbar);
    // Another kind of owner still gets the views, but no toolbar is connected.
    if (const auto controller = std::dynamic_pointer_cast<ToolbarMoreViewController>(owner)) {
        controller->moreActionTlb = toolbar;
    }
    return platform::ui::Nib::Objects{root};
});

}  // namespace

ToolbarMoreViewController::ToolbarMoreViewController(std::string nibName,
                                                     std::vector<std::shared_ptr<platform::ui::BarButtonItem>> buttons,
                                                     const platform::Rect& frame)
    : ViewController(std::move(nibName)), tools(std::move(buttons)), height(frame.height()) {
    setPreferredContentSize(kContentSize);
}

void ToolbarMoreViewController::viewDidLoad() {
    if (!moreActionTlb) return;
    const platform::Rect f = moreActionTlb->frame();
    // Only the height changes: a given height of 60 turns the toolbar into 270 by 60 at the same
    // origin.
    moreActionTlb->setFrame({f.x(), f.y(), f.width(), height});
    moreActionTlb->setBackgroundColor(platform::Color::clear());
    moreActionTlb->setItems(tools);
}
