// Contacts backup at 5,000 people in the platform address book, through the engine's own passes on
// the address-book thread:
// - the backup pass (ABContactsManager::ABPerson2vCard: each person to vCard 3.0 text, URL-encoded and
//   appended to the backup file by ContactManager) beside a plain pass reading the same people from
//   the same handle and writing their fields to a file;
// - the write pass of a restore of their cards (ContactManager::getContacts2ABPerson reading the
//   restore file in chunks and writing each card into the handle, then the save) beside splitting the
//   same file at "END:VCARD".
// Prints the two ratios of the medians.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "bench_support.h"
#include "contacts/ABContactsManager.h"
#include "contacts/ContactManager.h"
#include "contacts/PersonVCardConverter.h"
#include "platform/device/address_book.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"

namespace {

constexpr int kPeople = 5000;

std::vector<platform::AddressBookPerson> generatedPeople() {
    std::vector<platform::AddressBookPerson> made;
    for (int i = 0; i < kPeople; ++i) {
        platform::AddressBookPerson p;
        p.lastName = "姓" + std::to_string(i);
        p.firstName = "Given" + std::to_string(i % 97);
        p.organization = "Velto";
        p.note = "note, with; marks " + std::to_string(i);
        p.phones = {{platform::kAddressBookMobileLabel, std::to_string(13800000000LL + i)},
                    {platform::kAddressBookWorkLabel, "010-" + std::to_string(i)}};
        p.emails = {{platform::kAddressBookHomeLabel, platform::Value("p" + std::to_string(i) + "@velto.com")}};
        made.push_back(std::move(p));
    }
    return made;
}

// A temporary home whose address book holds the generated people, authorised, with the
// address-book thread's handle open on it.
struct BenchHome {
    BenchHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cloudvelto-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        home = pattern;
        platform::Sandbox::setHome(home);
        platform::UserDefaults::standard().resetForTests();
        auto& book = platform::AddressBook::shared();
        book.removeAll();
        book.setAuthorizationStatus(platform::AddressBook::Authorized);
        book.importPeople(generatedPeople());
        ABContactsManager::instance().reset();
        for (const auto& p : book.people()) {
            platform::AddressBookPerson copy = p;
            PersonVCardConverter(restoreCards, copy).toVCard(1);
        }
    }
    ~BenchHome() { std::filesystem::remove_all(home); }

    std::string home;
    std::string restoreCards;   // the cards of every person, as a restore brings them
};

BenchHome& benchHome() {
    static BenchHome home;
    return home;
}

// Waits for the end of a pass that the address-book thread reports.
class PassEnd {
public:
    void done(bool flag = true) {
        std::lock_guard lock(mutex_);
        finished_ = true;
        flag_ = flag;
        changed_.notify_all();
    }
    bool wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return finished_; });
        finished_ = false;
        return flag_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool finished_ = false;
    bool flag_ = false;
};

// Hands each card to the engine, which appends it to its backup file; the upload is left out.
class BackupPass : public CDelegateContactsBackup {
public:
    void backUpedContacts(std::int64_t number, const std::optional<std::string>& card) override {
        ContactManager::instance().backUpedContacts(number, card);
    }
    void backupSucessful() override { end.done(); }
    PassEnd end;
};

// Runs the engine's write pass; the address-book thread saves after it.
class WritePass : public CDelegateContactsRecovery {
public:
    std::optional<bool> getContacts2ABPerson() override { return ContactManager::instance().getContacts2ABPerson(); }
    void recoveryComplete(bool saved) override { end.done(saved); }
    PassEnd end;
};

void emptyFile(const std::string& path) { std::ofstream(path, std::ios::binary | std::ios::trunc); }

void BM_BackupPass(benchmark::State& state) {
    benchHome();
    auto pass = std::make_shared<BackupPass>();
    for (auto _ : state) {
        emptyFile(ContactManager::backupFilePath());
        ABContactsManager::instance().ABPerson2vCard(pass);
        pass->end.wait();
        platform::RunLoop::main().runUntilIdle();   // the per-card progress updates
    }
    const auto written = std::filesystem::file_size(ContactManager::backupFilePath());
    if (written < std::uintmax_t(kPeople) * 100) state.SkipWithError("the backup file is short");
}
BENCHMARK(BM_BackupPass)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();

void BM_ReadTheSameFields(benchmark::State& state) {
    benchHome();
    const std::string path = platform::Sandbox::tmp() + "/plain.temp";
    for (auto _ : state) {
        ABContactsManager::instance().performOnWorker([&] {
            auto& book = ABContactsManager::instance();
            std::string file;
            for (const auto& p : book.copyAllPeople(book.getAddressBookRef())) {
                file += p.lastName + ";" + p.firstName + ";" + p.organization + ";" + p.note;
                for (const auto& phone : p.phones) file += phone.label + phone.number;
                for (const auto& mail : p.emails) file += mail.label + mail.value.text();
                file += "\n";
            }
            std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
        }, true);
    }
}
BENCHMARK(BM_ReadTheSameFields)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();

void BM_WritePass(benchmark::State& state) {
    BenchHome& home = benchHome();
    auto pass = std::make_shared<WritePass>();
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(ContactManager::restoreFilePath(), std::ios::binary | std::ios::trunc) << home.restoreCards;
        state.ResumeTiming();
        ABContactsManager::instance().vCard2ABPerson(pass);
        if (!pass->end.wait()) state.SkipWithError("the restored cards were not saved");
    }
    if (platform::AddressBook::shared().people().size() != static_cast<std::size_t>(kPeople))
        state.SkipWithError("a card was lost");
}
BENCHMARK(BM_WritePass)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();

void BM_SplitAtCardEnds(benchmark::State& state) {
    BenchHome& home = benchHome();
    const std::string path = platform::Sandbox::tmp() + "/split.temp";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << home.restoreCards;
    static constexpr std::string_view kEnd = "END:VCARD";
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> cards;
        cards.reserve(kPeople);
        std::size_t start = 0;
        for (auto end = file.find(kEnd); end != std::string::npos; end = file.find(kEnd, start)) {
            cards.emplace_back(file, start, end + kEnd.size() - start);
            start = end + kEnd.size();
        }
        if (cards.size() != static_cast<std::size_t>(kPeople)) state.SkipWithError("a card was lost");
        benchmark::DoNotOptimize(cards);
    }
}
BENCHMARK(BM_SplitAtCardEnds)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();

// The console report and both ratios of the medians.
class RatiosReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
                medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        ratio("backup pass / reading the same fields", "BM_BackupPass", "BM_ReadTheSameFields");
        ratio("write pass / splitting at END:VCARD", "BM_WritePass", "BM_SplitAtCardEnds");
    }

private:
    void ratio(const char* label, const char* top, const char* bottom) {
        if (!medians_.count(top) || !medians_.count(bottom) || medians_[bottom] <= 0) return;
        std::printf("%s: %.1f\n", label, medians_[top] / medians_[bottom]);
    }
    std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv)) return 1;
    platform::RunLoop::main();   // this thread is the main thread: the engine's progress updates queue here
    RatiosReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
