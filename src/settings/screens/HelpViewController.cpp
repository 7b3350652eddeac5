#include "settings/screens/HelpViewController.h"

#include <cmath>

#include "UI/CommonUI/widgets/ImagePageControl.h"
#include "platform/device/device.h"
#include "platform/device/url_schemes.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "settings/screens/HelpManager.h"
#include "settings/screens/UserGuidanceManager.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::View;

CV_REGISTER_CLASS(HelpViewController, "HelpViewController", "UIViewController");

namespace {

constexpr double kButtonTop = 35;

std::shared_ptr<Label> guideLabel(const Rect& frame, const std::string& text, double size, bool bold) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(bold ? platform::Font::boldSystem(size) : platform::Font::system(size));
    label->setTextColor(Color::rgb(60, 60, 60));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setAutoresizingMask(View::FlexibleWidth);
    return label;
}

// The guide: four page views (the last one shown), the pager, its page control and the buttons.
platform::ui::Nib::Objects buildHelp(const std::shared_ptr<platform::Object>& owner) {
    const Rect bounds = platform::ui::Screen::main().bounds();
    const double w = bounds.width(), h = bounds.height();
    auto root = std::make_shared<View>(bounds);
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(Color::rgb(248, 248, 248));
    auto pager = std::make_shared<platform::ui::ScrollView>(bounds);
    pager->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    pager->setPagingEnabled(true);
    root->addSubview(pager);
    std::vector<std::shared_ptr<View>> pages;
    std::vector<std::shared_ptr<ImageView>> images;
    for (int i = 0; i < 4; ++i) {
        auto page = std::make_shared<View>(bounds);
        page->setBackgroundColor(Color::rgb(248, 248, 248));
        auto image = std::make_shared<ImageView>(Rect((w - 200) / 2, h * 0.18, 200, 160));
        image->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
        image->setImage(platform::Image::named("help_5_small"));
        image->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
        page->addSubview(image);
        page->addSubview(guideLabel(Rect(20, h * 0.18 + 180, w - 40, 30), "欢迎使用Aurin云", 22, true));
        page->addSubview(guideLabel(Rect(30, h * 0.18 + 220, w - 60, 60),
                                    "照片自动备份，文件随时随地查看与分享", 15, false));
        pages.push_back(page);
        images.push_back(image);
    }
    auto control = std::make_shared<ImagePageControl>(Rect(0, h - 150, w, 20));
    control->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    root->addSubview(control);
    auto done = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect((w - 220) / 2, h - 120, 220, 44));
    done->setTitle("立即体验");
    done->setTitleColor(Color::white());
    done->setBackgroundColor(Color::rgb(59, 143, 229));
    done->layer()->setCornerRadius(22);
    done->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin);
    root->addSubview(done);
    auto reg = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect((w - 220) / 2, h - 66, 220, 30));
    reg->setTitle("注册帐号");
    reg->setTitleColor(Color::rgb(59, 143, 229));
    reg->titleLabel()->setFont(platform::Font::system(14));
    reg->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin);
    root->addSubview(reg);
    if (const auto screen = std::dynamic_pointer_cast<HelpViewController>(owner)) {
        screen->pageScrollView = pager;
        screen->pageCtrl = control;
        screen->firstView = pages[0];
        screen->secondView = pages[1];
        screen->thirdView = pages[2];
        screen->fourthView = pages[3];
        screen->firstImgView = images[0];
        screen->secondImgView = images[1];
        screen->thirdImgView = images[2];
        screen->fourthImgView = images[3];
        screen->btnDone = done;
        screen->btnRegister = reg;
        const std::weak_ptr<HelpViewController> weak = screen;
        done->addAction("doneAction:", platform::ui::ControlEvents::TouchUpInside,
                        [weak](platform::ui::Control& sender, const auto*) {
                            if (const auto me = weak.lock()) me->doneAction(static_cast<Button&>(sender));
                        });
        reg->addAction("resignAction:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
            if (const auto me = weak.lock()) me->resignAction();
        });
        control->addAction("changePage:", platform::ui::ControlEvents::ValueChanged, [weak](auto&&...) {
            if (const auto me = weak.lock()) me->changePage();
        });
    }
    return platform::ui::Nib::Objects{root};
}

CV_REGISTER_NIB(HelpViewController::kNibName, buildHelp);

}  // namespace

HelpViewController::HelpViewController() : platform::ui::ViewController(kNibName) {}

std::shared_ptr<HelpViewController> HelpViewController::initWithDelegate(const std::shared_ptr<HelpViewDelegate>& delegate) {
    auto screen = std::make_shared<HelpViewController>();
    screen->hvDelegate = delegate;
    return screen;
}

