#include "CloudAPI/Classes/CAContactsTasks.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAXmlReader.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/xml.h"

namespace {

using platform::XmlNode;

constexpr const char* kVcardsKey = "vcards";
constexpr const char* kVcardsLengthKey = "vcardslength";
// The code of an answer without its record and of a broken restore document.
constexpr std::int64_t kContactsAnswerError = -1;

CloudAPIError contactsAnswerError() { return CloudAPIError::errorWithCode(kContactsAnswerError); }

bool isSuccessStatus(std::int64_t status) { return status >= 200 && status <= 299; }

bool writeAll(int fd, std::span<const std::uint8_t> data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data = data.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

// --- Streams

VcardsInputStream::VcardsInputStream(std::string_view reqConInfo, std::shared_ptr<APICustomInputStreamBase> vcards,
                                     std::int64_t length)
    : reqConInfo_(reqConInfo), vcardsInputStream_(std::move(vcards)), vcardsLength_(length) {}

VcardsInputStream::~VcardsInputStream() {
    if (vcardsInputStream_) vcardsInputStream_->close();
}

std::int64_t VcardsInputStream::getSize() const { return static_cast<std::int64_t>(reqConInfo_.size()) + vcardsLength_; }

std::int64_t VcardsInputStream::_read(std::span<std::uint8_t> buffer) {
    const auto textLength = static_cast<std::int64_t>(reqConInfo_.size());
    std::int64_t count = 0;
    if (position_ < textLength) {
        count = std::min(static_cast<std::int64_t>(buffer.size()), textLength - position_);
        std::memcpy(buffer.data(), reqConInfo_.data() + position_, static_cast<std::size_t>(count));
    } else if (vcardsInputStream_) {
        if (vcardsInputStream_->streamStatus() != kOpen) vcardsInputStream_->open();
        count = vcardsInputStream_->read(buffer);
    }
    if (count > 0) position_ += count;
    return count;
}

platform::Value VcardsInputStream::_propertyForKey(std::string_view key) const {
    return key == kFileCurrentOffsetKey ? platform::Value(position_) : platform::Value();
}

bool VcardsInputStream::_setProperty(const platform::Value& value, std::string_view key) {
    if (key != kFileCurrentOffsetKey || !value.isNumber() || value.toInt() < 0) return false;
    position_ = value.toInt();
    return true;
}

// --- The reader of the restore document

RecoverContactXmlParser::RecoverContactXmlParser(const std::string& path) : parser_(platform::XmlReader::forFile(path)) {
    std::fprintf(stderr, "RecoverContactXmlParser reading %s\n", path.c_str());
    parser_->setDelegate(this);
}

RecoverContactXmlParser::~RecoverContactXmlParser() = default;

bool RecoverContactXmlParser::parse() { return parser_->parse(); }

void RecoverContactXmlParser::abortParsing() { parser_->abortParsing(); }

const std::optional<platform::Error>& RecoverContactXmlParser::parserError() const { return parser_->parserError(); }

void RecoverContactXmlParser::didStartElement(platform::XmlReader&, std::string_view name) {
    if (rootName_.empty()) rootName_ = name;
    currentNode_ = name;
}

void RecoverContactXmlParser::foundCharacters(platform::XmlReader&, std::string_view text) {
    if (currentNode_ != kVcardsKey) {
        tempString_ += text;
        return;
    }
    if (auto delegate = delegate_.lock())
        delegate->contractResVcards(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void RecoverContactXmlParser::didEndElement(platform::XmlReader&, std::string_view name) {
    if (name == "result") {
        resConInfo_->result = CAXmlReader::int64Value(tempString_);
    } else if (name == "count") {
        resConInfo_->count = CAXmlReader::int64Value(tempString_);
        if (auto delegate = delegate_.lock()) delegate->contractResCount(resConInfo_->count);
    } else if (name == "modify_time") {
        resConInfo_->lastOpTime = tempString_;
    } else if (name == "md5") {
        resConInfo_->md5 = tempString_;
    } else if (rootName_ == "error" && name == "code") {
        errorCode_ = tempString_;
    } else if (rootName_ == "error" && name == "message") {
        errorMessage_ = tempString_;
    }
    tempString_.clear();
    currentNode_.clear();
}

void RecoverContactXmlParser::didEndDocument(platform::XmlReader&) {
    // The service's error element is a refusal, not an empty restore.
    CloudAPIError error;
    if (rootName_ == "error") {
        error = errorCode_.empty() ? CloudAPIError::errorWithCode(CloudAPIError::kUnknown)
                                   : CloudAPIError::errorWithStringCode(
                                         errorCode_, platform::Dictionary{{platform::Error::kLocalizedDescriptionKey, errorMessage_}});
    }
    if (auto delegate = delegate_.lock()) delegate->contractContactRecoverResponse(resConInfo_, error);
}

void RecoverContactXmlParser::parseErrorOccurred(platform::XmlReader&, const platform::Error& error) {
    std::fprintf(stderr, "RecoverContactXmlParser: %s\n", error.localizedDescription().c_str());
    if (auto delegate = delegate_.lock()) delegate->contractContactRecoverResponse(resConInfo_, contactsAnswerError());
}

// --- Backup

std::string CATaskBackupContactInfo::_getServerUrl() const { return APIUtil::getCloudContactUrl(); }

std::string CATaskBackupContactInfo::_getMethod() const { return "POST"; }

bool CATaskBackupContactInfo::_ignoreParamKey(std::string_view key) const {
    return key == kVcardsKey || key == kVcardsLengthKey || CloudAPITask::_ignoreParamKey(key);
}

std::optional<std::string> CATaskBackupContactInfo::_getRequestParams() const {
    return CloudAPITask::_getRequestParams().value_or("") + "&" + kVcardsKey + "=";
}

const std::shared_ptr<VcardsInputStream>& CATaskBackupContactInfo::bodyStream() const {
    if (!bodyStreamMade_) {
        bodyStreamMade_ = true;
        if (auto vcards = params().at(kVcardsKey).asObject<APICustomInputStreamBase>()) {
            bodyStream_ = std::make_shared<VcardsInputStream>(_getRequestParams().value_or(""), std::move(vcards),
                                                              params().at(kVcardsLengthKey).toInt());
        }
    }
    return bodyStream_;
}

platform::http::Body CATaskBackupContactInfo::_getHTTPStreamBody() {
    auto stream = bodyStream();
    if (!stream) return {};
    const std::int64_t size = stream->getSize();
    return platform::http::StreamBody{[stream](std::span<std::uint8_t> buffer) { return stream->read(buffer); }, size};
}

platform::Dictionary CATaskBackupContactInfo::_getHeaders() const {
    platform::Dictionary headers = CloudAPITask::_getHeaders();
    if (const auto& stream = bodyStream()) headers.set("Content-Length", stream->getSize());
    return headers;
}

HttpConnDelegate* CATaskBackupContactInfo::_connectionDelegate() { return this; }

void CATaskBackupContactInfo::connectionDidSendBodyData(HttpConn&, std::int64_t, std::int64_t totalBytesWritten,
                                                        std::int64_t) {
    const auto& stream = bodyStream();
    if (!stream) return;   // only a backup reports its progress
    if (auto delegate = delegateAs<CADelegateContactBackupInfo>())
        delegate->updateProcessWithInteger(static_cast<double>(totalBytesWritten),
                                           static_cast<double>(stream->reqConInfo().size()));
}

std::shared_ptr<CAResContactInfo> CATaskBackupContactInfo::readAnswer(const XmlNode* root, CloudAPIError& error) const {
    auto info = std::make_shared<CAResContactInfo>();
    if (!error.isSuccess()) return info;
    const auto rsp = CAXmlReader::answerElement(root, "rsp");
    if (!rsp) {
        error = contactsAnswerError();
        return info;
    }
    info->result = CAXmlReader::int64Of(*rsp, "result");
    info->count = CAXmlReader::int64Of(*rsp, "count");
    info->lastOpTime = CAXmlReader::textOf(*rsp, "modify_time");
    return info;
}

void CATaskBackupContactInfo::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto info = readAnswer(root, result);
    if (auto delegate = delegateAs<CADelegateContactBackupInfo>()) delegate->contractBackupInfoResponse(std::move(info), result);
}

// --- Search

void CATaskSearchContactInfo::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto info = readAnswer(root, result);
    if (auto delegate = delegateAs<CADelegateContactSearchInfo>())
        delegate->contractContactSearchResponse(std::move(info), result);
}

// --- Restore

CATaskRecoverContactInfo::~CATaskRecoverContactInfo() { discardDownload(); }

void CATaskRecoverContactInfo::discardDownload() {
    if (downloadFd_ >= 0) ::close(downloadFd_);
    downloadFd_ = -1;
    if (!downloadPath_.empty()) platform::fs::removeItem(downloadPath_);
    downloadPath_.clear();
    downloadFailed_ = false;
}

void CATaskRecoverContactInfo::connectionDidReceiveResponse(HttpConn&, const platform::http::Response& response) {
    discardDownload();
    if (!isSuccessStatus(response.status)) return;   // the body goes to the framework's answer
    std::string path = platform::fs::join(platform::Sandbox::tmp(), "contacts-restore.XXXXXX");
    downloadFd_ = ::mkostemp(path.data(), O_CLOEXEC);   // a new owner-only file
    if (downloadFd_ < 0) {
        std::fprintf(stderr, "CATaskRecoverContactInfo: no temporary file: %s\n", std::strerror(errno));
        downloadFailed_ = true;
        return;
    }
    downloadPath_ = std::move(path);
}

void CATaskRecoverContactInfo::connectionDidReceiveData(HttpConn&, std::span<const std::uint8_t> data) {
    if (downloadFd_ < 0 || downloadFailed_) return;
    if (!writeAll(downloadFd_, data)) {
        std::fprintf(stderr, "CATaskRecoverContactInfo: the temporary file cannot be written: %s\n", std::strerror(errno));
        downloadFailed_ = true;
    }
}

void CATaskRecoverContactInfo::connectionDidFinishLoading(HttpConn& connection) {
    if (!isSuccessStatus(connection.getLastStatusCode())) return;
    const auto delegate = delegateAs<CADelegateContactRecoverInfo>();
    const bool readable = !downloadFailed_ && downloadFd_ >= 0 && ::close(std::exchange(downloadFd_, -1)) == 0;
    if (readable) {
        RecoverContactXmlParser parser(downloadPath_);
        parser.setDelegate(delegate);
        parser.parse();
    } else if (delegate) {
        delegate->contractContactRecoverResponse(std::make_shared<CAResContactInfo>(), contactsAnswerError());
    }
    discardDownload();
}

void CATaskRecoverContactInfo::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    discardDownload();
    // A finished download has already had its answer from the parser.
    if (error.isSuccess()) return;
    if (auto delegate = delegateAs<CADelegateContactRecoverInfo>()) delegate->contractContactRecoverResponse(nullptr, error);
}

// --- Summary and commit

std::string CATaskGetContactsSummary::_getRequestURI() const { return "/getContactsSummary.action"; }

void CATaskGetContactsSummary::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::shared_ptr<CARespContactsSummary> summary;
    if (result.isSuccess()) {
        if (const auto element = CAXmlReader::answerElement(root, "contactsSummary")) {
            summary = std::make_shared<CARespContactsSummary>();
            summary->lastUpdatedDate = CAXmlReader::dateOf(*element, "lastUpdatedDate");
            summary->count = CAXmlReader::int32Of(*element, "count");
        } else {
            result = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        }
    }
    if (auto delegate = delegateAs<CADelegateGetContactsSummary>())
        delegate->getContactsSummaryResponse(*this, std::move(summary), result);
}

std::string CATaskContactsCommit::_getRequestURI() const { return "/contactsCommit.action"; }

std::string CATaskContactsCommit::_getMethod() const { return "POST"; }

void CATaskContactsCommit::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateContactsCommit>())
        delegate->contactsCommitResponse(*this, params().at("fileId").toInt(), error);
}
