/*
 * Runs a settings screen from a schema: the reader turns an index path into a specifier, the
 * specifier's type picks the cell, and the store supplies the value shown. Controls write their
 * changes to the store and post a notification under the row's key. Tapping a row opens a value
 * list, a child table or a registered screen, or runs a registered button action. While it is
 * shown, the table is the navigation's delegate, and dismiss() hands that role back when the user
 * leaves the settings. The reader and the store are made on first use, so the file has to be set
 * before either is needed.
 */
#include "settings/screens/SettingTableViewController.h"

#include <map>
#include <mutex>

#include "platform/device/url_schemes.h"
#include "platform/foundation/dispatch.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application_delegate.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/nib.h"
#include "settings/SettingSchemaReader.h"
#include "settings/SettingSpecifier.h"
#include "settings/SettingStore.h"
#include "settings/screens/SettingCells.h"
#include "settings/screens/SettingValuesViewController.h"

using platform::Value;
using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {

// Links the class and action names written in a schema to code. One mutex guards both maps;
// buttons are found by class name and action together.
struct Registry {
    std::mutex mutex;
    std::map<std::string, SettingScreenRegistry::Maker> screens;
    std::map<std::pair<std::string, std::string>, SettingScreenRegistry::ButtonAction> buttons;
};
// Made at first use, so code that registers during static initialisation finds it ready, and left
// alive so that lookups during exit still work.
Registry& registry() {
    static auto* const r = new Registry;   // never destroyed
    return *r;
}

// The stored value, else none.
Value storedValue(SettingStore& store, const std::string& key) {
    // An empty key gives null, which fillCell reads as "nothing stored" and answers with the row's
    // default.
    return key.empty() ? Value() : store.objectForKey(key);
}

}  // namespace

// Registering a name again replaces its earlier maker.
void SettingScreenRegistry::registerScreen(const std::string& className, Maker maker) {
    std::lock_guard lock(registry().mutex);
    registry().screens[className] = std::move(maker);
}

std::shared_ptr<platform::ui::ViewController> SettingScreenRegistry::make(const std::string& className,
                                                                         const std::string& selector,
                                                                         const std::string& file,
                                                                         const std::string& key) {
    // The maker is copied under the lock and called after it is released. A maker that used the
    // registry itself would otherwise block on the mutex, which is not recursive.
    Maker maker;
    {
        std::lock_guard lock(registry().mutex);
        const auto found = registry().screens.find(className);
        if (found == registry().screens.end()) return nullptr;
        maker = found->second;
    }
    return maker(selector, file, key);
}

void SettingScreenRegistry::registerButtonAction(const std::string& className, const std::string& action,
                                                 ButtonAction fn) {
    std::lock_guard lock(registry().mutex);
    registry().buttons[{className, action}] = std::move(fn);
}

// Returns null for an unknown pair. The pointer outlives the lock because std::map keeps its nodes
// in place as others are added; registering the same pair again changes the function it points to.
const SettingScreenRegistry::ButtonAction* SettingScreenRegistry::buttonAction(const std::string& className,
                                                                             const std::string& action) {
    std::lock_guard lock(registry().mutex);
    const auto found = registry().buttons.find({className, action});
    return found == registry().buttons.end() ? nullptr : &found->second;
}

// The table fills the root view and grows with it. An owner of this class receives the table
// through setTableView, which connects it as data source and delegate.
CV_REGISTER_NIB(SettingTableViewController::kNibName, [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<platform::ui::View>(platform::Rect(0, 0, 320, 460));
    root->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    auto table = std::make_shared<TableView>(root->bounds(), TableView::Style::Grouped);
    table->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    root->addSubview(table);
    if (auto controller = std::dynamic_pointer_cast<SettingTableViewController>(owner)) controller->setTableView(table);
    return platform::ui::Nib::Objects{root};
});

SettingTableViewController::SettingTableViewController(std::string nibName) : ViewController(std::move(nibName)) {}

// Covers a table that is destroyed while still on screen, without a viewDidDisappear.
SettingTableViewController::~SettingTableViewController() { stopObserving(); }

// Works only while a shared pointer holds the table, so it must not be called from the constructor
// or the destructor.
std::shared_ptr<SettingTableViewController> SettingTableViewController::selfTable() {
    return std::static_pointer_cast<SettingTableViewController>(shared_from_this());
}

void SettingTableViewController::setTableView(std::shared_ptr<TableView> tableView) {
    tableView_ = std::move(tableView);
    if (!tableView_) return;
    tableView_->setDataSource(selfTable());
    tableView_->setDelegate(selfTable());
}

void SettingTableViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    // Slot 0 keeps the value list and slot 1 the child table. Both are made at the first tap that
    // needs them and reused until the view loads again.
    viewList_ = {};
}

std::shared_ptr<SettingSchemaReader> SettingTableViewController::settingsReader() {
    if (!settingsReader_) settingsReader_ = SettingSchemaReader::initWithFile(file_);
    return settingsReader_;
}

// Dropping the reader makes the next use read the new file. Rows already on screen stay until the
// table reloads, which viewWillAppear does.
void SettingTableViewController::setFile(std::string file) {
    file_ = std::move(file);
    settingsReader_.reset();
}

