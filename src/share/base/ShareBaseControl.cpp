#include "share/base/ShareBaseControl.h"

#include <array>
#include <utility>

#include "platform/device/device.h"
#include "platform/foundation/object.h"
#include "platform/graphics/context.h"
#include "platform/ui/animation.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

constexpr const char* kSegmentAction = "segmentAction:";

// A plain image of the size in one colour.
platform::Image plainImage(platform::Size size, Color color) {
    platform::GraphicsContext context(size, platform::ui::Screen::main().scale());
    context.setFillColor(color);
    context.fillRect({0, 0, size.width, size.height});
    return context.makeImage();
}

}  // namespace

ShareBaseControl::ShareBaseControl() : classArray{"ReceiveShareListController", "SendShareListController"} {}

ShareBaseControl::~ShareBaseControl() {
    curController.reset();
    segMentedImgWidth = 0;
    navigationController.reset();
    if (segmentedControl) segmentedControl->removeFromSuperview();
    if (shareImgView) shareImgView->removeFromSuperview();
}

ShareBaseControl::ControllerPtr ShareBaseControl::makeScreen(const std::string& className, std::int64_t folderId,
                                                             std::int64_t systemFolderId) {
    auto screen = std::dynamic_pointer_cast<platform::ui::ViewController>(platform::ClassRegistry::instance().create(className));
    if (const auto folderScreen = std::dynamic_pointer_cast<ShareSegmentScreen>(screen))
        folderScreen->initLoadFolderId(folderId, systemFolderId);
    return screen;
}

ShareBaseControl::ControllerPtr ShareBaseControl::getViewControllerWithIndex(std::int64_t index) {
    if (index == 0) return getReceiveShareListController();
    if (index == 1) return getSendShareListController();
    return nullptr;
}

ShareBaseControl::ControllerPtr ShareBaseControl::getReceiveShareListController() {
    return makeScreen("ReceiveShareListController", kReceivedListId, kReceivedListId);
}

ShareBaseControl::ControllerPtr ShareBaseControl::getSendShareListController() {
    return makeScreen("SendShareListController", kSentListId, kSentListId);
}

std::vector<std::string> ShareBaseControl::getTitleArray() { return {"收到的分享", "发出的分享"}; }

double ShareBaseControl::gettitleArrayHeight() { return platform::Device::systemVersionAtLeast("7.0") ? 64 : 44; }

double ShareBaseControl::stripWidth() const { return shareTitleView ? shareTitleView->bounds().width() : 0; }

double ShareBaseControl::segmentOriginX(std::int64_t index) {
    const auto count = getTitleCount();
    return count == 0 ? 0 : stripWidth() / static_cast<double>(count) * static_cast<double>(index);
}

void ShareBaseControl::drawWithOriginX(double x) {
    if (!shareTitleView || !shareScrollView) return;
    const auto count = getTitleCount();
    const double width = count == 0 ? 0 : stripWidth() / static_cast<double>(count);
    shareScrollView->setFrame({x, shareTitleView->bounds().height() - 2, width, 2});
}

ShareBaseControl::ControllerPtr ShareBaseControl::getFirstViewController(
    const std::shared_ptr<platform::ui::NavigationController>& navigation) {
    auto first = getViewControllerWithIndex(0);
    initSegmentWithNavCtr(navigation);
    return first;
}

void ShareBaseControl::initSegmentWithNavCtr(const std::shared_ptr<platform::ui::NavigationController>& navigation) {
    navigationController = navigation;
    drawWithOriginX(0);
    curIndex = 0;
    if (segmentedControl) selectQuietly(0);
}

void ShareBaseControl::selectQuietly(std::int64_t index) {
    removeSegmentTarget(*segmentedControl);
    segmentedControl->setSelectedSegmentIndex(index);
    addSegmentTarget(*segmentedControl);
}

std::int64_t ShareBaseControl::getIndexByController(const platform::ui::ViewController& controller) const {
    const auto& registry = platform::ClassRegistry::instance();
    const auto name = controller.className();
    for (std::size_t i = 0; i < classArray.size(); ++i)
        if (name == classArray[i] || registry.isSubclass(name, classArray[i])) return static_cast<std::int64_t>(i);
    return kNoSegment;
}

