// The upload starter and its screens on the backup stage: a library folder the test fills, the
// landed upload queue (emptied after each test), and the starter instances put back as new.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "asset_list_fixture.h"
#include "backup/PhotoAutoBackupService.h"
#include "backup/screens/PickImageUpload.h"
#include "platform/device/camera.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/detail_progress_hud.h"
#include "storage/MEUserDefaults.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/hub/TransferListManager.h"

namespace upload_fixture {

class UploadTest : public asset_list_fixture::AssetListTest {
protected:
    void SetUp() override {
        AssetListTest::SetUp();
        // The defaults the app sets on its first launch (the share prompt allowed): each test's
        // sandbox starts with empty defaults.
        MEUserDefaults::initUserDefaults();
        resetStarter(PickImageUpload::instance());
        resetStarter(SubPickImageUpload::instance());
    }
    void TearDown() override {
        // A camera closed by a capture leaves on the clock: let it go before the stage does.
        stage_->ui.advance(0.5);
        settleMain();
        platform::Camera::setAvailable(false);
        PickImageUpload::setShareAlertActiveQuery({});
        queue()->removeAll();
        waitUntil([] { return queue()->GetUploadTaskList().empty(); });
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        resetStarter(PickImageUpload::instance());
        resetStarter(SubPickImageUpload::instance());
        AssetListTest::TearDown();
    }

    static void resetStarter(PickImageUpload& starter) {
        starter.parentFolderId = 0;
        starter.takeMediaToCloudPhoto = false;
        starter.preUploadControllers.clear();
        starter.preUploadNavigation.reset();
        starter.notificationList.clear();
        starter.popController.reset();
        if (starter.progressHUD) starter.progressHUD->removeFromSuperview();
        starter.progressHUD.reset();
    }

    static const std::shared_ptr<UploadManager>& queue() { return TransferListManager::instance().uploadManager(); }

    // The queue's tasks once it holds `count` (they are added on its worker thread).
    UploadObjectList queuedTasks(std::size_t count) {
        waitUntil([count] { return queue()->GetUploadTaskList().size() >= count; });
        return queue()->GetUploadTaskList();
    }

    // The library address of the photo file `name` of the saved photos.
    std::string urlOf(const std::string& name) const {
        const auto group = savedPhotos();
        for (const auto& asset : group->assets)
            if (asset->defaultRepresentation && asset->defaultRepresentation->filename == name) return asset->url;
        return {};
    }

    // A movie of `seconds`, with the sidecar that gives its duration (and its date).
    void addVideo(const std::string& name, double seconds, const std::string& album = {}) {
        const std::string dir = album.empty() ? folder : folder + "/" + album;
        platform::fs::createDirectory(dir);
        platform::fs::writeAtomically(dir + "/" + name, std::string("movie"));
        platform::fs::writeAtomically(dir + "/" + name + ".json",
                                      R"({"date": "2016-12-01T10:00:00+08:00", "duration": )" + std::to_string(seconds) + "}");
    }
};

}  // namespace upload_fixture
