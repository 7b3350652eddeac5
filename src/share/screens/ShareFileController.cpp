#include "share/screens/ShareFileController.h"

#include "CloudAPI/Classes/CARespFile.h"
#include "files/FileSystemManager.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view_cell.h"
#include "share/screens/AddContactController.h"
#include "storage/FileSystemHelperNotifications.h"

CV_REGISTER_CLASS(ShareFileController, "ShareFileController", "UITableViewController");

namespace {

std::string valueOf(const platform::Dictionary& record, const char* key) {
    const auto* value = record.find(key);
    return value ? value->toText() : std::string();
}

}  // namespace

std::shared_ptr<ShareFileController> ShareFileController::initWithShareFile(const HandOffFiles& files) {
    auto screen = std::make_shared<ShareFileController>();
    screen->shareFiles = files;
    // Observed until the screen goes; the result is not shown here.
    screen->shareObserver_ = platform::NotificationCenter::defaultCenter().observe(
        FSMShareFileDidFinishNotification, nullptr, [](const platform::Notification&) {});
    return screen;
}

ShareFileController::~ShareFileController() = default;

void ShareFileController::viewDidLoad() {
    setEdgesForExtendedLayout(platform::ui::RectEdgeNone);
    setTitle("分享文件");
    const auto& root = view();
    tableView = std::make_shared<platform::ui::TableView>(root->bounds(), platform::ui::TableView::Style::Grouped);
    tableView->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    const auto self = std::static_pointer_cast<ShareFileController>(shared_from_this());
    tableView->setDataSource(self);
    tableView->setDelegate(self);
    root->addSubview(tableView);
    const std::weak_ptr<ShareFileController> weak = self;
    navigationItem()->setRightBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(
        "确定", platform::ui::BarButtonItemStyle::Done, [weak](platform::ui::BarButtonItem&) {
            if (const auto screen = weak.lock()) screen->clickSure();
        }));
}

platform::Dictionary ShareFileController::recordForPerson(const platform::AddressBookPerson& person) {
    const std::string name = person.compositeName();
    std::string mobile = "0";
    for (const auto& phone : person.phones) {
        if (phone.label != platform::kAddressBookMobileLabel) continue;
        std::string digits;
        for (const char c : phone.number)
            if (c >= '0' && c <= '9') digits += c;
        mobile = digits;
        break;
    }
    std::string email = "null";
    if (!person.emails.empty() && person.emails.front().value.isText()) email = person.emails.front().value.toText();
    platform::Dictionary record;
    record.set(kContactNameKey, name.empty() ? "(null)" : name);
    record.set(kContactPhoneNumberKey, mobile);
    record.set(kContactEMailKey, email);
    return record;
}

void ShareFileController::openPicker() {
    picker_ = std::make_shared<platform::ui::PeoplePickerNavigationController>();
    picker_->setPeoplePickerDelegate(std::static_pointer_cast<ShareFileController>(shared_from_this()));
    presentViewController(picker_, true);
}

bool ShareFileController::peoplePickerShouldContinueAfterSelectingPerson(platform::ui::PeoplePickerNavigationController& from,
                                                                         const platform::AddressBookPerson& person) {
    sharePeoples.push_back(recordForPerson(person));
    from.dismissViewController(true);
    picker_.reset();
    if (tableView) tableView->reloadData();
    return false;
}

void ShareFileController::peoplePickerNavigationControllerDidCancel(platform::ui::PeoplePickerNavigationController& from) {
    from.dismissViewController(true);
    picker_.reset();
}

void ShareFileController::clickSure() {
    const char* missing = sharePeoples.empty() ? "请添加分享联系人" : (shareFiles.empty() ? "请添加分享文件" : nullptr);
    if (missing) {
        std::make_shared<platform::ui::AlertView>("", missing, "确定")->show();
        return;
    }
    // The placeholders "0" and "null" name nobody: they are not sent.
    std::vector<std::string> mobiles;
    std::vector<std::string> emails;
    for (const auto& person : sharePeoples) {
        if (auto mobile = valueOf(person, kContactPhoneNumberKey); !mobile.empty() && mobile != "0")
            mobiles.push_back(std::move(mobile));
        if (auto email = valueOf(person, kContactEMailKey); !email.empty() && email != "null")
            emails.push_back(std::move(email));
    }
    FileSystemManager::instance().shareFiles(shareFiles, mobiles, emails);
    doneAlert_ = std::make_shared<platform::ui::AlertView>("", "已经添加到 发出的分享", "确定");
    doneAlert_->setDelegate(std::static_pointer_cast<ShareFileController>(shared_from_this()));
    doneAlert_->show();
}

void ShareFileController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t) {
    if (&alert != doneAlert_.get()) return;
    doneAlert_.reset();
    if (const auto nav = navigationController()) nav->popViewController(true);
}

std::int64_t ShareFileController::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t section) {
    return section == 0 ? static_cast<std::int64_t>(shareFiles.size()) : static_cast<std::int64_t>(sharePeoples.size()) + 1;
}

std::shared_ptr<platform::ui::TableViewCell> ShareFileController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
    auto cell = table.dequeueReusableCell("ShareCell");
    if (!cell) cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCell::Style::Default, "ShareCell");
    cell->setAccessoryType(platform::ui::TableViewCell::AccessoryType::None);
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    if (path.section == 0) {
        const auto& file = shareFiles.at(static_cast<std::size_t>(path.row));
        cell->textLabel()->setText(file ? file->fileName : "");
    } else if (path.row == 0) {
        cell->textLabel()->setText("点击添加分享人");
        cell->setAccessoryType(platform::ui::TableViewCell::AccessoryType::DisclosureIndicator);
    } else {
        const auto& person = sharePeoples.at(static_cast<std::size_t>(path.row - 1));
        cell->textLabel()->setText(valueOf(person, kContactNameKey) + "(" + valueOf(person, kContactPhoneNumberKey) + ")");
    }
    return cell;
}

std::optional<std::string> ShareFileController::tableViewTitleForHeaderInSection(platform::ui::TableView&, std::int64_t section) {
    return std::string(section == 0 ? "分享文件列表" : "添加分享人");
}

void ShareFileController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.section == 1 && path.row == 0) openPicker();
}
