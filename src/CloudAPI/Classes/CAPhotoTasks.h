// Cloud albums and the photo timeline: the request and reply records, the block requests and the
// task classes. The photo, cover, album and timeline records themselves are in CAPhotoRecords.h.
// Every operation is a block request: it returns the queued task, and its block (when set) runs on
// the queue's worker thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CABlockBase.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "platform/foundation/keyed_archive.h"

class CARespPhotoFile;
class CARespPhotoCoverFile;
class CARespAlbumCoverFile;
class CARespAlbumInfo;
class CARespTimeStructure;
class CARespGetPhotoOpenState;

// Photo file ids; sent as one text, the ids in decimal joined with ";".
using CAPhotoIdList = std::vector<std::int64_t>;

// --- Album requests. Plain values: set what the request needs.

struct CAReqGetAlbumList {
    std::int64_t pageNum = 0;
    std::int64_t pageSize = 0;
};

struct CAReqCreateAlbum {
    std::optional<std::string> name{};   // none is sent as the empty text
    std::optional<std::string> memo{};
};

struct CAModifyAlbumInfoRequest {
    std::int64_t albumId = 0;
    std::optional<std::string> name{};   // sent only when not empty
    std::optional<std::string> memo{};   // sent only when present; an empty one becomes " "
};

struct CASetAlbumCoverRequest {
    std::int64_t albumId = 0;
    std::int64_t phFileId = 0;
};

struct CAReqAlbumCoverList {
    std::int64_t albumId = 0;
    std::optional<std::string> beginDate{};   // the period's bounds as the caller writes them
    std::optional<std::string> endDate{};
    std::int64_t timeType = 0;
};

struct CAListAlbumFileRequest {
    std::optional<platform::Date> beginDate{};
    std::optional<platform::Date> endDate{};
    std::int64_t albumId = 0;
    std::int64_t phType = 0;
    std::int64_t pageNum = 0;    // 0: not sent
    std::int64_t pageSize = 0;   // 0: not sent
};

struct CAAddFileToAlbumRequest {
    std::int64_t albumId = 0;
    std::optional<CAPhotoIdList> phFileIdList{};
};

struct CAMoveAlbumFileRequest {
    std::int64_t sourceAlbumId = 0;
    std::int64_t targetAlbumId = 0;
    std::optional<CAPhotoIdList> phFileIdList{};
};

struct CARemoveAlbumFileRequest {
    std::int64_t albumId = 0;
    std::optional<CAPhotoIdList> phFileIdList{};
};

struct CARelatedToAlbum {
    std::int64_t phFileId = 0;
    std::int64_t albumId = 0;
};

// --- Timeline requests.

struct CAGetTimeStructureResquest {
    std::optional<platform::Date> beginDate{};
    std::optional<platform::Date> endDate{};
};

struct CAReqGetPhotoFileList {
    std::optional<platform::Date> beginDate{};
    std::optional<platform::Date> endDate{};
    std::int64_t phType = 0;   // the kind of photos (passed through)
    std::int64_t pageNum = 0;
    std::int64_t pageSize = 0;
};

struct CAReqGetListPhotoCover {
    std::optional<platform::Date> beginDate{};
    std::optional<platform::Date> endDate{};
    std::int64_t timeType = 0;   // the kind of period a cover stands for (passed through)
};

struct CAReqSetShootTime {
    std::optional<std::string> phFileIdList{};   // the photo ids in decimal joined with ";"
    std::optional<platform::Date> shootTime{};   // none: only the ids are sent
};

// --- Replies. The lists are empty on creation.

class CARespGetAlbumList : public platform::Object {
public:
    std::int64_t count = 0;   // the albums the service reports
    std::vector<std::shared_ptr<CARespAlbumInfo>> albumArray;
};

