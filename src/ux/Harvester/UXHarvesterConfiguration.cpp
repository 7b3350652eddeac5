#include "ux/Harvester/UXHarvesterConfiguration.h"

std::shared_ptr<UXHarvesterConfiguration> UXHarvesterConfiguration::defaultHarvesterConfiguration() {
    auto c = std::make_shared<UXHarvesterConfiguration>();
    c->collect_network_errors = true;
    c->data_report_period = 60;
    c->error_limit = 50;
    c->report_max_transaction_age = 600;
    c->report_max_transaction_count = 1000;
    c->response_body_limit = 2048;
    c->stack_trace_limit = 100;
    c->activity_trace_max_size = -1;
    c->activity_trace_max_send_attempts = 2;
    c->at_capture = UXTraceConfigurations::defaultTraceConfigurations();
    c->activity_trace_min_utilization = 0.3;
    return c;
}

std::shared_ptr<UXHarvesterConfiguration> UXHarvesterConfiguration::initWithDictionary(const platform::Dictionary& d) {
    auto c = std::make_shared<UXHarvesterConfiguration>();
    const auto int32 = [&](const char* key) { return static_cast<std::int32_t>(d.at(key).toInt()); };
    c->collect_network_errors = d.at("collect_network_errors").toBool();
    c->cross_process_id = d.at("cross_process_id").asText();
    c->data_report_period = int32("data_report_period");
    UXDataToken token;
    if (const auto* pair = d.at("data_token").asArray()) {
        if (!pair->empty()) token.accountId = (*pair)[0].toInt();
        if (pair->size() > 1) token.agentId = (*pair)[1].toInt();
    }
    c->data_token = token;
    c->error_limit = int32("error_limit");
    c->report_max_transaction_age = int32("report_max_transaction_age");
    c->report_max_transaction_count = int32("report_max_transaction_count");
    c->response_body_limit = int32("response_body_limit");
    c->server_timestamp = d.at("server_timestamp").toInt();
    c->stack_trace_limit = int32("stack_trace_limit");
    c->activity_trace_max_size = int32("activity_trace_max_size");
    c->activity_trace_max_send_attempts =
        d.contains("activity_trace_max_send_attempts") ? int32("activity_trace_max_send_attempts") : 2;
    c->at_capture = UXTraceConfigurations::initWithArray(d.at("at_capture"));
    c->activity_trace_min_utilization = d.at("activity_trace_min_utilization").toDouble();
    return c;
}

platform::Dictionary UXHarvesterConfiguration::asDictionary() const {
    platform::Dictionary d;
    d.set("collect_network_errors", collect_network_errors);
    if (cross_process_id && !cross_process_id->empty()) d.set("cross_process_id", *cross_process_id);
    d.set("data_report_period", data_report_period);
    if (data_token) d.set("data_token", data_token->JSONObject());
    d.set("error_limit", error_limit);
    d.set("report_max_transaction_age", report_max_transaction_age);
    d.set("report_max_transaction_count", report_max_transaction_count);
    d.set("response_body_limit", response_body_limit);
    d.set("server_timestamp", server_timestamp);
    d.set("stack_trace_limit", stack_trace_limit);
    d.set("activity_trace_max_size", activity_trace_max_size);
    d.set("activity_trace_max_send_attempts", activity_trace_max_send_attempts);
    d.set("activity_trace_min_utilization", activity_trace_min_utilization);
    d.set("at_capture", at_capture.value_or(UXTraceConfigurations()).asArray());
    return d;
}

void UXHarvesterConfiguration::reconfigureFrom(const UXHarvesterConfiguration& o) {
    collect_network_errors = o.collect_network_errors;
    data_report_period = o.data_report_period;
    error_limit = o.error_limit;
    report_max_transaction_age = o.report_max_transaction_age;
    report_max_transaction_count = o.report_max_transaction_count;
    response_body_limit = o.response_body_limit;
    stack_trace_limit = o.stack_trace_limit;
    activity_trace_max_size = o.activity_trace_max_size;
    activity_trace_max_send_attempts = o.activity_trace_max_send_attempts;
    at_capture = o.at_capture;
    activity_trace_min_utilization = o.activity_trace_min_utilization;
}
