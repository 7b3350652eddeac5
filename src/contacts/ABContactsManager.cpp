#include "contacts/ABContactsManager.h"

#include <cstdio>

#include "CmnLib/CLWorkingThread.h"
#include "contacts/PersonVCardConverter.h"
#include "platform/device/address_book_records.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "storage/Util.h"

namespace {

constexpr double kOpenDelaySeconds = 0.1;
constexpr const char* kAccessTitle = "授权提示";
constexpr const char* kAccessMessage =
    "因系统权限限制，需要进\n入“系统设置->隐私->通讯录”开启通\n讯录权限许可后才能使用";

}  // namespace

ABContactsManager& ABContactsManager::instance() {
    static ABContactsManager* const shared = new ABContactsManager();
    return *shared;
}

ABContactsManager::ABContactsManager() : thread_(std::make_unique<CLWorkingThread>(std::string("ABContactsManager"))) {
    platform::RunLoop::current().postDelayed(kOpenDelaySeconds, [this] { performOnWorker([this] { initAddressBook(); }, false); });
}

void ABContactsManager::performOnWorker(std::function<void()> fn, bool wait) {
    if (!thread_->perform(fn, wait)) fn();
}

void ABContactsManager::openHandle() {
    const bool authorized = platform::AddressBook::shared().authorizationStatus() == platform::AddressBook::Authorized;
    auto handle = platform::AddressBookRecords::newAddressBook();
    callbackToken_ = handle->registerExternalChangeCallback([this] { handleExternalChangeCallback(); });
    std::lock_guard lock(mutex_);
    addressBookRef_ = std::move(handle);
    handleAuthorized_ = authorized;
}

void ABContactsManager::initAddressBook() {
    if (getAddressBookRef()) return;   // a refresh queued before it opened the handle already
    openHandle();
}

void ABContactsManager::refreshAddressBookRef() {
    if (auto old = getAddressBookRef()) old->unregisterExternalChangeCallback(callbackToken_);
    openHandle();
}

void ABContactsManager::handleExternalChangeCallback() {
    performOnWorker([this] { refreshAddressBookRef(); }, false);
    platform::NotificationCenter::defaultCenter().post(ABAddressBookDidChange, this);
}

std::shared_ptr<platform::AddressBookHandle> ABContactsManager::getAddressBookRef() const {
    std::lock_guard lock(mutex_);
    return addressBookRef_;
}

platform::Dictionary ABContactsManager::tmpDataDict() const {
    std::lock_guard lock(mutex_);
    return tmpDataDict_;
}

void ABContactsManager::setTmpDataDict(platform::Dictionary dict) {
    std::lock_guard lock(mutex_);
    tmpDataDict_ = std::move(dict);
}

void ABContactsManager::reset() {
    setTmpDataDict({});
    performOnWorker([this] { refreshAddressBookRef(); }, true);
}

bool ABContactsManager::requestAddressBookAccess() {
    auto& book = platform::AddressBook::shared();
    const int status = book.authorizationStatus();
    if (status == platform::AddressBook::Authorized) {
        // Access granted in the settings since the handle was opened: a handle opened without it
        // holds nobody, so the next count or backup (queued behind on the worker) reads a new one.
        bool stale = false;
        {
            std::lock_guard lock(mutex_);
            stale = !handleAuthorized_;
        }
        if (stale) performOnWorker([this] { refreshAddressBookRef(); }, false);
        return true;
    }
    if (status == platform::AddressBook::Restricted || status == platform::AddressBook::Denied) showAccessAlert();
    book.requestAccess([this, status](bool granted) {
        if (granted) {
            platform::DispatchQueue::main()->async([this] { handleExternalChangeCallback(); });
            return;
        }
        // A refusal answered now (not one already known) reaches the screens waiting for it.
        if (status == platform::AddressBook::NotDetermined)
            platform::DispatchQueue::main()->async(
                [this] { platform::NotificationCenter::defaultCenter().post(ABAddressBookDidChange, this); });
    });
    return false;
}

void ABContactsManager::showAccessAlert() { Util::showAlertWithTitle(kAccessMessage, std::string(kAccessTitle)); }

std::vector<platform::AddressBookPerson> ABContactsManager::copyAllPeople(const std::shared_ptr<platform::AddressBookHandle>& handle) {
    std::lock_guard lock(mutex_);
    return handle ? handle->people() : std::vector<platform::AddressBookPerson>{};
}

std::optional<platform::Date> ABContactsManager::modificationDate(const std::vector<platform::PersonRecord>& people) {
    std::optional<platform::Date> latest;
    for (const auto& person : people)
        if (!latest || person.modified() > *latest) latest = person.modified();
    return latest;
}

