#include "photos/timeline/PhotoTabPages.h"

#include <utility>

#include "photos/timeline/AlbumContainerViewController.h"
#include "platform/graphics/color.h"
#include "platform/ui/view.h"

CV_REGISTER_CLASS(AlbumListViewController, "AlbumListViewController", "UIViewController");

PhotoTabPlaceholderPage::PhotoTabPlaceholderPage(std::string pageName) : pageName_(std::move(pageName)) {}

void PhotoTabPlaceholderPage::loadView() {
    auto page = std::make_shared<platform::ui::View>(platform::Rect(0, 0, 320, 504));
    page->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    page->setBackgroundColor(platform::Color::white());
    page->setAccessibilityLabel(pageName_);
    setView(std::move(page));
}

void PhotoTabPlaceholderPage::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (const auto root = navigationRightTopDelegate.lock()) root->updateComponetViews();
}
