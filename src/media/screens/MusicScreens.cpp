/*
 * Registers the callbacks through which the rest of the program reaches the music screens, and
 * builds the two cloud lists. installMusicScreens creates no screen itself: the dispatcher and the
 * document list call the stored makers later, with the folder ids of that moment. The two
 * functions at the end do not use those makers and build their list at once.
 */
#include "media/screens/MusicScreens.h"

#include "CloudAPI/Classes/CARespFile.h"
#include "media/screens/MusicLists.h"
#include "media/screens/MusicPlayController.h"
#include "media/screens/MusicPlayListViewController.h"
#include "media/AudioPlayManager.h"
#include "platform/device/device.h"
#include "platform/foundation/notification_center.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"
#include "transfer/screens/MediaOpenManager.h"

// The observer sits in a static local, so a second call adds no second toast per failure, while
// both makers are simply set again.
void installMusicScreens() {
    // A song that cannot play says why, over whichever screen shows.
    static const auto failures = platform::NotificationCenter::defaultCenter().observe(
        APMAudioPlayFailedNotification, nullptr, [](const platform::Notification& note) {
            const auto reason = note.userInfo.at(APMAudioFailureReasonKey).toText();
            // With no main window or an empty reason, nothing is shown.
            if (const auto window = Util::mainWindow(); window && !reason.empty()) CloudToast::makeFailToast(window, reason);
        });
    MediaOpenManager::setMusicScreenMaker(
        [](const MediaOpenManager::MusicScreenOpening& opening) -> std::shared_ptr<platform::ui::ViewController> {
            if (opening.kind == MediaOpenManager::MusicScreenKind::PlayList) {
                auto list = MusicPlayListViewController::initLoadFolderId(opening.folderId, opening.systemFolderId);
                // The song and the list are handed over after construction, before the dispatcher
                // gets the screen.
                list->setCurrentFile(opening.currentFile);
                list->setReceiveArray(opening.receiveArray);
                return list;
            }
            // Held by the base type so that the tablet and phone variants share the hand-over
            // below.
            std::shared_ptr<MusicPlayController> player;
            if (platform::Device::isTablet())
                player = MusicPlayController_iPad::initLoadFolderId(opening.folderId, opening.systemFolderId);
            else
                player = MusicPlayController::initLoadFolderId(opening.folderId, opening.systemFolderId);
            player->setCurrentFile(opening.currentFile);
            player->setReceiveArray(opening.receiveArray);
            return player;
        });
    DocumentListViewController::setWorkerMaker([](const std::shared_ptr<CloudFileListWorkerDelegate>& delegate,
                                                  std::int64_t folderId, std::int64_t systemFolderId) {
        // The cast gives the lambda the base worker type as its return type; it makes no run-time
        // check.
        return std::static_pointer_cast<CloudFileListWorker>(
            MediaFileListWorker::initWithDelegate(delegate, folderId, systemFolderId));
    });
}

std::shared_ptr<platform::ui::ViewController> makeCloudMusicList(std::shared_ptr<CARespFile> root) {
    return MusicListViewController::initLoadFolder(std::move(root), MusicListViewController::kMusicSystemFolderId);
}

std::shared_ptr<platform::ui::ViewController> makeCloudVideoList(std::shared_ptr<CARespFile> root) {
    return VideoPlayViewController::initLoadFolder(std::move(root), VideoPlayViewController::kVideoSystemFolderId);
}
