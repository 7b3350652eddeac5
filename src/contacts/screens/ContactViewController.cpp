/*
 * Shows the address book as an indexed table in which a tap ticks or unticks a contact, plus a
 * variant in which a tap hands the contact to a delegate. Rows come from allPersons, or from
 * searchArray while isSearch is set; idxArray holds the section titles in the same order as
 * allPersons. Reads of the address book replace both lists and then redraw the table. Ticks live
 * in selectArr, which each row consults when it is drawn, and changes made by taps are passed on
 * to the delegate.
 */
#include "contacts/screens/ContactViewController.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "contacts/ABContactsManager.h"

#include <algorithm>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/nib.h"

CV_REGISTER_CLASS(ContactViewController, "ContactViewController", "UIViewController");
CV_REGISTER_CLASS(ContactShowViewController, "ContactShowViewController", "ContactViewController");
CV_REGISTER_CLASS(SpaceContactCell, "SpaceContactCell", "UITableViewCell");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

constexpr const char* kHeaderIdentifier = "ContactTableViewHeaderFooterView";

// Builds the row in code on a 320 by 50 frame. The photo spans x 15 to 51, the texts start 10
// further at 61 and end at 261, and the check box spans 275 to 305. The texts stretch and the
// check box keeps its right margin, so the gap of 14 between them stays the same when the row gets
// wider.
std::shared_ptr<SpaceContactCell> makeContactCell(const std::string& identifier) {
    auto cell = std::make_shared<SpaceContactCell>(identifier);
    cell->setFrame(Rect(0, 0, 320, 50));
    const auto& content = cell->contentView();
    cell->imgView = std::make_shared<platform::ui::ImageView>(Rect(15, 7, 36, 36));
    cell->txtField = std::make_shared<platform::ui::Label>(Rect(61, 6, 200, 20));
    cell->txtField->setFont(platform::Font::system(15));
    cell->txtField->setAutoresizingMask(View::FlexibleWidth);
    cell->telText = std::make_shared<platform::ui::Label>(Rect(61, 27, 200, 17));
    cell->telText->setFont(platform::Font::system(12));
    cell->telText->setTextColor(Color::white(0.5));
    cell->telText->setAutoresizingMask(View::FlexibleWidth);
    cell->checkboxBtn = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(275, 10, 30, 30));
    cell->checkboxBtn->setAutoresizingMask(View::FlexibleLeftMargin);
    cell->checkboxBtn->setImage(platform::Image::named("mutil_unselect"), platform::ui::ControlState::Normal);
    cell->checkboxBtn->setImage(platform::Image::named("mutil_selected"), platform::ui::ControlState::Selected);
    // With its own touches off, the check box lets a tap through to the row, and
    // tableViewDidSelectRowAtIndexPath flips it there.
    cell->checkboxBtn->setUserInteractionEnabled(false);
    // The list names the base type because the four views have different classes.
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{cell->imgView, cell->txtField, cell->telText,
                                                                           cell->checkboxBtn})
        content->addSubview(view);
    return cell;
}

// The string is both the name under which the row is looked up and its reuse identifier.
// tableViewCellForRowAtIndexPath uses one value from getTableCellNib for both, so the two strings
// have to stay equal or rows would not be found for reuse.
CV_REGISTER_NIB("SpaceContactCell", [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{makeContactCell("SpaceContactCell")};
});

CV_REGISTER_NIB("SpaceContactShowCell", [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{makeContactCell("SpaceContactShowCell")};
});

// Builds the root view under the name that the ContactViewController constructor passes to its
// base, so ContactShowViewController gets it too. The table must be stored in the owner here,
// since viewDidLoad uses contactTabView without a null check.
CV_REGISTER_NIB("ContactViewController", [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 460));
    root->setBackgroundColor(Color::white());
    auto table = std::make_shared<platform::ui::TableView>(root->bounds());
    table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->addSubview(table);
    if (const auto screen = std::dynamic_pointer_cast<ContactViewController>(owner)) screen->contactTabView = table;
    return platform::ui::Nib::Objects{root};
});

}  // namespace

// --- SpaceContactCell

SpaceContactCell::SpaceContactCell(std::string reuseIdentifier)
    : TableViewCell(Style::Default, std::move(reuseIdentifier)) {}

