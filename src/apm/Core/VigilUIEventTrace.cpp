#include "apm/Core/VigilUIEventTrace.h"

#include <cstdio>

#include "apm/Core/APMUtil.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/interceptors.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture.h"
#include "platform/ui/index_path.h"
#include "platform/ui/table_view.h"
#include "platform/ui/touch.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

namespace ui = platform::ui;

VigilUIEvent::VigilUIEvent() : timesBefore(std::int64_t(platform::Clock::current().now() * 1000)) {}

platform::Dictionary VigilUIEvent::toDictionary() const {
    return {{"activityName", activityName}, {"eventName", eventName},
            {"viewId", viewId},             {"viewInfo", viewInfo},
            {"viewControllerTitle", viewControllerTitle}, {"timesBefore", timesBefore}};
}

VigilUIEventTrace& VigilUIEventTrace::single() {
    static auto* trace = new VigilUIEventTrace();
    return *trace;
}

VigilUIEventTrace::VigilUIEventTrace() : queue_(platform::DispatchQueue::serial("VigilGCDWorkingThread")) {}

void VigilUIEventTrace::add(VigilUIEvent event) {
    std::function<void()> changed;
    {
        std::lock_guard lock(mutex_);
        if (events_.size() >= kCapacity) events_.erase(events_.begin());
        events_.push_back(std::move(event));
        changed = changed_;
    }
    if (APMUtil::isDebugLogEnable()) {
        std::string all;
        for (const auto& e : getEventTraces()) all += platform::Value(e.toDictionary()).toJson() + "\n";
        APMUtil::log("eventTrack:" + all);
    }
    if (changed) changed();
}

std::vector<VigilUIEvent> VigilUIEventTrace::getEventTraces() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::optional<VigilUIEvent> VigilUIEventTrace::getEventFromIndex(std::int32_t index) const {
    std::lock_guard lock(mutex_);
    if (index < 0 || std::size_t(index) >= events_.size()) return std::nullopt;
    return events_[std::size_t(index)];
}

void VigilUIEventTrace::setChangeHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    changed_ = std::move(handler);
}

void VigilUIEventTrace::clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

std::string VigilTrackTool::getViewInfo(const ui::View* view) {
    if (!view) return "nil";
    const auto frame = view->frame();
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, "; Point = (%f, %f); Size = (%f, %f)", frame.origin.x, frame.origin.y,
                  frame.size.width, frame.size.height);
    return "ControllType = " + std::string(view->className()) + numbers;
}

DynamicSwizzling& DynamicSwizzling::single() {
    static auto* swizzling = new DynamicSwizzling();
    return *swizzling;
}

bool DynamicSwizzling::claim(const std::string& className, const std::string& selector, const void* handler) {
    char address[32];
    std::snprintf(address, sizeof address, "%p", handler);
    const std::string key = className + selector + address;
    APMUtil::log("-----key : " + key);
    std::lock_guard lock(mutex_);
    if (methodMap_.contains(key)) return false;
    methodMap_.set(key, platform::Value());
    return true;
}

void DynamicSwizzling::clear() {
    std::lock_guard lock(mutex_);
    methodMap_.clear();
}

namespace {

std::mutex gHookMutex;
std::vector<platform::Interceptors::Id> gHooks;
bool gButtonInstalled = false, gTableInstalled = false, gPanInstalled = false;

void keep(platform::Interceptors::Id id) {
    std::lock_guard lock(gHookMutex);
    gHooks.push_back(id);
}

// The handler every per-class row-selection replacement shares (its address keys the class map).
void rowSelectionHandlerTag() {}

}  // namespace

void vigilRemoveTrackingHooks() {
    std::vector<platform::Interceptors::Id> hooks;
    {
        std::lock_guard lock(gHookMutex);
        hooks.swap(gHooks);
        gButtonInstalled = gTableInstalled = gPanInstalled = false;
    }
    for (auto id : hooks) platform::Interceptors::remove(id);
    DynamicSwizzling::single().clear();
}

void VigiltrackButton::starTrackButton() {
    {
        std::lock_guard lock(gHookMutex);
        if (gButtonInstalled) return;
        gButtonInstalled = true;
    }
    using Signature = void(ui::Control&, const std::string&, platform::Object*, const ui::Event*);
    keep(platform::Interceptors::install<Signature>(
        "UIControl", "UIControl::sendAction", platform::Interceptors::Scope::ClassAndSubclasses,
        [](ui::Control& control, const std::string& action, platform::Object* target, const ui::Event* event,
           const platform::Interceptors::Next<Signature>& next) {
            std::shared_ptr<ui::View> touched;
            if (event)
                for (const auto& touch : event->allTouches())
                    if (touch && touch->view()) touched = touch->view();
            VigilUIEvent record;
            record.viewInfo = VigilTrackTool::getViewInfo(touched ? touched.get() : &control);
            // A view target's own delegate names the screen; other targets give only the view.
            VigilUIEventTrace::single().getDispatch()->async(
                [record] { VigilUIEventTrace::single().add(record); });
            next(control, action, target, event);
        }));
}

