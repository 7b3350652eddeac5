#include "CloudAPI/Classes/CATransferTasks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CAXmlReader.h"
#include "platform/foundation/xml.h"
#include "platform/net/url_parts.h"

namespace {

using platform::XmlNode;

// The create and status answers: "//uploadFile" read into R, or none with the error.
template <class R>
std::shared_ptr<R> readUploadFile(const XmlNode* root, CloudAPIError& error) {
    if (!error.isSuccess()) return nullptr;
    const auto element = CAXmlReader::answerElement(root, "uploadFile");
    if (!element) {
        error = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        return nullptr;
    }
    auto record = std::make_shared<R>();
    record->uploadFileId = CAXmlReader::int64Of(*element, "uploadFileId");
    record->fileUploadUrl = CAXmlReader::textOf(*element, "fileUploadUrl");
    record->setFileCommitUrl(CAXmlReader::textOf(*element, "fileCommitUrl"));
    record->fileDataExists = CAXmlReader::int32Of(*element, "fileDataExists");
    if constexpr (std::is_same_v<R, CARespUploadFileStatus>) record->size = CAXmlReader::int64Of(*element, "size");
    return record;
}

// The child of "//response" read as a 32-bit number: `fallback` and 3002 when the element is not single.
std::int32_t readResponseNumber(const XmlNode* root, std::string_view child, std::int32_t fallback, CloudAPIError& error) {
    if (!error.isSuccess()) return fallback;
    const auto element = CAXmlReader::answerElement(root, "response");
    if (!element) {
        error = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        return fallback;
    }
    return CAXmlReader::int32Of(*element, child);
}

}  // namespace

// --- Records

std::string CARespUploadFile::fileCommitUrl() const {
    if (!fileCommitUrl_.empty() || fileUploadUrl.empty()) return fileCommitUrl_;
    const auto parts = platform::url::parse(fileUploadUrl);
    if (!parts) return fileCommitUrl_;
    // The upload address's own scheme: a commit never goes out in the clear when the data did not.
    std::string url = parts->scheme + "://" + parts->host;
    if (parts->portWritten) url += ":" + std::to_string(parts->port);
    return url + "/commitUploadFile.action";
}

void CARespUploadFile::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt64("uploadFileId", uploadFileId);
    coder.encodeText("fileUploadUrl", fileUploadUrl);
    coder.encodeText("fileCommitUrl", fileCommitUrl());
}

bool CARespUploadFile::initWithCoder(platform::KeyedUnarchiver& coder) {
    uploadFileId = coder.decodeInt64("uploadFileId");
    fileUploadUrl = coder.decodeText("fileUploadUrl").value_or("");
    fileCommitUrl_ = coder.decodeText("fileCommitUrl").value_or("");
    return !coder.failed();
}

CAReqGetFileDownLoadUrl::CAReqGetFileDownLoadUrl(const CARespFile& file) : fileId(file.fileId) {
    if (const auto* received = dynamic_cast<const CARespBeSharedFile*>(&file)) {
        dt = 1;
        shareId = received->shareId;
    } else if (file.shareIdUserForDownload != 0) {
        dt = 1;
        shareId = file.shareIdUserForDownload;
    } else if (file.groupSpaceIdUseForDownload >= 1) {
        dt = 2;
        groupSpaceId = file.groupSpaceIdUseForDownload;
    }
}

// --- Addresses

bool caIsServiceAddress(std::string_view url) {
    const auto target = platform::url::parse(url);
    const auto service = platform::url::parse(APIUtil::getAPIServerUrl());
    // An address that writes user information ("a\@host") is never taken for the service's.
    return target && service && !target->credentials && target->host == service->host;
}

std::string caAddressPath(std::string_view url) {
    const auto parts = platform::url::parse(url);
    return parts ? parts->path : std::string();
}

std::string CATaskServiceAddress::address() const { return params().at(addressKey()).toText(); }

std::string CATaskServiceAddress::_getUrl() const { return address(); }

std::string CATaskServiceAddress::_getRequestURI() const { return caAddressPath(address()); }

bool CATaskServiceAddress::_needSignature() const { return caIsServiceAddress(address()); }

bool CATaskServiceAddress::_needSessionKey() const { return caIsServiceAddress(address()); }

bool CATaskServiceAddress::_needChangeDate() const { return true; }

// --- Upload

std::string CATaskCreateUploadFile::_getRequestURI() const { return "/createUploadFile.action"; }

