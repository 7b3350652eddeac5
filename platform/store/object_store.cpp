/*
 * Keeps records with attributes and two-way relations in an SQLite file and tracks unsaved changes
 * to them. The coordinator builds its SQL from the model once and opens one store, whose mutex
 * guards the connection. Contexts read rows into records through it, share one live record per
 * key, and lay unsaved changes over what a fetch reads. A save writes inserts, updates and deletes
 * in one transaction, then posts their ids as URIs for other contexts to merge. The mutex is not
 * recursive, so methods that lock it must not be called with it held; a fetch inside a batch skips
 * the lock.
 */
#include "platform/store/object_store.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <unordered_map>
#include <unordered_set>

#include "platform/foundation/notification_center.h"
#include "platform/store/sqlite.h"

namespace platform::store {

namespace {

// Bits of ManagedObject::flags_. A record carries one at a time: markUpdated leaves inserted and
// deleted records alone, and deleteObject overwrites the flags with kDeleted. Zero means no
// unsaved change, or a record that has left its context.
constexpr unsigned kInserted = 1;
constexpr unsigned kUpdated = 2;
constexpr unsigned kDeleted = 4;

// A record inside one store: entity position in the model and primary key.
struct StoreKey {
    // Positions have a meaning only within one model. Ids that leave a context carry the entity's
    // name instead, and the merge looks the position up again.
    int entity = -1;
    std::int64_t pk = 0;
    friend bool operator==(const StoreKey&, const StoreKey&) = default;
};
// Entities count their keys separately from 1, so the same primary key often occurs in several of
// them; adding the entity position gives those keys different hashes.
struct StoreKeyHash {
    std::size_t operator()(const StoreKey& key) const {
        return std::hash<std::int64_t>()(key.pk) * 31 + static_cast<std::size_t>(key.entity);
    }
};

// The cast to unsigned char is needed because toupper is undefined for negative values, which the
// bytes of a non-ASCII name can be. Names that differ only in case give the same result, so a
// model must tell its entities and attributes apart by more than case.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Quoted, a name that is also an SQL keyword can still serve as a table or column.
std::string sqlName(const std::string& identifier) { return "\"" + identifier + "\""; }

Error storeError(std::int64_t code, std::string description) {
    return Error{kObjectStoreErrorDomain, code, Dictionary{{Error::kLocalizedDescriptionKey, std::move(description)}}};
}

void setError(Error* error, const Error& value) {
    if (error) *error = value;
}

// The value as the attribute keeps it; kinds it cannot hold become no value.
Value coerce(AttributeType type, Value value) {
    // Null fits every attribute type: it stands for "no value" and is stored as SQL NULL.
    if (value.isNull()) return value;
    switch (type) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        // Numbers of another kind are converted, so a real 2.0 set on an integer attribute is kept
        // as the integer 2, while the text "2" becomes null.
        return value.isNumber() ? Value(static_cast<long long>(value.toInt())) : Value();
    case AttributeType::Boolean:
        return value.isNumber() ? Value(value.toBool()) : Value();
    case AttributeType::Double:
        return value.isNumber() ? Value(value.toDouble()) : Value();
    case AttributeType::String:
        // Written as two returns because returning the parameter by name moves it, whereas a
        // conditional expression would copy the whole text. The binary and date cases have the
        // same form.
        if (!value.isText()) return Value();
        return value;   // moved, not copied
    case AttributeType::Binary:
        if (!value.isData()) return Value();
        return value;
    case AttributeType::Date:
        if (!value.isDate()) return Value();
        return value;
    }
    return Value();
}

// True when the attribute keeps the value as it is (coerce would give an equal value of the same kind).
bool keptAsIs(AttributeType type, const Value& value) {
    // Lets a fetch use the caller's value without a copy. Numbers answer false even when they
    // already have the right kind, since converting them is cheap and coerce settles the kind.
    switch (type) {
    case AttributeType::String:
        return value.isNull() || value.isText();
    case AttributeType::Binary:
        return value.isNull() || value.isData();
    case AttributeType::Date:
        return value.isNull() || value.isDate();
    default:
        return value.isNull();
    }
}

// Serves the index of pending inserts. Both sides have gone through coerce by then, so equal
// values have the same kind and only need equal hashes within it. Nulls share one constant, which
// lets a fetch for "no value" use the index too. A collision costs one more comparison, as the
// fetch checks each candidate itself.
std::size_t valueHash(const Value& value) {
    switch (value.type()) {
    case Value::Type::Data: {
        const Data& data = value.data();
        return std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    }
    case Value::Type::Text:
        return std::hash<std::string>()(value.text());
    case Value::Type::Bool:
    case Value::Type::Integer:
        return std::hash<std::int64_t>()(value.toInt());
    case Value::Type::Real:
        return std::hash<double>()(value.toDouble());
    case Value::Type::Date:
        return std::hash<double>()(value.date().secondsSince1970);
    default:
        return 0x9e3779b9u;
    }
}

// Has to agree with readColumn: a Boolean is kept as an integer and read back as "not 0", and a
// Date is a real number of seconds since 1970.
const char* columnType(AttributeType type) {
    switch (type) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
    case AttributeType::Boolean:
        return "INTEGER";
    case AttributeType::Double:
    case AttributeType::Date:
        return "REAL";
    case AttributeType::String:
        return "TEXT";
    case AttributeType::Binary:
        return "BLOB";
    }
    return "BLOB";
}

// `column` counts along the select lists made in describe(): 0 is Z_PK and attribute a is at a +
// 1. The NULL test comes first because SQLite would otherwise turn NULL into 0 or an empty text or
// blob.
Value readColumn(const sqlite::Statement& row, int column, AttributeType type) {
    if (row.columnIsNull(column)) return Value();
    switch (type) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        return Value(static_cast<long long>(row.columnInt64(column)));
    case AttributeType::Boolean:
        return Value(row.columnInt64(column) != 0);
    case AttributeType::Double:
        return Value(row.columnDouble(column));
    case AttributeType::Date:
        return Value(Date{row.columnDouble(column)});
    case AttributeType::String:
        return Value(row.columnText(column));
    case AttributeType::Binary:
        return Value(row.columnBlob(column));
    }
    return Value();
}

std::string newStoreIdentifier() {
    std::random_device random;
    char text[40];
    // Gives the random (version 4) UUID layout. The fixed 4 is the version digit; (r & 0x3FFF) |
    // 0x8000 lies between 0x8000 and 0xBFFF, so that group starts with 8, 9, A or B. The text is
    // 36 characters plus the terminator, which fits the 40 bytes.
    std::snprintf(text, sizeof text, "%08X-%04X-4%03X-%04X-%04X%08X", random(), random() & 0xFFFF, random() & 0xFFF,
                  (random() & 0x3FFF) | 0x8000, random() & 0xFFFF, random());
    return text;
}

// Primary keys are handed out at insert, so that ids are stable from the start. Coordinators of
// one file in this process share the counters.
struct KeyAllocator {
    std::mutex mutex;
    // Holds the next key to hand out, not the last one used. The index is the entity's position,
    // so coordinators that share an allocator need models that list their entities in the same
    // order.
    std::vector<std::int64_t> next;   // per entity
};

std::shared_ptr<KeyAllocator> allocatorFor(const std::string& path, std::size_t entities) {
    static std::mutex mutex;
    // Weak, so the counters live just as long as some coordinator holds them. The next one to open
    // the file raises fresh counters from the keys in its tables.
    static std::map<std::string, std::weak_ptr<KeyAllocator>> allocators;
    std::error_code ec;
    // Resolves links and dots, so that "a/../notes.db" and "notes.db" find the same allocator. If
    // that fails, the path as given is the key.
    std::string key = std::filesystem::weakly_canonical(path, ec).string();
    if (ec || key.empty()) key = path;
    std::lock_guard lock(mutex);
    // Entries whose coordinators are gone are dropped at each call, which keeps the map from
    // growing with every path ever opened.
    for (auto it = allocators.begin(); it != allocators.end();) {
        it = it->second.expired() ? allocators.erase(it) : std::next(it);
    }
    auto& slot = allocators[key];
    auto allocator = slot.lock();
    if (!allocator) {
        allocator = std::make_shared<KeyAllocator>();
        slot = allocator;
    }
    std::lock_guard allocatorLock(allocator->mutex);
    // Grows and never shrinks, since another coordinator may be using the same counters. New
    // entries start at 1, the lowest key ObjectID accepts when it parses a URI.
    if (allocator->next.size() < entities) allocator->next.resize(entities, 1);
    return allocator;
}

}  // namespace

