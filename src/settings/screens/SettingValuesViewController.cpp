/*
 * Shows the values of one specifier as a single-section list and writes the picked one to the
 * store. The row to check is kept in checkedItem_, which is worked out from the store before the
 * list is drawn and moved directly by a tap. While the screen is visible, an observer on the user
 * defaults works it out again and reloads the list if it moved. The specifier, reader and store
 * should be set before the screen appears, since the title, rows and check mark are taken from
 * them then.
 */
#include "settings/screens/SettingValuesViewController.h"

#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "settings/SettingSchemaReader.h"
#include "settings/SettingSpecifier.h"
#include "settings/SettingStore.h"
#include "settings/screens/SettingTableViewController.h"

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

// Builds the view tree in code. The 320 by 460 frame is only a starting size, as the flexible
// masks let root and table follow their container. An owner of another type still gets the view,
// but its table has no data source or delegate from here.
CV_REGISTER_NIB(SettingValuesViewController::kNibName, [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<platform::ui::View>(platform::Rect(0, 0, 320, 460));
    root->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    auto table = std::make_shared<TableView>(root->bounds(), TableView::Style::Grouped);
    table->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    root->addSubview(table);
    if (auto screen = std::dynamic_pointer_cast<SettingValuesViewController>(owner)) screen->setTableView(table);
    return platform::ui::Nib::Objects{root};
});

SettingValuesViewController::~SettingValuesViewController() {
    // Covers a screen destroyed without viewDidDisappear having run. The observer holds only a
    // weak pointer, so it doesn't keep the screen alive.
    if (defaultsToken_) platform::NotificationCenter::defaultCenter().remove(defaultsToken_);
}

void SettingValuesViewController::setTableView(std::shared_ptr<TableView> tableView) {
    tableView_ = std::move(tableView);
    if (!tableView_) return;
    // shared_from_this needs a screen already owned by a shared_ptr, so a table can't be set from
    // the constructor.
    const auto me = std::static_pointer_cast<SettingValuesViewController>(shared_from_this());
    tableView_->setDataSource(me);
    tableView_->setDelegate(me);
}

std::shared_ptr<SettingStore> SettingValuesViewController::settingsStore() {
    if (!settingsStore_) settingsStore_ = std::make_shared<SettingUserDefaultsStore>();
    return settingsStore_;
}

void SettingValuesViewController::updateCheckedItem() {
    // Clearing first means that a missing specifier, or a value that matches no row, leaves
    // nothing checked.
    checkedItem_.reset();
    if (!currentSpecifier_) return;
    auto value = settingsStore()->objectForKey(currentSpecifier_->key());
    // A key that was never stored falls back to the specifier's default. With values 10, 20 and 30
    // and nothing stored, a default of 20 gives index 1, so row 1 of section 0 is checked.
    if (value.isNull()) value = currentSpecifier_->defaultValue();
    if (const auto index = currentSpecifier_->indexOfValue(value))
        checkedItem_ = IndexPath::forRow(static_cast<std::int64_t>(*index), 0);
}

void SettingValuesViewController::selectCell(TableViewCell& cell) {
    cell.setAccessoryType(TableViewCell::AccessoryType::Checkmark);
    cell.textLabel()->setTextColor(platform::Color{0.318, 0.4, 0.569, 1});
}

// Must undo everything selectCell sets, because a reused cell may still carry the check mark and
// colour of its former row.
void SettingValuesViewController::deselectCell(TableViewCell& cell) {
    cell.setAccessoryType(TableViewCell::AccessoryType::None);
    cell.textLabel()->setTextColor(platform::Color::black());
}

void SettingValuesViewController::userDefaultsDidChange() {
    const auto before = checkedItem_;
    updateCheckedItem();
    // The list reloads only if the checked row really changed, since the notification also comes
    // for unrelated keys. A tap moves checkedItem_ before storing, so its own write normally
    // causes no reload.
    if (checkedItem_ != before && tableView_) tableView_->reloadData();
}

void SettingValuesViewController::viewWillAppear(bool animated) {
    if (currentSpecifier_) {
        setTitle(currentSpecifier_->title());
        // Has to come before the reload below, because the cells compare themselves with
        // checkedItem_ while they are built.
        updateCheckedItem();
    }
    if (tableView_) {
        tableView_->reloadData();
        // Scrolling follows the reload so that the row index refers to the current rows; without
        // animation the list is already in position when it appears.
        if (checkedItem_) tableView_->scrollToRowAtIndexPath(*checkedItem_, TableView::ScrollPosition::Middle, false);
    }
    callSuper(typeid(ViewController), "viewWillAppear", [&](bool a) { ViewController::viewWillAppear(a); }, animated);
}

