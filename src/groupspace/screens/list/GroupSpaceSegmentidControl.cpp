/*
 * Builds a group's two-segment title bar and swaps the child screen that the chosen segment stands
 * for. getTitleViewWithController remembers the host and wraps the bar; a tap or initSegmentSelect
 * then leads to segmentAction, which moves the underline, takes the current child out of its
 * parent and passes the new one to the host. Child screens are made on first use and held here by
 * shared pointers, while the host and the current child are held weakly. The title view has to be
 * requested with a host before a child can be attached, since addToHost finds its container there.
 */
#include "groupspace/screens/list/GroupSpaceSegmentidControl.h"

#include "CloudAPI/Classes/CARespFile.h"
#include "groupspace/screens/activity/GroupSpaceDynamicViewController.h"
#include "groupspace/screens/activity/GroupSpaceDynamicListWorkerViewController.h"
#include "groupspace/screens/files/GroupSpaceFileController.h"
#include "groupspace/screens/files/GroupSpaceFileListWorkerViewController.h"
#include "groupspace/screens/files/GroupSpaceFileManageController.h"
#include "platform/device/device.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/control.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

// The key under which the handler is added and later removed. hookSegmentAction and
// selectWithoutAction must use the same string, or the old handler stays on the control.
constexpr const char* kGroupSegmentAction = "groupSegmentAction:";
const Color kBarGrey = Color::rgb(248, 248, 248);
const Color kSelectedBlue = Color::rgb(59, 143, 229);

}  // namespace

// loadingArray has its default value before this body runs. classArray receives a copy, so a later
// change to loadingArray does not reach it.
GroupSpaceSegmentidControl::GroupSpaceSegmentidControl() { classArray.assign(loadingArray.begin(), loadingArray.end()); }

// Delegates to the default constructor first, so classArray is filled here too. The ids and names
// must be in place before a child screen is requested, because each child takes them once, when it
// is made.
GroupSpaceSegmentidControl::GroupSpaceSegmentidControl(std::int64_t folder, std::int64_t group, std::string name,
                                                       std::string number)
    : GroupSpaceSegmentidControl() {
    folderId = folder;
    groupSpaceId = group;
    groupSpaceName = std::move(name);
    groupSpaceNumber = std::move(number);
}

GroupSpaceSegmentidControl::~GroupSpaceSegmentidControl() = default;

std::shared_ptr<GroupSpaceDynamicListWorkerViewController> GroupSpaceSegmentidControl::getGroupSpaceDynamicListViewController() {
    if (!groupSpaceDynamicVct) {
        groupSpaceDynamicVct =
            std::make_shared<GroupSpaceDynamicListWorkerViewController>("GroupSpaceDynamicListWorkerViewController");
        groupSpaceDynamicVct->setTitle(groupSpaceName);
        groupSpaceDynamicVct->setGroupSpaceId(groupSpaceId);
    }
    return groupSpaceDynamicVct;
}

std::shared_ptr<GroupSpaceFileListWorkerViewController> GroupSpaceSegmentidControl::groupSpaceFileListWVC() {
    if (!groupSpaceFileVct) {
        // The list needs a folder record to open, so one is put together from the folder id, with
        // the group's name standing as the folder name.
        auto root = std::make_shared<CARespFile>();
        root->fileName = groupSpaceName;
        root->fileId = folderId;
        groupSpaceFileVct = GroupSpaceFileListWorkerViewController::initLoadFolder(root, 0);
        groupSpaceFileVct->groupSpaceName = groupSpaceName;
        groupSpaceFileVct->groupSpaceId = groupSpaceId;
        groupSpaceFileVct->groupSpaceNumber = groupSpaceNumber;
    }
    return groupSpaceFileVct;
}

ShareBaseControl::ControllerPtr GroupSpaceSegmentidControl::getGroupSpaceDynamicViewController() {
    if (!groupSpaceVct) {
        auto feed = std::make_shared<EmbedGroupSpaceDynamicViewController>("GroupSpaceDynamicViewController");
        feed->setTitle(groupSpaceName);
        feed->groupSpaceId = groupSpaceId;
        groupSpaceVct = feed;
    }
    return groupSpaceVct;
}

std::shared_ptr<GroupSpaceFileManager> GroupSpaceSegmentidControl::groupSpaceFileManager() {
    if (!groupSpaceFileList) groupSpaceFileList = std::make_shared<GroupSpaceFileManager>(folderId, 0, groupSpaceId);
    return groupSpaceFileList;
}

// An index other than 0 or 1 gives null, which addToHost accepts and ignores.
ShareBaseControl::ControllerPtr GroupSpaceSegmentidControl::getViewControllerWithIndex(std::int64_t index) {
    if (index == 0) return getGroupSpaceDynamicListViewController();
    if (index == 1) return groupSpaceFileListWVC();
    return nullptr;
}

