// The private space on phones: the root list (folder -10) lays the code screen over itself whenever
// the service reports the safe-access session missing or expired, shows rows only while the gate
// permits, and offers only the operations that make sense inside the private space; the list of a
// folder inside it; their list worker. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/browser/CloudFileListWorker.h"
#include "files/browser/FileListWorkerViewController.h"
#include "security/screens/SecurityInputController.h"

// Rows only while the gate permits; the operation bar without share, encrypt, star and group spaces.
class SecurityFileListWorker : public CloudFileListWorker {
public:
    using CloudFileListWorker::CloudFileListWorker;
    static std::shared_ptr<SecurityFileListWorker> initWithDelegate(const std::shared_ptr<CloudFileListWorkerDelegate>& delegate,
                                                                    std::int64_t folderId, std::int64_t systemFolderId);
    std::shared_ptr<ListWorkerData> constructItemDataList() override;
    void addOperForData(SingleSelectItemWorkerData& data, const CARespFile& file) override;
};

class SecurityFileListWorkerViewController : public FileListWorkerViewController, public SecurityInputControllerDelegate {
public:
    static constexpr const char* kSpaceTitle = "私密空间";

    using FileListWorkerViewController::FileListWorkerViewController;
    static std::shared_ptr<SecurityFileListWorkerViewController> initLoadFolder(std::shared_ptr<CARespFile> folder,
                                                                                std::int64_t systemFolderId);

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    std::shared_ptr<CloudFileListWorker> createCloudFileListWorker() override;
    void reloadFolder(bool force) override;
    void processLoadFolderResponse(const std::vector<std::shared_ptr<CARespFile>>& list, const CloudAPIError* error,
                                   bool loadMore) override;
    void didSelectCloudFileItemData(const std::shared_ptr<CloudFileItemWorkerData>& data,
                                    const platform::ui::IndexPath& indexPath) override;
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createRightItems() override;
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
    void onClickOper(std::uint64_t type) override;
    void batchMoveFileDidFinishNotification(const platform::Notification& note) override;
    void UpdateCurrentTitle();

    // The service said the safe-access session is missing or expired (any thread).
    void accessTimeoutNotification(const platform::Notification& note);
    // Lays the code screen over the list.
    void loadVerityView();
    void initSecurityInput();
    void setEmptyLabel(bool) {}
    // Takes the code screen away; a permitted gate loads the list afresh, a refused one empties it.
    void processVerifyReturn(bool verified);
    void processFileUnclock() { unlockFiles(); }
    // Moves the selected files out of the private space into the root of the personal space.
    void unlockFiles();

    void onVerifyReturn(int result) override;
    void notVerificationCode() override;
    void notSetSafeQustion(int result, const std::string& title) override;

    bool bUnlocking = false;
    bool isVerified = false;
    std::function<void()> resultBlock;
    std::function<void(const std::string&)> setSafeQustionBlock;
    std::shared_ptr<SecurityInputController> securityInputCtrl;
    std::shared_ptr<SecurityFileListWorker> securityListWorker;

protected:
    void addNotification() override;
    void removeNotification() override;

private:
    std::shared_ptr<SecurityFileListWorkerViewController> selfPtr();
    std::shared_ptr<platform::NotificationCenter::Token> timeoutObserver_;
};

class SecurityFolderFileListWorkerViewController : public FileListWorkerViewController {
public:
    using FileListWorkerViewController::FileListWorkerViewController;
    static std::shared_ptr<SecurityFolderFileListWorkerViewController> initLoadFolder(std::shared_ptr<CARespFile> folder,
                                                                                      std::int64_t systemFolderId);
    std::shared_ptr<CloudFileListWorker> createCloudFileListWorker() override;
    void reloadFolder(bool force) override;
    void didSelectCloudFileItemData(const std::shared_ptr<CloudFileItemWorkerData>& data,
                                    const platform::ui::IndexPath& indexPath) override;
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;

    std::shared_ptr<SecurityFileListWorker> securityListWorker;
};
