// The reporting hooks on the transfer path: the same download of 10,000 chunks of 16 KB from the
// loopback emulator through the favourite queue, with the hooks installed and without them,
// alternating in one run. Reports the medians and their ratio (at most 1.1 is the aim).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CATransferTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/DataAdditions.h"
#include "platform/crypto/crypto.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/http.h"
#include "report/hooks/ReportHooks.h"
#include "server/emulator.h"
#include "transfer/engine/FavoriteDownloadManager.h"

namespace {

constexpr std::int64_t kChunk = 16 * 1024;
constexpr std::int64_t kSize = 10'000 * kChunk;

class UploadSteps : public CADelegateCreateUploadFile, public CADelegateUploadFileData, public CADelegateCommitUploadFile {
public:
    std::shared_ptr<platform::Object> record;
    bool ok = false;

    void createUploadFileResponse(CloudAPITask&, std::shared_ptr<CARespUploadFile> file, const CloudAPIError& e) override {
        done(file, e);
    }
    void uploadFileDataResponse(CloudAPITask&, std::int64_t, const CloudAPIError& e) override { done(nullptr, e); }
    void commitUploadFileResponse(CloudAPITask&, std::int64_t, std::shared_ptr<CARespFile> file, const CloudAPIError& e) override {
        done(file, e);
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
};

World& world() {
    static World* const made = [] {
        auto* w = new World;
        char pattern[] = "/tmp/cv-download-hooks-bench-XXXXXX";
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

        const std::string source = w->home + "/source.bin";
        {
            std::mt19937_64 random(11);
            std::ofstream out(source, std::ios::binary);
            std::vector<std::uint64_t> block(kChunk / 8);
            for (std::int64_t written = 0; written < kSize; written += kChunk) {
                for (auto& word : block) word = random();
                out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(kChunk));
            }
        }
        const auto bytes = platform::fs::mapFile(source);
        auto steps = std::make_shared<UploadSteps>();
        CAReqUploadFile create;
        create.parentFolderId = -11;
        create.fileName = "chunks.bin";
        create.size = kSize;
        create.md5 = toHexString(platform::crypto::md5({bytes->bytes(), bytes->size()}));
        CloudAPI::instance().createUploadFile(create, steps);
        if (!steps->wait()) std::abort();
        const auto upload = std::static_pointer_cast<CARespUploadFile>(steps->record);
        CAReqUploadFileData data;
        data.uploadFileId = upload->uploadFileId;
        data.contentLength = kSize;
        data.inputStream = platform::http::FileBody{source, 0, kSize};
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

// One download of the file, in seconds (until every byte is in the local file).
double downloadOnce(World& w) {
    if (const auto task = w.favorite->_GetDownloadTaskByFileId(w.file->fileId)) {
        w.favorite->RemoveDownloads({task});
        platform::RunLoop::main().runUntil([&] { return !w.favorite->_GetDownloadTaskByFileId(w.file->fileId); }, 30);
    }
    const auto start = std::chrono::steady_clock::now();
    w.favorite->InsertDownload(w.file, DownloadManager::kAtEnd, false, {});
    platform::RunLoop::main().runUntil([&] {
        const auto task = w.favorite->_GetDownloadTaskByFileId(w.file->fileId);
        return task && task->state() == DownloadObject::kStateFinished;
    }, 600);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    platform::RunLoop::main().runUntil([&] { return !w.favorite->isTransfering(); }, 30);
    return seconds;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_DownloadWithAndWithoutReportHooks(benchmark::State& state) {
    World& w = world();
    std::vector<double> without, with;
    for (auto _ : state) {
        removeReportHooks();
        without.push_back(downloadOnce(w));
        installReportHooks();
        with.push_back(downloadOnce(w));
    }
    removeReportHooks();
    state.counters["without_ms"] = median(without) * 1000;
    state.counters["with_ms"] = median(with) * 1000;
    state.counters["ratio"] = median(with) / median(without);
    state.SetBytesProcessed(state.iterations() * 2 * kSize);
}

}  // namespace

BENCHMARK(BM_DownloadWithAndWithoutReportHooks)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

int main(int argc, char** argv) {
    platform::RunLoop::main();   // binds the main run loop to this thread
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(world().home);
    return 0;
}