// A recycled row must not carry its old tick: tableViewCellForRowAtIndexPath returns early when it
// finds no contact and then does not set the check box itself.
void SpaceContactCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    if (checkboxBtn) checkboxBtn->setSelected(false);
}

void SpaceContactCell::showContact(const PersonContact& contact) {
    txtField->setText(contact.personName);
    telText->setText(contact.contactNumber);
    // Half the width makes a circle of the square photo: 36 wide gives a radius of 18. The
    // clipping is what cuts the image to that shape.
    imgView->layer()->setCornerRadius(imgView->frame().width() / 2);
    imgView->setClipsToBounds(true);
    // Missing image data and data that fails to decode both end in a null image, and so in the
    // placeholder.
    platform::Image photo = contact.imgData.empty() ? platform::Image() : platform::Image::decode(contact.imgData);
    imgView->setImage(photo.isNull() ? platform::Image::named("man.png") : photo);
    // The check box alone shows the choice, so the row gets no highlight.
    setSelectionStyle(SelectionStyle::None);
}

void ContactTableViewHeaderFooterView::layoutSubviews() {
    TableViewHeaderFooterView::layoutSubviews();
    // 0.6 of 255 is 153, a mid grey. It is set after the base class has laid out the header, on
    // each layout pass.
    textLabel()->setTextColor(Color::rgb(0.6 * 255, 0.6 * 255, 0.6 * 255));
}

// --- ContactViewController

ContactViewController::ContactViewController() : ViewController("ContactViewController") {}

// Without sections the list starts empty. The preselected contact is only stored here; it joins
// selectArr when the table asks for its first row.
std::shared_ptr<ContactViewController> ContactViewController::initContactView(std::optional<ContactIndex> sections,
                                                                              std::shared_ptr<PersonContact> selectData) {
    auto screen = std::make_shared<ContactViewController>();
    if (sections) screen->allPersons = std::move(*sections);
    screen->selectPerson = std::move(selectData);
    return screen;
}

void ContactViewController::viewDidLoad() {
    isSearch = false;
    // An empty list, not an absent one: taps can be recorded from here on, whereas after
    // removeAllData there is no list to record them in.
    selectArr = PersonContactList{};
    // Needs the screen to be owned by a shared_ptr, as initContactView makes it.
    const auto self = std::static_pointer_cast<ContactViewController>(shared_from_this());
    contactTabView->setDataSource(self);
    contactTabView->setDelegate(self);
    contactTabView->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);
    contactTabView->registerHeaderFooterClass(kHeaderIdentifier, [](const std::string& identifier) {
        return std::make_shared<ContactTableViewHeaderFooterView>(identifier);
    });
    for (const auto& [title, people] : allPersons) idxArray.push_back(title);
    // With bNeedLoadData set, the sections passed in are kept: nothing is read here, and because
    // isFirstLoad stays false the observer below skips its reload too. The flag therefore has to
    // be set before the view loads.
    if (!isFirstLoad && !bNeedLoadData) {
        loadDataSource(true);
        isFirstLoad = true;
    }
    // Access granted while the list is open (its first opening asked) or the book changed: the
    // people are read again, unless a search result is shown.
    const std::weak_ptr<ContactViewController> weak = self;
    bookChangeToken_ = platform::NotificationCenter::defaultCenter().observe(
        ABAddressBookDidChange, nullptr, [weak](const platform::Notification&) {
            // The state is tested on the main queue, where the screen is used, and only when the
            // block runs. A screen released or switched to search in the meantime is left alone.
            platform::DispatchQueue::main()->async([weak] {
                const auto screen = weak.lock();
                if (screen && screen->isFirstLoad && !screen->isSearch) screen->loadDataSource(true);
            });
        });
}

void ContactViewController::reloadTable() {
    if (contactTabView) contactTabView->reloadData();
}

