// The phone file list screen paging through a folder of 10,000 entries (or the count given) on the
// loopback emulator, 30 entries a page, each further page asked as the list reaches its end: the
// app time of every page (from the request to the redrawn table, on the main thread's CPU clock and
// on the wall clock), the whole folder's total, and the last pages' cost against the first ones'.
// Then the folder is opened again from its cache. A scaling check: the same screen against itself
// at another length; the limit is a last page at most twice the first. And across sizes: the folder
// and one twice as long, each paged in a process of its own, once untimed and then nine times each
// in a random order; the main thread's CPU for the whole longer folder against the shorter's, the
// median of the rounds' ratios, at most 2.2, else the benchmark fails.
#include <stdlib.h>
#include <strings.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include <httplib.h>

#include "CloudAPI/Classes/APIUtil.h"
#include "bench_support.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "files/FileSystemManager.h"
#include "files/browser/FileListWorkerViewController.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/http.h"
#include "platform/net/reachability.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "server/emulator.h"
#include "server/store.h"
#include "storage/FileSystemHelper.h"
#include "storage/NetWorkManager.h"

namespace {

int kEntries = 10'000;   // or the count given
constexpr int kPageSize = 30;

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs the main loop until the screen shows more than `rows` rows and is done loading, then
// redraws the table.
bool waitForPage(FileListWorkerViewController& screen, std::size_t rows) {
    const bool done = platform::RunLoop::main().runUntil(
        [&] { return !screen.reloading && screen.dataListSource.size() > rows; },
        60);
    screen.dataTableView()->layoutIfNeeded();
    return done;
}

struct Page {
    double cpu = 0;
    double wall = 0;
};

// The emulator alone: the milliseconds (median of 15) the listing request `listing`, with its page
// number replaced by `pageNum`, takes over one kept-alive connection; a negative figure when it failed.
double emulatorPageMs(emu::Emulator& emulator, const emu::RecordedRequest& listing, int pageNum) {
    std::string query = listing.query;
    if (const auto at = query.find("pageNum="); at != std::string::npos)
        query.replace(at, query.find('&', at) - at, "pageNum=" + std::to_string(pageNum));
    httplib::Headers headers;
    for (const auto& [name, value] : listing.headers)
        for (const char* kept : {"Date", "Signature", "SessionKey", "Accept-Encoding"})
            if (strcasecmp(name.c_str(), kept) == 0) headers.emplace(name, value);
    httplib::Client client("127.0.0.1", emulator.port());
    client.set_keep_alive(true);
    std::vector<double> times;
    for (int i = 0; i < 15; ++i) {
        const double start = wallSeconds();
        const auto result = client.Get((listing.path + "?" + query).c_str(), headers);
        if (!result || result->status != 200) return -1;
        times.push_back(1e3 * (wallSeconds() - start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double average(const std::vector<Page>& pages, std::size_t from, std::size_t count, double Page::*field) {
    double sum = 0;
    for (std::size_t i = from; i < from + count; ++i) sum += pages[i].*field;
    return sum / static_cast<double>(count);
}

// The main thread's CPU seconds for the whole folder, set by run().
double folderCpu = 0;
bool folderLimitsMet = true;   // the child's own limits: last page against first, the reopening

int run(emu::Emulator& emulator, const std::string& dataDir) {
    emu::Store store(dataDir);
    const auto user = store.userByLogin("demo");
    if (!user) return 1;
    emu::Id folderId = 0;
    store.transaction([&] {
        const std::int64_t now = std::time(nullptr);
        folderId = store.addFolder(user->id, emu::kRootFolder, "Ten thousand", now);
        for (int i = 0; i < kEntries; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, i % 3 ? "IMG_%05d.jpg" : "Report of the year %05d.docx", i);
            store.addFile(user->id, folderId, name, std::to_string(i), false, now - i);
        }
    });

    const auto grant = emulator.openSession("demo");
    if (!grant) return 1;
    APIUtil::setSessionKey(grant->sessionKey);
    APIUtil::setSessionSecret(grant->sessionSecret);
    auto info = std::make_shared<CARespUserInfo>();
    info->loginName = "demo";
    APIUtil::setUserInfo(info);
    CloudAPI::instance().setServerUrl(emulator.baseUrl());
    platform::http::setExtraCAFile(emulator.caFile());
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    platform::RunLoop::main().runUntil(
        [] {
            auto& manager = NetWorkManager::instance();
            if (manager.isChecking()) return false;
            if (manager.networkStatus() != 0) return true;
            manager.checkReachable();
            return false;
        },
        10);

    platform::ui::Screen::main().selectDevice("phone");
    auto record = std::make_shared<CARespFile>();
    record->fileId = folderId;
    record->fileName = "Ten thousand";

    std::vector<Page> pages;
    double totalCpu = 0, totalWall = 0;
    {
        const auto screen = FileListWorkerViewController::initLoadFolder(record, 0);
        screen->view()->setFrame(platform::ui::Screen::main().bounds());
        screen->view()->layoutIfNeeded();
        double cpu = threadCpuSeconds(), wall = wallSeconds();
        screen->reloadFolder(false);
        if (!waitForPage(*screen, 0)) return 1;
        pages.push_back({threadCpuSeconds() - cpu, wallSeconds() - wall});
        while (!screen->hasNoMore && screen->dataListSource.size() < static_cast<std::size_t>(kEntries)) {
            cpu = threadCpuSeconds();
            wall = wallSeconds();
            const std::size_t rows = screen->dataListSource.size();
            screen->moreloadTableViewDataSource();
            if (!waitForPage(*screen, rows)) return 1;
            pages.push_back({threadCpuSeconds() - cpu, wallSeconds() - wall});
        }
        if (screen->dataListSource.size() != static_cast<std::size_t>(kEntries)) {
            std::fprintf(stderr, "the screen shows %zu entries, not %d\n", screen->dataListSource.size(), kEntries);
            return 1;
        }
        for (const Page& page : pages) {
            totalCpu += page.cpu;
            totalWall += page.wall;
        }
        folderCpu = totalCpu;
    }

    // Opened again: the cached folder.
    CloudAPITaskManager::instance().waitUntilAllOperationsAreFinished();
    const auto again = FileListWorkerViewController::initLoadFolder(record, 0);
    again->view()->setFrame(platform::ui::Screen::main().bounds());
    again->view()->layoutIfNeeded();
    const double reopenStart = wallSeconds();
    again->reloadFolder(false);
    waitForPage(*again, 0);
    const double reopen = wallSeconds() - reopenStart;

    const std::size_t n = pages.size();
    const std::size_t k = std::min<std::size_t>(10, n / 2);
    std::printf("%zu pages of %d entries through the file list screen\n", n, kPageSize);
    std::printf("app time: %.2f s on the main thread's CPU, %.2f s on the wall clock\n", totalCpu, totalWall);
    std::printf("first %zu pages: %.2f ms CPU, %.2f ms wall a page; last %zu pages: %.2f ms CPU, %.2f ms wall a page\n",
                k, 1e3 * average(pages, 1, k, &Page::cpu), 1e3 * average(pages, 1, k, &Page::wall), k,
                1e3 * average(pages, n - k, k, &Page::cpu), 1e3 * average(pages, n - k, k, &Page::wall));
    std::vector<double> further;
    for (std::size_t i = 1; i < n; ++i) further.push_back(pages[i].cpu);
    std::sort(further.begin(), further.end());
    std::printf("a further page: median %.2f ms CPU\n", 1e3 * further[further.size() / 2]);
    const double lastFirst = average(pages, n - k, k, &Page::cpu) / average(pages, 1, k, &Page::cpu);
    const std::size_t reopenedRows = again->dataListSource.size();
    const bool pagesMet = lastFirst <= 2, reopenMet = reopen < 0.5 && reopenedRows == std::size_t(kEntries);
    folderLimitsMet = pagesMet && reopenMet;
    std::printf("last page / first page (CPU, means of %zu further pages): %.2f (limit 2)%s\n", k, lastFirst,
                pagesMet ? "" : ": over the limit");
    std::printf("reopening the cached folder: %.3f s, %zu rows of %d (limit 0.5 s, every row)%s\n", reopen,
                reopenedRows, kEntries, reopenMet ? "" : ": over the limit");
    if (const auto listing = emulator.lastRequest("/listFiles.action")) {
        const int last = (kEntries + kPageSize - 1) / kPageSize;
        std::printf("the emulator alone, a %d-entry page of the %d-entry folder (gzip, kept-alive, median of 15): "
                    "first page %.2f ms, last page (%d) %.2f ms\n",
                    kPageSize, kEntries, emulatorPageMs(emulator, *listing, 1), last,
                    emulatorPageMs(emulator, *listing, last));
    }
    return 0;
}

// One folder of `entries` paged through in this process; its main-thread CPU in `cpu`.
int pageFolder(double& cpu) {
    platform::RunLoop::main();   // this thread is the main thread, which owns the screens
    std::string home = (std::filesystem::temp_directory_path() / "cloudvelto-paging-bench-XXXXXX").string();
    if (!::mkdtemp(home.data())) return 1;
    platform::Sandbox::setHome(home);
    const std::string dataDir = home + "/emulator";
    std::filesystem::create_directories(dataDir);
    int status = 1;
    {
        emu::Emulator::Options options;
        options.dataDir = dataDir;
        emu::Emulator emulator(options);
        if (emulator.start()) status = run(emulator, dataDir);
        else std::fprintf(stderr, "the emulator did not start\n");
        CloudAPITaskManager::instance().waitUntilAllOperationsAreFinished();
        emulator.stop();
    }
    std::filesystem::remove_all(home);
    cpu = folderCpu;
    return status;
}

// Pages a folder of `entries` in a child process (the parent starts no thread); its main-thread CPU
// in `cpu`. 1 when the folder was not paged, 2 when the child's own limits were passed (it answers
// its CPU negated then).
int pageFolderInChild(int entries, double& cpu) {
    const auto used = bench::inChild([entries]() -> std::optional<double> {
        kEntries = entries;
        std::printf("--- %d entries\n", entries);
        double seconds = 0;
        if (pageFolder(seconds) != 0) return std::nullopt;
        return folderLimitsMet ? seconds : -seconds;
    });
    cpu = used ? std::abs(*used) : 0;
    if (!used) return 1;
    return *used < 0 ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        kEntries = std::atoi(argv[1]);
        if (kEntries < 2 * kPageSize) {
            std::fprintf(stderr, "usage: %s [entries, at least %d]\n", argv[0], 2 * kPageSize);
            return 2;
        }
    }
    // Each size paged once untimed, then nine rounds of both in a random order, each in a process of
    // its own: a load that rises or falls during the runs weighs on both sides alike.
    const int shorter = kEntries;
    constexpr int kRounds = 9;
    bool failed = false, childOver = false;
    const auto page = [&](int entries) {
        double used = 0;
        const int status = pageFolderInChild(entries, used);
        failed = failed || status == 1;
        childOver = childOver || status == 2;
        return used;
    };
    const auto cpu = bench::interleaved<double>(kRounds, {[&] { return page(shorter); }, [&] { return page(2 * shorter); }});
    if (failed) {
        std::printf("benchmark set-up failed: a folder was not paged to its end\n");
        return 1;
    }
    const double shorterCpu = bench::median(cpu[0]), longerCpu = bench::median(cpu[1]);
    const double ratio = bench::pairedRatio(cpu[1], cpu[0]);
    constexpr double kLimit = 2.2;
    std::printf("--- across sizes: main thread's CPU %.2f s at %d entries, %.2f s at %d (medians of %d); the "
                "median of the rounds' ratios %.2f (limit %.1f)%s\n",
                shorterCpu, shorter, longerCpu, 2 * shorter, kRounds, ratio, kLimit, ratio > kLimit ? ": over the limit" : "");
    const bool met = ratio <= kLimit && !childOver;
    std::printf("limits: %s\n", met ? "met" : "NOT met");
    return met ? 0 : 1;
}
