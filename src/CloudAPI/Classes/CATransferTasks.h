// Uploads, downloads, network acceleration and transfer reports: the request and reply records, the
// callback protocols and the task classes. An upload is create -> (status) -> data from an offset ->
// commit; a download is download address -> data from an offset.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "CloudAPI/Classes/CloudAPITask.h"
#include "CloudAPI/Classes/HttpConn.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/net/http.h"

class CARespFile;

// --- Requests and replies.

// The create request. Plain value: set what the upload needs.
struct CAReqUploadFile {
    std::int64_t parentFolderId = 0;    // destination folder
    std::int64_t baseFileId = 0;        // the file the upload replaces; 0: none
    std::optional<std::string> fileName{};
    std::int64_t size = 0;              // bytes
    std::optional<std::string> md5{};   // the content checksum
    std::optional<platform::Date> lastWrite{};   // without it neither it nor what follows is sent
    std::optional<std::string> localPath{};
    std::int64_t opertype = 0;          // the kind of upload, passed through
};

// The create answer. Keyed-archive keys "uploadFileId" (64-bit), "fileUploadUrl" and "fileCommitUrl";
// fileDataExists is not archived.
class CARespUploadFile : public platform::ArchivableObject {
public:
    std::int64_t uploadFileId = 0;
    std::string fileUploadUrl;          // where the data goes
    std::int32_t fileDataExists = 0;    // not 0: the service already holds the data

    // The stored commit address when not empty, else one derived from the upload address:
    // "<its scheme>://<its host>[:<its port>]/commitUploadFile.action"; else the stored (empty) value.
    std::string fileCommitUrl() const;
    void setFileCommitUrl(std::string url) { fileCommitUrl_ = std::move(url); }

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

private:
    std::string fileCommitUrl_;
};

// The status answer: adds the bytes the service already holds (not archived).
class CARespUploadFileStatus : public CARespUploadFile {
public:
    std::int64_t size = 0;
};

// The commit request: the upload's record and the kind of upload.
class CAReqCommitUploadFile : public CARespUploadFile {
public:
    std::int64_t opertype = 0;
};

// The data request. The body is sent from `inputStream` (a file range, or a stream pulled while it
// is sent), which must yield `contentLength` bytes starting at `startOffset` of the file.
struct CAReqUploadFileData {
    std::int64_t uploadFileId = 0;
    std::int64_t startOffset = 0;
    std::int64_t contentLength = 0;
    platform::http::Body inputStream{};
    std::string fileUploadUrl;
};

// The body stream of a data request as a task parameter ("inputStream").
class CAUploadBody : public platform::Object {
public:
    explicit CAUploadBody(platform::http::Body body) : body(std::move(body)) {}
    platform::http::Body body;
};

// The download-address request.
struct CAReqGetFileDownLoadUrl {
    bool bShort = false;        // ask for a short address
    std::int64_t fileId = 0;
    std::int64_t dt = 3;        // 1 a shared file, 2 a group-space file, 3 a file of the personal space
    std::int64_t shareId = 0;
    std::int64_t groupSpaceId = 0;

    CAReqGetFileDownLoadUrl() = default;
    // The kind of file from the record: a received share or a file listed inside a share (dt 1),
    // a group-space file (dt 2), else dt 3.
    explicit CAReqGetFileDownLoadUrl(const CARespFile& file);
};

// The heartbeat and stop request.
struct CAReqHeartbeatQosData {
    std::int64_t qosSn = 0;          // from the start answer
    std::int64_t uploadFlow = 0;     // bytes sent in the reported period
    std::int64_t downloadFlow = 0;   // bytes received in the period
};

// One finished transfer period.
struct CAReqTransferReport {
    std::int32_t transferMode = 0;
    std::optional<std::string> beginTime{};   // without it neither it nor what follows is sent
    std::int64_t timespan = 0;
    std::int64_t uploadDataflow = 0;
    std::int64_t downloadDataflow = 0;
    std::int64_t peakRate = 0;
    std::int64_t averageRate = 0;
    std::int32_t qosFlag = 0;        // whether acceleration was on
};

// --- Callback protocols. The first argument is the task, the last the error.

class CADelegateCreateUploadFile : public virtual CADelegate {
public:
    virtual void createUploadFileResponse(CloudAPITask& task, std::shared_ptr<CARespUploadFile> uploadFile,
                                          const CloudAPIError& error) {}
};

class CADelegateGetUploadFileStatus : public virtual CADelegate {
public:
    virtual void getUploadFileStatusResponse(CloudAPITask& task, std::shared_ptr<CARespUploadFileStatus> status,
                                             const CloudAPIError& error) {}
};

// Events in this order on the queue's thread: body steps, the response head, the completion.
class CADelegateUploadFileData : public virtual CADelegate {
public:
    virtual void uploadFileDataBeginUpload(CloudAPITask& task, std::int64_t uploadFileId) {}
    // The bytes sent in this step (not a running total).
    virtual void uploadFileDataUploadFileIdBytesWritten(CloudAPITask& task, std::int64_t uploadFileId,
                                                        std::int64_t bytesWritten) {}
    virtual void uploadFileDataResponse(CloudAPITask& task, std::int64_t uploadFileId, const CloudAPIError& error) {}
};

class CADelegateCommitUploadFile : public virtual CADelegate {
public:
    virtual void commitUploadFileResponse(CloudAPITask& task, std::int64_t uploadFileId, std::shared_ptr<CARespFile> file,
                                          const CloudAPIError& error) {}
};

