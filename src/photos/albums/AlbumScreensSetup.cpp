/*
 * Connects the album screens to the places that open them by installing factories and hooks, so
 * those callers need not know the concrete classes. installAlbumScreens sets up the tab pages, the
 * detail screen with its settings, add menu and move screen, the chooser makers, the cover picker
 * and the upload bar. It has to run before these entries are used; a tap in the album list, for
 * instance, does nothing until its factory is set. The add menus are the one piece of state held
 * here, in a static list with one entry per live album screen.
 */
#include "photos/albums/AlbumScreensSetup.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "backup/screens/PickImageUpload.h"
#include "files/browser/HandOffScreens.h"
#include "files/oper/UploadAssetOperTool.h"
#include "photos/albums/AddToAlbumFromCloudViewController.h"
#include "photos/albums/AddToAlbumViewController.h"
#include "photos/albums/AlbumDetailViewController.h"
#include "photos/albums/AlbumListViewController.h"
#include "photos/albums/AlbumSettingListWorkerViewController.h"
#include "photos/albums/UnknownPhotoViewController.h"
#include "photos/albums/UploadToAlbumOperToolController.h"
#include "photos/timeline/PhotoTabPages.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "storage/Util.h"

namespace {

// Seconds after a successful add from the cloud before the album screen reloads.
constexpr double kAlbumSetupReloadDelay = 2.0;

// The add-photo menu of one album screen, and what acts on its choice.
struct AlbumSetupAddMenu : AddAlbumPhotoRightMaskDelegate {
    // Weak, because the static list owns this entry: a strong pointer would keep a closed album
    // screen alive and its entry could never be pruned.
    std::weak_ptr<AlbumDetailViewController> screen;
    std::shared_ptr<AddAlbumPhotoRightMaskViewController> menu;

    // The menu is closed first, even when the album screen has gone. Type 1 adds photos that are
    // already in the cloud; every other value goes to the picker for the library's photos.
    void addAlbumPhotoRightMaskSelectType(std::uint64_t type) override {
        const auto album = screen.lock();
        if (menu) menu->dismissWithAnimate(false);
        if (!album) return;
        if (type == 1) {
            auto add = AddToAlbumFromCloudViewController::initWithAlbumInfo(album->albumInfo);
            const std::weak_ptr<AlbumDetailViewController> weak = album;
            add->moveToAlbumCallback = [weak](std::optional<CloudAPIError> error) {
                // A missing error and an error with code 0 both mean success. A failed add leaves
                // the album screen as it is, without a reload.
                if (error && error->code != 0) return;
                platform::RunLoop::main().postDelayed(kAlbumSetupReloadDelay, [weak] {
                    // The screen may be closed during the two seconds, so it is looked up again
                    // when the delay ends.
                    if (const auto target = weak.lock()) target->refreshTableViewDataSource();
                });
            };
            Util::presentViewController(Util::rootViewController(), add, true);
            return;
        }
        // The library's photos, picked through the album chooser, join this album.
        PickImageUpload::instance().pickImageToCloudPhotoAlbumWithAlbum(album->albumInfo, album->navigationController());
    }
};

std::vector<std::shared_ptr<AlbumSetupAddMenu>>& albumSetupAddMenus() {
    static std::vector<std::shared_ptr<AlbumSetupAddMenu>> menus;
    return menus;
}

// Made once per album screen; shown from the right, or closed when it shows.
void albumSetupToggleAddMenu(const std::shared_ptr<AlbumDetailViewController>& screen) {
    if (!screen) return;
    auto& menus = albumSetupAddMenus();
    // Entries of closed screens are dropped here, at the next toggle from any screen, which keeps
    // the list from growing with each album opened.
    std::erase_if(menus, [](const auto& entry) { return entry->screen.expired(); });
    // Compares the screen's identity and not its album, so two screens that show the same album
    // have separate menus.
    auto found = std::find_if(menus.begin(), menus.end(), [&](const auto& entry) { return entry->screen.lock() == screen; });
    std::shared_ptr<AlbumSetupAddMenu> entry;
    if (found != menus.end()) {
        entry = *found;
    } else {
        entry = std::make_shared<AlbumSetupAddMenu>();
        entry->screen = screen;
        entry->menu = AddAlbumPhotoRightMaskViewController::initRightMaskView();
        entry->menu->addAlbumPhotoDelegate = entry;
        // The list owns the entry from here on, so it outlives this call and can still receive the
        // menu's choice.
        menus.push_back(entry);
    }
    // Having a superview is the sign that the menu is on screen; no separate flag is kept that
    // could get out of step when the menu closes after a choice.
    if (entry->menu->view()->superview()) {
        entry->menu->dismissWithAnimate(true);
        return;
    }
    entry->menu->pushMaskWindowWithTransition(3);
}

// Shared by the detail screen's move hook and the chooser maker below, so both start a move with
// the same three values: source album, files and callback.
std::shared_ptr<AddToAlbumViewController> albumSetupMoveScreen(std::int64_t fromAlbumId,
                                                               std::vector<std::shared_ptr<CARespFile>> files,
                                                               AddToAlbumViewController::MoveCallback callback) {
    auto screen = std::make_shared<AddToAlbumViewController>();
    screen->fromAlbumId = fromAlbumId;
    screen->fileList = std::move(files);
    screen->moveToAlbumCallback = std::move(callback);
    return screen;
}

}  // namespace

