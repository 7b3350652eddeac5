// A file uploaded through the upload queue to the loopback emulator, against a plain OpenSSL MD5 of
// the file followed by a plain libcurl PUT of it to an upload file of the same emulator, in the same
// run, at 64 MiB and 256 MiB. Each round changes the file's first bytes, so that the service never
// holds the content already. Reports queue / baseline per size and the peak resident size of each
// kind (which must not grow with the file). The queue's time includes the commit, where the service
// checks the held data against its MD5; the baseline's commit is timed apart (commit_ms), and the
// queue is also compared with MD5 + PUT + commit. The process fails when an upload fails.
//
// The two sides' repetitions run interleaved at random (unless the command line says otherwise), so
// that a change of the machine's load meets both alike; the ratio is of the medians.
//
// The clock is the real one. The queue waits kFirstStartDelay before a task's first start by
// design; that wait is taken off each round's time (everything else the queue does is counted).
//
// All files live in one temporary folder, removed on every exit: normal end, failure, SIGINT,
// SIGTERM or SIGHUP; a folder left by a run that died otherwise is removed by the next run.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/evp.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../bench_support.h"
#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CATransferTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/http.h"
#include "server/emulator.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadObject.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kMiB = 1024 * 1024;
constexpr std::int64_t kRootFolder = -11;
constexpr double kFirstStartDelay = 2.0;
// Real seconds after which a round counts as failed instead of waiting for ever.
constexpr double kRoundLimitSeconds = 300;
constexpr const char* kFolderPrefix = "upload-bench-";

struct World {
    fs::path folder;
    std::unique_ptr<emu::Emulator> emulator;
    std::shared_ptr<UploadManager> queue;
    std::map<std::int64_t, std::string> sources;   // size in MiB -> path
};

World* world = nullptr;
std::mt19937_64 random64(1);

// --- The temporary folder.

// Folders of earlier runs whose process is gone (killed, crashed).
void removeAbandonedFolders(const fs::path& parent) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(parent, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kFolderPrefix)) continue;
        const long pid = std::atol(name.c_str() + std::strlen(kFolderPrefix));
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), error);
    }
}

// "<tmp>/upload-bench-<pid>-XXXXXX"; removed when the guard ends or a stop signal comes.
class TemporaryFolder {
public:
    TemporaryFolder() {
        const fs::path parent = fs::temp_directory_path();
        removeAbandonedFolders(parent);
        std::string pattern = (parent / (kFolderPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) place_->path = pattern;
    }
    ~TemporaryFolder() { place_->remove(); }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const fs::path& path() const { return place_->path; }
    bool valid() const { return !place_->path.empty(); }

    // Stop signals are taken by one thread that removes the folder and ends the process. Call
    // before any other thread starts, so that every thread inherits the blocked mask.
    void removeOnStopSignals() {
        sigset_t signals;
        sigemptyset(&signals);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
        std::thread([place = place_, signals] {
            int signal = 0;
            if (sigwait(&signals, &signal) != 0) return;
            place->remove();
            std::_Exit(128 + signal);
        }).detach();
    }

private:
    // Shared with the signal thread, which may outlive the guard.
    struct Place {
        std::mutex mutex;
        fs::path path;

        void remove() {
            std::lock_guard lock(mutex);
            std::error_code error;
            // Again when a running emulator added a file meanwhile.
            for (int attempt = 0; attempt < 3 && !path.empty() && fs::exists(path, error); ++attempt)
                fs::remove_all(path, error);
        }
    };
    std::shared_ptr<Place> place_ = std::make_shared<Place>();
};

// The emulator keeps the data of every upload; each round's is dropped so that the run's disk use
// stays at one upload of each kind.
void dropHeldData() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(world->folder / "emulator" / "content", error))
        if (entry.is_regular_file(error) && entry.file_size(error) >= kMiB) fs::remove(entry.path(), error);
}

// --- Measures.

const std::string& sourceOf(const benchmark::State& state) { return world->sources.at(state.range(0)); }

// New first bytes: new content for the service.
void touchSource(const std::string& path) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    const std::uint64_t stamp = random64();
    file.write(reinterpret_cast<const char*>(&stamp), sizeof stamp);
}

// Starts a new peak of the resident size.
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

double peakResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:")) return static_cast<double>(std::atol(line.c_str() + 6)) / 1024;
    return 0;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_UploadQueue(benchmark::State& state) {
    const std::string& source = sourceOf(state);
    UploadManager& queue = *world->queue;
    auto& main = platform::RunLoop::main();
    resetPeakResident();
    for (auto _ : state) {
        touchSource(source);
        const auto start = std::chrono::steady_clock::now();
        const auto task = queue.UploadFile("file://" + source, kRootFolder, nullptr);
        main.runUntil([&] { return task->state() == UploadObject::Finished || task->state() == UploadObject::Failed; },
                      kRoundLimitSeconds);
        state.SetIterationTime(secondsSince(start) - kFirstStartDelay);
        if (task->state() != UploadObject::Finished) {
            state.SkipWithError("the upload did not finish");
            break;
        }
        // Out of the time: the task leaves the list and the queue settles.
        queue.RemoveUploads({task});
        main.runUntil([&] { return queue.GetUploadTaskList().empty() && !queue.isTransfering(); }, kRoundLimitSeconds);
        dropHeldData();
    }
    state.counters["peakRSS_MiB"] = peakResidentMiB();
    state.SetBytesProcessed(state.iterations() * state.range(0) * kMiB);
}

