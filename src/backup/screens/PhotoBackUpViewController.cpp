#include "backup/screens/PhotoBackUpViewController.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "CmnLib/AnimationBlocks.h"
#include "backup/BackupScreens.h"
#include "backup/screens/BackupDateImageListWorkerViewController.h"
#include "backup/screens/BackupedAssetListWorkerViewController.h"
#include "backup/screens/PhotoManualBackupViewController.h"
#include "backup/PhotoAutoBackupService.h"
#include "backup/screens/PhotoBackupSettingViewController.h"
#include "platform/device/device.h"
#include "storage/FileSystemHelper.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/graphics/font.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/switch.h"
#include "platform/ui/view.h"
#include "UI/CommonUI/widgets/Buttons.h"
#include "platform/ui/toolbar.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"
#include "transfer/screens/TransferControl.h"
#include "transfer/screens/TransferEntranceView.h"
#include "CmnLib/Swizzle.h"

CV_REGISTER_CLASS(PhotoBackUpViewController, "PhotoBackUpViewController", "CloudBaseController");

CV_DECLARE_METHODS("PhotoBackUpViewController::autoBackupSwtich", "PhotoBackUpViewController::manualBackup", "PhotoBackUpViewController::deleteBackupedLocalAssets");

namespace {

constexpr const char* kPhotoBackUpSimpleCell = "PhotoBackUpSimpleTableViewCell";
constexpr std::int64_t kBackupImageSystemFolderId = -20001;
constexpr const char* kPhotoBackUpSimple2Cell = "PhotoBackUpSimple2TableViewCell";

CV_REGISTER_NIB(kPhotoBackUpSimpleCell, [](const auto&) {
    return platform::ui::Nib::Objects{std::make_shared<PhotoBackUpSimpleTableViewCell>()};
});
CV_REGISTER_NIB(kPhotoBackUpSimple2Cell, [](const auto&) {
    return platform::ui::Nib::Objects{std::make_shared<PhotoBackUpSimple2TableViewCell>()};
});

std::string photoBackUpCountText(std::int64_t count) {
    char text[64];
    std::snprintf(text, sizeof text, "还有%lld张照片未备份", static_cast<long long>(count));
    return text;
}

PhotoAutoBackupService& photoBackUpService() { return PhotoAutoBackupService::instance(); }

}  // namespace

// --- Cells.

PhotoBackUpSimpleTableViewCell::PhotoBackUpSimpleTableViewCell() {
    titleLabel = std::make_shared<platform::ui::Label>();
    actionSwitch = std::make_shared<platform::ui::Switch>();
    leftArrow = std::make_shared<platform::ui::ImageView>();
    leftArrow->setImage(platform::Image::named("arrow"));
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{titleLabel, actionSwitch, leftArrow})
        contentView()->addSubview(view);
}

void PhotoBackUpSimpleTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    const double switchWidth = platform::ui::Switch::kSize.width;
    actionSwitch->setFrame({bounds.size.width - 15 - switchWidth, (bounds.size.height - platform::ui::Switch::kSize.height) / 2,
                            switchWidth, platform::ui::Switch::kSize.height});
    leftArrow->setFrame({bounds.size.width - 15 - 8, (bounds.size.height - 13) / 2, 8, 13});
    leftArrow->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    titleLabel->setFrame({15, 0, bounds.size.width - 30 - switchWidth, bounds.size.height});
}

PhotoBackUpSimple2TableViewCell::PhotoBackUpSimple2TableViewCell() {
    descriptionLabel = std::make_shared<platform::ui::Label>();
    descriptionLabel->setNumberOfLines(0);
    // Small enough for the whole description in the row's two lines under the title.
    descriptionLabel->setFont(platform::Font::system(12));
    descriptionLabel->setTextColor(Util::colorFromHexRGB("888888"));
    contentView()->addSubview(descriptionLabel);
}

void PhotoBackUpSimple2TableViewCell::layoutSubviews() {
    PhotoBackUpSimpleTableViewCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    titleLabel->setFrame({15, 10, bounds.size.width - 30, 20});
    // Top: 4 points under the title; trailing edge: 15 points before the switch.
    const double top = titleLabel->frame().origin.y + titleLabel->frame().size.height + 4;
    descriptionLabel->setFrame({15, top, actionSwitch->frame().origin.x - 15 - 15, bounds.size.height - top - 6});
}

// --- Screen.

PhotoBackUpViewController::PhotoBackUpViewController() = default;

PhotoBackUpViewController::~PhotoBackUpViewController() = default;

