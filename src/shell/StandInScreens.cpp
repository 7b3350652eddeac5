/*
 * Keeps one process-wide list of strings that both the screens and outside callers write to.
 * Constructing a StandInScreen appends its entry at once, before any view loads, and record()
 * appends to the same list, so openings and recorded calls stay in the order they happened. The
 * view itself is only a centred title label.
 */
#include "shell/StandInScreens.h"

#include "platform/graphics/color.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/view.h"

namespace {

std::vector<std::string>& standInOpened() {
    static auto* list = new std::vector<std::string>();
    return *list;
}


}  // namespace

StandInScreen::StandInScreen(std::string name, std::string title, std::string detail)
    : name_(std::move(name)), detail_(std::move(detail)) {
    setTitle(std::move(title));
    // Name "A" with detail "7" is listed as "A 7"; with an empty detail it is just "A", without a
    // trailing space.
    standInOpened().push_back(detail_.empty() ? name_ : name_ + " " + detail_);
}

void StandInScreen::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    const auto& root = view();
    root->setBackgroundColor(platform::Color::white());
    auto label = std::make_shared<platform::ui::Label>(
        platform::Rect(0, root->bounds().height() / 2 - 20, root->bounds().width(), 40));
    label->setText(title());
    label->setTextAlignment(platform::TextAlignment::Center);
    // Stays centred as the screen takes the size of the place it is shown in.
    label->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleTopMargin |
                               platform::ui::View::FlexibleBottomMargin);
    root->addSubview(label);
}

const std::vector<std::string>& StandInScreen::opened() { return standInOpened(); }
void StandInScreen::record(std::string call) { standInOpened().push_back(std::move(call)); }
// Empties the list in place, so a reference taken from opened() stays valid.
void StandInScreen::resetOpened() { standInOpened().clear(); }

