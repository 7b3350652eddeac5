// What the download benchmarks share: a temporary home with the loopback emulator, the demo account
// signed in, one file of random bytes uploaded once, the favourite download queue, and one timed
// download of that file through the queue.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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
#include "server/emulator.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/engine/FavoriteDownloadManager.h"

namespace benchdownload {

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
    void commitUploadFileResponse(CloudAPITask&, std::int64_t, std::shared_ptr<CARespFile> file,
                                  const CloudAPIError& error) override {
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

// Makes the world once per process: `size` random bytes uploaded as "big.bin" from a home named
// after `tag`. Aborts when a step fails (nothing can be measured then).
inline World& world(const char* tag, std::int64_t size) {
    static World* const made = [tag, size] {
        auto* w = new World;
        std::string pattern = std::string("/tmp/cv-") + tag + "-XXXXXX";
        w->home = ::mkdtemp(pattern.data());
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

        w->source = w->home + "/source.bin";
        {
            std::mt19937_64 random(7);
            std::ofstream out(w->source, std::ios::binary);
            std::vector<std::uint64_t> block(1 << 13);
            const auto blockBytes = static_cast<std::int64_t>(block.size() * 8);
            for (std::int64_t written = 0; written < size; written += blockBytes) {
                for (auto& word : block) word = random();
                out.write(reinterpret_cast<const char*>(block.data()),
                          static_cast<std::streamsize>(std::min(blockBytes, size - written)));
            }
        }
        const auto bytes = platform::fs::mapFile(w->source);
        auto steps = std::make_shared<Steps>();
        CAReqUploadFile create;
        create.parentFolderId = -11;
        create.fileName = "big.bin";
        create.size = size;
        create.md5 = toHexString(platform::crypto::md5({bytes->bytes(), bytes->size()}));
        CloudAPI::instance().createUploadFile(create, steps);
        if (!steps->wait()) std::abort();
        const auto upload = std::static_pointer_cast<CARespUploadFile>(steps->record);
        CAReqUploadFileData data;
        data.uploadFileId = upload->uploadFileId;
        data.contentLength = size;
        data.inputStream = platform::http::FileBody{w->source, 0, size};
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

// Runs the main loop until `done()` holds, checking it at least every millisecond: the queue's
// threads change what it reads without posting to the main loop, and RunLoop::runUntil would only
// look again when something else wakes it. False after `limitSeconds`.
inline bool waitFor(const std::function<bool()>& done, double limitSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        platform::RunLoop::main().runOnce(0.001);
    }
    return true;
}

// Takes the file's last download out of the queue (and its local copy), untimed. Aborts when the
// queue keeps it (a round would then time the old task).
inline void removeLastDownload(World& w) {
    if (const auto task = w.favorite->_GetDownloadTaskByFileId(w.file->fileId)) {
        w.favorite->RemoveDownloads({task});
        if (!waitFor([&] { return !w.favorite->_GetDownloadTaskByFileId(w.file->fileId); }, 30)) std::abort();
    }
}

// Downloads the file through the queue into a new local file. Returns the seconds until every
// byte is in the local file (the task is finished at once; its owner hears of it 0.1 s later by
// design, which is not transfer time), then waits untimed until the queue is idle. Aborts when the
// download does not finish.
inline double downloadOnce(World& w) {
    const auto start = std::chrono::steady_clock::now();
    w.favorite->InsertDownload(w.file, DownloadManager::kAtEnd, false, {});
    const bool finished = waitFor([&] {
        const auto task = w.favorite->_GetDownloadTaskByFileId(w.file->fileId);
        return task && task->state() == DownloadObject::kStateFinished;
    }, 600);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!finished || !waitFor([&] { return !w.favorite->isTransfering(); }, 30)) std::abort();
    return seconds;
}

}  // namespace benchdownload
