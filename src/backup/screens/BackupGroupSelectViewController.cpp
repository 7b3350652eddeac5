/*
 * Joins two answers that arrive separately, the albums enumerated from the device library and the
 * URLs the backup service watches, into one table of switches. Each appearance clears both
 * "arrived" flags, subscribes to the service's notifications and then starts both loads;
 * reloadTableView draws once both are in. A flipped switch goes to the service on a background
 * queue, and the service's add and remove notifications bring the change back into the lists. The
 * screen's state is read and changed on the main thread, with callbacks holding the screen weakly.
 */
#include "backup/screens/BackupGroupSelectViewController.h"

#include <mutex>

#include "backup/AssetsLibraryWatcher.h"
#include "backup/PhotoAutoBackupService.h"
#include "platform/device/device.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/switch.h"
#include "platform/ui/view.h"
#include "shell/base/NavigationTitleLabel.h"
#include "storage/Util.h"

namespace {

constexpr unsigned kGroupSelectTypes = 30;   // albums, events, faces and the saved photos

// Albums are switched one at a time each.
std::mutex& groupSelectLock() {
    // A function-local static gives one lock for the whole process, created on first use, so two
    // instances of the screen also take turns.
    static std::mutex lock;
    return lock;
}

// On the main thread the work is done before this returns; from elsewhere it is queued.
// Notification handlers use it because they may be delivered on either.
void groupSelectOnMain(std::function<void()> fn) {
    if (platform::RunLoop::isMainThread()) fn();
    else platform::DispatchQueue::main()->async(std::move(fn));
}

}  // namespace

// --- Cell.

PhotoListCell::PhotoListCell() : TableViewCell(Style::Default, "PhotoListCell") {
    groupImageView = std::make_shared<platform::ui::ImageView>();
    groupLabelView = std::make_shared<platform::ui::Label>();
    switchBackup = std::make_shared<platform::ui::Switch>();
    line = std::make_shared<platform::ui::View>();
    line->setBackgroundColor(Util::colorFromHexRGB("dddddd"));
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{groupImageView, groupLabelView, switchBackup, line})
        contentView()->addSubview(view);
    // The action keeps a raw pointer to the cell, which holds as long as the switch does not
    // outlive the cell that owns it.
    switchBackup->addAction("switchBackupAction:", platform::ui::ControlEvents::ValueChanged, [this](auto&&...) { switchBackupAction(); });
}

void PhotoListCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    // The poster has 7.5 above and below it, which makes up the row height of 65 (7.5 + 50 + 7.5).
    groupImageView->setFrame({10, 7.5, 50, 50});
    const auto size = platform::ui::Switch::kSize;
    // The switch is placed first because the label's width comes from it. With a content area of
    // 320 by 65 and a switch of 51 by 31, the switch sits at x = 320 - 15 - 51 = 254 and y = 17;
    // the label then runs from 70 for 254 - 80 = 174, ending at 244, 10 short of the switch.
    switchBackup->setFrame({bounds.size.width - 15 - size.width, (bounds.size.height - size.height) / 2, size.width, size.height});
    groupLabelView->setFrame({70, 0, switchBackup->frame().origin.x - 80, bounds.size.height});
    line->setFrame({0, bounds.size.height - 0.5, bounds.size.width, 0.5});
}

// Fills a new or reused cell. An empty album sets a blank image, so that a reused cell does not go
// on showing the poster of its former album. The switch position comes from the flag kept for the
// group, which reloadTableView must have set beforehand.
void PhotoListCell::setAssetsGroup(const std::shared_ptr<const platform::AssetsGroup>& group) {
    // The poster: the album's newest photo.
    groupImageView->setImage(group->assets.empty() ? platform::Image{} : group->assets.back()->aspectRatioThumbnail());
    groupLabelView->setText(group->name);
    switchBackup->setOn(AssetsGroupPhotoList::isSelect(group));
}

void PhotoListCell::switchBackupAction() {
    if (onGroupSwitch) onGroupSwitch(switchBackup->isOn());
}

// --- Screen.

BackupGroupSelectViewController::BackupGroupSelectViewController() = default;

BackupGroupSelectViewController::~BackupGroupSelectViewController() = default;

