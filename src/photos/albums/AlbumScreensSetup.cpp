#include "photos/albums/AlbumScreensSetup.h"

#include "photos/albums/AlbumListViewController.h"
#include "photos/timeline/PhotoTabPages.h"

void installAlbumScreens() {
    setAlbumsPageFactory([](std::weak_ptr<NavigationRightTopProtocol> root) {
        auto page = std::make_shared<AlbumListViewController>();
        page->navigationRightTopDelegate = std::move(root);
        return std::static_pointer_cast<platform::ui::ViewController>(page);
    });
}
