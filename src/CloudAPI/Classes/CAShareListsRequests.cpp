// The starting operations of the share-list family: facade and block requests, and its task registrations.
#include "CAFacadeShareLists.h"
#include "CloudAPI/Classes/CAParamList.h"
#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPITaskFactory.h"

CV_REGISTER_CLASS(CATaskListShareFiles, "CATaskListShareFiles", "CloudAPITask");
CV_REGISTER_CLASS(CATaskListBeSharedFiles, "CATaskListBeSharedFiles", "CloudAPITask");
CV_REGISTER_CLASS(CATaskListShareDirFiles, "CATaskListShareDirFiles", "CATaskListFiles");
CV_REGISTER_CLASS(CATaskListShareFilesBlock, "CATaskListShareFilesBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskListBeSharedFilesBlock, "CATaskListBeSharedFilesBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskListShareDirFilesBlock, "CATaskListShareDirFilesBlock", "CATaskListFilesBlock");

namespace {

constexpr std::int32_t kListShareFiles = 34;
constexpr std::int32_t kListBeSharedFiles = 35;
constexpr std::int32_t kListShareDirFiles = 40;
constexpr std::int32_t kListShareFilesBlock = 10072;
constexpr std::int32_t kListBeSharedFilesBlock = 10073;
constexpr std::int32_t kListShareDirFilesBlock = 10074;

constexpr std::int32_t kShortFormIconOption = 13;

const char* truthText(bool value) { return value ? "true" : "false"; }

// The icon option travels unsigned.
std::uint32_t unsignedIconOption(const CAReqListFile& request) { return static_cast<std::uint32_t>(request.iconOption); }

// The page when both values are above 0, the icon option, then the include-folders flag; without a
// request the flag alone.
platform::Dictionary shareListParams(const CAReqListShareFile* request, bool includeFolder) {
    CAParamList params;
    if (request) {
        if (request->pageSize > 0 && request->pageNum > 0)
            params.add("pageSize", request->pageSize).add("pageNum", request->pageNum);
        params.add("iconOption", request->iconOption);
    }
    params.add("includeFolder", includeFolder ? 1 : 0);
    return params.take();
}

CAReqListShareFile shortFormRequest() {
    CAReqListShareFile request;
    request.iconOption = kShortFormIconOption;
    return request;
}

// A completion that hands the caller's typed block the list of records of type R (none when the
// result is no list).
template <class R>
CABlockBase::Completion listBlock(
    std::function<void(const std::optional<std::vector<std::shared_ptr<R>>>&, const CloudAPIError&)> block) {
    if (!block) return {};
    return [block = std::move(block)](const platform::Value& result, const CloudAPIError& error) {
        std::optional<std::vector<std::shared_ptr<R>>> list;
        if (const auto* array = result.asArray()) {
            list.emplace();
            for (const auto& item : *array)
                if (auto record = item.asObject<R>()) list->push_back(std::move(record));
        }
        block(list, error);
    };
}

}  // namespace

std::span<const CATaskRegistration> shareListTaskRegistrations() {
    static constexpr CATaskRegistration kTasks[] = {
        {kListShareFiles, "CATaskListShareFiles"},
        {kListBeSharedFiles, "CATaskListBeSharedFiles"},
        {kListShareDirFiles, "CATaskListShareDirFiles"},
        {kListShareFilesBlock, "CATaskListShareFilesBlock"},
        {kListBeSharedFilesBlock, "CATaskListBeSharedFilesBlock"},
        {kListShareDirFilesBlock, "CATaskListShareDirFilesBlock"},
    };
    return kTasks;
}

// --- Facade

CATaskPtr CAFacadeShareLists::listShareFiles(bool includeFolder, std::shared_ptr<CADelegateListShareFiles> delegate) {
    const CAReqListShareFile request = shortFormRequest();
    return listShareFiles(&request, includeFolder, std::move(delegate));
}

CATaskPtr CAFacadeShareLists::listShareFiles(const CAReqListShareFile* request, bool includeFolder,
                                             std::shared_ptr<CADelegateListShareFiles> delegate) {
    return caQueueTask(kListShareFiles, shareListParams(request, includeFolder), std::move(delegate));
}

CATaskPtr CAFacadeShareLists::listBeSharedFiles(bool includeFolder,
                                                std::shared_ptr<CADelegateListBeSharedFiles> delegate) {
    const CAReqListBeSharedFile request{shortFormRequest()};
    return listBeSharedFiles(&request, includeFolder, std::move(delegate));
}

CATaskPtr CAFacadeShareLists::listBeSharedFiles(const CAReqListBeSharedFile* request, bool includeFolder,
                                                std::shared_ptr<CADelegateListBeSharedFiles> delegate) {
    return caQueueTask(kListBeSharedFiles, shareListParams(request, includeFolder), std::move(delegate));
}

CATaskPtr CAFacadeShareLists::listShareDirFiles(const CAReqListShareDirFile& request,
                                                std::shared_ptr<CADelegateListFiles> delegate) {
    CAParamList params;
    params.add("folderId", request.folderId)
        .add("shareId", request.shareId)
        .add("iconOption", unsignedIconOption(request))
        .add("mediaType", request.mediaType)
        .add("pageNum", request.pageNum)
        .add("orderBy", request.orderBy)
        .add("descending", truthText(request.descending));
    if (request.pageSize != 0) params.add("pageSize", request.pageSize);
    platform::Dictionary context{{"pageNum", request.pageNum}, {"mediaType", request.mediaType}};
    return caQueueTask(kListShareDirFiles, params.take(), std::move(delegate), std::move(context));
}

// --- Block requests

CABlockBase::TaskPtr CAListShareFilesBlock::listShareFilesApi(const CAReqListShareFile& request, bool includeFolder,
                                                              Block block) {
    return getTask(kListShareFilesBlock, shareListParams(&request, includeFolder), listBlock(std::move(block)));
}

CABlockBase::TaskPtr CAListBeSharedFilesBlock::listBeSharedFilesApi(const CAReqListBeSharedFile& request,
                                                                    bool includeFolder, Block block) {
    return getTask(kListBeSharedFilesBlock, shareListParams(&request, includeFolder), listBlock(std::move(block)));
}

CABlockBase::TaskPtr CAListShareDirFilesBlock::listShareDirFilesApi(const CAReqListShareDirFile& request,
                                                                    CAListFilesBlock::Block block) {
    CAParamList params;
    params.add("folderId", request.folderId)
        .add("shareId", request.shareId)
        .add("iconOption", unsignedIconOption(request))
        .add("mediaType", request.mediaType);
    if (request.pageSize > 0) params.add("pageSize", request.pageSize).add("pageNum", request.pageNum);
    if (request.orderBy && !request.orderBy->empty()) params.add("orderBy", *request.orderBy);
    params.add("descending", truthText(request.descending));
    return getTask(kListShareDirFilesBlock, params.take(), recordBlock(std::move(block)));
}
