// The interface-event trail: the user's last 15 control actions, row selections and pans, filled by
// hooks on the platform's controls, tables and pan recognizers, for the next crash report.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {
class DispatchQueue;
namespace ui {
class View;
class TableView;
class GestureRecognizer;
}  // namespace ui
}  // namespace platform

struct VigilUIEvent {
    std::string activityName = "nil";
    std::string eventName = "nil";
    std::int64_t viewId = -1;
    std::string viewInfo = "nil";
    std::string viewControllerTitle = "nil";
    std::int64_t timesBefore;   // creation, milliseconds since 1970

    VigilUIEvent();
    platform::Dictionary toDictionary() const;
};

class VigilUIEventTrace {
public:
    static constexpr std::size_t kCapacity = 15;
    static VigilUIEventTrace& single();

    void add(VigilUIEvent event);
    std::vector<VigilUIEvent> getEventTraces() const;
    std::optional<VigilUIEvent> getEventFromIndex(std::int32_t index) const;
    std::shared_ptr<platform::DispatchQueue> getDispatch() const { return queue_; }
    // Called after each change (the crash facts are kept current with it).
    void setChangeHandler(std::function<void()> handler);
    void clear();

private:
    VigilUIEventTrace();
    mutable std::mutex mutex_;
    std::vector<VigilUIEvent> events_;
    std::shared_ptr<platform::DispatchQueue> queue_;
    std::function<void()> changed_;
};

class VigilTrackTool {
public:
    // "ControllType = %@; Point = (%f, %f); Size = (%f, %f)" with the view's class and frame.
    static std::string getViewInfo(const platform::ui::View* view);
};

// Per-class replacement of a delegate operation, once per class, operation and handler.
class DynamicSwizzling {
public:
    static DynamicSwizzling& single();
    // True the first time for the key; false (and nothing to do) afterwards.
    bool claim(const std::string& className, const std::string& selector, const void* handler);
    void clear();

private:
    std::mutex mutex_;
    platform::Dictionary methodMap_;
};

class VigiltrackButton {
public:
    static void starTrackButton();
};

class VigiltrackGesture {
public:
    static void starTraceTableViewCell();
    static void starTracePan();
    // The recorders, as the hooks call them.
    static void recordInCell(const std::string& delegateClass, const std::string& delegateTitle, bool delegateIsController,
                             const platform::ui::TableView& table, std::int64_t section, std::int64_t row);
    static void recordWitnPan(const std::vector<std::shared_ptr<platform::ui::GestureRecognizer>>& recognizers);
};

// Removes every hook the trail installed (tests).
void vigilRemoveTrackingHooks();
