// Facade operations and task registrations for the recycle bin.
#include "CAFacadeRecycleBin.h"

#include "CloudAPI/Classes/CARecycleBinTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPITaskFactory.h"

CV_REGISTER_CLASS(CATaskListRecycleBinFiles, "CATaskListRecycleBinFiles", "CATaskListFiles");
CV_REGISTER_CLASS(CATaskListRecycleBinFilesBlock, "CATaskListRecycleBinFilesBlock", "CATaskListFilesBlock");
CV_REGISTER_CLASS(CATaskEmptyRecycleBin, "CATaskEmptyRecycleBin", "CloudAPITask");
CV_REGISTER_CLASS(CATaskDeleteFolderFromRecycleBin, "CATaskDeleteFolderFromRecycleBin", "CloudAPITask");
CV_REGISTER_CLASS(CATaskDeleteFileFromRecycleBin, "CATaskDeleteFileFromRecycleBin", "CloudAPITask");
CV_REGISTER_CLASS(CATaskRestoreFolderFromRecycleBin, "CATaskRestoreFolderFromRecycleBin", "CloudAPITask");
CV_REGISTER_CLASS(CATaskRestoreFileFromRecycleBin, "CATaskRestoreFileFromRecycleBin", "CloudAPITask");

namespace {

constexpr std::int32_t kListRecycleBinFiles = 28;
constexpr std::int32_t kEmptyRecycleBin = 29;
constexpr std::int32_t kDeleteFolderFromRecycleBin = 30;
constexpr std::int32_t kDeleteFileFromRecycleBin = 31;
constexpr std::int32_t kRestoreFolderFromRecycleBin = 32;
constexpr std::int32_t kRestoreFileFromRecycleBin = 33;
constexpr std::int32_t kListRecycleBinFilesBlock = 10075;

// A restore names the item and its destination; a negative destination is the empty text.
platform::Dictionary restoreParams(const char* idKey, std::int64_t id, std::int64_t destParentFolderId) {
    platform::Value dest = destParentFolderId < 0 ? platform::Value("") : platform::Value(destParentFolderId);
    return {{idKey, id}, {"destParentFolderId", std::move(dest)}};
}

}  // namespace

std::span<const CATaskRegistration> recycleBinTaskRegistrations() {
    static constexpr CATaskRegistration kTasks[] = {
        {kListRecycleBinFiles, "CATaskListRecycleBinFiles"},
        {kEmptyRecycleBin, "CATaskEmptyRecycleBin"},
        {kDeleteFolderFromRecycleBin, "CATaskDeleteFolderFromRecycleBin"},
        {kDeleteFileFromRecycleBin, "CATaskDeleteFileFromRecycleBin"},
        {kRestoreFolderFromRecycleBin, "CATaskRestoreFolderFromRecycleBin"},
        {kRestoreFileFromRecycleBin, "CATaskRestoreFileFromRecycleBin"},
        {kListRecycleBinFilesBlock, "CATaskListRecycleBinFilesBlock"},
    };
    return kTasks;
}

// --- Facade

CATaskPtr CAFacadeRecycleBin::listRecycleBinFiles(std::shared_ptr<CADelegateListRecycleBinFiles> delegate) {
    return listRecycleBinFiles(nullptr, std::move(delegate));
}

CATaskPtr CAFacadeRecycleBin::listRecycleBinFiles(const CAReqListRecycleBinFile* request,
                                                  std::shared_ptr<CADelegateListRecycleBinFiles> delegate) {
    platform::Dictionary params;
    if (request && request->pageSize != 0) {
        params.set("pageSize", request->pageSize);
        params.set("pageNum", request->pageNum);
    }
    return caQueueTask(kListRecycleBinFiles, std::move(params), std::move(delegate));
}

CATaskPtr CAFacadeRecycleBin::emptyRecycleBin(std::shared_ptr<CADelegateEmptyRecycleBin> delegate) {
    return caQueueTask(kEmptyRecycleBin, {}, std::move(delegate));
}

CATaskPtr CAFacadeRecycleBin::deleteFolderFromRecycleBin(std::int64_t folderId,
                                                         std::shared_ptr<CADelegateDeleteFolderFromRecycle> delegate) {
    return caQueueTask(kDeleteFolderFromRecycleBin, platform::Dictionary{{"folderId", folderId}}, std::move(delegate));
}

CATaskPtr CAFacadeRecycleBin::deleteFileFromRecycleBin(std::int64_t fileId,
                                                       std::shared_ptr<CADelegateDeleteFileFromRecycle> delegate) {
    return caQueueTask(kDeleteFileFromRecycleBin, platform::Dictionary{{"fileId", fileId}}, std::move(delegate));
}

CATaskPtr CAFacadeRecycleBin::restoreFolderFromRecycleBin(
    std::int64_t folderId, std::int64_t destParentFolderId,
    std::shared_ptr<CADelegateRestoreFolderFromRecycleBin> delegate) {
    return caQueueTask(kRestoreFolderFromRecycleBin, restoreParams("folderId", folderId, destParentFolderId),
                       std::move(delegate));
}

CATaskPtr CAFacadeRecycleBin::restoreFileFromRecycleBin(std::int64_t fileId, std::int64_t destParentFolderId,
                                                        std::shared_ptr<CADelegateRestoreFileFromRecycleBin> delegate) {
    return caQueueTask(kRestoreFileFromRecycleBin, restoreParams("fileId", fileId, destParentFolderId),
                       std::move(delegate));
}

// --- Block request

CABlockBase::TaskPtr CAListRecycleBinFilesBlock::listRecycleBinFilesApi(const CAReqListRecycleBinFile& request,
                                                                        Block block) {
    platform::Dictionary params;
    if (request.pageSize > 0 && request.pageNum > 0) {
        params.set("pageSize", request.pageSize);
        params.set("pageNum", request.pageNum);
    }
    Completion completion;
    if (block) {
        completion = [block = std::move(block)](const platform::Value& result, const CloudAPIError& error) {
            std::optional<CAFileList> files;
            if (const auto* array = result.asArray()) {
                files.emplace();
                for (const auto& item : *array)
                    if (auto file = item.asObject<CARespFile>()) files->push_back(std::move(file));
            }
            block(files, error);
        };
    }
    return getTask(kListRecycleBinFilesBlock, std::move(params), std::move(completion));
}
