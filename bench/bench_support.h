// What every benchmark shares, so that none can fool itself: each side makes an untimed pass before
// it is timed, the sides' repetitions run interleaved in a random order (a change of the machine's
// load falls on every side alike), the ratio of two sides' medians (for sides measured by hand, the
// median of each round's ratio) is checked against its limit, and a run that passes a limit, or
// cannot measure a side, exits 1.
//
// Google Benchmark sides: bench::initialize, then bench::runChecked with the ratios. Sides measured
// by hand (a playback, a process of its own): bench::interleaved, with bench::inChild.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Repetitions of each side, unless the command line or the benchmark says otherwise.
inline constexpr int kRepetitions = 5;

// For sides whose iteration takes a few milliseconds: fifteen repetitions of at least 0.2 s each
// instead of five of 0.5 s, so that the medians stand on more rounds and a slow spell of the machine
// falls into fewer of them. `BENCHMARK(BM_X)->Apply(bench::manyShortRepetitions)`.
inline constexpr int kShortRepetitions = 15;
inline void manyShortRepetitions(benchmark::internal::Benchmark* side) {
    side->Repetitions(kShortRepetitions)->MinTime(0.2);
}

// What a benchmark compares: sides against each other (their medians, or the median of each round's
// ratio, bench::runInRounds), or one long run against a bound.
enum class Runs { Sides, Rounds, One };

// Rounds of bench::runInRounds unless the command line gives its own (--benchmark_repetitions=N).
inline constexpr int kRounds = 15;
inline int& roundsAsked() {
    static int rounds = kRounds;
    return rounds;
}

// Initialises the library with the shared defaults, each unless the command line gives its own:
// for sides, repetitions interleaved at random, an untimed pass of each side before its first timed
// repetition (at least one iteration, more while they take under 0.1 s), five repetitions; for
// rounds, the same with one repetition a round and fifteen rounds (the command line's repetitions
// are the rounds); for one run, one repetition and no untimed pass. False on a bad argument.
inline bool initialize(int argc, char** argv, Runs runs = Runs::Sides) {
    std::vector<char*> args(argv, argv + argc);
    static const std::string kRepetitionsFlag = "--benchmark_repetitions=";
    if (runs == Runs::Rounds)
        for (auto arg = args.begin() + 1; arg != args.end(); ++arg)
            if (std::strncmp(*arg, kRepetitionsFlag.c_str(), kRepetitionsFlag.size()) == 0) {
                roundsAsked() = std::max(1, std::atoi(*arg + kRepetitionsFlag.size()));
                args.erase(arg);
                break;
            }
    static std::string sides[] = {"--benchmark_enable_random_interleaving=true", "--benchmark_min_warmup_time=0.1",
                                  kRepetitionsFlag + std::to_string(kRepetitions)};
    static std::string rounds[] = {"--benchmark_enable_random_interleaving=true", "--benchmark_min_warmup_time=0.1",
                                   kRepetitionsFlag + "1"};
    static std::string one[] = {"--benchmark_min_warmup_time=0", kRepetitionsFlag + "1"};
    const std::span<std::string> defaults = runs == Runs::Sides    ? std::span<std::string>(sides)
                                            : runs == Runs::Rounds ? std::span<std::string>(rounds)
                                                                   : std::span<std::string>(one);
    for (std::string& flag : defaults) {
        const std::string name = flag.substr(0, flag.find('=') + 1);
        if (std::none_of(args.begin() + 1, args.end(), [&](const char* arg) { return std::strncmp(arg, name.c_str(), name.size()) == 0; }))
            args.insert(args.begin() + 1, flag.data());
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

// A set-up the measurement depends on failed: says what and ends the run with status 1 (a side
// skipped before its loop would leave Google Benchmark's statistics without a count to agree on).
[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "benchmark set-up failed: %s\n", what.c_str());
    std::fflush(stdout);
    std::_Exit(1);
}

// One ratio of two sides' medians and its limit (kNoLimit: the ratio is stated only). A side is named
// by its function ("BM_X") or, where arguments tell runs apart, by its full name ("BM_X/1/real_time").
inline constexpr double kNoLimit = 0;
struct Ratio {
    enum class Time { Real, Cpu };
    std::string numerator, denominator, label;
    double limit;
    Time time = Time::Real;
};

// The console report, then for each ratio "<label>: <numerator median / denominator median> (limit
// <= L)", marked when over, and the repetitions that failed; met() once no repetition failed and
// every ratio was measured and within its limit.
class MedianRatioReporter : public benchmark::ConsoleReporter {
public:
    using Time = Ratio::Time;
    explicit MedianRatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}
    MedianRatioReporter(std::string numerator, std::string denominator, std::string label, double limit,
                        Time time = Time::Real)
        : ratios_{{std::move(numerator), std::move(denominator), std::move(label), limit, time}} {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.error_occurred) failed_.push_back(run.benchmark_name() + ": " + run.error_message);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
                for (const Time time : {Time::Real, Time::Cpu}) {
                    const double value = time == Time::Real ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
                    medians_[{run.run_name.function_name, time}] = value;   // by the function's name,
                    medians_[{run.run_name.str(), time}] = value;           // and by the full name
                }
            }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        met_ = failed_.empty();
        for (const std::string& failure : failed_) std::printf("failed: %s\n", failure.c_str());
        for (const Ratio& ratio : ratios_) {
            const auto top = medians_.find({ratio.numerator, ratio.time});
            const auto bottom = medians_.find({ratio.denominator, ratio.time});
            if (top == medians_.end() || bottom == medians_.end() || bottom->second <= 0) {
                std::printf("%s: not measured\n", ratio.label.c_str());
                met_ = false;
                continue;
            }
            const double value = top->second / bottom->second;
            if (ratio.limit == kNoLimit) {
                std::printf("%s: %.2f (no limit)\n", ratio.label.c_str(), value);
                continue;
            }
            std::printf("%s: %.2f (limit <= %.2g)%s\n", ratio.label.c_str(), value, ratio.limit,
                        value > ratio.limit ? ": over the limit" : "");
            met_ = met_ && value <= ratio.limit;
        }
    }
    bool met() const { return met_; }
    // A side's median in the reporter's units (its time unit), once reported.
    double median(const std::string& side, Time time = Time::Real) const {
        const auto found = medians_.find({side, time});
        return found == medians_.end() ? 0 : found->second;
    }

