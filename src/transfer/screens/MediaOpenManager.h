// The least forms of the viewer dispatcher and of the music player screen that the transfer lists
// open finished files with, until the viewers and the players land: the dispatcher records each
// request (tests and the host read them), the player screen keeps the file and the list it was
// given. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view_controller.h"

class CARespFile;
class UploadObject;

namespace platform::ui {
class NavigationController;
}

class MediaOpenManager {
public:
    struct Request {
        std::string operation;            // "openPreviewWithIndexPath" or "openPreviewWithUpload"
        std::string fileName;
        std::size_t listSize = 0;
        std::int64_t curFolder = 0;
        std::int64_t musicSFolderId = 0;
        std::int64_t docSFolderId = 0;
        std::string icon;
    };

    // Opens the record by its media type; nothing without a record.
    static void openPreviewWithIndexPath(const std::shared_ptr<CARespFile>& file,
                                         const std::vector<std::shared_ptr<CARespFile>>& originalFiles,
                                         const std::shared_ptr<platform::ui::NavigationController>& navigation,
                                         std::int64_t curFolder, std::int64_t musicSFolderId, std::int64_t docSFolderId,
                                         const std::string& previewDocumentControllerIcon);
    // Opens a finished upload from its local source; nothing without a task.
    static void openPreviewWithUpload(const std::shared_ptr<UploadObject>& upload,
                                      const std::vector<std::shared_ptr<UploadObject>>& uploadList,
                                      const std::shared_ptr<platform::ui::NavigationController>& navigation,
                                      std::int64_t curFolder, std::int64_t musicSFolderId, std::int64_t docSFolderId,
                                      const std::string& previewDocumentControllerIcon);

    static std::vector<Request> requests();
    static void resetRequests();
};

class MusicPlayController : public platform::ui::ViewController {
public:
    MusicPlayController(std::int64_t folderId, std::int64_t systemFolderId);
    static std::shared_ptr<MusicPlayController> initLoadFolderId(std::int64_t folderId, std::int64_t systemFolderId);

    void viewDidLoad() override;
    void setCurrentFile(std::shared_ptr<CARespFile> file) { currentFile_ = std::move(file); }
    void setReceiveArray(std::vector<std::shared_ptr<CARespFile>> files) { receiveArray_ = std::move(files); }
    const std::shared_ptr<CARespFile>& currentFile() const { return currentFile_; }
    const std::vector<std::shared_ptr<CARespFile>>& receiveArray() const { return receiveArray_; }

    std::int64_t folderId = 0;
    std::int64_t systemFolderId = 0;

private:
    std::shared_ptr<CARespFile> currentFile_;
    std::vector<std::shared_ptr<CARespFile>> receiveArray_;
};
