// A 256 MiB file downloaded through the favourite queue against a plain libcurl GET of the same
// address into a file, both from the loopback emulator in the same run, each writing a new file every
// round. Reports both times (the queue's over libcurl's: limit 1.3) and the peak resident size after
// each (which must not grow with the file).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CATransferTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "CmnLib/DataAdditions.h"
#include "platform/crypto/crypto.h"
#include "platform/foundation/date.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/http.h"
#include "server/emulator.h"
#include "storage/FavoritedFileCache.h"
#include "transfer/engine/FavoriteDownloadManager.h"

namespace {

constexpr std::int64_t kSize = 256LL * 1024 * 1024;

// Answers of the upload steps and the address request, handed to the waiting thread.
class Steps : public CADelegateCreateUploadFile,
              public CADelegateUploadFileData,
              public CADelegateCommitUploadFile,
              public CADelegateGetFileDownloadUrl {
public:
    std::shared_ptr<platform::Object> record;
    std::optional<std::string> address;
    bool ok = false;

    void createUploadFileResponse(CloudAPITask&, std::shared_ptr<CARespUploadFile> file, const CloudAPIError& error) override {
        done(file, error);
    }
    void uploadFileDataResponse(CloudAPITask&, std::int64_t, const CloudAPIError& error) override { done(nullptr, error); }
    void commitUploadFileResponse(CloudAPITask&, std::int64_t, std::shared_ptr<CARespFile> file, const CloudAPIError& error) override {
        done(file, error);
    }
    void getFileDownloadUrlResponse(CloudAPITask&, const std::optional<std::string>& url, const CloudAPIError& error) override {
        address = url;
        done(nullptr, error);
    }
    bool wait() {
        std::unique_lock lock(mutex_);
        answered_.wait(lock, [&] { return finished_; });
        finished_ = false;
        return ok;
    }

private:
    void done(std::shared_ptr<platform::Object> result, const CloudAPIError& error) {
        std::lock_guard lock(mutex_);
        record = std::move(result);
        ok = error.isSuccess();
        finished_ = true;
        answered_.notify_one();
    }
    std::mutex mutex_;
    std::condition_variable answered_;
    bool finished_ = false;
};

struct World {
    std::string home;
    std::unique_ptr<emu::Emulator> emulator;
    std::shared_ptr<FavoriteDownloadManager> favorite;
    std::shared_ptr<CARespFile> file;
    std::string source;   // path of the uploaded bytes
};

World& world() {
    static World* const made = [] {
        auto* w = new World;
        char pattern[] = "/tmp/cv-download-bench-XXXXXX";
        w->home = ::mkdtemp(pattern);
        platform::Sandbox::setHome(w->home);
        emu::Emulator::Options options;
        options.dataDir = w->home + "/emulator";
        w->emulator = std::make_unique<emu::Emulator>(options);
        if (!w->emulator->start()) std::abort();
        CloudAPI::instance().setServerUrl(w->emulator->baseUrl());
        platform::http::setExtraCAFile(w->emulator->caFile());
        const auto grant = w->emulator->openSession("demo");
        APIUtil::setSessionKey(grant->sessionKey);
        APIUtil::setSessionSecret(grant->sessionSecret);
        auto user = std::make_shared<CARespUserInfo>();
        user->loginName = "demo";
        APIUtil::setUserInfo(user);

        // The source file, uploaded once.
        w->source = w->home + "/source.bin";
        {
            std::mt19937_64 random(7);
            std::ofstream out(w->source, std::ios::binary);
            std::vector<std::uint64_t> block(1 << 16);
            for (std::int64_t written = 0; written < kSize; written += static_cast<std::int64_t>(block.size() * 8)) {
                for (auto& word : block) word = random();
                out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
            }
        }
        const auto bytes = platform::fs::mapFile(w->source);
        const auto md5 = toHexString(platform::crypto::md5({bytes->bytes(), bytes->size()}));
        auto steps = std::make_shared<Steps>();
        CAReqUploadFile create;
        create.parentFolderId = -11;
        create.fileName = "big.bin";
        create.size = kSize;
        create.md5 = md5;
        CloudAPI::instance().createUploadFile(create, steps);
        if (!steps->wait()) std::abort();
        const auto upload = std::static_pointer_cast<CARespUploadFile>(steps->record);
        CAReqUploadFileData data;
        data.uploadFileId = upload->uploadFileId;
        data.contentLength = kSize;
        data.inputStream = platform::http::FileBody{w->source, 0, kSize};
        data.fileUploadUrl = upload->fileUploadUrl;
        CloudAPI::instance().uploadFileData(data, steps);
        if (!steps->wait()) std::abort();
        CAReqCommitUploadFile commit;
        commit.uploadFileId = upload->uploadFileId;
        commit.fileUploadUrl = upload->fileUploadUrl;
        commit.setFileCommitUrl(upload->fileCommitUrl());
        CloudAPI::instance().commitUploadFile(commit, steps);
        if (!steps->wait()) std::abort();
        w->file = std::static_pointer_cast<CARespFile>(steps->record);

        w->favorite = std::make_shared<FavoriteDownloadManager>(std::weak_ptr<DownloadManagerDelegate>{}, nullptr);
        FavoriteDownloadManager::setCurrent(w->favorite);
        w->favorite->reloadDownloadList();
        return w;
    }();
    return *made;
}

// Starts a new peak of the resident size (the source file was mapped for its checksum).
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

void BM_FavoriteQueueDownload(benchmark::State& state) {
    World& w = world();
    resetPeakResident();
    for (auto _ : state) {
        state.PauseTiming();
        if (const auto task = w.favorite->_GetDownloadTaskByFileId(w.file->fileId)) {
            w.favorite->RemoveDownloads({task});
            platform::RunLoop::main().runUntil([&] { return !w.favorite->_GetDownloadTaskByFileId(w.file->fileId); }, 30);
        }
        state.ResumeTiming();
        w.favorite->InsertDownload(w.file, DownloadManager::kAtEnd, false, {});
        // Timed until every byte is in the local file (the task is finished at once; its owner
        // hears of it 0.1 s later by design, which is not transfer time).
        platform::RunLoop::main().runUntil([&] {
            const auto task = w.favorite->_GetDownloadTaskByFileId(w.file->fileId);
            return task && task->state() == DownloadObject::kStateFinished;
        }, 600);
        state.PauseTiming();
        platform::RunLoop::main().runUntil([&] { return !w.favorite->isTransfering(); }, 30);
        state.ResumeTiming();
    }
    const auto kept = FavoritedFileCache::currentCache().cachePathForFileId(w.file->fileId);
    if (!kept || platform::fs::fileSize(*kept) != kSize) state.SkipWithError("the download did not finish");
    state.counters["peakRSS_MiB"] = static_cast<double>(peakResidentKiB()) / 1024;
    state.SetBytesProcessed(state.iterations() * kSize);
}

std::size_t toFile(char* data, std::size_t size, std::size_t count, void* out) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(out)) * size;
}

