#include "CloudAPI/Classes/CAStarTasks.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAXmlReader.h"
#include "platform/foundation/xml.h"

namespace {

using platform::XmlNode;

// The "file" and "folder" children in document order, a folder with a single nested list read
// into its own; no download marks.
std::vector<std::shared_ptr<CARespFile>> readStarList(const XmlNode& listElement) {
    std::vector<std::shared_ptr<CARespFile>> files;
    for (const XmlNode& child : listElement.children()) {
        const std::string name = child.name();
        if (name != "folder" && name != "file") continue;
        auto record = APIUtil::extractFileInfo(child);
        if (name == "folder") {
            if (const auto nested = APIUtil::getChildNode(child, "fileList")) record->fileList = readStarList(*nested);
        }
        files.push_back(std::move(record));
    }
    return files;
}

}  // namespace

void CAReqStarBase::encodeWithCoder(platform::KeyedArchiver& coder) const { coder.encodeInt64("fileId", fileId); }

bool CAReqStarBase::initWithCoder(platform::KeyedUnarchiver& coder) {
    fileId = coder.decodeInt64("fileId");
    return !coder.failed();
}

void CAReqGetStarFileList::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt64("pageNum", pageNum);
    coder.encodeInt64("pageSize", pageSize);
    coder.encodeInt64("fileType", fileType);
    coder.encodeInt64("iconOption", iconOption);
    coder.encodeInt64("orderFieldType", orderFieldType);
    coder.encodeValue("orderOrietation", orderOrietation ? platform::Value(*orderOrietation) : platform::Value());
}

bool CAReqGetStarFileList::initWithCoder(platform::KeyedUnarchiver& coder) {
    pageNum = coder.decodeInt64("pageNum");
    pageSize = coder.decodeInt64("pageSize");
    fileType = coder.decodeInt64("fileType");
    iconOption = coder.decodeInt64("iconOption");
    orderFieldType = coder.decodeInt64("orderFieldType");
    orderOrietation = coder.decodeText("orderOrietation");
    return !coder.failed();
}

std::string CAStarTask::_getMethod() const { return "POST"; }

std::string CATaskSetStarFile::_getRequestURI() const { return "/setStarFile.action"; }

void CATaskSetStarFile::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateSetStarFile>())
        delegate->setStarFileResponse(*this, params().at("fileId").toInt(), error);
}

std::string CATaskCancelStarFile::_getRequestURI() const { return "/cancelStarFile.action"; }

void CATaskCancelStarFile::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateCancelStarFile>())
        delegate->cancelStarFileResponse(*this, params().at("fileId").toInt(), error);
}

std::string CATaskGetStarFileList::_getRequestURI() const { return "/getStarFileList.action"; }

void CATaskGetStarFileList::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::shared_ptr<CARespGetStarFileList> reply;
    if (result.isSuccess()) {
        if (const auto list = CAXmlReader::answerElement(root, "fileList")) {
            reply = std::make_shared<CARespGetStarFileList>();
            reply->rev = CAXmlReader::int64Of(*list, "lastRev");
            reply->fileList = readStarList(*list);
        } else {
            result = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        }
    }
    if (auto delegate = delegateAs<CADelegateGetStarFileList>()) delegate->getStarFileListResponse(*this, reply, result);
}