void PhotoBackUpViewController::loadView() {
    using namespace platform::ui;
    auto root = makeControllerView();
    root->setBackgroundColor(platform::Color::rgb(242, 242, 242));
    contentScorllView = std::make_shared<ScrollView>(root->bounds());
    root->addSubview(contentScorllView);
    topContentView = std::make_shared<View>(platform::Rect{0, 0, root->bounds().size.width, 260});
    topContentView->setBackgroundColor(platform::Color::white());
    contentScorllView->addSubview(topContentView);

    imgContainer = std::make_shared<View>(platform::Rect{(topContentView->frame().size.width - 200) / 2, 20, 200, 200});
    backupingImgView = std::make_shared<ImageView>(platform::Rect{5, 5, 190, 190});
    progressImgView = std::make_shared<ImageView>(platform::Rect{0, 0, 200, 200});
    progressImgView->setImage(platform::Image::named("backup_progress"));
    progressImgView->setHidden(true);
    imgContainer->addSubview(backupingImgView);
    imgContainer->addSubview(progressImgView);
    topContentView->addSubview(imgContainer);

    const double width = topContentView->frame().size.width;
    const auto makeLabel = [&](double y) {
        auto label = std::make_shared<Label>(platform::Rect{15, y, width - 30, 20});
        label->setTextAlignment(platform::TextAlignment::Center);
        topContentView->addSubview(label);
        return label;
    };
    backupCountLabel = makeLabel(226);
    backupTipLabel = makeLabel(100);
    backupTimeLabel = makeLabel(130);
    networkTipLabel = makeLabel(100);
    networkTipLabel->setText("当前网络不可用，暂停为您备份");
    networkTipLabel->setHidden(true);

    userPauseView = std::make_shared<View>(platform::Rect{0, 0, width, 260});
    userPauseView->setHidden(true);
    pauseBackupCountLabel = std::make_shared<Label>(platform::Rect{15, 130, width - 30, 20});
    auto pauseText = std::make_shared<Label>(platform::Rect{15, 100, width - 30, 20});
    pauseText->setText("已暂停备份");
    userPauseView->addSubview(pauseText);
    userPauseView->addSubview(pauseBackupCountLabel);
    topContentView->addSubview(userPauseView);

    bottomTable = std::make_shared<TableView>(platform::Rect{0, 260, width, 0});
    contentScorllView->addSubview(bottomTable);
    tableTopLine = std::make_shared<View>(platform::Rect{0, 260.5, width, 0.5});
    tableTopLine->setBackgroundColor(Util::colorFromHexRGB("dddddd"));
    contentScorllView->addSubview(tableTopLine);
    setView(root);
}

void PhotoBackUpViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    cellList.clear();
    backupingImgView->layer()->setCornerRadius(95);
    backupingImgView->setClipsToBounds(true);
    auto self = std::static_pointer_cast<PhotoBackUpViewController>(shared_from_this());
    bottomTable->setDelegate(std::shared_ptr<platform::ui::TableViewDelegate>(self, self.get()));
    bottomTable->setDataSource(std::shared_ptr<platform::ui::TableViewDataSource>(self, self.get()));
    bottomTable->setScrollEnabled(false);
}

void PhotoBackUpViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()), false, {},
                                                                   Util::defaultNavigationBarImage());
    if (const auto navigation = navigationController(); navigation && navigation->topViewController().get() == this)
        navigation->setNavigationBarHidden(false, false);
    setTitle("照片备份");
    checkPhotoBackupCount();
    addNotify();
    buildRightItems();
}

