// The phone's root list of the personal space: the search list screen on the root folder with the
// advertisement banner, search and network-unavailable rows above the files, kept by its
// MainFileListWorker. Entering multiple selection from the tool menu hides the tab bar, leaving it
// shows the tab bar again. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "UI/CommonUI/BaseListController/NetWorkControllerItem.h"
#include "files/screens/MainSearchListWorkerViewController.h"

// Posted by the advertising glue, on any thread: a banner came, its close control, its link.
inline constexpr const char* ADBANNERUPDATENOTIFICATION = "ADBANNERUPDATENOTIFICATION";
inline constexpr const char* ADBANNERDIDCLOSECLICKNOTIFICATION = "ADBANNERDIDCLOSECLICKNOTIFICATION";
inline constexpr const char* ADVERTISEMENTDIDLINKCLICKNOTIFICATION = "ADVERTISEMENTDIDLINKCLICKNOTIFICATION";

class MainFileListWorkerViewController : public MainSearchListWorkerViewController,
                                         public AdvertisementCellDelegate,
                                         public NetWorkCellDeleagate {
public:
    // The root record (-11, "云盘") when none is given.
    explicit MainFileListWorkerViewController(std::shared_ptr<CARespFile> folder = nullptr,
                                              std::int64_t systemFolderId = 0);
    ~MainFileListWorkerViewController() override;
    static std::shared_ptr<MainFileListWorkerViewController> initLoadFolder(std::shared_ptr<CARespFile> folder,
                                                                            std::int64_t systemFolderId);

    std::shared_ptr<CloudFileListWorker> createCloudFileListWorker() override;
    // The network row follows the network state first.
    void reloadData() override;
    void updateSearchBar(const std::shared_ptr<platform::ui::SearchBar>& searchBar) override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void cancelMutilSelect() override;
    void rightMaskSelectType(std::int64_t type) override;

    void onLinkClick();
    void onCloseClick();
    void netWorkCellOnClick(const ObjectPtr& sender) override;

    void reachabilityChangedNotification();
    void adBannerUpdateNoticication();
    void adBannerDidClickCloseNoticication();
    void advertisementDidLinkClickNotification();

    std::shared_ptr<MainFileListWorker> mainListWorker;
    std::int32_t preNetWorkStatus = 0;

protected:
    void addNotification() override;
    void removeNotification() override;

private:
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> mainObservers_;
};
