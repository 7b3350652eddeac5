#include "contacts/AddressBookManager.h"

#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "contacts/phone/PhoneNumber.h"
#include "platform/device/address_book.h"

namespace {

constexpr std::size_t kNumbersPerContact = 100;

struct Entry {
    std::string name;
    std::vector<std::string> numbers;   // unformatted
};

std::mutex& snapshotMutex() {
    static auto* const mutex = new std::mutex();
    return *mutex;
}

std::shared_ptr<const std::vector<Entry>>& snapshotSlot() {
    static auto* const slot = new std::shared_ptr<const std::vector<Entry>>();
    return *slot;
}

std::shared_ptr<const std::vector<Entry>> takeSnapshot() {
    auto& book = platform::AddressBook::shared();
    bool granted = book.authorizationStatus() == platform::AddressBook::Authorized;
    if (book.authorizationStatus() == platform::AddressBook::NotDetermined) {
        auto answer = std::make_shared<std::promise<bool>>();
        auto future = answer->get_future();
        book.requestAccess([answer](bool yes) { answer->set_value(yes); });
        granted = future.get();
    }
    auto entries = std::make_shared<std::vector<Entry>>();
    if (!granted) return entries;
    for (const auto& person : book.people()) {
        Entry entry{person.lastName + person.firstName, {}};
        for (std::size_t i = 0; i < person.phones.size() && i < kNumbersPerContact; ++i)
            entry.numbers.push_back(unformattedPhoneNumber(person.phones[i].number));
        entries->push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

std::optional<std::string> AddressBookManager::nameForContactWithPhoneNumber(const std::string& phoneNumber) {
    std::shared_ptr<const std::vector<Entry>> snapshot;
    {
        std::lock_guard lock(snapshotMutex());
        if (!snapshotSlot()) snapshotSlot() = takeSnapshot();
        snapshot = snapshotSlot();
    }
    const std::string wanted = unformattedPhoneNumber(phoneNumber);
    if (wanted.empty()) return std::nullopt;
    std::optional<std::string> found;
    for (const auto& entry : *snapshot)
        for (const auto& number : entry.numbers)
            if (number == wanted) {
                found = entry.name;
                break;
            }
    return found;
}

void AddressBookManager::resetSnapshot() {
    std::lock_guard lock(snapshotMutex());
    snapshotSlot().reset();
}
