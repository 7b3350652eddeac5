// Scaling check of the photo library at a user's size: N small photos imported one by one into the
// device library (one library change each) while the backup's library watcher watches the saved
// photos, each photo the watcher hands over turned into a backup task by the task manager (its
// record written into the backup database). The run ends when every photo has its task. Reported
// for N = 1,000 and 10,000 (the benchmark's size parameter): the resident memory the run added at
// its peak a photo, the CPU time a photo (all threads), and the batches the watcher handed over. Each
// run goes in a child process of its own. Limit: the
// memory a photo at 10,000 no more than at 1,000, and under 20 KB a photo.
#include <malloc.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "backup/AssetsLibraryWatcher.h"
#include "backup/BackupTaskManager.h"
#include "bench_support.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"

namespace {

constexpr std::size_t kPhotoBytes = 4 * 1024;
constexpr double kLimitKiBPerPhoto = 20;

long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
    return 0;
}

// Sets the peak resident size back to the current one.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Hands each photo the watcher reports over to the task manager once, as the backup service does,
// and counts the tasks made and the album's reads.
class Feeder : public AssetsLibraryWatcherDelegate {
public:
    std::shared_ptr<AutoBackupTaskManager> manager;
    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::string> handed;
    std::size_t queued = 0;
    std::size_t reads = 0;
    bool prepared = false;

    void onNewAssetsArray(const std::vector<Asset>& assets, const Group& group) override {
        std::vector<BackupAsset> fresh;
        {
            std::lock_guard lock(mutex);
            ++reads;
            for (const auto& asset : assets)
                if (handed.insert(asset->url).second) fresh.push_back(asset);
        }
        if (fresh.empty()) return;
        manager->createBackupTaskWithAssets(std::move(fresh), group, [this](std::vector<std::string> urls) {
            {
                std::lock_guard lock(mutex);
                queued += urls.size();
            }
            changed.notify_all();
        });
    }
    void onWatchPrepare() override {
        {
            std::lock_guard lock(mutex);
            prepared = true;
        }
        changed.notify_all();
    }
    void onDeleteAssetsGroupUrl(const std::string&, bool) override {}
    void onInsertAssetsGroup(const Group&, bool) override {}
    void onDefaultWatchGroup(const Group&) override {}
    void onEndChecking() override {}
    void onStartChecking() override {}

    template <class Pred>
    bool waitUntil(Pred pred) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::minutes(10), pred);
    }
};

struct Result {
    double kibPerPhoto = 0;
    double cpuPerPhoto = 0;
    double reads = 0;   // batches the watcher handed over
};
std::map<std::int64_t, Result> results;

std::string benchHome;

// One run in this process: imports `count` photos and waits until each has its task. The figures,
// or nothing when the run failed (with the reason in `error`).
std::optional<Result> importAndStartBackup(std::size_t count, const std::string& root, std::string& error) {
    const std::string source = root + "/source", folder = root + "/Photos";
    std::filesystem::create_directories(source);
    std::filesystem::create_directories(folder);
    std::mt19937_64 random(count);
    std::string bytes(kPhotoBytes, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        for (char& c : bytes) c = static_cast<char>(random());
        char name[32];
        std::snprintf(name, sizeof name, "/IMG_%05zu.JPG", i);
        std::ofstream(source + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    platform::PhotoLibrary::setDeviceFolder(folder);
    const std::string cameraRoll = platform::PhotoLibrary(folder).groups().front()->url;
    ::malloc_trim(0);
    const long startKiB = statusKiB("VmRSS");
    resetPeak();
    const double cpuStart = cpuSeconds();

    const auto feeder = std::make_shared<Feeder>();
    feeder->manager = AutoBackupTaskManager::create();
    auto watcher = AssetsLibraryWatcher::create();
    watcher->delegate = feeder;
    watcher->StartWatch();
    if (!feeder->waitUntil([&] { return feeder->prepared; })) {
        error = "the watcher did not prepare";
        return std::nullopt;
    }
    watcher->ChangeAssetsGroupsWithUrls({cameraRoll});
    const auto imported = platform::PhotoLibrary::importFolder(folder, source);
    if (!imported || imported->size() != count) {
        error = "the photos were not imported";
        return std::nullopt;
    }
    if (!feeder->waitUntil([&] { return feeder->queued == count; })) {
        error = "not every photo got its task";
        return std::nullopt;
    }
    Result result;
    result.cpuPerPhoto = (cpuSeconds() - cpuStart) / static_cast<double>(count);
    result.kibPerPhoto = static_cast<double>(statusKiB("VmHWM") - startKiB) / static_cast<double>(count);
    result.reads = static_cast<double>(feeder->reads);
    feeder->manager->stopAllTask();
    feeder->manager->taskQueue()->sync([] {});
    watcher->StopWatch();
    return result;
}

// Each run in a process of its own, so that neither run finds the other's memory in the heap.
void BM_ImportAndStartBackup(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    static int round = 0;
    for (auto _ : state) {
        const std::string root = benchHome + "/run" + std::to_string(++round);
        int channel[2];
        if (::pipe(channel) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            std::string error;
            const auto result = importAndStartBackup(count, root, error);
            if (!result) std::fprintf(stderr, "%s\n", error.c_str());
            if (result) (void)!::write(channel[1], &*result, sizeof *result);
            ::_exit(result ? 0 : 1);
        }
        ::close(channel[1]);
        Result result;
        const bool answered = child > 0 && ::read(channel[0], &result, sizeof result) == sizeof result;
        ::close(channel[0]);
        int status = 0;
        if (child > 0) ::waitpid(child, &status, 0);
        std::filesystem::remove_all(root);
        if (!answered) {
            state.SkipWithError("the run failed");
            return;
        }
        results[state.range(0)] = result;
        state.counters["KiB/photo"] = result.kibPerPhoto;
        state.counters["CPU ms/photo"] = result.cpuPerPhoto * 1000;
        state.counters["album batches"] = result.reads;
    }
}
BENCHMARK(BM_ImportAndStartBackup)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv, bench::Runs::One)) return 1;
    platform::RunLoop::main();   // this thread is the main thread
    benchHome = (std::filesystem::temp_directory_path() / "cloudvelto-backup-scaling-XXXXXX").string();
    if (!::mkdtemp(benchHome.data())) return 1;
    platform::Sandbox::setHome(benchHome);
    auto user = std::make_shared<CARespUserInfo>();
    user->loginName = "demo";
    APIUtil::setUserInfo(user);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(benchHome);
    const auto small = results.find(1000), large = results.find(10000);
    if (small == results.end() || large == results.end()) {
        std::printf("memory a photo: not measured at both sizes\nlimits: NOT met\n");
        return 1;
    }
    const double smallKiB = small->second.kibPerPhoto, largeKiB = large->second.kibPerPhoto;
    const bool met = largeKiB <= smallKiB && smallKiB < kLimitKiBPerPhoto && largeKiB < kLimitKiBPerPhoto;
    std::printf("memory a photo: %.1f KiB at 1,000, %.1f KiB at 10,000 (limit: no more at 10,000, under %.0f KiB)%s; "
                "CPU %.2f and %.2f ms a photo\n",
                smallKiB, largeKiB, kLimitKiBPerPhoto, met ? "" : ": over the limit", small->second.cpuPerPhoto * 1000,
                large->second.cpuPerPhoto * 1000);
    std::printf("limits: %s\n", met ? "met" : "NOT met");
    return met ? 0 : 1;
}
