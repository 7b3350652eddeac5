// What the ratio benchmarks share: the command line with random interleaving by default, and a
// console report that ends with the ratio of two benchmarks' median times.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Initialises the library; repetitions are interleaved at random unless the command line says
// otherwise, so that a change of the machine's load touches both sides alike. False on a bad argument.
inline bool initialize(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static std::string interleave = "--benchmark_enable_random_interleaving=true";
    if (std::none_of(args.begin(), args.end(), [](const char* arg) { return std::strstr(arg, "interleaving"); }))
        args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

// The console report, then "<label>: <numerator median / denominator median> (target <= T)". A side is
// named by its function ("BM_X") or, where arguments tell runs apart, by its full name ("BM_X/1/real_time").
class MedianRatioReporter : public benchmark::ConsoleReporter {
public:
    enum class Time { Real, Cpu };
    MedianRatioReporter(std::string numerator, std::string denominator, std::string label, double target,
                        Time time = Time::Real)
        : numerator_(std::move(numerator)), denominator_(std::move(denominator)), label_(std::move(label)),
          target_(target), time_(time) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
                const double time = time_ == Time::Real ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
                medians_[run.run_name.function_name] = time;   // by the function's name,
                medians_[run.run_name.str()] = time;           // and by the full name with its arguments
            }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto top = medians_.find(numerator_);
        const auto bottom = medians_.find(denominator_);
        if (top == medians_.end() || bottom == medians_.end()) return;
        std::printf("%s: %.2f (target <= %.2g)\n", label_.c_str(), top->second / bottom->second, target_);
    }

private:
    std::string numerator_, denominator_, label_;
    double target_;
    Time time_;
    std::map<std::string, double> medians_;
};

}  // namespace bench