// The service steps of the baseline, through the client (the same requests the queue makes).
class Steps : public CADelegateCreateUploadFile, public CADelegateCommitUploadFile {
public:
    void createUploadFileResponse(CloudAPITask&, std::shared_ptr<CARespUploadFile> file, const CloudAPIError& error) override {
        done(std::move(file), error);
    }
    void commitUploadFileResponse(CloudAPITask&, std::int64_t, std::shared_ptr<CARespFile> file,
                                  const CloudAPIError& error) override {
        done(std::move(file), error);
    }
    // The answer's record, or null after an error or kRoundLimitSeconds.
    std::shared_ptr<platform::Object> wait() {
        std::unique_lock lock(mutex_);
        answered_.wait_for(lock, std::chrono::duration<double>(kRoundLimitSeconds), [&] { return done_; });
        done_ = false;
        return std::exchange(record_, nullptr);
    }

private:
    void done(std::shared_ptr<platform::Object> record, const CloudAPIError& error) {
        std::lock_guard lock(mutex_);
        record_ = error.isSuccess() ? std::move(record) : nullptr;
        done_ = true;
        answered_.notify_one();
    }
    std::mutex mutex_;
    std::condition_variable answered_;
    bool done_ = false;
    std::shared_ptr<platform::Object> record_;
};

std::string md5OfFile(const std::string& path) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_md5(), nullptr);
    std::vector<char> buffer(1 << 20);
    std::ifstream file(path, std::ios::binary);
    while (file.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || file.gcount() > 0)
        EVP_DigestUpdate(context, buffer.data(), static_cast<std::size_t>(file.gcount()));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

std::size_t readFile(char* buffer, std::size_t size, std::size_t count, void* file) {
    return std::fread(buffer, size, count, static_cast<FILE*>(file));
}

std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// MD5, create, then the data in one plain PUT; the upload file, or null when the service did not
// take it all.
std::shared_ptr<CARespUploadFile> plainUpload(const std::shared_ptr<Steps>& steps, const std::string& source, std::int64_t size) {
    const std::string md5 = md5OfFile(source);
    CAReqUploadFile create;
    create.parentFolderId = kRootFolder;
    create.fileName = "plain.bin";
    create.size = size;
    create.md5 = md5;
    create.lastWrite = platform::currentDate();
    CloudAPI::instance().createUploadFile(create, steps);
    const auto upload = std::static_pointer_cast<CARespUploadFile>(steps->wait());
    if (!upload) return nullptr;
    // The signed headers of the data request, as the client makes them.
    const std::string date = APIUtil::GMTString(platform::currentDate());
    platform::Dictionary values;
    values.set("sessionKey", *APIUtil::getSessionKey());
    values.set("Operate", "PUT");
    values.set("RequestURI", caAddressPath(upload->fileUploadUrl));
    values.set("Date", date);
    values.set("sessionSecret", *APIUtil::getSessionSecret());
    curl_slist* headers = nullptr;
    for (const std::string& header :
         {"Date: " + date, "Signature: " + APIUtil::getSignature(values), "sessionKey: " + *APIUtil::getSessionKey(),
          "Aurindrive-UploadFileId: " + std::to_string(upload->uploadFileId),
          std::string("Aurindrive-UploadFileRange: bytes=0-"), std::string("Expect:")})
        headers = curl_slist_append(headers, header.c_str());
    FILE* file = std::fopen(source.c_str(), "rb");
    if (!file) {
        curl_slist_free_all(headers);
        return nullptr;
    }
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, upload->fileUploadUrl.c_str());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &readFile);
    curl_easy_setopt(curl, CURLOPT_READDATA, file);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(kRoundLimitSeconds));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard);
    long status = 0;
    const bool sent = curl_easy_perform(curl) == CURLE_OK &&
                      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    std::fclose(file);
    return sent ? upload : nullptr;
}

// The commit, which the queue's time includes: the service checks the held data against its MD5.
bool commit(const std::shared_ptr<Steps>& steps, const CARespUploadFile& upload) {
    CAReqCommitUploadFile request;
    request.uploadFileId = upload.uploadFileId;
    request.fileUploadUrl = upload.fileUploadUrl;
    request.setFileCommitUrl(upload.fileCommitUrl());
    CloudAPI::instance().commitUploadFile(request, steps);
    return steps->wait() != nullptr;
}

