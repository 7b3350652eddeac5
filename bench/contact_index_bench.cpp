// The phone index of 5,000 generated people (every text field offered, grouped by pinyin initial)
// and a search over its entries for "zs" (numbers, names and the initials of names), beside plain
// code doing the same with a pinyin index of its own (iconv's GB2312 and the table of where each
// initial's characters begin) and none of the project's functions. The ratio of the medians is
// checked against its limit.
#include <benchmark/benchmark.h>

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cstring>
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

// Plain code doing the same work with a simple pinyin index of its own: each person's name and text
// fields read from the record, the values that are eleven digits beginning with 1 once "-", "(",
// ")" and spaces are dropped kept, each name's initials taken a character at a time (an ASCII
// character itself, lower case; a Chinese character converted to GB2312 with iconv and given the
// first letter of its pinyin from the standard's table of where each letter's characters begin;
// anything else none), the entries grouped by the first initial ("#" for none) and "zs" found in
// the numbers, the names and the initials.
class PinyinInitials {
public:
    PinyinInitials() : toGb_(::iconv_open("GB2312", "UTF-8")) {
        if (toGb_ == reinterpret_cast<iconv_t>(-1)) bench::fail("no GB2312 converter in iconv");
    }
    ~PinyinInitials() { ::iconv_close(toGb_); }
    PinyinInitials(const PinyinInitials&) = delete;
    PinyinInitials& operator=(const PinyinInitials&) = delete;

    // One lower-case initial a character, '?' for a character without one.
    std::string of(const std::string& name) {
        std::string initials;
        for (std::size_t i = 0; i < name.size();) {
            const auto lead = static_cast<unsigned char>(name[i]);
            if (lead < 0x80) {
                initials += static_cast<char>(std::tolower(lead));
                ++i;
                continue;
            }
            const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            initials += ofChinese(name.data() + i, std::min(length, name.size() - i));
            i += length;
        }
        return initials;
    }

private:
    char ofChinese(const char* utf8, std::size_t length) {
        // Where the characters of each initial begin in GB2312's first level (row * 100 + column).
        static constexpr int kStarts[] = {1601, 1637, 1833, 2078, 2274, 2302, 2433, 2594, 2787, 3106, 3212, 3472,
                                          3635, 3722, 3730, 3858, 4027, 4086, 4390, 4558, 4684, 4925, 5249, 5590};
        static constexpr char kLetters[] = "abcdefghjklmnopqrstwxyz";
        char in[4], out[4];
        std::memcpy(in, utf8, length);
        char* from = in;
        char* to = out;
        std::size_t left = length, room = sizeof out;
        ::iconv(toGb_, nullptr, nullptr, nullptr, nullptr);
        if (::iconv(toGb_, &from, &left, &to, &room) == static_cast<std::size_t>(-1) || to - out != 2) return '?';
        const int code = (static_cast<unsigned char>(out[0]) - 0xA0) * 100 + (static_cast<unsigned char>(out[1]) - 0xA0);
        for (std::size_t k = 0; k + 1 < std::size(kStarts); ++k)
            if (code >= kStarts[k] && code < kStarts[k + 1]) return kLetters[k];
        return '?';
    }

    iconv_t toGb_;
};

void BM_PlainIndexAndSearch(benchmark::State& state) {
    PinyinInitials pinyin;
    struct Entry {
        std::string name, number, initials;
    };
    for (auto _ : state) {
        std::map<char, std::vector<Entry>> groups;
        for (const auto& person : people()) {
            std::string name;
            for (const std::string* part : {&person.lastName, &person.middleName, &person.firstName}) name += *part;
            std::vector<std::string> values = {person.firstName, person.lastName, person.middleName, person.nickname,
                                               person.organization, person.jobTitle, person.department, person.note};
            for (const auto& email : person.emails) values.push_back(email.value.isText() ? email.value.toText() : "");
            for (const auto& phone : person.phones) values.push_back(phone.number);
            std::string initials;
            bool named = false;
            for (const auto& value : values) {
                std::string digits;
                for (const char c : value)
                    if (c != '-' && c != ' ' && c != '(' && c != ')') digits += c;
                if (digits.size() != 11 || digits[0] != '1' || digits.find_first_not_of("0123456789") != std::string::npos)
                    continue;
                if (!named) {
                    initials = pinyin.of(name);
                    named = true;
                }
                const char first = initials.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(initials[0])));
                groups[first >= 'A' && first <= 'Z' ? first : '#'].push_back(Entry{name, std::move(digits), initials});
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
BENCHMARK(BM_PlainIndexAndSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(argc, argv)) return 1;
    return bench::runChecked(
        {{"BM_IndexAndSearch", "BM_PlainIndexAndSearch", "phone index and search / plain code with its own pinyin initials", 1.5}});
}
