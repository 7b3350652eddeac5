// Facade operations, block requests and task registrations for client, splash, version and
// miscellaneous operations.
#include "CAFacadeClientInfo.h"

#include "APIUtil.h"
#include "CAClientTasks.h"
#include "CAContactsTasks.h"
#include "CAParamList.h"
#include "CloudAPITaskFactory.h"

CV_REGISTER_CLASS(CATaskClientVersionCheck, "CATaskClientVersionCheck", "CATaskClient");
CV_REGISTER_CLASS(CATaskDataflowReport, "CATaskDataflowReport", "CloudAPITask");
CV_REGISTER_CLASS(CATaskDataReportingTask, "CATaskDataReportingTask", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetActionList, "CATaskGetActionList", "CloudAPITask");
CV_REGISTER_CLASS(CATaskSpaceCardExchange, "CATaskSpaceCardExchange", "CloudAPITask");
CV_REGISTER_CLASS(CATaskHasRecommender, "CATaskHasRecommender", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetSpaceWithRecommender, "CATaskGetSpaceWithRecommender", "CloudAPITask");
CV_REGISTER_CLASS(CATaskDoTask, "CATaskDoTask", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetSplashImageInfo, "CATaskGetSplashImageInfo", "CloudAPITask");
CV_REGISTER_CLASS(CATaskTestBlock, "CATaskTestBlock", "CloudAPITask");
CV_REGISTER_CLASS(CARespVersionCheck, "CARespVersionCheck", "NSObject");
CV_REGISTER_CLASS(CARespGetSplashImageInfo, "CARespGetSplashImageInfo", "NSObject");
CV_REGISTER_CLASS(CARespAction, "CARespAction", "NSObject");
CV_REGISTER_CLASS(CARespSpaceCardExchange, "CARespSpaceCardExchange", "NSObject");

namespace {

constexpr std::int32_t kClientVersionCheck = 43;
constexpr std::int32_t kDataflowReport = 55;
constexpr std::int32_t kSpaceCardExchange = 59;
constexpr std::int32_t kGetActionList = 60;
constexpr std::int32_t kDataReporting = 10017;
constexpr std::int32_t kGetSplashImageInfo = 10018;
constexpr std::int32_t kHasRecommender = 10019;
constexpr std::int32_t kGetSpaceWithRecommender = 10020;
constexpr std::int32_t kTest = 10022;
constexpr std::int32_t kDoTask = 10024;

CAParamList& fileCounts(CAParamList& params, std::uint64_t uploadFileCount, std::uint64_t downloadFileCount) {
    return params.add("uploadFileCount", uploadFileCount).add("downloadFileCount", downloadFileCount);
}

CAParamList& transferFacts(CAParamList& params) {
    return params.add("networkAccessMode", APIUtil::getNetworkAccessMode())
        .add("telecomsOperator", APIUtil::getTelecomsOperator());
}

}  // namespace

std::span<const CATaskRegistration> clientTaskRegistrations() {
    static constexpr CATaskRegistration kTasks[] = {
        {kClientVersionCheck, "CATaskClientVersionCheck"},
        {kDataflowReport, "CATaskDataflowReport"},
        {kSpaceCardExchange, "CATaskSpaceCardExchange"},
        {kGetActionList, "CATaskGetActionList"},
        {kDataReporting, "CATaskDataReportingTask"},
        {kGetSplashImageInfo, "CATaskGetSplashImageInfo"},
        {kHasRecommender, "CATaskHasRecommender"},
        {kGetSpaceWithRecommender, "CATaskGetSpaceWithRecommender"},
        {kTest, "CATaskTestBlock"},
        {kDoTask, "CATaskDoTask"},
    };
    return kTasks;
}

// --- Facade

CATaskPtr CAFacadeClientInfo::clientVersionCheck(std::shared_ptr<CADelegateClientVersionCheck> delegate) {
    return caQueueTask(kClientVersionCheck, {{"initiative", 1}}, std::move(delegate));
}

