/*
 * Lets the user sort photos by swiping them off a stack: up to back up, down to remove, sideways
 * to put off. Each swipe is sent to PhotoManualBackupService, or to a scripted replacement, and
 * the service answers with five complete lists. Those answers come back through answerBlock, which
 * moves them to the main loop and hands them to updateManualBackupData, the one place where new
 * lists are taken in and the stack, segment titles and bottom bar are refreshed. The selected
 * segment decides which list feeds the stack and which swipes are allowed. The same query runs on
 * every appearance and on return to the foreground.
 */
#include "backup/screens/PhotoManualBackupViewController.h"

#include <cstdint>
#include <cstdio>

#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/widgets/TransferNumMax999View.h"
#include "backup/screens/BackupedAssetListWorkerViewController.h"
#include "backup/screens/ManualBackupDateImageListWorkerViewController.h"
#include "backup/screens/PhotoBackUpViewController.h"
#include "backup/screens/PhotoBackupSettingViewController.h"
#include "platform/device/device.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/application_delegate.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/view.h"
#include "storage/UtilUI.h"

namespace {

using ManualInformationList = PhotoManualBackupService::InformationList;
using ManualListsBlock = PhotoManualBackupService::ListsBlock;

constexpr double kManualBottomBarHeight = 60;

// One shared set for the whole process, created on first use and handed out by reference, so a
// change made through ManualBackupScreenServices::current() affects every later call. An empty
// entry means that the real service is used.
ManualBackupScreenServices& manualScreenServices() {
    static ManualBackupScreenServices services;
    return services;
}

void manualQuery(ManualListsBlock block) {
    if (const auto& scripted = manualScreenServices().queryPhotoBackupList) return scripted(std::move(block), true);
    PhotoManualBackupService::instance().queryPhotoBackupList(std::move(block), true);
}

// The service's operation, or the scripted one in its place.
using ManualCall = std::function<void(ManualInformationList, ManualListsBlock)>;
// Chooses per operation: one entry can be scripted while the others still reach the service. The
// returned lambda looks the service instance up when it is called, not when it is made.
ManualCall manualCall(const ManualCall& scripted,
                      void (PhotoManualBackupService::*operation)(ManualInformationList, ManualListsBlock)) {
    if (scripted) return scripted;
    return [operation](ManualInformationList records, ManualListsBlock block) {
        (PhotoManualBackupService::instance().*operation)(std::move(records), std::move(block));
    };
}

std::string manualCountTitle(const char* name, std::size_t count) {
    // An empty list shows the bare name: 0 gives "未备份", 3 gives "未备份(3)".
    if (count == 0) return name;
    return std::string(name) + "(" + std::to_string(count) + ")";
}

// Builds the view tree in code in place of a nib and fills the owner's outlets, which viewDidLoad
// then uses without checking.
platform::ui::Nib::Objects buildManualBackupScreen(const std::shared_ptr<platform::Object>& owner) {
    using namespace platform::ui;
    const auto screenBounds = platform::ui::Screen::main().bounds();
    const double width = screenBounds.size.width;
    const double height = screenBounds.size.height - 64;
    auto root = std::make_shared<View>(platform::Rect{0, 0, width, height});
    root->setBackgroundColor(platform::Color::rgb(242, 242, 242));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);

    auto upBtn = std::make_shared<Button>(ButtonType::Custom);
    upBtn->setFrame({(width - 40) / 2, 8, 40, 40});
    upBtn->setImage(platform::Image::named("manual_backup_up"));
    upBtn->setAccessibilityLabel("备份");
    upBtn->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    auto upLab = std::make_shared<Label>(platform::Rect{15, 48, width - 30, 20});
    upLab->setTextAlignment(platform::TextAlignment::Center);
    upLab->setFont(platform::Font::system(13));
    upLab->setTextColor(platform::Color::rgb(65, 134, 204));
    // The tap recognizer attached to this label further down depends on the label receiving
    // touches.
    upLab->setUserInteractionEnabled(true);
    upLab->setAutoresizingMask(View::FlexibleWidth);

