/*
 * Keeps the table of list screens behind the title-bar segments, shows or hides the acceleration
 * strip under the title view, and on phones keeps the entry badges current. setUp fills the table,
 * which the title, screen and class-name lookups then read. The current screen and title view are
 * remembered as weak references when they are handed in, and a later acceleration change resizes
 * both through them. On phones a hub event passes through a serial worker to a counts request,
 * whose reply may raise a status message and is then posted on. Badge numbers arrive by a separate
 * message-count notification, handled on the main thread.
 */
#include "transfer/screens/TransferControl.h"

#include <utility>

#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "transfer/hub/QosCenter.h"
#include "transfer/hub/TransferListManager.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/engine/UploadObject.h"
#include "discovery/AppMessageManager.h"
#include "discovery/MsgManagerCenter.h"
#include "transfer/screens/TransferEntranceView.h"
#include "transfer/screens/TransferTips.h"
#include "platform/foundation/dispatch.h"
#include "platform/ui/nib.h"
#include "storage/Util.h"
#include <algorithm>
#include <optional>
#include "transfer/screens/DonwLoadListController_iPad.h"
#include "transfer/screens/FinishedTransferListWorkerViewController.h"
#include "transfer/screens/TransferListBaseController.h"
#include "transfer/screens/TransferListContainerViewController.h"
#include "transfer/screens/TransferNumView.h"
#include "transfer/screens/TransferListWorkerViewController.h"
#include "transfer/screens/UploadListController.h"
#include "transfer/screens/UploadListViewController_iPad.h"

using platform::Color;
using platform::Rect;
using platform::ui::View;

// --- TransferControl

TransferControl::~TransferControl() = default;

// Each call replaces the table, but the observer is registered on the first call only. classArray
// is rebuilt from the same segments, so an index means the same screen in both arrays.
void TransferControl::setUp(std::vector<Segment> segments) {
    loadingArray = std::move(segments);
    classArray.clear();
    for (const auto& segment : loadingArray) classArray.push_back(segment.className);
    if (bAddNty) return;
    bAddNty = true;
    qosToken_ = platform::NotificationCenter::defaultCenter().observe(
        UMDidQosStateChangedNotification, nullptr, [this](const platform::Notification& note) {
            // Already on the main thread, the change is applied at once, so the layout is up to
            // date when the poster continues. From another thread it is posted with its own copy
            // of the note, because the handler touches views.
            if (platform::RunLoop::isMainThread()) {
                qosStateChangedNotification(note);
                return;
            }
            platform::RunLoop::main().post([this, note] { qosStateChangedNotification(note); });
        });
}

std::vector<std::string> TransferControl::getTitleArray() {
    std::vector<std::string> titles;
    for (const auto& segment : loadingArray) titles.push_back(segment.title);
    return titles;
}

ShareBaseControl::ControllerPtr TransferControl::getViewControllerWithIndex(std::int64_t index) {
    // The sign is tested before the cast to size_t, since -1 would otherwise become a huge index.
    // With two segments, 0 and 1 give a screen, while -1 and 2 give null.
    if (index < 0 || index >= static_cast<std::int64_t>(loadingArray.size())) return nullptr;
    // The factory runs on every request, so the table itself holds no screens.
    return loadingArray[static_cast<std::size_t>(index)].make();
}

double TransferControl::gettitleArrayHeight() {
    return !platform::Device::isTablet() && platform::Device::systemVersionAtLeast("7.0") ? 64 : 44;
}

double TransferControl::getTitleViewOriginY() {
    // A tablet before system 7 starts at 0 and a later one at 44. A phone gets 64 from system 7 on
    // and 44 before that.
    if (platform::Device::isTablet() && !platform::Device::systemVersionAtLeast("7.0")) return 0;
    return gettitleArrayHeight();
}

ShareBaseControl::ViewPtr TransferControl::getTitleViewWithController(const ControllerPtr& controller) {
    // Remembered for moveListTable, which has to find the list on display when the acceleration
    // state changes later.
    curController = controller;
    return ShareBaseControl::getTitleViewWithController(controller);
}

