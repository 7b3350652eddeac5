#include "files/BatchSaveFileProcessor.h"

#include <utility>

#include "CloudAPI/Classes/CAFileChangeTasks.h"
#include "CloudAPI/Classes/CAGroupFileTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/Swizzle.h"
#include "files/FileSystemManager.h"
#include "platform/foundation/interceptors.h"

CV_REGISTER_CLASS(BatchSaveFileProcessor, "BatchSaveFileProcessor", "NSObject");
CV_DECLARE_METHODS("BatchSaveFileProcessor::processGroupBatchSaveFile");

BatchSaveFileProcessor::~BatchSaveFileProcessor() {
    CloudAPI::cancelTask(taskId_);
    CloudAPI::cancelTask(groupTaskId_);
}

bool BatchSaveFileProcessor::batchSaveFile(const CAFileList& files, std::int64_t destParentFolderId, Block block) {
    return processBatchSaveFile(files, destParentFolderId, std::move(block));
}

bool BatchSaveFileProcessor::batchSaveFile(const CAFileList& files, Block block) {
    return processBatchSaveFile(files, std::nullopt, std::move(block));
}

bool BatchSaveFileProcessor::processBatchSaveFile(const CAFileList& files,
                                                  std::optional<std::int64_t> destParentFolderId, Block block) {
    if (files.empty()) return false;
    BatchSaveFileRequest request;
    request.fileIdList = FileSystemManager::fileIdListText(files);
    request.destParentFolderId = destParentFolderId;
    std::lock_guard lock(mutex_);
    CloudAPI::cancelTask(taskId_);
    taskId_ = CABatchSaveFileBlock().batchSaveFileApi(request, std::move(block));
    return true;
}

bool BatchSaveFileProcessor::groupBatchSaveFile(const CAFileList& files, std::int64_t destParentFolderId,
                                                Block block) {
    return processGroupBatchSaveFile(files, destParentFolderId, std::move(block));
}

bool BatchSaveFileProcessor::groupBatchSaveFile(const CAFileList& files, Block block) {
    return processGroupBatchSaveFile(files, std::nullopt, std::move(block));
}

bool BatchSaveFileProcessor::processGroupBatchSaveFile(const CAFileList& files,
                                                       std::optional<std::int64_t> destParentFolderId, Block block) {
    return platform::Interceptors::run<bool(BatchSaveFileProcessor&, const CAFileList&, std::optional<std::int64_t>,
                                            Block)>(
        className(), "BatchSaveFileProcessor::processGroupBatchSaveFile",
        [](BatchSaveFileProcessor& self, const CAFileList& f, std::optional<std::int64_t> dest, Block b) {
            return self.groupBatchSaveFileBody(f, dest, std::move(b));
        },
        *this, files, destParentFolderId, std::move(block));
}

bool BatchSaveFileProcessor::groupBatchSaveFileBody(const CAFileList& files,
                                                    std::optional<std::int64_t> destParentFolderId, Block block) {
    if (files.empty()) return false;
    GroupBatchSaveFileRequest request;
    request.fileIdList = FileSystemManager::fileIdListText(files);
    request.destParentFolderId = destParentFolderId;
    std::lock_guard lock(mutex_);
    CloudAPI::cancelTask(groupTaskId_);
    groupTaskId_ = CAGroupBatchSaveFileBlock().groupBatchSaveFileApi(request, std::move(block));
    return true;
}