    const double stackTop = 72;
    // The stack fills what the header and the bar leave, with 8 points spare above the bar. On a
    // 320 by 480 screen the root is 416 high, the bar starts at 356, and the stack is 416 - 72 -
    // 60 - 8 = 276 high, ending at 348.
    auto stack = ImageStackView::make({0, stackTop, width, height - stackTop - kManualBottomBarHeight - 8});
    stack->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);

    auto bar = std::make_shared<View>(platform::Rect{0, height - kManualBottomBarHeight, width, kManualBottomBarHeight});
    bar->setBackgroundColor(platform::Color::white());
    bar->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    auto doBtn = std::make_shared<Button>(ButtonType::Custom);
    doBtn->setFrame({15, 10, 40, 40});
    doBtn->setImage(platform::Image::named("manual_backup_delete"));
    doBtn->setAccessibilityLabel("删除");
    doBtn->setUserInteractionEnabled(false);   // the whole bar answers the tap
    auto doLab = std::make_shared<Label>(platform::Rect{65, 5, width - 80, 50});
    doLab->setNumberOfLines(2);
    doLab->setFont(platform::Font::system(13));
    bar->addSubview(doBtn);
    bar->addSubview(doLab);

    root->addSubview(upBtn);
    root->addSubview(upLab);
    root->addSubview(stack);
    root->addSubview(bar);

    // An owner of another type gets the plain view tree, with no outlets and no actions.
    if (const auto screen = std::dynamic_pointer_cast<PhotoManualBackupViewController>(owner)) {
        screen->upBtn = upBtn;
        screen->upLab = upLab;
        screen->imageStackView = stack;
        screen->downBtnView = bar;
        screen->doBtn = doBtn;
        screen->doLab = doLab;
        const std::weak_ptr<PhotoManualBackupViewController> weak = screen;
        // Takes any arguments, so the same closure serves the button's event and the label's
        // recognizer. It holds the screen weakly because the screen owns both views.
        const auto openList = [weak](auto&&...) {
            if (const auto self = weak.lock()) self->hasBackup_Click();
        };
        upBtn->addTarget(screen, "hasBackup_Click:", ControlEvents::TouchUpInside, openList);
        auto tap = std::make_shared<TapGestureRecognizer>();
        tap->addTarget(screen, [openList](GestureRecognizer& recognizer) { openList(recognizer); });
        upLab->addGestureRecognizer(tap);
    }
    return Nib::Objects{root};
}

// Registers the builder under the name that the constructor passes to CloudBaseController; the two
// must stay the same for the screen to find its view.
CV_REGISTER_NIB(PhotoManualBackupViewController::kNibName, buildManualBackupScreen);

}  // namespace

ManualBackupScreenServices& ManualBackupScreenServices::current() { return manualScreenServices(); }

PhotoManualBackupViewController::PhotoManualBackupViewController() : CloudBaseController(kNibName) {}

PhotoManualBackupViewController::~PhotoManualBackupViewController() {
    // The observations are ended before any member is destroyed, so no callback arrives while the
    // screen is being taken apart.
    segmentObservation_.reset();
    foregroundObservation_.reset();
}

std::shared_ptr<PhotoManualBackupViewController> PhotoManualBackupViewController::initManualBackupView(
    std::int64_t folderId, std::int64_t systemFolderId) {
    auto screen = std::make_shared<PhotoManualBackupViewController>();
    screen->folderId = folderId;
    screen->systemFolderId = systemFolderId;
    return screen;
}

void PhotoManualBackupViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    // The bar is shown only when this is the visible screen, so loading the view in the background
    // does not change the bar of another screen.
    if (const auto navigation = navigationController(); navigation && navigation->visibleViewController().get() == this)
        navigation->setNavigationBarHidden(false, false);
    const auto self = std::static_pointer_cast<PhotoManualBackupViewController>(shared_from_this());
    const std::weak_ptr<PhotoManualBackupViewController> weak = self;

    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addTarget(self, [weak](platform::ui::GestureRecognizer&) {
        if (const auto screen = weak.lock()) screen->stayDelete_Click();
    });
    // The whole bottom bar opens the list of photos to delete. That is why doBtn, which sits on
    // it, takes no touches itself.
    downBtnView->addGestureRecognizer(tap);

    numView = TransferNumMax999View::loadFromNib(self);
    numView->setHidden(true);
    downBtnView->addSubview(numView);

    // The lists are emptied before the stack gets its data source and before the segment titles
    // are made, so both start from nothing until the first answer arrives.
    unBackupList.clear();
    pendingList.clear();
    waitList.clear();
    shouldBakcupList.clear();
    shouldDeleteList.clear();

    // These pointers share ownership with the screen's own shared_ptr but point at its interface
    // part. Building a new shared_ptr from the raw pointer instead would create a second owner and
    // delete the screen twice.
    imageStackView->setDataSource(std::shared_ptr<ImageStackViewDataSource>(self, self.get()));
    imageStackView->setDelegate(std::shared_ptr<ImageStackViewDelegate>(self, self.get()));
    if (currentResolution() == 2) imageStackView->setStackContainerSize({230, 230});
    // Goes together with applySegment, which forbids the downward swipe on the same system
    // versions: there, neither the bar nor the gesture for deleting is offered.
    if (platform::Device::systemVersionNumber() < 8.0) downBtnView->setHidden(true);

    // While a photo is dragged, the button it is heading for grows as the photo shrinks: a scale
    // of 0.8 gives 2 - 0.8 = 1.2, and a scale of 1 leaves the button at its normal size. Any other
    // direction puts both buttons back.
    imageStackView->stackMoveBlock = [weak](std::int64_t direction, double scale) {
        const auto screen = weak.lock();
        if (!screen) return;
        const double k = 2 - scale;
        if (direction == ImageStackView::Down) {
            screen->doBtn->setTransform(platform::AffineTransform::scale(k, k));
        } else if (direction == ImageStackView::Up) {
            screen->upBtn->setTransform(platform::AffineTransform::scale(k, k));
        } else {
            screen->doBtn->setTransform(platform::AffineTransform::identity());
            screen->upBtn->setTransform(platform::AffineTransform::identity());
        }
    };

    // This stays active from here until the destructor, not just while the screen is showing.
    foregroundObservation_ = platform::NotificationCenter::defaultCenter().observe(
        platform::ui::kApplicationWillEnterForegroundNotification, nullptr, [weak](const platform::Notification&) {
            if (const auto screen = weak.lock()) screen->handleWillEnterForeground();
        });

    // Comes after the nib has set imageStackView: creating the control selects segment 0, and
    // applySegment can set the swipe rules only if the stack exists.
    navigationItem()->setTitleView(segmentedControl());

    // The manual settings offer nothing but the mobile-data switch, which that screen hides on an
    // iPod touch, so the button is left out there.
    if (platform::Device::profile().model != "iPod touch") {
        auto item = makeBackupSettingItem(self, "clickSetting", [weak] {
            if (const auto screen = weak.lock()) screen->clickSetting();
        });
        // A negative fixed space pulls the button closer to the screen edge; the amount depends on
        // the system version.
        const double space = platform::Device::systemVersionNumber() >= 7.0 ? -16 : -4;
        navigationItem()->setRightBarButtonItems({platform::ui::BarButtonItem::fixedSpace(space), item});
    }
}

void PhotoManualBackupViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    // The wait display goes up before the query, and answerBlock(true) takes it down again. If the
    // query never answered, it would stay up.
    showWaitProgress("正在加载");
    manualQuery(answerBlock(true));
}

// Repeats the full appearance path, base class included, so the lists are queried again under the
// wait display.
void PhotoManualBackupViewController::handleWillEnterForeground() { viewWillAppear(false); }

// Makes the callback given to every service operation. Pass true only where showWaitProgress was
// called before; swipes pass false.
PhotoManualBackupService::ListsBlock PhotoManualBackupViewController::answerBlock(bool hideWait) {
    const std::weak_ptr<PhotoManualBackupViewController> weak =
        std::static_pointer_cast<PhotoManualBackupViewController>(shared_from_this());
    return [weak, hideWait](const InformationList& unBackup, const InformationList& pending, const InformationList& wait,
                            const InformationList& shouldBackup, const InformationList& shouldDelete) {
        // The callback may come on any thread, so the work is posted to the main loop. The lists
        // are captured by value, since the references end with the callback. The screen is held
        // weakly, and an answer that arrives after it is gone is dropped.
        platform::RunLoop::main().post([weak, hideWait, unBackup, pending, wait, shouldBackup, shouldDelete] {
            const auto self = weak.lock();
            if (!self) return;
            self->updateManualBackupData(unBackup, pending, wait, shouldBackup, shouldDelete);
            if (hideWait) self->hideWaitProgress();
        });
    };
}

// --- Lists

