// Activity feeds: of all the user's group spaces, of one group space, and of the user's own
// activity. The request and reply records (the reply records are stored by the activity cache as
// keyed archives), the callback protocols and the task classes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "platform/foundation/keyed_archive.h"

class GroupSpaceUser;

// --- Requests.

struct CAReqAllGroupSpaceInfoFile {
    // The page boundary: the empty text for the newest activity, else an activity time stamp in
    // decimal. Absent, the request carries no parameters of its own.
    std::optional<std::string> timeStamp{};
    std::int64_t loadType = 0;   // the caller's kind of load, handed back with the answer
    std::int64_t pageSize = 0;
    std::int64_t pageNum = 0;
};

// The user's own activity.
struct CAReqListCloudDynimac : CAReqAllGroupSpaceInfoFile {};

struct CAReqGetGroupSpaceDynimac : CAReqAllGroupSpaceInfoFile {
    std::int64_t groupSpaceId = 0;
    std::int64_t dynamicType = 0;   // activity type filter; 0: all types
};

// --- Replies.

// One file of an activity. It always counts as a file.
class GroupSpaceFile : public CARespFile {
public:
    std::string filePath;
    std::int64_t dynamicType = 0;
    std::string parentName;   // the parent folder's name
    std::string downLoadUrl;
    std::string groupFilePath;
    std::int64_t isDelete = 0;   // non-zero: deleted since

    bool isFile() const override { return true; }

    // CARespFile's keys, then "Key_GroupSpace_DynamicType", "Key_GroupSpace_FilePath", "parentName",
    // "downloadUrl", "groupFilePath", "isDelete".
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

using GroupSpaceFileList = std::vector<std::shared_ptr<GroupSpaceFile>>;

// One activity of the feeds of all groups, of one group (older form) and of the user's own activity.
class CAResGroupSpaceRecode : public platform::ArchivableObject {
public:
    std::int64_t spaceId = 0;   // the group space
    std::int64_t folderId = 0;
    std::string folderName;
    std::string folderPath;
    std::int64_t dynamicType = 0;   // 1 upload (and unknown), 2 update, 3 rename, 4 copy, 5 move, 6 share, 7 delete
    std::string lastOpTime;         // as the service wrote it
    std::int32_t mediaType = 0;
    std::int64_t amount = 0;        // files involved
    std::shared_ptr<GroupSpaceUser> user;   // who acted
    std::optional<GroupSpaceFileList> files;
    std::string groupFilePath;      // kept by the archive only

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// One activity of the newer one-group feed.
class CAResNewGroupSpaceRecode : public platform::ArchivableObject {
public:
    std::int64_t dynamicId = 0;
    std::string opTime;
    std::int64_t dynamicType = 0;   // 2: a member joined; any other: a file activity
    std::int64_t fileAmount = 0;
    std::shared_ptr<GroupSpaceUser> user;
    std::optional<GroupSpaceFileList> files;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// One page of a feed.
class CAResGroupSpaceFiles : public platform::ArchivableObject {
public:
    std::int64_t maxTimeStamp = 0;   // newest and oldest activity of the page, ms since 1970
    std::int64_t minTimeStamp = 0;
    std::int64_t amount = 0;         // as the service counts
    // CAResGroupSpaceRecode entries, or CAResNewGroupSpaceRecode from the newer one-group feed;
    // absent when the answer had no single "dynamicList".
    std::optional<std::vector<std::shared_ptr<platform::Object>>> files;

    // Numbers as reals under "Key_GroupSpace_MaxTimeStamp", "Key_GroupSpace_MinTimeStamp",
    // "Key_GroupSpace_Amount"; the list under "Key_GroupSpace_List".
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// A page of one group's feed.
class CARespGetGroupSpaceDynimac : public CAResGroupSpaceFiles {
public:
    std::int64_t groupSpaceId = 0;

    // The base's keys, and the group under "Key_GroupSpace_GroupSpaceId" (64-bit integer).
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// --- Callback protocols. `loadType` and `pageSize` are the request's own values (no load type and
// page size 0 when they were not sent).

class CADelegateGetAllGroupSpaceFile : public virtual CADelegate {
public:
    virtual void getAllGroupSpaceFileRes(CloudAPITask& task, std::optional<std::int64_t> loadType,
                                         std::int64_t pageSize, std::shared_ptr<CAResGroupSpaceFiles> resFile,
                                         const CloudAPIError& error) {}
};

class CADelegateGetGroupSpaceDynimac : public virtual CADelegate {
public:
    // The older one-group feed.
    virtual void getGroupSpaceDynimacResponseLoadType(CloudAPITask& task, std::optional<std::int64_t> loadType,
                                                      std::int64_t pageSize,
                                                      std::shared_ptr<CARespGetGroupSpaceDynimac> resFile,
                                                      const CloudAPIError& error) {}
    // The newer one-group feed; the task's context holds "groupSpaceId", "pageNum" and "pageSize".
    virtual void getGroupSpaceDynimacResponseResFile(CloudAPITask& task,
                                                     std::shared_ptr<CARespGetGroupSpaceDynimac> resFile,
                                                     const CloudAPIError& error) {}
};

class CADelegateListCloudDynamic : public virtual CADelegate {
public:
    virtual void listCloudDynamicResponse(CloudAPITask& task, std::optional<std::int64_t> loadType,
                                          std::int64_t pageSize, std::shared_ptr<CAResGroupSpaceFiles> resFile,
                                          const CloudAPIError& error) {}
};

// --- Tasks. All "GET".

// "/listGroupSpaceDynamic.action", answering CADelegateGetAllGroupSpaceFile.
class CATaskGetAllGroupSpaceInfo : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;

protected:
    // The page of an answer whose top element is "//<top>" and whose list sits below the root
    // element; none (with 3002 when the element is not single) unless the exchange succeeded.
    std::shared_ptr<CAResGroupSpaceFiles> readFeed(const platform::XmlNode* root, std::string_view top,
                                                   CloudAPIError& error) const;
    std::optional<std::int64_t> loadTypeParam() const;
    std::int64_t pageSizeParam() const;
};

// "/v2group/listGroupSpaceDynamic.action".
class CATaskNewGetAllGroupSpaceInfo : public CATaskGetAllGroupSpaceInfo {
public:
    std::string _getRequestURI() const override;
};

// "/getGroupSpaceDynamic.action", answering getGroupSpaceDynimacResponseLoadType.
class CATaskGetGroupSpaceDynimac : public CATaskGetAllGroupSpaceInfo {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/v2group/getGroupSpaceDynamic.action", answering getGroupSpaceDynimacResponseResFile with
// CAResNewGroupSpaceRecode entries.
class CATaskNewGetOneGroupSpaceDynimac : public CATaskGetGroupSpaceDynimac {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/listCloudDynamic.action", answering CADelegateListCloudDynamic.
class CATaskListCloudDynamic : public CATaskGetAllGroupSpaceInfo {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};
