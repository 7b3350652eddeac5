// The backup database with one album of 5,000 new assets: insertAssets:withGroup: (one album lookup,
// the assets' lookups in one read transaction, the URLs archived, the records and their links, one
// save) side by side with the plain SQLite statements alone writing the same rows in one transaction
// (the same tables, write-ahead log on both; their archived URLs made before the runs). Each run
// starts from an empty, already opened store. The archiving of the URLs, which only the store pays,
// is shown apart. Reports the ratio of the medians of five interleaved runs (limit 2).
#include "bench_support.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "backup/BackupDatabaseManager.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"

namespace {

constexpr int kAssets = 5000;

struct BenchHome {
    BenchHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cloudvelto-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        home = pattern;
        platform::Sandbox::setHome(home);
        platform::UserDefaults::standard().resetForTests();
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

void BM_InsertAssetsWithGroup(benchmark::State& state) {
    auto& home = benchHome();
    BackupDatabaseManager db;
    for (auto _ : state) {
        state.PauseTiming();
        db.processLogout();
        removeStore(*db.getSavePath());
        db.getGroupInfoList(false);   // opens the new store
        state.ResumeTiming();
        auto map = db.insertAssets(home.assets, home.album);
        if (!map || map->size() != kAssets) state.SkipWithError("not inserted");
        // The caller's records are let go outside the time, as the plain side closes its handle.
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    db.processLogout();
}
BENCHMARK(BM_InsertAssetsWithGroup)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

const char* const kSchema =
    "CREATE TABLE ZASSETINFO (Z_PK INTEGER PRIMARY KEY, ZASSETURL BLOB, ZFILEID INTEGER, ZSIZE INTEGER, "
    "ZFILEHASH TEXT, ZNAME TEXT, ZREV INTEGER, ZSTATUS INTEGER, ZDETAILS TEXT);"
    "CREATE INDEX ZASSETINFO_ZASSETURL_INDEX ON ZASSETINFO (ZASSETURL);"
    "CREATE TABLE ZGROUPINFO (Z_PK INTEGER PRIMARY KEY, ZGROUPURL BLOB, ZNAME TEXT, ZDETAILS TEXT);"
    "CREATE TABLE Z_ASSETINFO_BELONGTOGROUP (Z_SOURCE INTEGER NOT NULL, Z_TARGET INTEGER NOT NULL, "
    "PRIMARY KEY (Z_SOURCE, Z_TARGET));"
    "CREATE INDEX Z_ASSETINFO_BELONGTOGROUP_Z_TARGET_INDEX ON Z_ASSETINFO_BELONGTOGROUP (Z_TARGET);";

void BM_PlainPreparedStatements(benchmark::State& state) {
    auto& home = benchHome();
    const std::string path = home.home + "/plain.sqlite";
    // The statements alone: the archived URLs are made once, before the runs.
    const platform::Data groupUrl = archivedURLData(home.album->url);
    std::vector<platform::Data> urls;
    for (const auto& item : home.assets) urls.push_back(archivedURLData(item->url));
    for (auto _ : state) {
        state.PauseTiming();
        removeStore(path);
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_stmt* group = nullptr;
        sqlite3_stmt* asset = nullptr;
        sqlite3_stmt* link = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO ZGROUPINFO (Z_PK, ZGROUPURL, ZNAME, ZDETAILS) VALUES (1, ?, ?, NULL)", -1,
                           &group, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO ZASSETINFO (Z_PK, ZASSETURL, ZFILEID, ZSIZE, ZFILEHASH, ZNAME, ZREV, ZSTATUS, "
                           "ZDETAILS) VALUES (?, ?, 0, 0, '', '', -1, 0, NULL)",
                           -1, &asset, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO Z_ASSETINFO_BELONGTOGROUP (Z_SOURCE, Z_TARGET) VALUES (?, 1)", -1, &link,
                           nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_blob(group, 1, groupUrl.data(), static_cast<int>(groupUrl.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(group, 2, home.album->name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(group);
        std::int64_t pk = 1;
        for (const platform::Data& url : urls) {
            sqlite3_bind_int64(asset, 1, pk);
            sqlite3_bind_blob(asset, 2, url.data(), static_cast<int>(url.size()), SQLITE_TRANSIENT);
            sqlite3_step(asset);
            sqlite3_reset(asset);
            sqlite3_bind_int64(link, 1, pk);
            sqlite3_step(link);
            sqlite3_reset(link);
            ++pk;
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("not written");
        sqlite3_finalize(group);
        sqlite3_finalize(asset);
        sqlite3_finalize(link);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainPreparedStatements)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

// The share of both that is the archiving of the URLs.
void BM_ArchiveUrlsOnly(benchmark::State& state) {
    auto& home = benchHome();
    for (auto _ : state) {
        for (const auto& item : home.assets) benchmark::DoNotOptimize(archivedURLData(item->url));
    }
}
BENCHMARK(BM_ArchiveUrlsOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv)) return 1;
    // Repeated and interleaved at random, so that a change of the machine's load touches both alike.
    bench::MedianRatioReporter reporter("BM_InsertAssetsWithGroup", "BM_PlainPreparedStatements",
                                       "insertAssets:withGroup: / plain statements", 2.0,
                                       bench::MedianRatioReporter::Time::Real);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