void PhotoBackUpViewController::buildRightItems() {
    using platform::ui::BarButtonItem;
    const auto self = std::static_pointer_cast<PhotoBackUpViewController>(shared_from_this());
    const std::weak_ptr<PhotoBackUpViewController> weak = self;

    // The transfer list's entrance, made once per screen and moved into each new item.
    auto transferView = std::make_shared<platform::ui::View>(platform::Rect{0, 0, 40, 40});
    auto& transfers = TransferControl_iphone::instance();
    if (transEntrance)
        transEntrance->removeFromSuperview();
    else
        transEntrance = transfers.createTransferEntranceView();
    std::shared_ptr<BarButtonItem> transferItem;
    if (transEntrance) {
        transEntrance->setHidden(false);
        transEntrance->setCenter({20, 20});
        transferView->addSubview(transEntrance);
        transferItem = std::make_shared<BarButtonItem>(transferView);
        transferItem->setStyle(platform::ui::BarButtonItemStyle::Bordered);
        transfers.refreshTransCount();
    }

    auto settingItem = makeBackupSettingItem(self, "clickSetting:", [weak] {
        if (auto screen = weak.lock()) screen->clickSetting();
    });

    const double space = isRunningOniPhone6Plus() ? 18 : 15;
    auto toolbar = std::make_shared<TransparentToolbar>(platform::Rect{0, 0, 80 + 3 * space, 40});
    toolbar->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    toolbar->setTintColor(Util::defaultNavigationBarColor());
    std::vector<std::shared_ptr<BarButtonItem>> items{BarButtonItem::flexibleSpace(), BarButtonItem::fixedSpace(space),
                                                      BarButtonItem::fixedSpace(space), BarButtonItem::flexibleSpace(),
                                                      transferItem ? transferItem : BarButtonItem::fixedSpace(40),
                                                      BarButtonItem::flexibleSpace(), BarButtonItem::fixedSpace(space),
                                                      BarButtonItem::flexibleSpace(), settingItem,
                                                      BarButtonItem::flexibleSpace()};
    toolbar->setItems(std::move(items));
    const double edge = platform::Device::systemVersionNumber() >= 7.0 ? -16 : -4;
    navigationItem()->setRightBarButtonItems({BarButtonItem::fixedSpace(edge), std::make_shared<BarButtonItem>(toolbar)});
}

void PhotoBackUpViewController::viewDidAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewDidAppear", [&](bool a) { CloudBaseController::viewDidAppear(a); }, animated);
    reload();
}

void PhotoBackUpViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewDidDisappear", [&](bool a) { CloudBaseController::viewDidDisappear(a); }, animated);
    removeNotify();
}

// --- Rows.

PhotoCellItem& PhotoBackUpViewController::autoBackupItem() {
    if (!autoBackupItem_) {
        autoBackupItem_ = PhotoCellItem{};
        auto& item = *autoBackupItem_;
        item.cellName = kPhotoBackUpSimple2Cell;
        item.title = "自动备份";
        // The folder this device uploads into: "iPad相册" on a tablet.
        item.descriptionText =
            "接入Wi-Fi且电量高于20%时将自动备份照片到：云盘/我的相册/" + FileSystemHelper::longliveUploadFolderName();
        item.switchShow = true;
        item.isShow = true;
        item.height = 83.5;
        item.switchSelector = "autoBackupSwtich:";
    }
    autoBackupItem_->switchValue = photoBackUpService().enableAutoBackup();
    return *autoBackupItem_;
}

PhotoCellItem& PhotoBackUpViewController::manulBackupItem() {
    if (!manulBackupItem_) {
        manulBackupItem_ = PhotoCellItem{};
        auto& item = *manulBackupItem_;
        item.cellName = kPhotoBackUpSimpleCell;
        item.title = "手动备份";
        item.arrowShow = true;
        item.height = 44;
        item.actionSelector = "manualBackup:";
    }
    manulBackupItem_->isShow = !photoBackUpService().enableAutoBackup();
    return *manulBackupItem_;
}

PhotoCellItem& PhotoBackUpViewController::checkBackupItem() {
    if (!checkBackupItem_) {
        checkBackupItem_ = PhotoCellItem{};
        auto& item = *checkBackupItem_;
        item.cellName = kPhotoBackUpSimpleCell;
        item.title = "查看已备份照片";
        item.arrowShow = true;
        item.isShow = true;
        item.height = 44;
        item.actionSelector = "enterPhotosFolder:";
    }
    return *checkBackupItem_;
}

PhotoCellItem& PhotoBackUpViewController::deleteBackupItem() {
    if (!deleteBackupItem_) {
        deleteBackupItem_ = PhotoCellItem{};
        auto& item = *deleteBackupItem_;
        item.cellName = kPhotoBackUpSimple2Cell;
        item.title = "删除已完成备份照片";
        item.descriptionText = "释放手机储存空间\n";
        item.arrowShow = true;
        item.isShow = platform::Device::systemVersionNumber() >= 8.0;
        item.height = 64;
        item.actionSelector = "deleteBackupedLocalAssets:";
    }
    return *deleteBackupItem_;
}

std::vector<PhotoCellItem*> PhotoBackUpViewController::getItemList() {
    return {&autoBackupItem(), &manulBackupItem(), &checkBackupItem(), &deleteBackupItem()};
}

