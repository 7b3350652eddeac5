// The queue of the user's own downloads: its list ("FavoriteDownloadInfo.xml" in the "download"
// folder of the signed-in user's document folder) follows sign-in and sign-out, every change goes to
// one listener, and a finished file moves into the kept-offline folder and, when marked, into the
// photo album.
#pragma once

#include <optional>

#include "platform/foundation/error.h"
#include "platform/foundation/notification_center.h"
#include "transfer/engine/DownloadManager.h"

class SavePhotosInterface;

// The favourite queue's listener (the transfer hub). Threads as noted.
class DownloadManagerDelegate {
public:
    virtual ~DownloadManagerDelegate() = default;
    virtual void onFinishReloadDownloadList(const DownloadObjectList& list) = 0;   // worker
    virtual void onAddDownLoads(const DownloadObjectList& tasks) = 0;              // worker
    virtual void onRemoveDownLoads(const DownloadObjectList& tasks) = 0;           // worker
    virtual void onUpdateDownload(const DownloadObjectPtr& task) = 0;              // never sent here
    virtual void onDownLoadStateChange(const DownloadObjectPtr& task) = 0;         // main
    virtual void onDownLoadProgress(const DownloadObjectPtr& task) = 0;            // main
    virtual void onDownLoadFinish(const DownloadObjectPtr& task) = 0;              // main
    virtual void onDownLoadError(const DownloadObjectPtr& task) = 0;               // main
};

class FavoriteDownloadManager : public DownloadManager {
public:
    // Observes sign-in and sign-out (call addNotify once made: it needs the shared owner).
    FavoriteDownloadManager(std::weak_ptr<DownloadManagerDelegate> downloadDelegate,
                            std::shared_ptr<SavePhotosInterface> savePhotosInterface);
    ~FavoriteDownloadManager() override;

    // The queue the kept-offline cache and the other queues reach; registers it as the
    // kept-offline queue of storage. nullptr unregisters.
    static void setCurrent(std::shared_ptr<FavoriteDownloadManager> queue);
    static std::shared_ptr<FavoriteDownloadManager> current();

    void addNotify();
    void removeNotify();
    std::string downloadDirectory() override;

    void InsertDownload(std::shared_ptr<CARespFile> file, std::uint64_t index, bool savePhoto, Result onResult);
    void InsertDownloadTask(std::shared_ptr<DownloadTaskInfo> info) override;
    void addObjToDownloadList(DownloadObjectPtr task);
    void addObjToDownloadListCompelete(DownloadObjectPtr task, std::function<void(DownloadObjectList)> onResult);
    void addDownloadBlockContainer(std::shared_ptr<DownloadTaskBlockContainer> container);

    void RemoveDownloads(DownloadObjectList tasks) override;
    void RemoveDownloadWithNoStop(DownloadObjectPtr task) override;
    void _RemoveDownload(DownloadObjectPtr task) override;
    // Sign-out: every task stops and the list is forgotten; files and the list file stay.
    void removeAll() override;
    void updateLastDownloadDate(DownloadObjectPtr task) override;

    void DownloadStateChanged(const DownloadObjectPtr& task) override;
    void DownloadData(const DownloadObjectPtr& task) override;
    void DownloadFinish(const DownloadObjectPtr& task) override;
    void DownloadError(const DownloadObjectPtr& task) override;

    void savePhotoForDownloadList(const DownloadObjectList& tasks);
    const std::shared_ptr<SavePhotosInterface>& currentSavePhotosInterface() const { return savePhotosInterface_; }
    // On the main queue: one toast of each kind per 30 s.
    void displaySavePhotoError(const std::optional<platform::Error>& error, const std::optional<std::string>& assetUrl);

protected:
    std::string listFileName() const override { return "FavoriteDownloadInfo.xml"; }
    std::string listTempFileName() const override { return "FavoriteDownloadInfoTemp.xml"; }
    void reloadDownloadListOnThread() override;

private:
    void savePhotoIfMarked(const DownloadObjectPtr& task);

    bool bAddNty_ = false;
    std::weak_ptr<DownloadManagerDelegate> downloadDelegate_;
    std::shared_ptr<SavePhotosInterface> savePhotosInterface_;
    std::optional<double> savePhotoErrorTipTime_;     // main thread only
    std::optional<double> savePhotoSuccessTipTime_;   // main thread only
    std::shared_ptr<platform::NotificationCenter::Token> loginToken_;
    std::shared_ptr<platform::NotificationCenter::Token> logoutToken_;
};