// Falls back on the user defaults when no store is set. Only a store made here is seeded, and
// seeding finishes before the store is kept.
std::shared_ptr<SettingStore> SettingTableViewController::settingsStore() {
    if (!settingsStore_) {
        auto store = std::make_shared<SettingUserDefaultsStore>();
        seedStore(*store);
        settingsStore_ = std::move(store);
    }
    return settingsStore_;
}

// Gives keyed switch, text, slider and button rows a stored value of the right type, from what is
// stored already or else from the schema's default. Rows without a key have nowhere to store and
// are skipped.
void SettingTableViewController::seedStore(SettingStore& store) {
    const auto reader = settingsReader();
    for (std::int64_t section = 0; section < reader->numberOfSections(); ++section)
        for (std::int64_t row = 0; row < reader->numberOfRowsForSection(section); ++row) {
            const auto specifier = reader->specifierForIndexPath(section, row);
            if (!specifier) continue;
            const auto type = specifier->type();
            const auto key = specifier->key();
            if (key.empty()) continue;
            const auto stored = store.objectForKey(key);
            if (type == kPSToggleSwitchSpecifier) {
                store.setBool(specifier->boolForStoredValue(stored), key);
            } else if (type == kPSTextFieldSpecifier) {
                // A stored value that is not text, such as the number 5, is written back as the
                // text "5".
                store.setObject(Value(stored.isNull() ? specifier->defaultStringValue().value_or("") : stored.toText()),
                                key);
            } else if (type == kPSSliderSpecifier) {
                store.setFloat(static_cast<float>((stored.isNull() ? specifier->defaultValue() : stored).toDouble()),
                               key);
            } else if (type == kSettingButtonSpecifier) {
                // The stored value wins, then the schema's default, and a button with neither is
                // enabled. Without that last step its stored flag would be missing, and selection
                // ignores a keyed button whose flag reads false.
                const bool enabled = !stored.isNull()                       ? specifier->boolForStoredValue(stored)
                                     : !specifier->defaultValue().isNull() ? specifier->defaultBoolValue()
                                                                           : true;
                store.setBool(enabled, key);
            }
        }
}

// Runs on the first showing and again on every return from a pushed screen, so it reloads the
// rows, takes the navigation's delegate back and fades the row that was tapped.
void SettingTableViewController::viewWillAppear(bool animated) {
    callSuper(typeid(ViewController), "viewWillAppear", [&](bool a) { ViewController::viewWillAppear(a); }, animated);
    if (tableView_) {
        tableView_->setFrame(view()->bounds());
        // Shows values that were changed on a pushed list or child table. It comes before the fade
        // below, which works on the reloaded rows.
        tableView_->reloadData();
    }
    // Cleared first, so a table whose Done button has been switched off does not keep the old one.
    navigationItem()->setRightBarButtonItem(nullptr);
    if (showDoneButton_) {
        // The controller holds the navigation item, which holds the button and its handler; a
        // strong pointer in the handler would close a cycle and keep the table alive.
        std::weak_ptr<SettingTableViewController> weak = selfTable();
        navigationItem()->setRightBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(
            platform::ui::BarButtonSystemItem::Done, [weak](platform::ui::BarButtonItem&) {
                if (auto me = weak.lock()) me->dismiss();
            }));
    }
    if (auto navigation = navigationController()) {
        // The navigation's own delegate (not a settings table's) gets it back when the settings end.
        const auto current = navigation->delegate();
        // On return from a child table the current delegate is that child. It is passed over, so
        // the outer delegate noted earlier stays.
        if (current && !dynamic_cast<SettingTableViewController*>(current.get())) outerNavDelegate_ = current;
        // Needed on each appearance, because a child table or a registered screen changes the
        // delegate while it is open.
        navigation->setDelegate(selfTable());
    }
    if (title().empty()) setTitle(platform::ui::localizedString("Settings"));
    // The path was noted when the row opened its list or child. Selecting without animation and
    // deselecting with it makes the row fade, and the reset keeps later appearances from repeating
    // it.
    if (currentIndexPath_ && tableView_) {
        if (animated) {
            tableView_->selectRowAtIndexPath(*currentIndexPath_, false, TableView::ScrollPosition::None);
            tableView_->deselectRowAtIndexPath(*currentIndexPath_, true);
        }
        currentIndexPath_.reset();
    }
}

// Observes only while on screen; viewDidDisappear ends it. The handlers hold the table weakly, so
// a notification that comes after its end does nothing.
void SettingTableViewController::viewDidAppear(bool animated) {
    callSuper(typeid(ViewController), "viewDidAppear", [&](bool a) { ViewController::viewDidAppear(a); }, animated);
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<SettingTableViewController> weak = selfTable();
    // Saves the settings on the way to the background, where the system may end the app without
    // further notice.
    backgroundToken_ = center.observe(platform::ui::kApplicationDidEnterBackgroundNotification, nullptr,
                                      [weak](const platform::Notification&) {
                                          if (auto me = weak.lock()) me->synchronizeSettings();
                                      });
    foregroundToken_ = center.observe(platform::ui::kApplicationWillEnterForegroundNotification, nullptr,
                                      [weak](const platform::Notification&) {
                                          if (auto me = weak.lock()) me->reload();
                                      });
    // Nothing to do as the keyboard comes; observed as a pair with its hiding.
    keyboardShowToken_ = center.observe(platform::ui::kKeyboardWillShowNotification, nullptr,
                                        [](const platform::Notification&) {});
    keyboardHideToken_ = center.observe(platform::ui::kKeyboardWillHideNotification, nullptr,
                                        [weak](const platform::Notification& notification) {
                                            if (auto me = weak.lock()) me->keyboardWillHide(notification);
                                        });
}

