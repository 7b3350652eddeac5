#include "platform/device/address_book.h"

#include <memory>
#include <thread>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/error.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/store/sqlite.h"

namespace platform {
namespace {

std::unique_ptr<sqlite::Database> openBook(const std::string& path) {
    fs::createDirectory(fs::deletingLastComponent(path));
    Error error;
    auto db = sqlite::Database::open(path, &error);
    if (!db) return nullptr;
    db->exec("CREATE TABLE IF NOT EXISTS person(id INTEGER PRIMARY KEY AUTOINCREMENT, last TEXT, first TEXT);"
             "CREATE TABLE IF NOT EXISTS phone(person INTEGER, pos INTEGER, label TEXT, number TEXT);");
    return db;
}

}  // namespace

AddressBook& AddressBook::shared() {
    static auto* const book = new AddressBook();
    return *book;
}

std::string AddressBook::path() const { return fs::join(Sandbox::library(), "AddressBook/AddressBook.sqlitedb"); }

int AddressBook::authorizationStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void AddressBook::requestAccess(AccessBlock completion) {
    bool decided = false;
    bool granted = false;
    {
        std::lock_guard lock(mutex_);
        if (status_ == NotDetermined) {
            pending_.push_back(std::move(completion));
        } else {
            decided = true;
            granted = status_ == Authorized;
        }
    }
    if (decided && completion)
        DispatchQueue::global()->async([completion = std::move(completion), granted] { completion(granted); });
}

void AddressBook::setAuthorizationStatus(int status) {
    std::lock_guard lock(mutex_);
    status_ = status;
}

void AddressBook::answerAccessRequest(bool granted) {
    std::vector<AccessBlock> waiting;
    {
        std::lock_guard lock(mutex_);
        status_ = granted ? Authorized : Denied;
        waiting.swap(pending_);
    }
    for (auto& block : waiting)
        if (block) DispatchQueue::global()->async([block = std::move(block), granted] { block(granted); });
}

std::size_t AddressBook::pendingAccessRequests() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void AddressBook::resetAuthorization() {
    std::lock_guard lock(mutex_);
    status_ = NotDetermined;
    pending_.clear();
}

std::vector<AddressBookPerson> AddressBook::people() const {
    if (authorizationStatus() != Authorized) return {};
    std::lock_guard lock(mutex_);
    std::vector<AddressBookPerson> all;
    auto db = openBook(path());
    if (!db) return all;
    auto persons = db->prepare("SELECT id, last, first FROM person ORDER BY id");
    while (persons && persons->step()) {
        AddressBookPerson person;
        person.id = persons->columnInt64(0);
        person.lastName = persons->columnText(1);
        person.firstName = persons->columnText(2);
        all.push_back(std::move(person));
    }
    auto phones = db->prepare("SELECT label, number FROM phone WHERE person = ?1 ORDER BY pos");
    for (auto& person : all) {
        if (!phones) break;
        phones->reset();
        phones->bindInt64(1, person.id);
        while (phones->step()) person.phones.push_back({phones->columnText(0), phones->columnText(1)});
    }
    return all;
}

std::int64_t AddressBook::addPerson(AddressBookPerson person) {
    std::lock_guard lock(mutex_);
    auto db = openBook(path());
    if (!db || !db->begin()) return 0;
    auto insert = db->prepare("INSERT INTO person(last, first) VALUES(?1, ?2)");
    if (!insert) return 0;
    insert->bind(1, Value(person.lastName));
    insert->bind(2, Value(person.firstName));
    insert->step();
    const std::int64_t id = db->lastInsertRowId();
    auto phone = db->prepare("INSERT INTO phone(person, pos, label, number) VALUES(?1, ?2, ?3, ?4)");
    for (std::size_t i = 0; phone && i < person.phones.size(); ++i) {
        phone->reset();
        phone->bindInt64(1, id);
        phone->bindInt64(2, static_cast<std::int64_t>(i));
        phone->bind(3, Value(person.phones[i].label));
        phone->bind(4, Value(person.phones[i].number));
        phone->step();
    }
    db->commit();
    return id;
}

void AddressBook::removeAll() {
    std::lock_guard lock(mutex_);
    if (auto db = openBook(path())) db->exec("DELETE FROM phone; DELETE FROM person;");
}

}  // namespace platform