std::string CATaskCreateUploadFile::_getMethod() const { return "POST"; }

void CATaskCreateUploadFile::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto record = readUploadFile<CARespUploadFile>(root, result);
    if (auto delegate = delegateAs<CADelegateCreateUploadFile>())
        delegate->createUploadFileResponse(*this, std::move(record), result);
}

std::string CATaskGetUploadFileStatus::_getRequestURI() const { return "/getUploadFileStatus.action"; }

void CATaskGetUploadFileStatus::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto record = readUploadFile<CARespUploadFileStatus>(root, result);
    if (auto delegate = delegateAs<CADelegateGetUploadFileStatus>())
        delegate->getUploadFileStatusResponse(*this, std::move(record), result);
}

namespace {
constexpr const char* kUploadAddressKey = "fileUploadUrl";
constexpr const char* kInputStreamKey = "inputStream";
constexpr const char* kUploadIdKey = "Aurindrive-UploadFileId";
constexpr const char* kDownloadAddressKey = "downloadUrl";
}  // namespace

const char* CATaskUploadFileData::addressKey() const { return kUploadAddressKey; }

std::string CATaskUploadFileData::_getMethod() const { return "PUT"; }

std::optional<std::string> CATaskUploadFileData::_getRequestParams() const { return std::nullopt; }

platform::http::Body CATaskUploadFileData::_getHTTPStreamBody() {
    const auto stream = params().at(kInputStreamKey).asObject<CAUploadBody>();
    return stream ? stream->body : platform::http::Body{};
}

platform::Dictionary CATaskUploadFileData::_getHeaders() const {
    platform::Dictionary headers;
    for (const auto& [key, value] : params())
        if (key != kInputStreamKey && key != kUploadAddressKey) headers.set(key, value);
    return headers;
}

HttpConnDelegate* CATaskUploadFileData::_connectionDelegate() { return this; }

std::int64_t CATaskUploadFileData::uploadFileId() const { return params().at(kUploadIdKey).toInt(); }

void CATaskUploadFileData::connectionDidSendBodyData(HttpConn&, std::int64_t bytesWritten, std::int64_t, std::int64_t) {
    if (auto delegate = delegateAs<CADelegateUploadFileData>())
        delegate->uploadFileDataUploadFileIdBytesWritten(*this, uploadFileId(), bytesWritten);
}

void CATaskUploadFileData::connectionDidReceiveResponse(HttpConn&, const platform::http::Response&) {
    if (auto delegate = delegateAs<CADelegateUploadFileData>()) delegate->uploadFileDataBeginUpload(*this, uploadFileId());
}

void CATaskUploadFileData::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateUploadFileData>())
        delegate->uploadFileDataResponse(*this, uploadFileId(), error);
}

const char* CATaskCommitUploadFile::addressKey() const { return "fileCommitUrl"; }

std::string CATaskCommitUploadFile::_getMethod() const { return "POST"; }

// Exactly "uploadFileId=<id>&opertype=<kind>&fileCommitUrl=<address>": not encoded, no client facts.
std::optional<std::string> CATaskCommitUploadFile::_getRequestParams() const {
    return "uploadFileId=" + params().at("uploadFileId").toText() + "&opertype=" + params().at("opertype").toText() +
           "&fileCommitUrl=" + address();
}

void CATaskCommitUploadFile::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::shared_ptr<CARespFile> file;
    if (result.isSuccess()) {
        const auto element = CAXmlReader::answerElement(root, "file");
        const std::int64_t id = element ? CAXmlReader::int64Of(*element, "id") : 0;
        if (id == 0) {
            result = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        } else {
            file = std::make_shared<CARespFile>();
            file->fileId = id;
            file->fileName = CAXmlReader::textOf(*element, "name");
            file->fileSize = CAXmlReader::int64Of(*element, "size");
            file->md5 = CAXmlReader::textOf(*element, "md5");
            file->createDate = CAXmlReader::dateOf(*element, "createDate");
            file->setLastOpTime(CAXmlReader::dateOf(*element, "lastOpTime"));
            file->rev = CAXmlReader::int64Of(*element, "rev");
        }
    }
    if (auto delegate = delegateAs<CADelegateCommitUploadFile>())
        delegate->commitUploadFileResponse(*this, params().at("uploadFileId").toInt(), std::move(file), result);
}

// --- Download