// Ends editing before the screen goes, which makes the field report its final text through
// textFieldDidEndEditing. The keyboard-hide observer stays until viewDidDisappear, so it can still
// hear the keyboard close.
void SettingTableViewController::viewWillDisappear(bool animated) {
    if (keyboardShowToken_) platform::NotificationCenter::defaultCenter().remove(keyboardShowToken_);
    keyboardShowToken_.reset();
    if (auto responder = currentFirstResponder()) responder->endEditing(true);
    callSuper(typeid(ViewController), "viewWillDisappear", [&](bool a) { ViewController::viewWillDisappear(a); }, animated);
}

void SettingTableViewController::viewDidDisappear(bool animated) {
    stopObserving();
    callSuper(typeid(ViewController), "viewDidDisappear", [&](bool a) { ViewController::viewDidDisappear(a); }, animated);
}

// May run twice, as from viewDidDisappear and then the destructor: a token that was reset is
// skipped.
void SettingTableViewController::stopObserving() {
    auto& center = platform::NotificationCenter::defaultCenter();
    for (auto* token : {&keyboardShowToken_, &keyboardHideToken_, &backgroundToken_, &foregroundToken_}) {
        if (*token) center.remove(*token);
        token->reset();
    }
}

unsigned SettingTableViewController::supportedInterfaceOrientations() const {
    return platform::ui::InterfaceOrientationMaskAll;
}

// Ends the settings without closing any screen itself; that is left to the owner. Reached from the
// Done button and from navigationControllerWillShowViewController.
void SettingTableViewController::dismiss() {
    if (auto responder = currentFirstResponder()) responder->endEditing(true);
    if (auto navigation = navigationController()) {
        // The outer delegate is held weakly. If it has gone, the table's own navDelegate takes
        // over, so the navigation does not go on reporting to this table.
        const auto outer = outerNavDelegate_.lock();
        navigation->setDelegate(outer ? outer : navDelegate());
    }
    if (auto owner = delegate()) owner->settingsViewControllerDidEnd(*this);
}

void SettingTableViewController::synchronizeSettings() { settingsStore()->synchronize(); }

// The table is checked again after the delay, since the controller may have gone or lost its table
// in the meantime.
void SettingTableViewController::reload() {
    std::weak_ptr<SettingTableViewController> weak = selfTable();
    platform::DispatchQueue::main()->after(kReloadDelay, [weak] {
        if (auto me = weak.lock(); me && me->tableView_) me->tableView_->reloadData();
    });
}

// The notification carries a single entry, the row's key with its new value, and no sender.
// Observers have to pick out their setting by the key.
void SettingTableViewController::postChange(const std::string& key, const Value& value) {
    platform::Dictionary info;
    info.set(key, value);
    platform::NotificationCenter::defaultCenter().post(kAppSettingChanged, nullptr, std::move(info));
}

// A row may name its own values for on and off: one whose true value is "yes" stores "yes" when
// switched on. A row without them, or a key the schema lacks, stores a plain bool.
void SettingTableViewController::toggledValue(SettingSwitch& toggle) {
    const auto specifier = settingsReader()->specifierForKey(toggle.key());
    auto store = settingsStore();
    const auto& chosen = specifier ? (toggle.isOn() ? specifier->trueValue() : specifier->falseValue()) : Value::null();
    if (!chosen.isNull())
        store->setObject(chosen, toggle.key());
    else
        store->setBool(toggle.isOn(), toggle.key());
    // Read back from the store, so observers get the value as stored, whichever branch wrote it.
    postChange(toggle.key(), store->objectForKey(toggle.key()));
}

void SettingTableViewController::sliderChangedValue(SettingSlider& slider) {
    // Narrowed once, so the store and the observers get the same number: 0.1 becomes about
    // 0.1000000015 in both.
    const auto value = static_cast<float>(slider.value());
    settingsStore()->setFloat(value, slider.key());
    postChange(slider.key(), Value(static_cast<double>(value)));
}

// Runs on every edit, so the store follows the text as it is typed. The end of editing is posted
// separately by textFieldDidEndEditing.
void SettingTableViewController::textChanged(SettingTextField& field) {
    settingsStore()->setObject(Value(field.text()), field.key());
    postChange(field.key(), Value(field.text()));
}

// ---- Table

std::int64_t SettingTableViewController::numberOfSectionsInTableView(TableView&) {
    return settingsReader()->numberOfSections();
}

std::int64_t SettingTableViewController::tableViewNumberOfRowsInSection(TableView&, std::int64_t section) {
    return settingsReader()->numberOfRowsForSection(section);
}

std::optional<std::string> SettingTableViewController::tableViewTitleForHeaderInSection(TableView&,
                                                                                     std::int64_t section) {
    auto title = settingsReader()->titleForSection(section);
    // An empty title counts as none, which lets the header height fall to 0.
    if (!title || title->empty()) return std::nullopt;
    return title;
}

