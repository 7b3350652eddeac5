// The method profiler inside the screen life cycle: 100,000 platform calls of an instrumented
// viewWillAppear (an override calling its superclass's through callSuper) with tracing active,
// against the same calls before the agent's profiler is started, in one run; and the time
// startMethodReplacement takes over 500 registered app controller classes; beside them, plain
// tracing written by hand (two nodes a call, named and timed, in a vector). Each round runs in a
// process of its own (the profiler, once started, stays so), after an untimed tenth of its calls,
// the kinds interleaved in a random order. Prints the medians of five rounds each and their ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/object.h"
#include "platform/ui/view_controller.h"
#include "ux/Trace/UXActivityTrace.h"
#include "ux/Trace/UXMethodProfiler.h"
#include "ux/Trace/UXTraceController.h"

using platform::ui::ViewController;

namespace {

constexpr int kCalls = 100'000;
constexpr int kClasses = 500;
constexpr int kRounds = 5;

int bodies = 0;

class BenchScreen : public ViewController {
public:
    void viewWillAppear(bool animated) override {
        ++bodies;
        callSuper(typeid(ViewController), "viewWillAppear", [&](bool a) { ViewController::viewWillAppear(a); }, animated);
    }
};

// 500 distinct classes: even ones override viewWillAppear and viewDidLoad, odd ones inherit.
template <int N>
class GeneratedScreen : public BenchScreen {
public:
    void viewDidLoad() override {
        if constexpr (N % 2 == 0) callSuper(typeid(BenchScreen), "viewDidLoad", [&] { BenchScreen::viewDidLoad(); });
    }
};

template <int... N>
void registerGenerated(std::integer_sequence<int, N...>) {
    auto& classes = platform::ClassRegistry::instance();
    (void)std::initializer_list<int>{
        (classes.add<GeneratedScreen<N>>("GeneratedScreen" + std::to_string(N),
                                         N % 10 == 0 ? "BenchScreen" : "GeneratedScreen" + std::to_string(N - N % 10)),
         0)...};
}

// The platform's call of the operation, as a controller's appearance makes it, `count` times.
double timeCalls(ViewController& screen, int count = kCalls) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        platform::Interceptors::run<void(ViewController&, bool)>(
            screen.className(), "UIViewController::viewWillAppear",
            [](ViewController& self, bool a) { self.viewWillAppear(a); }, screen, false);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Plain tracing written by hand: each call records two nodes (the override and its superclass's
// operation), each with its name and the steady clock at its start and end, in a vector.
struct PlainNode {
    const char* name;
    std::chrono::steady_clock::time_point begin, end;
};
double timePlainTracedCalls(ViewController& screen, int count = kCalls) {
    std::vector<PlainNode> nodes;
    nodes.reserve(2 * static_cast<std::size_t>(count));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        const std::size_t outer = nodes.size();
        nodes.push_back({"BenchScreen viewWillAppear", std::chrono::steady_clock::now(), {}});
        nodes.push_back({"UIViewController viewWillAppear", std::chrono::steady_clock::now(), {}});
        platform::Interceptors::run<void(ViewController&, bool)>(
            screen.className(), "UIViewController::viewWillAppear",
            [](ViewController& self, bool a) { self.viewWillAppear(a); }, screen, false);
        nodes[outer + 1].end = nodes[outer].end = std::chrono::steady_clock::now();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return nodes.size() == 2 * static_cast<std::size_t>(count) ? seconds : -1;
}

// Each round in a process of its own (the profiler, once started, stays so): an untimed tenth of
// the calls, then the timed ones. None when tracing missed a call.
std::optional<double> notStartedRound() {
    const auto screen = std::make_shared<BenchScreen>();
    timeCalls(*screen, kCalls / 10);
    return timeCalls(*screen);
}

std::optional<double> plainTracedRound() {
    const auto screen = std::make_shared<BenchScreen>();
    timePlainTracedCalls(*screen, kCalls / 10);
    const double seconds = timePlainTracedCalls(*screen);
    return seconds < 0 ? std::nullopt : std::optional(seconds);
}

std::optional<double> tracedRound() {
    const auto screen = std::make_shared<BenchScreen>();
    UXMethodProfiler::sharedInstance().startMethodReplacement();
    for (const int count : {kCalls / 10, kCalls}) {
        UXTraceController::startTracingWithName("BenchScreen", screen.get());
        const double seconds = timeCalls(*screen, count);
        const auto machine = UXTraceController::traceMachine();
        const bool whole = machine && machine->activityTrace()->nodes == 2u * static_cast<unsigned>(count);
        UXTraceController::cleanup();
        if (!whole) {
            std::fprintf(stderr, "tracing did not record every call\n");
            return std::nullopt;
        }
        if (count == kCalls) return seconds;
    }
    return std::nullopt;
}

}  // namespace

CV_REGISTER_CLASS(BenchScreen, "BenchScreen", "UIViewController");

int main() {
    registerGenerated(std::make_integer_sequence<int, kClasses>{});
    // The three kinds of calls, each round in a child of this process, interleaved at random.
    bool failed = false;
    const auto round = [&failed](std::optional<double> (*measure)()) {
        return [&failed, measure] {
            const auto seconds = bench::inChild(measure);
            failed = failed || !seconds;
            return seconds.value_or(0);
        };
    };
    const auto rounds = bench::interleaved<double>(kRounds, {round(notStartedRound), round(plainTracedRound), round(tracedRound)});
    if (failed) return 1;

    const auto screen = std::make_shared<BenchScreen>();
    auto& profiler = UXMethodProfiler::sharedInstance();
    profiler.startMethodReplacement();
    const double replacement = profiler.methodReplacementTime();
    std::printf("startMethodReplacement over %zu app classes: %.3f ms (%zu classes planned)\n",
                platform::ClassRegistry::instance().classesOfApp().size(), replacement * 1000,
                profiler.tracingObjects().size());
    const double p = bench::median(rounds[0]), h = bench::median(rounds[1]), t = bench::median(rounds[2]);
    std::printf("%d viewWillAppear calls, medians of %d rounds: traced %.1f ms (%.2f us a call), plain tracing by hand "
                "%.1f ms (%.3f us a call), not started %.1f ms (%.3f us a call)\n",
                kCalls, kRounds, t * 1000, t * 1e6 / kCalls, h * 1000, h * 1e6 / kCalls, p * 1000, p * 1e6 / kCalls);
    std::printf("traced / plain tracing: %.1f; traced / not started: %.1f\n", t / h, t / p);
    return 0;
}