// --- Model

int EntityDescription::attributeIndex(std::string_view attribute) const {
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        if (attributes[i].name == attribute) return static_cast<int>(i);
    }
    return -1;
}

int EntityDescription::relationshipIndex(std::string_view relationship) const {
    for (std::size_t i = 0; i < relationships.size(); ++i) {
        if (relationships[i].name == relationship) return static_cast<int>(i);
    }
    return -1;
}

ManagedObjectModel::ManagedObjectModel(std::string name, std::vector<EntityDescription> entities)
    : name_(std::move(name)), entities_(std::move(entities)) {
    // A relation is kept only when the other side names it back: A.r with inverse s needs B.s with
    // inverse r and destination A. The coordinator depends on this, as describe() uses the
    // destination and inverse positions as indexes without testing them for -1. With asserts on, a
    // mismatch stops the program; otherwise the relation is dropped.
    for (auto& entity : entities_) {
        std::erase_if(entity.relationships, [&](const RelationshipDescription& relation) {
            const EntityDescription* destination = this->entity(relation.destinationEntity);
            const int inverse = destination ? destination->relationshipIndex(relation.inverseName) : -1;
            const bool valid = inverse >= 0 &&
                               destination->relationships[static_cast<std::size_t>(inverse)].inverseName == relation.name &&
                               destination->relationships[static_cast<std::size_t>(inverse)].destinationEntity == entity.name;
            assert(valid && "relation without a matching inverse");
            return !valid;
        });
    }
}

const EntityDescription* ManagedObjectModel::entity(std::string_view name) const {
    const int index = entityIndex(name);
    // The pointer leads into entities_, so it lasts as long as the model does.
    return index < 0 ? nullptr : &entities_[static_cast<std::size_t>(index)];
}