std::optional<std::string> SettingTableViewController::tableViewTitleForFooterInSection(TableView&,
                                                                                     std::int64_t section) {
    auto footer = settingsReader()->footerTextForSection(section);
    if (footer && footer->empty()) footer.reset();
    // The credits go under the last section only. A footer "Note" becomes "Note", a blank line and
    // the credits; without a footer the credits stand alone.
    if (showCreditsFooter_ && section == settingsReader()->numberOfSections() - 1)
        return footer ? *footer + "\n\n" + kCredits : std::string(kCredits);
    return footer;
}

std::shared_ptr<platform::ui::View> SettingTableViewController::tableViewViewForHeaderInSection(TableView& tableView,
                                                                                              std::int64_t section) {
    // A header view needs both a delegate and a section key; otherwise the section keeps its plain
    // title.
    const auto owner = delegate();
    const auto key = settingsReader()->keyForSection(section);
    if (!owner || !key) return nullptr;
    return owner->tableViewViewForHeaderForKey(tableView, *key);
}

std::optional<double> SettingTableViewController::tableViewHeightForHeaderInSection(TableView& tableView,
                                                                                  std::int64_t section) {
    // A view from the delegate is sized by the delegate. A missing or zero height falls through to
    // the title's measure below. The view is requested again for each height, so a delegate does
    // well to keep it.
    if (const auto owner = delegate(); owner && tableViewViewForHeaderInSection(tableView, section)) {
        const auto key = settingsReader()->keyForSection(section);
        if (const auto height = owner->tableViewHeightForHeaderForKey(tableView, key.value_or(""));
            height && *height != 0)
            return height;
    }
    const auto title = tableViewTitleForHeaderInSection(tableView, section);
    if (!title) return 0.0;
    platform::ui::Label measure;
    measure.setFont(platform::Font::boldSystem(17));
    measure.setNumberOfLines(0);
    measure.setText(*title);
    const auto size = measure.sizeThatFits({tableView.bounds().width() - 38, tableView.bounds().height()});
    return size.height + 15;
}

std::optional<double> SettingTableViewController::tableViewHeightForRowAtIndexPath(TableView& tableView,
                                                                                 const IndexPath& indexPath) {
    const auto specifier = settingsReader()->specifierForIndexPath(indexPath.section, indexPath.row);
    if (specifier && specifier->type() == kSettingCustomViewSpecifier) {
        const auto owner = delegate();
        const auto height = owner ? owner->tableViewHeightForSpecifier(tableView, *specifier) : std::nullopt;
        // A custom row that gets no height from a delegate collapses to 0.
        return height.value_or(0);
    }
    return tableView.rowHeight();
}

// The delegate may replace the cell of any row. After that, custom-view rows take the delegate's
// second kind of cell, and the other rows a recycled or new cell that fillCell completes.
std::shared_ptr<TableViewCell> SettingTableViewController::tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                                       const IndexPath& indexPath) {
    const auto specifier = settingsReader()->specifierForIndexPath(indexPath.section, indexPath.row);
    if (!specifier) return std::make_shared<TableViewCell>();
    const auto owner = delegate();
    if (owner)
        if (auto cell = owner->tableViewCustomCellForSpecifier(tableView, *specifier)) return cell;
    const auto type = specifier->type();
    if (type == kSettingCustomViewSpecifier && owner && owner->implementsCellForSpecifier()) {
        if (auto cell = owner->tableViewCellForSpecifier(tableView, *specifier)) return cell;
        // No cell from the delegate: an empty row.
        return std::make_shared<TableViewCell>();
    }
    // The type serves as reuse identifier, so a recycled cell has the class made below for that
    // type. The layouts in SettingCells.cpp pass their identifiers themselves, and these have to
    // match the types.
    auto cell = tableView.dequeueReusableCell(type);
    if (!cell) {
        using Accessory = TableViewCell::AccessoryType;
        if (type == kPSToggleSwitchSpecifier) {
            cell = platform::ui::Nib::instantiate<SettingToggleSwitchSpecifierCell>(
                SettingToggleSwitchSpecifierCell::kNibName, selfTable());
        } else if (type == kPSTextFieldSpecifier) {
            auto field = platform::ui::Nib::instantiate<SettingTextFieldSpecifierCell>(
                SettingTextFieldSpecifierCell::kNibName, selfTable());
            field->textField->setTextAlignment(platform::TextAlignment::Left);
            field->textField->setReturnKeyType(platform::ui::ReturnKeyType::Done);
            field->setAccessoryType(Accessory::None);
            cell = field;
        } else if (type == kPSSliderSpecifier) {
            cell = platform::ui::Nib::instantiate<SettingSliderSpecifierCell>(SettingSliderSpecifierCell::kNibName,
                                                                              selfTable());
        } else if (type == kPSImageChildPaneSpecifier) {
            cell = platform::ui::Nib::instantiate<SettingImageSpecifierCell>(SettingImageSpecifierCell::kNibName,
                                                                             selfTable());
            cell->setAccessoryType(Accessory::DisclosureIndicator);
            // Called only when the cell is made, not when it is recycled for another row. fillCell
            // then sets the title, and the image if the schema names one.
            if (owner) owner->customImageChildPaneCellForSpecifier(*cell, *specifier);
        } else if (type == kPSMultiValueSpecifier || type == kPSChildPaneSpecifier ||
                   type == kSettingOpenURLSpecifier || type == kSettingMailComposeSpecifier) {
            // These four types share a class but not a reuse pool, since each is made with its own
            // type as identifier.
            cell = std::make_shared<SettingTitleValueSpecifierCell>(type);
            cell->setAccessoryType(Accessory::DisclosureIndicator);
        } else if (type == kPSTitleValueSpecifier) {
            cell = std::make_shared<SettingTitleValueSpecifierCell>(type);
            cell->setAccessoryType(Accessory::None);
        } else {
            // Button rows and types not known here get a plain cell.
            cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, type);
        }
    }
    // Recycled cells pass through here too, so a row's content has to be set in fillCell and not
    // where the cell is made.
    fillCell(*cell, *specifier);
    return cell;
}

