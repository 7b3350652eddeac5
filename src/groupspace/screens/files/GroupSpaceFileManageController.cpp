#include "groupspace/screens/files/GroupSpaceFileManageController.h"

#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/controls/CLSegmentedViewController.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/screens/activity/GroupSpaceDynamicListWorkerViewController.h"
#include "groupspace/screens/files/GroupSpaceFileListWorkerViewController.h"
#include "kesto/KestoSegmentedControl.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/view.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(GroupSpaceFileManageController, "GroupSpaceFileManageController", "CloudBaseController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

constexpr double kBarBottom = 0;       // the view starts below the navigation bar
constexpr double kControlStrip = 44;   // the strip of the segment control

}  // namespace

CV_REGISTER_NIB(GroupSpaceFileManageController::kNibName, [](const std::shared_ptr<platform::Object>& owner) {
    const auto screen = std::dynamic_pointer_cast<GroupSpaceFileManageController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(Color::rgb(248, 248, 248));
    auto strip = std::make_shared<View>(Rect(0, kBarBottom, 320, kControlStrip));
    strip->setAutoresizingMask(View::FlexibleWidth);
    strip->setBackgroundColor(Color::white());
    auto control = std::make_shared<View>(Rect(60, 7, 200, 30));
    control->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    strip->addSubview(control);
    auto line = std::make_shared<View>(Rect(0, kControlStrip - 0.5, 320, 0.5));
    line->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    line->setBackgroundColor(Color::rgb(226, 226, 226));
    strip->addSubview(line);
    auto content = std::make_shared<View>(Rect(0, kBarBottom + kControlStrip, 320, 568 - kBarBottom - kControlStrip));
    content->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    content->setClipsToBounds(true);
    root->addSubview(content);
    root->addSubview(strip);
    if (screen) {
        screen->setView(root);
        screen->controlView = control;
        screen->contentView = content;
    }
    return platform::ui::Nib::Objects{root};
});

// --- GroupSpaceSegmentidControl

GroupSpaceSegmentidControl::GroupSpaceSegmentidControl(std::int64_t folder, std::int64_t group, std::string name,
                                                       std::string number)
    : folderId(folder), groupSpaceId(group), groupName(std::move(name)), groupNumber(std::move(number)) {}

std::shared_ptr<GroupSpaceFileListWorkerViewController> GroupSpaceSegmentidControl::groupSpaceFileListWVC() const {
    auto root = std::make_shared<CARespFile>();
    root->fileName = groupName;
    root->fileId = folderId;
    auto list = GroupSpaceFileListWorkerViewController::initLoadFolder(root, 0);
    list->groupSpaceName = groupName;
    list->groupSpaceId = groupSpaceId;
    list->groupSpaceNumber = groupNumber;
    return list;
}

// --- GroupSpaceFileManageController

GroupSpaceFileManageController::GroupSpaceFileManageController(std::int64_t folderId, std::int64_t id, std::string name,
                                                               std::string number)
    : CloudBaseController(kNibName), groupSpaceId(id), groupSpaceName(name), groupNumber(number) {
    spaceSegmetCtrl = std::make_shared<GroupSpaceSegmentidControl>(folderId, id, std::move(name), std::move(number));
}

GroupSpaceFileManageController::~GroupSpaceFileManageController() {
    groupSpaceName.clear();
    groupNumber.clear();
    spaceSegmetCtrl.reset();
    removeNotification();
}

std::shared_ptr<GroupSpaceFileManageController> GroupSpaceFileManageController::initWithListSpaceInfo(
    const std::shared_ptr<CARespGetNewGroupSpaceInfo>& record) {
    if (!record) return nullptr;
    auto container = std::make_shared<GroupSpaceFileManageController>(
        record->folderId, record->groupSpaceId, record->groupName.value_or(""), record->groupNumber.value_or(""));
    container->listSpaceInf = record;
    return container;
}

