// The phone index of 5,000 generated people (every text field offered, grouped by pinyin initial)
// and a search over its entries, beside a plain walk over the same fields that keeps the values
// looking like mobile numbers and finds the same search text in them. Prints the ratio of the
// medians. The walk is a floor, not the same work: it builds no pinyin index and matches no
// initials ("zs" is looked for as it is), so the ratio also counts what the index adds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "contacts/CheckContanctsTel.h"
#include "platform/device/address_book.h"

namespace {

constexpr int kPeople = 5000;
const char* const kSurnames[] = {"张", "王", "李", "赵", "陈", "Smith", "o'Neil", "杨", "黄", "周"};

std::vector<platform::AddressBookPerson> generatedPeople() {
    std::vector<platform::AddressBookPerson> made;
    for (int i = 0; i < kPeople; ++i) {
        platform::AddressBookPerson p;
        p.lastName = kSurnames[i % 10];
        p.firstName = "三" + std::to_string(i % 97);
        p.organization = "Velto";
        p.note = "note " + std::to_string(i);
        p.phones = {{platform::kAddressBookMobileLabel, "138-" + std::to_string(10000000 + i)},
                    {platform::kAddressBookWorkLabel, "010-" + std::to_string(i)}};
        p.emails = {{platform::kAddressBookHomeLabel, platform::Value("p" + std::to_string(i) + "@velto.com")}};
        made.push_back(std::move(p));
    }
    return made;
}

const std::vector<platform::AddressBookPerson>& people() {
    static const auto made = generatedPeople();
    return made;
}

void BM_IndexAndSearch(benchmark::State& state) {
    for (auto _ : state) {
        const ContactIndex index = CheckContanctsTel::indexOf(people(), CheckContanctsTel::kTel);
        PersonContactList all;
        for (const auto& [key, entries] : index) all.insert(all.end(), entries.begin(), entries.end());
        const auto found = CheckContanctsTel::searchContacts("zs", all);
        if (all.size() != static_cast<std::size_t>(kPeople) || found.empty()) state.SkipWithError("wrong index");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_IndexAndSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same fields, kept when they are eleven digits beginning with 1 once "-" is dropped; no pinyin
// and no initials (a floor).
void BM_PlainWalk(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::pair<std::string, std::string>> kept;
        for (const auto& person : people()) {
            const std::string name = CheckContanctsTel::personName(person);
            for (const auto& value : CheckContanctsTel::fieldValues(person)) {
                std::string digits;
                for (const char c : value)
                    if (c != '-') digits += c;
                if (digits.size() == 11 && digits[0] == '1' && digits.find_first_not_of("0123456789") == std::string::npos)
                    kept.emplace_back(name, std::move(digits));
            }
        }
        std::size_t found = 0;
        for (const auto& [name, number] : kept) found += name.find("zs") != std::string::npos;
        if (kept.size() != static_cast<std::size_t>(kPeople)) state.SkipWithError("wrong walk");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv)) return 1;
    const int status = bench::runChecked({{"BM_IndexAndSearch", "BM_PlainWalk", "phone index and search / plain walk (a floor: no pinyin index, no initials match)", 20}});
    return status;
}
