#include "CloudAPI/Classes/CARecycleBinTasks.h"

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAXmlReader.h"
#include "platform/foundation/xml.h"

namespace {

using platform::XmlNode;

// The recycle bin's entries read by the task's list reader; none after an error, or with 3002
// when "//fileList" is not single.
template <class Task>
std::optional<CAFileList> readRecycleBin(const Task& task, const XmlNode* root, CloudAPIError& error) {
    if (!error.isSuccess()) return std::nullopt;
    const auto list = CAXmlReader::answerElement(root, "fileList");
    if (!list) {
        error = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        return std::nullopt;
    }
    return task.getFileList(*list);
}

// The folder a restored item went into; 0 after an error, or with 3002 when not single.
std::int64_t readRestoredInto(const XmlNode* root, CloudAPIError& error) {
    if (!error.isSuccess()) return 0;
    const auto element = CAXmlReader::answerElement(root, "parentFolderId");
    if (!element) {
        error = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        return 0;
    }
    return CAXmlReader::int64Value(element->text());
}

}  // namespace

std::string CATaskListRecycleBinFiles::_getRequestURI() const { return "/listRecycleBinFiles.action"; }

void CATaskListRecycleBinFiles::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    const auto files = readRecycleBin(*this, root, result);
    if (auto delegate = delegateAs<CADelegateListRecycleBinFiles>())
        delegate->listRecycleBinFilesResponse(*this, files, result);
}

std::string CATaskListRecycleBinFilesBlock::_getRequestURI() const { return "/listRecycleBinFiles.action"; }

void CATaskListRecycleBinFilesBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    const auto files = readRecycleBin(*this, root, result);
    if (!block()) return;
    platform::Value value;
    if (files) {
        platform::Array array;
        array.reserve(files->size());
        for (const auto& file : *files) array.emplace_back(file);
        value = std::move(array);
    }
    block()(value, result);
}

std::string CARecycleBinTask::_getMethod() const { return "POST"; }

std::string CATaskEmptyRecycleBin::_getRequestURI() const { return "/emptyRecycleBin.action"; }

void CATaskEmptyRecycleBin::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateEmptyRecycleBin>()) delegate->emptyRecycleBinResponse(*this, error);
}

std::string CATaskDeleteFolderFromRecycleBin::_getRequestURI() const { return "/deleteFolderFromRecycleBin.action"; }

void CATaskDeleteFolderFromRecycleBin::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateDeleteFolderFromRecycle>())
        delegate->deleteFolderFromRecycleResponse(*this, params().at("folderId").toInt(), error);
}

std::string CATaskDeleteFileFromRecycleBin::_getRequestURI() const { return "/deleteFileFromRecycleBin.action"; }

void CATaskDeleteFileFromRecycleBin::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateDeleteFileFromRecycle>())
        delegate->deleteFileFromRecycleResponse(*this, params().at("fileId").toInt(), error);
}

std::string CATaskRestoreFolderFromRecycleBin::_getRequestURI() const { return "/restoreFolderFromRecycleBin.action"; }

void CATaskRestoreFolderFromRecycleBin::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    const std::int64_t into = readRestoredInto(root, result);
    if (auto delegate = delegateAs<CADelegateRestoreFolderFromRecycleBin>())
        delegate->restoreFolderFromRecycleBinResponse(*this, params().at("folderId").toInt(), into, result);
}

std::string CATaskRestoreFileFromRecycleBin::_getRequestURI() const { return "/restoreFileFromRecycleBin.action"; }

void CATaskRestoreFileFromRecycleBin::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    const std::int64_t into = readRestoredInto(root, result);
    if (auto delegate = delegateAs<CADelegateRestoreFileFromRecycleBin>())
        delegate->restoreFileFromRecycleBinResponse(*this, params().at("fileId").toInt(), into, result);
}
