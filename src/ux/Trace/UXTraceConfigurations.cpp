/*
 * Converts the limits on collected traces to and from a two-element array: the total count, then a
 * list of [name pattern, count] pairs.
 */
#include "ux/Trace/UXTraceConfigurations.h"

UXTraceConfigurations UXTraceConfigurations::defaultTraceConfigurations() {
    UXTraceConfigurations configurations;
    configurations.maxTotalTraceCount = 1;
    return configurations;
}

UXTraceConfigurations UXTraceConfigurations::initWithArray(const platform::Value& array) {
    UXTraceConfigurations configurations;
    const auto* items = array.asArray();
    // A wrong shape gives a default-constructed object, not defaultTraceConfigurations().
    if (!items || items->size() != 2) return configurations;
    configurations.maxTotalTraceCount = static_cast<std::int32_t>((*items)[0].toInt());
    std::vector<UXTraceConfiguration> list;
    if (const auto* entries = (*items)[1].asArray()) {
        list.reserve(entries->size());
        for (const auto& entry : *entries) {
            const auto* pair = entry.asArray();
            // A malformed pair is skipped and the rest are kept.
            if (!pair || pair->size() != 2) continue;
            list.push_back({(*pair)[0].toText(), static_cast<std::int32_t>((*pair)[1].toInt())});
        }
    }
    // Set even when the second element is no array, as an empty list.
    configurations.activityTraceConfigurations = std::move(list);
    return configurations;
}

platform::Array UXTraceConfigurations::asArray() const {
    platform::Array list;
    // A missing list is written as an empty one, so reading it back gives an empty list.
    if (activityTraceConfigurations)
        for (const auto& c : *activityTraceConfigurations)
            list.emplace_back(platform::Array{c.activityTraceNamePattern, c.totalTraceCount});
    return {maxTotalTraceCount, std::move(list)};
}
