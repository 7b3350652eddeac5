/*
 * Shows a plain tab root whose only content is a label with the title given at construction,
 * placed when the view loads.
 */
#include "shell/StandInTabRoot.h"

#include "platform/graphics/text_layout.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

StandInTabRoot::StandInTabRoot(std::string className, std::string title) : className_(std::move(className)) {
    setTitle(std::move(title));
}

void StandInTabRoot::viewDidLoad() {
    callSuper(typeid(TabBaseController), "viewDidLoad", [&] { TabBaseController::viewDidLoad(); });
    const auto& root = view();
    // A root 600 high puts the 40-high label at 280, so its middle falls on 300.
    auto label = std::make_shared<platform::ui::Label>(
        platform::Rect(0, root->bounds().height() / 2 - 20, root->bounds().width(), 40));
    label->setText(title());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    root->addSubview(label);
}