ShareBaseControl::ViewPtr ShareBaseControl::getTitleViewWithController(const ControllerPtr& controller) {
    const auto strip = getImageSegmentedControl(controller);
    if (!strip) return nullptr;
    strip->removeFromSuperview();
    const Rect stripFrame = strip->frame();
    auto wrapper = std::make_shared<View>(Rect(stripFrame.x(), getTitleViewOriginY(), stripFrame.width(), stripFrame.height()));
    wrapper->setAlpha(0.9);
    wrapper->setAutoresizingMask(View::FlexibleWidth | View::FlexibleLeftMargin | View::FlexibleRightMargin);
    strip->setFrame({0, 0, stripFrame.width(), stripFrame.height()});
    wrapper->addSubview(strip);
    if (const auto external = getExternalSubviewForTitleView(wrapper)) {
        Rect frame = wrapper->frame();
        frame.size.height += external->frame().height();
        wrapper->setFrame(frame);
        wrapper->addSubview(external);
    }
    titleView = wrapper;
    return wrapper;
}

ShareBaseControl::ViewPtr ShareBaseControl::getImageSegmentedControl(const ControllerPtr& controller) {
    const auto titles = getTitleArray();
    if (titles.empty()) return nullptr;
    const Rect bounds = controller && controller->isViewLoaded() ? controller->view()->bounds()
                                                                 : platform::ui::Screen::main().bounds();
    const Rect viewFrame = controller && controller->isViewLoaded() ? controller->view()->frame() : bounds;
    segMentedImgWidth = bounds.width() / static_cast<double>(titles.size());
    const double height = getSegmentTitleHeight();
    if (!segmentedControl) {
        segmentedControl = std::make_shared<platform::ui::SegmentedControl>(titles);
        segmentedControl->setBackgroundColor(Color::rgb(95, 95, 95));
        segmentedControl->setTintColor(Color::rgb(95, 95, 95));
        addSegmentTarget(*segmentedControl);
    }
    selectQuietly(controller ? getIndexByController(*controller) : kNoSegment);
    if (!shareImgView) {
        shareImgView = std::make_shared<platform::ui::ImageView>();
        shareImgView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleLeftMargin | View::FlexibleRightMargin);
    }
    shareImgView->setFrame({0, 0, bounds.width(), height});
    shareImgView->setImage(getSegmentedImage(*segmentedControl));
    if (!shareTitleView) {
        shareTitleView = std::make_shared<View>(Rect(0, 0, bounds.width(), height));
        shareTitleView->addSubview(shareImgView);
        shareTitleView->addSubview(segmentedControl);
        segmentedControl->setAlpha(0.015);
    }
    segmentedControl->setFrame({0, 0, bounds.width(), height});
    shareTitleView->setFrame({viewFrame.x(), 0, bounds.width(), height});
    if (!shareScrollView) {
        shareScrollView = std::make_shared<View>();
        shareScrollView->setBackgroundColor(Color::rgb(93, 168, 208));
        shareScrollView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleLeftMargin | View::FlexibleRightMargin);
        shareTitleView->addSubview(shareScrollView);
    }
    drawWithOriginX(segmentOriginX(curIndex));
    shareTitleView->bringSubviewToFront(shareScrollView.get());
    if (platform::Device::isTablet()) drawLineWithOriginX(0);
    shareTitleView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleLeftMargin | View::FlexibleRightMargin);
    return shareTitleView;
}

platform::Image ShareBaseControl::getSegmentedImage(const platform::ui::SegmentedControl& control) {
    SegmentedImageSource source;
    for (std::int64_t i = 0; i < control.numberOfSegments(); ++i) source.titles.push_back(control.titleForSegmentAtIndex(i));
    source.selectedSegmentIndex = static_cast<long>(control.selectedSegmentIndex());
    source.titleFont = platform::Font::system(15);
    const bool tablet = platform::Device::isTablet();
    const auto piece = plainImage({segMentedImgWidth, getSegmentTitleHeight()},
                                  tablet ? Color::rgb(244, 245, 247) : Color::white());
    const std::vector<platform::Image> pieces{piece, piece, piece};
    const std::array<Color, 2> colors = tablet ? std::array<Color, 2>{Color::black(), Color::rgb(29, 133, 226)}
                                               : std::array<Color, 2>{Color::rgb(65, 139, 204), Color::rgb(65, 139, 204)};
    return Util::getSegmentedImage(source, {pieces, pieces}, colors);
}