void VigiltrackGesture::recordInCell(const std::string& delegateClass, const std::string& delegateTitle,
                                     bool delegateIsController, const ui::TableView& table, std::int64_t section,
                                     std::int64_t row) {
    VigilUIEvent event;
    event.activityName = delegateClass;
    if (delegateIsController && !delegateTitle.empty()) event.viewControllerTitle = delegateTitle;
    event.eventName = "section = " + std::to_string(section) + "; row = " + std::to_string(row);
    event.viewInfo = VigilTrackTool::getViewInfo(&table);
    VigilUIEventTrace::single().add(std::move(event));
}

void VigiltrackGesture::starTraceTableViewCell() {
    {
        std::lock_guard lock(gHookMutex);
        if (gTableInstalled) return;
        gTableInstalled = true;
    }
    using SetDelegate = void(ui::TableView&, const std::shared_ptr<ui::TableViewDelegate>&);
    using DidSelect = void(ui::TableViewDelegate&, ui::TableView&, const ui::IndexPath&);
    keep(platform::Interceptors::install<SetDelegate>(
        "UITableView", "UITableView::setDelegate", platform::Interceptors::Scope::ClassAndSubclasses,
        [](ui::TableView& table, const std::shared_ptr<ui::TableViewDelegate>& delegate,
           const platform::Interceptors::Next<SetDelegate>& next) {
            auto* object = dynamic_cast<platform::Object*>(delegate.get());
            if (object) {
                const std::string className(object->className());
                if (DynamicSwizzling::single().claim(className, "tableView:didSelectRowAtIndexPath:",
                                                     reinterpret_cast<const void*>(&rowSelectionHandlerTag))) {
                    std::weak_ptr<ui::TableViewDelegate> weak = delegate;
                    keep(platform::Interceptors::install<DidSelect>(
                        className, "UITableViewDelegate::tableViewDidSelectRowAtIndexPath",
                        platform::Interceptors::Scope::ExactClass,
                        [weak, className](ui::TableViewDelegate& d, ui::TableView& t, const ui::IndexPath& path,
                                          const platform::Interceptors::Next<DidSelect>& previous) {
                            if (auto held = weak.lock()) {
                                auto* controller = dynamic_cast<ui::ViewController*>(held.get());
                                VigiltrackGesture::recordInCell(className, controller ? controller->title() : "",
                                                                controller != nullptr, t, path.section, path.row);
                            }
                            previous(d, t, path);
                        }));
                }
            }
            next(table, delegate);
        }));
}

void VigiltrackGesture::recordWitnPan(const std::vector<std::shared_ptr<ui::GestureRecognizer>>& recognizers) {
    if (recognizers.empty() || !recognizers.front()) return;
    ui::View* view = recognizers.front()->view();
    auto* scroll = dynamic_cast<ui::ScrollView*>(view);
    if (!scroll) return;
    const auto fill = [&](VigilUIEvent& event) {
        event.viewInfo = VigilTrackTool::getViewInfo(view);
        event.eventName = "HandlePan";
        if (auto* table = dynamic_cast<ui::TableView*>(view))
            if (auto* controller = dynamic_cast<ui::ViewController*>(table->delegate().get())) {
                event.activityName = std::string(controller->className());
                if (!controller->title().empty()) event.viewControllerTitle = controller->title();
            }
    };
    // Scroll view: only a pinch still possible while a pan began counts, and the platform's scroll
    // views carry no pinch recognizer, so their pinch state stays "nil".
    std::string pinch = "nil", pan = "nil";
    for (const auto& recognizer : recognizers)
        if (dynamic_cast<ui::PanGestureRecognizer*>(recognizer.get())) {
            switch (recognizer->state()) {
            case ui::GestureState::Possible: pan = "Possible"; break;
            case ui::GestureState::Ended: pan = "Ended"; break;
            case ui::GestureState::Failed: pan = "Failed"; break;
            case ui::GestureState::Began: pan = "Began"; break;
            default: break;
            }
        }
    if (pinch == "Possible" && pan == "Began") {
        VigilUIEvent event;
        fill(event);
        VigilUIEventTrace::single().add(event);
    }
    if (dynamic_cast<ui::TableView*>(view)) {
        std::optional<VigilUIEvent> event;
        for (const auto& recognizer : recognizers)
            if (dynamic_cast<ui::PanGestureRecognizer*>(recognizer.get()) && recognizer->state() == ui::GestureState::Began) {
                if (!event) {
                    event.emplace();
                    fill(*event);
                }
                VigilUIEventTrace::single().add(*event);
            }
    }
}

void VigiltrackGesture::starTracePan() {
    {
        std::lock_guard lock(gHookMutex);
        if (gPanInstalled) return;
        gPanInstalled = true;
    }
    using Signature = void(ui::PanGestureRecognizer&, platform::Point, const ui::View*);
    keep(platform::Interceptors::install<Signature>(
        "UIPanGestureRecognizer", "UIPanGestureRecognizer::setTranslation",
        platform::Interceptors::Scope::ClassAndSubclasses,
        [](ui::PanGestureRecognizer& self, platform::Point translation, const ui::View* in,
           const platform::Interceptors::Next<Signature>& next) {
            if (ui::View* view = self.view(); view && !view->gestureRecognizers().empty()) {
                auto copy = view->gestureRecognizers();
                // Read now: the recognizers' states change once this call returns.
                VigiltrackGesture::recordWitnPan(copy);
            }
            next(self, translation, in);
        }));
}