ShareBaseControl::ViewPtr TransferControl::getExternalSubviewForTitleView(const ViewPtr& titleView) {
    // Stored before the session check, so that a session starting after this call still finds the
    // title view to extend.
    tmpTitleView = titleView;
    if (!QosCenter::instance().isQosStarted()) return nullptr;
    if (!qosExternView) createExternalSubviewForTitleView(titleView);
    // The strip is kept between calls, so its position and width are taken anew from the title
    // view handed in; its x and height stay. Under a title 44 points high with bounds starting at
    // 0, it lands at y 44.
    Rect frame = qosExternView->frame();
    frame.origin.y = titleView->bounds().maxY();
    frame.size.width = titleView->bounds().width();
    qosExternView->setFrame(frame);
    return qosExternView;
}

// Builds the strip directly below the title's bounds but does not attach it. That is left to the
// caller of getExternalSubviewForTitleView or to qosStateChangedNotification.
void TransferControl::createExternalSubviewForTitleView(const ViewPtr& titleView) {
    const Rect bounds = titleView->bounds();
    qosExternView = std::make_shared<View>(Rect(bounds.x(), bounds.maxY(), bounds.width(), kQosHeight));
    qosExternView->setBackgroundColor(Color::rgb(245, 245, 245));
    qosExternView->setAutoresizingMask(View::FlexibleWidth);
    auto top = std::make_shared<View>(Rect(0, 0, bounds.width(), 1));
    top->setBackgroundColor(Color::rgb(209, 209, 209));
    qosExternView->addSubview(top);
    // The image and the label have their own guards, apart from the strip's, so existing ones are
    // reused. With the phone padding the image spans x 99 to 130 and the label starts at 135; on
    // the tablet they are 139 to 170 and 189.
    if (!qosImgView) {
        qosImgView = std::make_shared<platform::ui::ImageView>();
        qosImgView->setFrame({getQosImageLeftPadding(), 14, 31, 25});
        qosImgView->setImage(platform::Image::named("qos_started.png"));
    }
    qosExternView->addSubview(qosImgView);
    if (!qosLable) {
        qosLable = std::make_shared<platform::ui::Label>(Rect(getQosLableLeftPadding(), 15, 180, 23));
        qosLable->setFont(platform::Font::system(16));
        qosLable->setBackgroundColor(Color::clear());
        qosLable->setText("极速传输中...");
        qosLable->setTextColor(Color::rgb(31, 148, 238));
    }
    qosExternView->addSubview(qosLable);
    // This rule starts where the strip's 53 points end, so it covers y 53 to 54 in the strip's
    // coordinates.
    auto bottom = std::make_shared<View>(Rect(0, kQosHeight, bounds.width(), 1));
    bottom->setBackgroundColor(Color::rgb(209, 209, 209));
    qosExternView->addSubview(bottom);
}

void TransferControl::moveListTable(double dy) {
    // The screen may be gone by now, or may be one that is not table-based. In both cases there is
    // nothing to move.
    const auto list = std::dynamic_pointer_cast<TransferListBaseController>(curController.lock());
    if (!list || !list->myTableView) return;
    Rect frame = list->myTableView->frame();
    // Origin and height change by opposite amounts, which keeps the bottom edge in place. A table
    // at y 100 with height 400 goes to y 153 with height 347 for a dy of 53, and -53 brings it
    // back.
    frame.origin.y += dy;
    frame.size.height -= dy;
    list->myTableView->setFrame(frame);
    list->updateTableHeight();
}

// State 1 brings the strip in, and every other value takes it out. The title view grows or shrinks
// by kQosHeight and the list table moves by the same amount, so these two changes must stay
// paired.
void TransferControl::qosStateChangedNotification(const platform::Notification& note) {
    const auto title = tmpTitleView.lock();
    if (!title) return;
    const auto state = note.userInfo.at(UMQosStateKey).toInt();
    // Tells whether this title view already holds the strip. It keeps a repeated state 1 from
    // growing the title twice and a repeated stop from shrinking it twice.
    const bool inside = qosExternView && qosExternView->superview() == title;
    if (state == 1) {
        if (!qosExternView) createExternalSubviewForTitleView(title);
        if (inside) return;
        Rect frame = title->frame();
        Rect strip = qosExternView->frame();
        // Uses the title's height before it grows. A title of 44 points puts the strip at y 44 and
        // then becomes 97 high; removal takes it from 97 back to 44.
        strip.origin.y = frame.height();
        strip.size.width = frame.width();
        qosExternView->setFrame(strip);
        frame.size.height += kQosHeight;
        title->setFrame(frame);
        title->addSubview(qosExternView);
        moveListTable(kQosHeight);
        return;
    }
    if (!qosExternView) return;
    if (inside) {
        Rect frame = title->frame();
        frame.size.height -= kQosHeight;
        title->setFrame(frame);
        qosExternView->removeFromSuperview();
        moveListTable(-kQosHeight);
    } else {
        // The strip is not in the current title view, so that title was not enlarged for it here.
        // It is detached without touching the title or the table.
        qosExternView->removeFromSuperview();
    }
}

