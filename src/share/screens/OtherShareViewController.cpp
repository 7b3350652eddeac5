/*
 * Builds a horizontally paged strip of share buttons and a bottom panel that hosts it, both laid
 * out in code and registered as nibs. The panel's viewDidLoad creates the strip, hands it the
 * delegate and the casting switch, and puts its view into the panel's content area. Pages join the
 * scroll view when they come near the visible one. The dots and the scroll position drive each
 * other, with pageControlUsed deciding which of them leads. A tap runs from the button through
 * shareStart to the weakly held delegate.
 */
#include "share/screens/OtherShareViewController.h"

#include <cmath>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/page_control.h"

CV_REGISTER_CLASS(OtherShareViewController, "OtherShareViewController", "UIViewController");
CV_REGISTER_CLASS(ShareMenuOtherViewController, "ShareMenuOtherViewController", "MaskLayerInfoViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::View;

namespace {

// Four buttons of 80 fill the width of 320 exactly; a fifth entry on a page would start at x =
// 320, outside it.
constexpr double kGridWidth = 320;
constexpr double kButtonWidth = 80;
constexpr double kTitleHeight = 40;
constexpr double kDotsHeight = 20;
constexpr double kCancelHeight = 50;

struct Way {
    std::int64_t code;
    const char* title;
    const char* icon;
};

// One page: up to four buttons in a row, each an icon over its name. The casting button sits in
// its own container, which the grid hides when the file cannot be cast.
std::shared_ptr<View> makePage(const std::shared_ptr<OtherShareViewController>& grid, std::initializer_list<Way> ways) {
    auto page = std::make_shared<View>(Rect(0, 0, kGridWidth, OtherShareViewController::kPageHeight));
    double x = 0;
    for (const auto& way : ways) {
        auto holder = std::make_shared<View>(Rect(x, 0, kButtonWidth, OtherShareViewController::kPageHeight));
        auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, kButtonWidth, OtherShareViewController::kPageHeight));
        button->setTag(way.code);
        button->setImage(platform::Image::named(way.icon));
        // The 28 points kept free at the bottom push the icon up, clear of the name, which takes y
        // 70 to 90 of the 100-point button.
        button->setImageEdgeInsets({0, 0, 28, 0});
        button->setAccessibilityLabel(way.title);
        auto label = std::make_shared<platform::ui::Label>(Rect(0, OtherShareViewController::kPageHeight - 30, kButtonWidth, 20));
        label->setText(way.title);
        label->setFont(platform::Font::system(12));
        label->setTextColor(Color::white(0.3));
        label->setTextAlignment(platform::TextAlignment::Center);
        // The label lies on top of the button, so it must let touches through to it.
        label->setUserInteractionEnabled(false);
        button->addSubview(label);
        if (grid) {
            // The grid owns the page, the page its buttons and a button its action; a strong
            // pointer here would close that ring and keep the grid alive for good.
            const std::weak_ptr<OtherShareViewController> weak = grid;
            // Copied out because the list of ways is gone by the time a button is tapped.
            const auto code = way.code;
            button->addAction("shareStart:", platform::ui::ControlEvents::TouchUpInside,
                              [weak, code](platform::ui::Control&, const platform::ui::Event*) {
                                  if (const auto self = weak.lock()) self->shareStart(code);
                              });
            // The grid's pointer to this holder is weak; the page keeps the holder alive once it
            // is added below.
            if (way.code == 14) grid->dlnaShareContentView = holder;
        }
        holder->addSubview(button);
        page->addSubview(holder);
        x += kButtonWidth;
    }
    return page;
}

CV_REGISTER_NIB("OtherShareViewController", [](const std::shared_ptr<platform::Object>& owner) {
    // For an owner of another type the cast gives null; the root, scroll view and dots are still
    // built, but no pages and no links to an owner.
    const auto grid = std::dynamic_pointer_cast<OtherShareViewController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, kGridWidth, OtherShareViewController::kPageHeight + kDotsHeight));
    root->setAutoresizingMask(View::FlexibleWidth);
    auto scroll = std::make_shared<platform::ui::ScrollView>(Rect(0, 0, kGridWidth, OtherShareViewController::kPageHeight));
    auto dots = std::make_shared<platform::ui::PageControl>(Rect(0, OtherShareViewController::kPageHeight, kGridWidth, kDotsHeight));
    root->addSubview(scroll);
    root->addSubview(dots);
    if (grid) {
        grid->scrollView = scroll;
        grid->pageControl = dots;
        grid->shareWayOneView = makePage(grid, {{5, "微信", "share_weixin.png"},
                                                {6, "微信朋友圈", "share_pengyouquan.png"},
                                                {7, "易信", "share_yixin.png"},
                                                {8, "易信朋友圈", "share_yixinfriend.png"}});
        grid->shareWayTwoView = makePage(grid, {{11, "QQ", "share_qq.png"},
                                                {4, "新浪微博", "share_weibo.png"},
                                                {3, "邮件", "share_mail.png"},
                                                {12, "公开分享", "share_public.png"}});
        // The casting button comes last, at x = 80, so hiding it leaves no gap between other
        // buttons.
        grid->shareWayThreeView = makePage(grid, {{13, "私密分享", "share_private.png"}, {14, "投屏", "share_dlna.png"}});
    }
    return platform::ui::Nib::Objects{root};
});

