/*
 * Hosts three list pages under a segmented control and keeps a count badge on each segment.
 * viewDidLoad builds the pages, the control and the blocks for unseen finished counts; the badges
 * follow in viewDidAppear, since they are added to the control and placed by its width. Hub
 * notifications lead to processTransChangeNotification, which updates the first badge on the main
 * thread. Unseen counts go to the second or third badge, or are marked as checked when their page
 * is showing. Callbacks hold the screen weakly.
 */
#include "transfer/screens/TransferListContainerViewController.h"

#include <string>
#include <utility>

#include "UI/CommonUI/controls/CLSegmentedViewController.h"
#include "kesto/KestoSegmentedControl.h"
#include "CmnLib/Swizzle.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/nib.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"
#include "transfer/hub/TransferListManager.h"
#include "transfer/screens/FinishedTransferListWorkerViewController.h"
#include "transfer/screens/TransferListWorkerViewController.h"
#include "transfer/screens/TransferNumView.h"
#include "transfer/screens/TransferTips.h"

CV_REGISTER_CLASS(TransferListContainerViewController, "TransferListContainerViewController", "CloudBaseController");
CV_DECLARE_METHODS("TransferListContainerViewController::getIsTransferController",
                   "TransferListContainerViewController::getFinishedDownloadListController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

constexpr double kTransferControlHeight = 44;

}  // namespace

CV_REGISTER_NIB("TransferListContainerViewController", [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    root->setBackgroundColor(Color::white());
    // The control is 30 high and ends at y 38, which leaves 6 points before the content starts at
    // 44. The content gets the remaining 524 and takes up later changes in height, while the
    // control changes in width alone.
    auto control = std::make_shared<View>(Rect(10, 8, 300, kTransferControlHeight - 14));
    control->setAutoresizingMask(View::FlexibleWidth);
    auto content = std::make_shared<View>(Rect(0, kTransferControlHeight, 320, 568 - kTransferControlHeight));
    content->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->addSubview(control);
    root->addSubview(content);
    // The screen refers to both views weakly; the root view keeps them alive. An owner of another
    // kind, or none, still gets the root.
    if (const auto screen = std::dynamic_pointer_cast<TransferListContainerViewController>(owner)) {
        screen->controlView = control;
        screen->contentView = content;
    }
    return platform::ui::Nib::Objects{root};
});

// --- TransferListContainerViewController

TransferListContainerViewController::TransferListContainerViewController()
    : CloudBaseController("TransferListContainerViewController") {}

TransferListContainerViewController::~TransferListContainerViewController() { removeTransNty(); }

// The body goes through the interceptors under the class name and this method name, so the page
// can be replaced from outside; the lambda is the default. The name is the same string that is
// declared at the top of the file, so a rename has to change both.
std::shared_ptr<platform::ui::ViewController> TransferListContainerViewController::getIsTransferController() {
    return platform::Interceptors::run<std::shared_ptr<platform::ui::ViewController>(TransferListContainerViewController&)>(
        className(), "TransferListContainerViewController::getIsTransferController",
        [](TransferListContainerViewController&) -> std::shared_ptr<platform::ui::ViewController> {
            return std::make_shared<TransferListWorkerViewController>();
        },
        *this);
}

std::shared_ptr<platform::ui::ViewController> TransferListContainerViewController::getFinishedUploadListController() {
    return FinishedUploadListWorkerViewController::initLoadFolderId(-30001, -30001);
}

std::shared_ptr<platform::ui::ViewController> TransferListContainerViewController::getFinishedDownloadListController() {
    return platform::Interceptors::run<std::shared_ptr<platform::ui::ViewController>(TransferListContainerViewController&)>(
        className(), "TransferListContainerViewController::getFinishedDownloadListController",
        [](TransferListContainerViewController&) -> std::shared_ptr<platform::ui::ViewController> {
            return FinishedDownloadListWorkerViewController::initLoadFolderId(-30000, -30000);
        },
        *this);
}

// Applies to pages of the worker list kind. Null or another kind of page leaves the bar's items as
// they are.
void TransferListContainerViewController::showTopRightItemsOf(const std::shared_ptr<platform::ui::ViewController>& page) {
    if (const auto list = std::dynamic_pointer_cast<TransferListWorkerViewController>(page))
        navigationItem()->setRightBarButtonItems(list->getTopRightBarItems());
}

