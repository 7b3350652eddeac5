/*
 * Builds a column of four buttons when the view loads and gives each a number that counts up from
 * kFirstType. A tap passes that number to the delegate, provided the menu and the delegate still
 * exist.
 */
#include "discovery/screens/ShareViewController.h"

#include "platform/ui/button.h"

namespace {

// The order carries meaning: the number sent is 5 plus the row's position, so the third row, "易信",
// sends 7. The preferred height counts on four rows, 4 * 44 = 176.
constexpr const char* kRows[] = {"微信", "微信朋友圈", "易信", "易信朋友圈"};
constexpr int kFirstType = 5;

}  // namespace

ShareViewController::ShareViewController() : ViewController(kNibName) {}

void ShareViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    const auto& root = view();
    root->setBackgroundColor(platform::Color::white());
    setPreferredContentSize({kWidth, kRowHeight * 4});
    double y = 0;
    int type = kFirstType;
    for (const char* row : kRows) {
        auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom);
        button->setFrame({0, y, kWidth, kRowHeight});
        button->setTitle(row, platform::ui::ControlState::Normal);
        button->setTitleColor(platform::Color::white(0.2), platform::ui::ControlState::Normal);
        std::weak_ptr<ShareViewController> weak = std::dynamic_pointer_cast<ShareViewController>(shared_from_this());
        button->addAction("selectMenuType:", platform::ui::ControlEvents::TouchUpInside, [weak, type](auto&&...) {
            if (const auto self = weak.lock())
                if (const auto delegate = self->delegate()) delegate->selectMenuType(type);
        });
        root->addSubview(button);
        y += kRowHeight;
        ++type;
    }
}
