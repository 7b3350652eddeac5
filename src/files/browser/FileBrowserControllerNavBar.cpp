// The file browser screen: its navigation bar (title label, right-hand tools, transfer entry), the
// bar-item factories, the table's height around the tool view and the hand-off of the screen state
// to the next file manager on the navigation stack.
#include <algorithm>
#include <functional>

#include "UI/CommonUI/BaseListController/BackgroundScaleButton.h"
#include "UI/CommonUI/widgets/Buttons.h"
#include "files/browser/BrowserTransferHooks.h"
#include "files/browser/FileBrowserController.h"
#include "platform/device/device.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view.h"
#include "storage/Util.h"

using platform::Rect;
using platform::ui::BarButtonItem;

namespace {

// Side of the square containers in the bar. The centring of the transfer entry and the placeholder
// spaces in getRightTopView rely on the same value, so the items keep their places.
constexpr double kNavBarToolSize = 40;

// A bordered bar item around a 40 x 40 container.
std::shared_ptr<BarButtonItem> navBarContainerItem(const std::shared_ptr<platform::ui::View>& container) {
    auto item = std::make_shared<BarButtonItem>(container);
    item->setStyle(platform::ui::BarButtonItemStyle::Bordered);
    return item;
}

}  // namespace

// --- Title and right-hand items

std::shared_ptr<platform::ui::View> FileBrowserController::getTitleView() {
    // Tablets get no label of their own, so callers must accept null.
    if (platform::Device::isTablet()) return nullptr;
    auto label = std::make_shared<platform::ui::Label>(Rect(0, 0, kNavBarToolSize, kNavBarToolSize));
    // The navigation bar here is light: a white title would not show on it.
    label->setTextColor(Util::defaultNavigationTitleColor());
    label->setFont(platform::Font::named("Helvetica", 20));
    label->setTextAlignment(platform::TextAlignment::Center);
    // A long title loses its middle, which leaves its beginning and its end, such as a file
    // extension, readable.
    label->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
    label->setBackgroundColor(platform::Color::clear());
    return label;
}

// The upload button is a tablet item; phones get null here.
BaseFileController::BarItemPtr FileBrowserController::createDoubleRightItem() {
    return platform::Device::isTablet() ? createUploadButtonItem() : nullptr;
}

// Wraps the upload button in a transparent toolbar that takes the navigation bar's tint, when
// there is a navigation controller to take it from.
BaseFileController::BarItemPtr FileBrowserController::createUploadButtonItem() {
    auto bar = std::make_shared<TransparentToolbar>(Rect(0, 0, 80, 80));
    if (const auto navigation = navigationController()) bar->setTintColor(navigation->navigationBar()->tintColor());
    const BarItems items = rightBarButtonItemImageNameArray({"disk_upload.png"}, {kOpUpload});
    // Looks for the first item whose custom view is a button and stops there. Items without such a
    // view, like spaces, are skipped, and the pressed image and the label are set only if the tag
    // is the upload tag.
    for (const auto& item : items) {
        const auto button = std::dynamic_pointer_cast<platform::ui::Button>(item->customView());
        if (!button) continue;
        if (button->tag() == kOpUpload) {
            button->setImage(platform::Image::named("disk_upload_click.png"), platform::ui::ControlState::Highlighted);
            button->setAccessibilityLabel("上传");
        }
        break;
    }
    bar->setItems(items, false);
    return navBarContainerItem(bar);
}

// Returns nothing once getRightTopView has built topRightTools. The tool buttons and the transfer
// entry exist once per screen, and a view has one superview, so building these items as well would
// pull them out of that toolbar.
BaseFileController::BarItems FileBrowserController::createRightItems() {
    if (platform::Device::isTablet() || topRightTools) return {};
    return {BarButtonItem::fixedSpace(-16), createTopToolButtonItem(), createTransferEntranceItem()};
}

// Two buttons share one container and lie on top of each other: the one that opens the tools and
// the one that closes them. They are made once and moved into a new container on each call.
BaseFileController::BarItemPtr FileBrowserController::createTopToolButtonItem() {
    auto container = std::make_shared<platform::ui::View>(Rect(0, 0, kNavBarToolSize, kNavBarToolSize));
    // Both buttons are created together, so testing the first one covers the second.
    if (!topToolBtn) {
        topToolBtn = createTopToolButtonWithImageName("disk_switchover.png", "top_tool_btnbg.png", kOpRightMenu);
        topToolBtn->setAccessibilityLabel("工具");
        topToolExitBtn = createTopToolButtonWithImageName("exit_tool.png", "top_tool_btnbg.png", kOpCloseTopTools);
        topToolExitBtn->setAccessibilityLabel("关闭工具");
        // Hidden at creation only. Later calls do not touch the flag, so whichever button is
        // showing stays showing when the item is rebuilt.
        topToolExitBtn->setHidden(true);
    }
    for (const auto& button : {topToolBtn, topToolExitBtn}) {
        button->setFrame(container->bounds());
        container->addSubview(button);
    }
    return navBarContainerItem(container);
}