// Compares class name strings, so the names in the setUp tables must match what className()
// returns for each screen.
std::int64_t TransferControl::getIndexByController(const platform::ui::ViewController& controller) const {
    const auto name = controller.className();
    for (std::size_t i = 0; i < loadingArray.size(); ++i)
        if (loadingArray[i].className == name) return static_cast<std::int64_t>(i);
    return kNoSegment;
}

// --- Variants

TransferControl_iPad& TransferControl_iPad::instance() {
    // Built on the first call and not deleted, so the this captured by the observer in setUp stays
    // valid for the rest of the run. The table's lambdas create no list screen until an index is
    // asked for.
    static auto* control = [] {
        auto* made = new TransferControl_iPad();
        made->setUp({{"UploadListViewController_iPad", "上传列表", [] { return std::make_shared<UploadListViewController_iPad>(); }},
                     {"DonwLoadListController_iPad", "下载列表", [] { return std::make_shared<DonwLoadListController_iPad>(); }}});
        return made;
    }();
    return *control;
}

void TransferControl_iPad::drawWithOriginX(double x) {
    if (!shareScrollView || !shareTitleView) return;
    shareScrollView->setFrame({x, getSegmentTitleHeight() - 3, segMentedImgWidth, 2});
}

void TransferControl_iPad::drawLineWithOriginX(double x) {
    if (!shareTitleView) return;
    if (!bottomLine_) {
        bottomLine_ = std::make_shared<View>();
        bottomLine_->setBackgroundColor(Color::rgb(195, 195, 195));
        bottomLine_->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleWidth | View::FlexibleRightMargin);
    }
    // The line is made once, but it is placed, added and brought to the front on every call, so it
    // follows a new title view or a changed width.
    bottomLine_->setFrame({x, getSegmentTitleHeight() - 1, shareTitleView->bounds().width(), 1});
    shareTitleView->addSubview(bottomLine_);
    shareTitleView->bringSubviewToFront(bottomLine_.get());
}

TransferControl_iphone& TransferControl_iphone::instance() {
    // The same lifetime holds here, and the hub observers and tip callbacks rely on it too. setUp
    // fills the table before addTransferObservers starts listening.
    static auto* control = [] {
        auto* made = new TransferControl_iphone();
        made->setUp({{"TransferListWorkerViewController", "正在传输",
                      [] { return std::make_shared<TransferListWorkerViewController>(); }},
                     {"FinishedUploadListWorkerViewController", "已上传",
                      [] { return FinishedUploadListWorkerViewController::initLoadFolderId(-30001, -30001); }},
                     {"FinishedDownloadListWorkerViewController", "已下载",
                      [] { return FinishedDownloadListWorkerViewController::initLoadFolderId(-30000, -30000); }}});
        made->addTransferObservers();
        return made;
    }();
    return *control;
}

void TransferControl_iphone::drawWithOriginX(double x) {
    if (!shareScrollView || !shareTitleView) return;
    // Centres a marker 65 points wide in its segment. With a segment width of 105 the offset is
    // (105 - 65) / 2 = 20, added to x; the segment height of 36 puts it at y 35.
    shareScrollView->setFrame({(segMentedImgWidth - 65) / 2 + x, getSegmentTitleHeight() - 1, 65, 1});
}

std::shared_ptr<TransferListContainerViewController> TransferControl_iphone::showTransferManagement(
    const std::shared_ptr<platform::ui::NavigationController>& navigation, bool animated) {
    auto screen = std::make_shared<TransferListContainerViewController>();
    // Without a navigation controller the screen is still created and returned, just not pushed.
    if (navigation) navigation->pushViewController(screen, animated);
    return screen;
}

// --- The entry role