// Timed: MD5 and PUT. The commit that follows is reported apart (commit_ms), for the comparison
// with every step the queue takes.
void BM_PlainMd5AndCurlPut(benchmark::State& state) {
    const std::string& source = sourceOf(state);
    const auto steps = std::make_shared<Steps>();
    double commitMillis = 0;
    resetPeakResident();
    for (auto _ : state) {
        touchSource(source);
        const auto start = std::chrono::steady_clock::now();
        const auto upload = plainUpload(steps, source, state.range(0) * kMiB);
        state.SetIterationTime(secondsSince(start));
        const auto committing = std::chrono::steady_clock::now();
        if (!upload || !commit(steps, *upload)) {
            state.SkipWithError("a baseline upload failed");
            break;
        }
        commitMillis += secondsSince(committing) * 1000;
        dropHeldData();
    }
    state.counters["commit_ms"] = benchmark::Counter(commitMillis, benchmark::Counter::kAvgIterations);
    state.counters["peakRSS_MiB"] = peakResidentMiB();
    state.SetBytesProcessed(state.iterations() * state.range(0) * kMiB);
}

// One upload a repetition; nine repetitions of each side, interleaved with the other's.
BENCHMARK(BM_PlainMd5AndCurlPut)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(9);
BENCHMARK(BM_UploadQueue)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(9);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            failed_ = failed_ || run.error_occurred;
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.error_occurred) continue;
            Medians& medians = medians_[run.run_name.args];
            if (run.run_name.function_name == "BM_UploadQueue") {
                medians.queue = run.GetAdjustedRealTime();
            } else if (run.run_name.function_name == "BM_PlainMd5AndCurlPut") {
                medians.plain = run.GetAdjustedRealTime();
                if (const auto commit = run.counters.find("commit_ms"); commit != run.counters.end())
                    medians.commit = commit->second.value;
            }
        }
    }
    // The ratio at each size run against its limit; a size without both sides' medians, or a run
    // with none, fails.
    void Finalize() override {
        ConsoleReporter::Finalize();
        failed_ = failed_ || medians_.empty();
        for (const auto& [size, medians] : medians_) {
            if (!medians.queue || !medians.plain) {
                std::printf("%s MiB: not measured\n", size.c_str());
                failed_ = true;
                continue;
            }
            const double ratio = medians.queue / medians.plain;
            std::printf("%s MiB: upload queue / (MD5 + plain libcurl PUT) = %.2f (limit <= %.2f)%s; "
                        "upload queue / (MD5 + PUT + commit) = %.2f\n",
                        size.c_str(), ratio, kLimit, ratio > kLimit ? ": over the limit" : "",
                        medians.queue / (medians.plain + medians.commit));
            failed_ = failed_ || ratio > kLimit;
        }
        std::printf("limits: %s\n", failed_ ? "NOT met" : "met");
    }
    bool failed() const { return failed_; }

private:
    static constexpr double kLimit = 1.15;
    struct Medians {
        double queue = 0;
        double plain = 0;
        double commit = 0;   // ms
    };
    std::map<std::string, Medians> medians_;   // by size
    bool failed_ = false;
};

// Random bytes, `mebibytes` MiB of them.
bool writeSource(const std::string& path, std::int64_t mebibytes) {
    std::ofstream out(path, std::ios::binary);
    std::vector<std::uint64_t> block(kMiB / sizeof(std::uint64_t));
    for (std::int64_t i = 0; i < mebibytes && out; ++i) {
        for (auto& word : block) word = random64();
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(kMiB));
    }
    return static_cast<bool>(out.flush());
}

int runBenchmarks(const fs::path& folder) {
    World made;
    world = &made;
    made.folder = folder;
    platform::Sandbox::setHome((folder / "home").string());
    for (const std::int64_t mebibytes : {64, 256}) {
        const std::string path = (folder / ("source-" + std::to_string(mebibytes) + ".bin")).string();
        if (!writeSource(path, mebibytes)) {
            std::fprintf(stderr, "the source file could not be written\n");
            return 1;
        }
        made.sources[mebibytes] = path;
    }
    emu::Emulator::Options options;
    options.dataDir = (folder / "emulator").string();
    made.emulator = std::make_unique<emu::Emulator>(std::move(options));
    const auto session = made.emulator->start() ? made.emulator->openSession("demo") : std::nullopt;
    if (!session) {
        std::fprintf(stderr, "the emulator did not start\n");
        return 1;
    }
    CloudAPI::instance().setServerUrl(made.emulator->baseUrl());
    platform::http::setExtraCAFile(made.emulator->caFile());
    APIUtil::setSessionKey(session->sessionKey);
    APIUtil::setSessionSecret(session->sessionSecret);
    auto user = std::make_shared<CARespUserInfo>();
    user->loginName = "demo";
    APIUtil::setUserInfo(user);
    made.queue = std::make_shared<UploadManager>();
    made.queue->reloadUploadList();

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    made.queue->resetAll();
    made.emulator->stop();
    return reporter.failed() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    TemporaryFolder folder;
    if (!folder.valid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    folder.removeOnStopSignals();
    platform::RunLoop::main();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    if (!bench::initialize(argc, argv)) return 1;
    int status = 1;
    try {
        status = runBenchmarks(folder.path());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    benchmark::Shutdown();
    return status;
}
