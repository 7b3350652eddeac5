// The photo tab's pages that the album screens make: the albums page and the photos page's "未知时间"
// segment come from factories the album screens install at start-up, and a plain labelled page
// shows where none is installed. The photos page is PhotoListViewController. Each holds the tab root
// weakly, to ask it for its right-top view, and lends none. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "UI/CommonUI/BaseListController/ComponentViewCreater.h"
#include "photos/timeline/PhotoListViewController.h"
#include "platform/ui/view_controller.h"

class NavigationRightTopProtocol;

class PhotoTabPlaceholderPage : public platform::ui::ViewController, public ComponentViewCreater {
public:
    // `pageName` labels the page's view for accessibility.
    explicit PhotoTabPlaceholderPage(std::string pageName);

    void loadView() override;
    void viewWillAppear(bool animated) override;

    std::weak_ptr<NavigationRightTopProtocol> navigationRightTopDelegate;

private:
    std::string pageName_;
};

// The albums page where the album screens installed none.
class AlbumListPlaceholderPage : public PhotoTabPlaceholderPage {
public:
    AlbumListPlaceholderPage() : PhotoTabPlaceholderPage("AlbumListViewController") {}
};

// Makes the albums page for the tab root; installed by the album screens (none: the plain page).
using AlbumsPageFactory =
    std::function<std::shared_ptr<platform::ui::ViewController>(std::weak_ptr<NavigationRightTopProtocol>)>;
void setAlbumsPageFactory(AlbumsPageFactory factory);
std::shared_ptr<platform::ui::ViewController> makeAlbumsPage(std::weak_ptr<NavigationRightTopProtocol> root);

// The photos page's "未知时间" segment where the album screens installed none.
class UnknownTimePlaceholderPage : public PhotoTabPlaceholderPage {
public:
    UnknownTimePlaceholderPage() : PhotoTabPlaceholderPage("UnknownPhotoViewController") {}
};

// Makes the "未知时间" segment of the photos page, which reports entering and leaving multi-select to
// `selectionState`; installed by the album screens (none: the plain page).
using UnknownTimePageFactory = std::function<std::shared_ptr<platform::ui::ViewController>(
    std::weak_ptr<NavigationRightTopProtocol> root, std::function<void(bool)> selectionState)>;
void setUnknownTimePageFactory(UnknownTimePageFactory factory);
std::shared_ptr<platform::ui::ViewController> makeUnknownTimePage(std::weak_ptr<NavigationRightTopProtocol> root,
                                                                  std::function<void(bool)> selectionState);