// The panel: a dim mask and, at the bottom, the body with a title, the grid and "取消".
CV_REGISTER_NIB("ShareMenuOtherViewController", [](const std::shared_ptr<platform::Object>& owner) {
    const auto menu = std::dynamic_pointer_cast<ShareMenuOtherViewController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, kGridWidth, 568));
    auto mask = std::make_shared<View>(root->bounds());
    mask->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    mask->setBackgroundColor(Color::black());
    mask->setAlpha(0.4);
    // 40 + 100 + 20 + 50 = 210, so in the 568-high root the body starts at y = 358 and ends at the
    // bottom edge.
    const double height = kTitleHeight + OtherShareViewController::kPageHeight + kDotsHeight + kCancelHeight;
    auto body = std::make_shared<View>(Rect(0, root->bounds().height() - height, kGridWidth, height));
    body->setBackgroundColor(Color::white(0.96));
    // The flexible top margin takes up any change of the root's height, which keeps the body at
    // the bottom on taller and shorter screens.
    body->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    auto title = std::make_shared<platform::ui::Label>(Rect(0, 0, kGridWidth, kTitleHeight));
    title->setText("分享到");
    title->setFont(platform::Font::system(15));
    title->setTextAlignment(platform::TextAlignment::Center);
    title->setAutoresizingMask(View::FlexibleWidth);
    auto content = std::make_shared<View>(Rect(0, kTitleHeight, kGridWidth, OtherShareViewController::kPageHeight + kDotsHeight));
    content->setAutoresizingMask(View::FlexibleWidth);
    auto cancel = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, height - kCancelHeight, kGridWidth, kCancelHeight));
    cancel->setTitle("取消");
    cancel->setTitleColor(Color::white(0.2));
    cancel->setBackgroundColor(Color::white());
    cancel->setAutoresizingMask(View::FlexibleWidth);
    body->addSubview(title);
    body->addSubview(content);
    body->addSubview(cancel);
    root->addSubview(mask);
    root->addSubview(body);
    if (menu) {
        menu->contentView = content;
        menu->setMaskView(mask);
        menu->setInfoView(body);
        // The menu holds the body and, through it, this button, so the action must not hold the
        // menu in turn.
        const std::weak_ptr<ShareMenuOtherViewController> weak = menu;
        cancel->addAction("cancel_Click:", platform::ui::ControlEvents::TouchUpInside,
                          [weak](platform::ui::Control&, const platform::ui::Event*) {
                              if (const auto self = weak.lock()) self->cancel_Click();
                          });
    }
    return platform::ui::Nib::Objects{root};
});

}  // namespace

// --- OtherShareViewController

OtherShareViewController::OtherShareViewController() : ViewController(kNibName) {}

std::shared_ptr<OtherShareViewController> OtherShareViewController::initOtherShareView() {
    return std::make_shared<OtherShareViewController>();
}

std::vector<std::shared_ptr<View>> OtherShareViewController::getShareViewControllers() {
    return {shareWayOneView, shareWayTwoView, shareWayThreeView};
}

void OtherShareViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    // Asked once and stored: the dots, the content width and the loading of pages all work from
    // this list. A subclass that returns two pages gets two dots and a strip two pages wide.
    viewControllers = getShareViewControllers();
    const auto pages = static_cast<std::int64_t>(viewControllers.size());
    if (scrollView) {
        scrollView->setPagingEnabled(true);
        scrollView->setShowsHorizontalScrollIndicator(false);
        scrollView->setShowsVerticalScrollIndicator(false);
        scrollView->setDelegate(std::dynamic_pointer_cast<platform::ui::ScrollViewDelegate>(shared_from_this()));
    }
    if (pageControl) {
        // A single page needs no dots, and neither does an empty list.
        pageControl->setHidden(pages < 2);
        pageControl->setNumberOfPages(pages);
        pageControl->setCurrentPage(0);
        pageControl->setCurrentPageIndicatorTintColor(Color::rgb(59, 143, 229));
        pageControl->setPageIndicatorTintColor(Color::rgb(153, 153, 153));
        const std::weak_ptr<OtherShareViewController> weak =
            std::static_pointer_cast<OtherShareViewController>(shared_from_this());
        pageControl->addAction("changePage:", platform::ui::ControlEvents::ValueChanged,
                               [weak](platform::ui::Control&, const platform::ui::Event*) {
                                   if (const auto self = weak.lock()) self->changePage();
                               });
    }
    // canShareDlna is read here and not again, so it has to be set before the view loads; a later
    // change leaves the button as it is.
    if (const auto dlna = dlnaShareContentView.lock()) dlna->setHidden(!canShareDlna);
}

