// The backup screens the backup engine opens: the photo backup home screen and the list of
// backed-up photos, made by the screens library above this one through the makers it installs at
// start. The invitation, the storage proposal and an opened local notification open them on the
// main navigation. Main thread.
#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/value.h"

#include "platform/ui/view_controller.h"

// Makes the photo backup home screen, and tells whether a screen is one.
struct PhotoBackUpScreenMaker {
    std::function<std::shared_ptr<platform::ui::ViewController>()> make;
    std::function<bool(const platform::ui::ViewController&)> isOne;
};
// Installed by the screens library at start; empty makers (the default) make no home screen.
void setPhotoBackUpScreenMaker(PhotoBackUpScreenMaker maker);

// The same for the list of backed-up photos.
void setBackupedAssetListScreenMaker(PhotoBackUpScreenMaker maker);

// What the "LocalNotificationAction" value of a backup notification opens.
enum class BackupScreen : int { PhotoBackUp = 1, BackupedAssetList = 2 };

// Unless the top screen of the main navigation already is that screen: returns the main navigation
// to its root (no animation) and pushes a new one, animated, on the root screen's navigation.
void openBackupScreen(BackupScreen screen);

