// The photos already in the cloud folder that backup uploads into ("iPhone相册", "iPad相册" on
// tablets): the day-grouped photo grid, with the folder found by name (and created when missing),
// a listing that is not recursive, no search bar and the folder's name as title. While the
// folder's id is unknown the screen asks again every 3 s, until it has left its navigation stack.
// Main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "photos/timeline/DateImageListWorkerViewController.h"

namespace platform {
class Timer;
}

class BackupDateImageListWorkerViewController : public DateImageListWorkerViewController {
public:
    static constexpr double kFolderRetryInterval = 3.0;

    using DateImageListWorkerViewController::DateImageListWorkerViewController;
    ~BackupDateImageListWorkerViewController() override;
    static std::shared_ptr<BackupDateImageListWorkerViewController> initLoadFolderId(std::int64_t folderId,
                                                                                     std::int64_t systemFolderId);

    void viewDidLoad() override;
    void didMoveToParentViewController(platform::ui::ViewController* parent) override;
    void reloadFolder(bool force) override;
    bool loadListRecursive() override { return false; }
    void updateSearchBar(const std::shared_ptr<platform::ui::SearchBar>&) override {}

    // Finds the upload folder (asking for it to be created), then lists its first page; retried
    // while the folder is unknown.
    void loadPhotoFolder(bool force);
    // Whether a retry is waiting.
    bool isRetryPending() const { return retryTimer_ != nullptr; }

private:
    std::shared_ptr<platform::Timer> retryTimer_;
    bool leftStack_ = false;
};
