// Automatic backup of 2,000 small photos (8 KB each) of one watched album through the backup task
// manager and the automatic upload queue, against the loopback emulator, on a manual clock: the
// queue's 2.0 s wait before a new upload begins and its one-at-a-time order are kept, and the clock
// is stepped whenever no request is under way. Reports the photos per second of real time and of
// clock time (the bound is one photo per 2.0 s of clock time), and the resident size, the heap in use
// and the thread count every 250 photos: their growth over the run must stay under 50 MiB and flat;
// at the end, the bytes the run wrote to storage. Takes Google Benchmark's flags (a plain number
// first sets the photo count).
// The emulator runs in this process: its log of the requests it served, kept for tests, is emptied
// as the run goes, so that only the app's memory is measured.
#include <dirent.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/CLWorkingThread.h"
#include "backup/BackupTaskManager.h"
#include "backup/BackupUploadManager.h"
#include "backup/PhotoBackupDataCenter.h"
#include "bench_support.h"
#include "files/FileSystemManager.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/http.h"
#include "platform/net/reachability.h"
#include "server/emulator.h"
#include "storage/NetWorkManager.h"

namespace {

std::size_t photoCount = 2000;   // a plain number as the first argument sets another count (a shorter run)
constexpr std::size_t kPhotoBytes = 8 * 1024;
constexpr double kLimitGrowthMiB = 50;
std::optional<double> growthMiB;   // the last whole run's resident growth at its peak

// Starts the next task whenever one ends, as the backup service does.
class Chain : public BackupTaskDelegate {
public:
    std::weak_ptr<AutoBackupTaskManager> manager;
    std::mutex mutex;
    std::size_t finished = 0;

    void onTaskFinish(const std::shared_ptr<AutoBackupTask>&, const std::shared_ptr<AutoBackupRule>&) override {
        {
            std::lock_guard lock(mutex);
            ++finished;
        }
        if (const auto next = manager.lock()) next->startNextTask();
    }
    void onDiscardUploadError(const std::optional<platform::Error>&, const std::shared_ptr<AutoBackupTask>&) override {}
    std::size_t count() {
        std::lock_guard lock(mutex);
        return finished;
    }
};

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

int threadCount() {
    int count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks))
            if (entry->d_name[0] != '.') ++count;
        ::closedir(tasks);
    }
    return count;
}

// The bytes the allocator has handed out and not taken back (what the process holds, without the
// allocator's own free space).
double heapInUseMiB() { return static_cast<double>(::mallinfo2().uordblks) / (1024.0 * 1024.0); }

// The bytes this process has caused to be written to storage so far.
double writtenMiB() {
    std::ifstream io("/proc/self/io");
    std::string line;
    while (std::getline(io, line))
        if (line.rfind("write_bytes:", 0) == 0) return std::atof(line.c_str() + 12) / (1024.0 * 1024.0);
    return 0;
}

