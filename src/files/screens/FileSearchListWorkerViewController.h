// The result list of a search by file name in the personal cloud space, page by page as the user
// scrolls. The screen owning the search bar hands it the text (searchText) and ends it
// (dismissSearch); a tap opens a file in the viewers or pushes the list screen of a folder on the
// parent screen's navigation controller. Main thread only; search answers are moved there.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CAListTasks.h"
#include "UI/CommonUI/BaseListController/CloudListWorkerViewController.h"

class SearchFileManager;

class FileSearchListWorkerDelegate {
public:
    virtual ~FileSearchListWorkerDelegate() = default;
    virtual void didSelectSearchItemData(const ObjectPtr& itemData, const IndexPath& indexPath) = 0;
};

class FileSearchListWorker : public BaseListWorker {
public:
    ItemWorkerMap constructItemWorkerMap() override;
    std::shared_ptr<ListWorkerData> constructItemDataList() override;
    void didSelectItem(const CellPtr& cell, const IndexPath& indexPath) override;

    std::weak_ptr<FileSearchListWorkerDelegate> fileSearchDelegate;
};

class FileSearchListWorkerViewController : public CloudListWorkerViewController, public FileSearchListWorkerDelegate {
public:
    static constexpr std::int64_t kPageSize = 30;

    static std::shared_ptr<FileSearchListWorkerViewController> initWithSearchFolderId(
        std::int64_t folderId, std::int64_t systemFolderId,
        const std::shared_ptr<platform::ui::ViewController>& parentViewController);
    FileSearchListWorkerViewController();
    ~FileSearchListWorkerViewController() override;

    void viewDidLoad() override;

    std::shared_ptr<ListWorker> CreateListWorker() override;
    std::shared_ptr<BaseListWorkerAdapter> createListWorkerAdapter() override;
    std::int64_t pageSize() override { return kPageSize; }
    bool isSearchRecursive() const { return true; }
    std::string getEmptyTipStr() override { return "没有搜索到相关结果哦~"; }
    bool canRefreshHeader() override { return false; }
    void reloadTableViewDataSource(bool) override {}
    void refreshTableViewDataSource() override;
    void moreloadTableViewDataSource() override;
    void reloadData() override;

    void searchText(const std::string& text);
    void dismissSearch();
    void clearSearch();
    void searchFiles();
    void resetCurrentPage();
    void processSearchResult(const std::optional<CAFileList>& page, const CAFileList& allSearchList,
                             const CloudAPIError& error);
    void openPreviewWithFile(const std::shared_ptr<CARespFile>& file);
    void didSelectSearchItemData(const ObjectPtr& itemData, const IndexPath& indexPath) override;

    std::shared_ptr<FileSearchListWorker> fileSearchListWorker;
    std::shared_ptr<SearchFileManager> searchFileManager;
    std::string curSearchText;
    std::int64_t searchFolderId = 0;
    std::int64_t searchSystemFolderId = 0;
    std::weak_ptr<platform::ui::ViewController> curParentCtrl;

private:
    void searchFilesBody();
    // Counts the searches sent; an answer of an earlier one is dropped.
    std::uint64_t searchGeneration_ = 0;
};
