/*
 * Turns the device's address book into a grouped index of phone numbers or mail addresses and
 * searches such entries. A person's text fields are walked in a fixed order, values that pass the
 * kind's test become entries, and the initial of the name chooses their group. A request made with
 * a block checks access on the calling thread, reads or reuses the kind's cached index on the
 * global queue and hands a copy over on the main queue. A change notification marks that cache not
 * valid and drops its registration; the next read registers again before it looks at the people.
 */
#include "contacts/CheckContanctsTel.h"

#include <algorithm>
#include <array>
#include <optional>
#include <future>
#include <mutex>

#include "CloudAPI/Classes/APIUtil.h"
#include "contacts/ABContactsManager.h"
#include "contacts/PinyinInitials.h"
#include "platform/device/address_book.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "storage/Util.h"

namespace {

constexpr std::size_t kInitialsUnits = 49;   // a 50-byte buffer with its terminator
constexpr char kNoInitial = '\x7f';           // never a key, never typed

// Calls `unit` with the UTF-16 units of UTF-8 text (a malformed byte counts as U+FFFD), at most
// `limit` of them; stops early when it returns false.
template <typename Unit>
void forEachUtf16Unit(std::string_view text, std::size_t limit, Unit unit) {
    std::size_t count = 0;
    // A code point above U+FFFF counts as two units, so the limit can fall between its surrogates.
    // Once the limit is reached, emit returns false without calling the visitor.
    const auto emit = [&](char16_t u) { return count++ < limit && unit(u); };
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        char32_t code = 0xFFFD;
        std::size_t length = 1;
        // The lead byte gives the length; a stray continuation byte matches none of these tests
        // and stays U+FFFD with length 1, so the loop moves on by one byte.
        if (byte < 0x80) {
            code = byte;
        } else if ((byte >> 5) == 0x6) {
            length = 2;
        } else if ((byte >> 4) == 0xE) {
            length = 3;
        } else if ((byte >> 3) == 0x1E) {
            length = 4;
        }
        if (length > 1) {
            if (i + length > text.size()) {
                length = 1;
            } else {
                // The mask drops the length marker: for 张 (E5 BC A0) 0x7F >> 3 is 0x0F, which
                // leaves 5, and two steps of six bits make 0x17C and then 0x5F20.
                code = byte & (0x7F >> length);
                for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            }
        }
        i += length;
        // Above the 16-bit range the code is split into a surrogate pair: U+1F600 less 0x10000 is
        // 0xF600, giving 0xD83D and 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            if (!emit(static_cast<char16_t>(0xD800 + (code >> 10))) || !emit(static_cast<char16_t>(0xDC00 + (code & 0x3FF))))
                return;
        } else if (!emit(static_cast<char16_t>(code))) {
            return;
        }
    }
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The cached index of one kind. `generation` moves on every invalidation, so a read that an
// invalidation overtook is handed to its caller but not kept as valid.
struct IndexCache {
    std::mutex readMutex;    // one read at a time; later callers wait and share it
    std::mutex stateMutex;   // index, valid, generation, registration
    std::shared_ptr<const ContactIndex> index;
    bool valid = false;
    std::uint64_t generation = 0;
    std::shared_ptr<platform::NotificationCenter::Token> registration;
    std::shared_ptr<platform::DispatchQueue> queue;
};

IndexCache& cacheOf(int kind) {
    // The two caches live for the whole process, because the change handler keeps a reference to
    // the one it was registered for.
    static auto* const caches = new IndexCache[2];
    return caches[kind == CheckContanctsTel::kEmail ? 1 : 0];
}

void invalidate(IndexCache& cache) {
    std::shared_ptr<platform::NotificationCenter::Token> registration;
    {
        std::lock_guard lock(cache.stateMutex);
        cache.valid = false;
        ++cache.generation;
        registration = std::move(cache.registration);
    }
    if (registration) platform::NotificationCenter::defaultCenter().remove(registration);
}

// One registration for the change notification, on a queue of its own, until it arrives.
void registerForChange(IndexCache& cache) {
    std::lock_guard lock(cache.stateMutex);
    if (cache.registration) return;
    if (!cache.queue) cache.queue = platform::DispatchQueue::serial("CheckContanctsTel.change");
    cache.registration = platform::NotificationCenter::defaultCenter().observe(
        ABAddressBookDidChange, nullptr, [&cache](const platform::Notification&) { invalidate(cache); }, cache.queue);
}