void PhotoManualBackupViewController::updateManualBackupData(const InformationList& unBackup,
                                                             const InformationList& pending, const InformationList& wait,
                                                             const InformationList& shouldBackup,
                                                             const InformationList& shouldDelete) {
    // Each answer replaces all five lists outright; nothing is merged. They have to be stored
    // before reloadData, because the data source methods below read these members.
    unBackupList = unBackup;
    pendingList = pending;
    waitList = wait;
    shouldBakcupList = shouldBackup;
    shouldDeleteList = shouldDelete;
    const std::weak_ptr<PhotoManualBackupViewController> weak =
        std::static_pointer_cast<PhotoManualBackupViewController>(shared_from_this());
    // The bar is refreshed in a later turn of the main loop and reads the lists as they are then.
    // If two answers come close together, both refreshes may show the newer one.
    platform::RunLoop::main().post([weak] {
        if (const auto self = weak.lock()) self->updateBottomBar();
    });
    updateSegmentedControlTitle();
    imageStackView->reloadData();
}

void PhotoManualBackupViewController::updateBottomBar() {
    const std::string size = getPhotoFileSize(shouldDeleteList);
    // The number shown as backed up is the size of shouldBakcupList.
    upLab->setText("已备份" + std::to_string(shouldBakcupList.size()) + "张");
    // With nothing to delete the size text is empty and "没有" takes its place; otherwise the line
    // reads like "1.5 MB文件待删除".
    doLab->setText((size.empty() ? std::string("没有") : size) + "文件待删除\n点击现在删除");
    updateEmptyTip();
    auto frame = numView->frame();
    // Placed anew on each refresh, as the bar's width follows the screen: a 320 wide bar puts the
    // badge at x 165.
    frame.origin = {downBtnView->bounds().size.width / 2 + 5, 5};
    numView->setFrame(frame);
    numView->setFinishedCount(static_cast<std::int64_t>(shouldDeleteList.size()));
    numView->setHidden(shouldDeleteList.empty());
}

// Sums the sizes of the default representations and formats the total with one decimal above 1023
// bytes. Records without an asset or a representation count as nothing. 1023 gives "1023 bytes",
// 1536 gives "1.5 KB", and 1572864 gives "1.5 MB".
std::string PhotoManualBackupViewController::getPhotoFileSize(const InformationList& list) {
    long long total = 0;
    for (const auto& record : list)
        if (record && record->asset && record->asset->defaultRepresentation)
            total += record->asset->defaultRepresentation->size;
    char text[64];
    // An empty string, not "0 bytes", is the sign for nothing to delete; updateBottomBar relies on
    // it.
    if (total <= 0) return {};
    if (total < 1024)
        std::snprintf(text, sizeof text, "%lld bytes", total);
    else if (total < 1048576)
        std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(total) / 1024.0);
    else if (total < 1073741824)
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(total) / 1048576.0);
    else
        std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(total) / 1073741824.0);
    return text;
}

// --- Segments

const std::shared_ptr<platform::ui::SegmentedControl>& PhotoManualBackupViewController::segmentedControl() {
    // Built on first use, so any method that asks for the selected segment may be the one that
    // creates it.
    if (segmentedControl_) return segmentedControl_;
    auto control = std::make_shared<platform::ui::SegmentedControl>(
        std::vector<std::string>{manualCountTitle("未备份", pendingList.size()), manualCountTitle("暂不备份", waitList.size())});
    control->setFrame({0, 0, 190, 29});
    control->setTintColor(platform::Color::rgb(65, 134, 204));
    control->setBackgroundColor(platform::Color::white());
    const auto self = std::static_pointer_cast<PhotoManualBackupViewController>(shared_from_this());
    const std::weak_ptr<PhotoManualBackupViewController> weak = self;
    control->addTarget(self, "segmentAction:", platform::ui::ControlEvents::ValueChanged, [weak](auto&&...) {
        if (const auto screen = weak.lock()) screen->segmentAction();
    });
    // Stored before the index is set below, so a call back into this method during that step
    // returns this control instead of building a second one.
    segmentedControl_ = control;
    // Two paths follow a change of segment: this observer updates the swipe rules through
    // applySegment, while the ValueChanged action reloads the stack. It has to be attached before
    // segment 0 is selected, so that the first selection can reach it too.
    segmentObservation_ = control->selectedSegmentIndexProperty().observe([weak](std::int64_t index, std::int64_t) {
        if (const auto screen = weak.lock()) screen->applySegment(index);
    });
    control->setSelectedSegmentIndex(0);
    return segmentedControl_;
}

