// Facade operations and task registrations for file and folder changes.
#include "CAFacadeFileChanges.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAFileChangeTasks.h"
#include "CloudAPI/Classes/CAParamList.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAStarTasks.h"
#include "CloudAPITaskFactory.h"

// Turns file and folder changes into a task code plus a dictionary of parameters, and passes both
// on to be run. The facade methods go through caQueueTask and answer to a delegate, while the
// block classes go through getTask and answer to a completion made from the caller's block. The
// numeric code ties the halves together: a call names the code, and the registration table pairs
// that code with the name of a task class registered at the top. A new operation therefore needs a
// class registration, a code, a table row and a calling method that agree with one another.
CV_REGISTER_CLASS(CATaskCreateFolder, "CATaskCreateFolder", "CloudAPITask");
CV_REGISTER_CLASS(CATaskRenameFolder, "CATaskRenameFolder", "CloudAPITask");
CV_REGISTER_CLASS(CATaskRenameFile, "CATaskRenameFile", "CloudAPITask");
CV_REGISTER_CLASS(CATaskCopyFile, "CATaskCopyFile", "CloudAPITask");
CV_REGISTER_CLASS(CATaskMoveFolder, "CATaskMoveFolder", "CloudAPITask");
CV_REGISTER_CLASS(CATaskMoveFile, "CATaskMoveFile", "CloudAPITask");
CV_REGISTER_CLASS(CATaskMoveFolderBlock, "CATaskMoveFolderBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskMoveFileBlock, "CATaskMoveFileBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskBatchMoveFileBlock, "CATaskBatchMoveFileBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskBatchDeleteFileBlock, "CATaskBatchDeleteFileBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskBatchSaveFileBlock, "CATaskBatchSaveFileBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskDeleteFolder, "CATaskDeleteFolder", "CloudAPITask");
CV_REGISTER_CLASS(CATaskDeleteFile, "CATaskDeleteFile", "CloudAPITask");
CV_REGISTER_CLASS(CATaskSetStarFile, "CATaskSetStarFile", "CloudAPITask");
CV_REGISTER_CLASS(CATaskCancelStarFile, "CATaskCancelStarFile", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetStarFileList, "CATaskGetStarFileList", "CloudAPITask");
// These three are records, not tasks, so they are registered under other base names and have no
// row in the code table.
CV_REGISTER_CLASS(CAReqStarBase, "CAReqStarBase", "NSObject");
CV_REGISTER_CLASS(CAReqGetStarFileList, "CAReqGetStarFileList", "NSObject");
CV_REGISTER_CLASS(CARespGetStarFileList, "CARespGetStarFileList", "CARespFile");

namespace {

// The codes appear both in the registration table and in the calls below, so a changed or reused
// number affects which task class a call is matched with. A move has two codes per item kind: 24
// and 10098 for a folder, 25 and 10097 for a file, the larger one being for the block form.
constexpr std::int32_t kCreateFolder = 16;
constexpr std::int32_t kRenameFolder = 21;
constexpr std::int32_t kRenameFile = 22;
constexpr std::int32_t kCopyFile = 23;
constexpr std::int32_t kMoveFolder = 24;
constexpr std::int32_t kMoveFile = 25;
constexpr std::int32_t kMoveFolderBlock = 10098;
constexpr std::int32_t kMoveFileBlock = 10097;
constexpr std::int32_t kDeleteFolder = 26;
constexpr std::int32_t kDeleteFile = 27;
constexpr std::int32_t kBatchMoveFileBlock = 10050;
constexpr std::int32_t kBatchDeleteFileBlock = 10051;
constexpr std::int32_t kBatchSaveFileBlock = 10061;
constexpr std::int32_t kSetStarFile = 10013;
constexpr std::int32_t kGetStarFileList = 10014;
constexpr std::int32_t kCancelStarFile = 10015;

// The parameters of a move: the item, where to, and the new name (the empty text when none).
platform::Dictionary moveParams(const char* idKey, std::int64_t id, std::int64_t destParentFolderId,
                                const char* nameKey, const std::optional<std::string>& name) {
    // The name key is present even when no name was given. For example, moving file 5 to folder 9
    // without a name gives fileId 5, destParentFolderId 9 and destFileName "". The two key
    // arguments are what let files and folders share this helper.
    return {{idKey, id}, {"destParentFolderId", destParentFolderId}, {nameKey, name.value_or("")}};
}

// A completion that hands the caller's block the error only.
CABlockBase::Completion errorBlock(std::function<void(const CloudAPIError&)> block) {
    // An empty block has to stay an empty completion. Wrapped in the lambda it would look
    // callable, and calling it would throw std::bad_function_call.
    if (!block) return {};
    // The block is moved into the lambda, so it lives as long as the completion does. The answer's
    // value is dropped here.
    return [block = std::move(block)](const platform::Value&, const CloudAPIError& error) { block(error); };
}

// Sets `key` to the text unless it is blank.
void addUnlessBlank(platform::Dictionary& params, const char* key, const std::optional<std::string>& text) {
    // Leaves the key out altogether, where moveParams would send the empty text. The dereference
    // relies on isEmptyStr reporting an absent text as empty too.
    if (!APIUtil::isEmptyStr(text)) params.set(key, *text);
}

}  // namespace

// Hands out a view of the table, not a copy. Each row pairs a code with a class name that must
// match the text given to CV_REGISTER_CLASS above.
std::span<const CATaskRegistration> fileChangeTaskRegistrations() {
    // The array must be static because the returned span only points at it; a local array would be
    // gone once the function returned.
    static constexpr CATaskRegistration kTasks[] = {
        {kCreateFolder, "CATaskCreateFolder"}, {kRenameFolder, "CATaskRenameFolder"},
        {kRenameFile, "CATaskRenameFile"},     {kCopyFile, "CATaskCopyFile"},
        {kMoveFolder, "CATaskMoveFolder"},     {kMoveFile, "CATaskMoveFile"},
        {kMoveFolderBlock, "CATaskMoveFolderBlock"}, {kMoveFileBlock, "CATaskMoveFileBlock"},
        {kDeleteFolder, "CATaskDeleteFolder"}, {kDeleteFile, "CATaskDeleteFile"},
        {kSetStarFile, "CATaskSetStarFile"},   {kGetStarFileList, "CATaskGetStarFileList"},
        {kCancelStarFile, "CATaskCancelStarFile"},
        {kBatchMoveFileBlock, "CATaskBatchMoveFileBlock"}, {kBatchDeleteFileBlock, "CATaskBatchDeleteFileBlock"},
        {kBatchSaveFileBlock, "CATaskBatchSaveFileBlock"},
    };
    return kTasks;
}

// The path comes before the folder name, and both have the same type, so swapped arguments would
// still compile. Either one, when absent, is sent as the empty text.
CATaskPtr CAFacadeFileChanges::createFolder(std::int64_t parentFolderId, const std::optional<std::string>& relativePath,
                                            const std::optional<std::string>& folderName,
                                            std::shared_ptr<CADelegateCreateFolder> delegate) {
    platform::Dictionary params{{"parentFolderId", parentFolderId},
                                {"folderName", folderName.value_or("")},
                                {"relativePath", relativePath.value_or("")}};
    return caQueueTask(kCreateFolder, std::move(params), std::move(delegate));
}

// An absent new name is not refused here: the task is queued with destFolderName set to the empty
// text.
CATaskPtr CAFacadeFileChanges::renameFolder(std::int64_t folderId, const std::optional<std::string>& destFolderName,
                                            std::shared_ptr<CADelegateRenameFolder> delegate) {
    platform::Dictionary params{{"folderId", folderId}, {"destFolderName", destFolderName.value_or("")}};
    return caQueueTask(kRenameFolder, std::move(params), std::move(delegate));
}

CATaskPtr CAFacadeFileChanges::renameFile(std::int64_t fileId, const std::optional<std::string>& destFileName,
                                          std::shared_ptr<CADelegateRenameFile> delegate) {
    platform::Dictionary params{{"fileId", fileId}, {"destFileName", destFileName.value_or("")}};
    return caQueueTask(kRenameFile, std::move(params), std::move(delegate));
}

// A copy carries the same parameters as moveFile, so only the code (23 rather than 25) and the
// delegate type tell the two apart.
CATaskPtr CAFacadeFileChanges::copyFile(std::int64_t fileId, std::int64_t destParentFolderId,
                                        const std::optional<std::string>& destFileName,
                                        std::shared_ptr<CADelegateCopyFile> delegate) {
    return caQueueTask(kCopyFile, moveParams("fileId", fileId, destParentFolderId, "destFileName", destFileName),
                       std::move(delegate));
}

// Uses the folder keys, folderId and destFolderName. The file keys of moveFile must not be mixed
// in, as the helper accepts whatever key texts it is given.
CATaskPtr CAFacadeFileChanges::moveFolder(std::int64_t folderId, std::int64_t destParentFolderId,
                                          const std::optional<std::string>& destFolderName,
                                          std::shared_ptr<CADelegateMoveFolder> delegate) {
    return caQueueTask(kMoveFolder,
                       moveParams("folderId", folderId, destParentFolderId, "destFolderName", destFolderName),
                       std::move(delegate));
}

CATaskPtr CAFacadeFileChanges::moveFile(std::int64_t fileId, std::int64_t destParentFolderId,
                                        const std::optional<std::string>& destFileName,
                                        std::shared_ptr<CADelegateMoveFile> delegate) {
    return caQueueTask(kMoveFile, moveParams("fileId", fileId, destParentFolderId, "destFileName", destFileName),
                       std::move(delegate));
}

CATaskPtr CAFacadeFileChanges::deleteFolder(std::int64_t folderId, std::shared_ptr<CADelegateDeleteFolder> delegate) {
    return caQueueTask(kDeleteFolder, platform::Dictionary{{"folderId", folderId}}, std::move(delegate));
}

CATaskPtr CAFacadeFileChanges::deleteFile(std::int64_t fileId, std::shared_ptr<CADelegateDeleteFile> delegate) {
    return caQueueTask(kDeleteFile, platform::Dictionary{{"fileId", fileId}}, std::move(delegate));
}

// --- Starred files

CATaskPtr CAFacadeFileChanges::setStarFileRequest(const CAReqStarBase& request,
                                                  std::shared_ptr<CADelegateSetStarFile> delegate) {
    // Only the file id is taken from the request, and it is copied into the dictionary, so the
    // request need not outlive the call.
    return caQueueTask(kSetStarFile, platform::Dictionary{{"fileId", request.fileId}}, std::move(delegate));
}

CATaskPtr CAFacadeFileChanges::cancelStarFileRequest(const CAReqStarBase& request,
                                                     std::shared_ptr<CADelegateCancelStarFile> delegate) {
    // The parameters are the same as for setting a star; the code, 10015 instead of 10013, is what
    // makes this a cancellation.
    return caQueueTask(kCancelStarFile, platform::Dictionary{{"fileId", request.fileId}}, std::move(delegate));
}

CATaskPtr CAFacadeFileChanges::getStarFileListRequest(const CAReqGetStarFileList& request,
                                                      std::shared_ptr<CADelegateGetStarFileList> delegate) {
    CAParamList params;
    params.add("pageNum", request.pageNum)
        .add("pageSize", request.pageSize)
        .add("fileType", request.fileType)
        .add("iconOption", request.iconOption)
        .add("orderFieldType", request.orderFieldType)
        .add("orderOrietation", request.orderOrietation);
    // A second dictionary travels with the task beside its parameters. It repeats the page number,
    // page size and file type, but not the icon and order options, so code that reads the context
    // finds only those three.
    platform::Dictionary context{
        {"pageNum", request.pageNum}, {"fileType", request.fileType}, {"pageSize", request.pageSize}};
    return caQueueTask(kGetStarFileList, params.take(), std::move(delegate), std::move(context));
}

// --- Block requests

CABlockBase::TaskPtr CAMoveFolderBlock::moveFolderApi(const MoveFolderInfo& request, Block block) {
    // Uses the same parameters as the facade's moveFolder under the block form's own code. The
    // completion comes from recordBlock, not from errorBlock, which would discard the answer's
    // value.
    return getTask(kMoveFolderBlock,
                   moveParams("folderId", request.folderId, request.destParentFolderId, "destFolderName",
                              request.destFolderName),
                   recordBlock(std::move(block)));
}

CABlockBase::TaskPtr CAMoveFileBlock::moveFileApi(const MoveFileInfo& request, Block block) {
    return getTask(kMoveFileBlock,
                   moveParams("fileId", request.fileId, request.destParentFolderId, "destFileName",
                              request.destFileName),
                   recordBlock(std::move(block)));
}

CABlockBase::TaskPtr CABatchMoveFileBlock::batchMoveFileApi(const BatchMoveFileRequest& request, Block block) {
    // The destination is set unconditionally, so a folder id of 0 is sent as well. With
    // destination 7, no folder name and the list "12", the parameters are destParentFolderId 7 and
    // fileIdList "12", with no destFolderName key.
    platform::Dictionary params{{"destParentFolderId", request.destParentFolderId}};
    addUnlessBlank(params, "destFolderName", request.destFolderName);
    addUnlessBlank(params, "fileIdList", request.fileIdList);
    return getTask(kBatchMoveFileBlock, std::move(params), errorBlock(std::move(block)));
}

CABlockBase::TaskPtr CABatchDeleteFileBlock::batchDeleteFileApi(const BatchDeleteFileRequest& request, Block block) {
    platform::Dictionary params;
    if (request.destParentFolderId > 0) params.set("shareId", request.destParentFolderId);
    // As in the batch move, a blank text leaves no key behind, and the task is still made.
    addUnlessBlank(params, "destFolderName", request.destFolderName);
    addUnlessBlank(params, "fileIdList", request.fileIdList);
    return getTask(kBatchDeleteFileBlock, std::move(params), errorBlock(std::move(block)));
}

CABlockBase::TaskPtr CABatchSaveFileBlock::batchSaveFileApi(const BatchSaveFileRequest& request, Block block) {
    platform::Dictionary params;
    // The presence test must come first, since the emptiness test dereferences the optional.
    if (request.fileIdList && !request.fileIdList->empty()) params.set("fileIdList", *request.fileIdList);
    // Here the destination is optional, so absence and zero differ: a destination of 0 is sent,
    // and only an absent one leaves the key out.
    if (request.destParentFolderId) params.set("destParentFolderId", *request.destParentFolderId);
    return getTask(kBatchSaveFileBlock, std::move(params), errorBlock(std::move(block)));
}
