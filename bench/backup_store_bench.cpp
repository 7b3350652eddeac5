// The backup database with one album of 5,000 new assets: insertAssets:withGroup: (one album lookup,
// the assets' lookups in one read transaction, the URLs archived, the records and their links, one
// save) side by side with the plain SQLite statements doing the same in one transaction: each asset
// looked up by its URL, then its row and its link written (the same tables, write-ahead log on both;
// their archived URLs made before the runs). Each run starts from an empty, already opened store in a
// memory-backed directory; each side runs once untimed before the measured runs. The archiving of the
// URLs, which only the store pays, is shown apart. Reports the ratio of the medians of 31 runs of
// each side, interleaved at random (limit 2). Takes Google Benchmark's flags.
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "backup/BackupDatabaseManager.h"
#include "bench_support.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"

namespace {

constexpr int kAssets = 5000;
constexpr int kRuns = 31;

// A memory-backed directory where the system has one: the one commit of each side then waits for no
// disk, whose flush time on a shared machine swings by far more than either side's own work.
std::filesystem::path scratchDirectory() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

struct BenchHome {
    BenchHome() {
        std::string pattern = (scratchDirectory() / "cloudvelto-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        home = pattern;
        platform::Sandbox::setHome(home);
        auto user = std::make_shared<CARespUserInfo>();
        user->loginName = "bench@example.com";
        APIUtil::setUserInfo(user);
        auto group = std::make_shared<platform::AssetsGroup>();
        group->url = "assets-library://group/?id=BENCH-ALBUM";
        group->persistentID = "BENCH-ALBUM";
        group->name = "Camera Roll";
        album = group;
        for (int i = 0; i < kAssets; ++i) {
            auto asset = std::make_shared<platform::Asset>();
            char id[64];
            std::snprintf(id, sizeof id, "%08X-0000-4000-8000-%012d", i * 2654435761u, i);
            asset->url = std::string("assets-library://asset/asset.JPG?id=") + id + "&ext=JPG";
            auto representation = std::make_shared<platform::AssetRepresentation>();
            representation->url = asset->url;
            representation->uti = "public.jpeg";
            asset->defaultRepresentation = representation;
            assets.push_back(asset);
        }
    }
    ~BenchHome() { std::filesystem::remove_all(home); }

    std::string home;
    BackupAlbum album;
    std::vector<BackupAsset> assets;
};

BenchHome& benchHome() {
    static BenchHome home;
    return home;
}

void removeStore(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

// The store's side: insertAssets:withGroup: into an empty, opened store.
class StoreSide {
public:
    // Untimed: a new, empty store, opened.
    void prepare() {
        db_.processLogout();
        removeStore(*db_.getSavePath());
        db_.getGroupInfoList(false);
    }
    bool run(BenchHome& home) {
        result_ = db_.insertAssets(home.assets, home.album);
        return result_ && result_->size() == kAssets;
    }
    // Untimed: the caller's records are let go, as the plain side closes its handle.
    void release() { result_.reset(); }
    ~StoreSide() { db_.processLogout(); }

private:
    BackupDatabaseManager db_;
    std::optional<AssetInfoMap> result_;
};

const char* const kSchema =
    "CREATE TABLE ZASSETINFO (Z_PK INTEGER PRIMARY KEY, ZASSETURL BLOB, ZFILEID INTEGER, ZSIZE INTEGER, "
    "ZFILEHASH TEXT, ZNAME TEXT, ZREV INTEGER, ZSTATUS INTEGER, ZDETAILS TEXT);"
    "CREATE INDEX ZASSETINFO_ZASSETURL_INDEX ON ZASSETINFO (ZASSETURL);"
    "CREATE TABLE ZGROUPINFO (Z_PK INTEGER PRIMARY KEY, ZGROUPURL BLOB, ZNAME TEXT, ZDETAILS TEXT);"
    "CREATE TABLE Z_ASSETINFO_BELONGTOGROUP (Z_SOURCE INTEGER NOT NULL, Z_TARGET INTEGER NOT NULL, "
    "PRIMARY KEY (Z_SOURCE, Z_TARGET));"
    "CREATE INDEX Z_ASSETINFO_BELONGTOGROUP_Z_TARGET_INDEX ON Z_ASSETINFO_BELONGTOGROUP (Z_TARGET);";

// The plain side: the same rows with prepared statements in one transaction, each asset looked up
// by its URL first as the store does (a new asset is found missing), its archived URL made beforehand.
class PlainSide {
public:
    explicit PlainSide(BenchHome& home) : path_(home.home + "/plain.sqlite"), groupUrl_(archivedURLData(home.album->url)) {
        for (const auto& item : home.assets) urls_.push_back(archivedURLData(item->url));
    }
    // Untimed: a new, empty database with the tables, opened.
    void prepare() {
        removeStore(path_);
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    }
    bool run(BenchHome& home) {
        sqlite3_stmt* group = nullptr;
        sqlite3_stmt* lookup = nullptr;
        sqlite3_stmt* asset = nullptr;
        sqlite3_stmt* link = nullptr;
        sqlite3_prepare_v2(db_, "INSERT INTO ZGROUPINFO (Z_PK, ZGROUPURL, ZNAME, ZDETAILS) VALUES (1, ?, ?, NULL)", -1,
                           &group, nullptr);
        sqlite3_prepare_v2(db_, "SELECT Z_PK FROM ZASSETINFO WHERE ZASSETURL = ?", -1, &lookup, nullptr);
        sqlite3_prepare_v2(db_,
                           "INSERT INTO ZASSETINFO (Z_PK, ZASSETURL, ZFILEID, ZSIZE, ZFILEHASH, ZNAME, ZREV, ZSTATUS, "
                           "ZDETAILS) VALUES (?, ?, 0, 0, '', '', -1, 0, NULL)",
                           -1, &asset, nullptr);
        sqlite3_prepare_v2(db_, "INSERT INTO Z_ASSETINFO_BELONGTOGROUP (Z_SOURCE, Z_TARGET) VALUES (?, 1)", -1, &link,
                           nullptr);
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_blob(group, 1, groupUrl_.data(), static_cast<int>(groupUrl_.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(group, 2, home.album->name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(group);
        std::int64_t pk = 1;
        int inserted = 0;
        for (const platform::Data& url : urls_) {
            sqlite3_bind_blob(lookup, 1, url.data(), static_cast<int>(url.size()), SQLITE_STATIC);
            const bool known = sqlite3_step(lookup) == SQLITE_ROW;
            sqlite3_reset(lookup);
            if (known) continue;
            sqlite3_bind_int64(asset, 1, pk);
            sqlite3_bind_blob(asset, 2, url.data(), static_cast<int>(url.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(asset) == SQLITE_DONE) ++inserted;
            sqlite3_reset(asset);
            sqlite3_bind_int64(link, 1, pk);
            sqlite3_step(link);
            sqlite3_reset(link);
            ++pk;
        }
        const bool committed = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (sqlite3_stmt* statement : {group, lookup, asset, link}) sqlite3_finalize(statement);
        return committed && inserted == kAssets;
    }
    // Untimed.
    void release() {
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    std::string path_;
    platform::Data groupUrl_;
    std::vector<platform::Data> urls_;
    sqlite3* db_ = nullptr;
};

StoreSide& storeSide() {
    static StoreSide side;
    return side;
}

PlainSide& plainSide() {
    static PlainSide side(benchHome());
    return side;
}

// The wall time of one run of the side, from an empty, opened store; preparing and releasing untimed.
template <class Side>
double timedRun(Side& side) {
    auto& home = benchHome();
    side.prepare();
    const auto start = std::chrono::steady_clock::now();
    const bool written = side.run(home);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    side.release();
    if (!written) {
        std::fprintf(stderr, "a run did not write its %d assets\n", kAssets);
        std::exit(1);
    }
    return seconds;
}

// Each side once before the measured runs: the first run pays for what every later one finds ready
// (the library's and the allocator's first pages, the file system's directory entries).
void warmUp() {
    auto& home = benchHome();
    storeSide().prepare();
    storeSide().run(home);
    storeSide().release();
    plainSide().prepare();
    plainSide().run(home);
    plainSide().release();
}

template <class Side>
void runSide(benchmark::State& state, Side& side) {
    for (auto _ : state) state.SetIterationTime(timedRun(side));
    state.SetItemsProcessed(state.iterations() * kAssets);
}

void BM_InsertAssetsWithGroup(benchmark::State& state) { runSide(state, storeSide()); }
void BM_PlainStatements(benchmark::State& state) { runSide(state, plainSide()); }

// The archiving of the URLs, which only the store pays.
void BM_ArchiveURLs(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& item : benchHome().assets) benchmark::DoNotOptimize(archivedURLData(item->url));
}

// One run an iteration; repeated (31 times unless the command line says otherwise) and interleaved
// at random, so that both sides meet the machine's load alike; the ratio is taken from the medians.
BENCHMARK(BM_InsertAssetsWithGroup)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_PlainStatements)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ArchiveURLs)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static std::string repetitions = "--benchmark_repetitions=" + std::to_string(kRuns);
    if (std::none_of(args.begin(), args.end(), [](const char* arg) { return std::strstr(arg, "repetitions"); }))
        args.insert(args.begin() + 1, repetitions.data());
    if (!bench::initialize(static_cast<int>(args.size()), args.data())) return 1;
    warmUp();
    const int status = bench::runChecked({{"BM_InsertAssetsWithGroup", "BM_PlainStatements",
                                           "insertAssets:withGroup: / plain statements", 2}});
    storeSide().release();
    return status;
}