int ManagedObjectModel::entityIndex(std::string_view name) const {
    for (std::size_t i = 0; i < entities_.size(); ++i) {
        if (entities_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// --- Object ids

ObjectID::ObjectID(std::string storeIdentifier, std::string entityName, std::int64_t primaryKey)
    : store_(std::move(storeIdentifier)), entity_(std::move(entityName)), primaryKey_(primaryKey) {}

std::string ObjectID::uriRepresentation() const {
    constexpr std::string_view scheme = "x-objectstore://";
    char key[24];
    const auto end = std::to_chars(key, key + sizeof key, primaryKey_).ptr;
    std::string uri;
    uri.reserve(scheme.size() + store_.size() + entity_.size() + 3 + static_cast<std::size_t>(end - key));
    uri.append(scheme).append(store_).append(1, '/').append(entity_).append("/p").append(key, end);
    return uri;
}

// The reverse of uriRepresentation. After the scheme, "S/NOTE/p12" has its first slash at 1 and
// its last at 6, which gives store "S", entity "NOTE" and key text "p12".
std::optional<ObjectID> ObjectID::fromURIRepresentation(std::string_view uri) {
    constexpr std::string_view scheme = "x-objectstore://";
    if (!uri.starts_with(scheme)) return std::nullopt;
    uri.remove_prefix(scheme.size());
    const auto slash = uri.find('/');
    const auto last = uri.rfind('/');
    // Rejects text with no slash, with just one (as in "S/p12", where no entity is named) and with
    // an empty store name.
    if (slash == std::string_view::npos || last == slash || slash == 0) return std::nullopt;
    const std::string_view store = uri.substr(0, slash);
    const std::string_view entity = uri.substr(slash + 1, last - slash - 1);
    std::string_view key = uri.substr(last + 1);
    if (entity.empty() || !key.starts_with('p')) return std::nullopt;
    key.remove_prefix(1);
    std::int64_t pk = 0;
    const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), pk);
    // The whole rest must be a number: "p12x" leaves characters over, a number too large for 64
    // bits sets ec, and zero or a negative key is not one that the allocators hand out.
    if (ec != std::errc() || end != key.data() + key.size() || pk <= 0) return std::nullopt;
    return ObjectID(std::string(store), std::string(entity), pk);
}

std::size_t ObjectIDHash::operator()(const ObjectID& id) const {
    return std::hash<std::string>()(id.entityName()) ^ (std::hash<std::int64_t>()(id.primaryKey()) * 31) ^
           (std::hash<std::string>()(id.storeIdentifier()) << 1);
}

FetchRequest FetchRequest::all(std::string entityName) { return FetchRequest{std::move(entityName), std::nullopt, Value()}; }

FetchRequest FetchRequest::equal(std::string entityName, std::string attribute, Value value) {
    return FetchRequest{std::move(entityName), std::move(attribute), std::move(value)};
}

// --- Coordinator

namespace {

// The two sides of a relation share one join table. Each side has its own copy of this, with the
// statements written from its point of view.
struct RelationInfo {
    int destination = -1;
    int inverse = -1;
    bool owner = false;   // the side whose records are Z_SOURCE of the join table
    std::string selectSql;
    std::string insertSql;
    // Like insertSql, takes the source key first and then the target key. A caller that passes its
    // own record's key first must therefore be the owner, which writeRelations makes sure of.
    std::string deleteSql;
    std::string deleteAllSql;   // every row of one record of this side
};

struct EntityInfo {
    std::string table;
    std::vector<std::string> columns;
    std::string selectAllSql;
    std::string selectByKeySql;
    std::vector<std::string> selectEqualSql;   // per attribute
    std::vector<std::string> selectNullSql;
    std::string insertSql;
    std::string updateSql;
    // Parameter 1 of the insert is the key and the attributes follow from 2; the update has the
    // attributes from 1 and the key last. save() binds by these positions.
    std::string deleteSql;
    std::vector<RelationInfo> relations;
};

}  // namespace

struct PersistentStoreCoordinator::Impl {
    // The model and `entities` are set in the coordinator's constructor and only read afterwards,
    // so contexts use them without the mutex. The connection, path and store identifier are read
    // and written under it.
    std::shared_ptr<const ManagedObjectModel> model;
    mutable std::mutex mutex;
    std::unique_ptr<sqlite::Database> db;
    std::string path;
    std::string storeId;
    std::vector<EntityInfo> entities;
    std::shared_ptr<KeyAllocator> keys;

    void describe();
    bool createSchema();
    // Needs an open store. `keys` is read without the store's mutex, which works because
    // addSQLiteStore refuses a second store and so leaves the pointer alone once one is open. A
    // number is used up even if its record is never saved, so keys may have gaps.
    std::int64_t nextKey(int entity) {
        std::lock_guard lock(keys->mutex);
        return keys->next[static_cast<std::size_t>(entity)]++;
    }
};

PersistentStoreCoordinator::PersistentStoreCoordinator(std::shared_ptr<const ManagedObjectModel> model)
    : impl_(std::make_unique<Impl>()) {
    impl_->model = std::move(model);
    impl_->describe();
}

PersistentStoreCoordinator::~PersistentStoreCoordinator() = default;

const std::shared_ptr<const ManagedObjectModel>& PersistentStoreCoordinator::managedObjectModel() const {
    return impl_->model;
}

// Builds all SQL before any store exists. An entity "Note" with attributes "title" and "size" gets
// the table "ZNOTE" and the columns Z_PK, "ZTITLE", "ZSIZE"; its insert has three marks. Attribute
// order is the model's throughout, because readColumn and the binds in save() go by position.
void PersistentStoreCoordinator::Impl::describe() {
    const auto& all = model->entities();
    entities.resize(all.size());
    for (std::size_t e = 0; e < all.size(); ++e) {
        const EntityDescription& entity = all[e];
        EntityInfo& info = entities[e];
        info.table = "Z" + upper(entity.name);
        std::string columns = "Z_PK";
        std::string marks = "?";
        std::string sets;
        for (const auto& attribute : entity.attributes) {
            info.columns.push_back("Z" + upper(attribute.name));
            columns += ", " + sqlName(info.columns.back());
            marks += ", ?";
            sets += (sets.empty() ? "" : ", ") + sqlName(info.columns.back()) + " = ?";
        }
        const std::string select = "SELECT " + columns + " FROM " + sqlName(info.table);
        info.selectAllSql = select + " ORDER BY Z_PK";
        info.selectByKeySql = select + " WHERE Z_PK = ?";
        // Two statements per attribute, because in SQL "column = NULL" is true for no row; a
        // search for a missing value needs IS NULL and binds nothing.
        for (const auto& column : info.columns) {
            info.selectEqualSql.push_back(select + " WHERE " + sqlName(column) + " = ? ORDER BY Z_PK");
            info.selectNullSql.push_back(select + " WHERE " + sqlName(column) + " IS NULL ORDER BY Z_PK");
        }
        info.insertSql = "INSERT INTO " + sqlName(info.table) + " (" + columns + ") VALUES (" + marks + ")";
        // An entity without attributes has nothing to set, so the text stays empty and save()
        // skips the update for it.
        info.updateSql = sets.empty() ? std::string() : "UPDATE " + sqlName(info.table) + " SET " + sets + " WHERE Z_PK = ?";
        info.deleteSql = "DELETE FROM " + sqlName(info.table) + " WHERE Z_PK = ?";
        for (const auto& relation : entity.relationships) {
            RelationInfo rel;
            rel.destination = model->entityIndex(relation.destinationEntity);
            // The index is valid because the model's constructor dropped relations without a
            // matching destination and inverse.
            const EntityDescription& destination = all[static_cast<std::size_t>(rel.destination)];
            rel.inverse = destination.relationshipIndex(relation.inverseName);
            // Both sides have to pick the same owner independently, so the pairs of names are
            // compared. For Note.tags and Tag.notes, ("Note", "tags") sorts first: Note is the
            // owner, both sides arrive at the join table "Z_NOTE_TAGS", and Z_SOURCE holds note
            // keys. Changing the comparison would look for other table names in existing files.
            rel.owner = std::pair(entity.name, relation.name) <= std::pair(destination.name, relation.inverseName);
            const std::string join = rel.owner ? "Z_" + upper(entity.name) + "_" + upper(relation.name)
                                               : "Z_" + upper(destination.name) + "_" + upper(relation.inverseName);
            const char* mine = rel.owner ? "Z_SOURCE" : "Z_TARGET";
            const char* theirs = rel.owner ? "Z_TARGET" : "Z_SOURCE";
            // Sorting by rowid returns links in the order they were written, which becomes the
            // order of the related records.
            rel.selectSql = std::string("SELECT ") + theirs + " FROM " + sqlName(join) + " WHERE " + mine + " = ? ORDER BY rowid";
            rel.insertSql = "INSERT OR IGNORE INTO " + sqlName(join) + " (Z_SOURCE, Z_TARGET) VALUES (?, ?)";
            rel.deleteSql = "DELETE FROM " + sqlName(join) + " WHERE Z_SOURCE = ? AND Z_TARGET = ?";
            rel.deleteAllSql = "DELETE FROM " + sqlName(join) + " WHERE " + mine + " = ?";
            info.relations.push_back(std::move(rel));
        }
    }
}

// Brings the file up to the model. The caller holds the store's mutex, has set `db` and `keys`,
// and has opened a transaction, so that a failure halfway leaves the file as it was. Running it on
// a file that is already up to date creates nothing.
bool PersistentStoreCoordinator::Impl::createSchema() {
    if (!db->exec("CREATE TABLE IF NOT EXISTS Z_METADATA (Z_VERSION INTEGER PRIMARY KEY, Z_UUID TEXT, Z_MODEL TEXT)")) {
        return false;
    }
    auto read = db->prepare("SELECT Z_UUID FROM Z_METADATA WHERE Z_VERSION = 1");
    if (!read) return false;
    // A file that has an identifier keeps it, since ids built from it would otherwise stop
    // matching their store.
    if (read->step()) {
        storeId = read->columnText(0);
    } else {
        // step() gives false both for "no row" and for an error. Only the first may lead to a new
        // identifier, so the connection's error code decides.
        if (db->lastError().code != 0) return false;
        storeId = newStoreIdentifier();
        auto write = db->prepare("INSERT INTO Z_METADATA (Z_VERSION, Z_UUID, Z_MODEL) VALUES (1, ?, ?)");
        if (!write || !write->bind(1, Value(storeId)) || !write->bind(2, Value(model->name()))) return false;
        write->step();
        if (db->lastError().code != 0) return false;
    }
    const auto& all = model->entities();
    for (std::size_t e = 0; e < all.size(); ++e) {
        const EntityInfo& info = entities[e];
        std::string create = "CREATE TABLE IF NOT EXISTS " + sqlName(info.table) + " (Z_PK INTEGER PRIMARY KEY";
        for (std::size_t a = 0; a < info.columns.size(); ++a) {
            create += ", " + sqlName(info.columns[a]) + " " + columnType(all[e].attributes[a].type);
        }
        if (!db->exec(create + ")")) return false;
        // Columns the model gained since the file was written.
        std::unordered_set<std::string> present;
        auto columns = db->prepare("PRAGMA table_info(" + sqlName(info.table) + ")");
        if (!columns) return false;
        while (columns->step()) present.insert(columns->columnText(1));
        // Existing rows read NULL in an added column, so their records show no value for it.
        // Columns the model no longer has stay in the table and are not selected.
        for (std::size_t a = 0; a < info.columns.size(); ++a) {
            if (present.count(info.columns[a])) continue;
            if (!db->exec("ALTER TABLE " + sqlName(info.table) + " ADD COLUMN " + sqlName(info.columns[a]) + " " +
                          columnType(all[e].attributes[a].type))) {
                return false;
            }
        }
        for (std::size_t a = 0; a < info.columns.size(); ++a) {
            if (!all[e].attributes[a].indexed) continue;
            if (!db->exec("CREATE INDEX IF NOT EXISTS " + sqlName(info.table + "_" + info.columns[a] + "_INDEX") + " ON " +
                          sqlName(info.table) + " (" + sqlName(info.columns[a]) + ")")) {
                return false;
            }
        }
        for (std::size_t r = 0; r < info.relations.size(); ++r) {
            const RelationInfo& rel = info.relations[r];
            // The join table is created from one side only; for the other side it would be the
            // same table.
            if (!rel.owner) continue;
            const std::string join = "Z_" + upper(all[e].name) + "_" + upper(all[e].relationships[r].name);
            // The primary key starts with Z_SOURCE, so it serves lookups from the owner and also
            // keeps a link from being stored twice. Lookups by Z_TARGET, from the other side, need
            // the separate index.
            if (!db->exec("CREATE TABLE IF NOT EXISTS " + sqlName(join) +
                          " (Z_SOURCE INTEGER NOT NULL, Z_TARGET INTEGER NOT NULL, PRIMARY KEY (Z_SOURCE, Z_TARGET))") ||
                !db->exec("CREATE INDEX IF NOT EXISTS " + sqlName(join + "_Z_TARGET_INDEX") + " ON " + sqlName(join) +
                          " (Z_TARGET)")) {
                return false;
            }
        }
        auto max = db->prepare("SELECT IFNULL(MAX(Z_PK), 0) FROM " + sqlName(info.table));
        if (!max || !max->step()) return false;
        std::lock_guard lock(keys->mutex);
        auto& next = keys->next[e];
        // Never lowers a counter. With 41 as the highest stored key, a fresh counter goes from 1
        // to 42; if another coordinator of this file has already moved it to 51 for records not
        // saved yet, it stays at 51. An empty table gives 0 + 1 = 1.
        next = std::max(next, max->columnInt64(0) + 1);
    }
    return true;
}

bool PersistentStoreCoordinator::addSQLiteStore(const std::string& path, Error* error) {
    std::lock_guard lock(impl_->mutex);
    if (impl_->db) {
        setError(error, storeError(kObjectStoreNoStoreError, "the coordinator has a store already"));
        return false;
    }
    Error openError;
    auto db = sqlite::Database::open(path, &openError);
    if (!db) {
        setError(error, openError);
        return false;
    }
    impl_->db = std::move(db);
    // Has to come before createSchema(), which raises these counters.
    impl_->keys = allocatorFor(path, impl_->entities.size());
    if (!impl_->db->begin() || !impl_->createSchema() || !impl_->db->commit()) {
        // The error is copied before the rollback, as running another statement may replace the
        // connection's last error. The fields are then cleared so that hasStore() is false again
        // and another addSQLiteStore call can be made.
        setError(error, impl_->db->lastError());
        impl_->db->rollback();
        impl_->db.reset();
        impl_->keys.reset();
        impl_->storeId.clear();
        return false;
    }
    impl_->path = path;
    return true;
}

bool PersistentStoreCoordinator::hasStore() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->db != nullptr;
}