// Waits for the answer to an access request; the request never answers on this thread.
bool waitForAccess() {
    auto answer = std::make_shared<std::promise<bool>>();
    auto future = answer->get_future();
    platform::AddressBook::shared().requestAccess([answer](bool granted) { answer->set_value(granted); });
    return future.get();
}

}  // namespace

std::string CheckContanctsTel::joinedName(std::initializer_list<std::string_view> parts) {
    const auto latin = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    // An empty part counts as Latin, so a missing middle name does not prevent the space; one part
    // in another script removes it everywhere: "张" and "Lei" give "张Lei".
    const bool spaced = std::all_of(parts.begin(), parts.end(), latin);
    std::string name;
    for (const std::string_view part : parts) {
        if (part.empty()) continue;
        if (spaced && !name.empty()) name += ' ';
        name += part;
    }
    return name;
}

std::string CheckContanctsTel::personName(const platform::AddressBookPerson& person) {
    return joinedName({person.lastName, person.middleName, person.firstName});
}

namespace {

// Calls `visit` with every text field a reading offers, in reading order, without copying them
// (a value that is no text is offered as the empty text).
template <typename Visit>
void forEachFieldValue(const platform::AddressBookPerson& person, Visit visit) {
    // This order decides the order of the entries within a person. Empty fields are visited too,
    // so visitors must expect the empty text.
    for (const std::string* field : {&person.firstName, &person.lastName, &person.middleName, &person.prefix,
                                     &person.suffix, &person.nickname, &person.firstNamePhonetic,
                                     &person.lastNamePhonetic, &person.organization, &person.jobTitle,
                                     &person.department, &person.note})
        visit(std::string_view(*field));
    const auto text = [&](const platform::Value& value) { visit(value.isText() ? std::string_view(value.text()) : std::string_view()); };
    const auto keys = [&](const platform::Value& value, std::initializer_list<const char*> names) {
        // A value that is no dictionary still yields one empty text per key: an address gives six
        // visits, an instant message two.
        const platform::Dictionary* dictionary = value.asDictionary();
        for (const char* key : names) text(dictionary ? dictionary->at(key) : platform::Value::null());
    };
    for (const auto& email : person.emails) text(email.value);
    for (const auto& address : person.addresses)
        keys(address.value, {platform::kAddressBookCountryKey, platform::kAddressBookCityKey, platform::kAddressBookStateKey,
                             platform::kAddressBookStreetKey, platform::kAddressBookZIPKey, kABPersonAddressCountryCodeKey});
    for (const auto& im : person.instantMessages)
        keys(im.value, {platform::kAddressBookUsernameKey, platform::kAddressBookServiceKey});
    for (const auto& phone : person.phones) visit(std::string_view(phone.number));
    for (const auto& url : person.urls) text(url.value);
}

}  // namespace

std::vector<std::string> CheckContanctsTel::fieldValues(const platform::AddressBookPerson& person) {
    std::vector<std::string> values;
    forEachFieldValue(person, [&](std::string_view value) { values.emplace_back(value); });
    return values;
}

bool CheckContanctsTel::isValidNumber(std::string_view value, int kind) {
    if (kind == kTel) return Util::isTelephone(value);
    if (kind == kEmail) return Util::isEmailNumber(value);
    return false;
}

std::string CheckContanctsTel::delSpecifierStr(std::string_view text) {
    static constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The no-break space is two bytes in UTF-8; the extra increment skips the second. Ordinary
        // spaces stay, so "(12) 34-56" becomes "12 3456".
        if (text.substr(i, kNoBreakSpace.size()) == kNoBreakSpace) {
            ++i;
            continue;
        }
        const char c = text[i];
        if (c != '-' && c != '(' && c != ')') result.push_back(c);
    }
    return result;
}

char CheckContanctsTel::getFirstChar(char16_t unit) {
    if (unit >= kPinyinInitialsFirst && unit < kPinyinInitialsFirst + kPinyinInitialsCount)
        return kPinyinInitials[unit - kPinyinInitialsFirst];
    if (unit == 0) return '\0';
    if (unit < 0x80) return static_cast<char>(unit);
    return kNoInitial;
}

