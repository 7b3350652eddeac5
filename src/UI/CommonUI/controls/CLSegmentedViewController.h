// A container that shows one of several child controllers ("pages") in a content view and switches
// between them with the kit's segmented control, whose segment titles carry each page's live badge
// count. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/observable.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/view_controller.h"

class KestoSegmentedControl;

class CLSegmentedItem : public platform::Object {
public:
    // Asked before switching to the item's page; false vetoes the switch.
    using ToViewControllerBlock =
        std::function<bool(std::int64_t fromIndex, std::int64_t toIndex, const std::shared_ptr<CLSegmentedItem>& fromItem,
                           const std::shared_ptr<CLSegmentedItem>& toItem)>;

    CLSegmentedItem(std::string title, std::shared_ptr<platform::ui::ViewController> controller)
        : title_(std::move(title)), controller_(std::move(controller)) {}

    // With a callback that always answers yes.
    static std::shared_ptr<CLSegmentedItem> makeItemWithTitle(std::string title,
                                                              std::shared_ptr<platform::ui::ViewController> controller,
                                                              std::int64_t badgeNum = 0);
    // A null callback: no veto.
    static std::shared_ptr<CLSegmentedItem> makeItemWithTitle(std::string title,
                                                              std::shared_ptr<platform::ui::ViewController> controller,
                                                              std::int64_t badgeNum, ToViewControllerBlock callback);
    static std::shared_ptr<CLSegmentedItem> makeItemWithTitle(std::string title,
                                                              std::shared_ptr<platform::ui::ViewController> controller,
                                                              ToViewControllerBlock callback);

    const std::string& title() const { return title_; }
    const std::shared_ptr<platform::ui::ViewController>& controller() const { return controller_; }
    ToViewControllerBlock toViewControllerBlock;
    // 0: shown when not 0; 2: always shown; other values: never shown.
    std::int64_t badgeTitleType = 0;
    // When above 0, counts above it show as it with "+".
    std::int64_t maxBadgeNum = 0;

    // Observed by the container.
    std::int64_t badgeNum() const { return badgeNum_.value(); }
    void setBadgeNum(std::int64_t badge) { badgeNum_.set(badge); }
    platform::Observable<std::int64_t>& badgeNumProperty() { return badgeNum_; }

    // The title, with "(n)" or "(max+)" when the badge shows.
    std::string titleWithBadge() const;

private:
    std::string title_;
    std::shared_ptr<platform::ui::ViewController> controller_;
    platform::Observable<std::int64_t> badgeNum_{0};
};

class CLSegmentedViewController : public platform::ui::ViewController {
public:
    using Completion = std::function<void(bool finished)>;
    // The animations of a custom switch, or an empty function for none.
    using CustomAnimationBlock = std::function<std::function<void()>(
        std::int64_t fromIndex, std::int64_t toIndex, const std::shared_ptr<CLSegmentedItem>& fromItem,
        const std::shared_ptr<CLSegmentedItem>& toItem)>;
    enum AnimationType : std::int64_t { None = 0, Slide = 1, CrossFade = 2, Custom = 3 };

    // Objects of `items` that are not CLSegmentedItem are left out.
    static std::shared_ptr<CLSegmentedViewController> initWithParentViewController(
        const std::shared_ptr<platform::ui::ViewController>& parent, const platform::Rect& controlFrame,
        std::shared_ptr<platform::ui::View> contentView, const std::vector<std::shared_ptr<platform::Object>>& items,
        std::int64_t selected);
    // The control fills the container (pinned to its four edges); null container: a zero frame and
    // no container.
    static std::shared_ptr<CLSegmentedViewController> initWithParentViewController(
        const std::shared_ptr<platform::ui::ViewController>& parent,
        const std::shared_ptr<platform::ui::View>& controlContainer, std::shared_ptr<platform::ui::View> contentView,
        const std::vector<std::shared_ptr<platform::Object>>& items, std::int64_t selected = 0);
    ~CLSegmentedViewController() override;

    const std::vector<std::shared_ptr<CLSegmentedItem>>& items() const { return items_; }
    std::int64_t curItemIndex() const { return curItemIndex_; }
    // The control's selection: ahead of curItemIndex() while a switch animates.
    std::int64_t selectedIndex() const;
    const std::shared_ptr<KestoSegmentedControl>& controlView() const { return controlView_; }
    std::shared_ptr<platform::ui::ViewController> parentController() const { return parentController_.lock(); }
    const std::shared_ptr<platform::ui::View>& contentView() const { return contentView_; }

    double duration = 0;
    Completion completion;
    std::int64_t animationType = None;
    CustomAnimationBlock customAnimationBlock;

    std::shared_ptr<CLSegmentedItem> getItemWithIndex(std::uint64_t index) const;
    void segmentAction(std::int64_t index);
    void updateTitle();
    void initSubViewWithIndex(std::int64_t index);
    // Every page view takes the content view's bounds (after the content view's frame changed).
    void contentViewFrameChanged();

    void loadView() override;

private:
    void setUp(const std::shared_ptr<platform::ui::ViewController>& parent, const platform::Rect& controlFrame,
               std::shared_ptr<platform::ui::View> contentView, const std::vector<std::shared_ptr<platform::Object>>& items,
               std::int64_t selected);
    std::int64_t indexForFirstItemHasController() const;
    std::shared_ptr<platform::ui::View> pageView(std::int64_t index) const;

    std::vector<std::shared_ptr<CLSegmentedItem>> items_;
    std::int64_t curItemIndex_ = 0;
    std::shared_ptr<KestoSegmentedControl> controlView_;
    std::weak_ptr<platform::ui::ViewController> parentController_;
    std::shared_ptr<platform::ui::View> contentView_;
    std::vector<std::shared_ptr<platform::Observable<std::int64_t>::Token>> badgeTokens_;
};
