#include "ux/Trace/UXMethodProfiler.h"

#include <exception>
#include <functional>

#include "platform/foundation/interceptors.h"
#include "platform/foundation/object.h"
#include "platform/ui/view_controller.h"
#include "ux/MeasurementEngine/UXTaskQueue.h"
#include "ux/Trace/UXTrace.h"
#include "ux/Trace/UXTraceController.h"
#include "ux/UxUncaughtExceptionHandler.h"
#include "ux/Utilities/UXLogger.h"

using platform::ui::ViewController;

namespace {

constexpr const char* kRoot = "UIViewController";

void profilerLog(int level, int line, const char* method, const std::string& message) {
    UXLogger::log(level, "UXMethodProfiler.cpp", line, method, message);
}

bool startsActivities(const std::string& selector) { return selector == "viewDidLoad" || selector == "viewWillAppear"; }

// Per thread: receiver, then operation, to the stack of acting classes (innermost last). A stack
// that empties is removed, so a later receiver at the same address starts with none.
using ActingStacks = std::unordered_map<const void*, std::unordered_map<std::string, std::vector<std::string>>>;
thread_local ActingStacks actingStacks;

std::string actingTop(const ViewController& receiver, const std::string& selector) {
    const auto object = actingStacks.find(&receiver);
    if (object != actingStacks.end())
        if (const auto stack = object->second.find(selector); stack != object->second.end() && !stack->second.empty())
            return stack->second.back();
    return std::string(receiver.className());
}

void pushActing(const ViewController& receiver, const std::string& selector, const std::string& className) {
    if (className.empty()) throw std::invalid_argument("cannot push nil value");
    actingStacks[&receiver][selector].push_back(className);
}

void popActing(const ViewController& receiver, const std::string& selector) {
    const auto object = actingStacks.find(&receiver);
    if (object == actingStacks.end()) return;
    const auto stack = object->second.find(selector);
    if (stack == object->second.end()) return;
    if (!stack->second.empty()) stack->second.pop_back();
    if (stack->second.empty()) object->second.erase(stack);
    if (object->second.empty()) actingStacks.erase(object);
}

template <class F>
bool guardedCall(const char* selector, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        UXExceptionHandler::logException(e.what(), "UXTraceMachine", selector);
    } catch (...) {
        UXExceptionHandler::logException("unknown exception", "UXTraceMachine", selector);
    }
    return false;
}

// The level wrapper of one operation of one class, for the operation's signature.
template <class... A>
platform::Interceptors::Wrapper<void(ViewController&, A...)> trampoline(std::string selector, bool black,
                                                                       std::string level) {
    return [selector = std::move(selector), black, level = std::move(level)](
               ViewController& self, A... args, const platform::Interceptors::Next<void(ViewController&, A...)>& next) {
        auto& profiler = UXMethodProfiler::sharedInstance();
        auto state = profiler.beginStep(self, selector, black, level);
        next(self, args...);
        profiler.endStep(self, selector, state);
    };
}

}  // namespace

std::shared_ptr<UXClassNode> UXClassNode::child(const std::string& childName) {
    for (const auto& c : children)
        if (c->name == childName) return c;
    children.push_back(std::make_shared<UXClassNode>(childName));
    return children.back();
}

// --- Activity names

const std::map<std::string, std::string>& UXActivityNameGenerator::classNameTranslationTable() {
    static const std::map<std::string, std::string> table{
        {"_UIModalItemAppViewController", "UIAlertViewContainerController"}};
    return table;
}

std::string UXActivityNameGenerator::translationNameFromClass(const std::string& className) {
    const auto& table = classNameTranslationTable();
    const auto it = table.find(className);
    return it == table.end() ? className : it->second;
}

std::optional<std::string> UXActivityNameGenerator::generateActivityNameFromClass(const std::string& className,
                                                                                 const std::string& selector) {
    const std::string name = translationNameFromClass(className);
    if (platform::ClassRegistry::instance().isSubclass(className, kRoot))
        return startsActivities(selector) ? std::optional<std::string>(name) : std::nullopt;
    return name;
}

