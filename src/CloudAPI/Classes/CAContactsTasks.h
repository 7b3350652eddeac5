// Contacts backup: the request and answer records, the streams of the backup body, the reader of
// the restore document, the callback protocols and the task classes. Backup, search and restore
// talk to the separate contacts interface (APIUtil::getCloudContactUrl); the summary and the commit
// are operations of the REST interface.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "CloudAPI/Classes/CloudAPITask.h"
#include "CloudAPI/Classes/HttpConn.h"
#include "platform/foundation/object.h"
#include "platform/foundation/xml_reader.h"

// --- Streams.

// A pull stream whose subclass supplies the bytes through _read().
class APICustomInputStreamBase : public platform::Object {
public:
    enum Status : std::uint64_t { kNotOpen = 0, kOpen = 2, kClosed = 6 };
    // The key of the current read position (a number), when the subclass keeps one.
    static constexpr const char* kFileCurrentOffsetKey = "NSStreamFileCurrentOffsetKey";

    virtual void open() { status_ = kOpen; }
    virtual void close() { status_ = kClosed; }
    std::uint64_t streamStatus() const { return status_; }

    // Fills the buffer; the count written, 0 at the end, negative on failure.
    std::int64_t read(std::span<std::uint8_t> buffer) { return _read(buffer); }
    // Null for a property the stream does not have.
    platform::Value propertyForKey(std::string_view key) const { return _propertyForKey(key); }
    // False when the property cannot be set.
    bool setProperty(const platform::Value& value, std::string_view key) { return _setProperty(value, key); }

protected:
    virtual std::int64_t _read(std::span<std::uint8_t> buffer) = 0;
    virtual platform::Value _propertyForKey(std::string_view /*key*/) const { return {}; }
    virtual bool _setProperty(const platform::Value& /*value*/, std::string_view /*key*/) { return false; }

private:
    std::uint64_t status_ = kNotOpen;
};

// The body of a backup: the UTF-8 bytes of the parameter text, then the raw bytes of the vCard
// stream. Not thread-safe: read by the exchange on the task's thread.
class VcardsInputStream : public APICustomInputStreamBase {
public:
    VcardsInputStream(std::string_view reqConInfo, std::shared_ptr<APICustomInputStreamBase> vcards, std::int64_t length);
    // Closes the vCard stream.
    ~VcardsInputStream() override;

    // The parameter text's length plus the vCard length.
    std::int64_t getSize() const;
    const std::string& reqConInfo() const { return reqConInfo_; }

protected:
    std::int64_t _read(std::span<std::uint8_t> buffer) override;
    // kFileCurrentOffsetKey: the bytes delivered so far; setting it moves only that count.
    platform::Value _propertyForKey(std::string_view key) const override;
    bool _setProperty(const platform::Value& value, std::string_view key) override;

private:
    std::string reqConInfo_;
    std::shared_ptr<APICustomInputStreamBase> vcardsInputStream_;
    std::int64_t vcardsLength_;
    std::int64_t position_ = 0;
};

// --- Records.

// What the contacts subsystem sends: "C08" backup, "C09" search, "C10" restore. The parameters stop
// at the first absent field.
struct CAReqContactInfo {
    std::optional<std::string> type{};
    std::optional<std::int64_t> source{};
    std::optional<std::string> appMark{};
    std::optional<std::string> account{};   // the login name, enciphered (EncryptFun::doCipher)
    std::optional<std::string> enc{};
    std::shared_ptr<APICustomInputStreamBase> vcards{};   // backup only
    std::optional<std::int64_t> vcardCount{};             // backup only
    std::optional<std::int64_t> vcardsLength{};           // backup only: the byte length of `vcards`
};

class CAResContactInfo : public platform::Object {
public:
    std::int64_t result = 0;
    std::int64_t count = 0;
    std::string lastOpTime;   // "modify_time"
    std::string md5;          // a restore's: the MD5 of the whole card text, when the service gives it
    std::string vcards;       // never filled: restored vCards reach the delegate in pieces
    std::int64_t type = 0;    // set by the contacts subsystem
};

class CARespContactsSummary : public platform::Object {
public:
    std::optional<platform::Date> lastUpdatedDate;
    std::int32_t count = 0;
};

// --- Callback protocols (all on the queue thread).

class CADelegateContactBackupInfo : public virtual CADelegate {
public:
    virtual void contractBackupInfoResponse(std::shared_ptr<CAResContactInfo> /*info*/, const CloudAPIError& /*error*/) {}
    // Body bytes written so far, and the length of the parameter text.
    virtual void updateProcessWithInteger(double /*written*/, double /*total*/) {}
};

class CADelegateContactSearchInfo : public virtual CADelegate {
public:
    virtual void contractContactSearchResponse(std::shared_ptr<CAResContactInfo> info, const CloudAPIError& error) = 0;
};

class CADelegateContactRecoverInfo : public virtual CADelegate {
public:
    virtual void contractResCount(std::int64_t count) = 0;
    // One piece of the restored vCard text, as UTF-8 bytes.
    virtual void contractResVcards(std::span<const std::uint8_t> vcards) = 0;
    // The end of a restore: the record (null when the exchange failed) and the error (code 0 when done).
    virtual void contractContactRecoverResponse(std::shared_ptr<CAResContactInfo> info, const CloudAPIError& error) = 0;
};

