// Share lists: what the user shared (sent shares), what others shared with the user (received
// shares) and the contents of a shared folder. The request and reply records, the callback
// protocols, the block requests and the task classes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CARespFile.h"

// --- Requests. Plain values: set what the request needs.

struct CAReqListShareFile {
    std::int64_t pageNum = 0;
    std::int64_t pageSize = 0;     // the page is sent only when both are above 0
    std::int32_t iconOption = 0;   // passed through; the facade's short forms use 13
};

struct CAReqListBeSharedFile : CAReqListShareFile {};

// A folder inside a share: the folder-list request plus the share it is reached through.
struct CAReqListShareDirFile : CAReqListFile {
    std::int64_t shareId = 0;
};

// --- Replies.

// One sent share. Keyed-archive keys: the base's plus "shareDate", "shareType" (a number object),
// "shareId", "activeState" and "reviewStatus".
class CAResSendedFile : public CARespFile {
public:
    std::optional<platform::Date> shareDate;
    std::int64_t shareId = 0;
    std::int64_t shareType = 0;      // 1 link, 2 public, 3 social
    std::int64_t activeState = 0;    // the share's status; 2 waits for activation
    std::int64_t reviewStatus = 0;   // 0 under review, 1 passed, 2 rejected

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// One received share. Keyed-archive keys: the base's plus "ownerAccount", "shareDate",
// "fileDownloadUrl", "owner", "isFolder" and "shareId"; userInfo is not archived.
class CARespBeSharedFile : public CARespFile {
public:
    std::string ownerAccount;   // the sharer's account
    std::optional<platform::Date> shareDate;
    bool isFolder = false;
    std::string fileDownloadUrl;
    std::string owner;          // the sharer's name
    std::int64_t shareId = 0;
    // Any object attached to the record and kept with it (the received-share list keeps the
    // sharer's user record here).
    std::shared_ptr<platform::Object> userInfo;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

using CASendedFileList = std::vector<std::shared_ptr<CAResSendedFile>>;
using CABeSharedFileList = std::vector<std::shared_ptr<CARespBeSharedFile>>;

// --- Callback protocols. The first argument is the task, the last the error; the list is absent
// when the request failed.

class CADelegateListShareFiles : public virtual CADelegate {
public:
    virtual void listShareFileResponse(CloudAPITask& task, const std::optional<CASendedFileList>& shareFileList,
                                       const CloudAPIError& error) {}
};

class CADelegateListBeSharedFiles : public virtual CADelegate {
public:
    virtual void listBeSharedFileResponse(CloudAPITask& task, const std::optional<CABeSharedFileList>& beSharedFileList,
                                          const CloudAPIError& error) {}
};

// --- Block requests. Each returns the queued task.

class CAListShareFilesBlock : public CABlockBase {
public:
    using Block = std::function<void(const std::optional<CASendedFileList>&, const CloudAPIError&)>;
    TaskPtr listShareFilesApi(const CAReqListShareFile& request, bool includeFolder, Block block);
};

class CAListBeSharedFilesBlock : public CABlockBase {
public:
    using Block = std::function<void(const std::optional<CABeSharedFileList>&, const CloudAPIError&)>;
    TaskPtr listBeSharedFilesApi(const CAReqListBeSharedFile& request, bool includeFolder, Block block);
};

// Answers as CAListFilesBlock, every entry marked for download through the share.
class CAListShareDirFilesBlock : public CABlockBase {
public:
    TaskPtr listShareDirFilesApi(const CAReqListShareDirFile& request, CAListFilesBlock::Block block);
};

// --- Tasks.

// "GET /listShareFiles.action", answering CADelegateListShareFiles.
class CATaskListShareFiles : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /listBeSharedFiles.action", answering CADelegateListBeSharedFiles.
class CATaskListBeSharedFiles : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /listShareFilesDir.action", answering CADelegateListFiles as the folder list does.
class CATaskListShareDirFiles : public CATaskListFiles {
public:
    std::string _getRequestURI() const override;
};

// "GET /listShareFiles.action", answering a block with the sent shares.
class CATaskListShareFilesBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /listBeSharedFiles.action", answering a block with the received shares.
class CATaskListBeSharedFilesBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /listShareFilesDir.action", answering a block as the block folder list does.
class CATaskListShareDirFilesBlock : public CATaskListFilesBlock {
public:
    std::string _getRequestURI() const override;
};
