// The phone list of every document of the personal space, gathered from all folders (the media
// list of the whole tree in the documents' system folder). It asks for further pages its own way,
// offers its own operations in multiple selection, shows a right tool menu of upload and multiple
// selection, and hides the tab bar while selecting. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "files/screens/MainSearchListWorkerViewController.h"
#include "shell/base/RightMaskViewController.h"

class DocumentListViewController : public MainSearchListWorkerViewController, public RightMaskViewDelegate {
public:
    static constexpr std::int64_t kDocumentSystemFolderId = -20004;

    using MainSearchListWorkerViewController::MainSearchListWorkerViewController;
    // The screen on the root record (-11) in the documents' system folder.
    static std::shared_ptr<DocumentListViewController> initLoadFolder(std::shared_ptr<CARespFile> folder,
                                                                      std::int64_t systemFolderId);

    // The media lists' worker comes from the media screens, which install its maker at start;
    // without one the list has the plain cloud file rows.
    using WorkerMaker = std::function<std::shared_ptr<CloudFileListWorker>(
        const std::shared_ptr<CloudFileListWorkerDelegate>&, std::int64_t folderId, std::int64_t systemFolderId)>;
    static void setWorkerMaker(WorkerMaker maker);

    bool loadListRecursive() override { return true; }
    std::shared_ptr<CloudFileListWorker> createCloudFileListWorker() override;
    void updateSearchBar(const std::shared_ptr<platform::ui::SearchBar>& searchBar) override;
    // The next page when the pages so far are full, else the whole list again in one request.
    void moreloadTableViewDataSource() override;
    // Download (when allowed), encrypt and move (one file only), delete.
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
    // Multiple selection (4) hides the tab bar first; every choice closes the menu.
    void rightMaskSelectType(std::int64_t type) override;
    // Shows the tab bar again, then ends the selection.
    void cancelMutilSelect() override;
    void showRightMaskView() override;

    std::shared_ptr<CloudFileListWorker> mediaFileListWorker;
    std::shared_ptr<RightMaskViewController> rightMaskView;
};