void BackupGroupSelectViewController::loadView() {
    auto root = makeControllerView();
    tableView = std::make_shared<platform::ui::TableView>(root->bounds());
    tableView->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    root->addSubview(tableView);
    setView(root);
}

// Prepares what later steps rely on: the title label that setTitle writes to, the table's data
// source and the library that getAssetsGroup enumerates.
void BackupGroupSelectViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    auto titleLabel = std::make_shared<NavigationTitleLabel>(platform::Rect{0, 0, 40, 40});
    titleLabel->setTextColor(Util::defaultNavigationTitleColor());
    titleLabel->setFont(platform::Font::named("Helvetica", 20));
    titleLabel->setTextAlignment(platform::TextAlignment::Center);
    titleLabel->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
    navigationItem()->setTitleView(titleLabel);
    auto self = std::static_pointer_cast<BackupGroupSelectViewController>(shared_from_this());
    // The pointer shares ownership with the screen's own shared pointer while pointing at the data
    // source part of the object, so no second owner count is created. The delegate below is passed
    // in the same way.
    tableView->setDataSource(std::shared_ptr<platform::ui::TableViewDataSource>(self, self.get()));
    tableView->setDelegate(std::shared_ptr<platform::ui::TableViewDelegate>(self, self.get()));
    tableView->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);
    tableView->setBackgroundColor(platform::Color::clear());
    assetGroups.clear();
    fileList.clear();
    library = std::make_shared<platform::PhotoLibrary>();
}

// Once viewDidLoad has installed the label, the text goes there; before that, or with another
// title view, the base class takes it.
void BackupGroupSelectViewController::setTitle(std::string title) {
    if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(navigationItem()->titleView())) label->setText(title);
    else CloudBaseController::setTitle(std::move(title));
}

void BackupGroupSelectViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    setTitle("选择要备份的相册");
    // Both flags must fall before the loads start. Otherwise a flag left from an earlier
    // appearance would let one fresh answer be drawn together with the other's old data.
    bCurGroupsLoad = false;
    // Subscribing comes before LoadCurWatchGroups, so that the finished notification is not missed
    // even if it is posted during that call.
    addNotify();
    Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(
        std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()), true, {}, Util::defaultNavigationBarImage());
    bGroupEnum = false;
    getAssetsGroup();
    PhotoAutoBackupService::instance().LoadCurWatchGroups();
    view()->setBackgroundColor(platform::Color::white());
}

void BackupGroupSelectViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewDidDisappear", [&](bool a) { CloudBaseController::viewDidDisappear(a); }, animated);
    removeNotify();
}

// Starts a fresh enumeration on the main queue. The callbacks share two lists, saved-photos albums
// and the others, which are merged when the enumeration ends and only then replace assetGroups, so
// a half-filled list is not shown.
void BackupGroupSelectViewController::getAssetsGroup() {
    std::weak_ptr<BackupGroupSelectViewController> weak =
        std::static_pointer_cast<BackupGroupSelectViewController>(shared_from_this());
    platform::DispatchQueue::main()->async([weak] {
        auto self = weak.lock();
        if (!self) return;
        self->assetGroups.clear();
        auto cameraRolls = std::make_shared<Groups>();
        auto found = std::make_shared<Groups>();
        self->library->enumerateGroupsWithTypes(
            kGroupSelectTypes,
            [weak, cameraRolls, found](std::shared_ptr<const platform::AssetsGroup> group, bool*) {
                // A group is collected and the callback returns; the null group marks the end and
                // falls through to the merge. Saved-photos albums A, B and others X, Y come out as
                // B, A, X, Y.
                if (group) {
                    (group->type == platform::AssetsGroup::SavedPhotos ? cameraRolls : found)->push_back(group);
                    return;
                }
                // Each saved-photos album goes to the front, the last one found first.
                for (const auto& roll : *cameraRolls) found->insert(found->begin(), roll);
                platform::DispatchQueue::main()->sync([weak, found] {
                    auto screen = weak.lock();
                    if (!screen) return;
                    screen->assetGroups = *found;
                    // Set together with the list on the main thread, so reloadTableView cannot see
                    // the flag without the albums it stands for.
                    screen->bGroupEnum = true;
                    screen->reloadTableView(screen->assetGroups);
                });
            },
            [weak](const platform::Error& error) {
                // These two codes bring up the permission alert. Whatever the code, the call below
                // passes no groups, which reloadTableView answers by leaving the rows as they are.
                if (error.code == platform::kAssetsLibraryAccessUserDeniedError || error.code == -3312) {
                    platform::DispatchQueue::main()->async([weak] {
                        if (auto screen = weak.lock()) screen->showError();
                    });
                }
                platform::DispatchQueue::main()->sync([weak] {
                    if (auto screen = weak.lock()) screen->reloadTableView(std::nullopt);
                });
            });
    });
}