void OtherShareViewController::viewWillAppear(bool animated) {
    callSuper(typeid(ViewController), "viewWillAppear", [&](bool a) { ViewController::viewWillAppear(a); }, animated);
    if (scrollView) {
        const auto size = scrollView->frame().size;
        // Three pages on a scroll view 320 wide give a content width of 960, which lets paging
        // stop at 0, 320 and 640.
        scrollView->setContentSize({size.width * static_cast<double>(viewControllers.size()), size.height});
    }
    loadScrollViewWithPage(0);
    // The neighbour is loaded along with the first page, so that a swipe does not uncover an empty
    // area.
    loadScrollViewWithPage(1);
}

void OtherShareViewController::loadScrollViewWithPage(std::int64_t page) {
    // Callers pass page - 1 and page + 1 without checking them; -1 and the number past the last
    // page end here.
    if (page < 0 || page >= static_cast<std::int64_t>(viewControllers.size()) || !scrollView) return;
    const auto& pageView = viewControllers[static_cast<std::size_t>(page)];
    // A page that already has a superview is in place, so repeated calls while scrolling cost
    // little and add nothing twice.
    if (!pageView || pageView->superview()) return;
    const auto size = scrollView->frame().size;
    pageView->setFrame(Rect(size.width * static_cast<double>(page), 0, size.width, size.height));
    scrollView->addSubview(pageView);
}

void OtherShareViewController::scrollViewDidScroll(platform::ui::ScrollView& scroll) {
    // After a tap on the dots the control already shows the target page; following the animated
    // scroll would set it back to the pages passed on the way.
    if (pageControlUsed) return;
    const double width = scroll.frame().size.width;
    if (width <= 0) return;
    // Rounds to the page that covers more than half of the view. With a width of 320, offset 150
    // gives floor(-0.03) + 1 = 0 and offset 170 gives floor(0.03) + 1 = 1. A width of zero has
    // been turned away above, since it would be the divisor.
    const auto page = static_cast<std::int64_t>(std::floor((scroll.contentOffset().x - width / 2) / width)) + 1;
    if (pageControl) pageControl->setCurrentPage(page);
    loadScrollViewWithPage(page - 1);
    loadScrollViewWithPage(page);
    loadScrollViewWithPage(page + 1);
}

void OtherShareViewController::scrollViewDidEndDecelerating(platform::ui::ScrollView&) { pageControlUsed = false; }

void OtherShareViewController::changePage() {
    if (!pageControl || !scrollView) return;
    // The control has already moved to the new page when it reports the change, so this is the
    // target and not the page being left.
    const auto page = pageControl->currentPage();
    loadScrollViewWithPage(page - 1);
    loadScrollViewWithPage(page);
    loadScrollViewWithPage(page + 1);
    const auto size = scrollView->frame().size;
    // The rectangle is exactly one view wide, so making it visible lines the page up: page 2 at
    // width 320 covers x 640 to 960.
    scrollView->scrollRectToVisible(Rect(size.width * static_cast<double>(page), 0, size.width, size.height), true);
    pageControlUsed = true;
}

void OtherShareViewController::shareStart(std::int64_t code) {
    // If the delegate is gone the choice is dropped. The panel is not closed here; this method
    // does no more than report the code.
    if (const auto listener = delegate.lock()) listener->ShareSelOtherType(code);
}

// --- ShareMenuOtherViewController

ShareMenuOtherViewController::ShareMenuOtherViewController() : MaskLayerInfoViewController(kNibName) {}

std::shared_ptr<ShareMenuOtherViewController> ShareMenuOtherViewController::initShareMenuOtherView(
    const std::shared_ptr<OtherShareViewDelegate>& delegate) {
    auto menu = std::make_shared<ShareMenuOtherViewController>();
    // Held weakly, so the caller must keep the delegate alive for as long as the panel is open.
    menu->delegate = delegate;
    return menu;
}

std::shared_ptr<OtherShareViewController> ShareMenuOtherViewController::getOhterShareViewController() {
    return OtherShareViewController::initOtherShareView();
}

void ShareMenuOtherViewController::viewDidLoad() {
    callSuper(typeid(MaskLayerInfoViewController), "viewDidLoad", [&] { MaskLayerInfoViewController::viewDidLoad(); });
    otherView = getOhterShareViewController();
    // A subclass may return null from the hook; the panel then shows its title and the cancel
    // button with an empty middle.
    if (!otherView) return;
    // Both values must be handed over before view() is first called below, because that call loads
    // the grid and its viewDidLoad reads canShareDlna. They are copied, so later changes to the
    // panel's own fields do not reach the grid.
    otherView->canShareDlna = canShareDlna;
    otherView->delegate = delegate;
    if (contentView) {
        otherView->view()->setFrame(contentView->bounds());
        contentView->addSubview(otherView->view());
        // The grid's view is added as a plain subview, so its appearance step is run by hand.
        // Without it the strip would have no content width and no first pages.
        otherView->viewWillAppear(false);
    }
}

void ShareMenuOtherViewController::cancel_Click() { dismissWithAnimate(false); }
