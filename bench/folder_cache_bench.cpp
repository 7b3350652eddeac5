// Writing a folder's list cache file (fscache::writeListFile: the records keyed-archived into a
// binary property list and written through a flushed temporary file) at 1,000, 10,000 and 40,000
// entries, against plain code writing the same records: each record's fields straight from the
// structs into a binary property list (an array of one dictionary a record, the field names written
// once), written to its file the same way. Both sides make one untimed pass at each size first and
// their repetitions are interleaved. Prints
//   per entry at 40,000 / at 1,000: X   (limit 1.3: the write is linear in the entries)
//   cache write / plain writer: Y       (limit 2, at 40,000 entries)
// and exits 1 when either is over its limit.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "bench_support.h"
#include "list_records.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/sandbox.h"
#include "storage/FileSystemHelperFiles.h"

namespace {

constexpr std::int64_t kFolder = 10'000'000'001;
constexpr int kSizes[] = {1'000, 10'000, 40'000};
constexpr double kScalingLimit = 1.3;
constexpr double kPlainLimit = 2;

// The plain way: the records' fields as a binary property list written in one pass, with fixed
// four-byte references and offsets, integers in eight bytes and texts as they are (ASCII here).
class PlainWriter {
public:
    platform::Data write(const CAFileList& records) {
        static const char* const kKeys[] = {"id",           "parentFolderId", "groupSpaceId",  "fileName",
                                            "starLabel",    "topLable",       "createDate",    "lastOpTime",
                                            "md5",          "size",           "rev",           "iconSmallUrl",
                                            "iconMediumUrl", "iconLargeUrl",   "icon600maxUrl", "mediaType",
                                            "creator",      "groupSpaceIdUseForDownload", "shareIdUserForDownload"};
        constexpr std::uint32_t kFields = sizeof kKeys / sizeof *kKeys;
        const std::uint32_t count = static_cast<std::uint32_t>(records.size());
        out_.clear();
        offsets_.clear();
        out_.reserve(records.size() * 400);
        offsets_.reserve(1 + kFields + records.size() * (1 + kFields));
        const char magic[] = "bplist00";
        out_.insert(out_.end(), magic, magic + 8);
        // Object 0 is the array, 1 ... kFields the keys, then each record's dictionary and its values.
        begin(0xA0, count);
        for (std::uint32_t r = 0; r < count; ++r) ref(1 + kFields + r * (1 + kFields));
        for (const char* key : kKeys) text(key);
        for (std::uint32_t r = 0; r < count; ++r) {
            const CARespFile& file = *records[r];
            const std::uint32_t self = 1 + kFields + r * (1 + kFields);
            begin(0xD0, kFields);
            for (std::uint32_t k = 0; k < kFields; ++k) ref(1 + k);
            for (std::uint32_t k = 0; k < kFields; ++k) ref(self + 1 + k);
            integer(file.fileId);
            integer(file.parentFolderId);
            integer(file.groupSpaceId);
            text(file.fileName);
            integer(file.starLabel);
            integer(file.topLable);
            date(file.createDate);
            date(file.lastOpTime());
            text(file.md5);
            integer(file.fileSize);
            integer(file.rev);
            text(file.iconSmallUrl);
            text(file.iconMediumUrl);
            text(file.iconLargeUrl);
            text(file.icon600maxUrl);
            integer(file.mediaType);
            text(file.creator ? file.creator->userAccount : std::string());
            integer(file.groupSpaceIdUseForDownload);
            integer(file.shareIdUserForDownload);
        }
        const std::uint64_t table = out_.size();
        for (const std::uint32_t offset : offsets_) bigEndian(offset, 4);
        out_.insert(out_.end(), 6, 0);
        out_.push_back(4);
        out_.push_back(4);
        bigEndian(offsets_.size(), 8);
        bigEndian(0, 8);
        bigEndian(table, 8);
        return std::move(out_);
    }

private:
    void bigEndian(std::uint64_t value, unsigned bytes) {
        for (unsigned i = bytes; i-- > 0;) out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void marker(std::uint8_t type, std::uint64_t count) {
        if (count < 15) {
            out_.push_back(static_cast<std::uint8_t>(type | count));
        } else {
            out_.push_back(static_cast<std::uint8_t>(type | 0x0F));
            out_.push_back(0x13);
            bigEndian(count, 8);
        }
    }
    void begin(std::uint8_t type, std::uint64_t count) {
        offsets_.push_back(static_cast<std::uint32_t>(out_.size()));
        marker(type, count);
    }
    void ref(std::uint32_t index) { bigEndian(index, 4); }
    void integer(std::int64_t value) {
        offsets_.push_back(static_cast<std::uint32_t>(out_.size()));
        out_.push_back(0x13);
        bigEndian(static_cast<std::uint64_t>(value), 8);
    }
    void text(const std::string& value) {
        begin(0x50, value.size());
        out_.insert(out_.end(), value.begin(), value.end());
    }
    void date(const std::optional<platform::Date>& value) {
        offsets_.push_back(static_cast<std::uint32_t>(out_.size()));
        const double since2001 = value ? value->secondsSince1970 - 978307200.0 : 0;
        std::uint64_t bits;
        std::memcpy(&bits, &since2001, sizeof bits);
        out_.push_back(0x33);
        bigEndian(bits, 8);
    }

    platform::Data out_;
    std::vector<std::uint32_t> offsets_;
};

class Home {
public:
    Home() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cloudvelto-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        home_ = pattern;
        platform::Sandbox::setHome(home_);
        for (const int size : kSizes) records_[size] = bench::makeListRecords(kFolder, size);
    }
    ~Home() { std::filesystem::remove_all(home_); }
    const CAFileList& records(int size) { return records_.at(size); }
    std::string cachePath(int size) const { return fscache::listFilePath(kFolder + size); }
    std::string plainPath(int size) const { return home_ + "/plain_" + std::to_string(size) + ".plist"; }

private:
    std::string home_;
    std::map<int, CAFileList> records_;
};

Home& home() {
    static Home made;
    return made;
}

bool writeCache(int size) { return fscache::writeListFile(home().cachePath(size), home().records(size), 0); }

bool writePlain(int size) {
    return platform::fs::writeAtomically(home().plainPath(size), PlainWriter().write(home().records(size)));
}

// Each repetition writes its file anew: the store only dates a file that already holds its bytes.
template <bool (*write)(int), std::string (Home::*path)(int) const>
void timedWrites(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const std::string file = (home().*path)(size);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(file);
        state.ResumeTiming();
        if (!write(size)) state.SkipWithError("not written");
    }
    state.counters["entries"] = size;
}

void BM_CacheWrite(benchmark::State& state) { timedWrites<writeCache, &Home::cachePath>(state); }
void BM_PlainWriter(benchmark::State& state) { timedWrites<writePlain, &Home::plainPath>(state); }

BENCHMARK(BM_CacheWrite)->Arg(1'000)->Arg(10'000)->Arg(40'000)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriter)->Arg(1'000)->Arg(10'000)->Arg(40'000)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// The median real time of each benchmark, by its name and argument.
class MediansReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
                medians_[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
            }
        }
    }
    double median(const std::string& name, int size) const {
        const auto found = medians_.find(name + "/" + std::to_string(size));
        return found == medians_.end() ? 0 : found->second;
    }