// Without a reload only search mode ends and the sections already in memory are drawn again. With
// one, the old rows stay under the spinner until the read calls back.
void ContactViewController::loadDataSource(bool reload) {
    isSearch = false;
    if (!reload) {
        reloadTable();
        return;
    }
    // Made once and reused by later reloads. The four flexible margins keep it centred when the
    // view changes size.
    if (!indicatorView) {
        indicatorView = std::make_shared<platform::ui::ActivityIndicatorView>(platform::ui::ActivityIndicatorViewStyle::Gray);
        indicatorView->setFrame(Rect(0, 0, 30, 30));
        indicatorView->setCenter(view()->bounds().center());
        indicatorView->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin |
                                           View::FlexibleBottomMargin);
        view()->addSubview(indicatorView);
    }
    indicatorView->startAnimating();
    const std::weak_ptr<ContactViewController> weak = std::static_pointer_cast<ContactViewController>(shared_from_this());
    // Holds the screen weakly, so a read that ends after the screen is gone does nothing. The
    // titles are rebuilt together with the sections before the redraw, because headers look them
    // up by section number. If a search began during the read, isSearch is still set and the
    // redraw keeps showing its results.
    auto done = [weak](const ContactIndex& index) {
        const auto self = weak.lock();
        if (!self) return;
        self->allPersons = index;
        self->idxArray.clear();
        for (const auto& [title, people] : index) self->idxArray.push_back(title);
        if (self->indicatorView) self->indicatorView->stopAnimating();
        self->reloadTable();
    };
    // The flag is read at each load, so setBisMail must come before the view loads to affect the
    // first one.
    if (bisMail)
        CheckContanctsTel().readIdxContactsEmailWithBlock(done);
    else
        CheckContanctsTel().readIdxContactsTelWithBlock(done);
}

// allPersons is left as it is, so loadDataSource(false) can return to the full list without
// reading the address book.
void ContactViewController::loadSetData(const PersonContactList& list) {
    searchArray = list;
    isSearch = true;
    reloadTable();
}

// Compares pointers, so the caller passes the very object that is in the chosen list. The redraw
// then clears its tick.
void ContactViewController::removeSelectMemberObject(const std::shared_ptr<PersonContact>& contact) {
    if (!contact) return;
    if (selectArr) std::erase(*selectArr, contact);
    reloadTable();
}

void ContactViewController::removeAllData() {
    allPersons.clear();
    searchArray.clear();
    // Leaves no list at all, so getSetlectArrayData returns nullopt and updateSelectData answers
    // false for every contact.
    selectArr.reset();
    reloadTable();
}

std::shared_ptr<PersonContact> ContactViewController::getPerson(const ContactIndex& sections, std::size_t section,
                                                                std::size_t row) {
    // Out of range gives null, which callers treat as "no contact". A negative index turns into a
    // huge unsigned value and fails the same test.
    if (section >= sections.size() || row >= sections[section].second.size()) return nullptr;
    return sections[section].second[row];
}

PersonContactList ContactViewController::getAllPersonFromArr() const {
    PersonContactList all;
    for (const auto& [title, people] : allPersons) all.insert(all.end(), people.begin(), people.end());
    return all;
}

bool ContactViewController::updateSelectData(const PersonContact& contact) const {
    if (!selectArr) return false;
    // Compares values instead of pointers, so a different object with the same name and number,
    // such as one from a later read, still shows as chosen.
    return std::any_of(selectArr->begin(), selectArr->end(), [&](const auto& chosen) {
        return chosen->personName == contact.personName && chosen->contactNumber == contact.contactNumber;
    });
}

std::int64_t ContactViewController::numberOfSectionsInTableView(platform::ui::TableView&) {
    return isSearch ? 1 : static_cast<std::int64_t>(allPersons.size());
}

std::int64_t ContactViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t section) {
    if (isSearch) return static_cast<std::int64_t>(searchArray.size());
    const auto index = static_cast<std::size_t>(section);
    return index < allPersons.size() ? static_cast<std::int64_t>(allPersons[index].second.size()) : 0;
}

std::shared_ptr<platform::ui::TableViewCell> ContactViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
    // The preselected contact is taken over once, at the first row requested, and the delegate is
    // told. This comes before the check box is set below, so its row is already ticked in this
    // pass. While the table has no rows it stays pending.
    if (selectPerson) {
        const auto chosen = std::move(selectPerson);
        selectPerson.reset();
        if (selectArr) selectArr->push_back(chosen);
        if (const auto owner = delegate.lock()) owner->addSelectObject(chosen);
    }
    const std::string nib = getTableCellNib();
    auto cell = std::dynamic_pointer_cast<SpaceContactCell>(table.dequeueReusableCell(nib));
    if (!cell) cell = platform::ui::Nib::instantiate<SpaceContactCell>(nib, shared_from_this());
    const auto contact = isSearch ? (static_cast<std::size_t>(path.row) < searchArray.size() ? searchArray[path.row] : nullptr)
                                  : getPerson(allPersons, path.section, path.row);
    if (!contact) return cell;
    cell->showContact(*contact);
    cell->checkboxBtn->setHidden(false);
    cell->checkboxBtn->setSelected(updateSelectData(*contact));
    return cell;
}