void PhotoBackUpViewController::reload() {
    loadViewIfNeeded();
    const auto items = getItemList();
    cellList.clear();
    const auto owner = shared_from_this();
    std::weak_ptr<PhotoBackUpViewController> weak = std::static_pointer_cast<PhotoBackUpViewController>(owner);
    for (const PhotoCellItem* item : items) {
        if (!item->isShow) continue;
        auto cell = platform::ui::Nib::instantiate<PhotoBackUpSimpleTableViewCell>(item->cellName, owner);
        cell->titleLabel->setText(item->title);
        cell->leftArrow->setHidden(!item->arrowShow);
        cell->actionSwitch->setHidden(!item->switchShow);
        cell->actionSwitch->setOn(item->switchValue);
        cell->actionSwitch->setAccessibilityLabel(item->title);   // the switch is named by its row
        cell->height = item->height == 0 ? 44 : item->height;
        if (auto twoLine = std::dynamic_pointer_cast<PhotoBackUpSimple2TableViewCell>(cell))
            twoLine->descriptionLabel->setText(item->descriptionText);
        if (!item->switchSelector.empty()) {
            cell->actionSwitch->addTarget(owner, item->switchSelector, platform::ui::ControlEvents::ValueChanged,
                                          [weak, sender = std::weak_ptr(cell->actionSwitch)](auto&&...) {
                                              auto self = weak.lock();
                                              auto control = sender.lock();
                                              if (self && control) self->autoBackupSwtich(*control);
                                          });
        }
        if (!item->actionSelector.empty()) {
            auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
            tap->addTarget(owner, [weak, selector = item->actionSelector](platform::ui::GestureRecognizer&) {
                if (auto self = weak.lock()) self->runRowAction(selector);
            });
            cell->addGestureRecognizer(tap);
        }
        cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
        cellList.push_back(std::move(cell));
    }
    bottomTable->reloadData();

    double rowsHeight = 0;
    for (const auto& cell : cellList) rowsHeight += cell->height;
    const auto scrollSize = contentScorllView->bounds().size;
    const auto top = topContentView->frame();
    const double contentHeight = std::max(top.origin.y + top.size.height + rowsHeight + 0.5, scrollSize.height);
    contentScorllView->setContentSize({scrollSize.width, contentHeight});
    bottomTable->setFrame({0, contentHeight - rowsHeight, scrollSize.width, rowsHeight});
    auto line = tableTopLine->frame();
    line.origin.y = bottomTable->frame().origin.y + 0.5;
    tableTopLine->setFrame(line);
}

void PhotoBackUpViewController::runRowAction(const std::string& selector) {
    if (selector == "manualBackup:") manualBackup();
    else if (selector == "enterPhotosFolder:") enterPhotosFolder();
    else if (selector == "deleteBackupedLocalAssets:") deleteBackupedLocalAssets();
}

std::int64_t PhotoBackUpViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(cellList.size());
}

std::shared_ptr<platform::ui::TableViewCell> PhotoBackUpViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& indexPath) {
    return cellList.at(static_cast<std::size_t>(indexPath.row));
}

std::optional<double> PhotoBackUpViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                                   const platform::ui::IndexPath& indexPath) {
    return cellList.at(static_cast<std::size_t>(indexPath.row))->height;
}

// --- Status area.

void PhotoBackUpViewController::setPhotoBackupProgress() {
    std::weak_ptr<PhotoBackUpViewController> weak = std::static_pointer_cast<PhotoBackUpViewController>(shared_from_this());
    photoBackUpService().getBackupProgress(
        [weak](std::int64_t count, std::int64_t userAction, bool checking, std::optional<platform::Date> date) {
            platform::DispatchQueue::main()->async([weak, count, userAction, checking, date] {
                if (auto self = weak.lock()) self->processPhotoBackupProgress(count, userAction, checking, date);
            });
        });
}

void PhotoBackUpViewController::showTimeLine(std::optional<platform::Date> backupDate) {
    if (backupDate) {
        backupTimeLabel->setText("最近一次备份时间 " + Util::textForDate(backupDate).value_or(""));
        backupTimeLabel->setHidden(false);
    } else {
        backupTimeLabel->setHidden(true);
    }
}

