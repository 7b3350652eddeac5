#include "CloudAPI/Classes/CAShareListTasks.h"

#include "CloudAPI/Classes/CAXmlReader.h"
#include "platform/foundation/xml.h"

CV_REGISTER_CLASS(CAResSendedFile, "CAResSendedFile", "CARespFile");
CV_REGISTER_CLASS(CARespBeSharedFile, "CARespBeSharedFile", "CARespFile");

namespace {

using platform::XmlNode;
using R = CAXmlReader;

platform::Value dateValue(const std::optional<platform::Date>& date) {
    return date ? platform::Value(*date) : platform::Value();
}

// The file fields both share lists carry.
void readSharedFile(CARespFile& file, const XmlNode& element) {
    file.fileId = R::int64Of(element, "id");
    file.fileName = R::textOf(element, "name");
    file.fileSize = R::int64Of(element, "size");
    file.md5 = R::textOf(element, "md5");
    file.createDate = R::dateOf(element, "createDate");
    file.setLastOpTime(R::dateOf(element, "lastOpTime"));
    file.rev = R::int64Of(element, "rev");
    file.iconSmallUrl = R::textOf(element, "icon/smallUrl");
    file.iconMediumUrl = R::textOf(element, "icon/mediumUrl");
    file.iconLargeUrl = R::textOf(element, "icon/largeUrl");
    file.icon600maxUrl = R::textOf(element, "icon/max600");
}

void readSendedFile(CAResSendedFile& file, const XmlNode& element) {
    readSharedFile(file, element);
    file.shareId = R::int64Of(element, "shareId");
    file.shareType = R::int64Of(element, "shareType");
    file.activeState = R::int64Of(element, "status");
    file.reviewStatus = R::int64Of(element, "reviewStatus");
    file.shareDate = R::dateOf(element, "shareDate");
}

void readBeSharedFile(CARespBeSharedFile& file, const XmlNode& element) {
    readSharedFile(file, element);
    file.shareId = R::int64Of(element, "shareId");
    file.shareDate = R::dateOf(element, "shareDate");
    file.ownerAccount = R::textOf(element, "owner/account");
}

// The records of every element the path matches, in document order; none after an error.
template <class Record>
std::optional<std::vector<std::shared_ptr<Record>>> readShareList(const XmlNode* root, const CloudAPIError& error,
                                                                  std::string_view path,
                                                                  void (*read)(Record&, const XmlNode&)) {
    if (!error.isSuccess()) return std::nullopt;
    std::vector<std::shared_ptr<Record>> list;
    if (!root) return list;
    for (const XmlNode& element : root->xpath(path)) {
        auto record = std::make_shared<Record>();
        read(*record, element);
        list.push_back(std::move(record));
    }
    return list;
}

std::optional<CASendedFileList> readSendedFiles(const XmlNode* root, const CloudAPIError& error) {
    return readShareList<CAResSendedFile>(root, error, "//shareFileList/file", readSendedFile);
}

std::optional<CABeSharedFileList> readBeSharedFiles(const XmlNode* root, const CloudAPIError& error) {
    return readShareList<CARespBeSharedFile>(root, error, "//beSharedFileList/beSharedFile", readBeSharedFile);
}

// A list as a block result: an array of the records, or null for none.
template <class Record>
platform::Value listValue(const std::optional<std::vector<std::shared_ptr<Record>>>& list) {
    if (!list) return {};
    platform::Array array;
    array.reserve(list->size());
    for (const auto& record : *list) array.emplace_back(record);
    return array;
}

}  // namespace

// --- Records

void CAResSendedFile::encodeWithCoder(platform::KeyedArchiver& coder) const {
    CARespFile::encodeWithCoder(coder);
    coder.encodeValue("shareDate", dateValue(shareDate));
    coder.encodeValue("shareType", platform::Value(shareType));
    coder.encodeInt64("shareId", shareId);
    coder.encodeInt64("activeState", activeState);
    coder.encodeInt64("reviewStatus", reviewStatus);
}

bool CAResSendedFile::initWithCoder(platform::KeyedUnarchiver& coder) {
    if (!CARespFile::initWithCoder(coder)) return false;
    shareDate = coder.decodeDate("shareDate");
    shareType = coder.decodeInt64("shareType");
    shareId = coder.decodeInt64("shareId");
    activeState = coder.decodeInt64("activeState");
    reviewStatus = coder.decodeInt64("reviewStatus");
    return !coder.failed();
}

void CARespBeSharedFile::encodeWithCoder(platform::KeyedArchiver& coder) const {
    CARespFile::encodeWithCoder(coder);
    coder.encodeText("ownerAccount", ownerAccount);
    coder.encodeValue("shareDate", dateValue(shareDate));
    coder.encodeText("fileDownloadUrl", fileDownloadUrl);
    coder.encodeText("owner", owner);
    coder.encodeInt64("isFolder", isFolder ? 1 : 0);
    coder.encodeInt64("shareId", shareId);
}

bool CARespBeSharedFile::initWithCoder(platform::KeyedUnarchiver& coder) {
    if (!CARespFile::initWithCoder(coder)) return false;
    ownerAccount = coder.decodeText("ownerAccount").value_or("");
    shareDate = coder.decodeDate("shareDate");
    fileDownloadUrl = coder.decodeText("fileDownloadUrl").value_or("");
    owner = coder.decodeText("owner").value_or("");
    isFolder = coder.decodeInt64("isFolder") != 0;
    shareId = coder.decodeInt64("shareId");
    return !coder.failed();
}

// --- Delegate style

std::string CATaskListShareFiles::_getRequestURI() const { return "/listShareFiles.action"; }

void CATaskListShareFiles::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    const auto list = readSendedFiles(root, error);
    if (auto delegate = delegateAs<CADelegateListShareFiles>()) delegate->listShareFileResponse(*this, list, error);
}

std::string CATaskListBeSharedFiles::_getRequestURI() const { return "/listBeSharedFiles.action"; }

void CATaskListBeSharedFiles::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    const auto list = readBeSharedFiles(root, error);
    if (auto delegate = delegateAs<CADelegateListBeSharedFiles>())
        delegate->listBeSharedFileResponse(*this, list, error);
}

std::string CATaskListShareDirFiles::_getRequestURI() const { return "/listShareFilesDir.action"; }

// --- Block style

std::string CATaskListShareFilesBlock::_getRequestURI() const { return "/listShareFiles.action"; }

void CATaskListShareFilesBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    if (block()) block()(listValue(readSendedFiles(root, error)), error);
}

std::string CATaskListBeSharedFilesBlock::_getRequestURI() const { return "/listBeSharedFiles.action"; }

void CATaskListBeSharedFilesBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    if (block()) block()(listValue(readBeSharedFiles(root, error)), error);
}

std::string CATaskListShareDirFilesBlock::_getRequestURI() const { return "/listShareFilesDir.action"; }
