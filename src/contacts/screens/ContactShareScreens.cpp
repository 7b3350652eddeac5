/*
 * Builds three plain contact screens in code: an indexed contact list, a strip with an add button,
 * and a page with one line of text. The list receives the grouped contacts through a callback,
 * stores them in index_ and answers the table's questions from there; a picked row goes to a
 * weakly held delegate. The add button likewise only reports its click to a delegate. The text
 * page picks its wording once, while its view loads, so its inputs must be set before that.
 */
#include "contacts/screens/ContactShareScreens.h"

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

CV_REGISTER_CLASS(ContactShowViewController, "ContactShowViewController", "UIViewController");
CV_REGISTER_CLASS(AddContactsInfoViewController, "AddContactsInfoViewController", "UIViewController");
CV_REGISTER_CLASS(ContactSelectViewController, "ContactSelectViewController", "UIViewController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

// --- ContactShowViewController

std::shared_ptr<ContactShowViewController> ContactShowViewController::initContactView(
    const std::shared_ptr<platform::Object>&, const std::shared_ptr<platform::Object>&) {
    // Both arguments are ignored; the contacts come from reload().
    return std::make_shared<ContactShowViewController>();
}

void ContactShowViewController::viewDidLoad() {
    const auto& root = view();
    root->setBackgroundColor(Color::white());
    tableView = std::make_shared<platform::ui::TableView>(root->bounds());
    tableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    const auto self = std::static_pointer_cast<ContactShowViewController>(shared_from_this());
    tableView->setDataSource(self);
    tableView->setDelegate(self);
    root->addSubview(tableView);
    // Comes last so that the table exists, with its data source set, when the contacts arrive.
    reload();
}

void ContactShowViewController::reload() {
    // The contacts may arrive after the screen is gone; the weak reference then fails to lock and
    // the result is dropped.
    const std::weak_ptr<ContactShowViewController> weak =
        std::static_pointer_cast<ContactShowViewController>(shared_from_this());
    CheckContanctsTel().readIdxContactsTelWithBlock([weak](const ContactIndex& index) {
        const auto self = weak.lock();
        if (!self) return;
        // Replaced before reloadData, because the table reads its counts and rows from index_.
        // Until the first result index_ is empty and the table has no sections.
        self->index_ = index;
        if (self->tableView) self->tableView->reloadData();
    });
}

std::int64_t ContactShowViewController::numberOfSectionsInTableView(platform::ui::TableView&) {
    return static_cast<std::int64_t>(index_.size());
}

std::int64_t ContactShowViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t section) {
    // at() throws for a section outside index_ instead of reading past its end, so a change of
    // index_ must be followed by a table reload.
    return static_cast<std::int64_t>(index_.at(static_cast<std::size_t>(section)).second.size());
}

std::shared_ptr<platform::ui::TableViewCell> ContactShowViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
    // A reused cell still carries its former contact, so both texts are set below for new and
    // reused cells alike.
    auto cell = table.dequeueReusableCell("ContactCell");
    if (!cell) cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCell::Style::Subtitle, "ContactCell");
    const auto& contact = index_.at(static_cast<std::size_t>(path.section)).second.at(static_cast<std::size_t>(path.row));
    cell->textLabel()->setText(contact->personName);
    cell->detailTextLabel()->setText(contact->contactNumber);
    return cell;
}

std::optional<std::string> ContactShowViewController::tableViewTitleForHeaderInSection(platform::ui::TableView&,
                                                                                        std::int64_t section) {
    return index_.at(static_cast<std::size_t>(section)).first;
}

// One title per section in the order of index_, so position n in the side index matches section n.
std::vector<std::string> ContactShowViewController::sectionIndexTitlesForTableView(platform::ui::TableView&) {
    std::vector<std::string> titles;
    for (const auto& [letter, people] : index_) titles.push_back(letter);
    return titles;
}

void ContactShowViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                                                 const platform::ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    // Copies the shared pointer, where the cell method takes a reference, so the contact stays
    // alive even if the delegate's reaction replaces index_.
    const auto contact = index_.at(static_cast<std::size_t>(path.section)).second.at(static_cast<std::size_t>(path.row));
    if (const auto owner = delegate_.lock()) owner->contactPushViewController(contact);
}

// --- AddContactsInfoViewController

std::shared_ptr<AddContactsInfoViewController> AddContactsInfoViewController::initAddContactsInfoView() {
    auto screen = std::make_shared<AddContactsInfoViewController>();
    // 320 is a starting width; the button and the line follow the view's width through their
    // autoresizing masks.
    screen->view()->setFrame(Rect(0, 0, 320, kHeight));
    return screen;
}

void AddContactsInfoViewController::viewDidLoad() {
    const auto& root = view();
    root->setFrame(Rect(0, 0, 320, kHeight));
    root->setBackgroundColor(Color::white());
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 320, kHeight));
    button->setAutoresizingMask(View::FlexibleWidth);
    button->setTitle("添加联系人");
    button->setTitleColor(Color::rgb(59, 143, 229));
    button->titleLabel()->setFont(platform::Font::system(15));
    // The view holds the button and the button holds its action, so a strong capture would make
    // the screen keep itself alive.
    const std::weak_ptr<AddContactsInfoViewController> weak =
        std::static_pointer_cast<AddContactsInfoViewController>(shared_from_this());
    button->addAction("addContact_Click", platform::ui::ControlEvents::TouchUpInside,
                      [weak](platform::ui::Control&, const platform::ui::Event*) {
                          const auto self = weak.lock();
                          if (!self) return;
                          if (const auto owner = self->delegate.lock()) owner->addContact_Click();
                      });
    // Separator one point high on the bottom edge, added after the button so that the button does
    // not cover it.
    auto line = std::make_shared<View>(Rect(0, kHeight - 1, 320, 1));
    line->setAutoresizingMask(View::FlexibleWidth);
    line->setBackgroundColor(Color::white(0.88));
    root->addSubview(button);
    root->addSubview(line);
}

// --- ContactSelectViewController

ContactSelectViewController::ContactSelectViewController() {
    setTitle("选择联系人");
    setEdgesForExtendedLayout(platform::ui::RectEdgeNone);
}

void ContactSelectViewController::viewDidLoad() {
    const auto& root = view();
    root->setBackgroundColor(Color::white());
    // The typed-number mode is tested before the mail kind: with both flags set, the prompt asks
    // for a phone number.
    std::string text = isCustomContact ? "输入手机号码" : (isMail ? "选择邮箱联系人" : "选择手机联系人");
    // A selected contact replaces the prompt whatever the mode: name "Li" and number "123" give
    // "Li 123".
    if (selectObject) text = selectObject->personName + " " + selectObject->contactNumber;
    // Takes the full width of the view and stretches with it, so the centred text stays centred
    // after a resize.
    auto label = std::make_shared<platform::ui::Label>(Rect(0, 100, root->bounds().width(), 40));
    label->setAutoresizingMask(View::FlexibleWidth);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setText(text);
    root->addSubview(label);
}