void TransferControl_iphone::addTransferObservers() {
    // A second run would register every observer again and handle each event twice.
    if (bAddTransNty) return;
    bAddTransNty = true;
    // The message centre store owns the badge counter.
    MsgManagerCenter::instance();
    // Must exist before the observers below are registered, because transferChanged uses it
    // without a null check.
    countWorker_ = platform::DispatchQueue::serial("TransferControl_iphone");
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const char* name :
         {TMTransferReloadListDoneNotification, TMUploadListRefreshNotification, TMUploadListInsertedNotification,
          TMUploadListRemovedNotification, TMUploadStateChangeNotification, TMUploadFinishNotification,
          TMUploadErrorNotification, TMDownloadListRefreshNotification, TMDownloadListInsertedNotification,
          TMDownloadListRemovedNotification, TMDownloadStateChangeNotification, TMDownloadFinishNotification,
          TMDownloadErrorNotification})
        transObservers_.push_back(
            center.observe(name, nullptr, [this](const platform::Notification& note) { transferChanged(note); }));
    transObservers_.push_back(center.observe(AppMessageCountChangeNotification, nullptr,
                                             [this](const platform::Notification& note) {
                                                 // The handler walks the entry buttons and sets their
                                                 // badges, so a note from another thread is moved to
                                                 // the main thread first.
                                                 if (platform::RunLoop::isMainThread()) {
                                                     appMessageCountChanged(note);
                                                     return;
                                                 }
                                                 platform::RunLoop::main().post([this, note] { appMessageCountChanged(note); });
                                             }));
    // The badge pointers are tested inside the posted block, not when it is queued, since
    // resetEntrance may clear them in between. The returned object is kept for
    // updateTransferFinishTipNumText, which reads the unchecked counts from it.
    transferFinishedTips = TransferTips::instance().getTransferFinishedTipDownloadedChangeBlock(
        [this](std::uint64_t count) {
            platform::RunLoop::main().post([this, count] {
                if (downloadFinishedTipsBadge) downloadFinishedTipsBadge->setFinishedCount(count);
            });
        },
        [this](std::uint64_t count) {
            platform::RunLoop::main().post([this, count] {
                if (uploadFinishedTipsBadge) uploadFinishedTipsBadge->setFinishedCount(count);
            });
        });
}

std::shared_ptr<TransferEntranceView> TransferControl_iphone::createTransferEntranceView() {
    auto entrance = platform::ui::Nib::instantiate<TransferEntranceView>("TransferEntranceView");
    // Set before the caller places the button: the view reports itself to onAdd on entering a
    // superview, and without a delegate it would not get into transEntranceViews.
    entrance->viewDelegate = this;
    return entrance;
}

std::shared_ptr<TransferEntranceView> TransferControl_iphone::getLastTransferEntranceView() const {
    return transEntranceViews.empty() ? nullptr : transEntranceViews.back();
}

void TransferControl_iphone::refreshTransCount() {
    // Asks for the counts directly, without an event, so this path raises no status message.
    TransferListManager::instance().reqTransferCountsWithBlock([](const platform::Dictionary& counts) {
        platform::NotificationCenter::defaultCenter().post(TransferTaskListCountChangedNotification, nullptr, counts);
    });
}

void TransferControl_iphone::transferChanged(const platform::Notification& note) {
    // One serial worker keeps the events in order; the counts come on the hub's thread.
    countWorker_->async([this, note] {
        TransferListManager::instance().reqTransferCountsWithBlock(
            [this, note](const platform::Dictionary& counts) { processTransferCounts(note, counts); });
    });
}

// An empty result means no message, while a StatusMessage without error text means the done
// message. State 1 with 0 still transferring gives the done message; state 1 with 2 transferring
// gives none. List refresh, insert and remove events give none either.
std::optional<TransferControl_iphone::StatusMessage> TransferControl_iphone::statusMessageFor(
    const std::string& name, std::int64_t state, std::int64_t error, std::int64_t transfering) {
    const bool upload = name == TMUploadStateChangeNotification || name == TMUploadFinishNotification;
    const bool download = name == TMDownloadStateChangeNotification || name == TMDownloadFinishNotification;
    if (upload || download) {
        if (state == 1 && transfering == 0) return StatusMessage{};
        return std::nullopt;
    }
    const bool uploadError = name == TMUploadErrorNotification;
    if (!uploadError && name != TMDownloadErrorNotification) return std::nullopt;
    // The same code reads differently by direction: 3 is a time-out for a download but a general
    // failure for an upload.
    if (error == 0) return std::nullopt;
    // Upload error 4 and download error 3 are request time-outs.
    const bool timedOut = error == (uploadError ? 4 : 3);
    return StatusMessage{std::string(timedOut ? "网络异常" : "上传/下载失败")};
}

