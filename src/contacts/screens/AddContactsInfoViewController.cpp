/*
 * Builds a one-row screen in code, registered as a nib under the same name that the constructor
 * passes to its base class. A tap goes from the button's action to addContact_Click, and from
 * there to the delegate's method of the same name.
 */
#include "contacts/screens/AddContactsInfoViewController.h"

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"

CV_REGISTER_CLASS(AddContactsInfoViewController, "AddContactsInfoViewController", "UIViewController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

CV_REGISTER_NIB("AddContactsInfoViewController", [](const std::shared_ptr<platform::Object>& owner) {
    constexpr double height = AddContactsInfoViewController::kHeight;
    auto root = std::make_shared<View>(Rect(0, 0, 320, height));
    root->setBackgroundColor(Color::white());
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 320, height));
    button->setAutoresizingMask(View::FlexibleWidth);
    button->setTitle("添加联系人");
    button->setTitleColor(Color::rgb(59, 143, 229));
    button->titleLabel()->setFont(platform::Font::system(15));
    // The button's action holds the controller weakly, so the view tree does not keep its own
    // controller alive. An owner of another class casts to null, and then a tap does nothing.
    const std::weak_ptr<AddContactsInfoViewController> weak = std::dynamic_pointer_cast<AddContactsInfoViewController>(owner);
    button->addAction("addContact_Click", platform::ui::ControlEvents::TouchUpInside,
                      [weak](platform::ui::Control&, const platform::ui::Event*) {
                          if (const auto self = weak.lock()) self->addContact_Click();
                      });
    // The divider takes the last point of the row, y 49 to 50 at a height of 50. It is added after
    // the button so that it is drawn over it.
    auto line = std::make_shared<View>(Rect(0, height - 1, 320, 1));
    line->setAutoresizingMask(View::FlexibleWidth);
    line->setBackgroundColor(Color::white(0.88));
    root->addSubview(button);
    root->addSubview(line);
    return platform::ui::Nib::Objects{root};
});

}  // namespace

AddContactsInfoViewController::AddContactsInfoViewController() : ViewController("AddContactsInfoViewController") {}

std::shared_ptr<AddContactsInfoViewController> AddContactsInfoViewController::initAddContactsInfoView() {
    return std::make_shared<AddContactsInfoViewController>();
}

void AddContactsInfoViewController::addContact_Click() {
    // The delegate is not owned; once it is gone, a tap is dropped.
    if (const auto owner = delegate.lock()) owner->addContact_Click();
}
