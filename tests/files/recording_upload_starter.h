// An upload starter that records what the file screens ask of it, installed for a test.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/browser/HandOffScreens.h"

// Takes the place of the installed UploadStarter while it lives and notes what was picked and for
// which folder, without opening a picker. Construction saves the starter found installed and
// destruction puts it back, so nested instances have to end in reverse order. The folder noted
// comes from the last setParentFolderId call, except in pickImage, which is handed its own. The
// two camera calls return false and note nothing until a test sets cameraAvailable.
class RecordingUploadStarter : public UploadStarter {
public:
    struct Pick {
        std::string source;   // "library", "camera", "photos", "video", "cloud camera" or "cloud photos"
        std::int64_t folderId = 0;
    };

    RecordingUploadStarter() : previous_(UploadStarter::installed()) { UploadStarter::install(this); }
    ~RecordingUploadStarter() override { UploadStarter::install(previous_); }
    RecordingUploadStarter(const RecordingUploadStarter&) = delete;
    RecordingUploadStarter& operator=(const RecordingUploadStarter&) = delete;

    bool canTakeMediaFromCamera() override { return cameraAvailable; }
    void setParentFolderId(std::int64_t folderId) override { parentFolderId = folderId; }
    bool takeMediaFromCamera(std::int32_t) override {
        if (!cameraAvailable) return false;
        picks.push_back({"camera", parentFolderId});
        return true;
    }
    bool takeMediaFromPhotoLibrary(const std::shared_ptr<platform::ui::View>&) override {
        picks.push_back({"library", parentFolderId});
        return true;
    }
    bool pickImage(std::int64_t folderId, const std::string&, const std::shared_ptr<platform::ui::NavigationController>&,
                   std::int64_t pickType) override {
        // Type 1 is noted as a video and other types as photos. A call with folder 7 and type 1
        // gives {"video", 7}, even while parentFolderId is still 0.
        picks.push_back({pickType == 1 ? "video" : "photos", folderId});
        return true;
    }
    bool takePhoto(bool toCloudPhoto) override {
        if (!cameraAvailable) return false;
        picks.push_back({toCloudPhoto ? "cloud camera" : "camera", parentFolderId});
        return true;
    }
    bool pickImageToCloudPhotoAlbum(const std::shared_ptr<platform::ui::NavigationController>&) override {
        picks.push_back({"cloud photos", parentFolderId});
        return true;
    }

    bool cameraAvailable = false;
    std::int64_t parentFolderId = 0;
    std::vector<Pick> picks;

private:
    UploadStarter* previous_;
};