void PhotoBackUpViewController::processPhotoBackupProgress(std::int64_t count, std::int64_t userActionState, bool checking,
                                                           std::optional<platform::Date> bakupDate) {
    loadViewIfNeeded();
    auto& service = photoBackUpService();
    const bool enabled = service.enableAutoBackup();
    if (userActionState == 1 && enabled) {
        userPauseView->setHidden(false);
        for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{
                 backupTipLabel, backupTimeLabel, networkTipLabel, imgContainer, backupCountLabel})
            view->setHidden(true);
        stopProgressAnimation();
        pauseBackupCountLabel->setHidden(count < 1);
        if (count >= 1) pauseBackupCountLabel->setText(photoBackUpCountText(count));
        return;
    }
    userPauseView->setHidden(true);
    if (count >= 1) {
        if (service.shouldCharge()) {
            processBatteryTooLow("请连接电源", bakupDate);
        } else if (service.batteryTooLow()) {
            processBatteryTooLow("您的电量低于20%，暂停为您备份", bakupDate);
        } else {
            backupTipLabel->setHidden(true);
            backupTimeLabel->setHidden(true);
            networkTipLabel->setHidden(true);
            imgContainer->setHidden(false);
            if (const auto asset = service.getUploadingAsset()) backupingImgView->setImage(asset->aspectRatioThumbnail());
            startProgressAnimation();
            backupCountLabel->setHidden(false);
            backupCountLabel->setText(photoBackUpCountText(count));
        }
        return;
    }
    stopProgressAnimation();
    if (!service.enableAutoBackup()) {
        imgContainer->setHidden(true);
        backupCountLabel->setHidden(true);
        networkTipLabel->setHidden(true);
        backupTipLabel->setHidden(false);
        backupTipLabel->setText("开启自动备份，备份照片到云端");
        showTimeLine(bakupDate);
    } else if (service.shouldCharge()) {
        processBatteryTooLow("请连接电源", bakupDate);
    } else if (service.batteryTooLow()) {
        processBatteryTooLow("您的电量低于20%，暂停为您备份", bakupDate);
    } else if (service.canUseNetWork()) {
        setCheckingState(checking, bakupDate);
    } else {
        imgContainer->setHidden(true);
        backupCountLabel->setHidden(true);
        networkTipLabel->setHidden(false);
        backupTipLabel->setHidden(true);
        backupTimeLabel->setHidden(true);
    }
}

void PhotoBackUpViewController::processBatteryTooLow(const std::string& text, std::optional<platform::Date> backupDate) {
    imgContainer->setHidden(true);
    backupingImgView->setImage({});
    backupCountLabel->setHidden(true);
    networkTipLabel->setHidden(true);
    backupTipLabel->setHidden(false);
    backupTipLabel->setText(text);
    showTimeLine(backupDate);
}

void PhotoBackUpViewController::setCheckingState(bool checking, std::optional<platform::Date> backupDate) {
    if (checking) {
        imgContainer->setHidden(false);
        backupingImgView->setImage({});
        backupCountLabel->setHidden(false);
        backupCountLabel->setText("正在读取待备份照片张数");
        networkTipLabel->setHidden(true);
        backupTipLabel->setHidden(true);
        backupTimeLabel->setHidden(true);
    } else {
        imgContainer->setHidden(true);
        backupCountLabel->setHidden(true);
        networkTipLabel->setHidden(true);
        backupTipLabel->setHidden(false);
        backupTipLabel->setText("您没有需要备份的照片");
        showTimeLine(backupDate);
    }
}

void PhotoBackUpViewController::startProgressAnimation() {
    if (progCirAnim) return;
    auto animation = std::make_shared<platform::ui::BasicAnimation>("transform.rotation.z");
    animation->fromValue = 0.0;
    animation->toValue = static_cast<double>(6.2831855F);
    animation->duration = 1.0;
    animation->repeatCount = std::numeric_limits<double>::infinity();
    animation->removedOnCompletion = false;
    progCirAnim = animation;
    std::weak_ptr<PhotoBackUpViewController> weak = std::static_pointer_cast<PhotoBackUpViewController>(shared_from_this());
    addAnimation(
        *progressImgView->layer(), animation, kCircleProgressAnimationKey,
        [weak] {
            if (auto self = weak.lock()) self->progressImgView->setHidden(false);
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            self->progressImgView->layer()->removeAnimationForKey(kCircleProgressAnimationKey);
            self->progCirAnim.reset();
            self->progressImgView->setHidden(true);
        });
}

void PhotoBackUpViewController::stopProgressAnimation() {
    progressImgView->layer()->removeAnimationForKey(kCircleProgressAnimationKey);
    progressImgView->setHidden(true);
    progCirAnim.reset();
}

// --- Actions.

