// Contacts backup at 5,000 people (or the count given: bench_contacts [people]) in the platform address book, through the engine's own passes on
// the address-book thread:
// - the backup pass (ABContactsManager::ABPerson2vCard: each person to vCard 3.0 text, URL-encoded and
//   appended to the backup file by ContactManager) beside plain code reading the same people from the
//   same handle, writing each as vCard 3.0 text by hand, percent-encoding it and appending it to a file.
//   The engine is handed the cards without a count taken first, as the app takes one: it then posts
//   one progress update at the pass's end instead of one a whole percent (30 in the app);
// - the write pass of a restore of their cards (ContactManager::getContacts2ABPerson reading the
//   restore file in chunks and writing each card into the handle, then the save) beside plain code
//   reading the file, splitting it at "END:VCARD", parsing each card's lines into a person, removing
//   everyone from the handle, adding the people and saving.
// Each side makes an untimed pass, then the sides' repetitions run interleaved (bench_support.h); the
// two ratios of the medians are checked against their limits (3 and 1.5) and the run exits 1 over
// one. The same ratios of the process's CPU time (every thread's) are stated beside them (the
// machine's load moves the wall clock), and the backup sides' time a person is the table's "person".
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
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

int kPeople = 5000;
constexpr double kBackupLimit = 3;
constexpr double kRestoreLimit = 1.5;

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
        if (!::mkdtemp(pattern.data())) bench::fail("no temporary home");
        home = pattern;
        platform::Sandbox::setHome(home);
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

// The time a person of the book, in the table's "person" column (the wall clock's).
void countPeople(benchmark::State& state) {
    state.counters["person"] = benchmark::Counter(kPeople, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BackupPass(benchmark::State& state) {
    benchHome();
    auto pass = std::make_shared<BackupPass>();
    for (auto _ : state) {
        emptyFile(ContactManager::backupFilePath());
        ABContactsManager::instance().ABPerson2vCard(pass);
        pass->end.wait();
        platform::RunLoop::main().runUntilIdle();   // the per-card progress updates
    }
    countPeople(state);
    const auto written = std::filesystem::file_size(ContactManager::backupFilePath());
    if (written < std::uintmax_t(kPeople) * 100) state.SkipWithError("the backup file is short");
}
BENCHMARK(BM_BackupPass)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// --- Plain code doing the passes' work: vCard 3.0 text of the same fields, written and read by hand.

// A vCard text value with its backslash, comma, semicolon and newline escaped.
void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        if (c == '\\' || c == ',' || c == ';') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
}

std::string plainCard(const platform::AddressBookPerson& p) {
    std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:";
    appendEscaped(card, p.lastName);
    card += ';';
    appendEscaped(card, p.firstName);
    card += ";;;\r\nFN:";
    appendEscaped(card, p.compositeName());
    card += "\r\nORG:";
    appendEscaped(card, p.organization);
    card += "\r\nNOTE:";
    appendEscaped(card, p.note);
    card += "\r\n";
    for (const auto& phone : p.phones) card += "TEL;TYPE=" + phone.label + ":" + phone.number + "\r\n";
    for (const auto& mail : p.emails) card += "EMAIL;TYPE=INTERNET;TYPE=" + mail.label + ":" + mail.value.text() + "\r\n";
    card += "END:VCARD\r\n";
    return card;
}

// The card percent-encoded (every byte but the unreserved ones), as the backup file holds it.
void appendUrlEncoded(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
}

void BM_PlainBackup(benchmark::State& state) {
    benchHome();
    const std::string path = platform::Sandbox::tmp() + "/plain.temp";
    for (auto _ : state) {
        ABContactsManager::instance().performOnWorker([&] {
            auto& book = ABContactsManager::instance();
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            std::string line;
            for (const auto& p : book.copyAllPeople(book.getAddressBookRef())) {
                line.clear();
                appendUrlEncoded(line, plainCard(p));
                line += '\n';
                out << line;
            }
        }, true);
    }
    countPeople(state);
    if (std::filesystem::file_size(path) < std::uintmax_t(kPeople) * 100) state.SkipWithError("the plain file is short");
}
BENCHMARK(BM_PlainBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

std::string unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
            out += text[i] == 'n' || text[i] == 'N' ? '\n' : text[i];
        } else {
            out += text[i];
        }
    }
    return out;
}

