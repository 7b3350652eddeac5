// A 256 MiB file uploaded through the upload queue to the loopback emulator, against a plain
// OpenSSL MD5 of the file followed by a plain libcurl PUT of it to an upload file of the same
// emulator, in the same run. Each round changes the file's first bytes, so that the service never
// holds the content already. Reports queue / baseline and the peak resident size after each kind.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/evp.h>
#include <sys/resource.h>

#include <condition_variable>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CATransferTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/http.h"
#include "server/emulator.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadObject.h"

namespace {

constexpr std::int64_t kFileSize = 256LL * 1024 * 1024;
constexpr std::int64_t kRootFolder = -11;

std::string sourcePath;
std::shared_ptr<platform::ManualClock> manualClock;
std::mt19937_64 random64(1);

// New first bytes: new content for the service.
void touchSource() {
    std::fstream file(sourcePath, std::ios::in | std::ios::out | std::ios::binary);
    const std::uint64_t stamp = random64();
    file.write(reinterpret_cast<const char*>(&stamp), sizeof stamp);
}

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_UploadQueue(benchmark::State& state) {
    auto queue = std::make_shared<UploadManager>();
    queue->reloadUploadList();
    std::int64_t failures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        touchSource();
        state.ResumeTiming();
        auto task = queue->UploadFile("file://" + sourcePath, kRootFolder, nullptr);
        // The designed 2 s wait before a first start is skipped on the manual clock: what is
        // measured is the work.
        platform::RunLoop::main().runUntil([&] { return task->state() == UploadObject::Uploading; }, 10);
        manualClock->advance(2.0);
        platform::RunLoop::main().runUntil(
            [&] { return task->state() == UploadObject::Finished || task->state() == UploadObject::Failed; }, 600);
        if (task->state() != UploadObject::Finished) ++failures;
    }
    queue->resetAll();
    state.counters["peakRSS_MiB"] = static_cast<double>(peakResidentKiB()) / 1024;
    if (failures) state.SkipWithError("an upload failed");
}

// The create step of the baseline, through the client (the same request the queue makes).
class CreateWaiter : public CADelegateCreateUploadFile {
public:
    void createUploadFileResponse(CloudAPITask&, std::shared_ptr<CARespUploadFile> file, const CloudAPIError&) override {
        std::lock_guard lock(mutex);
        reply = std::move(file);
        done = true;
        answered.notify_one();
    }
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    std::shared_ptr<CARespUploadFile> reply;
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
        const unsigned char byte = digest[i];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

std::size_t readFile(char* buffer, std::size_t size, std::size_t count, void* file) {
    return std::fread(buffer, size, count, static_cast<FILE*>(file));
}

std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

void BM_PlainMd5AndCurlPut(benchmark::State& state) {
    std::int64_t failures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        touchSource();
        state.ResumeTiming();
        const std::string md5 = md5OfFile(sourcePath);

        auto waiter = std::make_shared<CreateWaiter>();
        CAReqUploadFile create;
        create.parentFolderId = kRootFolder;
        create.fileName = "plain.bin";
        create.size = kFileSize;
        create.md5 = md5;
        create.lastWrite = platform::currentDate();
        CloudAPI::instance().createUploadFile(create, waiter);
        std::shared_ptr<CARespUploadFile> upload;
        {
            std::unique_lock lock(waiter->mutex);
            waiter->answered.wait(lock, [&] { return waiter->done; });
            upload = waiter->reply;
        }
        if (!upload) {
            ++failures;
            continue;
        }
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
        FILE* file = std::fopen(sourcePath.c_str(), "rb");
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, upload->fileUploadUrl.c_str());
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(kFileSize));
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &readFile);
        curl_easy_setopt(curl, CURLOPT_READDATA, file);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard);
        long status = 0;
        if (curl_easy_perform(curl) != CURLE_OK || curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
            status != 200)
            ++failures;
        curl_easy_cleanup(curl);
        curl_slist_free_all(headers);
        std::fclose(file);
    }
    state.counters["peakRSS_MiB"] = static_cast<double>(peakResidentKiB()) / 1024;
    if (failures) state.SkipWithError("a baseline upload failed");
}

BENCHMARK(BM_PlainMd5AndCurlPut)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)->Repetitions(3);
BENCHMARK(BM_UploadQueue)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)->Repetitions(3);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
                perUpload_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto queue = perUpload_.find("BM_UploadQueue");
        const auto plain = perUpload_.find("BM_PlainMd5AndCurlPut");
        if (queue == perUpload_.end() || plain == perUpload_.end()) return;
        std::printf("256 MiB through the upload queue / MD5 + plain libcurl PUT: %.2f (target <= 1.15)\n",
                    queue->second / plain->second);
    }

private:
    std::map<std::string, double> perUpload_;
};

}  // namespace

int main(int argc, char** argv) {
    platform::RunLoop::main();
    manualClock = std::make_shared<platform::ManualClock>(static_cast<double>(std::time(nullptr)));
    platform::Clock::install(manualClock);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    char folder[] = "/tmp/upload-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    platform::Sandbox::setHome(std::string(folder) + "/home");
    sourcePath = std::string(folder) + "/source.bin";
    {
        std::ofstream out(sourcePath, std::ios::binary);
        std::vector<std::uint64_t> block(1 << 17);
        for (std::int64_t written = 0; written < kFileSize; written += static_cast<std::int64_t>(block.size() * 8)) {
            for (auto& word : block) word = random64();
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
        }
    }
    emu::Emulator::Options options;
    options.dataDir = std::string(folder) + "/emulator";
    int status = 1;
    {
        emu::Emulator emulator(std::move(options));
        const auto session = emulator.start() ? emulator.openSession("demo") : std::nullopt;
        if (session) {
            CloudAPI::instance().setServerUrl(emulator.baseUrl());
            platform::http::setExtraCAFile(emulator.caFile());
            APIUtil::setSessionKey(session->sessionKey);
            APIUtil::setSessionSecret(session->sessionSecret);
            auto user = std::make_shared<CARespUserInfo>();
            user->loginName = "demo";
            APIUtil::setUserInfo(user);
            RatioReporter reporter;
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