// --- The profiler's tables

UXMethodProfiler& UXMethodProfiler::sharedInstance() {
    static auto* const profiler = new UXMethodProfiler;
    return *profiler;
}

const std::map<std::string, std::vector<std::string>>& UXMethodProfiler::instrumentForTraceList() {
    static const std::map<std::string, std::vector<std::string>> list{
        {kRoot,
         {"viewDidLoad", "viewWillAppear", "viewDidAppear", "viewWillDisappear", "viewDidDisappear",
          "viewWillLayoutSubviews", "viewDidLayoutSubviews"}}};
    return list;
}

const std::set<std::string>& UXMethodProfiler::whiteList() {
    static const std::set<std::string> list{"UITableView",        "UITableViewController",  "UIImageView",
                                            "UIImage",            "UITableViewCell",        "UIButton",
                                            "UIViewController",   "UINavigationController", "NSJSONSerialization",
                                            "NSManagedObjectContext"};
    return list;
}

std::int32_t UXMethodProfiler::traceTypeForClass(const std::string& className) {
    if (className == "UIViewController" || className == "UIView") return 1;
    if (className == "NSManagedObjectContext") return 3;
    if (className == "UIImage") return 4;
    if (className == "NSJSONSerialization") return 5;
    return 0;
}

std::int32_t UXMethodProfiler::categoryForSelector(const std::string& selector) {
    for (const auto& [root, selectors] : instrumentForTraceList())
        for (const auto& s : selectors)
            if (s == selector) return traceTypeForClass(root);
    return 0;
}

std::string UXMethodProfiler::metricNameForClassNamed(const std::string& className, const std::string& methodName) {
    return "Mobile/iOS/profiler/" + className + "/" + methodName + "/Time";
}

bool UXMethodProfiler::isExcluded(const UXClassDataContainer& container) {
    std::lock_guard lock(mutex_);
    if (excluded_.contains(container.name)) return true;
    if (admitted_.contains(container.name)) return false;
    const auto& n = container.name;
    const bool excluded = n.find('.') != std::string::npos || n.starts_with("_T") || n.starts_with("OBJC_CLASS_$__T");
    (excluded ? excluded_ : admitted_).insert(n);
    return excluded;
}

std::optional<std::string> UXMethodProfiler::colour(const std::string& className, const std::string& selector) const {
    std::lock_guard lock(mutex_);
    const auto cls = blackWhite_.find(className);
    if (cls == blackWhite_.end()) return std::nullopt;
    const auto sel = cls->second.find(selector);
    if (sel == cls->second.end()) return std::nullopt;
    return sel->second ? "black" : "white";
}

std::optional<std::string> UXMethodProfiler::nearestColour(const std::string& className,
                                                           const std::string& selector) const {
    const auto& classes = platform::ClassRegistry::instance();
    for (std::string c = classes.superclassOf(className); !c.empty(); c = classes.superclassOf(c))
        if (auto found = colour(c, selector)) return found;
    return std::nullopt;
}

std::map<UXClassDataContainer, std::vector<std::string>> UXMethodProfiler::tracingObjects() const {
    std::lock_guard lock(mutex_);
    return tracingObjects_;
}

bool UXMethodProfiler::isInstrumented(const std::string& className, const std::string& selector) const {
    std::lock_guard lock(mutex_);
    return instrumented_.contains({className, selector});
}

// --- Replacement

void UXMethodProfiler::addToForest(std::map<std::string, std::shared_ptr<UXClassNode>>& forest,
                                   const std::string& className) {
    const auto& roots = instrumentForTraceList();
    const auto& classes = platform::ClassRegistry::instance();
    std::vector<std::string> path{className};
    std::string last = className;
    while (!roots.contains(last)) {
        const std::string super = classes.superclassOf(last);
        if (super.empty()) return;   // not under a root
        if (!isExcluded({super, super})) path.insert(path.begin(), super);
        last = super;
    }
    auto& root = forest[path.front()];
    if (!root) root = std::make_shared<UXClassNode>(path.front());
    auto node = root;
    for (std::size_t i = 1; i < path.size(); ++i) node = node->child(path[i]);
}