std::string CATaskGetFileDownloadUrl::_getRequestURI() const { return "/getFileDownloadUrl.action"; }

void CATaskGetFileDownloadUrl::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::optional<std::string> address;
    if (result.isSuccess()) {
        if (const auto element = CAXmlReader::answerElement(root, "fileDownloadUrl"))
            address = element->text();
        else
            result = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
    }
    if (auto delegate = delegateAs<CADelegateGetFileDownloadUrl>())
        delegate->getFileDownloadUrlResponse(*this, address, result);
}

std::string CATaskEndFileDownloadUrl::_getRequestURI() const { return "/endFileDownloadUrl.action"; }

std::string CATaskEndFileDownloadUrl::_getMethod() const { return "POST"; }

void CATaskEndFileDownloadUrl::_dealWithResponse(const XmlNode*, const CloudAPIError&) {}

const char* CATaskDownloadFileData::addressKey() const { return kDownloadAddressKey; }

std::optional<std::string> CATaskDownloadFileData::_getRequestParams() const { return std::nullopt; }

platform::Dictionary CATaskDownloadFileData::_getHeaders() const {
    platform::Dictionary headers;
    for (const auto& [key, value] : params())
        if (key != kDownloadAddressKey) headers.set(key, value);
    return headers;
}

HttpConnDelegate* CATaskDownloadFileData::_connectionDelegate() { return this; }

double CATaskDownloadFileData::_threadPriority() const { return 0.2; }

void CATaskDownloadFileData::connectionDidReceiveResponse(HttpConn&, const platform::http::Response& response) {
    const auto delegate = delegateAs<CADelegateDownloadFileData>();
    if (!delegate) return;
    std::string fields;
    for (const auto& [name, value] : response.headers) fields += name + ": " + value + "; ";
    std::fprintf(stderr, "Response Headers : %s\n", fields.c_str());
    const std::int64_t length = CAXmlReader::int64Value(response.headers.value("Content-Length"));
    delegate->downloadFileDataBeginDownload(*this, address(), length);
}

bool CATaskDownloadFileData::implementsDidReceiveData() const { return true; }

void CATaskDownloadFileData::connectionDidReceiveData(HttpConn&, std::span<const std::uint8_t> data) {
    if (auto delegate = delegateAs<CADelegateDownloadFileData>())
        delegate->downloadFileDataDownloadUrlDidReceiveData(*this, address(), data);
}

void CATaskDownloadFileData::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateDownloadFileData>())
        delegate->downloadFileDataResponse(*this, address(), error);
}

// --- Network acceleration and transfer reports

std::string CATaskCheckQosAbility::_getRequestURI() const { return "/qos/checkQosAbility.action"; }

void CATaskCheckQosAbility::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    const std::int32_t ability = readResponseNumber(root, "qosAbility", 1, result);
    if (auto delegate = delegateAs<CADelegateCheckQosAbility>()) delegate->checkQosAbilityResponse(*this, ability, result);
}

std::string CATaskStartQos::_getRequestURI() const { return "/qos/startQos.action"; }

std::string CATaskStartQos::_getMethod() const { return "POST"; }

void CATaskStartQos::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    const std::int64_t serial = readResponseNumber(root, "qosSn", 0, result);
    if (auto delegate = delegateAs<CADelegateStartQos>()) delegate->startQosResponse(*this, serial, result);
}

std::string CATaskHeartbeatQos::_getRequestURI() const { return "/qos/heartbeatQos.action"; }

std::string CATaskHeartbeatQos::_getMethod() const { return "POST"; }

void CATaskHeartbeatQos::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateHeartbeatQos>()) delegate->heartbeatQosResponse(*this, error);
}

std::string CATaskStopQos::_getRequestURI() const { return "/qos/stopQos.action"; }

std::string CATaskStopQos::_getMethod() const { return "POST"; }

void CATaskStopQos::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    const std::int32_t answer = readResponseNumber(root, "result", -1, result);
    const std::int32_t stopped = result.isSuccess() && answer == 0 ? 0 : -1;
    if (auto delegate = delegateAs<CADelegateStopQos>()) delegate->stopQosResponse(*this, stopped, result);
}

std::string CATaskTransferReport::_getRequestURI() const { return "/transferReport.action"; }

std::string CATaskTransferReport::_getMethod() const { return "POST"; }

void CATaskTransferReport::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateTransferReport>()) delegate->transferReportResponse(*this, error);
}
