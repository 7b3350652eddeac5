// The starting operations of the listing and information family: facade and block requests.
#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CAParamList.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPI.h"

CV_REGISTER_CLASS(CARespListFiles, "CARespListFiles", "NSObject");
CV_REGISTER_CLASS(CARespListMediaFiles, "CARespListMediaFiles", "NSObject");

namespace {

constexpr std::int32_t kListFiles = 9;
constexpr std::int32_t kListMediaFiles = 10;
constexpr std::int32_t kGetFolderInfo = 11;
constexpr std::int32_t kGetFileInfo = 12;
constexpr std::int32_t kSearchFile = 13;
constexpr std::int32_t kListFilesBlock = 10068;
constexpr std::int32_t kGetFolderInfoBlock = 10069;
constexpr std::int32_t kListMediaFilesBlock = 10070;

const char* truthText(bool value) { return value ? "true" : "false"; }

// The media-type filter travels as a 32-bit number.
std::int32_t mediaType32(const CAReqListFile& request) { return static_cast<std::int32_t>(request.mediaType); }

// The parameters every media-list request starts with; the page follows when one is asked for.
CAParamList mediaListParams(const CAReqListFile& request) {
    CAParamList params;
    params.add("folderId", request.folderId)
        .add("recursive", request.recursive)
        .add("iconOption", request.iconOption)
        .add("mediaType", mediaType32(request))
        .add("mediaAttr", request.mediaAttr);
    return params;
}

}  // namespace

void CARespListFiles::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt64("lastRev", lastRev);
    coder.encodeInt64("role", role);
}

bool CARespListFiles::initWithCoder(platform::KeyedUnarchiver& coder) {
    lastRev = coder.decodeInt64("lastRev");
    role = coder.decodeInt64("role");
    return !coder.failed();
}

// --- Facade

CloudAPI::TaskPtr CloudAPI::listFilesRecursive(std::int64_t folderId, std::int32_t recursive, std::int32_t iconOption,
                                               std::shared_ptr<CADelegateListFiles> delegate) {
    platform::Dictionary params{{"folderId", folderId}, {"recursive", recursive}, {"iconOption", iconOption}};
    return queueTask(kListFiles, std::move(params), std::move(delegate), {}, Priority::High);
}

CloudAPI::TaskPtr CloudAPI::listFiles(const CAReqListFile& request, std::shared_ptr<CADelegateListFiles> delegate) {
    platform::Dictionary context{{"pageNum", request.pageNum}, {"mediaType", request.mediaType}};
    return listFilesContext(request, std::move(context), std::move(delegate));
}

CloudAPI::TaskPtr CloudAPI::listFilesContext(const CAReqListFile& request, platform::Value context,
                                             std::shared_ptr<CADelegateListFiles> delegate) {
    CAParamList params;
    params.add("folderId", request.folderId)
        .add("recursive", request.recursive)
        .add("fileType", request.fileType)
        .add("iconOption", request.iconOption)
        .add("mediaType", mediaType32(request))
        .add("mediaAttr", request.mediaAttr);
    if (request.pageSize != 0) {
        params.add("pageSize", request.pageSize)
            .add("pageNum", request.pageNum)
            .add("orderBy", request.orderBy)
            .add("descending", truthText(request.descending));
    }
    return queueTask(kListFiles, params.take(), std::move(delegate), std::move(context), Priority::High);
}

CloudAPI::TaskPtr CloudAPI::listMediaFiles(const CAReqListFile& request, platform::Value context,
                                           std::shared_ptr<CADelegateListMediaFiles> delegate) {
    CAParamList params = mediaListParams(request);
    if (request.pageSize != 0) params.add("pageSize", request.pageSize).add("pageNum", request.pageNum);
    return queueTask(kListMediaFiles, params.take(), std::move(delegate), std::move(context));
}

CloudAPI::TaskPtr CloudAPI::getFolderInfo(const CAReqFolderInfo& request, platform::Value context,
                                          std::shared_ptr<CADelegateFolderInfo> delegate) {
    CAParamList params;
    params.add("folderId", request.folderId).add("folderPath", request.folderPath);
    return queueTask(kGetFolderInfo, params.take(), std::move(delegate), std::move(context));
}

CloudAPI::TaskPtr CloudAPI::getFileInfo(const CAReqFileInfo& request, std::shared_ptr<CADelegateFileInfo> delegate) {
    platform::Dictionary params{{"fileId", request.fileId}};
    if (request.filePath) params.set("relativePath", *request.filePath);
    params.set("mediaAttr", request.mediaAttr);
    params.set("iconOption", request.iconOption);
    return queueTask(kGetFileInfo, std::move(params), std::move(delegate));
}

CloudAPI::TaskPtr CloudAPI::searchFile(const CAReqSearchFile& request, std::shared_ptr<CADelegateSearchFile> delegate) {
    CAParamList params;
    params.add("folderId", request.folderId)
        .add("recursive", request.recursive)
        .add("fileName", request.fileName.value_or(""))
        .add("fileType", request.fileType)
        .add("mediaType", mediaType32(request))
        .add("mediaAttr", request.mediaAttr)
        .add("iconOption", request.iconOption)
        .add("orderBy", request.orderBy.value_or(""))
        .add("descending", truthText(request.descending));
    if (request.pageSize != 0) params.add("pageSize", request.pageSize).add("pageNum", request.pageNum);
    return queueTask(kSearchFile, params.take(), std::move(delegate));
}

// --- Block requests

CABlockBase::TaskPtr CAListFilesBlock::listFilesApi(const CAReqListFile& request, Block block) {
    CAParamList params;
    params.add("folderId", request.folderId);
    if (request.flag == 1) params.add("flag", 1);
    params.add("recursive", request.recursive)
        .add("fileType", request.fileType)
        .add("iconOption", request.iconOption)
        .add("mediaType", mediaType32(request))
        .add("mediaAttr", request.mediaAttr);
    if (request.pageSize > 0) params.add("pageSize", request.pageSize).add("pageNum", request.pageNum);
    if (request.orderBy && !request.orderBy->empty()) params.add("orderBy", *request.orderBy);
    params.add("descending", truthText(request.descending));
    return getHighPriorityTask(kListFilesBlock, params.take(), recordBlock(std::move(block)));
}

CABlockBase::TaskPtr CAListMediaFilesBlock::listMediaFilesApi(const CAReqListFile& request, Block block) {
    CAParamList params = mediaListParams(request);
    if (request.pageSize > 0) params.add("pageSize", request.pageSize).add("pageNum", request.pageNum);
    return getTask(kListMediaFilesBlock, params.take(), recordBlock(std::move(block)));
}

CABlockBase::TaskPtr CAGetFolderInfoBlock::getFolderInfoApi(const CAReqFolderInfo& request, Block block) {
    CAParamList params;
    params.add("folderId", request.folderId);
    if (request.folderPath && !request.folderPath->empty()) params.add("folderPath", *request.folderPath);
    return getTask(kGetFolderInfoBlock, params.take(), recordBlock(std::move(block)));
}