void UXMethodProfiler::planChildren(const std::shared_ptr<UXClassNode>& node,
                                    const std::vector<std::string>& rootSelectors,
                                    std::map<UXClassDataContainer, std::vector<std::string>>& plan) {
    const auto& classes = platform::ClassRegistry::instance();
    for (const auto& child : node->children) {
        const UXClassDataContainer container{child->name, child->name};
        if (isExcluded(container)) continue;
        std::vector<std::string> own;
        for (const auto& selector : rootSelectors) {
            if (!classes.ownsOperation(child->name, selector)) continue;
            const auto above = nearestColour(child->name, selector);
            const bool black = above ? *above == "white" : true;
            {
                std::lock_guard lock(mutex_);
                blackWhite_[child->name][selector] = black;
            }
            own.push_back(selector);
        }
        if (!own.empty()) plan[container] = own;
        planChildren(child, rootSelectors, plan);
    }
}

void UXMethodProfiler::startMethodReplacement() {
    {
        std::lock_guard lock(mutex_);
        if (started_) return;
        started_ = true;
    }
    UXTimer timer;
    const auto& classes = platform::ClassRegistry::instance();
    std::map<std::string, std::shared_ptr<UXClassNode>> forest;
    for (const auto& name : classes.classesOfApp()) addToForest(forest, name);
    for (const auto& name : whiteList())
        if (classes.contains(name)) addToForest(forest, name);

    std::map<UXClassDataContainer, std::vector<std::string>> plan;
    for (const auto& [rootName, root] : forest) {
        const auto selectors = instrumentForTraceList().find(rootName);
        if (selectors == instrumentForTraceList().end()) continue;
        {
            std::lock_guard lock(mutex_);
            for (const auto& selector : selectors->second) blackWhite_[rootName][selector] = true;
        }
        plan[{rootName, rootName}] = selectors->second;
        planChildren(root, selectors->second, plan);
    }
    {
        std::lock_guard lock(mutex_);
        tracingObjects_ = std::move(plan);
    }
    initializeProfilers();
    timer.stopTimer();
    methodReplacementTime_ = timer.timeElapsedInSeconds();
}

void UXMethodProfiler::initializeProfilers() {
    for (const auto& [container, selectors] : tracingObjects()) {
        if (isExcluded(container)) continue;
        for (const auto& selector : selectors) {
            {
                std::lock_guard lock(mutex_);
                startTable_[selector] = startsActivities(selector);
            }
            profileMethodNamed(selector, container.name);
        }
    }
}

bool UXMethodProfiler::profileMethodNamed(const std::string& selector, const std::string& className) {
    const auto& classes = platform::ClassRegistry::instance();
    if (!classes.ownsOperation(className, selector)) return false;
    const bool black = colour(className, selector).value_or("white") == "black";
    const std::string operation = "UIViewController::" + selector;
    using Scope = platform::Interceptors::Scope;
    platform::Interceptors::Id id = 0;
    if (selector == "viewWillAppear" || selector == "viewDidAppear" || selector == "viewWillDisappear" ||
        selector == "viewDidDisappear")
        id = platform::Interceptors::install<void(ViewController&, bool)>(className, operation, Scope::Level,
                                                                          trampoline<bool>(selector, black, className));
    else
        id = platform::Interceptors::install<void(ViewController&)>(className, operation, Scope::Level,
                                                                    trampoline<>(selector, black, className));
    std::lock_guard lock(mutex_);
    installed_.push_back(id);
    instrumented_.insert({className, selector});
    return true;
}

// --- One instrumented call