class CADelegateGetContactsSummary : public virtual CADelegate {
public:
    virtual void getContactsSummaryResponse(CloudAPITask& /*task*/, std::shared_ptr<CARespContactsSummary> /*summary*/,
                                            const CloudAPIError& /*error*/) {}
};

class CADelegateContactsCommit : public virtual CADelegate {
public:
    virtual void contactsCommitResponse(CloudAPITask& /*task*/, std::int64_t /*fileId*/, const CloudAPIError& /*error*/) {}
};

// --- The reader of the restore document.

// Reads "result", "count", "modify_time", "md5" and "vcards" elements at any depth: the vCard text goes to
// the delegate piece by piece as it is read, "count" as soon as it ends; the end of the document
// (or an error, -1) gives the final callback with the record as far as it was filled. A document
// whose root is the service's "error" element ends with that error. Used on one thread.
class RecoverContactXmlParser : public platform::XmlReader::Delegate {
public:
    explicit RecoverContactXmlParser(const std::string& path);
    ~RecoverContactXmlParser() override;

    void setDelegate(std::weak_ptr<CADelegateContactRecoverInfo> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<CAResContactInfo>& resConInfo() const { return resConInfo_; }

    // Reads the whole document, calling the delegate; false on a broken document.
    bool parse();
    void abortParsing();
    const std::optional<platform::Error>& parserError() const;

    void didStartElement(platform::XmlReader& reader, std::string_view name) override;
    void foundCharacters(platform::XmlReader& reader, std::string_view text) override;
    void didEndElement(platform::XmlReader& reader, std::string_view name) override;
    void didEndDocument(platform::XmlReader& reader) override;
    void parseErrorOccurred(platform::XmlReader& reader, const platform::Error& error) override;

private:
    std::unique_ptr<platform::XmlReader> parser_;
    std::weak_ptr<CADelegateContactRecoverInfo> delegate_;
    std::shared_ptr<CAResContactInfo> resConInfo_ = std::make_shared<CAResContactInfo>();
    std::string rootName_;
    std::string currentNode_;   // the element whose own text is being read; empty after an end
    std::string tempString_;
    std::string errorCode_, errorMessage_;   // of an "error" document
};

// --- Tasks.

// "C08": "POST" of the parameter text and the raw vCards to the contacts interface (the address as
// it is: the signed path is empty), answering CADelegateContactBackupInfo with the "//rsp" record
// and the progress of the body. Like every session operation it sends the session key, with which
// the contacts interface checks that the enciphered account is the caller's. The base of search and
// restore, which send the parameter text alone.
class CATaskBackupContactInfo : public CloudAPITask, public HttpConnDelegate {
public:
    std::string _getServerUrl() const override;
    std::string _getMethod() const override;
    bool _ignoreParamKey(std::string_view key) const override;
    // The standard text followed by an empty "vcards" field.
    std::optional<std::string> _getRequestParams() const override;
    platform::http::Body _getHTTPStreamBody() override;
    platform::Dictionary _getHeaders() const override;
    HttpConnDelegate* _connectionDelegate() override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;

    void connectionDidSendBodyData(HttpConn& connection, std::int64_t bytesWritten, std::int64_t totalBytesWritten,
                                   std::int64_t totalBytesExpectedToWrite) override;

protected:
    // The "//rsp" record (always made) and the error, -1 when the answer has not exactly one "rsp".
    std::shared_ptr<CAResContactInfo> readAnswer(const platform::XmlNode* root, CloudAPIError& error) const;

private:
    // The body stream of a backup, made on first use; null without a vCard stream.
    const std::shared_ptr<VcardsInputStream>& bodyStream() const;

    mutable std::shared_ptr<VcardsInputStream> bodyStream_;
    mutable bool bodyStreamMade_ = false;
};

// "C09": the count and time of the last backup, answering CADelegateContactSearchInfo.
class CATaskSearchContactInfo : public CATaskBackupContactInfo {
public:
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "C10": the restore document, written to a private temporary file while it arrives (200-299
// only), read with RecoverContactXmlParser at its end and removed; a failed exchange answers
// contractContactRecoverResponse with no record and the error.
class CATaskRecoverContactInfo : public CATaskBackupContactInfo {
public:
    ~CATaskRecoverContactInfo() override;

    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;

    void connectionDidReceiveResponse(HttpConn& connection, const platform::http::Response& response) override;
    bool implementsDidReceiveData() const override { return true; }
    void connectionDidReceiveData(HttpConn& connection, std::span<const std::uint8_t> data) override;
    void connectionDidFinishLoading(HttpConn& connection) override;

private:
    void discardDownload();

    std::string downloadPath_;
    int downloadFd_ = -1;
    bool downloadFailed_ = false;
};

// "GET /getContactsSummary.action", answering getContactsSummaryResponse.
class CATaskGetContactsSummary : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /contactsCommit.action" with "commitMode" and "fileId", answering contactsCommitResponse.
class CATaskContactsCommit : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};
