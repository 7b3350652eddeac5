// The reporting hooks on the transfer path: the same download of 10,000 chunks of 16 KB from the
// loopback emulator through the favourite queue, with the hooks installed and without them, in one
// run. The two kinds alternate in pairs whose order turns every pair (without-with, with-without),
// so that a change of the machine's load touches both alike. Reports the median times, their ratio
// (limit 1.1) and the ratio of the process's median CPU times over the same downloads.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "download_world.h"
#include "report/hooks/ReportHooks.h"

namespace {

using benchdownload::World;

constexpr std::int64_t kChunk = 16 * 1024;
constexpr std::int64_t kSize = 10'000 * kChunk;

World& world() { return benchdownload::world("download-hooks-bench", kSize); }

double processCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Sample {
    double wall = 0;
    double cpu = 0;
};

Sample measuredDownload(World& w, bool hooks) {
    benchdownload::removeLastDownload(w);
    if (hooks) installReportHooks();
    else removeReportHooks();
    const double cpuBefore = processCpuSeconds();
    Sample sample;
    sample.wall = benchdownload::downloadOnce(w);
    sample.cpu = processCpuSeconds() - cpuBefore;
    return sample;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_DownloadWithAndWithoutReportHooks(benchmark::State& state) {
    World& w = world();
    std::vector<double> withoutWall, withWall, withoutCpu, withCpu;
    bool hooksFirst = false;
    for (auto _ : state) {
        for (const bool hooks : {hooksFirst, !hooksFirst}) {
            const Sample sample = measuredDownload(w, hooks);
            (hooks ? withWall : withoutWall).push_back(sample.wall);
            (hooks ? withCpu : withoutCpu).push_back(sample.cpu);
        }
        hooksFirst = !hooksFirst;
    }
    removeReportHooks();
    state.counters["without_ms"] = median(withoutWall) * 1000;
    state.counters["with_ms"] = median(withWall) * 1000;
    state.counters["ratio"] = median(withWall) / median(withoutWall);
    state.counters["cpu_ratio"] = median(withCpu) / median(withoutCpu);
    state.SetBytesProcessed(state.iterations() * 2 * kSize);
}

}  // namespace

BENCHMARK(BM_DownloadWithAndWithoutReportHooks)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

int main(int argc, char** argv) {
    platform::RunLoop::main();   // binds the main run loop to this thread
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(world().home);
    return 0;
}
