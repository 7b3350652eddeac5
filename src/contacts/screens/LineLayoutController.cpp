/*
 * Shows contacts as a horizontal strip of tappable chips and keeps the list behind it.
 * LineLayoutController is the entry point: getLineLayoutView creates the strip, after which
 * contacts can be added and removed. The strip changes its selectArr and the collection view in
 * step, one chip at a time. A tap travels from the collection view to the strip, then to the
 * controller and on to the controller's delegate.
 */
#include "contacts/screens/LineLayoutController.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "storage/Util.h"

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {
// chipText compares names with this text exactly; contacts that share it would otherwise all read
// alike on their chips.
constexpr const char* kCustomContactName = "自定义联系人";
}

// The item size matches the 96 by 30 frame that LineCell gives itself, so change both together.
LineLayout::LineLayout() {
    itemSize = {96, 30};
    scrollDirection = ScrollDirection::Horizontal;
    sectionInset = {0, 8, 35, 8};
    minimumLineSpacing = 8;
}

LineCell::LineCell() {
    setFrame(Rect(0, 0, 96, 30));
    contentView()->setFrame(bounds());
    label = std::make_shared<platform::ui::Label>(Rect(0, 18, 96, 30));
    label->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFont(platform::Font::boldSystem(13));
    label->setBackgroundColor(Color::white());
    label->setTextColor(Color::rgb(65, 134, 204));
    label->layer()->setBorderWidth(1);
    label->layer()->setBorderColor(Util::defaultNavigationBtnColor());
    // 5 percent of the width: 96 gives a radius of 4.8. The clipping below makes the white
    // background follow the rounded corners.
    label->layer()->setCornerRadius(label->frame().width() * 0.05);
    label->setClipsToBounds(true);
    contentView()->addSubview(label);
}

// --- LineLayoutViewController

std::shared_ptr<LineLayoutViewController> LineLayoutViewController::initLineLayoutWithFrame(const Rect& frame) {
    auto strip = std::make_shared<LineLayoutViewController>();
    // Only stored here; the collection view is created with this frame when loadView runs.
    strip->frame_ = frame;
    return strip;
}

// The collection view itself is the screen's root view, so no container lies around it.
void LineLayoutViewController::loadView() {
    collectionView = std::make_shared<platform::ui::CollectionView>(frame_, std::make_shared<LineLayout>());
    setView(collectionView);
}

void LineLayoutViewController::viewDidLoad() {
    // Loading the view empties the list, which is why addMember loads the view before it appends.
    selectArr.clear();
    const auto self = std::static_pointer_cast<LineLayoutViewController>(shared_from_this());
    collectionView->setDelegate(self);
    collectionView->setDataSource(self);
    collectionView->registerCellClass("Cell", [] { return std::make_shared<platform::ui::CollectionViewCell>(); });
    // collectionViewCellForItemAtIndexPath casts cells of this identifier to LineCell without a
    // check, so the two must agree.
    collectionView->registerCellClass("MY_CELL", [] { return std::make_shared<LineCell>(); });
    collectionView->setBackgroundColor(Color::white());
}

// A contact named "Ann" shows "Ann"; one with an empty name or the custom contact name shows its
// number.
std::string LineLayoutViewController::chipText(const PersonContact& contact) {
    if (contact.personName == kCustomContactName || APIUtil::isEmptyStr(contact.personName)) return contact.contactNumber;
    return contact.personName;
}

// The number identifies a chip: a second contact with the same number is ignored, even under
// another name.
void LineLayoutViewController::addMember(const std::shared_ptr<PersonContact>& contact) {
    if (!contact) return;
    for (const auto& chip : selectArr)
        if (chip->contactNumber == contact->contactNumber) return;
    // Must precede push_back, because viewDidLoad clears selectArr and would drop the new contact.
    loadViewIfNeeded();
    collectionView->numberOfItemsInSection(0);   // the count before the insertion
    selectArr.push_back(contact);
    // The list grows before insertItems, so that the data source already reports the new count.
    // With 2 chips, the count asked for above is 2, the list then holds 3 and the new chip has
    // index 2.
    const platform::ui::IndexPath last(0, static_cast<std::int64_t>(selectArr.size()) - 1);
    collectionView->insertItems({last});
    collectionView->scrollToItemAtIndexPath(last, platform::ui::CollectionView::ScrollPositionRight, true);
}