std::int64_t PhotoManualBackupViewController::currentSegmentSelectedIndex() {
    return segmentedControl()->selectedSegmentIndex();
}

void PhotoManualBackupViewController::applySegment(std::int64_t index) {
    // The control can exist before the outlets are filled; there is no stack to set up then.
    if (!imageStackView) return;
    const bool old = platform::Device::systemVersionNumber() < 8.0;
    if (index == 0) {
        // Directions are bits and can be combined. The first segment never allows a swipe to the
        // right, and before system version 8.0 it does not allow one down either, which leaves up
        // and left.
        imageStackView->disableMoveDirection = old ? (ImageStackView::Right | ImageStackView::Down) : ImageStackView::Right;
        imageStackView->bSegmentOne = true;
    } else if (index == 1) {
        // In the second segment only the old-system ban on the downward swipe remains. Any index
        // other than 0 or 1 leaves the previous rules in place.
        imageStackView->disableMoveDirection = old ? ImageStackView::Down : ImageStackView::None;
        imageStackView->bSegmentOne = false;
    }
}

void PhotoManualBackupViewController::segmentAction() {
    const std::weak_ptr<PhotoManualBackupViewController> weak =
        std::static_pointer_cast<PhotoManualBackupViewController>(shared_from_this());
    // The reload waits for a later turn of the main loop. The empty tip is then chosen by the
    // segment selected at that moment, which may differ from the one that triggered the action.
    platform::RunLoop::main().post([weak] {
        const auto self = weak.lock();
        if (!self) return;
        self->imageStackView->reloadData();
        self->updateEmptyTip();
    });
}

void PhotoManualBackupViewController::updateSegmentedControlTitle() {
    const auto& control = segmentedControl();
    control->setTitle(manualCountTitle("未备份", pendingList.size()), 0);
    control->setTitle(manualCountTitle("暂不备份", waitList.size()), 1);
}

std::string PhotoManualBackupViewController::getEmptyTipStr() {
    // Any index other than 1 counts as the first segment, the same rule that updateEmptyTip and
    // imagesSourceForImageStackView use to choose a list. Keep the three in step, or the text will
    // not match the photos.
    return currentSegmentSelectedIndex() == 1 ? "没有暂不备份的照片哦~" : "您手机中没有需要备份的照片哦~";
}

const std::shared_ptr<EmptyTipView>& PhotoManualBackupViewController::emptyTipView() {
    if (emptyTipView_) return emptyTipView_;
    emptyTipView_ = EmptyTipView::initWithTipStr(getEmptyTipStr());
    // Creation can fail. The member then stays null, the next call tries again, and callers must
    // check the result.
    if (!emptyTipView_) return emptyTipView_;
    emptyTipView_->setTipsIcon(platform::Image{});
    const auto bounds = view()->bounds();
    emptyTipView_->setCenter({bounds.size.width / 2, bounds.size.height / 2});
    emptyTipView_->setHidden(true);
    emptyTipView_->setAutoresizingMask(platform::ui::View::FlexibleLeftMargin | platform::ui::View::FlexibleRightMargin |
                                       platform::ui::View::FlexibleTopMargin | platform::ui::View::FlexibleBottomMargin);
    // Inserted at the very back, so the stack and the other views are drawn over the tip.
    view()->insertSubviewAtIndex(emptyTipView_, 0);
    return emptyTipView_;
}

void PhotoManualBackupViewController::updateEmptyTip() {
    const auto& list = currentSegmentSelectedIndex() == 1 ? waitList : pendingList;
    const auto& tip = emptyTipView();
    if (!tip) return;
    if (list.empty()) {
        // The tip is created once but the segment can change later, so its text is set each time
        // it is shown.
        tip->setTipsString(getEmptyTipStr());
        tip->setHidden(false);
    } else {
        tip->setHidden(true);
    }
}

// --- Stack

std::int64_t PhotoManualBackupViewController::numberOfStacksInImageStackView(ImageStackView&) { return 3; }

