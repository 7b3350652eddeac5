// The photo backup home screen and the list of backed-up photos, in the least form the backup
// engine needs until the backup screens land: plain screens that note how they were made. The
// invitation, the storage proposal and an opened local notification open them on the main
// navigation. Main thread.
#pragma once

#include <memory>

#include "platform/foundation/value.h"

#include "platform/ui/view_controller.h"

class PhotoBackUpViewController : public platform::ui::ViewController {
public:
    PhotoBackUpViewController();
};

class BackupedAssetListWorkerViewController : public platform::ui::ViewController {
public:
    static std::shared_ptr<BackupedAssetListWorkerViewController> initAssetList();
    bool madeWithAssetList() const { return madeWithAssetList_; }

private:
    bool madeWithAssetList_ = false;
};

// What the "LocalNotificationAction" value of a backup notification opens.
enum class BackupScreen : int { PhotoBackUp = 1, BackupedAssetList = 2 };

// Unless the top screen of the main navigation already is that screen: returns the main navigation
// to its root (no animation) and pushes a new one, animated, on the root screen's navigation.
void openBackupScreen(BackupScreen screen);

// An opened local notification of the backup engine: for a signed-in user, "LocalNotificationAction"
// 1 opens the backup home screen and 2 the list of backed-up photos. Whether it was one of them.
bool openBackupScreenForLocalNotification(const platform::Dictionary& userInfo);
