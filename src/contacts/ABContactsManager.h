// The one owner of the application's address-book handle. Every read and change of the address
// book that contacts backup and restore make runs on its worker thread "ABContactsManager": the
// count, the conversion of every person to a vCard, and the writing of restored cards. It asks for
// access and posts ABAddressBookDidChange when the book changed outside the application or access
// was granted.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/address_book.h"

class CLWorkingThread;
namespace platform {
class PersonRecord;
}

inline constexpr const char* ABAddressBookDidChange = "ABAddressBookDidChange";
// The country-code key of address dictionaries.
inline constexpr const char* kABPersonAddressCountryCodeKey = "CountryCode";

class CDelegateContact {
public:
    virtual ~CDelegateContact() = default;
    virtual void contactsCount(std::uint64_t /*count*/, std::optional<platform::Date> /*lastDate*/) {}
};

class CDelegateContactsBackup {
public:
    virtual ~CDelegateContactsBackup() = default;
    // `number` counts from 1; no text when the person did not convert.
    virtual void backUpedContacts(std::int64_t /*number*/, const std::optional<std::string>& /*vCard*/) {}
    virtual void backupSucessful() {}
};

class CDelegateContactsRecovery {
public:
    virtual ~CDelegateContactsRecovery() = default;
    // Writes the restored cards into the handle; none: the delegate does not answer it.
    virtual std::optional<bool> getContacts2ABPerson() { return std::nullopt; }
    virtual void recoveryComplete(bool /*saved*/) {}
};

class ABContactsManager {
public:
    enum BackupState : std::int32_t { kIdle = 0, kBackingUp = 1, kRestoring = 2 };

    // Created on first use (the application delegate does it at launch); never destroyed.
    static ABContactsManager& instance();

    // YES when the application has access; otherwise shows the access alert when access was refused,
    // asks for access and answers NO. Main thread.
    bool requestAddressBookAccess();
    // The alert that says where to give the app access to the address book.
    static void showAccessAlert();

    // The count and latest modification date, answered on the worker, or at once from the last
    // count while a pass runs.
    void getContactCount(std::shared_ptr<CDelegateContact> delegate);
    void contactCount(const std::shared_ptr<CDelegateContact>& delegate);
    static std::optional<platform::Date> modificationDate(const std::vector<platform::PersonRecord>& people);
    std::vector<platform::AddressBookPerson> copyAllPeople(const std::shared_ptr<platform::AddressBookHandle>& handle);

    // Queue the conversion pass and the write pass on the worker; both answer YES.
    bool ABPerson2vCard(std::shared_ptr<CDelegateContactsBackup> delegate);
    bool vCard2ABPerson(std::shared_ptr<CDelegateContactsRecovery> delegate);

    // Worker thread: one card (ending in a zero byte) added as a new person, not saved.
    bool writeVCard2ABPerson(const std::vector<std::uint8_t>& data);
    // Worker thread: removes everyone from the handle (not saved).
    void removeAllRecord();
    // Drops the handle's unsaved changes; from another thread it queues itself on the worker.
    void revertContact();

    // Thin wrappers on the handle (worker thread).
    std::vector<platform::PersonRecord> contacts();
    std::optional<platform::PersonRecord> personWithRecordID(std::int64_t id);
    bool removeRecord(const platform::PersonRecord& person);
    bool addContact(platform::AddressBookPerson& person);
    bool addContactArray(std::vector<platform::AddressBookPerson>& people);
    bool saveContact();

    // Queues the reopening of the handle on the worker and posts ABAddressBookDidChange on the
    // calling thread.
    void handleExternalChangeCallback();

    std::shared_ptr<platform::AddressBookHandle> getAddressBookRef() const;
    std::int32_t backupState() const { return backupState_; }
    void setBackupState(std::int32_t state) { backupState_ = state; }
    // "count" and "date" of the last count on the worker; empty before one.
    platform::Dictionary tmpDataDict() const;
    void setTmpDataDict(platform::Dictionary dict);

    // Runs `fn` on the worker after what is queued (in place on the worker itself).
    void performOnWorker(std::function<void()> fn, bool wait);
    // Forgets the last count and reopens the handle on the worker (sign-out and tests).
    void reset();

private:
    ABContactsManager();
    void initAddressBook();
    void refreshAddressBookRef();
    void openHandle();

    std::unique_ptr<CLWorkingThread> thread_;
    std::shared_ptr<platform::AddressBookHandle> addressBookRef_;   // used on the worker
    bool handleAuthorized_ = false;   // whether the handle was opened with access (it holds nobody without)
    mutable std::mutex mutex_;                                       // guards the pointer and tmpDataDict_
    int callbackToken_ = 0;
    std::atomic<std::int32_t> backupState_{kIdle};
    platform::Dictionary tmpDataDict_;
};