std::vector<std::shared_ptr<StackImage>> PhotoManualBackupViewController::stackImagesOf(const InformationList& list,
                                                                                        std::size_t limit) const {
    std::vector<std::shared_ptr<StackImage>> images;
    for (const auto& record : list) {
        // Checked before adding, so a limit of 1 gives at most one image and SIZE_MAX means no
        // limit in practice.
        if (images.size() == limit) break;
        auto image = StackImage::stackImageWithAsset(record ? record->asset : nullptr);
        // The record travels with its image, so send() can find it again when the image is swiped.
        // A null record is wrapped as well and is ignored there.
        image->additionalData = std::make_shared<ManualBackupStackRecord>(record);
        images.push_back(std::move(image));
    }
    return images;
}

std::vector<std::shared_ptr<StackImage>> PhotoManualBackupViewController::imagesSourceForImageStackView(ImageStackView&) {
    // Wait list for the second segment, pending list otherwise, in the order the service delivered
    // them.
    return stackImagesOf(currentSegmentSelectedIndex() == 1 ? waitList : pendingList, SIZE_MAX);
}

std::vector<std::shared_ptr<StackImage>> PhotoManualBackupViewController::imagesWillAddToImageStackView(ImageStackView&) {
    // Only the first segment can bring a photo back, and only the first one put off: with A and B
    // waiting, A alone is offered. When the stack has added it, imageStackViewDidAddedImageToTop
    // reports it to the service.
    if (currentSegmentSelectedIndex() != 0 || waitList.empty()) return {};
    return stackImagesOf(waitList, 1);
}

void PhotoManualBackupViewController::send(const Call& call, const std::shared_ptr<StackImage>& image) {
    // An image without a record of the expected type, or with a null one, is skipped without any
    // call to the service.
    const auto record = image ? std::dynamic_pointer_cast<ManualBackupStackRecord>(image->additionalData) : nullptr;
    if (!record || !record->information) return;
    // One photo per call. The answer carries fresh lists, which bring the stack, titles and bar up
    // to date, so the lists are not edited here.
    call({record->information}, answerBlock(false));
}

void PhotoManualBackupViewController::imageStackViewDidRemovedTopImage(ImageStackView&,
                                                                       const std::shared_ptr<StackImage>& image,
                                                                       std::int64_t direction) {
    // The drag is over, so the scale set by stackMoveBlock is undone on both buttons, whichever
    // way the photo went.
    upBtn->setTransform(platform::AffineTransform::identity());
    doBtn->setTransform(platform::AffineTransform::identity());
    const auto& services = manualScreenServices();
    // The direction alone decides the operation. Left and right mean the same here; applySegment
    // has already ruled out the swipes that a segment does not allow. An unknown direction sends
    // nothing.
    switch (direction) {
    case ImageStackView::Up:
        send(manualCall(services.toBackupAssets, &PhotoManualBackupService::toBackupAssets), image);
        break;
    case ImageStackView::Down:
        send(manualCall(services.toRemoveAsset, &PhotoManualBackupService::toRemoveAsset), image);
        break;
    case ImageStackView::Left:
    case ImageStackView::Right:
        send(manualCall(services.toWaitWithAsset, &PhotoManualBackupService::toWaitWithAsset), image);
        break;
    default:
        break;
    }
}

void PhotoManualBackupViewController::imageStackViewDidAddedImageToTop(ImageStackView&,
                                                                       const std::shared_ptr<StackImage>& image) {
    // Matches imagesWillAddToImageStackView, which offers a photo in the first segment only.
    if (currentSegmentSelectedIndex() != 0) return;
    send(manualCall(manualScreenServices().toProcessAsset, &PhotoManualBackupService::toProcessAsset), image);
}

// --- Actions

void PhotoManualBackupViewController::hasBackup_Click() {
    // As in the two methods below, nothing happens when the screen is not inside a navigation
    // controller.
    if (const auto navigation = navigationController())
        navigation->pushViewController(ManualBackupDateImageListWorkerViewController::initAssetList(), true);
}

void PhotoManualBackupViewController::stayDelete_Click() {
    if (const auto navigation = navigationController())
        navigation->pushViewController(DeleteBackupedAssetListWorkerViewController::initAssetList(), true);
}

void PhotoManualBackupViewController::clickSetting() {
    // True selects the manual layout of the settings screen, with the prompt and the mobile-data
    // switch.
    if (const auto navigation = navigationController())
        navigation->pushViewController(PhotoBackupSettingViewController::initSetting(true), true);
}