// Binds one row's specifier and stored value to its cell. The typed branches require both the type
// and the matching cell class; a cell that fits no branch gets only its title. Control handlers
// hold the table weakly, because the table view owns the cells.
void SettingTableViewController::fillCell(TableViewCell& cell, SettingSpecifier& specifier) {
    const auto type = specifier.type();
    const auto key = specifier.key();
    auto store = settingsStore();
    const auto stored = storedValue(*store, key);
    // Used by the slider, multi-value and title-value rows. Switches and text fields work from the
    // stored value and handle a missing one themselves.
    const auto current = stored.isNull() ? specifier.defaultValue() : stored;
    const auto me = selfTable();
    if (auto toggleCell = dynamic_cast<SettingToggleSwitchSpecifierCell*>(&cell); toggleCell && type == kPSToggleSwitchSpecifier) {
        toggleCell->label->setText(specifier.title());
        // Takes the raw stored value, null included, so the specifier decides what a missing value
        // means, as it does in seedStore.
        toggleCell->toggle->setOn(specifier.boolForStoredValue(stored));
        toggleCell->toggle->setKey(key);
        toggleCell->toggle->addTarget(me, "toggledValue:", platform::ui::ControlEvents::ValueChanged,
                                      [weak = std::weak_ptr(me)](platform::ui::Control& sender, const auto*) {
                                          if (auto owner = weak.lock()) owner->toggledValue(static_cast<SettingSwitch&>(sender));
                                      });
        return;
    }
    if (auto fieldCell = dynamic_cast<SettingTextFieldSpecifierCell*>(&cell); fieldCell && type == kPSTextFieldSpecifier) {
        fieldCell->label->setText(specifier.title());
        const auto& field = fieldCell->textField;
        field->setText(stored.isNull() ? specifier.defaultStringValue().value_or("") : stored.toText());
        // The control carries the row's key because one handler serves all rows of its kind and
        // knows the row by nothing else.
        field->setKey(key);
        field->setDelegate(me);
        field->addTarget(me, "_textChanged:", platform::ui::ControlEvents::EditingChanged,
                         [weak = std::weak_ptr(me)](platform::ui::Control& sender, const auto*) {
                             if (auto owner = weak.lock()) owner->textChanged(static_cast<SettingTextField&>(sender));
                         });
        field->setSecureTextEntry(specifier.isSecure());
        field->setKeyboardType(specifier.keyboardType());
        // The field starts where the label's text ends, so new text needs a new layout.
        cell.setNeedsLayout();
        return;
    }
    if (auto sliderCell = dynamic_cast<SettingSliderSpecifierCell*>(&cell); sliderCell && type == kPSSliderSpecifier) {
        const auto reader = settingsReader();
        const auto& slider = sliderCell->slider;
        slider->setMinimumValueImage(specifier.minimumValueImage().empty()
                                         ? platform::Image()
                                         : platform::Image::fromFile(reader->pathForImageNamed(specifier.minimumValueImage())));
        slider->setMaximumValueImage(specifier.maximumValueImage().empty()
                                         ? platform::Image()
                                         : platform::Image::fromFile(reader->pathForImageNamed(specifier.maximumValueImage())));
        // The range goes in before the value. If the slider limits values to its range, a value of
        // 50 would be cut to 1 while a recycled cell still had the range 0 to 1.
        slider->setMinimumValue(specifier.minimumValue());
        slider->setMaximumValue(specifier.maximumValue());
        slider->setValue(current.toDouble());
        slider->setKey(key);
        slider->addTarget(me, "sliderChangedValue:", platform::ui::ControlEvents::ValueChanged,
                          [weak = std::weak_ptr(me)](platform::ui::Control& sender, const auto*) {
                              if (auto owner = weak.lock()) owner->sliderChangedValue(static_cast<SettingSlider&>(sender));
                          });
        // The images set above reach the two image views only in the cell's layoutSubviews.
        cell.setNeedsLayout();
        return;
    }
    if (auto imageCell = dynamic_cast<SettingImageSpecifierCell*>(&cell); imageCell && type == kPSImageChildPaneSpecifier) {
        // Without a name in the schema the cell's image is left alone, such as one that
        // customImageChildPaneCellForSpecifier has put there.
        if (!specifier.childPaneImage().empty()) imageCell->myImage->setImage(platform::Image::named(specifier.childPaneImage()));
        imageCell->title->setText(specifier.title());
        cell.setNeedsLayout();
        return;
    }
    if (type == kPSMultiValueSpecifier) {
        cell.textLabel()->setText(specifier.title());
        // Shows the title listed for the current value. A value with no listed title appears as
        // its own text.
        cell.detailTextLabel()->setText(specifier.titleForCurrentValue(current).value_or(current.toText()));
        return;
    }
    if (type == kPSTitleValueSpecifier) {
        cell.textLabel()->setText(specifier.title());
        cell.textLabel()->setTextColor(specifier.titleColor());
        // A row that lists values or titles shows the matching title, or nothing when none
        // matches. Other rows show the specifier's fixed text if there is one, and the current
        // value if not.
        std::string value;
        if (specifier.specifierDict().contains("Values") || specifier.specifierDict().contains("Titles"))
            value = specifier.titleForCurrentValue(current).value_or("");
        else if (const auto text = specifier.text())
            value = *text;
        else
            value = current.toText();
        cell.detailTextLabel()->setText(value);
        const auto align = specifier.align();
        if (align == "Left") cell.detailTextLabel()->setTextAlignment(platform::TextAlignment::Left);
        if (align == "Center") cell.detailTextLabel()->setTextAlignment(platform::TextAlignment::Center);
        if (align == "Right") cell.detailTextLabel()->setTextAlignment(platform::TextAlignment::Right);
        // The row only displays, so taps are turned off. Cells are recycled by type, so this does
        // not reach rows that must respond.
        cell.setUserInteractionEnabled(false);
        return;
    }
    if (type == kPSChildPaneSpecifier) {
        cell.textLabel()->setText(specifier.title());
        return;
    }
    if (type == kSettingOpenURLSpecifier || type == kSettingMailComposeSpecifier) {
        cell.textLabel()->setText(specifier.title());
        if (type == kSettingOpenURLSpecifier) cell.textLabel()->setTextColor(specifier.titleColor());
        // The detail comes from the schema's default; nothing stored is read for these rows.
        cell.detailTextLabel()->setText(specifier.defaultValue().toText());
        return;
    }
    if (type == kSettingButtonSpecifier) {
        // The same rule as in tableViewDidSelectRowAtIndexPath, so a button drawn as disabled also
        // ignores taps. A button without a key is always enabled.
        const bool enabled = key.empty() || store->boolForKey(key);
        cell.setBackgroundColor(specifier.btnBgColor());
        cell.textLabel()->setBackgroundColor(platform::Color::clear());
        cell.textLabel()->setTextColor(specifier.textColor());
        cell.setSelectionStyle(enabled ? TableViewCell::SelectionStyle::Blue : TableViewCell::SelectionStyle::None);
        cell.textLabel()->setText(enabled ? specifier.enableText() : specifier.disableText());
        cell.textLabel()->setTextAlignment(platform::TextAlignment::Center);
        return;
    }
    cell.textLabel()->setText(specifier.title());
}