// Archive keys "count" and "albumFileList".
class CAAlbumFileList : public platform::ArchivableObject {
public:
    std::int64_t count = 0;
    std::vector<std::shared_ptr<CARespPhotoFile>> albumFileList;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

class CARespAlbumPhotoCoverList : public platform::Object {
public:
    std::int64_t count = 0;
    std::vector<std::shared_ptr<CARespAlbumCoverFile>> albumCoverFileList;
};

class CARespGetPhotoFileList : public platform::Object {
public:
    std::int64_t count = 0;   // the photos the service reports for the request
    std::vector<std::shared_ptr<CARespPhotoFile>> photoFileArray;
};

class CARespGetListPhotoCover : public platform::Object {
public:
    std::int64_t count = 0;
    std::vector<std::shared_ptr<CARespPhotoCoverFile>> coverFileArray;
};

using CATimeStructureList = std::vector<std::shared_ptr<CARespTimeStructure>>;

// A block that hears only the outcome (code 0: done).
using CAPhotoErrorBlock = std::function<void(const CloudAPIError&)>;

// --- Album block requests.

class CAGetAlbumListBlock : public CABlockBase {
public:
    // The record is always given (empty on failure).
    using Block = std::function<void(std::shared_ptr<CARespGetAlbumList>, const CloudAPIError&)>;
    TaskPtr getAlbumList(const CAReqGetAlbumList& request, Block block);
};

class CAGetAlbumInfoBlock : public CABlockBase {
public:
    // No record on failure.
    using Block = std::function<void(std::shared_ptr<CARespAlbumInfo>, const CloudAPIError&)>;
    TaskPtr getAlbumInfo(std::int64_t albumId, Block block);
};

class CACreateAlbumBlock : public CABlockBase {
public:
    // The record is always given (empty on failure).
    using Block = std::function<void(std::shared_ptr<CARespAlbumInfo>, const CloudAPIError&)>;
    TaskPtr createAlbum(const CAReqCreateAlbum& request, Block block);
};

class CADelAlbumBlock : public CABlockBase {
public:
    TaskPtr delAlbum(std::int64_t albumId, CAPhotoErrorBlock block);
};

class CAModifyAlbumInfoBlock : public CABlockBase {
public:
    // Writes the blank memo into `request` (see CAModifyAlbumInfoRequest).
    TaskPtr modifyAlbumInfo(CAModifyAlbumInfoRequest& request, CAPhotoErrorBlock block);
};

class CASetAlbumCoverBlock : public CABlockBase {
public:
    TaskPtr setAlbumCover(const CASetAlbumCoverRequest& request, CAPhotoErrorBlock block);
};

class CAGetAlbumCouverListBlock : public CABlockBase {
public:
    // The record is always given (empty on failure).
    using Block = std::function<void(std::shared_ptr<CARespAlbumPhotoCoverList>, const CloudAPIError&)>;
    TaskPtr getAlbumCouverList(const CAReqAlbumCoverList& request, Block block);
};

class CAListAlbumFileBlock : public CABlockBase {
public:
    // No record on a service or transport error; an empty one when the answer lacked its list.
    using Block = std::function<void(std::shared_ptr<CAAlbumFileList>, const CloudAPIError&)>;
    TaskPtr getListAlbumFile(const CAListAlbumFileRequest& request, Block block);
};

class CAAddFileToAlbumBlock : public CABlockBase {
public:
    TaskPtr addFileToAlbum(const CAAddFileToAlbumRequest& request, CAPhotoErrorBlock block);
};

class CAMoveAlbumFileBlock : public CABlockBase {
public:
    TaskPtr moveAlbumFile(const CAMoveAlbumFileRequest& request, CAPhotoErrorBlock block);
};

class CARemoveAlbumFileBlock : public CABlockBase {
public:
    TaskPtr removeAlbumFile(const CARemoveAlbumFileRequest& request, CAPhotoErrorBlock block);
};

class CARelatedToAlbumBlock : public CABlockBase {
public:
    TaskPtr relatedToAlbum(const CARelatedToAlbum& request, CAPhotoErrorBlock block);
};

// --- Timeline block requests.

class CAGetTimeStructureBlock : public CABlockBase {
public:
    // No list on failure.
    using Block = std::function<void(std::optional<CATimeStructureList>, const CloudAPIError&)>;
    TaskPtr getTimeStructure(const CAGetTimeStructureResquest& request, Block block);
};

class CAGetListPhotoFileBlcok : public CABlockBase {
public:
    // The record is always given (empty on failure).
    using Block = std::function<void(std::shared_ptr<CARespGetPhotoFileList>, const CloudAPIError&)>;
    TaskPtr getPhotoFileList(const CAReqGetPhotoFileList& request, Block block);
};

class CAGetListPhotoCoverBlock : public CABlockBase {
public:
    // The record is always given (empty on failure).
    using Block = std::function<void(std::shared_ptr<CARespGetListPhotoCover>, const CloudAPIError&)>;
    TaskPtr getListPhotoCover(const CAReqGetListPhotoCover& request, Block block);
};

class CASetShootTimeBlock : public CABlockBase {
public:
    TaskPtr setShootTime(const CAReqSetShootTime& request, CAPhotoErrorBlock block);
};

class CAGetPhotoOpenStateBlock : public CABlockBase {
public:
    // The record is always given (empty on failure).
    using Block = std::function<void(std::shared_ptr<CARespGetPhotoOpenState>, const CloudAPIError&)>;
    TaskPtr getPhotoOpenLog(Block block);
};

// --- Tasks: "GET" with the session; each answers its block with (record or list, error).

#define CA_PHOTO_TASK(Name)                                                                       \
    class Name : public CloudAPITask {                                                            \
    public:                                                                                       \
        std::string _getRequestURI() const override;                                              \
        void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override; \
    }

CA_PHOTO_TASK(CATaskGetAlbumListBlock);        // "/photo/listAlbum.action"
CA_PHOTO_TASK(CATaskGetAlbumInfoBlock);        // "/photo/getAlbumInfo.action"
CA_PHOTO_TASK(CATaskCreateAlbumBlock);         // "/photo/createAlbum.action"
CA_PHOTO_TASK(CATaskDelAlbumBlock);            // "/photo/delAlbum.action"
CA_PHOTO_TASK(CATaskModifyAlbumInfoBlock);     // "/photo/modifyAlbumInfo.action"
CA_PHOTO_TASK(CATaskSetAlbumCoverBlock);       // "/photo/setAlbumCover.action"
CA_PHOTO_TASK(CATaskGetAlbumCoverListBlock);   // "/photo/listAlbumCover.action"
CA_PHOTO_TASK(CATaskListAlbumFileBlock);       // "/photo/listAlbumFile.action"
CA_PHOTO_TASK(CATaskAddFileToAlbumBlock);      // "/photo/addFileToAlbum.action"
CA_PHOTO_TASK(CATaskMoveAlbumFileBlock);       // "/photo/moveAlbumFile.action"
CA_PHOTO_TASK(CATaskRemoveAlbumFileBlock);     // "/photo/removeAlbumFile.action"
CA_PHOTO_TASK(CATaskRelatedToAlbumBlock);      // "/photo/relatedToAlbum.action"
CA_PHOTO_TASK(CATaskGetTimeStructure);         // "/photo/getTimeStructure.action"
CA_PHOTO_TASK(CATaskGetListPhotoFileBlock);    // "/photo/listPhotoFile.action"
CA_PHOTO_TASK(CATaskGetListPhotoCoverBlock);   // "/photo/listPhotoCover.action"
CA_PHOTO_TASK(CATaskSetShootTimeBlock);        // "/photo/setShootTime.action"
CA_PHOTO_TASK(CATaskGetPhotoOpenStateBlock);   // "/photo/getPhotoOpenLog.action"

#undef CA_PHOTO_TASK