std::string CheckContanctsTel::initialsOf(std::string_view name) {
    std::string initials;
    forEachUtf16Unit(name, kInitialsUnits, [&](char16_t unit) {
        const char initial = getFirstChar(unit);
        // Latin letters keep their case here, and a unit without an initial leaves kNoInitial in
        // its place, so a search cannot match across it.
        if (initial != '\0') initials.push_back(initial);
        return initial != '\0';
    });
    return initials;
}

namespace {

// The key of the group a name's entries go into: "#" for a blank or all-digit name, else the
// upper-case initial of its first UTF-16 unit (which may be no group's key).
char groupKeyOf(const std::string& name) {
    if (APIUtil::isEmptyStr(name) || Util::isNumber(name)) return '#';
    char16_t first = 0;
    forEachUtf16Unit(name, 1, [&](char16_t unit) {
        first = unit;
        return false;
    });
    // Folding happens twice: ASCII input before the lookup, and the table's lower-case letter
    // after it, so 张 gives z and then the key Z. A name that starts with "(" gives "(", which is
    // no group.
    return asciiUpper(CheckContanctsTel::getFirstChar(first < 0x80 ? static_cast<char16_t>(asciiUpper(static_cast<char>(first))) : first));
}

// The entry of one field value when it qualifies for the kind, else null.
std::shared_ptr<PersonContact> entryOf(const std::string& name, const platform::Data& imageData, std::string_view value,
                                       int kind) {
    if (value.empty() || !CheckContanctsTel::isValidNumber(value, kind)) return nullptr;
    auto person = std::make_shared<PersonContact>();
    person->personName = name;
    person->imgData = imageData;
    // The test above saw the number as typed; the separators are removed only in the stored copy,
    // while a mail address is stored unchanged.
    person->contactNumber = kind == CheckContanctsTel::kTel ? CheckContanctsTel::delSpecifierStr(value) : std::string(value);
    return person;
}

// Every entry of one person, in reading order; the image is copied only when there is one.
template <typename Add>
void forEachEntry(const platform::AddressBookPerson& person, const std::string& name, int kind, Add add) {
    // Unset means not fetched yet, which differs from a fetched but empty image: the image is read
    // at most once per person, at the first qualifying value.
    std::optional<platform::Data> image;
    forEachFieldValue(person, [&](std::string_view value) {
        if (value.empty() || !CheckContanctsTel::isValidNumber(value, kind)) return;
        if (!image) image = person.copyImageData(1);
        add(entryOf(name, *image, value, kind));
    });
}

}  // namespace

void CheckContanctsTel::addPersonObjInArr(ContactIndex& index, const std::shared_ptr<PersonContact>& person) {
    const std::string key(1, groupKeyOf(person->personName));
    // Groups are not created here: the index must already hold the title, otherwise it stays
    // unchanged and the entry is dropped.
    for (auto& [title, people] : index)
        if (title == key) {
            people.push_back(person);
            return;
        }
}

void CheckContanctsTel::addPersonObjInArr(ContactIndex& index, const std::string& name, const platform::Data& imageData,
                                          const std::string& value, int kind) {
    if (auto person = entryOf(name, imageData, value, kind)) addPersonObjInArr(index, person);
}

ContactIndex CheckContanctsTel::indexOf(const std::vector<platform::AddressBookPerson>& people, int kind) {
    std::array<PersonContactList, 27> groups;   // "#" then "A" to "Z"
    for (const auto& person : people) {
        const std::string name = personName(person);
        PersonContactList* group = nullptr;
        // The key is worked out at the first entry and reused, since all entries of a person share
        // the name; a person with no entry costs none.
        bool keyed = false;
        forEachEntry(person, name, kind, [&](std::shared_ptr<PersonContact> entry) {
            if (!keyed) {
                const char key = groupKeyOf(name);
                // A lands in slot 1 and Z in slot 26, the last. An initial outside # and A to Z
                // leaves the pointer null, and the person's entries are dropped below.
                group = key == '#' ? &groups[0] : key >= 'A' && key <= 'Z' ? &groups[static_cast<std::size_t>(key - 'A' + 1)] : nullptr;
                keyed = true;
            }
            if (group) group->push_back(std::move(entry));
        });
    }
    ContactIndex index;
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (!groups[i].empty()) index.emplace_back(i == 0 ? std::string("#") : std::string(1, static_cast<char>('A' + i - 1)), std::move(groups[i]));
    return index;
}