// Compares whole class names, so "GroupSpaceFileManager" gives 1 and a name that is not in the
// list gives kNoSegment.
std::int64_t GroupSpaceSegmentidControl::getIndexByController(const platform::ui::ViewController& controller) const {
    const std::string name(controller.className());
    for (std::size_t i = 0; i < loadingArray.size(); ++i)
        if (loadingArray[i] == name) return static_cast<std::int64_t>(i);
    return kNoSegment;
}

// Resets the bar to the first segment without running segmentAction, then returns the first child.
// The child is neither attached to the host nor stored as curController here. Before the bar
// exists, the underline call returns at once and only the index is set.
ShareBaseControl::ControllerPtr GroupSpaceSegmentidControl::getFirstViewController(
    const std::shared_ptr<platform::ui::NavigationController>& navigation) {
    navigationController = navigation;
    drawWithOriginX(0);
    curIndex = 0;
    if (segmentedControl) selectWithoutAction(0);
    return getViewControllerWithIndex(0);
}

// The cast holds because this handler is put on segmentedControl and on no other kind of control.
void GroupSpaceSegmentidControl::hookSegmentAction() {
    segmentedControl->addAction(kGroupSegmentAction, platform::ui::ControlEvents::ValueChanged,
                                [this](platform::ui::Control& sender, auto*) {
                                    segmentAction(static_cast<platform::ui::SegmentedControl&>(sender));
                                });
}

// Taking the handler off before the change keeps a selection made in code from running
// segmentAction. Removing before adding also leaves a single handler after repeated calls;
// otherwise one tap would swap the screens several times. segmentedControl must exist.
void GroupSpaceSegmentidControl::selectWithoutAction(std::int64_t index) {
    segmentedControl->removeTarget(nullptr, kGroupSegmentAction, platform::ui::ControlEvents::ValueChanged);
    segmentedControl->setSelectedSegmentIndex(index == kNoSegment ? platform::ui::SegmentedControl::kNoSegment : index);
    hookSegmentAction();
}

// The bar is kept and reused, so it is first taken out of the wrapper of an earlier call, while
// the wrapper is new each time. The wrapper takes over the bar's x, width and height, and the bar
// moves to its origin. A bar of 320 by 36 with an external view 20 high gives a wrapper of 320 by
// 56.
ShareBaseControl::ViewPtr GroupSpaceSegmentidControl::getTitleViewWithController(const ControllerPtr& host) {
    curPatriarchyController = host;
    const auto bar = getImageSegmentedControl(host);
    if (!bar) return nullptr;
    if (bar->superview()) bar->removeFromSuperview();
    const Rect frame = bar->frame();
    auto wrapper = std::make_shared<View>(Rect(frame.x(), getTitleViewOriginY(), frame.width(), frame.height()));
    wrapper->setAlpha(1);
    wrapper->setAutoresizingMask(View::FlexibleWidth);
    bar->setFrame({0, 0, frame.width(), frame.height()});
    wrapper->addSubview(bar);
    if (const auto external = getExternalSubviewForTitleView(wrapper)) {
        Rect grown = wrapper->frame();
        grown.size.height += external->frame().height();
        wrapper->setFrame(grown);
        wrapper->addSubview(external);
    }
    titleView = wrapper;
    return wrapper;
}

// Creates the control, the bar and the underline once, then fits the bar to the host on every
// call. A 320-point host with two titles gives segments of 160 points, the step segmentAction uses
// for the underline. Without a host, a 320 by 568 frame is assumed.
ShareBaseControl::ViewPtr GroupSpaceSegmentidControl::getImageSegmentedControl(const ControllerPtr& host) {
    const auto titles = getTitleArray();
    if (titles.empty()) return nullptr;
    const Rect hostFrame = host ? host->view()->frame() : Rect(0, 0, 320, 568);
    const double width = host ? host->view()->bounds().width() : hostFrame.width();
    segMentedImgWidth = width / static_cast<double>(titles.size());
    if (!segmentedControl) {
        segmentedControl = std::make_shared<platform::ui::SegmentedControl>(titles);
        segmentedControl->setBackgroundColor(kBarGrey);
        segmentedControl->setTintColor(Color::clear());
        segmentedControl->setTitleFont(platform::Font::boldSystem(13));
        segmentedControl->setTitleColor(Color::rgb(153, 153, 153), platform::ui::ControlState::Normal);
        segmentedControl->setTitleColor(kSelectedBlue, platform::ui::ControlState::Selected);
        hookSegmentAction();
    }
    // Runs on every call because the same bar can be given to another host; a null host clears the
    // selection.
    selectWithoutAction(host ? getIndexByController(*host) : kNoSegment);
    if (!shareTitleView) {
        shareTitleView = std::make_shared<View>(Rect(hostFrame.x(), hostFrame.y(), width, kTitleHeight));
        shareTitleView->setBackgroundColor(kBarGrey);
        shareTitleView->setAutoresizingMask(View::FlexibleWidth);
        segmentedControl->setFrame(shareTitleView->bounds());
        segmentedControl->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        shareTitleView->addSubview(segmentedControl);
        shareTitleView->bringSubviewToFront(segmentedControl.get());
    }
    if (!shareScrollView) {
        // The underline must be assigned before drawWithOriginX, which returns early while either
        // view is missing.
        shareScrollView = std::make_shared<View>();
        drawWithOriginX(0);
        shareScrollView->setBackgroundColor(kSelectedBlue);
        shareTitleView->addSubview(shareScrollView);
        shareTitleView->bringSubviewToFront(shareScrollView.get());
    }
    shareTitleView->setFrame({hostFrame.x(), 0, width, shareTitleView->frame().height()});
    segmentedControl->setFrame(shareTitleView->bounds());
    if (platform::Device::isTablet()) drawLineWithOriginX(0);
    return shareTitleView;
}

