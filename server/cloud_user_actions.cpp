// Operations of the cloud service for the JSON user-action report: the report is kept and the
// reporting settings are returned with each upload.
#include "server/cloud_service.h"
#include "server/store_statement.h"
#include "server/xml_writer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace emu {
namespace {

// The settings every client is given.
constexpr std::int64_t kReportSwitch = 1;
constexpr std::int64_t kSpeedSampleDataLimit = 100;
constexpr std::int64_t kTransferErrorDataLimit = 50;
constexpr std::int64_t kDataReportingInterval = 3600;
constexpr std::int64_t kSpeedSampleInterval = 60;

std::string userActionReport(Store& store, Call& call) {
    const auto report = nlohmann::json::parse(call.request.body, nullptr, false);
    if (report.is_discarded() || !report.is_object() || !report.contains("actionInformations") ||
        !report["actionInformations"].is_array())
        throw ApiError{"InvalidArgument", "the report is not a JSON user-action report"};
    store.prepare("INSERT INTO cv_user_action_reports (user_id, actions, body, created) VALUES (?1, ?2, ?3, ?4)")
        .bind(call.session.userId, static_cast<std::int64_t>(report["actionInformations"].size()), call.request.body,
              call.now)
        .step();
    return XmlWriter()
        .open("reportResponse")
        .number("reportSwitch", kReportSwitch)
        .number("speedSampleDataLimit", kSpeedSampleDataLimit)
        .number("transferErrorDataLimit", kTransferErrorDataLimit)
        .number("dataReportingInterval", kDataReportingInterval)
        .number("speedSampleInterval", kSpeedSampleInterval)
        .finish();
}

}  // namespace

std::vector<Route> userActionRoutes(CloudService& service) {
    Store& store = service.store();
    store.execute("CREATE TABLE IF NOT EXISTS cv_user_action_reports (user_id INTEGER NOT NULL,"
                  " actions INTEGER NOT NULL, body TEXT NOT NULL, created INTEGER NOT NULL)");
    return {
        {"POST", "/v2Report/userActionReport.action", Access::session,
         [&store](Call& call) { return userActionReport(store, call); }, false},
    };
}

}  // namespace emu
