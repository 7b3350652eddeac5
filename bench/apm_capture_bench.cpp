// The performance agent's capture carries every exchange of the process: 1,000 signed folder
// listings through the client with the capture protocol registered (the agent connected to the
// emulated collector, recording), against the same listings without it, in one run.
// Reports captured / plain (limit 1.3).
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "apm/Core/APMUtil.h"
#include "apm/Core/HttpCaptureProtocol.h"
#include "apm/Core/HttpRecords.h"
#include "apm/Core/URLRequestReporter.h"
#include "apm/Core/Vigil.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/http.h"
#include "platform/net/url_protocol.h"
#include "server/emulator.h"
#include "server/performance_collector.h"

namespace {

void listFiles(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    std::int64_t failures = 0;
    CAReqListFile request;
    request.folderId = -11;
    request.iconOption = 15;
    request.pageSize = 30;
    request.pageNum = 1;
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

void BM_ListFilesCaptured(benchmark::State& state) {
    platform::http::registerProtocolClass(HttpCaptureProtocol::protocolClass());
    listFiles(state);
    platform::http::unregisterProtocolClass(HttpCaptureProtocol::protocolClass());
    // The store keeps at most the configured count; emptied so that every run records alike.
    URLRequestReporter::instance().dataHarverster().setHttpTransDatas({});
}

void BM_ListFilesPlain(benchmark::State& state) { listFiles(state); }

BENCHMARK(BM_ListFilesCaptured)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(1000);
BENCHMARK(BM_ListFilesPlain)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(1000);

}  // namespace

int main(int argc, char** argv) {
    platform::RunLoop::main();
    if (!bench::initialize(argc, argv)) return 1;

    char folder[] = "/tmp/apm-capture-bench-XXXXXX";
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
            // The agent, connected to the emulated collector (reached by name: the cloud is 127.0.0.1).
            std::string collector = emulator.performanceCollector().url();
            collector.replace(collector.find("127.0.0.1"), 9, "localhost");
            APMUtil::setAPMServerHost(collector);
            Vigil::instance();
            platform::RunLoop::main().runUntil(
                [] { return URLRequestReporter::instance().harvestStatus() == URLRequestReporter::kConnected; }, 10);
            platform::http::unregisterProtocolClass(HttpCaptureProtocol::protocolClass());
            status = bench::runChecked({{"BM_ListFilesCaptured", "BM_ListFilesPlain",
                                               "listFiles with the capture / without it", 1.3,
                                               bench::MedianRatioReporter::Time::Real}});
        } else {
            std::fprintf(stderr, "the emulator did not start\n");
        }
        emulator.stop();
    }
    std::filesystem::remove_all(folder);
    return status;
}
