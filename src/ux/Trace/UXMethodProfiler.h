// The method profiler: once per process, at the agent's start, it instruments the life-cycle
// operations of every screen controller class of the app (and the whitelisted system classes) with
// level wrappers. A call's begin step starts an activity when a screen arrives ("viewDidLoad",
// "viewWillAppear") and opens a trace node; its end step closes the node. Classes are coloured
// black and white down each chain, and per receiver, thread and operation a stack of acting classes
// tells which level a call belongs to.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::ui {
class ViewController;
}

// A screen that names its own activity answers a non-empty name.
class UXCustomInteractionNaming {
public:
    virtual ~UXCustomInteractionNaming() = default;
    virtual std::optional<std::string> customUXInteractionName() const = 0;
};

class UXClassNode {
public:
    explicit UXClassNode(std::string nodeName) : name(std::move(nodeName)) {}
    std::shared_ptr<UXClassNode> child(const std::string& childName);
    std::string name;
    std::vector<std::shared_ptr<UXClassNode>> children;
};

// A class by its registered name (the runtime's class object here).
struct UXClassDataContainer {
    std::string storedClass;
    std::string name;
    bool operator<(const UXClassDataContainer& other) const { return storedClass < other.storedClass; }
    bool operator==(const UXClassDataContainer& other) const { return storedClass == other.storedClass; }
};

class UXActivityNameGenerator {
public:
    // The translated class name; for a view controller only for "viewDidLoad" and "viewWillAppear".
    static std::optional<std::string> generateActivityNameFromClass(const std::string& className,
                                                                    const std::string& selector);
    static std::string translationNameFromClass(const std::string& className);
    static const std::map<std::string, std::string>& classNameTranslationTable();
};

class UXMethodProfiler {
public:
    static UXMethodProfiler& sharedInstance();

    // Builds the forest, plans and instruments, once per process; the time taken is kept.
    void startMethodReplacement();
    void initializeProfilers();
    // Installs the level wrapper of one operation of one class; false when the class lacks it.
    bool profileMethodNamed(const std::string& selector, const std::string& className);
    double methodReplacementTime() const { return methodReplacementTime_; }

    static const std::map<std::string, std::vector<std::string>>& instrumentForTraceList();
    static const std::set<std::string>& whiteList();
    static std::int32_t traceTypeForClass(const std::string& className);
    static std::int32_t categoryForSelector(const std::string& selector);
    static std::string metricNameForClassNamed(const std::string& className, const std::string& methodName);
    // "black", "white" or none, for a class and operation.
    std::optional<std::string> colour(const std::string& className, const std::string& selector) const;
    bool isExcluded(const UXClassDataContainer& container);
    std::map<UXClassDataContainer, std::vector<std::string>> tracingObjects() const;
    bool isInstrumented(const std::string& className, const std::string& selector) const;

    // The begin and end steps of one instrumented call (never throw).
    struct CallState {
        bool pushed = false;
        bool unresolved = false;
        std::shared_ptr<class UXTrace> node;
    };
    // `level` is the class whose wrapper runs: the level the platform runs the operation at.
    CallState beginStep(platform::ui::ViewController& receiver, const std::string& selector, bool black,
                        const std::string& level);
    void endStep(platform::ui::ViewController& receiver, const std::string& selector, CallState& state);

private:
    UXMethodProfiler() = default;
    void addToForest(std::map<std::string, std::shared_ptr<UXClassNode>>& forest, const std::string& className);
    void planChildren(const std::shared_ptr<UXClassNode>& node, const std::vector<std::string>& rootSelectors,
                      std::map<UXClassDataContainer, std::vector<std::string>>& plan);
    std::optional<std::string> nearestColour(const std::string& className, const std::string& selector) const;

    mutable std::mutex mutex_;
    bool started_ = false;
    double methodReplacementTime_ = 0;
    std::unordered_map<std::string, std::unordered_map<std::string, bool>> blackWhite_;   // true: black
    std::unordered_map<std::string, bool> startTable_;
    std::set<std::string> excluded_, admitted_;
    std::map<UXClassDataContainer, std::vector<std::string>> tracingObjects_;
    std::set<std::pair<std::string, std::string>> instrumented_;
    std::vector<std::uint64_t> installed_;
};
