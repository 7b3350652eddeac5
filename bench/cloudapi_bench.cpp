// Signed folder listings through the client against plain libcurl GETs of the same address with the
// same headers on one kept-alive handle, each answer parsed with libxml2 into the same records (the
// listing and its files), both on the loopback emulator, one request at a time. Reports client /
// baseline (limit 1.3).
#include "bench_support.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <time.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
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

// --- The baseline's parse: libxml2's tree walked by hand into the client's own records, each field
// the client reads (dates with strptime and timegm), without the client's path lookups.

std::string_view nameOf(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

const xmlNode* childNamed(const xmlNode* parent, std::string_view name) {
    for (const xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && nameOf(child) == name) return child;
    return nullptr;
}

std::string textOf(const xmlNode* node) {
    std::string text;
    for (const xmlNode* child = node ? node->children : nullptr; child; child = child->next)
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content)
            text += reinterpret_cast<const char*>(child->content);
    return text;
}

std::int64_t numberOf(const xmlNode* node) { return node ? std::strtoll(textOf(node).c_str(), nullptr, 10) : 0; }

std::optional<platform::Date> dateOf(const xmlNode* node) {
    if (!node) return std::nullopt;
    std::tm parts{};
    const std::string text = textOf(node);
    if (!::strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &parts)) return std::nullopt;
    return platform::Date{static_cast<double>(::timegm(&parts))};
}

CAFileList plainFileList(const xmlNode* list) {
    CAFileList files;
    for (const xmlNode* entry = list ? list->children : nullptr; entry; entry = entry->next) {
        if (entry->type != XML_ELEMENT_NODE) continue;
        const bool folder = nameOf(entry) == "folder";
        if (!folder && nameOf(entry) != "file") continue;
        auto file = std::make_shared<CARespFile>();
        auto creator = std::make_shared<FileCreator>();
        for (const xmlNode* field = entry->children; field; field = field->next) {
            if (field->type != XML_ELEMENT_NODE) continue;
            const std::string_view name = nameOf(field);
            if (name == "id") file->fileId = numberOf(field);
            else if (name == "size" && !folder) file->fileSize = numberOf(field);
            else if (name == "md5" && !folder) file->md5 = textOf(field);
            else if (name == "parentFolderId" && folder) file->parentFolderId = numberOf(field);
            else if (name == "groupSpaceId") file->groupSpaceId = numberOf(field);
            else if (name == "name") file->fileName = textOf(field);
            else if (name == "starLabel") file->starLabel = static_cast<std::int32_t>(numberOf(field));
            else if (name == "topLable") file->topLable = static_cast<std::int32_t>(numberOf(field));
            else if (name == "createDate") file->createDate = dateOf(field);
            else if (name == "lastOpTime") file->setLastOpTime(dateOf(field));
            else if (name == "rev") file->rev = numberOf(field);
            else if (name == "mediaType") file->mediaType = static_cast<std::int32_t>(numberOf(field));
            else if (name == "icon") {
                file->iconSmallUrl = textOf(childNamed(field, "smallUrl"));
                file->iconMediumUrl = textOf(childNamed(field, "mediumUrl"));
                file->iconLargeUrl = textOf(childNamed(field, "largeUrl"));
                file->icon600maxUrl = textOf(childNamed(field, "max600"));
            } else if (name == "creator") {
                creator->userAccount = textOf(childNamed(field, "userAccount"));
                creator->nickname = textOf(childNamed(field, "nickname"));
                creator->icon = textOf(childNamed(field, "icon"));
            } else if (name == "mediaAttr") {
                const xmlNode* kind = childNamed(field, "streamKind");
                const xmlNode* attribute = childNamed(field, "name");
                if (!kind || !attribute) continue;
                if (!file->mediaAttr) file->mediaAttr.emplace();
                const std::string streamKind = textOf(kind);
                if (!file->mediaAttr->contains(streamKind)) file->mediaAttr->set(streamKind, platform::Dictionary());
                file->mediaAttr->find(streamKind)->dictionary().set(textOf(attribute),
                                                                    platform::Value(textOf(childNamed(field, "value"))));
            } else if (name == "fileList" && folder) {
                file->fileList = plainFileList(field);
            }
        }
        file->creator = std::move(creator);
        files.push_back(std::move(file));
    }
    return files;
}

// The listing's record from the answer's text; none when it is not a listing.
std::shared_ptr<CARespListFiles> plainParse(const std::string& body) {
    xmlDoc* document = xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    if (!document) return nullptr;
    std::shared_ptr<CARespListFiles> record;
    if (const xmlNode* root = xmlDocGetRootElement(document); root && nameOf(root) == "listFiles") {
        record = std::make_shared<CARespListFiles>();
        record->lastRev = numberOf(childNamed(root, "lastRev"));
        if (const xmlNode* list = childNamed(root, "fileList")) record->fileList = plainFileList(list);
    }
    xmlFreeDoc(document);
    return record;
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
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200)
            ++failures;
        const auto record = plainParse(body);
        if (!record || !record->fileList || record->fileList->empty()) ++failures;
        benchmark::DoNotOptimize(record.get());
    }
    curl_easy_cleanup(curl);
    curl_slist_free_all(request.headers);
    if (failures) state.SkipWithError("a GET failed");
}

// Repeated, and (unless the command line says otherwise) interleaved at random, so that a change of
// the machine's load touches both alike; the ratio is taken from the medians.
BENCHMARK(BM_ClientListFiles)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PlainCurlGet)->Unit(benchmark::kMicrosecond)->UseRealTime();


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
            status = bench::runChecked({{"BM_ClientListFiles", "BM_PlainCurlGet",
                                               "listFiles through the client / plain libcurl GET and libxml2 parse", 1.3, bench::MedianRatioReporter::Time::Real}});
        } else {
            std::fprintf(stderr, "the emulator did not start\n");
        }
        emulator.stop();
    }
    std::filesystem::remove_all(folder);
    return status;
}