void ABContactsManager::getContactCount(std::shared_ptr<CDelegateContact> delegate) {
    if (backupState_ != kIdle) {
        contactCount(delegate);
        return;
    }
    performOnWorker([this, delegate] { contactCount(delegate); }, false);
}

void ABContactsManager::contactCount(const std::shared_ptr<CDelegateContact>& delegate) {
    std::uint64_t count = 0;
    std::optional<platform::Date> date;
    if (thread_->thread() && thread_->thread()->isCurrent()) {
        std::vector<platform::PersonRecord> wrapped;
        for (auto& person : copyAllPeople(getAddressBookRef())) wrapped.emplace_back(std::move(person));
        count = wrapped.size();
        date = modificationDate(wrapped);
        platform::Dictionary cached{{"count", platform::Value(static_cast<unsigned long long>(count))}};
        if (date) cached.set("date", platform::Value(*date));
        setTmpDataDict(std::move(cached));
    } else {
        const platform::Dictionary cached = tmpDataDict();
        count = static_cast<std::uint64_t>(cached.at("count").toInt(0));
        if (const platform::Value* last = cached.find("date"); last && last->isDate()) date = last->date();
    }
    if (delegate) delegate->contactsCount(count, date);
}

bool ABContactsManager::ABPerson2vCard(std::shared_ptr<CDelegateContactsBackup> delegate) {
    backupState_ = kBackingUp;
    performOnWorker([this, delegate] {
        const auto people = copyAllPeople(getAddressBookRef());
        {
            vCardABPerson bridge;
            bridge.setABAddressBookRef(getAddressBookRef());
            std::int64_t number = 0;
            for (const auto& person : people) {
                const auto card = bridge.ABPerson2vCardPerson(person);   // one person's objects at a time
                ++number;
                if (delegate) delegate->backUpedContacts(number, card);
            }
        }
        backupState_ = kIdle;
        if (delegate) delegate->backupSucessful();
    }, false);
    return true;
}

bool ABContactsManager::vCard2ABPerson(std::shared_ptr<CDelegateContactsRecovery> delegate) {
    backupState_ = kRestoring;
    performOnWorker([this, delegate] {
        const std::optional<bool> written = delegate ? delegate->getContacts2ABPerson() : std::nullopt;
        if (written && !*written) {
            backupState_ = kIdle;
            delegate->recoveryComplete(false);
            return;
        }
        const bool saved = saveContact();
        backupState_ = kIdle;
        if (delegate) delegate->recoveryComplete(saved);
    }, false);
    return true;
}

bool ABContactsManager::writeVCard2ABPerson(const std::vector<std::uint8_t>& data) {
    vCardABPerson bridge;
    bridge.setABAddressBookRef(getAddressBookRef());
    return bridge.vCard2ABPersonData(data);
}

void ABContactsManager::removeAllRecord() {
    const auto handle = getAddressBookRef();
    if (!handle) return;
    // Last first: each removal then leaves the others where they are in the handle.
    const auto people = handle->people();
    for (auto person = people.rbegin(); person != people.rend(); ++person) handle->removeRecord(person->id);
    std::fprintf(stderr, "the remover count:%ld\n", static_cast<long>(handle->personCount()));
}

void ABContactsManager::revertContact() {
    performOnWorker([this] {
        if (auto handle = getAddressBookRef()) handle->revert();
    }, false);
}

std::vector<platform::PersonRecord> ABContactsManager::contacts() {
    std::vector<platform::PersonRecord> wrapped;
    for (auto& person : copyAllPeople(getAddressBookRef())) wrapped.emplace_back(std::move(person));
    return wrapped;
}

std::optional<platform::PersonRecord> ABContactsManager::personWithRecordID(std::int64_t id) {
    const auto handle = getAddressBookRef();
    auto person = handle ? handle->personWithRecordID(id) : std::nullopt;
    if (!person) return std::nullopt;
    return platform::PersonRecord(std::move(*person));
}

bool ABContactsManager::removeRecord(const platform::PersonRecord& person) {
    const auto handle = getAddressBookRef();
    return handle && handle->removeRecord(person.recordID());
}

bool ABContactsManager::addContact(platform::AddressBookPerson& person) {
    const auto handle = getAddressBookRef();
    return handle && handle->addRecord(person);
}

bool ABContactsManager::addContactArray(std::vector<platform::AddressBookPerson>& people) {
    bool all = true;
    for (auto& person : people) all = addContact(person) && all;
    return all;
}

bool ABContactsManager::saveContact() {
    const auto handle = getAddressBookRef();
    return handle && handle->save();
}
