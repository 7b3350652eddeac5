#include "ux/ApplicationUtil.h"

#include <mutex>

namespace {

struct EventStore {
    std::mutex mutex;
    std::vector<ApplicationUtil::CustomEvent> events;
};

EventStore& store() {
    static EventStore* const events = new EventStore();   // never destroyed: tracked from any thread
    return *events;
}

}  // namespace

void ApplicationUtil::trackCustomKeyValueEvent(const std::string& name, const platform::Dictionary& props) {
    if (name.empty()) return;
    auto& events = store();
    std::lock_guard lock(events.mutex);
    events.events.push_back({name, props});
}

std::vector<ApplicationUtil::CustomEvent> ApplicationUtil::trackedEvents() {
    auto& events = store();
    std::lock_guard lock(events.mutex);
    return events.events;
}

std::size_t ApplicationUtil::trackedEventCount() {
    auto& events = store();
    std::lock_guard lock(events.mutex);
    return events.events.size();
}

void ApplicationUtil::clearTrackedEvents() {
    auto& events = store();
    std::lock_guard lock(events.mutex);
    events.events.clear();
}
