// The analytics agent's facade, as far as the client's own reports use it: custom events are kept
// in the order they were tracked until the agent takes them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

class ApplicationUtil {
public:
    struct CustomEvent {
        std::string name;
        platform::Dictionary props;
    };

    // Keeps the event; an empty name is refused. Any thread.
    static void trackCustomKeyValueEvent(const std::string& name, const platform::Dictionary& props = {});

    // The events kept so far, oldest first, and their removal.
    static std::vector<CustomEvent> trackedEvents();
    static std::size_t trackedEventCount();
    static void clearTrackedEvents();
};
