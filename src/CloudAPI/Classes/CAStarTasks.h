// Starred files: the request and reply records, the callback protocols and the task classes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "platform/foundation/keyed_archive.h"

// Keyed-archive key "fileId".
class CAReqStarBase : public platform::ArchivableObject {
public:
    std::int64_t fileId = 0;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// Keyed-archive keys are the field names; the direction is stored as an object.
class CAReqGetStarFileList : public platform::ArchivableObject {
public:
    std::int64_t pageSize = 0;
    std::int64_t pageNum = 0;
    std::int64_t fileType = 0;
    std::int64_t iconOption = 0;
    std::int64_t orderFieldType = 0;              // the sort field, by the service's number
    std::optional<std::string> orderOrietation;   // "ASC" or "DESC"; absent: not sent

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// The starred list: the entries in `fileList`, the list's revision in `rev`.
class CARespGetStarFileList : public CARespFile {
public:
    std::int64_t count = 0;   // not filled by the list operation
};

// --- Callback protocols. The first argument is the task, the last the error.

class CADelegateSetStarFile : public virtual CADelegate {
public:
    virtual void setStarFileResponse(CloudAPITask& task, std::int64_t fileId, const CloudAPIError& error) {}
};

class CADelegateCancelStarFile : public virtual CADelegate {
public:
    virtual void cancelStarFileResponse(CloudAPITask& task, std::int64_t fileId, const CloudAPIError& error) {}
};

class CADelegateGetStarFileList : public virtual CADelegate {
public:
    virtual void getStarFileListResponse(CloudAPITask& task, std::shared_ptr<CARespGetStarFileList> respFile,
                                         const CloudAPIError& error) {}
};

// --- Tasks, all sent with "POST".

class CAStarTask : public CloudAPITask {
public:
    std::string _getMethod() const override;
};

// "/setStarFile.action", answering CADelegateSetStarFile; the answer is not read.
class CATaskSetStarFile : public CAStarTask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/cancelStarFile.action", answering CADelegateCancelStarFile; the answer is not read.
class CATaskCancelStarFile : public CAStarTask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/getStarFileList.action", answering CADelegateGetStarFileList with the "fileList" element read.
class CATaskGetStarFileList : public CAStarTask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};