// The value's components at unescaped semicolons.
std::vector<std::string_view> components(std::string_view value) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\') {
            ++i;
        } else if (value[i] == ';') {
            parts.push_back(value.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(value.substr(start));
    return parts;
}

// A card's lines (unfolded) into a person: names, organisation, note, phones and e-mails with their types.
platform::AddressBookPerson plainPerson(std::string_view card) {
    platform::AddressBookPerson person;
    std::string unfolded;
    unfolded.reserve(card.size());
    for (std::size_t i = 0; i < card.size(); ++i) {
        if (card[i] == '\r') continue;
        if (card[i] == '\n' && i + 1 < card.size() && (card[i + 1] == ' ' || card[i + 1] == '\t')) {
            ++i;
            continue;
        }
        unfolded += card[i];
    }
    std::size_t start = 0;
    while (start < unfolded.size()) {
        auto end = unfolded.find('\n', start);
        if (end == std::string::npos) end = unfolded.size();
        const std::string_view line(unfolded.data() + start, end - start);
        start = end + 1;
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view head = line.substr(0, colon), value = line.substr(colon + 1);
        const std::string_view name = head.substr(0, head.find(';'));
        std::string type;
        for (auto at = head.find("TYPE="); at != std::string_view::npos; at = head.find("TYPE=", at + 5)) {
            const auto stop = head.find(';', at);
            const auto candidate = head.substr(at + 5, stop == std::string_view::npos ? std::string_view::npos : stop - at - 5);
            if (candidate != "INTERNET") type = candidate;
        }
        if (name == "N") {
            const auto parts = components(value);
            person.lastName = unescaped(parts[0]);
            if (parts.size() > 1) person.firstName = unescaped(parts[1]);
        } else if (name == "ORG") {
            person.organization = unescaped(components(value)[0]);
        } else if (name == "NOTE") {
            person.note = unescaped(value);
        } else if (name == "TEL") {
            person.phones.push_back({type, std::string(value)});
        } else if (name == "EMAIL") {
            person.emails.push_back({type, platform::Value(unescaped(value))});
        }
    }
    return person;
}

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
BENCHMARK(BM_WritePass)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The restore's work by hand: the file read and split at "END:VCARD", each card parsed into a person,
// everyone in the book removed and the people added through a handle on the address-book thread, saved.
void BM_PlainRestore(benchmark::State& state) {
    BenchHome& home = benchHome();
    const std::string path = platform::Sandbox::tmp() + "/split.temp";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << home.restoreCards;
    static constexpr std::string_view kEnd = "END:VCARD";
    bool saved = true;
    for (auto _ : state) {
        ABContactsManager::instance().performOnWorker([&] {
            std::ifstream in(path, std::ios::binary);
            const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::vector<platform::AddressBookPerson> people;
            people.reserve(kPeople);
            std::size_t start = 0;
            for (auto end = file.find(kEnd); end != std::string::npos; end = file.find(kEnd, start)) {
                people.push_back(plainPerson(std::string_view(file).substr(start, end - start)));
                start = end + kEnd.size();
            }
            const auto handle = ABContactsManager::instance().getAddressBookRef();
            const auto present = handle->people();
            for (auto p = present.rbegin(); p != present.rend(); ++p) handle->removeRecord(p->id);
            for (auto& person : people) handle->addRecord(person);
            saved = saved && handle->save();
        }, true);
    }
    if (!saved) state.SkipWithError("the plain restore was not saved");
    if (platform::AddressBook::shared().people().size() != static_cast<std::size_t>(kPeople))
        state.SkipWithError("a card was lost");
}
BENCHMARK(BM_PlainRestore)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    // A first argument that is a number is the count of people.
    if (argc > 1 && std::isdigit(static_cast<unsigned char>(argv[1][0]))) {
        kPeople = std::atoi(argv[1]);
        if (kPeople <= 0) return 1;
        --argc;
        ++argv;
        argv[0] = argv[-1];
    }
    if (!bench::initialize(argc, argv)) return 1;
    platform::RunLoop::main();   // this thread is the main thread: the engine's progress updates queue here
    constexpr auto Cpu = bench::Ratio::Time::Cpu;
    return bench::runChecked(
        {{"BM_BackupPass", "BM_PlainBackup", "backup pass / plain vCard writing", kBackupLimit},
         {"BM_WritePass", "BM_PlainRestore", "restore write pass / plain vCard parsing and address-book writes", kRestoreLimit},
         {"BM_BackupPass", "BM_PlainBackup", "backup pass / plain vCard writing, the process's CPU", bench::kNoLimit, Cpu},
         {"BM_WritePass", "BM_PlainRestore", "restore write pass / plain restore, the process's CPU", bench::kNoLimit, Cpu}});
}