ContactIndex CheckContanctsTel::_readIdxContactsTelOnce(int kind) {
    waitForAccess();   // the callers asked first; the answer itself is not examined
    return indexOf(platform::AddressBook::shared().people(), kind);
}

std::shared_ptr<const ContactIndex> CheckContanctsTel::_readIdxContacts(int kind) {
    IndexCache& cache = cacheOf(kind);
    // Held through the access wait and the read, so a second caller for this kind blocks here and
    // then reuses the index if it is still valid.
    std::lock_guard reading(cache.readMutex);
    std::uint64_t generation;
    {
        std::lock_guard lock(cache.stateMutex);
        if (cache.valid) return cache.index;
        generation = cache.generation;
    }
    registerForChange(cache);   // before reading: a change during the read is not missed
    auto index = std::make_shared<const ContactIndex>(_readIdxContactsTelOnce(kind));
    std::lock_guard lock(cache.stateMutex);
    cache.index = index;
    // A change that moved the generation from 2 to 3 during the read leaves the index not valid,
    // so the next caller reads again; holders of an earlier index keep theirs, as it is replaced
    // and not altered.
    cache.valid = cache.generation == generation;
    return index;
}

void CheckContanctsTel::invalidateCaches() {
    invalidate(cacheOf(kTel));
    invalidate(cacheOf(kEmail));
}

void CheckContanctsTel::readIndex(int kind, IndexBlock block) {
    const auto deliver = [block](std::shared_ptr<const ContactIndex> index) {
        // The captured pointer keeps the index alive until the main queue runs the block; null
        // stands for no access and becomes an empty index.
        platform::DispatchQueue::main()->async([block, index] { block(index ? *index : ContactIndex{}); });
    };
    // The answer is also NO while the person is still being asked, so the block then gets an empty
    // index without waiting and is not called again after a grant.
    if (!ABContactsManager::instance().requestAddressBookAccess()) {
        if (block) deliver(nullptr);
        return;
    }
    platform::DispatchQueue::global()->async([kind, block, deliver] {
        if (block) deliver(_readIdxContacts(kind));
    });
}

void CheckContanctsTel::readIdxContactsTelWithBlock(IndexBlock block) { readIndex(kTel, std::move(block)); }

void CheckContanctsTel::readIdxContactsEmailWithBlock(IndexBlock block) { readIndex(kEmail, std::move(block)); }

PersonContactList CheckContanctsTel::searchContacts(const std::string& text, const PersonContactList& array) {
    PersonContactList found;
    if (Util::isNumber(text)) {
        // Every string contains the empty text, so without this line an empty search would return
        // the whole array.
        if (text.empty()) return found;
        for (const auto& person : array)
            if (person && person->contactNumber.find(text) != std::string::npos) found.push_back(person);
        return found;
    }
    const std::string folded = platform::text::lowercase(text);
    // Marks the entries already found by name, so the initials pass does not add them twice; the
    // result lists name matches first.
    std::vector<bool> named(array.size());
    for (std::size_t i = 0; i < array.size(); ++i)
        if (array[i] && platform::text::lowercase(array[i]->personName).find(folded) != std::string::npos) {
            named[i] = true;
            found.push_back(array[i]);
        }
    if (!Util::isContactletter(text)) return found;
    std::string asciiFolded = text;
    for (char& c : asciiFolded) c = asciiLower(c);
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (!array[i] || named[i]) continue;
        // Initials catch what the name pass misses: "ZS" folds to "zs" and matches 张三, and "zl"
        // matches 张Lei, whose initials are "zLei" before folding. Only the first 49 units count.
        std::string initials = initialsOf(array[i]->personName);
        for (char& c : initials) c = asciiLower(c);
        if (initials.find(asciiFolded) != std::string::npos) found.push_back(array[i]);
    }
    return found;
}

PersonContactList CheckContanctsTel::readContanctsTel() {
    PersonContactList found;
    waitForAccess();
    // Read directly, not from the cached index, so entries whose name has no group are kept here.
    for (const auto& person : platform::AddressBook::shared().people())
        forEachEntry(person, personName(person), kTel, [&](std::shared_ptr<PersonContact> entry) { found.push_back(std::move(entry)); });
    return found;
}
