// The reporters of the JSON user-action report: they turn what the features do into records and
// hand them to the collector. Every state change runs on the ActionDataQueue; the time of a record
// is read at the call.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace platform {
class Object;
struct Error;
}  // namespace platform
class UAPlayVideoInfo;
class UAUploadFileInfo;
class UADownloadFileInfo;
class UAShareFile;
class UserActionReportManager;

// What a transfer record takes from its upload or download object.
struct TransferFacts {
    std::int64_t fileId = 0;   // the upload file identifier, or the downloaded file's identifier
    std::string address;       // the transfer address; its host is reported
    std::int64_t mediaType = 0;
    std::int64_t fileSize = 0;
};

// The error of a transfer or playback: none, or its code.
using ReportedError = std::optional<std::int64_t>;

// The host part of an address ("" when it has none).
std::string hostOfAddress(const std::string& address);

// What every reporter has: the collector its records go to, which outlives it.
class ActionReporter {
public:
    explicit ActionReporter(UserActionReportManager& collector) : collector_(&collector) {}

protected:
    UserActionReportManager* collector_;
};

class VideoPlayActionReport : public ActionReporter {
public:
    using ActionReporter::ActionReporter;
    void startPlay(const std::string& address, std::int64_t modeType);
    void finishLoad(const std::string& address);
    void bufferEmpty(const std::string& address);
    void endPlay(const std::string& address, ReportedError error);
    void clearActionData();

private:
    struct Data {
        std::shared_ptr<UAPlayVideoInfo> videoInfo;
        platform::Date startDate;
    };
    std::map<std::string, Data> actionDict_;   // queue only
};

class UploadActionReport : public ActionReporter {
public:
    using ActionReporter::ActionReporter;
    using Key = std::shared_ptr<const void>;
    void startUpload(Key object, std::int64_t fileSize, std::int64_t opType);
    void endUpload(Key object, const TransferFacts& facts, ReportedError error);
    void clearActionData();

private:
    std::map<Key, std::shared_ptr<UAUploadFileInfo>> actionDataMap_;
};

class DownloadActionReport : public ActionReporter {
public:
    using ActionReporter::ActionReporter;
    using Key = std::shared_ptr<const void>;
    void startDownload(Key object, std::int64_t fileSize, std::int64_t opType);
    // Named as the upload reporter's completion.
    void endUpload(Key object, const TransferFacts& facts, ReportedError error);
    void clearActionData();

private:
    std::map<Key, std::shared_ptr<UADownloadFileInfo>> actionDataMap_;
};

class TransferFlowReport : public ActionReporter {
public:
    using ActionReporter::ActionReporter;
    void initTransferFlowReport();
    void onUploadFlow(std::int64_t bytes);
    void onDownloadFlow(std::int64_t bytes);
    void updateTransferFlowReport();
    void clearActionData();

    // Whether network acceleration runs (set by the transfer side's hooks; none: false).
    static void setQosProbe(std::function<bool()> probe);

private:
    // Added on the transfer threads for every chunk (no queue step per chunk); taken on the queue.
    std::atomic<std::int64_t> totalUploadSize_{0}, totalDownloadSize_{0};
    std::optional<platform::Date> startDate_;   // queue only
};

class TransferErrorReport : public ActionReporter {
public:
    using ActionReporter::ActionReporter;
    void onUploadError(std::int64_t errorCode, std::int64_t httpCode, const TransferFacts& facts);
    void onDownloadError(std::int64_t errorCode, std::int64_t httpCode, const TransferFacts& facts);
};

class ShareActivityReport : public ActionReporter {
public:
    using ActionReporter::ActionReporter;
    void ShareActivity(const std::string& activityId, const std::string& shareType);
};

class CloudAlbumReport : public ActionReporter {
public:
    using ActionReporter::ActionReporter;
    void uploadCloudPhoto(std::int64_t count);
    void downloadCloudPhoto(std::int64_t count);
    void deleteCloudPhotos(std::int64_t count, std::int64_t result);
    void shareFile(std::shared_ptr<UAShareFile> record);
    void renameAlbum(std::int64_t result);
    void modifyAlbumMemo(std::int64_t result);
    void switchToMonthPhotos();
    void switchToYearPhotos();
    void clickCloudAlbum();
};

class MoveFileToGroupReport : public ActionReporter {
public:
    using ActionReporter::ActionReporter;
    void moveFileToGroupWithFileCount(std::int64_t count, std::int64_t result);
};

class UploadToGroupReport : public ActionReporter {
public:
    using ActionReporter::ActionReporter;
    void uploadFileToGroupWithFileCount(std::int64_t count);
};

class DeleteFileFromGroupReport : public ActionReporter {
public:
    using ActionReporter::ActionReporter;
    void deleteFileFromGroupWithFileCount(std::int64_t count, std::int64_t result);
};

class LoginCloudMainListReport : public ActionReporter {
public:
    using ActionReporter::ActionReporter;
    void loginCloudMainList();
};
