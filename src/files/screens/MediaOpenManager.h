// The file-open dispatcher of the viewers, in its least form until the viewers land: it records
// each request, so that screens and tests can see what would be opened.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "CloudAPI/Classes/CAListTasks.h"

namespace platform {
class Image;
namespace ui {
class NavigationController;
}
}  // namespace platform

class MediaOpenManager {
public:
    struct Request {
        std::shared_ptr<CARespFile> file;
        CAFileList originalFiles;
        std::weak_ptr<platform::ui::NavigationController> navigation;
        std::int64_t curFolder = 0;
        std::int64_t musicSFolderId = 0;
        std::int64_t docSFolderId = 0;
        std::shared_ptr<platform::Image> icon;
    };

    // A nil file does nothing.
    static void openPreviewWithIndexPath(const std::shared_ptr<CARespFile>& file, const CAFileList& originalFiles,
                                         const std::shared_ptr<platform::ui::NavigationController>& navigation,
                                         std::int64_t curFolder, std::int64_t musicSFolderId, std::int64_t docSFolderId,
                                         const std::shared_ptr<platform::Image>& icon);

    // The requests so far, oldest first; tests clear them.
    static std::vector<Request>& requests();
};
