// Share operations: share links, sharing with people, cancelling, saving a received share, share
// details. The request and reply records, the callback protocols, the block requests and the task
// classes. The share-list records (CAResSendedFile, CARespBeSharedFile) are in CAShareListTasks.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CABlockBase.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "platform/foundation/keyed_archive.h"

class CARespBeSharedFile;

// --- Requests.

// Keyed-archive keys "fileId" and "shareType" (both 64-bit integers).
class CAReqShareLink : public platform::ArchivableObject {
public:
    std::int64_t fileId = 0;
    std::int32_t shareType = 0;   // 1 extract, 2 public link, 3 private link with an access code, 4 social

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

struct SaveShareFileRequest {
    std::int64_t shareId = 0;                  // sent when above 0
    std::optional<std::string> verifyCode{};   // sent unless blank
    std::optional<std::string> accessCode{};   // sent unless blank
};

struct ActiveShareRequest {
    std::int64_t shareId = 0;   // sent when above 0
};

struct GetShareFileDetailsRequest {
    std::int64_t shareId = -1;   // sent when above 0
};

struct GetBeShareFileDetailsRequest {
    std::int64_t shareId = 0;   // sent when above 0
};

// --- Replies.

// Keyed-archive keys "fileId" and "shareId" (64-bit integers), "url", "accessUrl", "accessCode".
class CARespShareLink : public platform::ArchivableObject {
public:
    std::int64_t fileId = 0;
    std::string url;          // the link
    std::string accessUrl;
    std::string accessCode;   // the code of a private link
    std::int64_t shareId = 0;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// The sharer of a sent share.
class Sharer : public platform::Object {
public:
    std::string userAccount;
    std::string headPortraitUrl;
    std::string nickname;
};

// The receiver of a sent share.
class Receiver : public platform::Object {
public:
    std::string userAccount;
    std::string headPortraitUrl;
    std::string nickname;
};

// The details of a sent share.
class ShareFileDetails : public platform::Object {
public:
    std::int64_t viewCount = 0;
    std::int64_t downCount = 0;
    std::int64_t dumpCount = 0;   // saves into others' spaces
    std::int64_t status = 0;
    std::int64_t shareType = 0;
    std::string shareUrl;
    std::string accessCode;
    std::int64_t reviewStatus = 0;
    std::shared_ptr<Sharer> sharer;       // none when the answer had no details
    std::shared_ptr<Receiver> receiver;   // none when the answer had no details
};

// --- Callback protocols. The first argument is the task, the last the error.

class CADelegateCreateShareLink : public virtual CADelegate {
public:
    // The record is always present (empty when the request failed); shareType is the request's.
    virtual void createShareLinkResponse(CloudAPITask& task, std::shared_ptr<CARespShareLink> shareLink,
                                         std::int32_t shareType, const CloudAPIError& error) {}
};

class CADelegateShareFile : public virtual CADelegate {
public:
    virtual void shareFileResponse(CloudAPITask& task, std::int64_t fileId, const CloudAPIError& error) {}
};

// fileId is the request's, 0 when the share was named by its id.
class CADelegateCancelShareFile : public virtual CADelegate {
public:
    virtual void cancelShareFileResponse(CloudAPITask& task, std::int64_t fileId, const CloudAPIError& error) {}
};

// fileId is always 0: the answer names no file.
class CADelegateBeSharedFileTransfer : public virtual CADelegate {
public:
    virtual void tranShareFileResponse(CloudAPITask& task, std::int64_t fileId, const CloudAPIError& error) {}
};

// --- Block requests. Each returns the queued task.

class CASaveShareFileBlock : public CABlockBase {
public:
    // (the folder the file was saved into, 0 when not known; error)
    using Block = std::function<void(std::int64_t targetFolderId, const CloudAPIError&)>;
    TaskPtr saveShareFileApi(const SaveShareFileRequest& request, Block block);
};

class CAActiveShareBlock : public CABlockBase {
public:
    using Block = std::function<void(const CloudAPIError&)>;
    TaskPtr activeShareApi(const ActiveShareRequest& request, Block block);
};

// The block is called only when the request succeeded.
class CAGetShareFileDetailsBlock : public CABlockBase {
public:
    using Block = std::function<void(std::shared_ptr<ShareFileDetails>)>;
    TaskPtr getShareFileDetailsApi(const GetShareFileDetailsRequest& request, Block block);
};

class CAGetBeShareFileDetailsBlock : public CABlockBase {
public:
    // The record is none when the request failed, empty when the answer held no single record.
    using Block = std::function<void(std::shared_ptr<CARespBeSharedFile>, const CloudAPIError&)>;
    TaskPtr getBeShareFileDetailsApi(const GetBeShareFileDetailsRequest& request, Block block);
};

// --- Tasks.

// "GET /createShareLink.action", answering CADelegateCreateShareLink.
class CATaskCreateShareLink : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /shareFile.action", answering CADelegateShareFile; the answer is not read.
class CATaskShareFile : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /cancelShareFile.action", answering CADelegateCancelShareFile; the answer is not read.
class CATaskCancelShareFile : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /copyShareFile.action", answering CADelegateBeSharedFileTransfer; the answer is not read.
class CATaskBeSharedFileTransfer : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /saveShareFile.action", answering a block with "//saveFileResult/targetFolderId".
class CATaskSaveShareFileBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /activeShare.action", answering a block with the error; the answer is not read.
class CATaskActiveShareBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /getShareFileDetails.action", answering a block with "//shareFileDetails"; success only.
class CATaskGetShareFileDetailsBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /getBeShareFileDetails.action", answering a block with "//beSharedFile".
class CATaskGetBeShareFileDetailsBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};