std::string PersistentStoreCoordinator::storePath() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->path;
}

std::string PersistentStoreCoordinator::storeIdentifier() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->storeId;
}

// --- Records

struct ManagedObject::Relation {
    // Up to this many keys are searched in place; past it the index holds them as well.
    static constexpr std::size_t kSearchedInPlace = 16;

    // While this is false, empty `keys` means "not read yet", not "no links". loadRelation sets
    // it; a new record starts with it true.
    bool loaded = false;
    std::vector<std::int64_t> keys;          // current, in order
    std::unordered_set<std::int64_t> index;  // the same keys while there are more than kSearchedInPlace
    // save() writes the difference between this and `keys`: keys only in `keys` are inserted, keys
    // only here are deleted.
    std::vector<std::int64_t> stored;        // as the store holds them

    bool contains(std::int64_t key) const {
        if (keys.size() <= kSearchedInPlace) return std::find(keys.begin(), keys.end(), key) != keys.end();
        return index.count(key) != 0;
    }
    // Keeps each key once and in the order added. The 17th key is the first to need the index,
    // which is empty at that point and takes in all 17; later keys are inserted one by one.
    void add(std::int64_t key) {
        if (contains(key)) return;
        keys.push_back(key);
        if (keys.size() <= kSearchedInPlace) return;
        if (index.empty()) {
            index.insert(keys.begin(), keys.end());
        } else {
            index.insert(key);
        }
    }
    void remove(std::int64_t key) {
        if (!contains(key)) return;
        std::erase(keys, key);
        // Going from 17 keys back to 16 must empty the index. add() takes an empty index as the
        // sign to fill it from `keys`, so leftovers would make it miss the keys added in between.
        if (keys.size() <= kSearchedInPlace) {
            index.clear();
        } else {
            index.erase(key);
        }
    }
    void clear() {
        keys.clear();
        index.clear();
    }
};

ManagedObject::ManagedObject() = default;
ManagedObject::~ManagedObject() = default;

bool ManagedObject::isInserted() const { return flags_ & kInserted; }
bool ManagedObject::isUpdated() const { return flags_ & kUpdated; }
bool ManagedObject::isDeleted() const { return flags_ & kDeleted; }

const Value& ManagedObject::valueForKey(std::string_view key) const {
    const int index = entity_ ? entity_->attributeIndex(key) : -1;
    // The reference leads into the record's own values, so setting that attribute changes what it
    // shows. An unknown key, or a record without an entity, gives the shared null.
    return index < 0 ? Value::null() : values_[static_cast<std::size_t>(index)];
}

// --- Context

struct ManagedObjectContext::State {
    // Nothing here has a lock of its own, unlike the store behind the coordinator, so a context
    // must not be used from two threads at once.
    std::shared_ptr<PersistentStoreCoordinator> coordinator;
    // Weak, so that a record without changes can go once its users drop it. Entries that have
    // expired stay until the next save sweeps them, which is why each lookup has to lock the
    // pointer and test it.
    std::unordered_map<StoreKey, std::weak_ptr<ManagedObject>, StoreKeyHash> registered;
    // Pending inserts in insert order (their sequences rise); a forgotten one leaves an empty slot
    // until the slots are mostly empty.
    struct Inserts {
        // Kept sorted by sequence because sequences rise and slots are appended. after() and
        // find() depend on that for their binary searches, so an erased insert is emptied in place
        // and not moved.
        std::vector<std::pair<std::uint64_t, std::shared_ptr<ManagedObject>>> slots;
        std::size_t live = 0;

        bool empty() const { return live == 0; }
        std::size_t size() const { return live; }
        void add(std::uint64_t sequence, std::shared_ptr<ManagedObject> object) {
            slots.emplace_back(sequence, std::move(object));
            ++live;
        }
        // The first slot of a later sequence.
        auto after(std::uint64_t sequence) const {
            return std::upper_bound(slots.begin(), slots.end(), sequence,
                                    [](std::uint64_t value, const auto& slot) { return value < slot.first; });
        }
        // The insert of that sequence; null when there is none (or no more).
        const std::shared_ptr<ManagedObject>* find(std::uint64_t sequence) const {
            // An emptied slot still has its sequence, so the last test tells a forgotten insert
            // from a pending one.
            const auto it = std::lower_bound(slots.begin(), slots.end(), sequence,
                                             [](const auto& slot, std::uint64_t value) { return slot.first < value; });
            return it != slots.end() && it->first == sequence && it->second ? &it->second : nullptr;
        }
        void erase(std::uint64_t sequence) {
            auto* slot = const_cast<std::shared_ptr<ManagedObject>*>(find(sequence));
            if (!slot) return;
            slot->reset();
            --live;
            // Compacts when under about half of the slots are in use, so erasing many inserts does
            // not shift the vector each time. With 40 slots, 12 live ones give a limit of 2 * 12 +
            // 16 = 40 and nothing happens; at 11 the limit is 38 and the empty slots go. Order is
            // kept.
            if (slots.size() > 2 * live + 16) std::erase_if(slots, [](const auto& entry) { return !entry.second; });
        }
        void clear() {
            slots.clear();
            live = 0;
        }
    };
    Inserts inserted;
    // Strong here and in `deleted`, so that a change survives until the save even when the caller
    // has let go of the record.
    std::unordered_map<StoreKey, std::shared_ptr<ManagedObject>, StoreKeyHash> updated;
    std::unordered_map<StoreKey, std::shared_ptr<ManagedObject>, StoreKeyHash> deleted;
    // Starts at 1 so that `through` = 0 can mean that no insert is indexed yet. reset() does not
    // set it back.
    std::uint64_t nextSequence = 1;
    // Pending inserts by value, per (entity, attribute), made by the first fetch on that attribute and
    // brought up to date by the next ones: inserts after `through` are taken in then, with the values
    // they have by that time; a value set on an insert already taken in adds an entry at once.
    // Entries may be stale and are checked on use.
    struct PendingIndex {
        std::unordered_multimap<std::size_t, std::uint64_t> bySequence;   // value hash to insert sequence
        std::uint64_t through = 0;                                        // inserts up to here are in
    };
    std::map<std::pair<int, int>, PendingIndex> pendingIndexes;
    // Set while executeFetchRequests holds the store's lock and its read transaction.
    bool inReadBatch = false;

    PersistentStoreCoordinator::Impl& store() const { return *coordinator->impl_; }
    StoreKey keyOf(const ManagedObject& object) const { return {object.entityIndex_, object.objectID_.primaryKey()}; }
};

std::shared_ptr<ManagedObjectContext> ManagedObjectContext::create(std::shared_ptr<PersistentStoreCoordinator> coordinator) {
    std::shared_ptr<ManagedObjectContext> context(new ManagedObjectContext());
    context->s_ = std::make_unique<State>();
    context->s_->coordinator = std::move(coordinator);
    return context;
}

ManagedObjectContext::~ManagedObjectContext() = default;

