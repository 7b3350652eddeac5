// Operations of the cloud service for the JSON user-action report: the report is kept and the
// reporting settings are returned with each upload.
#include "server/cloud_service.h"
#include "server/store_statement.h"
#include "server/xml_writer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace emu {
namespace {

// The settings every client is given, until a test sets others.
constexpr std::int64_t kReportSwitch = 1;
constexpr std::int64_t kSpeedSampleDataLimit = 100;
constexpr std::int64_t kTransferErrorDataLimit = 50;
constexpr std::int64_t kDataReportingInterval = 3600;
constexpr std::int64_t kSpeedSampleInterval = 60;

struct ReportSettings {
    std::int64_t reportSwitch = kReportSwitch;
    std::int64_t speedSampleDataLimit = kSpeedSampleDataLimit;
    std::int64_t transferErrorDataLimit = kTransferErrorDataLimit;
    std::int64_t dataReportingInterval = kDataReportingInterval;
    std::int64_t speedSampleInterval = kSpeedSampleInterval;
};

ReportSettings reportSettings(Store& store) {
    ReportSettings settings;
    auto query = store.prepare("SELECT report_switch, speed_sample_data_limit, transfer_error_data_limit,"
                               " data_reporting_interval, speed_sample_interval FROM cv_report_settings WHERE id = 1");
    if (query.step()) {
        settings.reportSwitch = query.integer(0);
        settings.speedSampleDataLimit = query.integer(1);
        settings.transferErrorDataLimit = query.integer(2);
        settings.dataReportingInterval = query.integer(3);
        settings.speedSampleInterval = query.integer(4);
    }
    return settings;
}

std::string userActionReport(Store& store, Call& call) {
    const auto report = nlohmann::json::parse(call.request.body, nullptr, false);
    if (report.is_discarded() || !report.is_object() || !report.contains("actionInformations") ||
        !report["actionInformations"].is_array())
        throw ApiError{"InvalidArgument", "上报内容格式不正确"};
    store.prepare("INSERT INTO cv_user_action_reports (user_id, actions, body, created) VALUES (?1, ?2, ?3, ?4)")
        .bind(call.session.userId, static_cast<std::int64_t>(report["actionInformations"].size()), call.request.body,
              call.now)
        .step();
    const ReportSettings settings = reportSettings(store);
    return XmlWriter()
        .open("reportResponse")
        .number("reportSwitch", settings.reportSwitch)
        .number("speedSampleDataLimit", settings.speedSampleDataLimit)
        .number("transferErrorDataLimit", settings.transferErrorDataLimit)
        .number("dataReportingInterval", settings.dataReportingInterval)
        .number("speedSampleInterval", settings.speedSampleInterval)
        .finish();
}

}  // namespace

std::vector<Route> userActionRoutes(CloudService& service) {
    Store& store = service.store();
    store.execute("CREATE TABLE IF NOT EXISTS cv_user_action_reports (user_id INTEGER NOT NULL,"
                  " actions INTEGER NOT NULL, body TEXT NOT NULL, created INTEGER NOT NULL)");
    store.execute("CREATE TABLE IF NOT EXISTS cv_report_settings (id INTEGER PRIMARY KEY, report_switch INTEGER,"
                  " speed_sample_data_limit INTEGER, transfer_error_data_limit INTEGER,"
                  " data_reporting_interval INTEGER, speed_sample_interval INTEGER)");
    return {
        {"POST", "/v2Report/userActionReport.action", Access::session,
         [&store](Call& call) { return userActionReport(store, call); }, false},
    };
}

}  // namespace emu
