// The least hand-off screens: they keep what they were given.
#include "files/browser/HandOffScreens.h"

#include <atomic>

#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "platform/ui/popover_controller.h"

// The popover is held weakly, so hiding does nothing once its opener has let it go; the upload
// starter sits in one atomic slot that begins null, so callers of installed() must test for null.
ShareFooterSheet::ShareFooterSheet(std::string nibName) : ViewController(std::move(nibName)) {}

void ShareFooterSheet::hidePopoverController() {
    if (const auto popover = popover_.lock()) popover->dismissPopoverAnimated(false);
}

namespace {
std::atomic<UploadStarter*> installedUploadStarter{nullptr};
}

UploadStarter* UploadStarter::installed() { return installedUploadStarter.load(); }

void UploadStarter::install(UploadStarter* starter) { installedUploadStarter.store(starter); }
