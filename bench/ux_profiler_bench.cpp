// The method profiler inside the screen life cycle: 100,000 platform calls of an instrumented
// viewWillAppear (an override calling its superclass's through callSuper) with tracing active,
// against the same calls before the agent's profiler is started, in one run; and the time
// startMethodReplacement takes over 500 registered app controller classes. Prints the medians of
// five rounds each and their ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// The platform's call of the operation, as a controller's appearance makes it.
double timeCalls(ViewController& screen) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i)
        platform::Interceptors::run<void(ViewController&, bool)>(
            screen.className(), "UIViewController::viewWillAppear",
            [](ViewController& self, bool a) { self.viewWillAppear(a); }, screen, false);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

CV_REGISTER_CLASS(BenchScreen, "BenchScreen", "UIViewController");

int main() {
    registerGenerated(std::make_integer_sequence<int, kClasses>{});
    const auto screen = std::make_shared<BenchScreen>();

    // Not started: no wrapper installed (one atomic load a call).
    std::vector<double> plain;
    for (int round = 0; round < kRounds; ++round) plain.push_back(timeCalls(*screen));

    auto& profiler = UXMethodProfiler::sharedInstance();
    profiler.startMethodReplacement();
    const double replacement = profiler.methodReplacementTime();
    std::printf("startMethodReplacement over %zu app classes: %.3f ms (%zu classes planned)\n",
                platform::ClassRegistry::instance().classesOfApp().size(), replacement * 1000,
                profiler.tracingObjects().size());

    // Tracing active: one running activity on this screen; every call opens and closes two nodes.
    std::vector<double> traced;
    for (int round = 0; round < kRounds; ++round) {
        UXTraceController::startTracingWithName("BenchScreen", screen.get());
        traced.push_back(timeCalls(*screen));
        const auto machine = UXTraceController::traceMachine();
        if (!machine || machine->activityTrace()->nodes != 2u * kCalls) {
            std::fprintf(stderr, "tracing did not record every call\n");
            return 1;
        }
        UXTraceController::cleanup();
    }
    if (bodies != 2 * kRounds * kCalls) {
        std::fprintf(stderr, "the screen's own operation did not run every time\n");
        return 1;
    }
    const double t = median(traced), p = median(plain);
    std::printf("%d viewWillAppear calls: traced %.1f ms (%.2f us a call), not started %.1f ms (%.3f us a call)\n",
                kCalls, t * 1000, t * 1e6 / kCalls, p * 1000, p * 1e6 / kCalls);
    std::printf("traced / not started: %.1f\n", t / p);
    return 0;
}