void PhotoBackUpViewController::autoBackupSwtich(platform::ui::Switch& sender) {
    platform::Interceptors::run<void(PhotoBackUpViewController&, platform::ui::Switch&)>(
        className(), "PhotoBackUpViewController::autoBackupSwtich",
        [](PhotoBackUpViewController& self, platform::ui::Switch& control) {
            auto& service = photoBackUpService();
            if (control.isOn()) {
                auto held = std::static_pointer_cast<platform::ui::Switch>(control.shared_from_this());
                service.checkBackgroundFetchEnable([held](bool available) {
                    if (!available) held->setOn(false);
                    else photoBackUpService().setEnableAutoBackup(held->isOn());
                });
            } else {
                service.setEnableAutoBackup(false);
            }
            self.reload();
        },
        *this, sender);
}

void PhotoBackUpViewController::manualBackup() {
    platform::Interceptors::run<void(PhotoBackUpViewController&)>(
        className(), "PhotoBackUpViewController::manualBackup", [](PhotoBackUpViewController& self) {
            const auto navigation = self.navigationController();
            if (!navigation) return;
            if (auto screen = PhotoManualBackupViewController::initManualBackupView(self.llPhotoFolderId,
                                                                                   kBackupImageSystemFolderId))
                navigation->pushViewController(std::move(screen), true);
        },
        *this);
}

void PhotoBackUpViewController::enterPhotosFolder() {
    if (const auto navigation = navigationController())
        navigation->pushViewController(
            BackupDateImageListWorkerViewController::initLoadFolderId(llPhotoFolderId, kBackupImageSystemFolderId), true);
}

void PhotoBackUpViewController::deleteBackupedLocalAssets() {
    platform::Interceptors::run<void(PhotoBackUpViewController&)>(
        className(), "PhotoBackUpViewController::deleteBackupedLocalAssets", [](PhotoBackUpViewController& self) {
            if (self.navigationController())
                self.navigationController()->pushViewController(BackupedAssetListWorkerViewController::initAssetList(), true);
        },
        *this);
}

void PhotoBackUpViewController::clickSetting() {
    if (const auto navigation = navigationController())
        navigation->pushViewController(PhotoBackupSettingViewController::initSetting(false), true);
}

// --- Notifications.

void PhotoBackUpViewController::addNotify() {
    if (bAddNotify) return;
    bAddNotify = true;
    std::weak_ptr<PhotoBackUpViewController> weak = std::static_pointer_cast<PhotoBackUpViewController>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto progress = [weak](const platform::Notification&) {
        const auto run = [weak] {
            if (auto self = weak.lock()) self->setPhotoBackupProgress();
        };
        if (platform::RunLoop::isMainThread()) run();
        else platform::DispatchQueue::main()->async(run);
    };
    notifyTokens_.push_back(center.observe(UMPhotoAutoBackupChangeNotification, nullptr, progress));
    notifyTokens_.push_back(center.observe(PhotoAutoBackupUserActionStateChangeNotification, nullptr, progress));
    notifyTokens_.push_back(center.observe(PhotoAutoBackupEnableStateChangedNotification, nullptr, [weak](const platform::Notification&) {
        const auto run = [weak] {
            if (auto self = weak.lock()) self->reload();
        };
        if (platform::RunLoop::isMainThread()) run();
        else platform::DispatchQueue::main()->async(run);
    }));
}

void PhotoBackUpViewController::removeNotify() {
    if (!bAddNotify) return;
    bAddNotify = false;
    notifyTokens_.clear();
}

std::shared_ptr<platform::ui::BarButtonItem> makeBackupSettingItem(const std::shared_ptr<platform::Object>& target,
                                                                   const std::string& action, std::function<void()> tap) {
    auto settingView = std::make_shared<platform::ui::View>(platform::Rect{0, 0, 40, 40});
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom);
    button->setImage(platform::Image::named("backup_setting"));
    button->setImage(platform::Image::named("backup_setting_hi"), platform::ui::ControlState::Highlighted);
    button->setAdjustsImageWhenHighlighted(false);
    button->setAdjustsImageWhenDisabled(false);
    button->sizeToFit();
    button->setFrame(settingView->bounds());
    button->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    button->setAccessibilityLabel("设置");
    button->addTarget(target, action, platform::ui::ControlEvents::TouchUpInside,
                      [tap = std::move(tap)](auto&&...) { if (tap) tap(); });
    settingView->addSubview(button);
    auto item = std::make_shared<platform::ui::BarButtonItem>(settingView);
    item->setStyle(platform::ui::BarButtonItemStyle::Bordered);
    return item;
}