void BM_PlainCurlDownload(benchmark::State& state) {
    World& w = world();
    auto steps = std::make_shared<Steps>();
    CloudAPI::instance().getFileDownloadUrl(CAReqGetFileDownLoadUrl(*w.file), steps);
    if (!steps->wait() || !steps->address) {
        state.SkipWithError("no download address");
        return;
    }
    // The headers the client sends with the data request, from a request held in its queue.
    auto& queue = CloudDownloadTaskManager::instance();
    queue.setMaxConcurrentOperationCount(0);
    const auto held = CloudAPI::instance().downloadFileData(*steps->address, 0, nullptr);
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : held->getHeaders())
        headers = curl_slist_append(headers, (name + ": " + value.toText()).c_str());
    CloudAPI::cancelTask(held);
    queue.setMaxConcurrentOperationCount(CloudDownloadTaskManager::kWidth);
    const std::string url = *steps->address;
    const std::string target = w.home + "/curl.bin";
    resetPeakResident();
    for (auto _ : state) {
        // A fresh file each round, as the queue writes one (its last download is removed untimed).
        state.PauseTiming();
        std::filesystem::remove(target);
        state.ResumeTiming();
        std::FILE* out = std::fopen(target.c_str(), "wb");
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, toFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
        curl_easy_setopt(curl, CURLOPT_CAINFO, w.emulator->caFile().c_str());
        if (const CURLcode code = curl_easy_perform(curl); code != CURLE_OK) {
            std::fprintf(stderr, "curl: %s (%s)\n", curl_easy_strerror(code), url.c_str());
            state.SkipWithError("curl failed");
        }
        curl_easy_cleanup(curl);
        std::fclose(out);
    }
    curl_slist_free_all(headers);
    if (platform::fs::fileSize(target) != kSize) state.SkipWithError("curl got another size");
    state.counters["peakRSS_MiB"] = static_cast<double>(peakResidentKiB()) / 1024;
    state.SetBytesProcessed(state.iterations() * kSize);
}

}  // namespace

BENCHMARK(BM_PlainCurlDownload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FavoriteQueueDownload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv) {
    platform::RunLoop::main();   // binds the main run loop to this thread
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(world().home);
    return 0;
}