void BackupGroupSelectViewController::reloadTableView(const std::optional<Groups>& groups) {
    // Whichever of the two loads finishes last gets through here; the earlier one returns without
    // drawing. Missing groups stop it too, which differs from an empty list: that one is drawn as
    // no rows.
    if (!bGroupEnum || !bCurGroupsLoad || !groups) return;
    // The selection flags have to be up to date before reloadData, because the cells take their
    // switch position from them and not from curGroupUrls.
    for (const auto& group : *groups) AssetsGroupPhotoList::setIsSelect(group, isSelectGroup(group));
    // The table reads this copy, so assetGroups can gain or lose albums without the row count
    // changing until the next reload.
    fileList = *groups;
    tableView->reloadData();
}

// Before a watched list is known, no album counts as selected.
bool BackupGroupSelectViewController::isSelectGroup(const std::shared_ptr<const platform::AssetsGroup>& group) const {
    return curGroupUrls && Util::findGroupUrl(group->url, *curGroupUrls);
}

bool BackupGroupSelectViewController::containsGroupUrl(const std::string& url) const {
    for (const auto& group : assetGroups)
        if (Util::isAssetsGroupUrl(group->url, url)) return true;
    return false;
}

// Removes the first match and returns at once, since erasing invalidates the iterator. An unknown
// URL changes nothing.
void BackupGroupSelectViewController::removeGroupByUrl(const std::string& url) {
    for (auto it = assetGroups.begin(); it != assetGroups.end(); ++it) {
        if (Util::isAssetsGroupUrl((*it)->url, url)) {
            assetGroups.erase(it);
            return;
        }
    }
}

// Toggles the album at the service: an album in the watched list is removed, any other is added.
// The screen's own list is not touched here; it changes when the service's notification arrives.
void BackupGroupSelectViewController::setLibrarySelectAlbum(const std::shared_ptr<const platform::AssetsGroup>& group) {
    std::lock_guard lock(groupSelectLock());
    // Follows the watched list, not the switch.
    auto& service = PhotoAutoBackupService::instance();
    std::optional<std::vector<std::string>> watched;
    // curGroupUrls belongs to the main thread, so it is copied there while this thread waits. The
    // caller must therefore be on a background queue, and the main thread must not wait for the
    // lock held here.
    platform::DispatchQueue::main()->sync([this, &watched] { watched = curGroupUrls; });
    if (watched && Util::findGroupUrl(group->url, *watched)) service.removeAssetsGroupWithUrl(group->url);
    else service.addAssetsGroup(group);
}

void BackupGroupSelectViewController::showError() {
    const std::string appName = platform::Bundle::main().objectForInfoDictionaryKey("CFBundleDisplayName").toText();
    // Before system version 6.0 access to the photo library went through location services, so 5.1
    // gets the location text and 6.0 the photo privacy text.
    if (platform::Device::systemVersionNumber() < 6.0) {
        Util::showAlertWithTitle("为了保证上传能正常使用，请在[设置]->[定位服务]->[" + appName + "]，打开定位服务", "定位服务不可用");
    } else {
        Util::showAlertWithTitle("为了保证上传能正常使用，请在[设置]->[隐私]->[照片]->[" + appName + "]，打开照片访问", "照片不可访问");
    }
}

std::int64_t BackupGroupSelectViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(fileList.size());
}