// Built on first use and kept, so repeated calls return the same items and the same page
// controllers. The first call needs the screen to be owned by a shared pointer already.
const std::vector<std::shared_ptr<CLSegmentedItem>>& TransferListContainerViewController::items() {
    if (!items_.empty()) return items_;
    // The items are stored in this screen and hold the block, so a strong capture would keep the
    // screen alive for good.
    const std::weak_ptr<TransferListContainerViewController> weak =
        std::static_pointer_cast<TransferListContainerViewController>(shared_from_this());
    auto onSwitch = [weak](std::int64_t, std::int64_t toIndex, const std::shared_ptr<CLSegmentedItem>& fromItem,
                           const std::shared_ptr<CLSegmentedItem>& toItem) {
        const auto self = weak.lock();
        if (!self) return true;
        // The pages follow the hub only while shown: the leaving page disappears, the new one
        // appears (and re-reads its list).
        if (fromItem && fromItem->controller()) {
            fromItem->controller()->beginAppearanceTransition(false, false);
            fromItem->controller()->endAppearanceTransition();
        }
        if (toItem && toItem->controller()) {
            toItem->controller()->beginAppearanceTransition(true, false);
            toItem->controller()->endAppearanceTransition();
        }
        if (toItem) self->showTopRightItemsOf(toItem->controller());
        // Opening a finished page counts as having seen its transfers: the badge goes and the
        // unseen count is checked off. Page 0 has no such count, and its badge stays.
        if (toIndex == 1) {
            if (self->uploadFinishedTipsBadge) self->uploadFinishedTipsBadge->setHidden(true);
            if (self->transferFinishedTips) self->transferFinishedTips->checkUploadFinished();
        } else if (toIndex == 2) {
            if (self->downloadFinishedTipsBadge) self->downloadFinishedTipsBadge->setHidden(true);
            if (self->transferFinishedTips) self->transferFinishedTips->checkDownloadFinished();
        }
        return true;
    };
    // The order is fixed by other code: 0 is running transfers, 1 uploaded, 2 downloaded.
    // onSwitch, initTransferFinishedTips and the badge positions in viewDidAppear all use these
    // places, so moving an item means changing them too.
    items_ = {CLSegmentedItem::makeItemWithTitle("正在传输", getIsTransferController(), onSwitch),
              CLSegmentedItem::makeItemWithTitle("已上传", getFinishedUploadListController(), onSwitch),
              CLSegmentedItem::makeItemWithTitle("已下载", getFinishedDownloadListController(), onSwitch)};
    return items_;
}

void TransferListContainerViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle("传输管理");
    // Notifications that come before the first badge exists have no effect. Nothing is lost, as
    // viewDidAppear reads the current list size when it makes the badge.
    addTransNty();
    std::vector<std::shared_ptr<platform::Object>> pages(items().begin(), items().end());
    segmentedViewController = CLSegmentedViewController::initWithParentViewController(
        std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()), controlView.lock(),
        contentView.lock(), pages);
    if (const auto& control = segmentedViewController->controlView()) {
        control->setTintColors(Util::colorFromHexRGB("3b8fe5"), Util::colorFromHexRGB("ffffff"));
    }
    initTransferFinishedTips();
    // Gives the bar the first page's buttons directly, without a switch having taken place.
    showTopRightItemsOf(items().front()->controller());
}

// Makes one block for each finished page out of the same code. The badge is passed as a pointer to
// the member, not as the view, because the badges do not exist yet at this point and are looked up
// when a count arrives. With page 1 showing, 3 new downloads put 3 on the download badge; with
// page 2 showing, checkDownloadFinished runs instead. A count that finds no badge is dropped here
// and fetched later by updateTransferFinishTipNumText.
void TransferListContainerViewController::initTransferFinishedTips() {
    const std::weak_ptr<TransferListContainerViewController> weak =
        std::static_pointer_cast<TransferListContainerViewController>(shared_from_this());
    // A new unseen count: cleared at once while its page is shown, else shown on its badge.
    auto follow = [weak](std::int64_t page, std::shared_ptr<TransferNumView> TransferListContainerViewController::*badge,
                         void (TransferFinishedTips::*check)()) {
        return [weak, page, badge, check](std::uint64_t count) {
            const auto self = weak.lock();
            if (!self) return;
            if (self->segmentedViewController && self->segmentedViewController->curItemIndex() == page) {
                // Still null if a count arrives before the call below has returned its object.
                if (self->transferFinishedTips) ((*self->transferFinishedTips).*check)();
            } else if (const auto& shown = (*self).*badge) {
                shown->setFinishedCount(count);
            }
        };
    };
    // Downloads come first in this call although their page is the last one; swapping the two
    // arguments would put the counts on the wrong badges.
    transferFinishedTips = TransferTips::instance().getTransferFinishedTipDownloadedChangeBlock(
        follow(2, &TransferListContainerViewController::downloadFinishedTipsBadge, &TransferFinishedTips::checkDownloadFinished),
        follow(1, &TransferListContainerViewController::uploadFinishedTipsBadge, &TransferFinishedTips::checkUploadFinished));
}