private:
    std::vector<Ratio> ratios_;
    std::map<std::pair<std::string, Time>, double> medians_;
    std::vector<std::string> failed_;   // repetitions that ended in an error
    bool met_ = false;
};

// Runs the benchmarks initialised and reports them with the ratios; the process's exit status: 0 when
// every ratio is within its limit (and `alsoMet` holds), else 1. The library is shut down after.
inline int runChecked(std::vector<Ratio> ratios, const std::function<bool(const MedianRatioReporter&)>& alsoMet = {}) {
    MedianRatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const bool met = reporter.met() && (!alsoMet || alsoMet(reporter));
    std::printf("limits: %s\n", met ? "met" : "NOT met");
    return met ? 0 : 1;
}

// Sides measured by hand: each side's pass once untimed, then `repetitions` rounds, each running
// every side once in a random order. Each side's results in the order of the sides.
template <typename Result>
std::vector<std::vector<Result>> interleaved(int repetitions, const std::vector<std::function<Result()>>& sides) {
    for (const auto& side : sides) side();
    std::vector<std::vector<Result>> results(sides.size());
    std::vector<std::size_t> order(sides.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::mt19937 random{std::random_device{}()};
    for (int round = 0; round < repetitions; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        for (const std::size_t side : order) results[side].push_back(sides[side]());
    }
    return results;
}

// Runs `measure` in a child process (forked: it starts from this process's state and leaves nothing
// behind) and returns what it measured; none when the child failed or returned none.
inline std::optional<double> inChild(const std::function<std::optional<double>()>& measure) {
    int channel[2];
    if (::pipe(channel) != 0) return std::nullopt;
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        ::close(channel[0]);
        const auto value = measure();
        std::fflush(stdout);
        if (value) (void)!::write(channel[1], &*value, sizeof *value);
        ::_exit(value ? 0 : 1);
    }
    ::close(channel[1]);
    double value = 0;
    const bool answered = ::read(channel[0], &value, sizeof value) == sizeof value;
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!answered || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return value;
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Of two sides measured by bench::interleaved, the median of each round's ratio, numerator over
// denominator: a round's two figures are taken one after the other, so a change of the machine's
// speed from one round to the next falls out of its ratio, where the ratio of the sides' medians
// can weigh a fast round of one side against a slow one of the other. 0 when none was measured.
inline double pairedRatio(const std::vector<double>& numerators, const std::vector<double>& denominators) {
    std::vector<double> ratios;
    for (std::size_t round = 0; round < std::min(numerators.size(), denominators.size()); ++round)
        if (denominators[round] > 0) ratios.push_back(numerators[round] / denominators[round]);
    return median(std::move(ratios));
}

// Each round's repetition of every side, kept by the side's function name and its full name; the
// console report of the first round's context only.
class RoundsReporter : public benchmark::ConsoleReporter {
public:
    using Time = Ratio::Time;
    bool ReportContext(const Context& context) override { return reported_ || (reported_ = ConsoleReporter::ReportContext(context)); }
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            if (run.error_occurred) {
                failed.push_back(run.benchmark_name() + ": " + run.error_message);
                continue;
            }
            for (const Time time : {Time::Real, Time::Cpu}) {
                const double value = time == Time::Real ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
                for (const std::string& name : {run.run_name.function_name, run.run_name.str()}) {
                    auto& side = figures[{name, time}];
                    side.resize(round, 0);   // a round it missed counts for no ratio
                    side.push_back(value);
                }
            }
        }
    }
    std::map<std::pair<std::string, Time>, std::vector<double>> figures;
    std::vector<std::string> failed;   // repetitions that ended in an error
    std::size_t round = 0;