std::optional<std::vector<std::shared_ptr<platform::ui::BarButtonItem>>> GroupSpaceFileManageController::topRightItemsOf(
    const std::shared_ptr<platform::ui::ViewController>& screen) {
    if (const auto list = std::dynamic_pointer_cast<GroupSpaceFileListWorkerViewController>(screen))
        return list->getTopRightBarItems();
    if (const auto feed = std::dynamic_pointer_cast<GroupSpaceDynamicListWorkerViewController>(screen))
        return feed->getTopRightBarItems();
    return std::nullopt;
}

const std::vector<std::shared_ptr<CLSegmentedItem>>& GroupSpaceFileManageController::items() {
    if (!items_.empty()) return items_;
    const std::weak_ptr<GroupSpaceFileManageController> weak =
        std::static_pointer_cast<GroupSpaceFileManageController>(shared_from_this());
    auto onSwitch = [weak](std::int64_t, std::int64_t, const std::shared_ptr<CLSegmentedItem>& fromItem,
                           const std::shared_ptr<CLSegmentedItem>& toItem) {
        const auto self = weak.lock();
        if (!self) return true;
        const auto to = toItem ? toItem->controller() : nullptr;
        if (const auto rightItems = topRightItemsOf(to)) self->navigationItem()->setRightBarButtonItems(*rightItems);
        // The page leaving disappears and the new one appears (the file list loads on its first).
        if (self->isShown() && fromItem && fromItem->controller() && fromItem->controller() != to) {
            fromItem->controller()->beginAppearanceTransition(false, false);
            fromItem->controller()->endAppearanceTransition();
        }
        if (self->isShown() && to && (!fromItem || fromItem->controller() != to)) {
            to->beginAppearanceTransition(true, false);
            to->endAppearanceTransition();
        }
        return true;
    };
    items_.push_back(CLSegmentedItem::makeItemWithTitle("动态", getGroupSpaceDynamicListViewController(), onSwitch));
    items_.push_back(CLSegmentedItem::makeItemWithTitle("列表", groupSpaceFileListWVC(), onSwitch));
    return items_;
}

std::shared_ptr<GroupSpaceFileListWorkerViewController> GroupSpaceFileManageController::groupSpaceFileListWVC() {
    if (fileList_) return fileList_;
    auto root = std::make_shared<CARespFile>();
    root->fileName = groupSpaceName;
    root->fileId = listSpaceInf ? listSpaceInf->folderId : 0;
    fileList_ = GroupSpaceFileListWorkerViewController::initLoadFolder(root, 0);
    fileList_->groupSpaceName = groupSpaceName;
    fileList_->groupSpaceId = groupSpaceId;
    fileList_->groupSpaceNumber = groupNumber;
    return fileList_;
}

std::shared_ptr<platform::ui::ViewController> GroupSpaceFileManageController::getGroupSpaceDynamicListViewController() {
    if (dynamicList_) return dynamicList_;
    auto feed = std::make_shared<GroupSpaceDynamicListWorkerViewController>();
    feed->setGroupSpaceId(groupSpaceId);
    dynamicList_ = feed;
    return dynamicList_;
}

std::int64_t GroupSpaceFileManageController::getSegmentInitSeletedIndex() const {
    return listSpaceInf && listSpaceInf->hasNew == 1 ? 0 : 1;
}

void GroupSpaceFileManageController::viewDidLoad() {
    CloudBaseController::viewDidLoad();
    setTitle(groupSpaceName);
    std::vector<std::shared_ptr<platform::Object>> objects(items().begin(), items().end());
    segmentedViewController = CLSegmentedViewController::initWithParentViewController(
        std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()), controlView.lock(), contentView,
        objects, getSegmentInitSeletedIndex());
    if (const auto& control = segmentedViewController->controlView()) {
        control->setSelectSegBackGroudColor(Util::colorFromHexRGB("3b8fe5"));
        control->setSelectTextColor(Util::colorFromHexRGB("ffffff"));
        control->setUnSelectSegBackGroudColor(Util::colorFromHexRGB("ffffff"));
        control->setUnSelectTextColor(Util::colorFromHexRGB("3b8fe5"));
        control->setSegBorderColor(Util::colorFromHexRGB("3b8fe5"));
        control->setSegLabelTouchColor(Color::clear());
    }
}