// Removes at most one chip per call, the first that matches. As in addMember, the count is taken
// first, then the list changes, then the view is told; index i serves both the list and the view.
void LineLayoutViewController::removeMember(const std::shared_ptr<PersonContact>& contact) {
    if (!contact) return;
    for (std::size_t i = 0; i < selectArr.size(); ++i) {
        if (selectArr[i]->personName != contact->personName) continue;
        loadViewIfNeeded();
        collectionView->numberOfItemsInSection(0);
        selectArr.erase(selectArr.begin() + static_cast<std::ptrdiff_t>(i));
        collectionView->deleteItems({platform::ui::IndexPath(0, static_cast<std::int64_t>(i))});
        return;
    }
}

unsigned LineLayoutViewController::supportedInterfaceOrientations() const {
    return platform::ui::InterfaceOrientationMaskLandscape;
}

std::shared_ptr<platform::ui::CollectionViewCell> LineLayoutViewController::collectionViewCellForItemAtIndexPath(
    platform::ui::CollectionView& view, const platform::ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<LineCell>(view.dequeueReusableCell("MY_CELL", indexPath));
    const auto item = static_cast<std::size_t>(indexPath.item());
    if (item < selectArr.size()) {
        cell->label->setText(chipText(*selectArr[item]));
        // The number is exposed to accessibility even where the chip shows a name.
        cell->label->setAccessibilityLabel(selectArr[item]->contactNumber);
    }
    return cell;
}

// Only reports the tap; the chip stays until removeMember is called. The selection is undone at
// once so that the same chip can be tapped again.
void LineLayoutViewController::collectionViewDidSelectItemAtIndexPath(platform::ui::CollectionView& view,
                                                                     const platform::ui::IndexPath& indexPath) {
    view.deselectItemAtIndexPath(indexPath, false);
    const auto item = static_cast<std::size_t>(indexPath.item());
    if (item >= selectArr.size()) return;
    if (const auto owner = delegate.lock()) owner->handleTapGesture(selectArr[item]);
}

// --- LineLayoutController

std::shared_ptr<LineLayoutController> LineLayoutController::initLineLayoutController() {
    return std::make_shared<LineLayoutController>();
}

// Each call makes a new, empty strip and drops the controller's hold on the previous one with its
// contacts. The controller keeps the strip itself, while the caller gets only its view.
// shared_from_this requires the controller to be owned by a shared_ptr, as
// initLineLayoutController provides.
std::shared_ptr<View> LineLayoutController::getLineLayoutView() {
    lineLayoutView = LineLayoutViewController::initLineLayoutWithFrame(Rect(0, 0, 320, 50));
    lineLayoutView->delegate = shared_from_this();
    return lineLayoutView->view();
}

// Before getLineLayoutView has been called there is no strip, and the contact is ignored, not kept
// for later.
void LineLayoutController::addContact(const std::shared_ptr<PersonContact>& contact) {
    if (lineLayoutView) lineLayoutView->addMember(contact);
}

void LineLayoutController::removeContact(const std::shared_ptr<PersonContact>& contact) {
    if (lineLayoutView) lineLayoutView->removeMember(contact);
}

// nullopt means that no strip was made yet, as opposed to a strip with an empty list.
std::optional<PersonContactList> LineLayoutController::getLineInContact() const {
    if (!lineLayoutView) return std::nullopt;
    return lineLayoutView->getLineInObject();
}

// Called by the strip for a tapped chip and passed on; without a living delegate the tap ends
// here.
void LineLayoutController::handleTapGesture(const std::shared_ptr<PersonContact>& contact) {
    if (const auto owner = delegate.lock()) owner->handleTapGesture(contact);
}
