/*
 * Makes the photo tab's albums page and unknown-time page. Each comes from a replaceable factory,
 * with a plain labelled page as the fallback. The setters overwrite a factory kept for the whole
 * process and without a lock, and pages made earlier are not changed by a later one.
 */
#include "photos/timeline/PhotoTabPages.h"

#include <utility>

#include "photos/timeline/AlbumContainerViewController.h"
#include "platform/graphics/color.h"
#include "platform/ui/view.h"

CV_REGISTER_CLASS(AlbumListPlaceholderPage, "AlbumListPlaceholderPage", "UIViewController");
CV_REGISTER_CLASS(UnknownTimePlaceholderPage, "UnknownTimePlaceholderPage", "UIViewController");

PhotoTabPlaceholderPage::PhotoTabPlaceholderPage(std::string pageName) : pageName_(std::move(pageName)) {}

void PhotoTabPlaceholderPage::loadView() {
    // The size is only a starting frame; the flexible width and height let the page follow its
    // container.
    auto page = std::make_shared<platform::ui::View>(platform::Rect(0, 0, 320, 504));
    page->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    page->setBackgroundColor(platform::Color::white());
    page->setAccessibilityLabel(pageName_);
    setView(std::move(page));
}

// The base runs first, then the tab root is asked to refresh its component views. A root that is
// already gone is skipped.
void PhotoTabPlaceholderPage::viewWillAppear(bool animated) {
    callSuper(typeid(ViewController), "viewWillAppear", [&](bool a) { ViewController::viewWillAppear(a); }, animated);
    if (const auto root = navigationRightTopDelegate.lock()) root->updateComponetViews();
}

namespace {

// A static inside a function is built on first use, so a factory can be installed even during
// static initialisation elsewhere.
AlbumsPageFactory& photoTabAlbumsPageFactory() {
    static AlbumsPageFactory factory;
    return factory;
}

UnknownTimePageFactory& photoTabUnknownTimePageFactory() {
    static UnknownTimePageFactory factory;
    return factory;
}

}  // namespace

void setAlbumsPageFactory(AlbumsPageFactory factory) { photoTabAlbumsPageFactory() = std::move(factory); }

std::shared_ptr<platform::ui::ViewController> makeAlbumsPage(std::weak_ptr<NavigationRightTopProtocol> root) {
    // The plain page is used in two cases: no factory is set, or the factory returns null. The
    // root is passed as a copy so that it is still there for the fallback.
    if (const auto& factory = photoTabAlbumsPageFactory())
        if (auto page = factory(root)) return page;
    auto page = std::make_shared<AlbumListPlaceholderPage>();
    page->navigationRightTopDelegate = std::move(root);
    return page;
}

// Passing an empty function brings the plain page back.
void setUnknownTimePageFactory(UnknownTimePageFactory factory) { photoTabUnknownTimePageFactory() = std::move(factory); }

std::shared_ptr<platform::ui::ViewController> makeUnknownTimePage(std::weak_ptr<NavigationRightTopProtocol> root,
                                                                  std::function<void(bool)> selectionState) {
    // selectionState is moved into the factory call and can't be used after it; the plain page
    // doesn't need it, having no multi-select to report.
    if (const auto& factory = photoTabUnknownTimePageFactory())
        if (auto page = factory(root, std::move(selectionState))) return page;
    auto page = std::make_shared<UnknownTimePlaceholderPage>();
    page->navigationRightTopDelegate = std::move(root);
    return page;
}