void ShareBaseControl::segmentAction(platform::ui::SegmentedControl& control) {
    const std::int64_t selected = control.selectedSegmentIndex();
    if (shareTitleView && shareScrollView) {
        shareTitleView->bringSubviewToFront(shareScrollView.get());
        View::beginAnimations("animation");
        Rect frame = shareScrollView->frame();
        frame.origin.x = segmentOriginX(selected);
        shareScrollView->setFrame(frame);
        View::commitAnimations();
    }
    curIndex = selected;
    if (const auto screen = getViewControllerWithIndex(selected)) {
        if (const auto navigation = navigationController.lock()) {
            auto stack = navigation->viewControllers();
            if (stack.empty())
                stack.push_back(screen);
            else
                stack.back() = screen;
            navigation->setViewControllers(stack, false);
        }
    }
    if (shareImgView) shareImgView->setImage(getSegmentedImage(control));
}

void ShareBaseControl::addSegmentTarget(platform::ui::SegmentedControl& control) {
    control.addAction(kSegmentAction, platform::ui::ControlEvents::ValueChanged,
                      [this](platform::ui::Control& sender, auto*) {
                          segmentAction(static_cast<platform::ui::SegmentedControl&>(sender));
                      });
}

void ShareBaseControl::removeSegmentTarget(platform::ui::SegmentedControl& control) {
    control.removeTarget(nullptr, kSegmentAction, platform::ui::ControlEvents::ValueChanged);
}

void ShareBaseControl::selectSegmentIndex(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(getTitleCount()) || index == curIndex) return;
    if (!segmentedControl) {
        // No strip yet: the screen still changes.
        curIndex = index;
        if (const auto screen = getViewControllerWithIndex(index))
            if (const auto navigation = navigationController.lock()) {
                auto stack = navigation->viewControllers();
                if (stack.empty()) stack.push_back(screen); else stack.back() = screen;
                navigation->setViewControllers(stack, false);
            }
        return;
    }
    selectQuietly(index);
    segmentAction(*segmentedControl);
}

std::optional<std::string> ShareBaseControl::currentControllerClass() const {
    if (curIndex < 0 || curIndex >= static_cast<std::int64_t>(classArray.size())) return std::nullopt;
    return classArray[static_cast<std::size_t>(curIndex)];
}

namespace {

void moveTitleAndPage(const std::shared_ptr<View>& title, const std::shared_ptr<platform::ui::ViewController>& page,
                      double titleY, double pageDown, bool hiddenAtEnd, bool animated) {
    const auto apply = [=] {
        if (title) {
            Rect frame = title->frame();
            frame.origin.y = titleY;
            title->setFrame(frame);
        }
        if (page && page->isViewLoaded()) {
            if (const auto parent = page->view()->superview()) {
                Rect frame = parent->bounds();
                frame.origin.y += pageDown;
                frame.size.height -= pageDown;
                page->view()->setFrame(frame);
            }
        }
    };
    if (!animated) {
        apply();
        if (title) title->setHidden(hiddenAtEnd);
        return;
    }
    View::animate(0.2, 0, platform::ui::AnimationOptions::CurveLinear, apply, [title, hiddenAtEnd](bool) {
        if (title) title->setHidden(hiddenAtEnd);
    });
}

}  // namespace

void ShareBaseControl::pullUpSegmentWithAnimate(bool animated) {
    moveTitleAndPage(titleView, curController.lock(), getTitleViewOriginY() - getSegmentTitleHeight(), 0, true, animated);
}

void ShareBaseControl::pullDownSegmentWithAnimate(bool animated) {
    if (titleView) titleView->setHidden(false);
    moveTitleAndPage(titleView, curController.lock(), getTitleViewOriginY(), getSegmentTitleHeight(), false, animated);
}
