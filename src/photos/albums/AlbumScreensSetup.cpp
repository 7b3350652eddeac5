#include "photos/albums/AlbumScreensSetup.h"

#include "photos/albums/AlbumDetailViewController.h"
#include "photos/albums/AlbumListViewController.h"
#include "photos/albums/AlbumSettingListWorkerViewController.h"
#include "photos/timeline/PhotoTabPages.h"
#include "platform/ui/navigation_controller.h"


void installAlbumScreens() {
    setAlbumsPageFactory([](std::weak_ptr<NavigationRightTopProtocol> root) {
        auto page = std::make_shared<AlbumListViewController>();
        page->navigationRightTopDelegate = std::move(root);
        return std::static_pointer_cast<platform::ui::ViewController>(page);
    });
    // The list opens the detail screen, whose "设置" entry opens the settings.
    AlbumListViewController::setAlbumDetailFactory([](const std::shared_ptr<CARespAlbumInfo>& album) {
        return std::static_pointer_cast<platform::ui::ViewController>(AlbumDetailViewController::initWithAlbumInfo(album));
    });
    AlbumDetailHooks::openSettings = [](const std::shared_ptr<AlbumDetailViewController>& screen) {
        if (!screen) return;
        if (const auto navigation = screen->navigationController())
            navigation->pushViewController(AlbumSettingListWorkerViewController::initAlbumSetting(screen->albumInfo), true);
    };
}
