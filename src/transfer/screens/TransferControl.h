// The title-bar segment switchers of the transfer lists, on the shared ShareBaseControl. TransferControl
// adds the screen table (its class names are the switcher's classArray), the transfer title-bar
// geometry and, while the acceleration session runs, the 53-point strip "极速传输中..." under the
// title view, moving the list below down. TransferControl_iPad switches the tablet upload and
// download lists; TransferControl_iphone hands out no title view (the phone management screen has
// its own pages). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/ui/view.h"
#include "share/base/ShareBaseControl.h"
#include "transfer/screens/TransferEntranceView.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
class NavigationController;
class ViewController;
}  // namespace platform::ui

class TransferControl : public ShareBaseControl {
public:
    static constexpr double kQosHeight = 53;
    using Factory = std::function<ControllerPtr()>;
    struct Segment {
        std::string className;
        std::string title;
        Factory make;
    };

    ~TransferControl() override;

    std::vector<std::string> getTitleArray() override;
    ControllerPtr getViewControllerWithIndex(std::int64_t index) override;
    // 64 on a phone from system 7 on, else 44.
    double gettitleArrayHeight() override;
    double getTitleViewOriginY() override;
    ViewPtr getTitleViewWithController(const ControllerPtr& controller) override;
    ViewPtr getExternalSubviewForTitleView(const ViewPtr& titleView) override;
    virtual double getQosImageLeftPadding() { return 99; }
    virtual double getQosLableLeftPadding() { return getQosImageLeftPadding() + 36; }

    // The first segment whose screen class has the screen's class name; kNoSegment when none.
    std::int64_t getIndexByController(const platform::ui::ViewController& controller) const override;
    void qosStateChangedNotification(const platform::Notification& note);
    void createExternalSubviewForTitleView(const ViewPtr& titleView);

    std::vector<Segment> loadingArray;
    bool bAddNty = false;
    ViewPtr qosExternView;
    std::shared_ptr<platform::ui::ImageView> qosImgView;
    std::shared_ptr<platform::ui::Label> qosLable;
    std::weak_ptr<platform::ui::View> tmpTitleView;

protected:
    TransferControl() = default;
    // Creation: the table and, once, the observer of the acceleration session.
    void setUp(std::vector<Segment> segments);
    // Moves the table of a table-based transfer list by dy (shortening it by as much).
    void moveListTable(double dy);

private:
    std::shared_ptr<platform::NotificationCenter::Token> qosToken_;
};

class TransferControl_iPad : public TransferControl {
public:
    static TransferControl_iPad& instance();

    void drawWithOriginX(double x) override;
    void drawLineWithOriginX(double x) override;
    double getQosImageLeftPadding() override { return 139; }
    double getQosLableLeftPadding() override { return getQosImageLeftPadding() + 50; }

    TransferControl_iPad() = default;

private:
    ViewPtr bottomLine_;
};

class TransferListContainerViewController;
class TransferEntranceView;
class TransferFinishedTips;
class TransferNumView;
class TransferStatusBarOverlay;

namespace platform {
class DispatchQueue;
}

// The phone variant also runs the transfer entry: it hands out the entry buttons, keeps the list of
// those on screen and their badges current, flips the status-bar message in and feeds the count
// chain (a hub event, the hub's counts, TransferTaskListCountChangedNotification, the message
// counter, AppMessageCountChangeNotification, the badges).
class TransferControl_iphone : public TransferControl, public TransferEntranceViewDelegate {
public:
    static TransferControl_iphone& instance();

    // The entry's tap: the transfer management screen pushed on the phone stack (animated: the
    // phone frame's transition 4).
    std::shared_ptr<TransferListContainerViewController> showTransferManagement(
        const std::shared_ptr<platform::ui::NavigationController>& navigation, bool animated = true);

    double getTitleViewOriginY() override { return 0; }
    double getSegmentTitleHeight() override { return 36; }
    void drawWithOriginX(double x) override;
    // Phones show the pages of the management screen instead: no title view.
    ViewPtr getTitleViewWithController(const ControllerPtr&) override { return nullptr; }

    // A new entry button owned by this control; the caller places it, then calls refreshTransCount.
    std::shared_ptr<TransferEntranceView> createTransferEntranceView();
    // The button added last that is still on screen; none otherwise.
    std::shared_ptr<TransferEntranceView> getLastTransferEntranceView() const;
    // The hub's counts, posted as TransferTaskListCountChangedNotification from the hub's thread.
    void refreshTransCount();
    void updateTransferFinishTipNumText();
    // Forgets the buttons and the count views (a new session, the tests).
    void resetEntrance();

    void onClickEntrance(TransferEntranceView& entrance) override;
    void onRemove(TransferEntranceView& entrance) override;
    void onAdd(TransferEntranceView& entrance) override;

    // A hub event: the counts are asked for on the serial worker, in the order the events came.
    void transferChanged(const platform::Notification& note);
    // The status-bar message an event calls for: the done message (no error text) when a task
    // finished and nothing else transfers, the error's text for a failed task, else none.
    struct StatusMessage {
        std::optional<std::string> error;
    };
    static std::optional<StatusMessage> statusMessageFor(const std::string& name, std::int64_t state,
                                                         std::int64_t error, std::int64_t transfering);
    // On the hub's thread: the message the event calls for, then the counts posted.
    void processTransferCounts(const platform::Notification& note, const platform::Dictionary& counts);
    void appMessageCountChanged(const platform::Notification& note);
    // Main thread: the overlay, made on first use.
    TransferStatusBarOverlay& statusBarOverlay();
    // From any thread: the done message, or the error text, flipped in on the main thread.
    void showStatusMessage(std::optional<std::string> error);

    bool bAddTransNty = false;
    std::vector<std::shared_ptr<TransferEntranceView>> transEntranceViews;
    std::shared_ptr<TransferStatusBarOverlay> transStatBarOverlay;
    std::shared_ptr<TransferNumView> downloadFinishedTipsBadge;
    std::shared_ptr<TransferNumView> uploadFinishedTipsBadge;
    // Optional: the pending transfers, drawn when present.
    std::shared_ptr<TransferNumView> transferNumView;
    std::shared_ptr<TransferFinishedTips> transferFinishedTips;

    TransferControl_iphone() = default;

private:
    void addTransferObservers();
    std::shared_ptr<platform::DispatchQueue> countWorker_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> transObservers_;
};
