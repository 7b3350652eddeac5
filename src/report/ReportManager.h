// Named usage events for the analytics agent, with a once-a-day gate per user and event, and the
// page-visit recorder that watches every screen controller's load and destruction.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/value.h"

class ReportManager {
public:
    static ReportManager& instance();

    void reportData(const std::string& name);
    // Whether the event has not passed the gate today (local calendar day) for the signed-in user.
    bool canReportUserNumber(const std::string& name);
    void setReportDate(platform::Date date, const std::string& name);
    std::optional<platform::Date> getReportDate(const std::string& name);
    // The login name up to its first "@"; none without a login name.
    std::optional<std::string> getUserTag();

private:
    ReportManager() = default;
    std::string gateKey(const std::string& name);
};

// The page-visit recorder (UIViewController(PageUsageReport)).
class PageUsageReport {
public:
    // Installs the load and destruction hooks on every screen controller; once per process.
    static void InitPageView();
    static bool isInstalled();
};