const std::shared_ptr<PersistentStoreCoordinator>& ManagedObjectContext::persistentStoreCoordinator() const {
    return s_->coordinator;
}

namespace {

// Friends' helpers live in the classes; these only read what both sides expose.
std::shared_ptr<ManagedObject> makeRecord(const EntityDescription& entity) {
    // A factory may supply a subclass; with no factory, or one that returns null, a plain record
    // is used.
    auto object = entity.recordFactory ? entity.recordFactory() : nullptr;
    return object ? object : std::make_shared<ManagedObject>();
}

}  // namespace

// The record gets its final id at once but touches no table until save(). Returns null for an
// unknown entity or when no store is open.
std::shared_ptr<ManagedObject> ManagedObjectContext::insertNewObject(std::string_view entityName) {
    auto& store = s_->store();
    const int entity = store.model->entityIndex(entityName);
    std::string storeId;
    {
        // Held just long enough to check the store and copy its identifier; the key counter has
        // its own mutex.
        std::lock_guard lock(store.mutex);
        if (entity < 0 || !store.db) return nullptr;
        storeId = store.storeId;
    }
    const auto& description = store.model->entities()[static_cast<std::size_t>(entity)];
    auto object = makeRecord(description);
    // The pointer refers to the description but shares ownership of the model, so a record can
    // still be read after its context and coordinator are gone.
    object->entity_ = std::shared_ptr<const EntityDescription>(store.model, &description);
    object->entityIndex_ = entity;
    object->objectID_ = ObjectID(std::move(storeId), description.name, store.nextKey(entity));
    object->context_ = weak_from_this();
    object->values_.resize(description.attributes.size());
    for (std::size_t r = 0; r < description.relationships.size(); ++r) {
        object->relations_.push_back(std::make_unique<ManagedObject::Relation>());
        // The store can hold no links for a new key, so the relation counts as read, with nothing
        // stored. Otherwise the first use would query the join table.
        object->relations_.back()->loaded = true;
    }
    object->flags_ = kInserted;
    object->insertSequence_ = s_->nextSequence++;
    s_->registered[s_->keyOf(*object)] = object;
    s_->inserted.add(object->insertSequence_, object);
    return object;
}

// Builds or finds the record of the row under `row` (columns: Z_PK, then the attributes).
std::shared_ptr<ManagedObject> ManagedObjectContext::materialize(int entity, const sqlite::Statement& row,
                                                                 const std::string& storeId) {
    // Needs the store's mutex held and the row to come from one of this entity's selects. It does
    // not move or reset the statement; the caller does.
    const StoreKey key{entity, row.columnInt64(0)};
    if (auto it = s_->registered.find(key); it != s_->registered.end()) {
        // The live record wins and the row's values are ignored. This keeps unsaved changes and
        // gives everyone in the context the same object for a key.
        if (auto object = it->second.lock()) return object;
    }
    auto& store = s_->store();
    const auto& description = store.model->entities()[static_cast<std::size_t>(entity)];
    auto object = makeRecord(description);
    object->entity_ = std::shared_ptr<const EntityDescription>(store.model, &description);
    object->entityIndex_ = entity;
    object->objectID_ = ObjectID(storeId, description.name, key.pk);
    object->context_ = weak_from_this();
    object->values_.reserve(description.attributes.size());
    for (std::size_t a = 0; a < description.attributes.size(); ++a) {
        object->values_.push_back(readColumn(row, static_cast<int>(a) + 1, description.attributes[a].type));
    }
    for (std::size_t r = 0; r < description.relationships.size(); ++r) {
        // Relations start unread and are queried at their first use.
        object->relations_.push_back(std::make_unique<ManagedObject::Relation>());
    }
    s_->registered[key] = object;
    return object;
}

// Builds the answer in three layers: rows from the store, minus records deleted here or changed so
// that they no longer match; records changed here that match only now; then pending inserts. An
// empty result is a success, while nullopt means an error.
std::optional<std::vector<std::shared_ptr<ManagedObject>>> ManagedObjectContext::executeFetchRequest(
    const FetchRequest& request, Error* error) {
    auto& store = s_->store();
    const int entity = store.model->entityIndex(request.entityName);
    const EntityDescription* description = entity < 0 ? nullptr : &store.model->entities()[static_cast<std::size_t>(entity)];
    const int attribute = description && request.attribute ? description->attributeIndex(*request.attribute) : -1;
    if (!description || (request.attribute && attribute < 0)) {
        setError(error, storeError(kObjectStoreUnknownEntityError, "unknown entity or attribute"));
        return std::nullopt;
    }
    // The request's own value when the attribute keeps it as it is (binary and text keys are not copied).
    Value converted;
    // Every branch names an existing object, so the reference binds without a copy; `converted` is
    // declared outside because it must outlive the expression. A value that the attribute cannot
    // hold becomes null, and the fetch then asks for records without a value.
    const Value& value = attribute < 0 ? converted
                         : keptAsIs(description->attributes[static_cast<std::size_t>(attribute)].type, request.value)
                             ? request.value
                             : (converted = coerce(description->attributes[static_cast<std::size_t>(attribute)].type,
                                                   request.value));
    const auto matches = [&](const ManagedObject& object) {
        return attribute < 0 || object.values_[static_cast<std::size_t>(attribute)] == value;
    };

    std::vector<std::shared_ptr<ManagedObject>> found;
    std::unordered_set<std::int64_t> seen;
    {
        std::unique_lock lock(store.mutex, std::defer_lock);
        // Inside executeFetchRequests this thread already holds the mutex, and locking it again
        // would hang.
        if (!s_->inReadBatch) lock.lock();
        if (!store.db) {
            setError(error, storeError(kObjectStoreNoStoreError, "no store"));
            return std::nullopt;
        }
        const EntityInfo& info = store.entities[static_cast<std::size_t>(entity)];
        const std::string& sql = attribute < 0 ? info.selectAllSql
                                 : value.isNull() ? info.selectNullSql[static_cast<std::size_t>(attribute)]
                                                  : info.selectEqualSql[static_cast<std::size_t>(attribute)];
        sqlite::Statement* stmt = store.db->cached(sql);
        // `value` outlives the statement's run: it is reset below.
        if (!stmt || (attribute >= 0 && !value.isNull() && !stmt->bindInPlace(1, value))) {
            setError(error, store.db->lastError());
            return std::nullopt;
        }
        const std::string& storeId = store.storeId;   // the store's lock is held
        while (stmt->step()) {
            const StoreKey key{entity, stmt->columnInt64(0)};
            // Tested before materialize, so that a record awaiting deletion is not looked up or
            // built again.
            if (s_->deleted.count(key)) continue;
            auto object = materialize(entity, *stmt, storeId);
            // Noted even if the record is skipped below, so that the pass over `updated` does not
            // look at it again or add it twice.
            seen.insert(key.pk);
            // A change made here and not saved yet decides.
            if ((object->flags_ & kUpdated) && !matches(*object)) continue;
            found.push_back(std::move(object));
        }
        const bool failed = stmt->failed();
        // Needed on failure as well: the statement stays in the connection's cache and still
        // refers to the bytes of `value` until it is reset.
        stmt->reset();
        if (failed) {
            setError(error, store.db->lastError());
            return std::nullopt;
        }
    }
    // Records changed here that match now but did not in the store.
    if (attribute >= 0) {
        // Without an attribute this pass is not needed, since a select of all rows brings in
        // updated records whatever their values are.
        bool added = false;
        for (const auto& [key, object] : s_->updated) {
            if (key.entity != entity || seen.count(key.pk) || !matches(*object)) continue;
            found.push_back(object);
            added = true;
        }
        if (added) {
            // The map has no useful order, so the list is sorted again by primary key, the order
            // the selects use. Inserts are appended later and are not part of this sort.
            std::sort(found.begin(), found.end(),
                      [](const auto& a, const auto& b) { return a->objectID_.primaryKey() < b->objectID_.primaryKey(); });
        }
    }
    // Pending inserts, in insert order.
    if (attribute < 0) {
        for (const auto& [sequence, object] : s_->inserted.slots) {
            if (object && object->entityIndex_ == entity) found.push_back(object);
        }
    } else if (!s_->inserted.empty()) {
        auto& pending = s_->pendingIndexes[{entity, attribute}];
        auto& index = pending.bySequence;
        // Takes in just the inserts that came after the last fetch on this attribute, so a run of
        // alternating inserts and fetches does not scan all of them each time.
        for (auto it = s_->inserted.after(pending.through); it != s_->inserted.slots.end(); ++it) {
            if (it->second && it->second->entityIndex_ == entity) {
                index.emplace(valueHash(it->second->values_[static_cast<std::size_t>(attribute)]), it->first);
            }
        }
        // After four inserts from a new context nextSequence is 5, so `through` becomes 4 and the
        // next fetch starts at sequence 5. It also moves past inserts of other entities, which
        // this index does not need.
        pending.through = s_->nextSequence - 1;
        std::vector<std::uint64_t> sequences;
        const auto [first, last] = index.empty() ? std::pair(index.end(), index.end()) : index.equal_range(valueHash(value));
        for (auto it = first; it != last; ++it) sequences.push_back(it->second);
        std::sort(sequences.begin(), sequences.end());
        // An insert can be listed twice under one hash: setting A, then B, then A again adds a
        // second entry for A. Sorting restores insert order and makes duplicates neighbours for
        // unique() to drop.
        sequences.erase(std::unique(sequences.begin(), sequences.end()), sequences.end());
        for (const std::uint64_t sequence : sequences) {
            const auto* object = s_->inserted.find(sequence);
            // Weeds out entries for values since replaced, hash collisions and inserts that have
            // been forgotten.
            if (object && (*object)->entityIndex_ == entity && matches(**object)) found.push_back(*object);
        }
    }
    return found;
}

