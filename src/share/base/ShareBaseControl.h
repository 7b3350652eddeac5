// The older title-bar segment switcher: a strip of segment titles drawn as one image, a nearly
// invisible segmented control over it that catches the taps, and an indicator bar under the chosen
// segment. Picking a segment replaces the top screen of the navigation stack by a new screen for
// that segment, made by class name from classArray (so the switcher includes no screen header).
// Subclasses replace the hooks (titles, screens, geometry). Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/image.h"

namespace platform::ui {
class ImageView;
class NavigationController;
class SegmentedControl;
class View;
class ViewController;
}  // namespace platform::ui

// A screen the switcher makes by class name and then points at its folder (the table screens).
class ShareSegmentScreen {
public:
    virtual ~ShareSegmentScreen() = default;
    virtual void initLoadFolderId(std::int64_t folderId, std::int64_t systemFolderId) = 0;
};

class ShareBaseControl {
public:
    using ViewPtr = std::shared_ptr<platform::ui::View>;
    using ControllerPtr = std::shared_ptr<platform::ui::ViewController>;
    static constexpr std::int64_t kNoSegment = std::numeric_limits<std::int64_t>::max();
    static constexpr std::int64_t kReceivedListId = -10002;
    static constexpr std::int64_t kSentListId = -10003;

    // classArray: "ReceiveShareListController", "SendShareListController".
    ShareBaseControl();
    virtual ~ShareBaseControl();

    // --- Hooks.
    // 0 the received list, 1 the sent list, else none.
    virtual ControllerPtr getViewControllerWithIndex(std::int64_t index);
    virtual ControllerPtr getReceiveShareListController();
    virtual ControllerPtr getSendShareListController();
    virtual std::vector<std::string> getTitleArray();
    std::size_t getTitleCount() { return getTitleArray().size(); }
    virtual double getTitleViewOriginY() { return gettitleArrayHeight(); }
    // 64 from system 7 on, 44 before.
    virtual double gettitleArrayHeight();
    virtual double getSegmentTitleHeight() { return 44; }
    // A view hung under the strip (the wrapper grows by its height); none here.
    virtual ViewPtr getExternalSubviewForTitleView(const ViewPtr&) { return nullptr; }
    // The indicator under the segment starting at x: one segment wide, 2 high, at the strip's foot.
    virtual void drawWithOriginX(double x);
    virtual void drawLineWithOriginX(double) {}

    // --- The strip.
    // The screen of segment 0, with the switcher pointed at the navigation stack.
    ControllerPtr getFirstViewController(const std::shared_ptr<platform::ui::NavigationController>& navigation);
    void initSegmentWithNavCtr(const std::shared_ptr<platform::ui::NavigationController>& navigation);
    // The first segment whose class the screen is a kind of; kNoSegment when none.
    virtual std::int64_t getIndexByController(const platform::ui::ViewController& controller) const;
    // The wrapper the list screens put at the top of their view; none without titles.
    virtual ViewPtr getTitleViewWithController(const ControllerPtr& controller);
    ViewPtr getImageSegmentedControl(const ControllerPtr& controller);
    platform::Image getSegmentedImage(const platform::ui::SegmentedControl& control);
    // The user picked a segment.
    void segmentAction(platform::ui::SegmentedControl& control);
    void addSegmentTarget(platform::ui::SegmentedControl& control);
    void removeSegmentTarget(platform::ui::SegmentedControl& control);

    // --- Movements and queries.
    // Nothing for an index outside the segments or the one selected; else as a tap.
    void selectSegmentIndex(std::int64_t index);
    std::optional<std::string> currentControllerClass() const;
    void pullUpSegmentWithAnimate(bool animated);
    void pullDownSegmentWithAnimate(bool animated);

    std::weak_ptr<platform::ui::NavigationController> navigationController;
    std::vector<std::string> classArray;
    std::shared_ptr<platform::ui::SegmentedControl> segmentedControl;
    double segMentedImgWidth = 0;
    std::shared_ptr<platform::ui::ImageView> shareImgView;
    ViewPtr shareTitleView;
    ViewPtr shareScrollView;
    ViewPtr titleView;
    std::weak_ptr<platform::ui::ViewController> curController;
    std::int64_t curIndex = 0;

protected:
    // A new screen of the named class pointed at the folder; none for an unknown class.
    static ControllerPtr makeScreen(const std::string& className, std::int64_t folderId, std::int64_t systemFolderId);
    void selectQuietly(std::int64_t index);
    double stripWidth() const;
    // The indicator's x for a segment.
    double segmentOriginX(std::int64_t index);
};