void SettingValuesViewController::viewDidAppear(bool animated) {
    callSuper(typeid(ViewController), "viewDidAppear", [&](bool a) { ViewController::viewDidAppear(a); }, animated);
    // The block captures a weak pointer; a strong one would tie the screen's life to the
    // notification centre.
    std::weak_ptr<SettingValuesViewController> weak =
        std::static_pointer_cast<SettingValuesViewController>(shared_from_this());
    // Changes from another thread are followed on the main thread, where the list lives.
    defaultsToken_ = platform::NotificationCenter::defaultCenter().observe(
        std::string(platform::UserDefaults::didChangeNotification), &platform::UserDefaults::standard(),
        [weak](const platform::Notification&) {
            if (platform::RunLoop::isMainThread()) {
                if (auto me = weak.lock()) me->userDefaultsDidChange();
                return;
            }
            // The weak pointer is locked again inside the queued block, because the screen may be
            // gone by the time the main queue runs it.
            platform::DispatchQueue::main()->async([weak] {
                if (auto me = weak.lock()) me->userDefaultsDidChange();
            });
        });
}

void SettingValuesViewController::viewDidDisappear(bool animated) {
    if (defaultsToken_) platform::NotificationCenter::defaultCenter().remove(defaultsToken_);
    // Dropping the token keeps the destructor from removing it a second time; the next
    // viewDidAppear registers a new one.
    defaultsToken_.reset();
    callSuper(typeid(ViewController), "viewDidDisappear", [&](bool a) { ViewController::viewDidDisappear(a); }, animated);
}

unsigned SettingValuesViewController::supportedInterfaceOrientations() const {
    return platform::ui::InterfaceOrientationMaskPortrait | platform::ui::InterfaceOrientationMaskPortraitUpsideDown;
}

std::int64_t SettingValuesViewController::tableViewNumberOfRowsInSection(TableView&, std::int64_t) {
    return currentSpecifier_ ? static_cast<std::int64_t>(currentSpecifier_->multipleValuesCount()) : 0;
}

std::shared_ptr<TableViewCell> SettingValuesViewController::tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                                        const IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell(kCellIdentifier);
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, kCellIdentifier);
    // An empty checkedItem_ equals no index path, so every row is then drawn unchecked. Both
    // branches are needed because the cell may be a reused one.
    if (checkedItem_ == indexPath)
        selectCell(*cell);
    else
        deselectCell(*cell);
    const auto titles = currentSpecifier_ ? currentSpecifier_->multipleTitles() : platform::Array{};
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row beyond the titles gets a blank label, so a specifier with fewer titles than values
    // still shows all its rows.
    std::string title = row < titles.size() ? titles[row].toText() : std::string();
    // Only text titles are passed to the reader as string ids; a number, for example, is shown in
    // its plain text form.
    if (settingsReader_ && row < titles.size() && titles[row].isText()) title = settingsReader_->titleForStringId(title);
    cell->textLabel()->setText(title);
    return cell;
}

std::optional<std::string> SettingValuesViewController::tableViewTitleForFooterInSection(TableView&, std::int64_t) {
    if (!currentSpecifier_) return std::nullopt;
    const auto footer = currentSpecifier_->footerText();
    if (footer.empty()) return std::nullopt;
    return footer;
}

void SettingValuesViewController::tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    // Runs before the early return, so the highlight also fades when the tap changes nothing.
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Tapping the row that is already checked neither writes to the store nor posts a
    // notification.
    if (checkedItem_ == indexPath || !currentSpecifier_) return;
    // The two cells are restyled directly instead of reloading the list. A row without a cell at
    // the moment is skipped and gets its look from tableViewCellForRowAtIndexPath when it is next
    // shown.
    if (checkedItem_)
        if (auto old = tableView.cellForRowAtIndexPath(*checkedItem_)) deselectCell(*old);
    if (auto cell = tableView.cellForRowAtIndexPath(indexPath)) selectCell(*cell);
    // Set before the store is written, so that userDefaultsDidChange finds the row already in
    // place.
    checkedItem_ = indexPath;
    const auto values = currentSpecifier_->multipleValues();
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= values.size()) return;
    const auto key = currentSpecifier_->key();
    const auto& value = values[row];
    auto store = settingsStore();
    // The value is stored and synchronised before the announcement, so a listener that reads the
    // store finds the new value. Picking row 2 of the values 0, 5 and 15 stores 15 and posts a
    // dictionary that maps the key to 15.
    store->setObject(value, key);
    store->synchronize();
    platform::Dictionary info;
    info.set(key, value);
    platform::NotificationCenter::defaultCenter().post(kAppSettingChanged, nullptr, std::move(info));
}