// The CPU seconds of every thread of the process (the in-process emulator's included).
double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The CPU seconds of the app's threads alive now: every thread but the in-process emulator's
// ("emulator…"); a thread that has ended no longer counts.
double appCpuSeconds() {
    double ticks = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name.rfind("emulator", 0) == 0) continue;
        std::string stat;
        std::getline(std::ifstream(task.path() / "stat"), stat);
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        for (int i = 3; i <= 15 && fields >> field; ++i)
            if (i >= 14) ticks += std::atof(field.c_str());   // utime, stime
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double realSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs what the main loop holds for a short real while, without moving the clock (a wait on the
// run loop would be bounded by the manual clock, which stands still).
void runMain(double seconds) {
    const double end = realSeconds() + seconds;
    do {
        platform::RunLoop::main().runUntilIdle();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    } while (realSeconds() < end);
}

// Steps the clock once no request is under way (waiting at most 5 s of real time for that).
void stepWhenIdle(platform::ManualClock& clock, double seconds) {
    const double end = realSeconds() + 5;
    while (platform::http::exchangesInFlight() > 0 && realSeconds() < end) runMain(0.001);
    clock.advance(seconds);
    platform::RunLoop::main().runUntilIdle();
}

template <class Done>
bool waitFor(platform::ManualClock& clock, Done done, double stepSeconds, int rounds) {
    for (int i = 0; i < rounds && !done(); ++i) {
        stepWhenIdle(clock, stepSeconds);
        const double end = realSeconds() + 0.02;
        while (!done() && realSeconds() < end) runMain(0.001);
    }
    return done();
}

int run(const std::string& home, platform::ManualClock& clock) {
    emu::Emulator::Options options;
    options.dataDir = home + "/emulator";
    emu::Emulator emulator(options);
    if (!emulator.start()) return 1;
    CloudAPI::instance().setServerUrl(emulator.baseUrl());
    platform::http::setExtraCAFile(emulator.caFile());
    const auto grant = emulator.openSession("demo");
    if (!grant) return 1;
    APIUtil::setSessionKey(grant->sessionKey);
    APIUtil::setSessionSecret(grant->sessionSecret);
    auto user = std::make_shared<CARespUserInfo>();
    user->loginName = "demo";
    APIUtil::setUserInfo(user);
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    waitFor(clock, [] {
        auto& manager = NetWorkManager::instance();
        if (manager.isChecking()) return false;
        if (manager.networkStatus() != 0) return true;
        manager.checkReachable();
        return false;
    }, 0.1, 100);

    const std::string folder = home + "/Photos";
    std::filesystem::create_directories(folder);
    std::mt19937_64 random(65);
    for (std::size_t i = 0; i < photoCount; ++i) {
        std::string bytes(kPhotoBytes, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        char name[32];
        std::snprintf(name, sizeof name, "/IMG_%04zu.JPG", i);
        std::ofstream(folder + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    platform::PhotoLibrary::setDeviceFolder(folder);
    const auto album = platform::PhotoLibrary(folder).groups().front();
    if (album->assets.size() != photoCount) return 1;

    FileSystemManager::instance().longLiveFolderId(true);
    if (!waitFor(clock, [] { return FileSystemManager::instance().longLiveFolderId(false) != -1; }, 0.5, 400)) {
        std::fprintf(stderr, "the photo folder was not made\n");
        return 1;
    }
    const auto queue = AutoBackupUploadManager::instance();
    queue->reloadUploadList();
    queue->resume();
    queue->setGroupUrls({album->url});

    const auto chain = std::make_shared<Chain>();
    const auto manager = AutoBackupTaskManager::create();
    manager->setBackupDelegate(chain);
    chain->manager = manager;
    std::promise<std::size_t> queued;
    manager->createBackupTaskWithAssets(std::vector<BackupAsset>(album->assets.begin(), album->assets.end()), album,
                                        [&](std::vector<std::string> urls) { queued.set_value(urls.size()); });
    if (queued.get_future().get() != photoCount) return 1;

    runMain(0.2);
    emulator.clearRequests();
    const long startKiB = residentKiB();
    const double startHeap = heapInUseMiB();
    const int startThreads = threadCount();
    long peakKiB = startKiB;
    int peakThreads = startThreads;
    std::printf("%zu photos of %zu KB queued: resident %.1f MiB, heap in use %.1f MiB, %d threads\n", photoCount,
                kPhotoBytes / 1024, startKiB / 1024.0, startHeap, startThreads);
    const double realStart = realSeconds();
    const double clockStart = clock.now();
    const double writtenStart = writtenMiB();
    const double cpuStart = processCpuSeconds(), appCpuStart = appCpuSeconds();
    manager->startNextTask();
    std::size_t reported = 0, logged = 0;
    while (chain->count() < photoCount) {
        const std::size_t before = chain->count();
        if (!waitFor(clock, [&] { return chain->count() > before; }, 0.5, 400)) {
            std::fprintf(stderr, "stalled after %zu photos\n", before);
            return 1;
        }
        // The next task is handed on across the app's threads (its start wait begins once the queue
        // takes it): it gets the same real moment every other step is given before the clock moves
        // again, so that a hand-off of a few milliseconds does not count as a whole step of clock time.
        runMain(0.02);
        peakKiB = std::max(peakKiB, residentKiB());
        peakThreads = std::max(peakThreads, threadCount());
        if (chain->count() / 50 > logged) {
            logged = chain->count() / 50;
            emulator.clearRequests();
        }
        if (chain->count() / 250 > reported) {
            reported = chain->count() / 250;
            std::printf("%5zu photos: resident %.1f MiB, heap in use %.1f MiB, %d threads, %.1f s real, %.0f s clock\n",
                        chain->count(), residentKiB() / 1024.0, heapInUseMiB(), threadCount(), realSeconds() - realStart,
                        clock.now() - clockStart);
            std::fflush(stdout);
        }
    }
    const double real = realSeconds() - realStart;
    const double clocked = clock.now() - clockStart;
    std::printf("%zu photos backed up in %.1f s real (%.1f photos/s), %.0f s of clock time (%.3f photos/s; bound "
                "0.5 photos/s, one per 2.0 s start wait)\n",
                photoCount, real, photoCount / real, clocked, photoCount / clocked);
    std::printf("resident growth %.1f MiB at the peak (limit 50 MiB), heap in use %.1f MiB more at the end; threads %d "
                "at the start, %d at the peak, %d at the end (limit: flat)\n",
                (peakKiB - startKiB) / 1024.0, heapInUseMiB() - startHeap, startThreads, peakThreads, threadCount());
    const double written = writtenMiB() - writtenStart, cpu = processCpuSeconds() - cpuStart;
    std::printf("written to storage: %.1f MiB (the photos themselves: %.1f MiB; the emulator's store included)\n",
                written, static_cast<double>(photoCount * kPhotoBytes) / (1024.0 * 1024.0));
    const double appCpu = appCpuSeconds() - appCpuStart;
    std::printf("a photo: %.1f KiB written, %.2f ms of CPU (every thread, the emulator's included), %.2f ms of the app's "
                "threads\n",
                written * 1024.0 / static_cast<double>(photoCount), cpu * 1e3 / static_cast<double>(photoCount),
                appCpu * 1e3 / static_cast<double>(photoCount));
    growthMiB = (peakKiB - startKiB) / 1024.0;
    manager->stopAllTask();
    manager->taskQueue()->sync([] {});
    queue->pause();
    PhotoBackupDataCenter::instance().uniBackupUploadThread().perform([] {}, true);
    runMain(0.2);
    emulator.stop();
    return 0;
}

// One backup run an iteration, of the photo count given as its argument; each run in a folder of its own.
void BM_BackupThroughput(benchmark::State& state) {
    photoCount = static_cast<std::size_t>(state.range(0));
    auto& clock = static_cast<platform::ManualClock&>(platform::Clock::current());
    static int round = 0;
    for (auto _ : state) {
        const std::string home = platform::Sandbox::home() + "/run" + std::to_string(++round);
        std::filesystem::create_directories(home);
        const double clockStart = clock.now();
        if (run(home, clock) != 0) {
            state.SkipWithError("the backup run failed");
            break;
        }
        state.counters["photos/s of clock time"] = static_cast<double>(photoCount) / (clock.now() - clockStart);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A plain number first is the photo count (2,000 unless given); Google Benchmark's flags follow.
    std::vector<char*> args(argv, argv + argc);
    if (args.size() > 1 && args[1][0] != '-') {
        photoCount = std::strtoul(args[1], nullptr, 10);
        if (photoCount == 0) {
            std::fprintf(stderr, "usage: %s [photos] [--benchmark_...]\n", argv[0]);
            return 2;
        }
        args.erase(args.begin() + 1);
    }
    if (!bench::initialize(static_cast<int>(args.size()), args.data(), bench::Runs::One)) return 1;
    benchmark::RegisterBenchmark("BM_BackupThroughput", BM_BackupThroughput)
        ->Arg(static_cast<std::int64_t>(photoCount))
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
    platform::RunLoop::main();   // this thread is the main thread
    std::string home = (std::filesystem::temp_directory_path() / "cloudvelto-backup-bench-XXXXXX").string();
    if (!::mkdtemp(home.data())) return 1;
    platform::Sandbox::setHome(home);
    const auto clock = std::make_shared<platform::ManualClock>();
    platform::Clock::install(clock);
    // A run that failed or stalled fails the process, as does resident growth over the limit.
    const int status = bench::runChecked({}, [](const bench::MedianRatioReporter&) {
        if (!growthMiB) return false;
        std::printf("resident growth %.1f MiB (limit under %.0f MiB)%s\n", *growthMiB, kLimitGrowthMiB,
                    *growthMiB < kLimitGrowthMiB ? "" : ": over the limit");
        return *growthMiB < kLimitGrowthMiB;
    });
    platform::PhotoLibrary::setDeviceFolder({});
    std::filesystem::remove_all(home);
    return status;
}
