// The list-framework folder list and its search-bar variant, in their least forms: one folder's
// records (`dataListSource`) shown through a CloudFileListWorker made by the hook
// createCloudFileListWorker, a tap on a file row reported to didSelectCloudFileItemData, and a
// load that a subclass answers (reloadFolder). Without a subclass the folder is listed page by page
// through the file facade. Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/CloudListWorkerViewController.h"
#include "files/browser/CloudFileListWorker.h"
#include "platform/foundation/notification_center.h"

class CARespFile;

namespace platform::ui {
class SearchBar;
}

class FileListWorkerViewController : public CloudListWorkerViewController, public CloudFileListWorkerDelegate {
public:
    static constexpr std::int64_t kNotFound = std::numeric_limits<std::int64_t>::max();

    // The screen of a folder record (none: the root of the personal space) in the system folder.
    FileListWorkerViewController(std::shared_ptr<CARespFile> folder, std::int64_t systemFolderId);
    ~FileListWorkerViewController() override;
    static std::shared_ptr<FileListWorkerViewController> initLoadFolder(std::shared_ptr<CARespFile> folder,
                                                                        std::int64_t systemFolderId);

    // The list worker of the rows: a CloudFileListWorker on the screen's folder here.
    virtual std::shared_ptr<CloudFileListWorker> createCloudFileListWorker();
    std::shared_ptr<ListWorker> CreateListWorker() override;
    std::shared_ptr<BaseListWorkerAdapter> createListWorkerAdapter() override;
    // A search bar for the rows; nothing here.
    virtual void updateSearchBar(const std::shared_ptr<platform::ui::SearchBar>&) {}

    void viewDidLoad() override;
    // Hands dataListSource to the list worker, which rebuilds the rows.
    void reloadData() override;
    // When signed in and not loading: marks the load and runs reloadFolder.
    void reloadTableViewDataSource(bool force) override;
    // The first page of the folder through the facade.
    virtual void reloadFolder(bool force);
    void refreshTableViewDataSource() override;
    void moreloadTableViewDataSource() override;

    // A tapped file row: a folder pushes the screen of that folder, a file is handed to the file
    // opener hook (none: nothing).
    void didSelectCloudFileItemData(const std::shared_ptr<CloudFileItemWorkerData>& data,
                                    const platform::ui::IndexPath& indexPath) override;
    // Position of the record in dataListSource, kNotFound when absent.
    std::int64_t indexByFileId(std::int64_t fileId) const;
    // Removes that record and its row.
    void deleteFilesByFileId(std::int64_t fileId);

    std::shared_ptr<CARespFile> folder;
    std::int64_t currentFolderId = 0;
    std::int64_t currentSFolderId = 0;
    std::int64_t parentFolderId = 0;
    void setParentFolderId(std::int64_t folderId) { parentFolderId = folderId; }

    // What a file tap opens until the viewers' dispatcher is reached from here.
    static void setFileOpener(std::function<void(const std::shared_ptr<CARespFile>&, FileListWorkerViewController&)> opener);

protected:
    void addNotification() override;
    void removeNotification() override;

private:
    void folderDidChange(const platform::Notification& note);

    std::shared_ptr<CloudFileListWorker> listWorker_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};

// A folder list with a search bar row: the bar is handed to updateSearchBar before each reload
// while someone is signed in.
class MainSearchListWorkerViewController : public FileListWorkerViewController {
public:
    using FileListWorkerViewController::FileListWorkerViewController;
    ~MainSearchListWorkerViewController() override;

    void reloadData() override;
    const std::shared_ptr<platform::ui::SearchBar>& getSearchBar();

private:
    std::shared_ptr<platform::ui::SearchBar> searchBar_;
};