private:
    bool reported_ = false;
};

// Runs the benchmarks initialised with Runs::Rounds in rounds, each round every side once (after its
// untimed pass) in a random order, and checks each ratio as the median of the rounds' own: a round's
// figures are taken within a few seconds, so a slow spell of the machine falls on both sides of it,
// where the ratio of the sides' medians can weigh a fast repetition of one side against a slow one of
// the other. Prints "<label>: <median of the rounds' ratios> (limit <= L)" with the sides' medians
// beside it, then "limits: met" or "limits: NOT met"; the process's exit status, 0 when met. The
// library is shut down after.
inline int runInRounds(const std::vector<Ratio>& ratios) {
    RoundsReporter reporter;
    for (reporter.round = 0; reporter.round < static_cast<std::size_t>(roundsAsked()); ++reporter.round)
        benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bool met = reporter.failed.empty();
    for (const std::string& failure : reporter.failed) std::printf("failed: %s\n", failure.c_str());
    for (const Ratio& ratio : ratios) {
        const auto top = reporter.figures.find({ratio.numerator, ratio.time});
        const auto bottom = reporter.figures.find({ratio.denominator, ratio.time});
        const double value = top == reporter.figures.end() || bottom == reporter.figures.end()
                                 ? 0
                                 : pairedRatio(top->second, bottom->second);
        if (value <= 0) {
            std::printf("%s: not measured\n", ratio.label.c_str());
            met = false;
            continue;
        }
        const bool over = ratio.limit != kNoLimit && value > ratio.limit;
        std::printf("%s: %.2f, the median of %d rounds' ratios (", ratio.label.c_str(), value, roundsAsked());
        if (ratio.limit == kNoLimit) std::printf("no limit");
        else std::printf("limit <= %.2g", ratio.limit);
        std::printf("; the sides' medians %.4g and %.4g)%s\n", median(top->second), median(bottom->second),
                    over ? ": over the limit" : "");
        met = met && !over;
    }
    std::printf("limits: %s\n", met ? "met" : "NOT met");
    return met ? 0 : 1;
}

}  // namespace bench
