// What the sent and received pages of my shares have in common: a worker that opens one share's
// operations row under its file row, and a screen that loads its whole list at once, opens and
// closes that row, and shows the select-only right menu. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "files/browser/FileListWorkerViewController.h"
#include "storage/FileListManager.h"

class ShareListWorkerBase : public CloudFileListWorker {
public:
    using CloudFileListWorker::CloudFileListWorker;
    ~ShareListWorkerBase() override;

    // Closes the open row and tells the screen; the screen rebuilds the rows with the new one.
    void onSingleSelectData(const std::shared_ptr<CloudFileItemWorkerData>& data) override;
    void onCancelSingleSelect() override;
    void addOperator(std::shared_ptr<CARespFile> file) { operFile = std::move(file); }
    void RemoveOperator() { operFile.reset(); }
    const std::optional<IndexPath>& currentSingleSelectIndex() const { return curSingSelIndex; }

    std::shared_ptr<CARespFile> operFile;
    std::shared_ptr<ListWorkerData> listWorkerData;
    std::optional<IndexPath> curSingSelIndex;

protected:
    // When the file of model, just added as section's last row, is the open one: marks it and adds
    // its operations row after it; sectionIndex is the section's place in the list.
    void addOperRowIfOpen(const std::shared_ptr<SectionWorkerData>& section,
                          const std::shared_ptr<CloudFileItemWorkerData>& model, std::int64_t sectionIndex);
};

class ShareListControllerBase : public FileListWorkerViewController {
public:
    using FileListWorkerViewController::FileListWorkerViewController;
    ~ShareListControllerBase() override;

    bool loadListRecursive() override { return true; }
    void reloadFolder(bool force) override;
    void refreshTableViewDataSource() override;
    void moreloadTableViewDataSource() override;
    void processLoadFolderResponse(const std::vector<std::shared_ptr<CARespFile>>& list, const CloudAPIError* error,
                                   bool loadMore) override;
    // The share lists are never paged.
    void doneLoadingFileList(std::int64_t count) override;
    std::shared_ptr<platform::ui::BarButtonItem> createTransferEntranceItem() override { return nullptr; }
    double transferSpaceWidth() override;
    bool needSpaceBetweenTitleAndRightItem() override { return false; }
    void showRightMaskView() override;
    void rightMaskSelectType(std::int64_t type) override;
    void cancelMutilSelect() override;

protected:
    // Asks the file list manager for the page's list (first arguments as listShareFiles takes them).
    virtual void requestShareList(bool force, bool refresh, FileListManager::ResultBlock done) = 0;
    // Shows a list the service answered while the screen is in its normal state or loading more.
    virtual void showLoadedShares(const std::vector<std::shared_ptr<CARespFile>>& list) = 0;
    // Multi-select begins (menu entry 4), after the tab bar was told to hide.
    virtual void willBeginMultiSelect() {}
    // Opens file's operations row in worker and scrolls it into view.
    void openOperRow(ShareListWorkerBase& worker, const std::shared_ptr<CARespFile>& file,
                     const std::optional<platform::ui::IndexPath>& indexPath);
    // Closes worker's operations row.
    void closeOperRow(ShareListWorkerBase& worker);

private:
    FileListManager::ResultBlock listBlock(bool loadMore);
};
