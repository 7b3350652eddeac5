// The harvester configuration: fixed defaults, or the stored copy "com.ux.harvesterConfiguration" in
// its dictionary form (the field names are the keys).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/value.h"
#include "ux/Harvester/UXHarvestable.h"
#include "ux/Trace/UXTraceConfigurations.h"

class UXHarvesterConfiguration {
public:
    static std::shared_ptr<UXHarvesterConfiguration> defaultHarvesterConfiguration();
    // Missing keys give 0, false or nothing, except activity_trace_max_send_attempts (2); the data
    // token is always made (0, 0 without an array).
    static std::shared_ptr<UXHarvesterConfiguration> initWithDictionary(const platform::Dictionary& dictionary);
    platform::Dictionary asDictionary() const;
    // Every field but cross_process_id, data_token and server_timestamp.
    void reconfigureFrom(const UXHarvesterConfiguration& other);
    bool isValid() const { return data_token && data_token->isValid(); }
    // As designed, a configuration equals nothing, not even itself.
    bool isEqual(const UXHarvesterConfiguration*) const { return false; }
    std::size_t hash() const { return 0; }

    bool collect_network_errors = false;
    UXText cross_process_id;
    std::int32_t data_report_period = 0;
    std::optional<UXDataToken> data_token;
    std::int32_t error_limit = 0;
    std::int32_t report_max_transaction_age = 0;
    std::int32_t report_max_transaction_count = 0;
    std::int32_t response_body_limit = 0;
    std::int64_t server_timestamp = 0;
    std::int32_t stack_trace_limit = 0;
    std::int32_t activity_trace_max_size = 0;
    std::int32_t activity_trace_max_send_attempts = 0;
    std::optional<UXTraceConfigurations> at_capture;
    double activity_trace_min_utilization = 0;
};
