/*
 * Connects lower layers to the concrete backup screens, which those layers then reach without
 * including their headers. Each screen maker pairs a function that creates the screen with one
 * that recognises it. The call has to come before the first use of a maker or of the upload
 * starter.
 */
#include "backup/screens/BackupScreensSetup.h"

#include <memory>

#include "backup/BackupScreens.h"
#include "backup/screens/BackupedAssetListWorkerViewController.h"
#include "backup/screens/PhotoBackUpViewController.h"
#include "backup/screens/PickImageUpload.h"
#include "photos/timeline/DateImageListWorkerViewController.h"

void installBackupScreens() {
    setPhotoBackUpScreenMaker({[] { return std::make_shared<PhotoBackUpViewController>(); },
                               [](const platform::ui::ViewController& screen) {
                                   // The pointer form of dynamic_cast gives null for another type
                                   // instead of throwing.
                                   return dynamic_cast<const PhotoBackUpViewController*>(&screen) != nullptr;
                               }});
    setBackupedAssetListScreenMaker({[] { return BackupedAssetListWorkerViewController::initAssetList(); },
                                     [](const platform::ui::ViewController& screen) {
                                         // Also true for
                                         // DeleteBackupedAssetListWorkerViewController, which
                                         // derives from this class.
                                         return dynamic_cast<const BackupedAssetListWorkerViewController*>(&screen) != nullptr;
                                     }});
    // The photo grid's empty state opens the same home screen.
    DateImageListWorkerViewController::setBackupHomeFactory([] { return std::make_shared<PhotoBackUpViewController>(); });
    // Every upload from the device goes through the upload starter.
    UploadStarter::install(&PickImageUpload::instance());
}
