// Task registrations and the block requests for cloud albums and the photo timeline.
#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAParamList.h"
#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CAPhotoTasks.h"
#include "CloudAPITaskFactory.h"

CV_REGISTER_CLASS(CATaskGetAlbumListBlock, "CATaskGetAlbumListBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetAlbumInfoBlock, "CATaskGetAlbumInfoBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskCreateAlbumBlock, "CATaskCreateAlbumBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskDelAlbumBlock, "CATaskDelAlbumBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskModifyAlbumInfoBlock, "CATaskModifyAlbumInfoBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskSetAlbumCoverBlock, "CATaskSetAlbumCoverBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetAlbumCoverListBlock, "CATaskGetAlbumCoverListBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskListAlbumFileBlock, "CATaskListAlbumFileBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskAddFileToAlbumBlock, "CATaskAddFileToAlbumBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskMoveAlbumFileBlock, "CATaskMoveAlbumFileBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskRemoveAlbumFileBlock, "CATaskRemoveAlbumFileBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskRelatedToAlbumBlock, "CATaskRelatedToAlbumBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetTimeStructure, "CATaskGetTimeStructure", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetListPhotoFileBlock, "CATaskGetListPhotoFileBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetListPhotoCoverBlock, "CATaskGetListPhotoCoverBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskSetShootTimeBlock, "CATaskSetShootTimeBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetPhotoOpenStateBlock, "CATaskGetPhotoOpenStateBlock", "CloudAPITask");
CV_REGISTER_CLASS(CARespGetAlbumList, "CARespGetAlbumList", "NSObject");
CV_REGISTER_CLASS(CAAlbumFileList, "CAAlbumFileList", "NSObject");
CV_REGISTER_CLASS(CARespAlbumPhotoCoverList, "CARespAlbumPhotoCoverList", "NSObject");
CV_REGISTER_CLASS(CARespGetPhotoFileList, "CARespGetPhotoFileList", "NSObject");
CV_REGISTER_CLASS(CARespGetListPhotoCover, "CARespGetListPhotoCover", "NSObject");

namespace {

constexpr std::int32_t kMoveAlbumFile = 10078;
constexpr std::int32_t kRemoveAlbumFile = 10079;
constexpr std::int32_t kAddFileToAlbum = 10080;
constexpr std::int32_t kSetAlbumCover = 10081;
constexpr std::int32_t kDelAlbum = 10082;
constexpr std::int32_t kModifyAlbumInfo = 10083;
constexpr std::int32_t kGetAlbumInfo = 10084;
constexpr std::int32_t kListAlbumFile = 10085;
constexpr std::int32_t kGetPhotoOpenState = 10086;
constexpr std::int32_t kGetListPhotoFile = 10087;
constexpr std::int32_t kCreateAlbum = 10088;
constexpr std::int32_t kGetListPhotoCover = 10089;
constexpr std::int32_t kGetAlbumCoverList = 10090;
constexpr std::int32_t kGetAlbumList = 10091;
constexpr std::int32_t kSetShootTime = 10092;
constexpr std::int32_t kGetTimeStructure = 10093;
constexpr std::int32_t kRelatedToAlbum = 10095;

// The ids in decimal joined with ";"; no list gives the empty text.
std::string joinedIds(const std::optional<CAPhotoIdList>& ids) {
    std::string text;
    if (!ids) return text;
    for (const std::int64_t id : *ids) {
        if (!text.empty()) text += ';';
        text += std::to_string(id);
    }
    return text;
}

// A date as the service's date-time or short date; no date gives the empty text.
std::string dateTimeText(const std::optional<platform::Date>& date) { return APIUtil::stringFromDate(date).value_or(""); }
std::string shortDateText(const std::optional<platform::Date>& date) {
    return APIUtil::stringFromDateShort(date).value_or("");
}

CABlockBase::Completion errorBlock(CAPhotoErrorBlock block) {
    if (!block) return {};
    return [block = std::move(block)](const platform::Value&, const CloudAPIError& error) { block(error); };
}

}  // namespace

std::span<const CATaskRegistration> photoTaskRegistrations() {
    static constexpr CATaskRegistration kTasks[] = {
        {kMoveAlbumFile, "CATaskMoveAlbumFileBlock"},
        {kRemoveAlbumFile, "CATaskRemoveAlbumFileBlock"},
        {kAddFileToAlbum, "CATaskAddFileToAlbumBlock"},
        {kSetAlbumCover, "CATaskSetAlbumCoverBlock"},
        {kDelAlbum, "CATaskDelAlbumBlock"},
        {kModifyAlbumInfo, "CATaskModifyAlbumInfoBlock"},
        {kGetAlbumInfo, "CATaskGetAlbumInfoBlock"},
        {kListAlbumFile, "CATaskListAlbumFileBlock"},
        {kGetPhotoOpenState, "CATaskGetPhotoOpenStateBlock"},
        {kGetListPhotoFile, "CATaskGetListPhotoFileBlock"},
        {kCreateAlbum, "CATaskCreateAlbumBlock"},
        {kGetListPhotoCover, "CATaskGetListPhotoCoverBlock"},
        {kGetAlbumCoverList, "CATaskGetAlbumCoverListBlock"},
        {kGetAlbumList, "CATaskGetAlbumListBlock"},
        {kSetShootTime, "CATaskSetShootTimeBlock"},
        {kGetTimeStructure, "CATaskGetTimeStructure"},
        {kRelatedToAlbum, "CATaskRelatedToAlbumBlock"},
    };
    return kTasks;
}

// --- Albums

CABlockBase::TaskPtr CAGetAlbumListBlock::getAlbumList(const CAReqGetAlbumList& request, Block block) {
    platform::Dictionary params{{"pageNum", request.pageNum}, {"pageSize", request.pageSize}};
    return getTask(kGetAlbumList, std::move(params), recordBlock(std::move(block)));
}

CABlockBase::TaskPtr CAGetAlbumInfoBlock::getAlbumInfo(std::int64_t albumId, Block block) {
    return getTask(kGetAlbumInfo, {{"albumId", albumId}}, recordBlock(std::move(block)));
}

CABlockBase::TaskPtr CACreateAlbumBlock::createAlbum(const CAReqCreateAlbum& request, Block block) {
    platform::Dictionary params{{"name", request.name.value_or("")}, {"memo", request.memo.value_or("")}};
    return getTask(kCreateAlbum, std::move(params), recordBlock(std::move(block)));
}

CABlockBase::TaskPtr CADelAlbumBlock::delAlbum(std::int64_t albumId, CAPhotoErrorBlock block) {
    return getTask(kDelAlbum, {{"albumId", albumId}}, errorBlock(std::move(block)));
}

CABlockBase::TaskPtr CAModifyAlbumInfoBlock::modifyAlbumInfo(CAModifyAlbumInfoRequest& request, CAPhotoErrorBlock block) {
    platform::Dictionary params{{"albumId", request.albumId}};
    if (request.name && !request.name->empty()) params.set("name", *request.name);
    if (request.memo) {
        // An emptied description travels as one blank.
        if (request.memo->empty()) request.memo->assign(1, ' ');
        params.set("memo", *request.memo);
    }
    return getTask(kModifyAlbumInfo, std::move(params), errorBlock(std::move(block)));
}

CABlockBase::TaskPtr CASetAlbumCoverBlock::setAlbumCover(const CASetAlbumCoverRequest& request, CAPhotoErrorBlock block) {
    platform::Dictionary params{{"albumId", request.albumId}, {"phFileId", request.phFileId}};
    return getTask(kSetAlbumCover, std::move(params), errorBlock(std::move(block)));
}

CABlockBase::TaskPtr CAGetAlbumCouverListBlock::getAlbumCouverList(const CAReqAlbumCoverList& request, Block block) {
    platform::Dictionary params{{"albumId", request.albumId},
                                {"timeType", request.timeType},
                                {"beginDate", request.beginDate.value_or("")},
                                {"endDate", request.endDate.value_or("")}};
    return getTask(kGetAlbumCoverList, std::move(params), recordBlock(std::move(block)));
}

CABlockBase::TaskPtr CAListAlbumFileBlock::getListAlbumFile(const CAListAlbumFileRequest& request, Block block) {
    platform::Dictionary params{{"beginDate", dateTimeText(request.beginDate)},
                                {"endDate", dateTimeText(request.endDate)},
                                {"albumId", request.albumId},
                                {"phType", request.phType}};
    if (request.pageNum != 0) params.set("pageNum", request.pageNum);
    if (request.pageSize != 0) params.set("pageSize", request.pageSize);
    return getTask(kListAlbumFile, std::move(params), recordBlock(std::move(block)));
}

CABlockBase::TaskPtr CAAddFileToAlbumBlock::addFileToAlbum(const CAAddFileToAlbumRequest& request,
                                                           CAPhotoErrorBlock block) {
    platform::Dictionary params{{"albumId", request.albumId}, {"phFileIdList", joinedIds(request.phFileIdList)}};
    return getTask(kAddFileToAlbum, std::move(params), errorBlock(std::move(block)));
}

CABlockBase::TaskPtr CAMoveAlbumFileBlock::moveAlbumFile(const CAMoveAlbumFileRequest& request, CAPhotoErrorBlock block) {
    platform::Dictionary params{{"sourceAlbumId", request.sourceAlbumId},
                                {"targetAlbumId", request.targetAlbumId},
                                {"phFileIdList", joinedIds(request.phFileIdList)}};
    return getTask(kMoveAlbumFile, std::move(params), errorBlock(std::move(block)));
}

CABlockBase::TaskPtr CARemoveAlbumFileBlock::removeAlbumFile(const CARemoveAlbumFileRequest& request,
                                                             CAPhotoErrorBlock block) {
    platform::Dictionary params{{"albumId", request.albumId}, {"phFileIdList", joinedIds(request.phFileIdList)}};
    return getTask(kRemoveAlbumFile, std::move(params), errorBlock(std::move(block)));
}

CABlockBase::TaskPtr CARelatedToAlbumBlock::relatedToAlbum(const CARelatedToAlbum& request, CAPhotoErrorBlock block) {
    platform::Dictionary params{{"phFileId", request.phFileId}, {"albumId", request.albumId}};
    return getTask(kRelatedToAlbum, std::move(params), errorBlock(std::move(block)));
}

// --- Timeline

CABlockBase::TaskPtr CAGetTimeStructureBlock::getTimeStructure(const CAGetTimeStructureResquest& request, Block block) {
    platform::Dictionary params{{"beginDate", shortDateText(request.beginDate)},
                                {"endDate", shortDateText(request.endDate)}};
    Completion completion;
    if (block) {
        completion = [block = std::move(block)](const platform::Value& result, const CloudAPIError& error) {
            std::optional<CATimeStructureList> days;
            if (const auto* list = result.asArray()) {
                days.emplace();
                for (const auto& day : *list) days->push_back(day.asObject<CARespTimeStructure>());
            }
            block(std::move(days), error);
        };
    }
    return getTask(kGetTimeStructure, std::move(params), std::move(completion));
}

CABlockBase::TaskPtr CAGetListPhotoFileBlcok::getPhotoFileList(const CAReqGetPhotoFileList& request, Block block) {
    platform::Dictionary params{{"phType", request.phType},
                                {"pageNum", request.pageNum},
                                {"pageSize", request.pageSize},
                                {"beginDate", dateTimeText(request.beginDate)},
                                {"endDate", dateTimeText(request.endDate)}};
    return getTask(kGetListPhotoFile, std::move(params), recordBlock(std::move(block)));
}

CABlockBase::TaskPtr CAGetListPhotoCoverBlock::getListPhotoCover(const CAReqGetListPhotoCover& request, Block block) {
    platform::Dictionary params{{"timeType", request.timeType},
                                {"beginDate", shortDateText(request.beginDate)},
                                {"endDate", shortDateText(request.endDate)}};
    return getTask(kGetListPhotoCover, std::move(params), recordBlock(std::move(block)));
}

CABlockBase::TaskPtr CASetShootTimeBlock::setShootTime(const CAReqSetShootTime& request, CAPhotoErrorBlock block) {
    CAParamList params;
    params.add("phFileIdList", request.phFileIdList.value_or("")).add("shootTime", APIUtil::stringFromDate(request.shootTime));
    return getTask(kSetShootTime, params.take(), errorBlock(std::move(block)));
}

CABlockBase::TaskPtr CAGetPhotoOpenStateBlock::getPhotoOpenLog(Block block) {
    return getTask(kGetPhotoOpenState, {}, recordBlock(std::move(block)));
}