void HelpViewController::viewDidLoad() {
    callSuper(typeid(platform::ui::ViewController), "viewDidLoad", [&] { platform::ui::ViewController::viewDidLoad(); });
    if (currentResolution() == 2 && fourthImgView) {
        const auto small = platform::Image::named("help_5_small");
        if (!small.isNull()) fourthImgView->setImage(small);
    }
    if (!isRunningOniPhone6Plus()) btnTopLayoutConstraint = kButtonTop;
    if (pageScrollView) {
        pageScrollView->setShowsHorizontalScrollIndicator(false);
        pageScrollView->setShowsVerticalScrollIndicator(false);
        pageScrollView->setDelegate(std::dynamic_pointer_cast<platform::ui::ScrollViewDelegate>(shared_from_this()));
        pageScrollView->setContentOffset({0, 0});
        pageScrollView->setContentInset({});
    }
    bPageRefreshed = true;
    if (bAppearAnimated) {
        if (const auto window = Util::mainWindow()) {
            auto moveIn = std::make_shared<platform::ui::Transition>();
            moveIn->type = platform::ui::Transition::Type::MoveIn;
            moveIn->timingFunction = platform::ui::TimingFunction::easeInEaseOut();
            moveIn->subtype = platform::Device::isTablet() ? platform::ui::Transition::Subtype::FromBottom
                                                           : platform::ui::Transition::Subtype::FromLeft;
            window->layer()->addAnimation(moveIn, "moveIn");
        }
    }
}

void HelpViewController::viewWillAppear(bool animated) {
    callSuper(typeid(platform::ui::ViewController), "viewWillAppear",
              [&](bool a) { callSuper(typeid(platform::ui::ViewController), "viewWillAppear", [&](bool a) { platform::ui::ViewController::viewWillAppear(a); }, a); }, animated);
    initPageViews();
    if (const auto nav = navigationController()) nav->setNavigationBarHidden(true);
}

void HelpViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(platform::ui::ViewController), "viewDidDisappear",
              [&](bool a) { callSuper(typeid(platform::ui::ViewController), "viewDidDisappear", [&](bool a) { platform::ui::ViewController::viewDidDisappear(a); }, a); }, animated);
    if (const auto delegate = hvDelegate.lock()) delegate->HelpViewFinish(nullptr);
}

void HelpViewController::doneAction(Button& button) {
    button.setSelected(true);
    finishHelp();
}

void HelpViewController::finishHelp() {
    if (!snapShot) snapShot = UserGuidanceManager::addGuidanceSnapShotViewForRootWithView(view());
    if (const auto nav = navigationController()) nav->dismissViewController(false);
}

void HelpViewController::resignAction() {
    const auto address = platform::Bundle::main().objectForInfoDictionaryKey("Register_Url");
    if (address.isText() && !address.text().empty()) platform::UrlSchemes::openURL(address.text());
}

void HelpViewController::initPageViews() { setNewPageViews({fourthView}); }

void HelpViewController::setNewPageViews(std::vector<std::shared_ptr<View>> pages) {
    for (const auto& page : pageViews)
        if (page) page->removeFromSuperview();
    pageViews = std::move(pages);
    reloadPages();
}

void HelpViewController::reloadPages() {
    if (!pageScrollView || !pageCtrl) return;
    const double width = pageScrollView->frame().width();
    pageScrollView->setContentSize({width * static_cast<double>(pageViews.size()), 0});
    pageCtrl->setNumberOfPages(static_cast<std::int64_t>(pageViews.size()));
    pageCtrl->setCurrentPage(0);
    pageCtrl->setHidden(pageViews.size() <= 1);
    loadPage(0);
    scrollToPage(0, false);
}

void HelpViewController::loadPage(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(pageViews.size()) || !pageScrollView) return;
    const auto& page = pageViews[static_cast<std::size_t>(index)];
    if (!page) return;
    if (!page->superview()) pageScrollView->addSubview(page);
    const auto frame = pageScrollView->frame();
    page->setFrame(Rect(static_cast<double>(index) * frame.width(), 0, frame.width(), frame.height()));
}

void HelpViewController::loadAdjacencyPages(std::int64_t index) {
    if (pageCtrl && index == static_cast<std::int64_t>(pageViews.size()) - 1) pageCtrl->setHidden(true);
    loadPage(index - 1);
    loadPage(index + 1);
}

void HelpViewController::scrollToPage(std::int64_t index, bool animated) {
    if (!pageScrollView) return;
    const auto frame = pageScrollView->frame();
    pageScrollView->scrollRectToVisible(Rect(static_cast<double>(index) * frame.width(), 0, frame.width(), frame.height()),
                                        animated);
}

void HelpViewController::refreshPage() {
    if (bPageRefreshed || !pageScrollView || !pageCtrl) return;
    const double width = pageScrollView->frame().width();
    if (width <= 0) return;
    const auto page = static_cast<std::int64_t>(std::floor((pageScrollView->contentOffset().x - width / 2) / width)) + 1;
    if (page == pageCtrl->currentPage()) return;
    bPageRefreshed = true;
    pageCtrl->setCurrentPage(page);
    const std::weak_ptr<HelpViewController> weak = std::static_pointer_cast<HelpViewController>(shared_from_this());
    platform::RunLoop::main().post([weak, page] {
        if (const auto me = weak.lock()) me->loadAdjacencyPages(page);
    });
}

void HelpViewController::changePage() {
    if (!pageCtrl) return;
    loadAdjacencyPages(pageCtrl->currentPage());
    scrollToPage(pageCtrl->currentPage(), true);
}

void HelpViewController::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
    if (scrollView.isDecelerating()) refreshPage();
}

void HelpViewController::scrollViewWillBeginDecelerating(platform::ui::ScrollView&) { bPageRefreshed = false; }

void HelpViewController::scrollViewDidEndDecelerating(platform::ui::ScrollView&) { bPageRefreshed = true; }
