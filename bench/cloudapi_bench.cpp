// Signed folder listings through the client against plain libcurl GETs of the same address with the
// same headers on one kept-alive handle, both on the loopback emulator, one request at a time.
// Reports client / libcurl (limit 1.3).
#include "bench_support.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <cstring>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/http.h"
#include "server/emulator.h"

namespace {

constexpr std::int64_t kRootFolder = -11;

CAReqListFile rootRequest() {
    CAReqListFile request;
    request.folderId = kRootFolder;
    request.iconOption = 15;
    request.pageSize = 30;
    request.pageNum = 1;
    return request;
}

void BM_ClientListFiles(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    std::int64_t failures = 0;
    const CAReqListFile request = rootRequest();
    for (auto _ : state) {
        done = false;
        CAListFilesBlock().listFilesApi(request, [&](std::shared_ptr<CARespListFiles> list, const CloudAPIError& error) {
            std::lock_guard lock(mutex);
            if (!error.isSuccess() || !list) ++failures;
            done = true;
            answered.notify_one();
        });
        std::unique_lock lock(mutex);
        answered.wait(lock, [&] { return done; });
    }
    if (failures) state.SkipWithError("a listing failed");
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// The address and headers the client sends for the same listing (same signature and date).
struct PlainRequest {
    std::string url;
    curl_slist* headers = nullptr;
};

PlainRequest signedListRequest() {
    // Built by the client's own request, held in its queue and cancelled before it runs.
    auto& queue = CloudAPITaskManager::instance();
    queue.setMaxConcurrentOperationCount(0);
    const auto task = CAListFilesBlock().listFilesApi(rootRequest(), {});
    PlainRequest plain{task->getUrl()};
    for (const auto& [name, value] : task->getHeaders())
        plain.headers = curl_slist_append(plain.headers, (name + ": " + value.toText()).c_str());
    CloudAPI::cancelTask(task);
    queue.setMaxConcurrentOperationCount(CloudAPITaskManager::width());
    return plain;
}

void BM_PlainCurlGet(benchmark::State& state) {
    const PlainRequest request = signedListRequest();
    std::int64_t failures = 0;
    // One handle for every GET: its connection is kept alive, as the client keeps its own.
    CURL* curl = curl_easy_init();
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, request.headers);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    for (auto _ : state) {
        body.clear();
        long status = 0;
        if (curl_easy_perform(curl) != CURLE_OK ||
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200 ||
            body.find("<listFiles>") == std::string::npos)
            ++failures;
    }
    curl_easy_cleanup(curl);
    curl_slist_free_all(request.headers);
    if (failures) state.SkipWithError("a GET failed");
}

// Repeated, and (unless the command line says otherwise) interleaved at random, so that a change of
// the machine's load touches both alike; the ratio is taken from the medians.
BENCHMARK(BM_ClientListFiles)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinWarmUpTime(0.2)->Repetitions(5);
BENCHMARK(BM_PlainCurlGet)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinWarmUpTime(0.2)->Repetitions(5);


}  // namespace

int main(int argc, char** argv) {
    platform::RunLoop::main();   // this thread is the main thread: tasks are queued at once
    if (!bench::initialize(argc, argv)) return 1;

    char folder[] = "/tmp/cloudapi-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    emu::Emulator::Options options;
    options.dataDir = folder;
    int status = 1;
    {
        emu::Emulator emulator(std::move(options));
        const auto session = emulator.start() ? emulator.openSession("demo") : std::nullopt;
        if (session) {
            CloudAPI::instance().setServerUrl(emulator.baseUrl());
            platform::http::setExtraCAFile(emulator.caFile());
            APIUtil::setSessionKey(session->sessionKey);
            APIUtil::setSessionSecret(session->sessionSecret);
            bench::MedianRatioReporter reporter("BM_ClientListFiles", "BM_PlainCurlGet",
                                               "listFiles through the client / plain libcurl GET", 1.3, bench::MedianRatioReporter::Time::Real);
            benchmark::RunSpecifiedBenchmarks(&reporter);
            status = 0;
        } else {
            std::fprintf(stderr, "the emulator did not start\n");
        }
        emulator.stop();
    }
    std::filesystem::remove_all(folder);
    benchmark::Shutdown();
    return status;
}
