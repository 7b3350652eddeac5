#include "files/screens/PickerWorkerCloud.h"

#include <algorithm>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "files/FileSystemManager.h"
#include "platform/foundation/run_loop.h"
#include "storage/Util.h"

namespace {

std::shared_ptr<PathPickerDisplayData> pickerDisplayDataOf(const CARespFile& folder) {
    auto display = std::make_shared<PathPickerDisplayData>();
    display->folderName = folder.fileName;
    display->createDate = Util::textForDate(folder.createDate).value_or("");
    display->icon = std::make_shared<platform::Image>(
        platform::Image::named(FileSystemManager::instance().getIconWithFile(folder, 0)));
    return display;
}

}  // namespace

std::shared_ptr<PickerWorker> PickerWorker::pickerWorker(const std::shared_ptr<CARespFile>& folder) {
    auto root = folder;
    if (!root) {
        root = std::make_shared<CARespFile>();
        root->fileId = -11;
        root->fileName = "云盘";
    }
    return std::make_shared<PickerWorkerCloud>(std::move(root));
}

PickerWorkerCloud::PickerWorkerCloud(std::shared_ptr<CARespFile> root) { folderStack_.push_back(std::move(root)); }

void PickerWorkerCloud::goBack() {
    if (!folderStack_.empty()) folderStack_.pop_back();
}

bool PickerWorkerCloud::enterFolder(std::int64_t index) {
    const auto current = getCurrentFolderObject();
    if (!current || index < 0 || index >= static_cast<std::int64_t>(current->fileList.size())) return false;
    folderStack_.push_back(current->fileList[static_cast<std::size_t>(index)]);
    return true;
}

std::shared_ptr<CARespFile> PickerWorkerCloud::getCurrentFolderObject() {
    return folderStack_.empty() ? nullptr : folderStack_.back();
}

std::shared_ptr<PathPickerDisplayData> PickerWorkerCloud::getCurrentFolder() {
    const auto current = getCurrentFolderObject();
    return current ? pickerDisplayDataOf(*current) : nullptr;
}

void PickerWorkerCloud::refresh(const std::shared_ptr<ListPathCallback>& callback) {
    const auto current = getCurrentFolderObject();
    if (!current) {
        platform::Error error;
        error.domain = CloudAPIError::kDomain;
        error.code = kNoFolderErrorCode;
        if (callback) callback->onError(error);
        return;
    }
    CAReqListFile request;
    request.folderId = current->fileId;
    request.recursive = 0;
    request.pageNum = 1;
    request.pageSize = kListPageSize;
    request.mediaAttr = 1;
    request.fileType = static_cast<std::int32_t>(kFolderFileType);
    request.mediaType = 0;
    FileSystemManager::orderByWithFileLoadMore(current->fileId, request);
    pending_.emplace_back(current, callback);
    CloudAPI::instance().listFiles(request, shared_from_this());
}

void PickerWorkerCloud::listFilesResponse(CloudAPITask&, std::int64_t folderId, std::shared_ptr<CARespListFiles> listFiles,
                                          const platform::Value&, const CloudAPIError& error) {
    std::weak_ptr<PickerWorkerCloud> weak = shared_from_this();
    platform::RunLoop::main().post([weak, folderId, listFiles, error] {
        const auto self = weak.lock();
        if (!self) return;
        // The answer belongs to the folder it was asked for, which need not be the current one
        // any more.
        const auto found = std::find_if(self->pending_.begin(), self->pending_.end(), [folderId](const auto& entry) {
            const auto folder = entry.first.lock();
            return folder && folder->fileId == folderId;
        });
        if (found == self->pending_.end()) return;
        const auto folder = found->first.lock();
        const auto callback = found->second.lock();
        self->pending_.erase(found);
        // A late answer for a folder the user has left is dropped, so that no listing lands on a
        // folder it was not asked for.
        const auto& stack = self->folderStack_;
        if (std::find(stack.begin(), stack.end(), folder) == stack.end()) return;
        folder->fileList = listFiles && listFiles->fileList ? *listFiles->fileList : CAFileList{};
        if (error.code != 0) {
            if (callback) callback->onError(error);
            return;
        }
        PathPickerDisplayList rows;
        for (const auto& entry : folder->fileList) rows.push_back(pickerDisplayDataOf(*entry));
        if (callback) callback->listPathResult(rows);
    });
}

std::int64_t PickerWorkerCloud::addFolder(const std::shared_ptr<CARespFile>& folder) {
    const auto current = getCurrentFolderObject();
    if (!current || !folder) return kNotFound;
    auto& list = current->fileList;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->fileId == folder->fileId) return static_cast<std::int64_t>(i);
    list.insert(list.begin(), folder);
    return 0;
}

std::string PickerWorkerCloud::getParentDirName() {
    std::string path;
    for (const auto& folder : folderStack_) {
        if (!path.empty() && path.back() != '/') path += '/';
        path += folder->fileName;
    }
    return path;
}