// x is the left edge of the segment, and the underline is centred from there. In a 320 by 36 bar
// with two titles the segment is 160 wide, so x = 0 puts the underline at 22.5 and x = 160 at
// 182.5, both at y = 35. A count of zero uses the whole width and avoids a division by zero.
void GroupSpaceSegmentidControl::drawWithOriginX(double x) {
    if (!shareTitleView || !shareScrollView) return;
    const auto count = getTitleCount();
    const double w = shareTitleView->bounds().width();
    const double h = shareTitleView->bounds().height();
    const double segment = count == 0 ? w : w / static_cast<double>(count);
    shareScrollView->setFrame({x + (segment - kUnderlineWidth) / 2, h - 1, kUnderlineWidth, 1});
}

// Also called directly by selectSegment, so it relies on the control's selected index and not on a
// tap having taken place.
void GroupSpaceSegmentidControl::segmentAction(platform::ui::SegmentedControl& control) {
    const std::int64_t selected = control.selectedSegmentIndex();
    if (shareTitleView && shareScrollView) {
        shareTitleView->bringSubviewToFront(shareScrollView.get());
        View::beginAnimations("animation");
        drawWithOriginX(segMentedImgWidth * static_cast<double>(selected));
        View::commitAnimations();
    }
    curIndex = selected;
    const auto child = getViewControllerWithIndex(selected);
    // When the chosen child is already current, the removal is skipped and the child is only
    // passed to the host again.
    if (const auto current = curController.lock(); current && current != child) {
        // Read before the view is removed, since removal clears its window. A child that is not on
        // screen gets no appearance calls, and the begin and end calls stay paired.
        const bool shown = current->isViewLoaded() && current->view()->window();
        if (shown) current->beginAppearanceTransition(false, false);
        if (current->isViewLoaded()) current->view()->removeFromSuperview();
        // The containment order: the child is told that its parent is going before it is removed.
        // Its shared pointer in this class keeps it alive for the next switch.
        current->willMoveToParentViewController(nullptr);
        current->removeFromParentViewController();
        if (shown) current->endAppearanceTransition();
    }
    curController = child;
    addToHost(child);
}

// Only a GroupSpaceFileManageController takes children; with a host of another class, or one
// already released, nothing is attached.
void GroupSpaceSegmentidControl::addToHost(const ControllerPtr& child) {
    if (!child) return;
    if (const auto container = std::dynamic_pointer_cast<GroupSpaceFileManageController>(curPatriarchyController.lock()))
        container->addSegmentChildController(child);
}

// Before the bar exists only curIndex is recorded, and initSegmentSelect attaches the child
// itself. With a bar, the selection is set with the handler off, so segmentAction has to be called
// by hand, exactly once.
void GroupSpaceSegmentidControl::selectSegment(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(getTitleCount())) return;
    if (segmentedControl && index == segmentedControl->selectedSegmentIndex()) return;
    if (!segmentedControl) {
        if (index == curIndex && !curController.expired()) return;
        curIndex = index;
        return;
    }
    selectWithoutAction(index);
    segmentAction(*segmentedControl);
}

void GroupSpaceSegmentidControl::initSegmentSelect(bool load, std::int64_t index) {
    selectSegment(index);
    // Covers the first display. With segment 0 already selected, selectSegment(0) returns early
    // and no child is current, so it is attached here. If segment 1 was just chosen, segmentAction
    // has already set curController and this is skipped.
    if (curController.expired()) {
        const auto child = getViewControllerWithIndex(index);
        curController = child;
        addToHost(child);
    }
    if (!load) return;
    if (const auto current = curController.lock()) {
        current->view()->setHidden(false);
        current->viewWillAppear(false);
    }
}
