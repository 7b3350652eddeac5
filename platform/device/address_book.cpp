/*
 * Keeps the address book in an SQLite file under the sandbox library and hands out handles, each
 * with its own copy of the people in memory. Edits change that copy and are noted until save()
 * passes them to AddressBook::write, which applies them in one transaction. Changes from elsewhere
 * reach a handle through notifyHandles, posted to its run loop, and make it reload and call its
 * callbacks. The book's mutex covers the file, the access decision, the open requests and the
 * handle list, but not a handle's own edits.
 */
#include "platform/device/address_book.h"

#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "platform/device/device_answers.h"
#include "platform/foundation/date.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/error.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/store/sqlite.h"

namespace platform {
namespace {

// Called afresh by each operation that touches the file; the table and index statements change
// nothing when these exist already. Null when the database cannot be opened.
std::unique_ptr<sqlite::Database> openBook(const std::string& path) {
    // The people of the device are their owner's alone: the folder and the book (whose journal files
    // take its permissions), also those an older build made.
    const std::string folder = fs::deletingLastComponent(path);
    fs::createDirectory(folder, true, 0700);
    ::chmod(folder.c_str(), 0700);
    Error error;
    auto db = sqlite::Database::open(path, &error);
    if (!db) return nullptr;
    ::chmod(path.c_str(), 0600);
    // AUTOINCREMENT keeps the id of a deleted person from being given to a new one, so an id that
    // a caller still holds cannot come to mean somebody else.
    db->exec("CREATE TABLE IF NOT EXISTS person(id INTEGER PRIMARY KEY AUTOINCREMENT, last TEXT, first TEXT, record BLOB);"
             "CREATE TABLE IF NOT EXISTS phone(person INTEGER, pos INTEGER, label TEXT, number TEXT);"
             // A person's numbers are read, replaced and removed by the person: without the index
             // each of these scanned every number of the book.
             "CREATE INDEX IF NOT EXISTS phone_person ON phone(person, pos);");
    return db;
}

using Texts = std::string AddressBookPerson::*;

// The text properties and their fields.
const std::map<AddressBookProperty, Texts>& textFields() {
    // Reading, setting, clearing and storing text all go through this table, so a text property
    // added here needs no further code in them. The first and last names alone are stored in
    // columns instead of the record.
    static const std::map<AddressBookProperty, Texts> fields = {
        {AddressBookProperty::FirstName, &AddressBookPerson::firstName},
        {AddressBookProperty::LastName, &AddressBookPerson::lastName},
        {AddressBookProperty::MiddleName, &AddressBookPerson::middleName},
        {AddressBookProperty::Prefix, &AddressBookPerson::prefix},
        {AddressBookProperty::Suffix, &AddressBookPerson::suffix},
        {AddressBookProperty::Nickname, &AddressBookPerson::nickname},
        {AddressBookProperty::FirstNamePhonetic, &AddressBookPerson::firstNamePhonetic},
        {AddressBookProperty::LastNamePhonetic, &AddressBookPerson::lastNamePhonetic},
        {AddressBookProperty::Organization, &AddressBookPerson::organization},
        {AddressBookProperty::Department, &AddressBookPerson::department},
        {AddressBookProperty::JobTitle, &AddressBookPerson::jobTitle},
        {AddressBookProperty::Note, &AddressBookPerson::note},
    };
    return fields;
}

using Entries = std::vector<AddressBookLabeledValue> AddressBookPerson::*;

// The multi-value properties kept as labelled values (phones have their own field).
std::optional<Entries> entriesField(AddressBookProperty property) {
    // Anything else, Phone included, gives nullopt, so callers deal with phones before they ask
    // here.
    switch (property) {
        case AddressBookProperty::Email: return &AddressBookPerson::emails;
        case AddressBookProperty::URL: return &AddressBookPerson::urls;
        case AddressBookProperty::RelatedNames: return &AddressBookPerson::relatedNames;
        case AddressBookProperty::Address: return &AddressBookPerson::addresses;
        case AddressBookProperty::InstantMessage: return &AddressBookPerson::instantMessages;
        default: return std::nullopt;
    }
}

// Decides both the type copyValue() gives a multi-value and the kind of entries setValue()
// accepts.
bool holdsDictionaries(AddressBookProperty property) {
    return property == AddressBookProperty::Address || property == AddressBookProperty::InstantMessage;
}

// Each entry becomes a dictionary of "label" and "value", the form entriesOf() reads back.
Array entriesArray(const std::vector<AddressBookLabeledValue>& entries) {
    Array array;
    for (const auto& entry : entries) array.push_back(Value(Dictionary{{"label", Value(entry.label)}, {"value", entry.value}}));
    return array;
}

std::vector<AddressBookLabeledValue> entriesOf(const Value& array) {
    // A value that is not an array gives no entries, and items that are not dictionaries are
    // skipped.
    std::vector<AddressBookLabeledValue> entries;
    if (const Array* items = array.asArray())
        for (const Value& item : *items)
            if (const Dictionary* entry = item.asDictionary()) entries.push_back({entry->at("label").toText(), entry->at("value")});
    return entries;
}

// Everything but the id, names and phones, as a binary property list.
Data recordOf(const AddressBookPerson& person) {
    // Text properties are keyed by the number of their AddressBookProperty, so renumbering that
    // enumeration would make stored records read into the wrong fields. Empty texts, a missing
    // birthday and empty images are left out; the lists are written even when empty.
    Dictionary record;
    for (const auto& [property, field] : textFields())
        if (property != AddressBookProperty::FirstName && property != AddressBookProperty::LastName && !(person.*field).empty())
            record.set(std::to_string(static_cast<int>(property)), Value(person.*field));
    if (person.birthday) record.set("birthday", Value(*person.birthday));
    record.set("created", Value(person.creationDate));
    record.set("modified", Value(person.modificationDate));
    record.set("emails", Value(entriesArray(person.emails)));
    record.set("urls", Value(entriesArray(person.urls)));
    record.set("related", Value(entriesArray(person.relatedNames)));
    record.set("addresses", Value(entriesArray(person.addresses)));
    record.set("messaging", Value(entriesArray(person.instantMessages)));
    if (!person.imageData.empty()) record.set("image", Value(person.imageData));
    if (!person.thumbnailData.empty()) record.set("thumbnail", Value(person.thumbnailData));
    return plist::serialize(Value(std::move(record)), plist::Format::Binary);
}

// An empty or unreadable record leaves the person as it is, with the names the caller took from
// the columns. A text, date or image missing from a readable record likewise leaves its field
// alone, while the five lists are assigned outright.
void readRecord(AddressBookPerson& person, const Data& bytes) {
    if (bytes.empty()) return;
    const auto parsed = plist::parse(bytes);
    const Dictionary* record = parsed ? parsed->asDictionary() : nullptr;
    if (!record) return;
    // The loop covers the two names as well, but recordOf() never writes them, so those from the
    // columns stand.
    for (const auto& [property, field] : textFields())
        if (const Value* text = record->find(std::to_string(static_cast<int>(property)))) person.*field = text->toText();
    if (const Value* birthday = record->find("birthday"); birthday && birthday->isDate()) person.birthday = birthday->date();
    if (const Value* created = record->find("created"); created && created->isDate()) person.creationDate = created->date();
    if (const Value* modified = record->find("modified"); modified && modified->isDate()) person.modificationDate = modified->date();
    person.emails = entriesOf(record->at("emails"));
    person.urls = entriesOf(record->at("urls"));
    person.relatedNames = entriesOf(record->at("related"));
    person.addresses = entriesOf(record->at("addresses"));
    person.instantMessages = entriesOf(record->at("messaging"));
    if (const Value* image = record->find("image"); image && image->isData()) person.imageData = image->data();
    if (const Value* thumbnail = record->find("thumbnail"); thumbnail && thumbnail->isData()) person.thumbnailData = thumbnail->data();
}


// The person's numbers in their order; false when one cannot be written.
bool insertPhones(sqlite::Database& db, const AddressBookPerson& person) {
    // The person's id must be the stored one by now, as it is all that ties a number to its
    // person. The position kept with each number is what load() sorts by. One statement serves all
    // the numbers and has to be reset before it takes new values.
    auto phone = db.prepare("INSERT INTO phone(person, pos, label, number) VALUES(?1, ?2, ?3, ?4)");
    if (!phone) return false;
    for (std::size_t i = 0; i < person.phones.size(); ++i) {
        phone->reset();
        phone->bindInt64(1, person.id);
        phone->bindInt64(2, static_cast<std::int64_t>(i));
        phone->bind(3, Value(person.phones[i].label));
        phone->bind(4, Value(person.phones[i].number));
        phone->step();
        if (phone->failed()) return false;
    }
    return true;
}

// Runs inside the caller's transaction: when the numbers fail after the person went in, the row
// and the new id are both there already, and it is for the caller to roll back.
bool insertPerson(sqlite::Database& db, AddressBookPerson& person) {
    auto insert = db.prepare("INSERT INTO person(last, first, record) VALUES(?1, ?2, ?3)");
    if (!insert || !insert->bind(1, Value(person.lastName)) || !insert->bind(2, Value(person.firstName)) ||
        !insert->bind(3, Value(recordOf(person))))
        return false;
    insert->step();
    if (insert->failed()) return false;
    // Taken before the numbers are written, since they refer to it; it replaces the provisional
    // negative id of a person added through a handle.
    person.id = db.lastInsertRowId();
    return insertPhones(db, person);
}

// The numbers are not compared with the stored ones but deleted and written again, so their
// positions count from 0 without gaps. The caller's transaction keeps a failure in between from
// losing them.
bool updatePerson(sqlite::Database& db, const AddressBookPerson& person) {
    auto update = db.prepare("UPDATE person SET last = ?1, first = ?2, record = ?3 WHERE id = ?4");
    auto phones = db.prepare("DELETE FROM phone WHERE person = ?1");
    if (!update || !phones) return false;
    update->bind(1, Value(person.lastName));
    update->bind(2, Value(person.firstName));
    update->bind(3, Value(recordOf(person)));
    update->bindInt64(4, person.id);
    update->step();
    phones->bindInt64(1, person.id);
    phones->step();
    if (update->failed() || phones->failed()) return false;
    return insertPhones(db, person);
}

// The tables declare no foreign key, so the numbers have to be deleted here too. An id without a
// row is no failure: a person already gone from the book does not stop a save.
bool deletePerson(sqlite::Database& db, std::int64_t id) {
    auto phones = db.prepare("DELETE FROM phone WHERE person = ?1");
    auto person = db.prepare("DELETE FROM person WHERE id = ?1");
    if (!phones || !person) return false;
    phones->bindInt64(1, id);
    phones->step();
    person->bindInt64(1, id);
    person->step();
    return !phones->failed() && !person->failed();
}

}  // namespace

// --- Multi-values and person properties.

bool AddressBookMultiValue::add(std::string label, Value value) {
    // Dictionaries go into a MultiDictionary only; every other type takes text. A refused value
    // leaves the entries as they were.
    const bool fits = type == Type::MultiDictionary ? value.isDictionary() : value.isText();
    if (!fits) return false;
    entries.push_back({std::move(label), std::move(value)});
    return true;
}

// An empty text or list and a missing birthday read as nullopt, just as after removeValue(), and
// so does an unknown property. The creation and modification dates are given whatever they hold.
std::optional<AddressBookValue> AddressBookPerson::copyValue(AddressBookProperty property) const {
    if (const auto text = textFields().find(property); text != textFields().end()) {
        const std::string& value = this->*(text->second);
        if (value.empty()) return std::nullopt;
        return AddressBookValue(value);
    }
    switch (property) {
        case AddressBookProperty::Birthday:
            if (!birthday) return std::nullopt;
            return AddressBookValue(*birthday);
        case AddressBookProperty::CreationDate: return AddressBookValue(creationDate);
        case AddressBookProperty::ModificationDate: return AddressBookValue(modificationDate);
        case AddressBookProperty::Phone: {
            if (phones.empty()) return std::nullopt;
            AddressBookMultiValue multi;
            for (const auto& phone : phones) multi.entries.push_back({phone.label, Value(phone.number)});
            return AddressBookValue(std::move(multi));
        }
        default: break;
    }
    const auto field = entriesField(property);
    if (!field || (this->**field).empty()) return std::nullopt;
    AddressBookMultiValue multi;
    // The type tells the caller whether to expect dictionaries or text in the entries.
    multi.type = holdsDictionaries(property) ? AddressBookMultiValue::Type::MultiDictionary : AddressBookMultiValue::Type::MultiString;
    multi.entries = this->**field;
    return AddressBookValue(std::move(multi));
}

// The value must hold the alternative the property calls for (text, date or multi-value);
// otherwise the answer is false and nothing changes. Only this object is altered: a handle learns
// of it through addRecord() or updateRecord().
bool AddressBookPerson::setValue(AddressBookProperty property, const AddressBookValue& value) {
    if (const auto text = textFields().find(property); text != textFields().end()) {
        const auto* string = std::get_if<std::string>(&value);
        if (!string) return false;
        this->*(text->second) = *string;
        return true;
    }
    // The two dates kept by the book can be set on the object, but addRecord(), updateRecord() and
    // importPeople() put their own in place of them.
    if (property == AddressBookProperty::Birthday || property == AddressBookProperty::CreationDate ||
        property == AddressBookProperty::ModificationDate) {
        const auto* date = std::get_if<Date>(&value);
        if (!date) return false;
        if (property == AddressBookProperty::Birthday) birthday = *date;
        else if (property == AddressBookProperty::CreationDate) creationDate = *date;
        else modificationDate = *date;
        return true;
    }
    const auto* multi = std::get_if<AddressBookMultiValue>(&value);
    if (!multi) return false;
    const bool dictionaries = holdsDictionaries(property);
    // The entries themselves are checked, whatever type the multi-value claims, and all of them
    // before any is stored, so one bad entry leaves the person's list untouched.
    for (const auto& entry : multi->entries)
        if (dictionaries ? !entry.value.isDictionary() : !entry.value.isText()) return false;
    if (property == AddressBookProperty::Phone) {
        phones.clear();
        for (const auto& entry : multi->entries) phones.push_back({entry.label, entry.value.text()});
        return true;
    }
    const auto field = entriesField(property);
    if (!field) return false;
    this->**field = multi->entries;
    return true;
}

// True also when there was nothing to remove; false for the two dates the book keeps and for a
// property it does not know.
bool AddressBookPerson::removeValue(AddressBookProperty property) {
    if (const auto text = textFields().find(property); text != textFields().end()) {
        (this->*(text->second)).clear();
        return true;
    }
    switch (property) {
        case AddressBookProperty::Birthday: birthday.reset(); return true;
        case AddressBookProperty::CreationDate:
        case AddressBookProperty::ModificationDate: return false;   // kept by the book
        case AddressBookProperty::Phone: phones.clear(); return true;
        default: break;
    }
    const auto field = entriesField(property);
    if (!field) return false;
    (this->**field).clear();
    return true;
}

// Format 1 gives the full image and any other number the thumbnail, which can be empty while an
// image is set, as setImageData() clears it.
Data AddressBookPerson::copyImageData(int format) const { return format == 1 ? imageData : thumbnailData; }

// The old thumbnail shows the old picture, so it goes with it, and none is made here. Empty data
// is refused and changes nothing; removeImageData() is the way to clear a picture.
bool AddressBookPerson::setImageData(Data data) {
    if (data.empty()) return false;
    imageData = std::move(data);
    thumbnailData.clear();
    return true;
}

void AddressBookPerson::removeImageData() {
    imageData.clear();
    thumbnailData.clear();
}

// --- The book.

AddressBook& AddressBook::shared() {
    // Never destroyed, so handles, which refer back to the book, and blocks still queued at exit
    // cannot outlive it.
    static auto* const book = new AddressBook();
    return *book;
}

std::string AddressBook::path() const { return fs::join(Sandbox::library(), "AddressBook/AddressBook.sqlitedb"); }

// No kept answer counts as NotDetermined. Callers hold mutex_ already; authorizationStatus() is
// the variant that takes it.
int AddressBook::status() const { return device_answers::answer(device_answers::kAddressBook).value_or(NotDetermined); }

int AddressBook::authorizationStatus() const {
    std::lock_guard lock(mutex_);
    return status();
}

// An undecided request waits in pending_ until setAuthorizationStatus() or resetAuthorization()
// answers it. One already decided is answered at once, but on a global queue, not inside this
// call.
void AddressBook::requestAccess(AccessBlock completion) {
    bool decided = false;
    bool granted = false;
    {
        std::lock_guard lock(mutex_);
        ++requests_;
        const int decision = status();
        if (decision == NotDetermined) {
            pending_.push_back(std::move(completion));
        } else {
            decided = true;
            granted = decision == Authorized;
        }
    }
    // When the completion was moved into pending_, decided is still false and the moved-from block
    // is not looked at.
    if (decided && completion)
        DispatchQueue::global()->async([completion = std::move(completion), granted] { completion(granted); });
}

void AddressBook::setAuthorizationStatus(int status) {
    // Filled by a swap under the lock, so each waiting request is answered by one decision only,
    // even when two are made at the same time.
    std::vector<AccessBlock> waiting;
    bool nowAuthorized = false;
    {
        std::lock_guard lock(mutex_);
        // Compared before the new answer is kept, while the old one can still be read. Setting
        // Authorized again is no news and does not make the handles reload.
        nowAuthorized = status == Authorized && this->status() != Authorized;
        device_answers::keep(device_answers::kAddressBook, status);
        // A request still open hears the decision, however it was made.
        if (status != NotDetermined) waiting.swap(pending_);
    }
    const bool granted = status == Authorized;
    for (auto& block : waiting)
        if (block) DispatchQueue::global()->async([block = std::move(block), granted] { block(granted); });
    // Access granted changes what every handle holds: they hear it as an outside change.
    if (nowAuthorized) notifyHandles(nullptr);
}

void AddressBook::answerAccessRequest(bool granted) { setAuthorizationStatus(granted ? Authorized : Denied); }

std::size_t AddressBook::pendingAccessRequests() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

// Forgets the decision and the request count. Handles are not told and keep the people they hold
// until they next reload.
void AddressBook::resetAuthorization() {
    std::vector<AccessBlock> waiting;
    {
        std::lock_guard lock(mutex_);
        device_answers::keep(device_answers::kAddressBook, std::nullopt);
        waiting.swap(pending_);
        requests_ = 0;
    }
    // A request still open is refused, never dropped: its caller may be waiting for the answer.
    for (auto& block : waiting)
        if (block) DispatchQueue::global()->async([block = std::move(block)] { block(false); });
}

std::size_t AddressBook::accessRequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Call with mutex_ held. The access status is not looked at here: people(), createHandle() and
// revert() check it themselves, and storedCount() counts without it. A book that cannot be opened
// gives no people.
std::vector<AddressBookPerson> AddressBook::load() const {
    std::vector<AddressBookPerson> all;
    auto db = openBook(path());
    if (!db) return all;
    db->exec("ALTER TABLE person ADD COLUMN record BLOB");   // books of older builds; fails when present
    auto persons = db->prepare("SELECT id, last, first, record FROM person ORDER BY id");
    while (persons && persons->step()) {
        AddressBookPerson person;
        person.id = persons->columnInt64(0);
        person.lastName = persons->columnText(1);
        person.firstName = persons->columnText(2);
        // Rows from before the column existed hold NULL there and give a person with names and
        // numbers only.
        if (!persons->columnIsNull(3)) readRecord(person, persons->columnBlob(3));
        all.push_back(std::move(person));
    }
    // Run once for each person; the index on (person, pos) serves both the lookup and the order.
    auto phones = db->prepare("SELECT label, number FROM phone WHERE person = ?1 ORDER BY pos");
    for (auto& person : all) {
        if (!phones) break;
        phones->reset();
        phones->bindInt64(1, person.id);
        while (phones->step()) person.phones.push_back({phones->columnText(0), phones->columnText(1)});
    }
    return all;
}

std::vector<AddressBookPerson> AddressBook::people() const {
    // authorizationStatus() locks mutex_ itself, so it is asked before the lock is taken here.
    if (authorizationStatus() != Authorized) return {};
    std::lock_guard lock(mutex_);
    return load();
}

// Counts whatever the access status, unlike people(), and reads the whole book to do so.
std::size_t AddressBook::storedCount() const {
    std::lock_guard lock(mutex_);
    return load().size();
}

std::int64_t AddressBook::addPerson(AddressBookPerson person) {
    const auto ids = importPeople({std::move(person)});
    // 0 can stand for failure because SQLite's automatic row ids start at 1.
    return ids.empty() ? 0 : ids.front();
}

// All or nothing: one person who cannot be written rolls back those before, gives an empty list
// and notifies no handle. The ids come in the order of the people given. Unlike write(), this does
// not ask for access.
std::vector<std::int64_t> AddressBook::importPeople(std::vector<AddressBookPerson> people) {
    std::vector<std::int64_t> ids;
    {
        std::lock_guard lock(mutex_);
        auto db = openBook(path());
        if (!db || !db->begin()) return ids;
        // Read once, so all the people of one import carry the same moment in both dates, whatever
        // dates they came with.
        const Date now = currentDate();
        for (auto& person : people) {
            person.creationDate = person.modificationDate = now;
            if (!insertPerson(*db, person)) {
                db->rollback();
                return {};
            }
            ids.push_back(person.id);
        }
        if (!db->commit()) return {};
    }
    // Called once the lock is released, since notifyHandles() takes mutex_ itself. No handle is
    // left out, as the change came from none of them.
    notifyHandles(nullptr);
    return ids;
}

void AddressBook::removeAll() {
    {
        std::lock_guard lock(mutex_);
        if (auto db = openBook(path())) db->exec("DELETE FROM phone; DELETE FROM person;");
    }
    notifyHandles(nullptr);
}

// The handle is tied to the run loop current at this call, where its change notices will arrive.
// It starts with everyone stored when access is granted and empty otherwise; a later grant fills
// it through notifyHandles().
std::shared_ptr<AddressBookHandle> AddressBook::createHandle() {
    std::shared_ptr<AddressBookHandle> handle(new AddressBookHandle(*this, RunLoop::currentShared()));
    std::lock_guard lock(mutex_);
    if (status() == Authorized) handle->people_ = load();
    // The book holds handles weakly and does not learn when one goes, so the expired entries are
    // swept out whenever a new one joins.
    std::erase_if(handles_, [](const auto& weak) { return weak.expired(); });
    handles_.push_back(handle);
    return handle;
}

// Applies one handle's edits in a single transaction: removals, then changes, then additions,
// whose people receive their row ids through the pointers. After the first failure the remaining
// steps are skipped and the whole is rolled back.
bool AddressBook::write(const std::vector<std::int64_t>& removed, std::vector<AddressBookPerson*>& added,
                        const std::vector<const AddressBookPerson*>& changed) {
    std::lock_guard lock(mutex_);
    if (status() != Authorized) return false;
    auto db = openBook(path());
    if (!db || !db->begin()) return false;
    bool written = true;
    for (std::int64_t id : removed) written = written && deletePerson(*db, id);
    for (const AddressBookPerson* person : changed) written = written && updatePerson(*db, *person);
    // insertPerson() overwrites the ids as it goes, so the provisional ones are remembered here in
    // the order of the added people.
    std::vector<std::int64_t> provisional;
    for (AddressBookPerson* person : added) {
        provisional.push_back(person->id);
        written = written && insertPerson(*db, *person);
    }
    if (!written || !db->commit()) {
        db->rollback();
        // Two people added as -1 and -2 who had become 7 and 8 are -1 and -2 again. With positive
        // ids the next save() would not take them for new and would leave them out.
        for (std::size_t i = 0; i < provisional.size(); ++i) added[i]->id = provisional[i];
        return false;
    }
    return true;
}

// The live handles are gathered under the lock and posted to after it. The posted block holds only
// a weak reference, so a notice on its way does not keep a handle alive. A handle without a run
// loop is not told.
void AddressBook::notifyHandles(const AddressBookHandle* except) {
    std::vector<std::shared_ptr<AddressBookHandle>> live;
    {
        std::lock_guard lock(mutex_);
        for (const auto& weak : handles_)
            if (auto handle = weak.lock(); handle && handle.get() != except) live.push_back(std::move(handle));
    }
    for (auto& handle : live) {
        std::weak_ptr<AddressBookHandle> weak = handle;
        if (handle->owner_) handle->owner_->post([weak] {
            if (auto alive = weak.lock()) alive->outsideChange();
        });
    }
}

// --- Handles.

std::optional<AddressBookPerson> AddressBookHandle::personWithRecordID(std::int64_t id) const {
    // Looks in the handle's own copy, unsaved edits included, not in the file.
    const auto it = std::find_if(people_.begin(), people_.end(), [id](const auto& person) { return person.id == id; });
    if (it == people_.end()) return std::nullopt;
    return *it;
}

bool AddressBookHandle::addRecord(AddressBookPerson& person) {
    if (book_.authorizationStatus() != AddressBook::Authorized) return false;
    // Negative ids mark people not stored yet, which is how save() finds them, and counting down
    // keeps them apart. The caller's object gets the id too, but a copy is kept: after save() only
    // the handle's copy has the row id.
    person.id = nextProvisionalId_--;
    person.creationDate = person.modificationDate = currentDate();
    people_.push_back(person);
    unsaved_ = true;
    return true;
}

bool AddressBookHandle::removeRecord(std::int64_t id) {
    // Searched from the end: removing everyone last-first then costs one step a person.
    const auto found =
        std::find_if(people_.rbegin(), people_.rend(), [id](const auto& person) { return person.id == id; });
    if (found == people_.rend()) return false;
    // The base of a reverse iterator lies one place after its element. With people 5, 6, 7 and 6
    // found, found.base() is at 7 and std::next(found).base() at 6, the one to erase.
    people_.erase(std::next(found).base());
    // A person with a provisional id was never in the file, so taking it out of people_ is enough.
    if (id >= 0) removed_.push_back(id);
    std::erase(changed_, id);
    unsaved_ = true;
    return true;
}

bool AddressBookHandle::updateRecord(const AddressBookPerson& person) {
    const auto it = std::find_if(people_.begin(), people_.end(), [&](const auto& p) { return p.id == person.id; });
    if (it == people_.end()) return false;
    // The creation date is the book's to keep: the caller's is replaced by the one held before,
    // and the modification date becomes now.
    const Date created = it->creationDate;
    *it = person;
    it->creationDate = created;
    it->modificationDate = currentDate();
    // Only stored people are listed, each once. One still provisional is written whole as an
    // addition, with its latest values.
    if (person.id >= 0 && std::find(changed_.begin(), changed_.end(), person.id) == changed_.end()) changed_.push_back(person.id);
    unsaved_ = true;
    return true;
}

bool AddressBookHandle::save() {
    // With nothing to write the file is not touched, and the answer only tells whether a save
    // would be allowed.
    if (!unsaved_) return book_.authorizationStatus() == AddressBook::Authorized;
    // Both lists point into people_, which must not grow or shrink until write() returns; through
    // the first, write() puts the new row ids into the handle's copy.
    std::vector<AddressBookPerson*> added;
    std::vector<const AddressBookPerson*> changed;
    for (auto& person : people_) {
        if (person.id < 0) added.push_back(&person);
        else if (std::find(changed_.begin(), changed_.end(), person.id) != changed_.end()) changed.push_back(&person);
    }
    // On failure the noted edits and the unsaved mark stay, so save() can be called again.
    if (!book_.write(removed_, added, changed)) return false;
    removed_.clear();
    changed_.clear();
    unsaved_ = false;
    // The other handles reload; this one is left out, as its copy already holds what it wrote.
    book_.notifyHandles(this);
    return true;
}

void AddressBookHandle::revert() {
    std::vector<AddressBookPerson> stored;
    {
        // Takes the book's mutex directly, as status() and load() expect it held; the check and
        // the read then see the same decision. Without access the handle ends up empty.
        std::lock_guard lock(book_.mutex_);
        if (book_.status() == AddressBook::Authorized) stored = book_.load();
    }
    people_ = std::move(stored);
    removed_.clear();
    changed_.clear();
    unsaved_ = false;
}

int AddressBookHandle::registerExternalChangeCallback(ChangeCallback callback) {
    // Tokens count upwards, so one that was unregistered does not come to name a later callback.
    const int token = nextToken_++;
    callbacks_[token] = std::move(callback);
    return token;
}

void AddressBookHandle::unregisterExternalChangeCallback(int token) { callbacks_.erase(token); }

// The reload comes first, so callbacks see the new people. It also drops this handle's unsaved
// edits, including people added but not saved.
void AddressBookHandle::outsideChange() {
    revert();
    // Walks a copy, so a callback may register or unregister others, or itself, without upsetting
    // the loop. One unregistered during the walk is still called this time.
    auto callbacks = callbacks_;
    for (auto& [token, callback] : callbacks)
        if (callback) callback();
}

}  // namespace platform