CATaskPtr CAFacadeClientInfo::dataflowReport(std::uint64_t uploadFileCount, std::uint64_t downloadFileCount,
                                             std::shared_ptr<CADelegateDataflowReport> delegate) {
    CAParamList params;
    transferFacts(fileCounts(params, uploadFileCount, downloadFileCount));
    return caQueueTask(kDataflowReport, params.take(), std::move(delegate));
}

CATaskPtr CAFacadeClientInfo::dataflowReport(std::uint64_t uploadFileCount, std::uint64_t downloadFileCount,
                                             std::int64_t uploadDataflow, std::int64_t downloadDataflow,
                                             std::shared_ptr<CADelegateDataflowReport> delegate) {
    CAParamList params;
    fileCounts(params, uploadFileCount, downloadFileCount)
        .add("uploadDataflow", uploadDataflow)
        .add("downloadDataflow", downloadDataflow);
    transferFacts(params);
    return caQueueTask(kDataflowReport, params.take(), std::move(delegate));
}

CATaskPtr CAFacadeClientInfo::reportingData(const CAReqReportData& request, std::shared_ptr<CADelegateReportData> delegate) {
    std::optional<platform::Value> stream;
    if (request.inputStream) stream = platform::Value(request.inputStream);
    CAParamList params;
    params.add(CATaskStreamedReport::kInputStreamKey, stream).add(CATaskStreamedReport::kContentLengthKey, request.size);
    return caQueueTask(kDataReporting, params.take(), std::move(delegate));
}

CATaskPtr CAFacadeClientInfo::getActionList(std::shared_ptr<CADelegateGetActionList> delegate) {
    return caQueueTask(kGetActionList, {}, std::move(delegate));
}

CATaskPtr CAFacadeClientInfo::spaceCardExchange(std::optional<std::string> cardSerial,
                                                std::shared_ptr<CADelegateSpaceCardExchange> delegate) {
    return caQueueTask(kSpaceCardExchange, {{"cardSerial", cardSerial.value_or("")}}, std::move(delegate));
}

CATaskPtr CAFacadeClientInfo::hasRecommenderWithDelegate(std::shared_ptr<CADelegateCommender> delegate) {
    return caQueueTask(kHasRecommender, {}, std::move(delegate));
}

CATaskPtr CAFacadeClientInfo::getSpaceWithRecommender(std::optional<std::string> recommend,
                                                      std::shared_ptr<CADelegateCommender> delegate) {
    CAParamList params;
    params.add("recommend", std::move(recommend));
    return caQueueTask(kGetSpaceWithRecommender, params.take(), std::move(delegate));
}

CATaskPtr CAFacadeClientInfo::getSplashImageInfo(const CAReqGetSplashImageInfo& request,
                                                 std::shared_ptr<CADelegateGetSplashImageInfo> delegate) {
    if (!delegate) return nullptr;
    return caQueueTask(kGetSplashImageInfo, {{"screenSize", request.screenSize.value_or("")}}, std::move(delegate));
}

// --- Block requests

CABlockBase::TaskPtr CADoTaskBlock::doTask(std::optional<std::string> taskId, Block block) {
    Completion completion;
    if (block) {
        completion = [block = std::move(block)](const platform::Value& result, const CloudAPIError& error) {
            block(static_cast<std::int32_t>(result.toInt()), error);
        };
    }
    CAParamList params;
    params.add("taskId", std::move(taskId));
    return getTask(kDoTask, params.take(), std::move(completion));
}

CABlockBase::TaskPtr CATestBlock::runTest(Block block) {
    Completion completion;
    if (block) {
        completion = [block = std::move(block)](const platform::Value& result, const CloudAPIError&) {
            block(static_cast<std::int32_t>(result.toInt(1)));
        };
    }
    return getTask(kTest, {}, std::move(completion));
}