// Answers the requests in order, one result each; a failed one gives nullopt and the others still
// run. They share `error`, so it holds the last failure.
std::vector<std::optional<std::vector<std::shared_ptr<ManagedObject>>>> ManagedObjectContext::executeFetchRequests(
    const std::vector<FetchRequest>& requests, Error* error) {
    std::vector<std::optional<std::vector<std::shared_ptr<ManagedObject>>>> results;
    results.reserve(requests.size());
    auto& store = s_->store();
    std::lock_guard lock(store.mutex);
    // One read transaction instead of one a statement; nothing else uses the connection meanwhile.
    const bool began = store.db && store.db->exec("BEGIN");
    struct Batch {
        ManagedObjectContext::State& state;
        sqlite::Database* db;
        bool began;
        // `batch` is declared after `lock` and so is destroyed first: the transaction ends while
        // the mutex is still held, also when an exception leaves the function. If BEGIN failed or
        // there is no store, nothing is committed and `db` is not touched.
        ~Batch() {
            state.inReadBatch = false;
            if (began) db->exec("COMMIT");
        }
    } batch{*s_, store.db.get(), began};
    s_->inReadBatch = true;
    for (const auto& request : requests) results.push_back(executeFetchRequest(request, error));
    return results;
}

// Takes the store's mutex itself, so the caller must not hold it. A live record is returned
// without a query; null means deleted here, not in the store, or a failed read.
std::shared_ptr<ManagedObject> ManagedObjectContext::objectForKey(int entity, std::int64_t primaryKey) {
    const StoreKey key{entity, primaryKey};
    if (s_->deleted.count(key)) return nullptr;
    if (auto it = s_->registered.find(key); it != s_->registered.end()) {
        if (auto object = it->second.lock()) return object;
    }
    auto& store = s_->store();
    std::lock_guard lock(store.mutex);
    if (!store.db) return nullptr;
    sqlite::Statement* stmt = store.db->cached(store.entities[static_cast<std::size_t>(entity)].selectByKeySql);
    if (!stmt || !stmt->bindInt64(1, primaryKey)) return nullptr;
    std::shared_ptr<ManagedObject> object;
    if (stmt->step()) object = materialize(entity, *stmt, store.storeId);
    // Comes after materialize has copied the values, because the row is gone once the statement is
    // reset.
    stmt->reset();
    return object;
}

std::shared_ptr<ManagedObject> ManagedObjectContext::existingObjectWithID(const ObjectID& id, Error* error) {
    auto& store = s_->store();
    const int entity = store.model->entityIndex(id.entityName());
    // An id of another store or of an unknown entity gives null and leaves `error` untouched, so
    // the caller has to test the result and not just the error.
    if (entity < 0 || !id.isValid() || id.storeIdentifier() != s_->coordinator->storeIdentifier()) return nullptr;
    auto object = objectForKey(entity, id.primaryKey());
    if (!object && error) {
        std::lock_guard lock(store.mutex);
        if (store.db && store.db->lastError().code != 0) *error = store.db->lastError();
    }
    return object;
}

// Reads the keys of the related records, not the records themselves. It must run before a relation
// is changed: the keys present at its end are taken as stored, so a link added earlier would look
// saved and never be written.
bool ManagedObjectContext::loadRelation(ManagedObject& object, int relation) {
    auto& rel = *object.relations_[static_cast<std::size_t>(relation)];
    if (rel.loaded) return true;
    auto& store = s_->store();
    std::lock_guard lock(store.mutex);
    if (!store.db) return false;
    const RelationInfo& info = store.entities[static_cast<std::size_t>(object.entityIndex_)].relations[static_cast<std::size_t>(relation)];
    sqlite::Statement* stmt = store.db->cached(info.selectSql);
    if (!stmt || !stmt->bindInt64(1, object.objectID_.primaryKey())) return false;
    while (stmt->step()) rel.add(stmt->columnInt64(0));
    const bool failed = stmt->failed();
    stmt->reset();
    if (failed) {
        // A partly read list must not remain, or the next attempt would add to it.
        rel.clear();
        return false;
    }
    rel.stored = rel.keys;
    rel.loaded = true;
    return true;
}

void ManagedObjectContext::markUpdated(ManagedObject& object) {
    // An insert is written whole at the save, so it needs no update of its own, and a deleted
    // record is past changing.
    if (object.flags_ & (kInserted | kDeleted)) return;
    object.flags_ |= kUpdated;
    // shared_from_this requires the record to be owned by a shared_ptr, as those from makeRecord
    // are.
    s_->updated[s_->keyOf(object)] = object.shared_from_this();
}

// Takes the record out of the context without touching the store. The caller must hold its own
// reference, because the erases can drop the last one the context has while `object` is still in
// use below.
void ManagedObjectContext::forget(ManagedObject& object) {
    const StoreKey key = s_->keyOf(object);
    s_->registered.erase(key);
    s_->updated.erase(key);
    s_->deleted.erase(key);
    if (object.flags_ & kInserted) s_->inserted.erase(object.insertSequence_);
    object.flags_ = 0;
    object.context_.reset();
}

void ManagedObjectContext::deleteObject(const std::shared_ptr<ManagedObject>& object) {
    // Also ignores records of another context, ones already detached, and a second delete.
    if (!object || object->context_.lock().get() != this || (object->flags_ & kDeleted)) return;
    auto& store = s_->store();
    const auto& relations = store.entities[static_cast<std::size_t>(object->entityIndex_)].relations;
    // The related records drop it; the store's join rows go with its row at the save.
    for (std::size_t r = 0; r < relations.size(); ++r) {
        if (!loadRelation(*object, static_cast<int>(r))) continue;
        for (const std::int64_t key : object->relations_[r]->keys) {
            auto it = s_->registered.find({relations[r].destination, key});
            // Only records alive in this context need the change; others read their links from the
            // store when they are next used.
            auto other = it == s_->registered.end() ? nullptr : it->second.lock();
            if (!other) continue;
            auto& inverse = *other->relations_[static_cast<std::size_t>(relations[r].inverse)];
            if (!inverse.loaded) continue;
            inverse.remove(object->objectID_.primaryKey());
            // Taken out of `stored` too, so that saving the other record does not issue a delete
            // for a link that deleteAllSql removes together with this record.
            std::erase(inverse.stored, object->objectID_.primaryKey());
            markUpdated(*other);
        }
    }
    // The store has never seen this record, so there is no row to delete and it can leave at once.
    if (object->flags_ & kInserted) {
        forget(*object);
        return;
    }
    const StoreKey key = s_->keyOf(*object);
    // A record is pending in one place only; an update left here would be written just before the
    // delete.
    s_->updated.erase(key);
    object->flags_ = kDeleted;
    s_->deleted[key] = object;
}