// The disabled state gets the same image and the automatic adjustments are turned off, so the icon
// looks the same in both states; the press is shown by the scaling background image instead.
std::shared_ptr<BackgroundScaleButton> FileBrowserController::createTopToolButtonWithImageName(
    const std::string& imageName, const std::string& clickBgImageName, std::int64_t tag) {
    auto button = BackgroundScaleButton::make();
    const auto image = platform::Image::named(imageName);
    button->setImage(image);
    button->setImage(image, platform::ui::ControlState::Disabled);
    button->setScaleBackgroundImage(platform::Image::named(clickBgImageName));
    button->setAdjustsImageWhenHighlighted(false);
    button->setAdjustsImageWhenDisabled(false);
    button->setTag(tag);
    button->sizeToFit();
    button->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    // The screen keeps these buttons in its members, so a strong pointer in the action would make
    // a cycle and neither would be released.
    const std::weak_ptr<FileBrowserController> weak = self();
    button->addAction("toolItemsAction", platform::ui::ControlEvents::TouchUpInside,
                      [weak](platform::ui::Control& sender, const platform::ui::Event* event) {
                          if (const auto screen = weak.lock()) screen->toolItemsAction(sender, event);
                      });
    return button;
}

// The transfer entry is requested from the hooks once and reused. If the hooks give none, the item
// is still made around an empty container, so its place in the bar is kept, and the next call asks
// again.
BaseFileController::BarItemPtr FileBrowserController::createTransferEntranceItem() {
    auto container = std::make_shared<platform::ui::View>(Rect(0, 0, kNavBarToolSize, kNavBarToolSize));
    if (!transEntranceView) transEntranceView = BrowserTransferHooks::newTransferEntrance();
    if (transEntranceView) {
        // Leaves the container of an earlier item before joining the new one, and is made visible
        // again in case it was hidden there.
        transEntranceView->removeFromSuperview();
        transEntranceView->setHidden(false);
        container->addSubview(transEntranceView);
        Rect frame = transEntranceView->frame();
        // Centres the entry in the container by its own size: one of 30 x 24 gets the origin (5,
        // 8). A larger entry gets a negative origin and overhangs equally on both sides.
        frame.origin = {(kNavBarToolSize - frame.width()) / 2, (kNavBarToolSize - frame.height()) / 2};
        transEntranceView->setFrame(frame);
    }
    auto item = navBarContainerItem(container);
    // Done after the entry is in its container, and on every call, so that a reused entry does not
    // come back with old counts.
    BrowserTransferHooks::refreshTransferCounts();
    return item;
}

// Built on the first call and returned unchanged afterwards. From then on createRightItems returns
// an empty list, since the buttons live in this toolbar.
std::shared_ptr<platform::ui::View> FileBrowserController::getRightTopView() {
    if (!topRightTools) {
        topRightTools = std::make_shared<TransparentToolbar>(Rect(0, 0, 80, kNavBarToolSize));
        topRightTools->setTintColor(Util::defaultNavigationBarColor());
        const auto entrance = createTransferEntranceItem();
        const auto tool = createTopToolButtonItem();
        // A missing item is replaced by a fixed space as wide as a container, so the other item
        // does not shift. The flexible spaces share what is left of the width.
        topRightTools->setItems({BarButtonItem::flexibleSpace(),
                                 entrance ? entrance : BarButtonItem::fixedSpace(kNavBarToolSize),
                                 BarButtonItem::flexibleSpace(), tool ? tool : BarButtonItem::fixedSpace(kNavBarToolSize),
                                 BarButtonItem::flexibleSpace()},
                                false);
    }
    return topRightTools;
}

// --- Item-list factories

namespace {

using NavBarItems = BaseFileController::BarItems;

// Items made from parallel lists; an element without a tag, or whose item cannot be made, is left
// out. `between` separates consecutive items; `ends` (when given) also opens and closes the list.
NavBarItems navBarItemList(std::size_t count, const std::vector<std::int64_t>& tags,
                           const std::function<BaseFileController::BarItemPtr(std::size_t)>& make,
                           const std::function<BaseFileController::BarItemPtr()>& between, bool ends) {
    // For items A, B and C the result is A-B-C without `ends` and -A-B-C- with it. If B cannot be
    // made, the results are A-C and -A-C-, with no double separator.
    NavBarItems items;
    // With `ends` the list is not empty even if no item can be made: it then holds this one
    // separator.
    if (ends) items.push_back(between());
    bool first = true;
    // The shorter list sets the limit, so `make` can index both lists with i.
    for (std::size_t i = 0; i < std::min(count, tags.size()); ++i) {
        auto item = make(i);
        if (!item) continue;
        // `first` follows the items actually added, not the index. When the first element is left
        // out, the next one therefore gets no leading separator.
        if (!first && !ends) items.push_back(between());
        items.push_back(std::move(item));
        if (ends) items.push_back(between());
        first = false;
    }
    return items;
}

std::shared_ptr<BarButtonItem> navBarHairSpace() { return BarButtonItem::fixedSpace(1); }

}  // namespace