// Loads one badge, sets it at the given x and adds it on top of the segmented control. Its y is
// the control area's centre less its own height: with the layout's centre at 8 + 15 = 23, a badge
// 18 high sits at 5. Returns null when the layout yields no badge, so callers check the result.
std::shared_ptr<TransferNumView> TransferListContainerViewController::makeBadge(double x) {
    const auto objects = platform::ui::Nib::load(transferNumViewNibName(), shared_from_this());
    auto badge = objects.empty() ? nullptr : std::dynamic_pointer_cast<TransferNumView>(objects.back());
    if (!badge) return nullptr;
    const auto control = segmentedViewController ? segmentedViewController->controlView() : nullptr;
    const auto area = controlView.lock();
    Rect frame = badge->frame();
    frame.origin.x = x;
    frame.origin.y = (area ? area->center().y : 0) - frame.height();
    badge->setFrame(frame);
    if (control) {
        control->addSubview(badge);
        control->bringSubviewToFront(badge.get());
    }
    // The two finished badges stay hidden until there is something unseen, since
    // updateTransferFinishTipNumText passes over a count of zero.
    badge->setHidden(true);
    return badge;
}

void TransferListContainerViewController::viewDidAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewDidAppear", [&](bool a) { CloudBaseController::viewDidAppear(a); }, animated);
    const auto control = segmentedViewController ? segmentedViewController->controlView() : nullptr;
    // One segment's width, from which the x of each badge is worked out. A control 300 wide at
    // scale 1 gives w = 100 and badges at 85, 172 and 264.
    const double w = (control ? control->bounds().width() : 0) / 3 * screenMinWidthScale();
    // The null checks keep a later appearance from stacking a second set of badges on the control;
    // a badge that could not be made is tried again.
    if (!transferNumView) {
        transferNumView = makeBadge(w * 0.5 + 35);
        if (transferNumView) transferNumView->setFinishedCount(TransferListManager::instance().transferList().size());
    }
    if (!uploadFinishedTipsBadge) uploadFinishedTipsBadge = makeBadge(w + w * 0.5 + 22);
    if (!downloadFinishedTipsBadge) downloadFinishedTipsBadge = makeBadge(2 * w + w * 0.5 + 14);
    // Runs on each appearance, to pick up counts that arrived before the badges were there.
    updateTransferFinishTipNumText();
}

// A zero count changes nothing here, so this method never clears a badge; hiding is done in
// onSwitch when the page is opened.
void TransferListContainerViewController::updateTransferFinishTipNumText() {
    if (!transferFinishedTips) return;
    if (const auto count = transferFinishedTips->uncheckedDownloadedCount(); count != 0 && downloadFinishedTipsBadge)
        downloadFinishedTipsBadge->setFinishedCount(count);
    if (const auto count = transferFinishedTips->uncheckedUploadedCount(); count != 0 && uploadFinishedTipsBadge)
        uploadFinishedTipsBadge->setFinishedCount(count);
}

void TransferListContainerViewController::addTransNty() {
    // All of these lead to one handler, because the badge needs just the length of the list and
    // not what happened to which transfer.
    static constexpr const char* kObserved[] = {
        TMTransferReloadListDoneNotification, TMUploadListRefreshNotification,   TMUploadListInsertedNotification,
        TMUploadListRemovedNotification,      TMUploadStateChangeNotification,   TMUploadFinishNotification,
        TMUploadErrorNotification,            TMDownloadListRefreshNotification, TMDownloadListInsertedNotification,
        TMDownloadListRemovedNotification,    TMDownloadStateChangeNotification, TMDownloadFinishNotification,
        TMDownloadErrorNotification};
    const std::weak_ptr<TransferListContainerViewController> weak =
        std::static_pointer_cast<TransferListContainerViewController>(shared_from_this());
    for (const char* name : kObserved) {
        observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
            name, nullptr, [weak](const platform::Notification& note) {
                if (const auto self = weak.lock()) self->processTransChangeNotification(note);
            }));
    }
}

void TransferListContainerViewController::removeTransNty() { observers_.clear(); }

// The notification itself is not used. The list size is read when the posted block runs, not when
// the notification came, so several in quick succession all end on the current number and the
// label is touched on the main thread alone.
void TransferListContainerViewController::processTransChangeNotification(const platform::Notification&) {
    const std::weak_ptr<TransferListContainerViewController> weak =
        std::static_pointer_cast<TransferListContainerViewController>(shared_from_this());
    platform::RunLoop::main().post([weak] {
        const auto self = weak.lock();
        if (self && self->transferNumView)
            self->transferNumView->setFinishedCount(TransferListManager::instance().transferList().size());
    });
}