void TransferControl_iphone::processTransferCounts(const platform::Notification& note, const platform::Dictionary& counts) {
    std::int64_t state = 0;
    std::int64_t error = 0;
    // The note carries either an upload or a download. If neither is found, state and error stay
    // 0, for which statusMessageFor gives no message.
    if (const auto upload = note.userInfo.at(TMUploadTaskKey).asObject<UploadObject>()) {
        state = upload->state();
        error = upload->uploadError();
    } else if (const auto download = note.userInfo.at(TMDownloadTaskKey).asObject<DownloadObject>()) {
        state = download->state();
        error = download->downloadError();
    }
    if (const auto message = statusMessageFor(note.name, state, error, counts.at(TMTransferingCountKey).toInt()))
        showStatusMessage(message->error);
    // Posted for every event, with or without a message, so listeners get the counts after list
    // changes too.
    platform::NotificationCenter::defaultCenter().post(TransferTaskListCountChangedNotification, nullptr, counts);
}

TransferStatusBarOverlay& TransferControl_iphone::statusBarOverlay() {
    // Made on the first message and kept, so later messages reuse the same overlay. The caller has
    // to be on the main thread, as in showStatusMessage.
    if (!transStatBarOverlay) transStatBarOverlay = std::make_shared<TransferStatusBarOverlay>();
    return *transStatBarOverlay;
}

void TransferControl_iphone::showStatusMessage(std::optional<std::string> error) {
    // The overlay is a window: made and touched on the main thread.
    platform::RunLoop::main().post([this, error = std::move(error)] {
        if (error)
            statusBarOverlay().setTransferError(*error);
        else
            statusBarOverlay().setTransferDone();
    });
}

void TransferControl_iphone::appMessageCountChanged(const platform::Notification& note) {
    // With no entry button on screen nothing is updated, transferNumView included.
    if (transEntranceViews.empty()) return;
    const auto t = note.userInfo.at(AMCTransferCount).toInt();
    const auto e = note.userInfo.at(AMCTransferErrCount).toInt();
    const auto p = note.userInfo.at(AMCTransPauseCount).toInt();
    const auto n = note.userInfo.at(kAMCAppMsgCount).toInt();
    // Walks a copy of the list, so a button added or removed during the loop does not invalidate
    // the iteration.
    for (const auto& entrance : std::vector(transEntranceViews)) entrance->setTransferingCount(t, e, p, n);
    if (transferNumView) transferNumView->setTransferingCount(t, e, p);
}

void TransferControl_iphone::updateTransferFinishTipNumText() {
    if (!transferFinishedTips) return;
    // A count of 0 leaves the badge as it is instead of resetting it; the uploads below follow the
    // same rule.
    if (const auto count = transferFinishedTips->uncheckedDownloadedCount(); count != 0 && downloadFinishedTipsBadge)
        downloadFinishedTipsBadge->setFinishedCount(count);
    if (const auto count = transferFinishedTips->uncheckedUploadedCount(); count != 0 && uploadFinishedTipsBadge)
        uploadFinishedTipsBadge->setFinishedCount(count);
}

void TransferControl_iphone::onClickEntrance(TransferEntranceView&) {
    const auto child = Util::rootViewBaseController();
    const auto navigation = child ? child->navigationController() : nullptr;
    // The management screen is pushed only on a navigation controller of this class. The finished
    // badges are refreshed whether or not the push happens.
    if (navigation && navigation->className() == "AnimatedNavigationController") showTransferManagement(navigation, true);
    updateTransferFinishTipNumText();
}

void TransferControl_iphone::onAdd(TransferEntranceView& entrance) {
    // Dropping an earlier entry first avoids duplicates and moves the button to the back, where
    // getLastTransferEntranceView looks. With A and B listed, adding A again leaves B, A.
    onRemove(entrance);
    transEntranceViews.push_back(std::static_pointer_cast<TransferEntranceView>(entrance.shared_from_this()));
}

void TransferControl_iphone::onRemove(TransferEntranceView& entrance) {
    // Matches by address, and a button that is not listed changes nothing. The list holds shared
    // pointers, so a listed button stays alive until it is erased here or the list is cleared.
    std::erase_if(transEntranceViews, [&](const auto& view) { return view.get() == &entrance; });
}

void TransferControl_iphone::resetEntrance() {
    // Observers, finished-tips object and status overlay are kept, so hub events go on being
    // processed after a reset.
    transEntranceViews.clear();
    downloadFinishedTipsBadge.reset();
    uploadFinishedTipsBadge.reset();
    transferNumView.reset();
}