void GroupSpaceFileManageController::viewWillAppear(bool animated) {
    CloudBaseController::viewWillAppear(animated);
    initSegmentControl();
    if (const auto navigation = navigationController(); navigation && navigation->visibleViewController().get() == this)
        navigation->setNavigationBarHidden(false, animated);
    updateTitle();
    addNotification();
    getGroupSpaceInfo();
}

void GroupSpaceFileManageController::viewDidAppear(bool animated) {
    CloudBaseController::viewDidAppear(animated);
    if (!segmentedViewController) return;
    const auto item = segmentedViewController->getItemWithIndex(static_cast<std::uint64_t>(segmentedViewController->curItemIndex()));
    if (const auto rightItems = topRightItemsOf(item ? item->controller() : nullptr))
        navigationItem()->setRightBarButtonItems(*rightItems);
}

void GroupSpaceFileManageController::updateTitle() {
    const auto cached = GroupSpaceListManager::instance().getSpaceInfosWithGroupId(groupSpaceId);
    const std::string cachedName = cached ? cached->groupName.value_or("") : std::string();
    setTitle(cachedName.empty() ? groupSpaceName : cachedName);
}

void GroupSpaceFileManageController::addNotification() {
    if (infoObserver_) return;
    const std::weak_ptr<GroupSpaceFileManageController> weak =
        std::static_pointer_cast<GroupSpaceFileManageController>(shared_from_this());
    infoObserver_ = platform::NotificationCenter::defaultCenter().observe(
        GETNEWGROUPSPACEINFONOTIFICATION, nullptr, [weak](const platform::Notification& note) {
            if (const auto self = weak.lock()) self->newGroupSpaceInfoRecode(note);
        });
}

void GroupSpaceFileManageController::newGroupSpaceInfoRecode(const platform::Notification& note) {
    if (!platform::RunLoop::isMainThread()) {
        const std::weak_ptr<GroupSpaceFileManageController> weak =
            std::static_pointer_cast<GroupSpaceFileManageController>(shared_from_this());
        platform::RunLoop::main().post([weak, note] {
            if (const auto self = weak.lock()) self->newGroupSpaceInfoRecode(note);
        });
        return;
    }
    // The answer names its group: another group's failure is not this one's.
    if (note.userInfo.at(GROUPSPACEID).toInt() != groupSpaceId) return;
    const auto error = groupspace::errorOf(note.userInfo);
    if (error && error->code != 0) platform::ui::ToastOverlay::makeToast(Util::mainWindow(), "获取群信息失败", 1.0, "center");
}

void GroupSpaceFileManageController::didMoveToParentViewController(platform::ui::ViewController* parent) {
    CloudBaseController::didMoveToParentViewController(parent);
    GroupSpaceListManager::instance().clearInfosWithGroupId(groupSpaceId);
}

// --- GroupSpaceFolderTracker

FolderTrackerRecords GroupSpaceFolderTracker::getFolderStack(const FolderTrackerScreens& screens) {
    FolderTrackerRecords records;
    for (const auto& screen : screens) {
        if (const auto list = std::dynamic_pointer_cast<GroupSpaceFileListWorkerViewController>(screen)) {
            auto record = std::make_shared<CARespFile>();
            record->fileId = list->currentFolderId;
            record->fileName = list->title();
            records.push_back(std::move(record));
        } else if (const auto container = std::dynamic_pointer_cast<GroupSpaceFileManageController>(screen)) {
            auto record = std::make_shared<CARespFile>();
            if (container->listSpaceInf) {
                record->fileId = container->listSpaceInf->folderId;
                record->fileName = container->listSpaceInf->groupName.value_or("");
            }
            records.push_back(std::move(record));
        }
    }
    return records;
}

void GroupSpaceFileScreens::install() {
    FolderTracker::instance().registerTracker("GroupSpacesRootViewController",
                                              [] { return std::make_unique<GroupSpaceFolderTracker>(); });
}