private:
    std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv)) return 1;
    // The untimed pass, which also checks that both sides write every record readably.
    for (const int size : kSizes) {
        const auto cached = writeCache(size) ? fscache::readListFile(home().cachePath(size)) : std::nullopt;
        const auto plain = writePlain(size) ? platform::plist::readFile(home().plainPath(size)) : std::nullopt;
        if (!cached || cached->fileList.size() != static_cast<std::size_t>(size) || !plain ||
            plain->array().size() != static_cast<std::size_t>(size) ||
            plain->array().back()["fileName"] != platform::Value(home().records(size).back()->fileName)) {
            std::fprintf(stderr, "the files written at %d entries do not read back\n", size);
            return 1;
        }
    }
    MediansReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double small = reporter.median("BM_CacheWrite", 1'000), large = reporter.median("BM_CacheWrite", 40'000);
    const double plain = reporter.median("BM_PlainWriter", 40'000);
    if (small <= 0 || large <= 0 || plain <= 0) return 0;   // a filtered run
    for (const int size : kSizes) {
        const double cache = reporter.median("BM_CacheWrite", size), base = reporter.median("BM_PlainWriter", size);
        if (cache > 0 && base > 0) std::printf("at %d entries: %.2f ms a write, %.2f ms plain\n", size, cache, base);
    }
    const double scaling = (large / 40'000) / (small / 1'000), ratio = large / plain;
    std::printf("per entry at 40,000 / at 1,000: %.2f (limit %.1f)\n", scaling, kScalingLimit);
    std::printf("cache write / plain writer: %.2f (limit %.0f)\n", ratio, kPlainLimit);
    return scaling <= kScalingLimit && ratio <= kPlainLimit ? 0 : 1;
}
