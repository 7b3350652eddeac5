#include "CloudAPI/Classes/CAListTasks.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAXmlReader.h"
#include "CloudAPI/Classes/CloudAPITaskFactory.h"
#include "platform/foundation/xml.h"

CV_REGISTER_CLASS(CATaskListFiles, "CATaskListFiles", "CloudAPITask");
CV_REGISTER_CLASS(CATaskListMediaFiles, "CATaskListMediaFiles", "CATaskListFiles");
CV_REGISTER_CLASS(CATaskGetFolderInfo, "CATaskGetFolderInfo", "CATaskListFiles");
CV_REGISTER_CLASS(CATaskGetFileInfo, "CATaskGetFileInfo", "CATaskListFiles");
CV_REGISTER_CLASS(CATaskSearchFile, "CATaskSearchFile", "CATaskListFiles");
CV_REGISTER_CLASS(CATaskListFilesBlock, "CATaskListFilesBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskListMediaFilesBlock, "CATaskListMediaFilesBlock", "CATaskListFilesBlock");
CV_REGISTER_CLASS(CATaskGetFolderInfoBlock, "CATaskGetFolderInfoBlock", "CloudAPITask");

std::span<const CATaskRegistration> listTaskRegistrations() {
    static constexpr CATaskRegistration kTasks[] = {
        {9, "CATaskListFiles"},          {10, "CATaskListMediaFiles"},       {11, "CATaskGetFolderInfo"},
        {12, "CATaskGetFileInfo"},       {13, "CATaskSearchFile"},           {10068, "CATaskListFilesBlock"},
        {10069, "CATaskGetFolderInfoBlock"}, {10070, "CATaskListMediaFilesBlock"},
    };
    return kTasks;
}

namespace {

using platform::XmlNode;

// The download marks a list reader puts on every record; 0 marks nothing.
struct DownloadMarks {
    std::int64_t groupSpaceId = 0;
    std::int64_t shareId = 0;
};

CAFileList readFileList(const XmlNode& listElement, const DownloadMarks& marks) {
    CAFileList files;
    for (const XmlNode& child : listElement.children()) {
        const std::string name = child.name();
        const bool folder = name == "folder";
        if (!folder && name != "file") continue;
        auto record = APIUtil::extractFileInfo(child);
        if (marks.groupSpaceId != 0) record->groupSpaceIdUseForDownload = marks.groupSpaceId;
        if (marks.shareId != 0) record->shareIdUserForDownload = marks.shareId;
        if (folder) {
            if (const auto nested = APIUtil::getChildNode(child, "fileList")) record->fileList = readFileList(*nested, marks);
        }
        files.push_back(std::move(record));
    }
    return files;
}

// The folder-list answer: the record, or none with the error (3002 when "//listFiles" is not single).
template <class Task>
std::shared_ptr<CARespListFiles> readListFiles(const Task& task, const XmlNode* root, CloudAPIError& error) {
    if (!error.isSuccess()) return nullptr;
    const auto element = CAXmlReader::answerElement(root, "listFiles");
    if (!element) {
        error = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        return nullptr;
    }
    auto record = std::make_shared<CARespListFiles>();
    record->lastRev = CAXmlReader::int64Of(*element, "lastRev");
    record->role = CAXmlReader::int64Of(*element, "role");
    if (const auto list = APIUtil::getChildNode(*root, "fileList")) record->fileList = task.getFileList(*list);
    return record;
}

template <class Task>
std::shared_ptr<CARespListMediaFiles> readListMediaFiles(const Task& task, const XmlNode* root, CloudAPIError& error) {
    if (!error.isSuccess()) return nullptr;
    const auto element = CAXmlReader::answerElement(root, "listMediaFiles");
    if (!element) {
        error = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        return nullptr;
    }
    auto record = std::make_shared<CARespListMediaFiles>();
    record->nCount = CAXmlReader::int32Of(*element, "fileList/count");
    if (const auto list = APIUtil::getChildNode(*root, "fileList")) record->fileList = task.getFileList(*list);
    return record;
}

// A single-element answer read by extractFileInfo.
std::shared_ptr<CARespFile> readFileRecord(const XmlNode* root, std::string_view name, CloudAPIError& error) {
    if (!error.isSuccess()) return nullptr;
    const auto element = CAXmlReader::answerElement(root, name);
    if (!element) {
        error = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        return nullptr;
    }
    return APIUtil::extractFileInfo(*element);
}

platform::Value resultValue(std::shared_ptr<platform::Object> record) {
    return record ? platform::Value(std::move(record)) : platform::Value();
}

}  // namespace

// --- Delegate style

std::string CATaskListFiles::_getRequestURI() const { return "/listFiles.action"; }

CAFileList CATaskListFiles::getFileList(const XmlNode& listElement) const {
    const std::int64_t groupSpaceId = params().at("groupSpaceId").toInt();
    return readFileList(listElement, {groupSpaceId > 0 ? groupSpaceId : 0, 0});
}

void CATaskListFiles::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto record = readListFiles(*this, root, result);
    if (auto delegate = delegateAs<CADelegateListFiles>())
        delegate->listFilesResponse(*this, params().at("folderId").toInt(), std::move(record), context(), result);
}

