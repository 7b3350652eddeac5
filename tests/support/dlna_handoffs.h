// Casting hand-offs for screen tests that do not link the media screens: recording stand-ins for the
// renderer picker and the remote control, installed into FileListHandOffs while the guard lives.
#pragma once

#include <memory>
#include <string>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/browser/FileListWorkerViewController.h"
#include "files/browser/HandOffScreens.h"
#include "platform/foundation/value.h"
#include "platform/ui/view_controller.h"

namespace testsupport {

class RecordedDlnaPicker : public platform::ui::ViewController {
public:
    HandOffFiles files;
    std::int64_t curIndex = 0;
    std::weak_ptr<CADlnaDeviceDelegate> delegate;
    // A renderer chosen: the delegate gets the list, the index and a casting object stand-in.
    void choose(platform::Value mediaCtr) {
        if (const auto target = delegate.lock())
            target->DlnaDeviceSelectedRes({{"DLNADATASOURCE", platform::Array(files.begin(), files.end())},
                                           {"DLNACURINDEX", curIndex},
                                           {"DLNAMEDIACTR", std::move(mediaCtr)}});
    }
};

class RecordedDlnaControl : public platform::ui::ViewController {
public:
    platform::Dictionary selection;
    bool photos = false;
};

class RecordingDlnaHandOffs {
public:
    RecordingDlnaHandOffs() : saved_(FileListHandOffs::installed()) {
        FileListHandOffs handOffs = saved_;
        handOffs.dlnaDevicePicker = [](HandOffFiles files, std::int64_t index, std::weak_ptr<CADlnaDeviceDelegate> d) {
            auto picker = std::make_shared<RecordedDlnaPicker>();
            picker->files = std::move(files);
            picker->curIndex = index;
            picker->delegate = std::move(d);
            return std::static_pointer_cast<platform::ui::ViewController>(picker);
        };
        handOffs.dlnaSearchList = handOffs.dlnaDevicePicker;
        handOffs.dlnaControlScreen = [](const platform::Dictionary& selection, bool photos) {
            auto control = std::make_shared<RecordedDlnaControl>();
            control->selection = selection;
            control->photos = photos;
            return std::static_pointer_cast<platform::ui::ViewController>(control);
        };
        FileListHandOffs::install(std::move(handOffs));
    }
    ~RecordingDlnaHandOffs() { FileListHandOffs::install(saved_); }
    RecordingDlnaHandOffs(const RecordingDlnaHandOffs&) = delete;
    RecordingDlnaHandOffs& operator=(const RecordingDlnaHandOffs&) = delete;

private:
    FileListHandOffs saved_;
};

}  // namespace testsupport