// An empty image name yields null, which navBarItemList leaves out together with its separator.
// The lambdas may capture by reference because they are used up before the call returns.
BaseFileController::BarItems FileBrowserController::rightBarButtonItemImageNameArray(
    const std::vector<std::string>& imageNames, const std::vector<std::int64_t>& tags) {
    return navBarItemList(
        imageNames.size(), tags,
        [&](std::size_t i) { return imageNames[i].empty() ? nullptr : barButtonItemWithImgName(imageNames[i], tags[i]); },
        navBarHairSpace, false);
}

BaseFileController::BarItems FileBrowserController::rightBarButtonItemImageNameArray(
    const std::vector<std::string>& imageNames, const std::vector<std::string>& highImageNames,
    const std::vector<std::int64_t>& tags) {
    // Three lists run in parallel here. The count passed covers the two image lists and
    // navBarItemList adds the limit of the tags, so the shortest of the three decides.
    return navBarItemList(
        std::min(imageNames.size(), highImageNames.size()), tags,
        [&](std::size_t i) {
            return imageNames[i].empty() ? nullptr
                                         : barButtonItemWithImgNameWithHighImg(imageNames[i], highImageNames[i], tags[i]);
        },
        navBarHairSpace, false);
}

// Flexible spaces between the items and at both ends spread them evenly over the width of the bar,
// unlike the variants with hair spaces, which keep them close together.
BaseFileController::BarItems FileBrowserController::BarButtonItemImageNameArray(const std::vector<std::string>& imageNames,
                                                                                const std::vector<std::int64_t>& tags) {
    return navBarItemList(
        imageNames.size(), tags,
        [&](std::size_t i) { return imageNames[i].empty() ? nullptr : barButtonItemWithImgName(imageNames[i], tags[i]); },
        [] { return BarButtonItem::flexibleSpace(); }, true);
}

BaseFileController::BarItems FileBrowserController::rightBarButtonItemTitleNameArray(const std::vector<std::string>& titles,
                                                                                    const std::vector<std::int64_t>& tags) {
    return navBarItemList(
        titles.size(), tags,
        [&](std::size_t i) { return titles[i].empty() ? nullptr : barButtonItemWithTitleName(titles[i], tags[i]); },
        navBarHairSpace, false);
}

// --- Tool view layout

void FileBrowserController::setRectExchange(const Rect& rect, bool toolBarShow) {
    // Tablets, and screens whose title does not change while scrolling, keep the base layout. The
    // rest of the method is for phones where the height of the list's area varies.
    if (platform::Device::isTablet() || !adjustTitleStateWhileScrolling()) {
        BaseFileController::setRectExchange(rect, toolBarShow);
        return;
    }
    if (const auto scroll = refreshableScrollView()) {
        Rect frame = scroll->frame();
        // The height of the tool view is read before the view gets its new rectangle below, so the
        // list makes room for the height it has now. The height of `rect` counts only when there
        // is no tool view.
        const double toolHeight = toolView ? toolView->frame().height() : rect.height();
        // Computed from the full height and not from the current frame, so repeated calls do not
        // shrink the list further. With 600 available and a bar of 49, the list gets 551 while the
        // bar shows and 600 otherwise.
        frame.size.height = getViewRectHeight() - (toolBarShow ? toolHeight : 0);
        scroll->setFrame(frame);
    }
    if (toolView) toolView->setFrame(rect);
}

// --- Hand-off

void FileBrowserController::navigationControllerWillShowViewController(platform::ui::NavigationController& navigationController,
                                                                       platform::ui::ViewController& controller,
                                                                       bool animated) {
    // The state is handed on only to another file browser that accepts it; for other controllers
    // the cast gives null. Going through setFbState makes the next screen set up its own bars for
    // that state.
    if (auto* next = dynamic_cast<FileBrowserController*>(&controller); next && next != this && next->takesHandedOnState()) {
        // Phones pass on whatever state this screen is in. Tablets pass on only the paste state,
        // 2, so a selection in progress is not carried to the next screen.
        if (!platform::Device::isTablet())
            next->setFbState(fbState_);
        else if (fbState_ == 2)
            next->setFbState(2);
    }
    // This screen acts as navigation delegate for one transition. It takes the former delegate,
    // puts it back and then forwards the call, so the former one does not miss this transition. If
    // it no longer exists, the delegate becomes null.
    const auto former = formerNavDelegate_.lock();
    formerNavDelegate_.reset();
    navigationController.setDelegate(former);
    if (former) former->navigationControllerWillShowViewController(navigationController, controller, animated);
}