bool ManagedObjectContext::hasChanges() const {
    return !s_->inserted.empty() || !s_->updated.empty() || !s_->deleted.empty();
}

bool ManagedObjectContext::save(Error* error) {
    if (!hasChanges()) return true;
    auto& store = s_->store();
    Array insertedIds, updatedIds, deletedIds;
    {
        std::lock_guard lock(store.mutex);
        if (!store.db) {
            setError(error, storeError(kObjectStoreNoStoreError, "no store"));
            return false;
        }
        sqlite::Database& db = *store.db;
        // Each statement of this save is found in the connection's cache once, not once a row.
        std::unordered_map<const std::string*, sqlite::Statement*> statements;
        // Keyed by the address of the SQL text, which is cheaper than hashing the text. It works
        // because the strings sit in `entities`, which does not change during a save. On later
        // uses the statement is reset first, as it must be before it is bound again.
        const auto statement = [&](const std::string& sql) -> sqlite::Statement* {
            auto [it, added] = statements.try_emplace(&sql, nullptr);
            if (added) {
                it->second = db.cached(sql);
            } else if (it->second) {
                it->second->reset();
            }
            return it->second;
        };
        // A statement on one or two keys.
        const auto writeKeys = [&](const std::string& sql, std::int64_t first, std::optional<std::int64_t> second) {
            sqlite::Statement* stmt = statement(sql);
            if (!stmt || !stmt->bindInt64(1, first) || (second && !stmt->bindInt64(2, *second))) return false;
            stmt->step();
            return !stmt->failed();
        };
        // The records' values stay untouched until the statement has run.
        const auto writeValues = [&](sqlite::Statement& stmt, const ManagedObject& object, int first) {
            for (std::size_t a = 0; a < object.values_.size(); ++a) {
                if (!stmt.bindInPlace(first + static_cast<int>(a), object.values_[a])) return false;
            }
            return true;
        };
        const auto writeRelations = [&](const ManagedObject& object) {
            const auto& relations = store.entities[static_cast<std::size_t>(object.entityIndex_)].relations;
            for (std::size_t r = 0; r < relations.size(); ++r) {
                const auto& rel = *object.relations_[r];
                // Just one side writes, or each link would be handled twice. Adding or removing a
                // link marks both records as changed, so the owner is reached from whichever side
                // the change came. A relation never read here cannot have changed here.
                if (!relations[r].owner || !rel.loaded) continue;
                if (rel.stored.empty()) {   // a new record's links: all of them are new
                    for (const std::int64_t key : rel.keys) {
                        if (!writeKeys(relations[r].insertSql, object.objectID_.primaryKey(), key)) return false;
                    }
                    continue;
                }
                // With keys 1, 2, 3 now and 2, 3, 4 stored, this inserts the link to 1 and deletes
                // the link to 4; 2 and 3 are left as they are. The set keeps the comparison fast
                // for long lists.
                const std::unordered_set<std::int64_t> stored(rel.stored.begin(), rel.stored.end());
                for (const std::int64_t key : rel.keys) {
                    if (!stored.count(key) && !writeKeys(relations[r].insertSql, object.objectID_.primaryKey(), key)) {
                        return false;
                    }
                }
                for (const std::int64_t key : rel.stored) {
                    if (!rel.contains(key) && !writeKeys(relations[r].deleteSql, object.objectID_.primaryKey(), key)) {
                        return false;
                    }
                }
            }
            return true;
        };
        // All or nothing: any false return leaves the transaction open for the rollback below. The
        // records are only read here, so after a failure the changes are still pending and save()
        // can be called again.
        const auto run = [&]() {
            if (!db.begin()) return false;
            for (const auto& [sequence, object] : s_->inserted.slots) {
                if (!object) continue;
                const EntityInfo& info = store.entities[static_cast<std::size_t>(object->entityIndex_)];
                sqlite::Statement* stmt = statement(info.insertSql);
                if (!stmt || !stmt->bindInt64(1, object->objectID_.primaryKey()) || !writeValues(*stmt, *object, 2)) {
                    return false;
                }
                stmt->step();
                if (stmt->failed() || !writeRelations(*object)) return false;
            }
            for (const auto& [key, object] : s_->updated) {
                const EntityInfo& info = store.entities[static_cast<std::size_t>(key.entity)];
                // A record whose links alone changed skips the row update. With two attributes the
                // values take parameters 1 and 2 and the key takes 3.
                if (object->valuesChanged_ && !info.updateSql.empty()) {
                    sqlite::Statement* stmt = statement(info.updateSql);
                    if (!stmt || !writeValues(*stmt, *object, 1) ||
                        !stmt->bindInt64(static_cast<int>(object->values_.size()) + 1, key.pk)) {
                        return false;
                    }
                    stmt->step();
                    if (stmt->failed()) return false;
                }
                if (!writeRelations(*object)) return false;
            }
            // The row goes along with its links, from either side of each relation, including
            // links to records this context has not loaded.
            for (const auto& [key, object] : s_->deleted) {
                const EntityInfo& info = store.entities[static_cast<std::size_t>(key.entity)];
                if (!writeKeys(info.deleteSql, key.pk, std::nullopt)) return false;
                for (const auto& relation : info.relations) {
                    if (!writeKeys(relation.deleteAllSql, key.pk, std::nullopt)) return false;
                }
            }
            return db.commit();
        };
        if (!run()) {
            // Copied before the rollback, which may replace the connection's last error.
            setError(error, db.lastError());
            db.rollback();
            return false;
        }
    }
    // Written: the pending state becomes the stored state.
    const auto settle = [](ManagedObject& object) {
        object.flags_ = 0;
        object.valuesChanged_ = false;
        for (auto& rel : object.relations_) {
            // What is now in memory is what the store holds, so the next save finds no difference.
            // Relations not read stay unread.
            if (rel->loaded) rel->stored = rel->keys;
        }
    };
    insertedIds.reserve(s_->inserted.size());
    updatedIds.reserve(s_->updated.size());
    deletedIds.reserve(s_->deleted.size());
    for (const auto& [sequence, object] : s_->inserted.slots) {
        if (!object) continue;
        // Ids are sent as text because the merging context may hold its own record for the same
        // key and has to look it up itself.
        insertedIds.emplace_back(object->objectID_.uriRepresentation());
        settle(*object);
    }
    for (const auto& [key, object] : s_->updated) {
        updatedIds.emplace_back(object->objectID_.uriRepresentation());
        settle(*object);
    }
    for (const auto& [key, object] : s_->deleted) {
        deletedIds.emplace_back(object->objectID_.uriRepresentation());
        s_->registered.erase(key);
        object->flags_ = 0;
        // A deleted record is cut off from the context: its values can still be read, but relation
        // calls on it find no context and do nothing.
        object->context_.reset();
    }
    s_->inserted.clear();
    s_->updated.clear();
    s_->deleted.clear();
    s_->pendingIndexes.clear();
    // Follows the clears above, since those drop the last references to some records; run earlier,
    // it would miss them.
    std::erase_if(s_->registered, [](const auto& entry) { return entry.second.expired(); });
    // Posted with the mutex released and the pending state empty, so an observer can merge into
    // another context of the same coordinator, which locks that mutex, or use this context again.
    NotificationCenter::defaultCenter().post(kManagedObjectContextDidSaveNotification, this,
                                             Dictionary{{kInsertedObjectsKey, std::move(insertedIds)},
                                                        {kUpdatedObjectsKey, std::move(updatedIds)},
                                                        {kDeletedObjectsKey, std::move(deletedIds)}});
    return true;
}

