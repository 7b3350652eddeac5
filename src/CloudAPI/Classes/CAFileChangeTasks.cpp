#include "CloudAPI/Classes/CAFileChangeTasks.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAXmlReader.h"
#include "platform/foundation/xml.h"

namespace {

using platform::XmlNode;

// The short record of a change answer ("folder" or "file"): none, with 3002, when the element is
// not single; none when the exchange failed.
std::shared_ptr<CARespFile> readChangedRecord(const XmlNode* root, std::string_view name, CloudAPIError& error) {
    if (!error.isSuccess()) return nullptr;
    const auto element = CAXmlReader::answerElement(root, name);
    if (!element) {
        error = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        return nullptr;
    }
    auto record = std::make_shared<CARespFile>();
    record->fileId = CAXmlReader::int64Of(*element, "id");
    record->fileName = CAXmlReader::textOf(*element, "name");
    record->createDate = APIUtil::dateFromString(APIUtil::getChildNodeValue(*element, "createDate"));
    record->setLastOpTime(APIUtil::dateFromString(APIUtil::getChildNodeValue(*element, "lastOpTime")));
    record->rev = CAXmlReader::int64Of(*element, "rev");
    if (name == "file") {
        record->fileSize = CAXmlReader::int64Of(*element, "size");
        record->md5 = CAXmlReader::textOf(*element, "md5");
    }
    return record;
}

}  // namespace

std::string CAFileChangeTask::_getMethod() const { return "POST"; }

std::string CATaskCreateFolder::_getRequestURI() const { return "/createFolder.action"; }

void CATaskCreateFolder::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto folder = readChangedRecord(root, "folder", result);
    if (auto delegate = delegateAs<CADelegateCreateFolder>())
        delegate->createFolderResponse(*this, params().at("relativePath").toText(), std::move(folder),
                                       params().at("parentFolderId").toInt(), result);
}

std::string CATaskRenameFolder::_getRequestURI() const { return "/renameFolder.action"; }

void CATaskRenameFolder::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto folder = readChangedRecord(root, "folder", result);
    if (folder) folder->fileName = params().at("destFolderName").toText();
    if (auto delegate = delegateAs<CADelegateRenameFolder>())
        delegate->renameFolderResponse(*this, params().at("folderId").toInt(), std::move(folder), result);
}

std::string CATaskRenameFile::_getRequestURI() const { return "/renameFile.action"; }

void CATaskRenameFile::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto file = readChangedRecord(root, "file", result);
    if (auto delegate = delegateAs<CADelegateRenameFile>())
        delegate->renameFileResponse(*this, params().at("fileId").toInt(), std::move(file), result);
}

std::string CATaskCopyFile::_getRequestURI() const { return "/copyFile.action"; }

void CATaskCopyFile::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto file = readChangedRecord(root, "file", result);
    if (auto delegate = delegateAs<CADelegateCopyFile>())
        delegate->copyFileResponse(*this, params().at("fileId").toInt(), std::move(file),
                                   params().at("destParentFolderId").toInt(), result);
}

std::string CATaskMoveFolder::_getRequestURI() const { return "/moveFolder.action"; }

void CATaskMoveFolder::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto folder = readChangedRecord(root, "folder", result);
    if (auto delegate = delegateAs<CADelegateMoveFolder>())
        delegate->moveFolderResponse(*this, params().at("folderId").toInt(), std::move(folder),
                                     params().at("destParentFolderId").toInt(), result);
}

std::string CATaskMoveFile::_getRequestURI() const { return "/moveFile.action"; }

void CATaskMoveFile::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto file = readChangedRecord(root, "file", result);
    if (auto delegate = delegateAs<CADelegateMoveFile>())
        delegate->moveFileResponse(*this, params().at("fileId").toInt(), std::move(file),
                                   params().at("destParentFolderId").toInt(), result);
}

std::string CATaskMoveFolderBlock::_getRequestURI() const { return "/moveFolder.action"; }

void CATaskMoveFolderBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto folder = readChangedRecord(root, "folder", result);
    if (block()) block()(folder ? platform::Value(std::move(folder)) : platform::Value(), result);
}

std::string CATaskMoveFileBlock::_getRequestURI() const { return "/moveFile.action"; }

void CATaskMoveFileBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto file = readChangedRecord(root, "file", result);
    if (block()) block()(file ? platform::Value(std::move(file)) : platform::Value(), result);
}

std::string CATaskDeleteFolder::_getRequestURI() const { return "/deleteFolder.action"; }

void CATaskDeleteFolder::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateDeleteFolder>())
        delegate->deleteFolderResponse(*this, params().at("folderId").toInt(), error);
}

std::string CATaskDeleteFile::_getRequestURI() const { return "/deleteFile.action"; }

void CATaskDeleteFile::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateDeleteFile>())
        delegate->deleteFileResponse(*this, params().at("fileId").toInt(), error);
}

std::string CATaskBatchMoveFileBlock::_getRequestURI() const { return "/batchMoveFile.action"; }

void CATaskBatchMoveFileBlock::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (block()) block()(platform::Value(), error);
}

std::string CATaskBatchDeleteFileBlock::_getRequestURI() const { return "/batchDeleteFile.action"; }

void CATaskBatchDeleteFileBlock::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (block()) block()(platform::Value(), error);
}

std::string CATaskBatchSaveFileBlock::_getRequestURI() const { return "/batchSaveFile.action"; }