// Installed separately so that the unknown-time page can be set up without the other album
// screens; installAlbumScreens calls it too. The factory makes a new page on each call.
void installUnknownTimePage() {
    setUnknownTimePageFactory([](std::weak_ptr<NavigationRightTopProtocol> root, std::function<void(bool)> selectionState) {
        auto page = std::make_shared<UnknownPhotoViewController>();
        page->navigationRightTopDelegate = std::move(root);
        page->selectionStateBlock = std::move(selectionState);
        return std::static_pointer_cast<platform::ui::ViewController>(page);
    });
}

void installAlbumScreens() {
    installUnknownTimePage();
    setAlbumsPageFactory([](std::weak_ptr<NavigationRightTopProtocol> root) {
        auto page = std::make_shared<AlbumListViewController>();
        // The page stores the tab root as a weak pointer, so page and root do not keep each other
        // alive.
        page->navigationRightTopDelegate = std::move(root);
        return std::static_pointer_cast<platform::ui::ViewController>(page);
    });
    // The list opens the detail screen, whose "设置" entry opens the settings.
    AlbumListViewController::setAlbumDetailFactory([](const std::shared_ptr<CARespAlbumInfo>& album) {
        return std::static_pointer_cast<platform::ui::ViewController>(AlbumDetailViewController::initWithAlbumInfo(album));
    });
    AlbumDetailHooks::openSettings = [](const std::shared_ptr<AlbumDetailViewController>& screen) {
        if (!screen) return;
        // A screen that is not in a navigation stack has nowhere to push the settings, so the
        // request is dropped.
        if (const auto navigation = screen->navigationController())
            navigation->pushViewController(AlbumSettingListWorkerViewController::initAlbumSetting(screen->albumInfo), true);
    };
    AlbumDetailHooks::showAddPhotoMenu = albumSetupToggleAddMenu;
    AlbumDetailHooks::makeMoveScreen = [](std::int64_t fromAlbumId, std::vector<std::shared_ptr<CARespFile>> files,
                                          AlbumDetailHooks::MoveCallback callback) {
        return std::static_pointer_cast<platform::ui::ViewController>(
            albumSetupMoveScreen(fromAlbumId, std::move(files), std::move(callback)));
    };
    // The timeline and the photo viewers add and move through the same screens.
    installAlbumChooserMakers(
        [](AlbumChooserFiles files) {
            // Adding needs just the files. Moving, in the second maker, also needs the source
            // album and a callback for the result.
            auto screen = std::make_shared<AddPhotoToAlbumViewController>();
            screen->fileList = std::move(files);
            return std::static_pointer_cast<platform::ui::ViewController>(screen);
        },
        [](std::int64_t fromAlbumId, AlbumChooserFiles files, MoveToAlbumCallback callback) {
            return std::static_pointer_cast<platform::ui::ViewController>(
                albumSetupMoveScreen(fromAlbumId, std::move(files), std::move(callback)));
        });
    AlbumSettingListWorkerViewController::setCoverPickerPopper(
        [](const std::shared_ptr<CARespAlbumInfo>& album, AlbumSettingListWorkerViewController::CoverSelectBlock select) {
            // The picker is presented by popAlbum and also returned, because confirming a photo
            // reports it without closing the picker; the caller can use the returned controller
            // for that.
            return std::static_pointer_cast<CloudBaseController>(AlbumDetailSingleSelectViewController::popAlbum(
                album, "", "", "", [select = std::move(select)](std::shared_ptr<CARespPhotoFile> photo, bool cancelled) {
                    // The picker may be opened without a select block, so it is tested before the
                    // call. On cancel the photo is null and the flag is true.
                    if (select) select(photo, cancelled);
                }));
        });
    setUploadToAlbumBarMaker([](const std::shared_ptr<Selectable>& selectable) {
        return std::static_pointer_cast<UploadAssetOperToolProtocol>(
            UploadToAlbumOperToolController::initWithMutilSelectable(selectable));
    });
}
