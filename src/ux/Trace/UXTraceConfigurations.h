// The activity-trace capture settings that the harvester configuration carries under "at_capture":
// a bound on the traces held and, per name pattern, a trace count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

struct UXTraceConfiguration {
    std::string activityTraceNamePattern;
    std::int32_t totalTraceCount = 0;
};

class UXTraceConfigurations {
public:
    // At most one trace held, and no configuration list.
    static UXTraceConfigurations defaultTraceConfigurations();
    // [max total trace count, [[name pattern, total trace count], ...]]; any other form leaves
    // both fields empty.
    static UXTraceConfigurations initWithArray(const platform::Value& array);
    // The form above; an empty list when there is none.
    platform::Array asArray() const;

    std::int32_t maxTotalTraceCount = 0;
    std::optional<std::vector<UXTraceConfiguration>> activityTraceConfigurations;
};