UXMethodProfiler::CallState UXMethodProfiler::beginStep(ViewController& receiver, const std::string& selector,
                                                        bool black, const std::string& level) {
    CallState state;
    try {
        std::string acting = actingTop(receiver, selector);
        const auto actingColour = colour(acting, selector);
        if (!actingColour || (*actingColour == "black") != black) {
            // Reached through a superclass call: the acting class is the nearest instrumented one above.
            const auto& classes = platform::ClassRegistry::instance();
            std::string defining;
            for (std::string c = classes.superclassOf(acting); !c.empty(); c = classes.superclassOf(c))
                if (isInstrumented(c, selector)) {
                    defining = c;
                    break;
                }
            // A superclass call that passed classes unknown to the registry (whose chain ends there)
            // runs at the level of the wrapper's own class, when that class is coloured as called.
            if (defining.empty() && level != acting && isInstrumented(level, selector))
                if (const auto levelColour = colour(level, selector); levelColour && (*levelColour == "black") == black)
                    defining = level;
            if (defining.empty()) {
                profilerLog(1, __LINE__, "UXMethodProfiler beginStep",
                            "Unable to find instrumented method. It's possible another framework has renamed the "
                            "selector. Throwing Exception...");
                // Written once per class and operation; the screen's own operation runs untraced.
                static std::mutex reportedMutex;
                static std::set<std::pair<std::string, std::string>> reported;
                {
                    std::lock_guard lock(reportedMutex);
                    if (!reported.insert({acting, selector}).second) {
                        state.unresolved = true;
                        return state;
                    }
                }
                UXLogger::message("UXInvalidArgumentException: UX detected an unrecognized selector, '" + selector +
                                  "', sent to '" + classes.superclassOf(acting) +
                                  "'. It's possible _cmd was renamed by an unsafe method_exchangeImplementations().");
                state.unresolved = true;
                return state;
            }
            acting = defining;
            pushActing(receiver, selector, acting);
            state.pushed = true;
        }
        bool starts = false;
        {
            std::lock_guard lock(mutex_);
            const auto it = startTable_.find(selector);
            starts = it != startTable_.end() && it->second;
        }
        if (starts) {
            if (UXTraceController::isTracingActive()) {
                const std::string name = UXTraceController::getCurrentActivityName();
                const auto hash = name.find('#');
                const std::string first = name.substr(0, hash);
                const bool ends = !UXTraceController::isInteractionObject(&receiver) ||
                                  (hash != std::string::npos &&
                                   (first == "UINavigationController" || first == "UITabBarController"));
                if (ends) guardedCall("completeActivityTrace", [] { UXTraceController::completeActivityTrace(); });
            }
            if (!UXTraceController::isTracingActive()) {
                const std::string className(receiver.className());
                auto name = UXActivityNameGenerator::generateActivityNameFromClass(className, selector);
                if (const auto* naming = dynamic_cast<const UXCustomInteractionNaming*>(&receiver))
                    if (auto custom = naming->customUXInteractionName(); custom && !custom->empty()) name = custom;
                if (name)
                    guardedCall("startTracingWithName:", [&] { UXTraceController::startTracingWithName(*name, &receiver); });
            }
        }
        if (UXTraceController::isTracingActive())
            guardedCall("enterMethod:fromObjectNamed:parentTrace:traceCategory:", [&] {
                state.node = UXTraceController::enterMethod(selector, acting, UXTraceController::currentTrace(),
                                                            categoryForSelector(selector));
            });
    } catch (const std::exception& e) {
        UXExceptionHandler::logException(e.what(), "UXMethodProfiler", selector);
    }
    return state;
}

void UXMethodProfiler::endStep(ViewController& receiver, const std::string& selector, CallState& state) {
    if (state.pushed) popActing(receiver, selector);
    if (state.node) {
        guardedCall("exitMethod", [&] {
            const auto current = UXTraceController::currentTrace();
            if (UXTraceController::isTracingActive() && current &&
                state.node->traceMachine() == current->traceMachine())
                UXTraceController::exitMethod();
        });
    }
    state.node.reset();
}