std::optional<IndexPath> SettingTableViewController::tableViewWillSelectRowAtIndexPath(TableView&,
                                                                                     const IndexPath& indexPath) {
    const auto specifier = settingsReader()->specifierForIndexPath(indexPath.section, indexPath.row);
    // A switch row cannot be selected; its value changes through the switch alone.
    if (specifier && specifier->type() == kPSToggleSwitchSpecifier) return std::nullopt;
    return indexPath;
}

void SettingTableViewController::tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    const auto specifier = settingsReader()->specifierForIndexPath(indexPath.section, indexPath.row);
    if (!specifier) return;
    const auto type = specifier->type();
    if (type == kPSMultiValueSpecifier) {
        // One list serves all multi-value rows, so its specifier, reader and store are set anew
        // before each push. Sharing the store lets viewWillAppear show the choice on return.
        if (!viewList_[0]) viewList_[0] = std::make_shared<SettingValuesViewController>();
        const auto list = std::static_pointer_cast<SettingValuesViewController>(viewList_[0]);
        currentIndexPath_ = indexPath;
        list->setCurrentSpecifier(specifier);
        list->setSettingsReader(settingsReader());
        list->setSettingsStore(settingsStore());
        if (auto navigation = navigationController()) navigation->pushViewController(list, true);
        return;
    }
    if (type == kPSTextFieldSpecifier) {
        // The cast gives null when the row has no cell on screen, and the tap then does nothing.
        if (auto cell = std::dynamic_pointer_cast<SettingTextFieldSpecifierCell>(tableView.cellForRowAtIndexPath(indexPath)))
            cell->textField->becomeFirstResponder();
        return;
    }
    if (type == kPSChildPaneSpecifier || type == kPSImageChildPaneSpecifier) {
        openChildPane(tableView, indexPath, *specifier);
        return;
    }
    if (type == kSettingOpenURLSpecifier) {
        tableView.deselectRowAtIndexPath(indexPath, true);
        // For these rows the schema's file entry holds the address to open.
        platform::UrlSchemes::openURL(specifier->file());
        return;
    }
    if (type == kSettingButtonSpecifier) {
        tableView.deselectRowAtIndexPath(indexPath, true);
        const auto key = specifier->key();
        if (!key.empty() && !settingsStore()->boolForKey(key)) return;
        // A class and action that nobody has registered give null, and the tap has no effect
        // beyond the deselection.
        if (const auto* action = SettingScreenRegistry::buttonAction(specifier->buttonClass(), specifier->buttonAction()))
            (*action)(*this, key);
        return;
    }
    if (type == kSettingMailComposeSpecifier) {
        tableView.deselectRowAtIndexPath(indexPath, true);
        openMail(*specifier);
        return;
    }
    tableView.deselectRowAtIndexPath(indexPath, false);
}

