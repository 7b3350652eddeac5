// The phone index of 5,000 generated people (every text field offered, grouped by pinyin initial)
// and a search over its entries for "zs" (numbers, names and the initials of names), beside plain
// code doing the same with ICU's transliteration for the pinyin and none of the project's
// functions. The ratio of the medians is checked against its limit.
#include <benchmark/benchmark.h>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cctype>
#include <map>
#include <memory>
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

// Plain code doing the same work with ICU: each person's name and text fields read from the record,
// the values that are eleven digits beginning with 1 once "-" and spaces are dropped kept, grouped
// by the first letter of the name's pinyin (ICU's Han-Latin transliteration; "#" for none), and
// "zs" found in the numbers, the names and the initials of the names' words.
void BM_PlainIcuIndexAndSearch(benchmark::State& state) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Transliterator> latin(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !latin) bench::fail("no Han-Latin transliterator in ICU");
    struct Entry {
        std::string name, number, initials;
    };
    for (auto _ : state) {
        std::map<char, std::vector<Entry>> groups;
        for (const auto& person : people()) {
            const std::string name = person.lastName + person.middleName + person.firstName;
            std::vector<std::string> values = {person.firstName, person.lastName, person.middleName, person.nickname,
                                               person.organization, person.jobTitle, person.department, person.note};
            for (const auto& email : person.emails) values.push_back(email.value.isText() ? email.value.toText() : "");
            for (const auto& phone : person.phones) values.push_back(phone.number);
            std::string spelled;
            bool spelledOut = false;
            for (const auto& value : values) {
                std::string digits;
                for (const char c : value)
                    if (c != '-' && c != ' ') digits += c;
                if (digits.size() != 11 || digits[0] != '1' || digits.find_first_not_of("0123456789") != std::string::npos)
                    continue;
                if (!spelledOut) {
                    icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
                    latin->transliterate(text);
                    text.toUTF8String(spelled);
                    spelledOut = true;
                }
                Entry entry{name, std::move(digits), {}};
                for (std::size_t k = 0; k < spelled.size(); ++k)
                    if (std::isalpha(static_cast<unsigned char>(spelled[k])) && (k == 0 || spelled[k - 1] == ' '))
                        entry.initials += static_cast<char>(std::tolower(static_cast<unsigned char>(spelled[k])));
                const char first = spelled.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(spelled[0])));
                groups[first >= 'A' && first <= 'Z' ? first : '#'].push_back(std::move(entry));
            }
        }
        std::size_t kept = 0, found = 0;
        for (const auto& [initial, entries] : groups)
            for (const Entry& entry : entries) {
                ++kept;
                std::string lower = entry.name;
                for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                found += entry.number.find("zs") != std::string::npos || lower.find("zs") != std::string::npos ||
                         entry.initials.find("zs") != std::string::npos;
            }
        if (kept != static_cast<std::size_t>(kPeople) || found == 0) state.SkipWithError("wrong plain index");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PlainIcuIndexAndSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv)) return 1;
    const int status = bench::runChecked({{"BM_IndexAndSearch", "BM_PlainIcuIndexAndSearch", "phone index and search / plain code with ICU's pinyin", 1.5}});
    return status;
}