// Brings another context's save into the records alive here. Inserted ids are not handled, as a
// new record is found by the next fetch. Entries that do not parse, or belong to another store or
// an unknown entity, are skipped.
void ManagedObjectContext::mergeChangesFromContextDidSaveNotification(const Notification& notification) {
    if (notification.object == this) return;
    auto& store = s_->store();
    const std::string storeId = s_->coordinator->storeIdentifier();
    const auto each = [&](const char* key, const std::function<void(const StoreKey&)>& fn) {
        const Array* ids = notification.userInfo.at(key).asArray();
        if (!ids) return;
        for (const Value& value : *ids) {
            const auto text = value.asText();
            const auto id = text ? ObjectID::fromURIRepresentation(*text) : std::nullopt;
            if (!id || id->storeIdentifier() != storeId) continue;
            const int entity = store.model->entityIndex(id->entityName());
            if (entity >= 0) fn(StoreKey{entity, id->primaryKey()});
        }
    };
    // A record deleted elsewhere goes even if it has changes here; forget() drops those with it.
    each(kDeletedObjectsKey, [&](const StoreKey& key) {
        auto it = s_->registered.find(key);
        if (auto object = it == s_->registered.end() ? nullptr : it->second.lock()) forget(*object);
    });
    each(kUpdatedObjectsKey, [&](const StoreKey& key) {
        auto it = s_->registered.find(key);
        auto object = it == s_->registered.end() ? nullptr : it->second.lock();
        // Changes of this context stand.
        if (!object || object->flags_ != 0) return;
        std::lock_guard lock(store.mutex);
        if (!store.db) return;
        const auto& description = store.model->entities()[static_cast<std::size_t>(key.entity)];
        sqlite::Statement* stmt = store.db->cached(store.entities[static_cast<std::size_t>(key.entity)].selectByKeySql);
        if (!stmt || !stmt->bindInt64(1, key.pk)) return;
        if (stmt->step()) {
            for (std::size_t a = 0; a < description.attributes.size(); ++a) {
                // Written directly, not through setValueForKey, which would mark the record as
                // changed and have it saved again.
                object->values_[a] = readColumn(*stmt, static_cast<int>(a) + 1, description.attributes[a].type);
            }
        }
        stmt->reset();
        // A fresh relation is unread, so the links are queried again at their next use. Dropping
        // the old lists loses no edit, because only records without pending changes get this far.
        for (auto& rel : object->relations_) *rel = ManagedObject::Relation();
    });
}

// Drops all unsaved changes. Records still held by callers keep the values they have in memory but
// lose their context, so later edits to them reach no store. The detaching has to come before the
// maps are cleared, as `registered` is the way to find them.
void ManagedObjectContext::reset() {
    for (auto& [key, weak] : s_->registered) {
        if (auto object = weak.lock()) {
            object->flags_ = 0;
            object->context_.reset();
        }
    }
    s_->registered.clear();
    s_->inserted.clear();
    s_->updated.clear();
    s_->deleted.clear();
    s_->pendingIndexes.clear();
}

// --- Record operations through the context

void ManagedObject::setValueForKey(std::string_view key, Value value) {
    const int index = entity_ ? entity_->attributeIndex(key) : -1;
    if (index < 0 || (flags_ & kDeleted)) return;
    const auto& attribute = entity_->attributes[static_cast<std::size_t>(index)];
    Value stored = coerce(attribute.type, std::move(value));
    Value& slot = values_[static_cast<std::size_t>(index)];
    // Setting the value a record already has is no change and causes no write. The kind is
    // compared as well, so that going from one kind to another counts as a change.
    if (slot == stored && slot.type() == stored.type()) return;
    slot = std::move(stored);
    auto context = context_.lock();
    // A record that has left its context still takes the value in memory, but nothing records it
    // for a save.
    if (!context) return;
    if (flags_ & kInserted) {
        auto it = context->s_->pendingIndexes.find({entityIndex_, index});
        // With `through` at 4, insert 3 is already indexed, so its new value is added now; the
        // entry for its old value stays and is rejected when a fetch checks it. Insert 5 needs
        // nothing, as the next fetch reads the value it has then.
        if (it != context->s_->pendingIndexes.end() && insertSequence_ <= it->second.through) {
            it->second.bySequence.emplace(valueHash(slot), insertSequence_);
        }
        return;
    }
    valuesChanged_ = true;
    context->markUpdated(*this);
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObject::relatedObjects(std::string_view relationship) const {
    std::vector<std::shared_ptr<ManagedObject>> out;
    const int index = entity_ ? entity_->relationshipIndex(relationship) : -1;
    auto context = context_.lock();
    if (index < 0 || !context) return out;
    auto& self = const_cast<ManagedObject&>(*this);
    // An unreadable relation gives the same empty list as one without links. The const_cast is
    // there because the first read fills in the keys, which does not alter the record's content.
    if (!context->loadRelation(self, index)) return out;
    const int destination = context->s_->store().entities[static_cast<std::size_t>(entityIndex_)]
                                .relations[static_cast<std::size_t>(index)].destination;
    // A copy, so that the loop does not depend on the relation staying as it is while records are
    // being built.
    const std::vector<std::int64_t> keys = relations_[static_cast<std::size_t>(index)]->keys;
    for (const std::int64_t key : keys) {
        // Keys whose record is deleted here or no longer in the store are left out, so the result
        // can be shorter than the key list.
        if (auto object = context->objectForKey(destination, key)) out.push_back(std::move(object));
    }
    return out;
}

void ManagedObject::addRelatedObject(std::string_view relationship, const std::shared_ptr<ManagedObject>& object) {
    const int index = entity_ ? entity_->relationshipIndex(relationship) : -1;
    auto context = context_.lock();
    // Both records have to belong to this same context and neither may be deleted, since the link
    // is entered in both of them and saved through it.
    if (index < 0 || !context || !object || object->context_.lock() != context || ((flags_ | object->flags_) & kDeleted)) {
        return;
    }
    const RelationInfo& info = context->s_->store().entities[static_cast<std::size_t>(entityIndex_)].relations[static_cast<std::size_t>(index)];
    if (object->entityIndex_ != info.destination) return;
    // Both sides are read before either is changed, so a failed read leaves the pair consistent,
    // and the new link does not end up among the stored ones.
    if (!context->loadRelation(*this, index) || !context->loadRelation(*object, info.inverse)) return;
    auto& mine = *relations_[static_cast<std::size_t>(index)];
    // A link that exists already must not mark the records as changed, or a repeated call would
    // cause an empty save and a notification.
    if (mine.contains(object->objectID_.primaryKey())) return;
    mine.add(object->objectID_.primaryKey());
    object->relations_[static_cast<std::size_t>(info.inverse)]->add(objectID_.primaryKey());
    // Both are marked because only the owner writes the join row, and either of the two may be the
    // owner.
    context->markUpdated(*this);
    context->markUpdated(*object);
}

void ManagedObject::removeRelatedObject(std::string_view relationship, const std::shared_ptr<ManagedObject>& object) {
    const int index = entity_ ? entity_->relationshipIndex(relationship) : -1;
    auto context = context_.lock();
    if (index < 0 || !context || !object || object->context_.lock() != context) return;
    const RelationInfo& info = context->s_->store().entities[static_cast<std::size_t>(entityIndex_)].relations[static_cast<std::size_t>(index)];
    if (object->entityIndex_ != info.destination) return;
    // Loading first matters here as well: a link that is in the store but not yet read would look
    // absent, and the call would return without removing it.
    if (!context->loadRelation(*this, index) || !context->loadRelation(*object, info.inverse)) return;
    auto& mine = *relations_[static_cast<std::size_t>(index)];
    if (!mine.contains(object->objectID_.primaryKey())) return;
    // The key stays in `stored`, and its absence from `keys` is what makes the next save delete
    // the join row. A link added and removed between two saves is in neither list and writes
    // nothing.
    mine.remove(object->objectID_.primaryKey());
    object->relations_[static_cast<std::size_t>(info.inverse)]->remove(objectID_.primaryKey());
    context->markUpdated(*this);
    context->markUpdated(*object);
}

}  // namespace platform::store