class CADelegateGetFileDownloadUrl : public virtual CADelegate {
public:
    virtual void getFileDownloadUrlResponse(CloudAPITask& task, const std::optional<std::string>& downloadUrl,
                                            const CloudAPIError& error) {}
};

// Events in this order on the queue's thread: the response head, the data chunks (of a 2xx answer
// only), the completion.
class CADelegateDownloadFileData : public virtual CADelegate {
public:
    // `fileLength`: the answer's "Content-Length" (the remaining part for a range), 0 when absent.
    virtual void downloadFileDataBeginDownload(CloudAPITask& task, const std::string& downloadUrl,
                                               std::int64_t fileLength) {}
    virtual void downloadFileDataDownloadUrlDidReceiveData(CloudAPITask& task, const std::string& downloadUrl,
                                                           std::span<const std::uint8_t> data) {}
    virtual void downloadFileDataResponse(CloudAPITask& task, const std::string& downloadUrl,
                                          const CloudAPIError& error) {}
};

class CADelegateCheckQosAbility : public virtual CADelegate {
public:
    // 0: acceleration can be used; 1 also when the request failed.
    virtual void checkQosAbilityResponse(CloudAPITask& task, std::int32_t qosAbility, const CloudAPIError& error) {}
};

class CADelegateStartQos : public virtual CADelegate {
public:
    // 0 when the request failed.
    virtual void startQosResponse(CloudAPITask& task, std::int64_t qosSn, const CloudAPIError& error) {}
};

class CADelegateHeartbeatQos : public virtual CADelegate {
public:
    virtual void heartbeatQosResponse(CloudAPITask& task, const CloudAPIError& error) {}
};

class CADelegateStopQos : public virtual CADelegate {
public:
    // 0 when the service confirmed the stop, else -1.
    virtual void stopQosResponse(CloudAPITask& task, std::int32_t stopQosResult, const CloudAPIError& error) {}
};

class CADelegateTransferReport : public virtual CADelegate {
public:
    virtual void transferReportResponse(CloudAPITask& task, const CloudAPIError& error) {}
};

// --- Tasks.

// True when the address names the host of the configured service address (case ignored). Only
// such addresses get the session key and the signature; anything unparsable is not one.
bool caIsServiceAddress(std::string_view url);

// The path of an address ("/" when it has none), for the signature.
std::string caAddressPath(std::string_view url);

// The base of the tasks that talk to an address the service handed out: the address is a
// parameter, the path of it is signed, the "Date" header carries the server-corrected clock, and the
// session headers go only to the service's own host.
class CATaskServiceAddress : public CloudAPITask {
public:
    std::string _getUrl() const override;
    std::string _getRequestURI() const override;
    bool _needSignature() const override;
    bool _needSessionKey() const override;
    bool _needChangeDate() const override;

protected:
    // The parameter that holds the address.
    virtual const char* addressKey() const = 0;
    std::string address() const;
};

// "POST /createUploadFile.action", answering CADelegateCreateUploadFile.
class CATaskCreateUploadFile : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /getUploadFileStatus.action", answering CADelegateGetUploadFileStatus.
class CATaskGetUploadFileStatus : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "PUT" of the body stream to the upload address, answering CADelegateUploadFileData.
class CATaskUploadFileData : public CATaskServiceAddress, public HttpConnDelegate {
public:
    std::string _getMethod() const override;
    std::optional<std::string> _getRequestParams() const override;
    platform::http::Body _getHTTPStreamBody() override;
    platform::Dictionary _getHeaders() const override;
    HttpConnDelegate* _connectionDelegate() override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;

    void connectionDidSendBodyData(HttpConn& connection, std::int64_t bytesWritten, std::int64_t totalBytesWritten,
                                   std::int64_t totalBytesExpectedToWrite) override;
    void connectionDidReceiveResponse(HttpConn& connection, const platform::http::Response& response) override;

protected:
    const char* addressKey() const override;

private:
    std::int64_t uploadFileId() const;
};

// "POST" of the commit text to the commit address, answering CADelegateCommitUploadFile.
class CATaskCommitUploadFile : public CATaskServiceAddress {
public:
    std::string _getMethod() const override;
    std::optional<std::string> _getRequestParams() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;

protected:
    const char* addressKey() const override;
};

// "GET /getFileDownloadUrl.action", answering CADelegateGetFileDownloadUrl.
class CATaskGetFileDownloadUrl : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /endFileDownloadUrl.action" with the address in "fileDownloadUrl"; answers nobody.
class CATaskEndFileDownloadUrl : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// Ranged "GET" of the download address, answering CADelegateDownloadFileData chunk by chunk.
class CATaskDownloadFileData : public CATaskServiceAddress, public HttpConnDelegate {
public:
    std::optional<std::string> _getRequestParams() const override;
    platform::Dictionary _getHeaders() const override;
    HttpConnDelegate* _connectionDelegate() override;
    double _threadPriority() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;

    void connectionDidReceiveResponse(HttpConn& connection, const platform::http::Response& response) override;
    bool implementsDidReceiveData() const override;
    void connectionDidReceiveData(HttpConn& connection, std::span<const std::uint8_t> data) override;

protected:
    const char* addressKey() const override;
};

// "GET /qos/checkQosAbility.action", answering CADelegateCheckQosAbility.
class CATaskCheckQosAbility : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /qos/startQos.action", answering CADelegateStartQos.
class CATaskStartQos : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /qos/heartbeatQos.action", answering CADelegateHeartbeatQos.
class CATaskHeartbeatQos : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /qos/stopQos.action", answering CADelegateStopQos.
class CATaskStopQos : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /transferReport.action", answering CADelegateTransferReport.
class CATaskTransferReport : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};