// With sections A, C and Z, "C" gives 1 and a title that matches none, such as "Q", gives the last
// section, 2. The empty case is handled first because the fallback would otherwise be -1.
std::int64_t ContactViewController::tableViewSectionForSectionIndexTitle(platform::ui::TableView&, const std::string& title,
                                                                       std::int64_t) {
    if (isSearch || allPersons.empty()) return 0;
    for (std::size_t section = 0; section < allPersons.size(); ++section)
        if (allPersons[section].first == title) return static_cast<std::int64_t>(section);
    return static_cast<std::int64_t>(allPersons.size()) - 1;
}

std::optional<double> ContactViewController::tableViewHeightForHeaderInSection(platform::ui::TableView& table, std::int64_t) {
    // A height of 0 hides the headers when the sections were supplied by the caller.
    return bNeedLoadData ? 0 : table.sectionHeaderHeight();
}

std::shared_ptr<View> ContactViewController::tableViewViewForHeaderInSection(platform::ui::TableView& table,
                                                                            std::int64_t section) {
    auto header = table.dequeueReusableHeaderFooterView(kHeaderIdentifier);
    if (!header) header = std::make_shared<ContactTableViewHeaderFooterView>(kHeaderIdentifier);
    const auto index = static_cast<std::size_t>(section);
    header->textLabel()->setText(index < idxArray.size() ? idxArray[index] : std::string());
    return header;
}

void ContactViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                                           const platform::ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, false);
    const auto contact = isSearch ? (static_cast<std::size_t>(path.row) < searchArray.size() ? searchArray[path.row] : nullptr)
                                  : getPerson(allPersons, path.section, path.row);
    if (!contact) return;
    const auto cell = std::dynamic_pointer_cast<SpaceContactCell>(table.cellForRowAtIndexPath(path));
    // A row without a visible cell takes its new state from the chosen list; otherwise the check
    // box is flipped and decides.
    bool marked = !updateSelectData(*contact);
    if (cell) {
        cell->checkboxBtn->setSelected(!cell->checkboxBtn->isSelected());
        marked = cell->checkboxBtn->isSelected();
    }
    const auto owner = delegate.lock();
    if (marked) {
        if (selectArr) {
            // An object already in the list is neither added again nor reported to the delegate
            // again.
            if (std::find(selectArr->begin(), selectArr->end(), contact) != selectArr->end()) return;
            selectArr->push_back(contact);
        }
        if (owner) owner->addSelectObject(contact);
        return;
    }
    if (selectArr) {
        auto found = std::find(selectArr->begin(), selectArr->end(), contact);
        // After a reload the row may hold a new object equal to the chosen one. It is drawn
        // ticked, so unticking it has to find the old entry by name and number when the pointer
        // search fails.
        if (found == selectArr->end())
            found = std::find_if(selectArr->begin(), selectArr->end(), [&](const auto& chosen) {
                return chosen->personName == contact->personName && chosen->contactNumber == contact->contactNumber;
            });
        if (found != selectArr->end()) selectArr->erase(found);
    }
    if (owner) owner->removeSelectObject(contact);
}

// --- ContactShowViewController

std::shared_ptr<ContactShowViewController> ContactShowViewController::initContactView(
    std::optional<ContactIndex> sections, std::shared_ptr<PersonContact> selectData) {
    // Hides the base class's function of the same name, which would create a plain
    // ContactViewController without the tap behaviour below.
    auto screen = std::make_shared<ContactShowViewController>();
    if (sections) screen->allPersons = std::move(*sections);
    screen->selectPerson = std::move(selectData);
    return screen;
}

// Replaces the ticking of the base class: selectArr and the check box stay untouched, and the
// contact goes to contactShowdelegate if that still exists.
void ContactShowViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                                                 const platform::ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, false);
    const auto contact = getPerson(allPersons, path.section, path.row);
    if (!contact) return;
    if (const auto owner = contactShowdelegate.lock()) owner->contactPushViewController(contact);
}