// Opens a registered screen if the schema names a class, otherwise a child table if it names a
// file. With neither, the row is only deselected.
void SettingTableViewController::openChildPane(TableView& tableView, const IndexPath& indexPath,
                                               SettingSpecifier& specifier) {
    const auto navigation = navigationController();
    const auto className = specifier.viewControllerClass();
    if (!className.empty()) {
        auto screen = SettingScreenRegistry::make(className, specifier.viewControllerSelector(), specifier.file(),
                                                  specifier.key());
        // Handed over before the push. As delegate, this table would see a screen that is not part
        // of the settings, take it for leaving and call dismiss().
        if (navigation) navigation->setDelegate(navDelegate());
        const auto cell = tableView.cellForRowAtIndexPath(indexPath);
        // The arrow doubles as permission: a row whose accessory is None does not open its screen,
        // which lets a delegate lock a row through its cell.
        if (screen && cell && cell->accessoryType() != TableViewCell::AccessoryType::None && navigation) {
            screen->setTitle(specifier.title());
            navigation->pushViewController(screen, true);
        }
        return;
    }
    if (!specifier.file().empty()) {
        // One child table serves all file rows of this table. Its delegates are set once; the file
        // and title change with each tap.
        if (!viewList_[1]) {
            auto child = makeChildTable();
            child->setShowDoneButton(false);
            child->setDelegate(delegate());
            child->setNavDelegate(navDelegate());
            // When the child appears, the navigation's delegate is this table, which
            // viewWillAppear passes over. The child would otherwise never learn of the outer
            // delegate and could not restore it.
            child->outerNavDelegate_ = outerNavDelegate_;
            viewList_[1] = child;
        }
        const auto child = std::static_pointer_cast<SettingTableViewController>(viewList_[1]);
        currentIndexPath_ = indexPath;
        // Set before the push, so the child's viewWillAppear reloads from the new file.
        child->setFile(specifier.file());
        child->setTitle(specifier.title());
        child->setShowCreditsFooter(false);
        if (navigation) navigation->pushViewController(child, true);
        return;
    }
    tableView.deselectRowAtIndexPath(indexPath, true);
}

std::shared_ptr<SettingTableViewController> SettingTableViewController::makeChildTable() const {
    return std::make_shared<SettingTableViewController>(kNibName);
}

void SettingTableViewController::openMail(SettingSpecifier& specifier) {
    using platform::ui::MailComposeViewController;
    // Without a mail account the user gets an alert and no composer is made.
    if (!MailComposeViewController::canSendMail()) {
        auto alert = std::make_shared<platform::ui::AlertView>(
            platform::ui::localizedString("Mail not configured"),
            platform::ui::localizedString("This device is not configured for sending Email. Please configure the "
                                          "Mail settings in the Settings app."),
            platform::ui::localizedString("OK"));
        alert->show();
        return;
    }
    auto composer = std::make_shared<MailComposeViewController>();
    const auto& dict = specifier.specifierDict();
    // A value that is not a list gives no addresses, even if it is a single text.
    auto addresses = [&](const char* key) {
        std::vector<std::string> out;
        if (const auto* list = dict.at(key).asArray())
            for (const auto& address : *list) out.push_back(address.toText());
        return out;
    };
    if (dict.contains("SettingMailComposeSubject"))
        composer->setSubject(specifier.localizedObjectForKey("SettingMailComposeSubject").toText());
    if (dict.contains("SettingMailComposeToRecipents")) composer->setToRecipients(addresses("SettingMailComposeToRecipents"));
    if (dict.contains("SettingMailComposeCcRecipents")) composer->setCcRecipients(addresses("SettingMailComposeCcRecipents"));
    if (dict.contains("SettingMailComposeBccRecipents"))
        composer->setBccRecipients(addresses("SettingMailComposeBccRecipents"));
    const auto owner = delegate();
    if (dict.contains("SettingMailComposeBody")) {
        // The delegate's body replaces the schema's, but it is asked for only if the schema has a
        // body entry at all.
        auto body = owner ? owner->mailComposeBody() : std::nullopt;
        composer->setMessageBody(body.value_or(specifier.localizedObjectForKey("SettingMailComposeBody").toText()),
                                 dict.at("SettingMailComposeBodyIsHTML").toBool());
    }
    // The owner may name the screen that presents the composer; otherwise this table does. The
    // presenter also becomes the composer's delegate if it has that interface.
    std::shared_ptr<platform::ui::ViewController> presenter = owner ? owner->viewControllerForMailComposeView() : nullptr;
    if (!presenter) presenter = selfTable();
    if (auto composerDelegate = std::dynamic_pointer_cast<platform::ui::MailComposeViewControllerDelegate>(presenter))
        composer->setMailComposeDelegate(composerDelegate);
    presenter->presentViewController(composer, true);
}

