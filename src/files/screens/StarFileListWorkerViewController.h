// The phone's list of starred files "心标文件": the starred-files manager's gathered list (pages of
// 30) shown through a StarFileListWorker, pull-to-refresh, the global sort switch from the right
// tool menu, and the page to ask for next kept across leaving the screen. It follows only its own
// loads, unstarring, sign-out and sign-in. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "files/screens/MainSearchListWorkerViewController.h"
#include "shell/base/RightMaskViewController.h"

class StarFileListWorker;

class StarFileListWorkerViewController : public MainSearchListWorkerViewController, public RightMaskViewDelegate {
public:
    using MainSearchListWorkerViewController::MainSearchListWorkerViewController;
    ~StarFileListWorkerViewController() override;
    static std::shared_ptr<StarFileListWorkerViewController> initLoadFolder(std::shared_ptr<CARespFile> folder,
                                                                            std::int64_t systemFolderId);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    std::shared_ptr<CloudFileListWorker> createCloudFileListWorker() override;
    void updateSearchBar(const std::shared_ptr<platform::ui::SearchBar>& searchBar) override;
    void reloadFolder(bool force) override;
    void refreshTableViewDataSource() override;
    void sortActionDelegate(std::int64_t sortType) override;
    void didSelectCloudFileItemData(const std::shared_ptr<CloudFileItemWorkerData>& data,
                                    const platform::ui::IndexPath& indexPath) override;
    void showRightMaskView() override;
    // Sort choices reach sortActionDelegate.
    void rightMaskSelectType(std::int64_t type) override;

    void getStarFileListResult(const platform::Notification& note);
    void cancelStarFileResult(const platform::Notification& note) override;
    void deleteFileDidFinishNotification(const platform::Notification&) {}
    void logoutFinishedNotification(const platform::Notification& note) override;
    void loginFinishedNotification(const platform::Notification& note) override;

    std::int64_t reqPageSize = 30;
    std::int64_t reqPageNum = 1;
    std::shared_ptr<RightMaskViewController> rightMaskView;
    std::shared_ptr<StarFileListWorker> starListWorker;

protected:
    void addNotification() override;
    void removeNotification() override;

private:
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> starObservers_;
};