std::shared_ptr<platform::ui::TableViewCell> BackupGroupSelectViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<PhotoListCell>(table.dequeueReusableCell("PhotoListCell"));
    if (!cell) cell = std::make_shared<PhotoListCell>();
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    if (indexPath.row < static_cast<std::int64_t>(fileList.size())) {
        auto group = fileList[static_cast<std::size_t>(indexPath.row)];
        cell->setAssetsGroup(group);
        std::weak_ptr<BackupGroupSelectViewController> weak =
            std::static_pointer_cast<BackupGroupSelectViewController>(shared_from_this());
        // Set on each binding, so a reused cell drops the block of its former album. The block
        // captures the album and not the row, and so still means the right one after the list has
        // shifted.
        cell->setGroupSwitchBlock([weak, group](bool on) {
            // The flag changes at once, so a reload that happens before the service has answered
            // keeps the switch where the user put it.
            AssetsGroupPhotoList::setIsSelect(group, on);
            // The background queue is needed because setLibrarySelectAlbum waits for the main
            // queue.
            platform::DispatchQueue::global()->async([weak, group] {
                if (auto self = weak.lock()) self->setLibrarySelectAlbum(group);
                platform::DispatchQueue::main()->async([weak] {
                    if (auto self = weak.lock()) self->tableView->reloadData();
                });
            });
        });
    }
    return cell;
}

void BackupGroupSelectViewController::addNotify() {
    // The screen can appear again without having disappeared; the flag keeps it from subscribing
    // twice and handling each notification twice.
    if (bAddNotify) return;
    bAddNotify = true;
    std::weak_ptr<BackupGroupSelectViewController> weak =
        std::static_pointer_cast<BackupGroupSelectViewController>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    notifyTokens_.push_back(center.observe(UMCurWatchGroupsLoadFinishedNotification, nullptr, [weak](const platform::Notification& note) {
        std::optional<std::vector<std::string>> urls;
        // A missing object stays "no list", while an empty array becomes an empty list. Both count
        // as loaded, and the table is then drawn with the switches off.
        if (const auto* list = static_cast<const platform::Value*>(note.object)) {
            urls.emplace();
            for (const auto& url : list->array()) urls->push_back(url.toText());
        }
        groupSelectOnMain([weak, urls] {
            auto self = weak.lock();
            if (!self) return;
            self->bCurGroupsLoad = true;
            self->curGroupUrls = urls;
            self->reloadTableView(self->assetGroups);
        });
    }));
    notifyTokens_.push_back(center.observe(UMDidAddAssetsGroupNotification, nullptr, [weak](const platform::Notification& note) {
        const auto* posted = static_cast<const platform::AssetsGroup*>(note.object);
        if (!posted) return;
        // The album outlives the delivery only as a copy.
        auto group = std::make_shared<const platform::AssetsGroup>(*posted);
        // Read here and captured by value, because the note is only a reference into the delivery
        // and the work may run later.
        const bool watched = note.userInfo.at(UMWatchKey).toBool();
        groupSelectOnMain([weak, group, watched] {
            auto self = weak.lock();
            if (!self) return;
            // The notification has two meanings. Watched: the URL joins the watched list, created
            // here if there is none yet, and the switch turns on. Not watched: the album itself is
            // new in the library and gets a row. In both cases a repeat is ignored.
            if (watched) {
                if (self->curGroupUrls && Util::findGroupUrl(group->url, *self->curGroupUrls)) return;
                if (!self->curGroupUrls) self->curGroupUrls.emplace();
                self->curGroupUrls->push_back(group->url);
            } else {
                if (self->containsGroupUrl(group->url)) return;
                self->assetGroups.push_back(group);
            }
            self->reloadTableView(self->assetGroups);
        });
    }));
    notifyTokens_.push_back(center.observe(UMDidRemoveAssetsGroupFinishedNotification, nullptr, [weak](const platform::Notification& note) {
        const auto* posted = static_cast<const platform::Value*>(note.object);
        if (!posted) return;
        const std::string url = posted->toText();
        const bool deleted = note.userInfo.at(UMDeleteKey).toBool();
        groupSelectOnMain([weak, url, deleted] {
            auto self = weak.lock();
            if (!self) return;
            if (self->curGroupUrls) Util::removeGroupUrl(url, *self->curGroupUrls);
            // An album that is merely no longer watched keeps its row and only its switch goes
            // off; a deleted one loses the row as well.
            if (deleted) self->removeGroupByUrl(url);
            self->reloadTableView(self->assetGroups);
        });
    }));
}

void BackupGroupSelectViewController::removeNotify() {
    if (!bAddNotify) return;
    // Clearing the flag along with the tokens lets the next viewWillAppear subscribe afresh.
    bAddNotify = false;
    notifyTokens_.clear();
}
