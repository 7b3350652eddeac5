#include "CloudAPI/Classes/CAGroupFileTasks.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAXmlReader.h"
#include "platform/foundation/xml.h"

namespace {

using platform::XmlNode;

std::shared_ptr<CARespTopFile> readTopFile(const XmlNode& entry) {
    auto file = std::make_shared<CARespTopFile>();
    const std::string name = entry.name();
    if (name == "file" || name == "fileInfo")
        file->md5 = CAXmlReader::textOf(entry, "md5");
    else
        file->parentFolderId = CAXmlReader::int64Of(entry, "parentFolderId");
    file->fileId = CAXmlReader::int64Of(entry, "fileId");
    file->fileName = CAXmlReader::textOf(entry, "fileName");
    file->createDate = CAXmlReader::dateOf(entry, "createDate");
    file->iconSmallUrl = CAXmlReader::textOf(entry, "icon/smallUrl");
    file->iconLargeUrl = CAXmlReader::textOf(entry, "icon/largeUrl");
    file->mediaType = CAXmlReader::int32Of(entry, "mediaType");
    file->isFolder = CAXmlReader::int64Of(entry, "isFolder");
    file->fileSize = CAXmlReader::int64Of(entry, "fileSize");
    return file;
}

}  // namespace

std::string CATaskGetGroupSpaceListFiles::_getRequestURI() const { return "/v2group/listFiles.action"; }

std::string CATaskGetGroupSpaceListFilesBlock::_getRequestURI() const { return "/v2group/listFiles.action"; }

std::string CATaskSearchGroupFileBlock::_getRequestURI() const { return "/v2group/searchGroupFile.action"; }

void CATaskSearchGroupFileBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::shared_ptr<CARespListFiles> found;
    if (result.isSuccess()) {
        if (const auto element = CAXmlReader::answerElement(root, "listFiles")) {
            found = std::make_shared<CARespListFiles>();
            found->lastRev = CAXmlReader::int64Of(*element, "lastRev");
            found->role = CAXmlReader::int64Of(*element, "role");
            if (const auto list = APIUtil::getChildNode(*root, "fileList")) found->fileList = getFileList(*list);
        } else {
            result = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        }
    }
    if (block()) block()(found ? platform::Value(found) : platform::Value(), result);
}

std::string CATaskGroupBatchSaveFileBlock::_getRequestURI() const { return "/v2group/groupBatchSaveFile.action"; }

std::string CATaskGroupBatchSaveFileBlock::_getMethod() const { return "POST"; }

void CATaskGroupBatchSaveFileBlock::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (block()) block()(platform::Value(), error);
}

std::string CATaskTransGroupSpaceFile::_getRequestURI() const { return "/transGroupSpaceFile.action"; }

std::string CATaskTransGroupSpaceFile::_getMethod() const { return "POST"; }

void CATaskTransGroupSpaceFile::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateTransGroupSpaceFile>()) delegate->transGroupSpaceFilesResponse(*this, error);
}

std::string CATaskListGroupTopBlock::_getRequestURI() const { return "/v2group/listGroupTop.action"; }

void CATaskListGroupTopBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::shared_ptr<ListTopFiles> top;
    if (result.isSuccess()) {
        top = std::make_shared<ListTopFiles>();
        if (const auto element = CAXmlReader::answerElement(root, "topFileListResp")) {
            top->count = CAXmlReader::int64Of(*element, "count");
            if (const auto list = APIUtil::getChildNode(*root, "topFileList")) {
                top->files.emplace();
                for (const XmlNode& entry : list->children()) top->files->push_back(readTopFile(entry));
            }
        } else {
            result = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        }
    }
    if (block()) block()(top ? platform::Value(top) : platform::Value(), result);
}

std::string CATaskUpdateGroupTopFileBlock::_getRequestURI() const { return "/v2group/updateGroupTopFile.action"; }

void CATaskUpdateGroupTopFileBlock::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (block()) block()(platform::Value(), error);
}

std::string CATaskRptOpGroupFile::_getRequestURI() const { return "/v2group/rptOpGroupFile.action"; }

std::string CATaskRptOpGroupFile::_getMethod() const { return "POST"; }

void CATaskRptOpGroupFile::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateRptOpGroupFile>()) delegate->rptOpGroupFile(*this, error);
}
