/*
 * Answers who owns a mobile number from one process-wide snapshot of the device's address book.
 * Each lookup scans the list that allContactsFromAddressBook returns; that call hands out the kept
 * list while it is valid and otherwise settles access, reads the people again and stores the
 * result. A change notification or resetSnapshot only marks the list not valid, so the cost of
 * reading falls on the next lookup.
 */
#include "contacts/AddressBookManager.h"

#include <future>
#include <mutex>

#include "contacts/ABContactsManager.h"
#include "contacts/CheckContanctsTel.h"
#include "contacts/phone/PhoneNumber.h"
#include "platform/device/address_book.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/thread.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"

namespace {

constexpr std::size_t kNumbersPerContact = 100;

using ContactList = std::vector<std::shared_ptr<const Contact>>;

// The list and its validity; `generation` moves on each invalidation so that a build overtaken by
// one is answered but not kept.
struct ContactCache {
    // Held for a whole build so that concurrent callers do not each read the address book; it is
    // taken before stateMutex, never after.
    std::mutex buildMutex;
    std::mutex stateMutex;
    ContactList contacts;
    bool valid = false;
    std::uint64_t generation = 0;
    std::shared_ptr<platform::NotificationCenter::Token> registration;
    std::shared_ptr<platform::DispatchQueue> queue;
};

ContactCache& cache() {
    // The cache is never freed, so a notification delivered late in the process still finds it
    // alive.
    static auto* const shared = new ContactCache();
    return *shared;
}

void invalidate() {
    auto& state = cache();
    std::shared_ptr<platform::NotificationCenter::Token> registration;
    {
        std::lock_guard lock(state.stateMutex);
        state.valid = false;
        ++state.generation;
        // Moving the token out leaves null behind, so the next build registers anew; the removal
        // follows once the lock is released.
        registration = std::move(state.registration);
    }
    if (registration) platform::NotificationCenter::defaultCenter().remove(registration);
}

void registerForChange() {
    auto& state = cache();
    std::lock_guard lock(state.stateMutex);
    if (state.registration) return;
    if (!state.queue) state.queue = platform::DispatchQueue::serial("AddressBookManager.change");
    state.registration = platform::NotificationCenter::defaultCenter().observe(
        ABAddressBookDidChange, nullptr, [](const platform::Notification&) { invalidate(); }, state.queue);
}

// Access as granted; nullopt when the answer would have to be awaited on the main thread.
std::optional<bool> access() {
    auto& book = platform::AddressBook::shared();
    const int status = book.authorizationStatus();
    if (status != platform::AddressBook::NotDetermined) return status == platform::AddressBook::Authorized;
    // Blocking here would hold up the thread that answers the prompt, so the request goes out
    // without waiting and a later call reads the outcome from the status.
    if (platform::RunLoop::isMainThread()) {
        book.requestAccess([](bool) {});
        return std::nullopt;
    }
    auto answer = std::make_shared<std::promise<bool>>();
    auto future = answer->get_future();
    book.requestAccess([answer](bool granted) { answer->set_value(granted); });
    // Waiting for the person's answer is no work of the thread's.
    platform::Thread::currentCallWaits(true);
    const bool granted = future.get();
    platform::Thread::currentCallWaits(false);
    return granted;
}

ContactList build(const std::vector<platform::AddressBookPerson>& people) {
    ContactList contacts;
    for (const auto& person : people) {
        auto contact = std::make_shared<Contact>();
        contact->name = CheckContanctsTel::joinedName({person.lastName, person.firstName});
        if (const auto image = person.copyImageData(1); !image.empty())
            contact->photo = platform::Image::decode(image);
        for (std::size_t i = 0; i < person.phones.size() && i < kNumbersPerContact; ++i)
            contact->numbers.push_back(unformattedPhoneNumber(person.phones[i].number));
        contacts.push_back(std::move(contact));
    }
    return contacts;
}

}  // namespace

std::vector<std::shared_ptr<const Contact>> AddressBookManager::allContactsFromAddressBook() {
    auto& state = cache();
    {
        std::lock_guard lock(state.stateMutex);
        if (state.valid) return state.contacts;
    }
    // Asked before the build lock: a worker waiting here for the access prompt's answer must not
    // hold up the main thread, which answers it.
    const auto granted = access();
    if (!granted) return {};
    std::lock_guard building(state.buildMutex);
    std::uint64_t generation;
    {
        std::lock_guard lock(state.stateMutex);
        // A caller that waited for buildMutex finds the list its predecessor built and returns it
        // without a second read.
        if (state.valid) return state.contacts;
        generation = state.generation;
    }
    ContactList contacts;
    if (*granted) {
        // Registered before the read, so a change arriving while people are being copied still
        // moves the generation.
        registerForChange();
        contacts = build(platform::AddressBook::shared().people());
    }
    std::lock_guard lock(state.stateMutex);
    state.contacts = contacts;
    // If the build began at generation 4 and a change made it 5, the list is stored but stays not
    // valid: this caller gets it and the next one reads again.
    state.valid = state.generation == generation;
    return contacts;
}

std::shared_ptr<const Contact> AddressBookManager::findContactWithPhoneNumber(const std::string& phoneNumber) {
    std::shared_ptr<const Contact> found;
    for (const auto& contact : allContactsFromAddressBook())
        for (const auto& number : contact->numbers)
            if (number == phoneNumber) {
                // The break leaves only the inner loop, so a later contact with the same number
                // replaces this one.
                found = contact;
                break;
            }
    return found;
}

std::optional<std::string> AddressBookManager::nameForContactWithPhoneNumber(const std::string& phoneNumber) {
    // A matched contact without a name gives an empty string, which is distinct from nullopt for
    // no match.
    if (const auto contact = findContactWithPhoneNumber(phoneNumber)) return contact->name;
    return std::nullopt;
}

platform::Image AddressBookManager::photoForContactWithPhoneNumber(const std::string& phoneNumber) {
    if (const auto contact = findContactWithPhoneNumber(phoneNumber)) return contact->photo;
    return {};
}

void AddressBookManager::resetSnapshot() { invalidate(); }
