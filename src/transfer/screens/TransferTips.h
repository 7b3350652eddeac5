// The counts of finished transfers the user has not looked at: raised by the hub's finish
// notifications (a download once per file, an upload once per task between two clearings), cleared
// when the user opens the matching finished list and at sign-out. Kept in memory only. Counts, task
// lists and the observers' blocks on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/observable.h"
#include "transfer/engine/DownloadManager.h"
#include "transfer/engine/UploadInterfaces.h"

class DownloadFinishedTips;
class TransferFinishedTips;

// An observer of the finished-upload count.
class UploadFinishedTips {
public:
    virtual ~UploadFinishedTips() = default;
    virtual void checkUploadFinished() = 0;
    virtual std::uint64_t uncheckedUploadedCount() const = 0;
};

class TransferTips {
public:
    using Count = platform::Observable<std::uint64_t>;
    using CountBlock = std::function<void(std::uint64_t)>;

    static TransferTips& instance();

    // Observable: every set is announced.
    Count& uncheckedUploadedCount() { return uncheckedUploadedCount_; }
    Count& uncheckedDownloadedCount() { return uncheckedDownloadedCount_; }
    const UploadObjectList& uploadedTasks() const { return uploadedTasks_; }
    const DownloadObjectList& downloadedTasks() const { return downloadedTasks_; }

    // Zero the count when it is not zero already, and forget the counted tasks.
    void clearUncheckedDownloadedCount();
    void clearUncheckedUploadedCount();

    std::shared_ptr<TransferFinishedTips> getTransferFinishedTipDownloadedChangeBlock(CountBlock downloadedChanged,
                                                                                     CountBlock uploadedChanged);
    std::shared_ptr<DownloadFinishedTips> getDownloadFinishedTips(CountBlock changed);
    // There is no upload-only observer.
    std::shared_ptr<UploadFinishedTips> getUploadFinishedTips(CountBlock changed);

private:
    TransferTips();
    void uploadFinished(const std::shared_ptr<UploadObject>& task);
    void downloadFinished(const DownloadObjectPtr& task);

    Count uncheckedUploadedCount_{0};
    Count uncheckedDownloadedCount_{0};
    UploadObjectList uploadedTasks_;
    DownloadObjectList downloadedTasks_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};

// Follows both counts; made by the counter.
class TransferFinishedTips : public UploadFinishedTips {
public:
    TransferFinishedTips(TransferTips::CountBlock downloadedChangedBlock, TransferTips::CountBlock uploadedChangedBlock);

    void checkDownloadFinished();
    void checkUploadFinished() override;
    std::uint64_t uncheckedDownloadedCount() const;
    std::uint64_t uncheckedUploadedCount() const override;

private:
    TransferTips::CountBlock downloadedChangedBlock_;
    TransferTips::CountBlock uploadedChangedBlock_;
    std::shared_ptr<TransferTips::Count::Token> downloadedToken_;
    std::shared_ptr<TransferTips::Count::Token> uploadedToken_;
};

// Follows the download count; made by the counter.
class DownloadFinishedTips {
public:
    explicit DownloadFinishedTips(TransferTips::CountBlock changed);

    // Zeroes the count when it is not zero; the counted tasks stay.
    void checkDownloadFinished();
    std::uint64_t uncheckedDownloadedCount() const;

private:
    TransferTips::CountBlock changed_;
    std::shared_ptr<TransferTips::Count::Token> token_;
};
