// The casting media server against a plain static file server: both serve the same 200 MB file on the
// same address, fetched whole with libcurl. Run inside the test namespace:
//   scripts/netns-run.sh build-bench/bin/bench_dlna_media_server
// Reports the ratio of the medians of five interleaved fetches of each (limit 1.5).
#include "bench_support.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/upnp/upnp_kit.h"

namespace {

constexpr std::size_t kFileBytes = 200u * 1024 * 1024;

size_t discard(char*, size_t size, size_t count, void* total) {
    *static_cast<std::size_t*>(total) += size * count;
    return size * count;
}

std::size_t fetch(const std::string& url) {
    std::size_t total = 0;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &total);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return total;
}

struct Servers {
    std::string root = std::filesystem::temp_directory_path() / "cv-dlna-bench";
    std::unique_ptr<platform::upnp::Engine> engine;
    std::shared_ptr<platform::upnp::FileMediaServer> media;
    httplib::Server plain;
    std::thread plainThread;
    std::string mediaUrl, plainUrl;

    bool start() {
        const char* iface = std::getenv("CV_DLNA_INTERFACE");
        if (iface == nullptr || *iface == '\0') return false;
        std::filesystem::create_directories(root);
        {
            std::ofstream out(root + "/big.mp4", std::ios::binary);
            std::string block(1 << 20, 'v');
            for (std::size_t i = 0; i < kFileBytes / block.size(); ++i) out << block;
        }
        platform::upnp::setInterface(iface);
        engine = std::make_unique<platform::upnp::Engine>();
        media = std::make_shared<platform::upnp::FileMediaServer>(root, "Bench");
        engine->addDevice(media);
        if (engine->start() != 0 || !media->serveFile("/big.mp4")) return false;
        const auto address = platform::upnp::Engine::serverAddress();
        mediaUrl = "http://" + address + ":" + std::to_string(media->port()) + "/big.mp4";
        plain.set_tcp_nodelay(true);
        plain.set_mount_point("/", root);
        const int port = plain.bind_to_any_port(address);
        plainThread = std::thread([this] { plain.listen_after_bind(); });
        plainUrl = "http://" + address + ":" + std::to_string(port) + "/big.mp4";
        return true;
    }
    ~Servers() {
        plain.stop();
        if (plainThread.joinable()) plainThread.join();
        if (engine) engine->stop();
        std::filesystem::remove_all(root);
    }
};

Servers& servers() {
    static Servers s;
    static const bool started = s.start();
    (void)started;
    return s;
}

void fetchFrom(benchmark::State& state, bool mediaServer) {
    auto& s = servers();
    if (s.mediaUrl.empty()) {
        state.SkipWithError("run inside scripts/netns-run.sh (CV_DLNA_INTERFACE)");
        return;
    }
    for (auto _ : state) {
        const auto bytes = fetch(mediaServer ? s.mediaUrl : s.plainUrl);
        if (bytes != kFileBytes) state.SkipWithError("short fetch");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

void BM_MediaServerFetch(benchmark::State& state) { fetchFrom(state, true); }
void BM_PlainServerFetch(benchmark::State& state) { fetchFrom(state, false); }

BENCHMARK(BM_PlainServerFetch)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_MediaServerFetch)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv)) return 1;
    bench::MedianRatioReporter reporter("BM_MediaServerFetch", "BM_PlainServerFetch", "media server / plain server",
                                       1.5, bench::MedianRatioReporter::Time::Real);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
