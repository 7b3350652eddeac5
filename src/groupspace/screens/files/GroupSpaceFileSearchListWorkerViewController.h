// The search in one group's files: the group search's bar and mask over a list of the files and
// folders whose name holds the text, thirty a page. A file opens in the viewers; a folder opens as
// a sub-folder of the group. Leaving the screen cancels a running search. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CAListTasks.h"
#include "files/screens/FileSearchListWorkerViewController.h"
#include "groupspace/screens/list/GroupSpacesSearchListWorkerViewController.h"

class SearchFileManager;

class GroupSpaceFileSearchListWorker : public FileSearchListWorker {};

class GroupSpaceFileSearchListWorkerViewController : public GroupSpacesSearchListWorkerViewController,
                                                     public FileSearchListWorkerDelegate {
public:
    static constexpr std::int64_t kPageSize = 30;

    GroupSpaceFileSearchListWorkerViewController();
    ~GroupSpaceFileSearchListWorkerViewController() override;
    static std::shared_ptr<GroupSpaceFileSearchListWorkerViewController> initWithGroupSpaceId(std::int64_t groupSpaceId,
                                                                                             std::int64_t folderId);

    void viewDidLoad() override;
    void didMoveToParentViewController(platform::ui::ViewController* parent) override;

    std::string getSearchTip() override { return "搜索群文件"; }
    std::int64_t pageSize() override { return kPageSize; }
    std::shared_ptr<ListWorker> CreateListWorker() override;
    void addNotification() override {}
    void removeNotification() override {}
    void refreshTableViewDataSource() override;
    void moreloadTableViewDataSource() override;
    void reloadData() override;

    void searchGroupFiles();
    void processSearchResult(const std::shared_ptr<CARespListFiles>& page, const CAFileList& allSearchList,
                             const CloudAPIError& error);
    void resetCurrentPage();
    void didSelectSearchItemData(const ObjectPtr& data, const IndexPath& indexPath) override;
    void openPreviewWithFile(const std::shared_ptr<CARespFile>& file);

    std::int64_t currentGroupSpaceId = 0;
    std::int64_t currentFolderId = 0;
    std::shared_ptr<SearchFileManager> searchFileManager;
    std::shared_ptr<GroupSpaceFileSearchListWorker> searchListWorker;

private:
    // Counts the searches sent; the answer of an earlier or cancelled one is dropped.
    std::uint64_t searchGeneration_ = 0;
};
