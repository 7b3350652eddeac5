// Block requests and task registrations for user-action reports.
#include "CAFacadeUserActions.h"

#include "CAContactsTasks.h"
#include "CAUserActionTasks.h"
#include "CloudAPITaskFactory.h"

CV_REGISTER_CLASS(CATaskUserActionReportBlock, "CATaskUserActionReportBlock", "CloudAPITask");
CV_REGISTER_CLASS(CARespUserAction, "CARespUserAction", "NSObject");

namespace {

constexpr std::int32_t kUserActionReport = 10064;

}  // namespace

std::span<const CATaskRegistration> userActionTaskRegistrations() {
    static constexpr CATaskRegistration kTasks[] = {
        {kUserActionReport, "CATaskUserActionReportBlock"},
    };
    return kTasks;
}

CABlockBase::TaskPtr CAUserActionReportBlock::userActionReportApi(const UserActionReportRequest& request, Block block) {
    platform::Dictionary params;
    if (request.inputStream && request.size) {
        params.set(CATaskStreamedReport::kContentLengthKey, *request.size);
        params.set(CATaskStreamedReport::kInputStreamKey, request.inputStream);
    }
    if (!request.session) return getTask(kUserActionReport, std::move(params), recordBlock(std::move(block)));
    return getPreparedTask(kUserActionReport, std::move(params), recordBlock(std::move(block)),
                           [&session = *request.session](CloudAPITask& task) {
                               task.signWithSession(session.first, session.second);
                           });
}