void SettingTableViewController::mailComposeControllerDidFinish(platform::ui::MailComposeViewController& controller,
                                                               platform::ui::MailComposeResult,
                                                               const std::optional<platform::Error>&) {
    // Closes the composer whether the mail was sent, saved, cancelled or failed.
    controller.dismissViewController(true);
}

// ---- Text fields and the keyboard

bool SettingTableViewController::textFieldShouldBeginEditing(platform::ui::TextField& field) {
    field.setTextAlignment(platform::TextAlignment::Left);
    // Noted so that dismiss() and viewWillDisappear can end the editing of a field that still has
    // the keyboard.
    currentFirstResponder_ = std::static_pointer_cast<platform::ui::View>(field.shared_from_this());
    return true;
}

void SettingTableViewController::textFieldDidBeginEditing(platform::ui::TextField& field) {
    currentFirstResponder_ = std::static_pointer_cast<platform::ui::View>(field.shared_from_this());
    const auto visible = tableView_ ? tableView_->indexPathsForVisibleRows() : std::vector<IndexPath>{};
    if (visible.empty()) {
        // Set before editing ends, because closing the keyboard leads to keyboardWillHide, which
        // reads this row.
        topmostRowBeforeKeyboardWasShown_ = IndexPath::forRow(0, 0);
        field.endEditing(true);
        return;
    }
    // The first visible row is the one keyboardWillHide scrolls back to the top.
    topmostRowBeforeKeyboardWasShown_ = visible.front();
}

// Posts the final text under the field's key, then forgets the field. Callers that end editing
// hold their own pointer to it, so the reset does not release it under them.
void SettingTableViewController::textFieldDidEndEditing(platform::ui::TextField& field) {
    if (auto keyed = dynamic_cast<SettingTextField*>(&field)) {
        platform::Dictionary info;
        info.set(keyed->key(), Value(keyed->text()));
        platform::NotificationCenter::defaultCenter().post(kAppTextEndEditing, nullptr, std::move(info));
    }
    currentFirstResponder_.reset();
}

bool SettingTableViewController::textFieldShouldReturn(platform::ui::TextField& field) {
    // Giving up the keyboard ends the editing, so the Done key also leads to
    // textFieldDidEndEditing.
    field.resignFirstResponder();
    return true;
}

void SettingTableViewController::keyboardWillHide(const platform::Notification&) {
    const auto navigation = navigationController();
    // Only the table on top of the navigation reacts; one that is being covered leaves its frame
    // and position alone.
    if (!navigation || navigation->topViewController().get() != this || !tableView_) return;
    tableView_->setFrame(view()->bounds());
    std::weak_ptr<SettingTableViewController> weak = selfTable();
    platform::DispatchQueue::main()->after(kScrollBackDelay, [weak] {
        const auto me = weak.lock();
        if (!me || !me->tableView_ || !me->topmostRowBeforeKeyboardWasShown_) return;
        const auto row = *me->topmostRowBeforeKeyboardWasShown_;
        // The table may have reloaded with fewer rows during the delay. A noted row 4 in a section
        // that now has 3 rows is skipped instead of being scrolled to.
        if (row.section < me->tableView_->numberOfSections() && row.row < me->tableView_->numberOfRowsInSection(row.section))
            me->tableView_->scrollToRowAtIndexPath(row, TableView::ScrollPosition::Top, true);
    });
}

// ---- Navigation

void SettingTableViewController::navigationControllerWillShowViewController(
    platform::ui::NavigationController& navigationController, platform::ui::ViewController& controller, bool animated) {
    // Moving to a child table or a value list stays within the settings; any other screen, pushed
    // or returned to, counts as leaving.
    const bool leaving =
        !dynamic_cast<SettingTableViewController*>(&controller) && !dynamic_cast<SettingValuesViewController*>(&controller);
    if (leaving) dismiss();
    // navDelegate hears every step, leaving or not. The outer delegate is left out below when it
    // is the same object, which would otherwise hear the step twice.
    if (auto forward = navDelegate())
        forward->navigationControllerWillShowViewController(navigationController, controller, animated);
    // The navigation's own delegate, back in place, hears the step that left the settings.
    if (const auto outer = outerNavDelegate_.lock(); leaving && outer && outer != navDelegate())
        outer->navigationControllerWillShowViewController(navigationController, controller, animated);
}

void SettingTableViewController::navigationControllerDidShowViewController(
    platform::ui::NavigationController& navigationController, platform::ui::ViewController& controller, bool animated) {
    // Only navDelegate is told here. After a leaving step dismiss() has already given the
    // navigation another delegate, so this table no longer stands between them.
    if (auto forward = navDelegate())
        forward->navigationControllerDidShowViewController(navigationController, controller, animated);
}

platform::Size SettingTableViewController::contentSizeForViewInPopover() {
    // The table comes from the layout, so the view has to be loaded before anything can be
    // measured.
    loadViewIfNeeded();
    if (!tableView_) return {320, 0};
    // Brings the sections up to date with the current file before their heights are added. Three
    // sections of 400 points make 1200, which is cut to 1000; the width stays 320.
    tableView_->reloadData();
    double height = 0;
    for (std::int64_t section = 0; section < tableView_->numberOfSections(); ++section)
        height += tableView_->rectForSection(section).height();
    return {320, std::min(height, 1000.0)};
}
