// The reporting hooks on the transfer path: the same download of 10,000 chunks of 16 KB from the
// loopback emulator through the favourite queue, with the hooks installed and without them, in one
// run: an untimed download of each, then rounds of one of each in a random order, so that a change
// of the machine's load touches both alike. Reports the median times and the median of the rounds'
// ratios (limit 1.1; exits 1 over it), and the same of the process's CPU times over the downloads.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "../bench_support.h"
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

}  // namespace

int main(int argc, char** argv) {
    platform::RunLoop::main();   // binds the main run loop to this thread
    int repetitions = 20;
    if (argc > 2 || (argc == 2 && std::sscanf(argv[1], "--repetitions=%d", &repetitions) != 1)) {
        std::fprintf(stderr, "usage: %s [--repetitions=N]\n", argv[0]);
        return 2;
    }
    World& w = world();
    const auto samples = bench::interleaved<Sample>(
        repetitions, {[&] { return measuredDownload(w, false); }, [&] { return measuredDownload(w, true); }});
    removeReportHooks();
    std::vector<double> wall[2], cpu[2];
    for (int side = 0; side < 2; ++side)
        for (const Sample& sample : samples[static_cast<std::size_t>(side)]) {
            wall[side].push_back(sample.wall);
            cpu[side].push_back(sample.cpu);
        }
    const double ratio = bench::pairedRatio(wall[1], wall[0]);
    std::printf("10,000 chunks of 16 KB, medians of %d each: without the hooks %.1f ms, with them %.1f ms\n", repetitions,
                bench::median(wall[0]) * 1000, bench::median(wall[1]) * 1000);
    std::printf("with the hooks / without: %.2f (limit <= 1.1)%s; CPU %.2f\n", ratio, ratio > 1.1 ? ": over the limit" : "",
                bench::pairedRatio(cpu[1], cpu[0]));
    std::filesystem::remove_all(world().home);
    return ratio <= 1.1 ? 0 : 1;
}
