// The facade's operations for uploads, downloads, network acceleration and transfer reports. Each
// returns the queued task, which is what cancelTask takes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "CloudAPIQueue.h"

struct CAReqUploadFile;
struct CAReqUploadFileData;
class CAReqCommitUploadFile;
struct CAReqGetFileDownLoadUrl;
struct CAReqHeartbeatQosData;
struct CAReqTransferReport;
class CADelegateCreateUploadFile;
class CADelegateGetUploadFileStatus;
class CADelegateUploadFileData;
class CADelegateCommitUploadFile;
class CADelegateGetFileDownloadUrl;
class CADelegateDownloadFileData;
class CADelegateCheckQosAbility;
class CADelegateStartQos;
class CADelegateHeartbeatQos;
class CADelegateStopQos;
class CADelegateTransferReport;

class CAFacadeTransfers {
public:
    // --- Uploads: create, status, data from an offset (on the upload queue), commit.
    CATaskPtr createUploadFile(const CAReqUploadFile& request, std::shared_ptr<CADelegateCreateUploadFile> delegate);
    CATaskPtr getUploadFileStatus(std::int64_t uploadFileId, std::shared_ptr<CADelegateGetUploadFileStatus> delegate);
    CATaskPtr uploadFileData(const CAReqUploadFileData& request, std::shared_ptr<CADelegateUploadFileData> delegate);
    // Commits to the address the record reports (possibly derived from the upload address).
    CATaskPtr commitUploadFile(const CAReqCommitUploadFile& request, std::shared_ptr<CADelegateCommitUploadFile> delegate);

    // --- Downloads: the address, then the data from an offset (on the download queue).
    CATaskPtr getFileDownloadUrl(const CAReqGetFileDownLoadUrl& request,
                                 std::shared_ptr<CADelegateGetFileDownloadUrl> delegate);
    CATaskPtr downloadFileData(const std::string& downloadUrl, std::int64_t startOffset,
                               std::shared_ptr<CADelegateDownloadFileData> delegate);
    // Tells the service that an address it handed out (download or play) is no longer needed, so
    // that it stops serving it; nobody hears the answer.
    CATaskPtr endFileDownloadUrl(const std::string& downloadUrl);

    // --- Network acceleration and transfer reports.
    CATaskPtr checkQosAbility(std::shared_ptr<CADelegateCheckQosAbility> delegate);
    CATaskPtr startQos(std::shared_ptr<CADelegateStartQos> delegate);
    // `context` travels with the task (the requester keeps the reported traffic counters there).
    CATaskPtr heartbeatQos(const CAReqHeartbeatQosData& request, std::shared_ptr<CADelegateHeartbeatQos> delegate,
                           platform::Value context = {});
    CATaskPtr stopQos(const CAReqHeartbeatQosData& request, std::shared_ptr<CADelegateStopQos> delegate);
    CATaskPtr transferReport(const CAReqTransferReport& request, std::shared_ptr<CADelegateTransferReport> delegate);
};