std::string CATaskListMediaFiles::_getRequestURI() const { return "/listMediaFiles.action"; }

void CATaskListMediaFiles::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto record = readListMediaFiles(*this, root, result);
    if (auto delegate = delegateAs<CADelegateListMediaFiles>())
        delegate->listMediaFilesResponse(*this, params().at("folderId").toInt(), std::move(record), context(), result);
}

std::string CATaskGetFolderInfo::_getRequestURI() const { return "/getFolderInfo.action"; }

void CATaskGetFolderInfo::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto folder = readFileRecord(root, "folderInfo", result);
    if (auto delegate = delegateAs<CADelegateFolderInfo>())
        delegate->getFolderInfoResponse(*this, std::move(folder), context(), result);
}

std::string CATaskGetFileInfo::_getRequestURI() const { return "/getFileInfo.action"; }

void CATaskGetFileInfo::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto file = readFileRecord(root, "fileInfo", result);
    if (auto delegate = delegateAs<CADelegateFileInfo>()) delegate->getFileInfoResponse(*this, std::move(file), result);
}

std::string CATaskSearchFile::_getRequestURI() const { return "/searchFile.action"; }

std::string CATaskSearchFile::_getMethod() const { return "POST"; }

void CATaskSearchFile::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::optional<CAFileList> files;
    if (result.isSuccess()) {
        if (const auto element = CAXmlReader::answerElement(root, "searchFileList"))
            files = getFileList(*element);
        else
            result = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
    }
    if (auto delegate = delegateAs<CADelegateSearchFile>()) {
        const auto mediaType = static_cast<std::int32_t>(params().at("mediaType").toInt());
        delegate->searchFileResponse(*this, params().at("folderId").toInt(), mediaType, files, result);
    }
}

// --- Block style

std::string CATaskListFilesBlock::_getRequestURI() const { return "/listFiles.action"; }

CAFileList CATaskListFilesBlock::getFileList(const XmlNode& listElement) const {
    return readFileList(listElement, {params().at("groupSpaceId").toInt(), params().at("shareId").toInt()});
}

void CATaskListFilesBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto record = readListFiles(*this, root, result);
    if (block()) block()(resultValue(std::move(record)), result);
}

std::string CATaskListMediaFilesBlock::_getRequestURI() const { return "/listMediaFiles.action"; }

void CATaskListMediaFilesBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto record = readListMediaFiles(*this, root, result);
    if (block()) block()(resultValue(std::move(record)), result);
}

std::string CATaskGetFolderInfoBlock::_getRequestURI() const { return "/getFolderInfo.action"; }

void CATaskGetFolderInfoBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto folder = readFileRecord(root, "folderInfo", result);
    if (block()) block()(resultValue(std::move(folder)), result);
}
