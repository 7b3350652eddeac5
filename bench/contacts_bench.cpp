// Contacts backup at 5,000 people: the backup pass (each person to vCard 3.0 text, URL-encoded and
// appended, as the engine writes its backup file) beside a plain pass reading the same fields, and
// the write pass of a restore (splitting the file at "END:VCARD" and converting each card into a
// person) beside splitting the file alone. Prints the two ratios of the medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "CmnLib/CmnFunc.h"
#include "bench_support.h"
#include "contacts/PersonVCardConverter.h"

namespace {

constexpr int kPeople = 5000;

const std::vector<platform::AddressBookPerson>& people() {
    static const std::vector<platform::AddressBookPerson> all = [] {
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
    }();
    return all;
}

const std::string& restoreFile() {
    static const std::string file = [] {
        std::string text;
        for (const auto& p : people()) {
            platform::AddressBookPerson copy = p;
            PersonVCardConverter(text, copy).toVCard(1);
        }
        return text;
    }();
    return file;
}

void BM_BackupPass(benchmark::State& state) {
    for (auto _ : state) {
        std::string file;
        for (const auto& p : people()) {
            std::string card;
            platform::AddressBookPerson copy = p;
            PersonVCardConverter(card, copy).toVCard(1);
            file += CmnFunc::URLEncode(card);
        }
        benchmark::DoNotOptimize(file);
    }
}
BENCHMARK(BM_BackupPass)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_ReadTheSameFields(benchmark::State& state) {
    for (auto _ : state) {
        std::string file;
        for (const auto& p : people()) {
            file += p.lastName + ";" + p.firstName + ";" + p.organization + ";" + p.note;
            for (const auto& phone : p.phones) file += phone.label + phone.number;
            for (const auto& mail : p.emails) file += mail.label + mail.value.text();
        }
        benchmark::DoNotOptimize(file);
    }
}
BENCHMARK(BM_ReadTheSameFields)->Unit(benchmark::kMillisecond)->Repetitions(5);

template <class OnCard>
void split(const std::string& file, OnCard onCard) {
    static constexpr std::string_view kEnd = "END:VCARD";
    std::size_t start = 0;
    for (auto end = file.find(kEnd); end != std::string::npos; end = file.find(kEnd, start)) {
        onCard(std::string_view(file).substr(start, end + kEnd.size() - start));
        start = end + kEnd.size();
    }
}

void BM_WritePass(benchmark::State& state) {
    const std::string& file = restoreFile();
    for (auto _ : state) {
        std::vector<platform::AddressBookPerson> written;
        written.reserve(kPeople);
        split(file, [&](std::string_view card) {
            std::string text(card);
            platform::AddressBookPerson person;
            if (PersonVCardConverter(text, person).fromVCard()) written.push_back(std::move(person));
        });
        if (written.size() != static_cast<std::size_t>(kPeople)) state.SkipWithError("a card was lost");
        benchmark::DoNotOptimize(written);
    }
}
BENCHMARK(BM_WritePass)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_SplitAtCardEnds(benchmark::State& state) {
    const std::string& file = restoreFile();
    for (auto _ : state) {
        std::vector<std::string> cards;
        cards.reserve(kPeople);
        split(file, [&](std::string_view card) { cards.emplace_back(card); });
        benchmark::DoNotOptimize(cards);
    }
}
BENCHMARK(BM_SplitAtCardEnds)->Unit(benchmark::kMillisecond)->Repetitions(5);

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
    RatiosReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
