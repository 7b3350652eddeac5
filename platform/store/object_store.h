// A small object store on SQLite: a model of entities with typed attributes and to-many relations
// with inverses, records with stable object ids, and a context that sees its own pending inserts,
// changes and deletes, saves them in one transaction and then posts a did-save notification.
//
// One store is one SQLite file in write-ahead-log mode ("<path>-wal" beside it while it is open).
// A coordinator holds the connection and may be shared by contexts of several threads; a context
// and its records belong to the one thread or serial queue that drives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

namespace platform {
struct Notification;
namespace sqlite {
class Statement;
}
}  // namespace platform

namespace platform::store {

// The error domain of the store; codes are SQLite's result codes, or the ones below.
inline constexpr const char* kObjectStoreErrorDomain = "ObjectStoreErrorDomain";
inline constexpr std::int64_t kObjectStoreNoStoreError = 1000;         // the coordinator has no store
inline constexpr std::int64_t kObjectStoreUnknownEntityError = 1001;   // no such entity or attribute

// Posted on the saving thread after a successful save that wrote something; object: the saving
// context (ManagedObjectContext*). The three keys hold arrays of object-id URIs (text).
inline constexpr const char* kManagedObjectContextDidSaveNotification = "NSManagedObjectContextDidSaveNotification";
inline constexpr const char* kInsertedObjectsKey = "inserted";
inline constexpr const char* kUpdatedObjectsKey = "updated";
inline constexpr const char* kDeletedObjectsKey = "deleted";

enum class AttributeType { Integer16, Integer32, Integer64, Boolean, Double, String, Binary, Date };

struct AttributeDescription {
    std::string name;
    AttributeType type = AttributeType::String;
    bool indexed = false;   // an index for fetches by equality
};

// A to-many relation; its inverse is the named to-many relation of the destination entity.
struct RelationshipDescription {
    std::string name;
    std::string destinationEntity;
    std::string inverseName;
};

class ManagedObject;

struct EntityDescription {
    std::string name;
    std::vector<AttributeDescription> attributes;         // in declared order
    std::vector<RelationshipDescription> relationships;
    // Makes the record class of the entity; a plain ManagedObject when empty.
    std::function<std::shared_ptr<ManagedObject>()> recordFactory;

    // Position of the attribute or relation; -1 when the entity has none of that name.
    int attributeIndex(std::string_view attribute) const;
    int relationshipIndex(std::string_view relationship) const;
};

class ManagedObjectModel {
public:
    // Checks that every relation's destination and inverse exist and name each other; a model that
    // does not is a programming error (asserted; the relation is then dropped).
    ManagedObjectModel(std::string name, std::vector<EntityDescription> entities);

    const std::string& name() const { return name_; }
    const std::vector<EntityDescription>& entities() const { return entities_; }
    const EntityDescription* entity(std::string_view name) const;   // nullptr when unknown
    int entityIndex(std::string_view name) const;                    // -1 when unknown

private:
    std::string name_;
    std::vector<EntityDescription> entities_;
};

// The identity of one record: its store, entity and primary key. Given at insert and kept by the
// record for good, across saves and launches.
class ObjectID {
public:
    ObjectID() = default;
    ObjectID(std::string storeIdentifier, std::string entityName, std::int64_t primaryKey);

    bool isValid() const { return primaryKey_ > 0; }
    const std::string& storeIdentifier() const { return store_; }
    const std::string& entityName() const { return entity_; }
    std::int64_t primaryKey() const { return primaryKey_; }

    // "x-objectstore://<store identifier>/<entity>/p<primary key>", and back (nullopt for other text).
    std::string uriRepresentation() const;
    static std::optional<ObjectID> fromURIRepresentation(std::string_view uri);

    friend bool operator==(const ObjectID&, const ObjectID&) = default;
    friend auto operator<=>(const ObjectID&, const ObjectID&) = default;

private:
    std::string store_;
    std::string entity_;
    std::int64_t primaryKey_ = 0;
};

struct ObjectIDHash {
    std::size_t operator()(const ObjectID& id) const;
};

class ManagedObjectContext;
class PersistentStoreCoordinator;

// One record. Attribute values are Values of the attribute's kind (null: no value); record classes
// derive from it and add typed accessors.
class ManagedObject : public std::enable_shared_from_this<ManagedObject> {
public:
    ManagedObject();
    virtual ~ManagedObject();
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    const ObjectID& objectID() const { return objectID_; }
    const EntityDescription& entity() const { return *entity_; }
    // The context that holds the record; null once the context is gone or reset.
    std::shared_ptr<ManagedObjectContext> managedObjectContext() const { return context_.lock(); }
    bool isInserted() const;
    bool isUpdated() const;
    bool isDeleted() const;

    // Null for no value and for unknown keys.
    const Value& valueForKey(std::string_view key) const;
    // Stored as the attribute's kind (numbers converted, other kinds dropped to no value); marks the
    // record changed when the value differs. Unknown keys are ignored.
    void setValueForKey(std::string_view key, Value value);

    // The records of a to-many relation, in the order they were added (store order when read).
    std::vector<std::shared_ptr<ManagedObject>> relatedObjects(std::string_view relationship) const;
    // Adds or removes one record; the inverse relation of the other record changes with it. Both
    // records must belong to the same context.
    void addRelatedObject(std::string_view relationship, const std::shared_ptr<ManagedObject>& object);
    void removeRelatedObject(std::string_view relationship, const std::shared_ptr<ManagedObject>& object);

private:
    friend class ManagedObjectContext;
    struct Relation;   // keys of one to-many relation, read from the store on first use

    ObjectID objectID_;
    std::shared_ptr<const EntityDescription> entity_;   // shares the model's life
    int entityIndex_ = -1;
    unsigned flags_ = 0;          // inserted, updated, deleted in its context
    bool valuesChanged_ = false;  // attributes to write at the next save
    std::uint64_t insertSequence_ = 0;
    std::weak_ptr<ManagedObjectContext> context_;
    std::vector<Value> values_;
    std::vector<std::unique_ptr<Relation>> relations_;
};

// "attribute = value" on one entity (bytes compared exactly for binary attributes), or every
// record of the entity.
struct FetchRequest {
    std::string entityName;
    std::optional<std::string> attribute;
    Value value;

    static FetchRequest all(std::string entityName);
    static FetchRequest equal(std::string entityName, std::string attribute, Value value);
};

class ManagedObjectContext : public std::enable_shared_from_this<ManagedObjectContext> {
public:
    static std::shared_ptr<ManagedObjectContext> create(std::shared_ptr<PersistentStoreCoordinator> coordinator);
    ~ManagedObjectContext();
    ManagedObjectContext(const ManagedObjectContext&) = delete;
    ManagedObjectContext& operator=(const ManagedObjectContext&) = delete;

    const std::shared_ptr<PersistentStoreCoordinator>& persistentStoreCoordinator() const;

    // A new record of the entity with every attribute without value and empty relations; null when
    // the entity is unknown or the coordinator has no store.
    std::shared_ptr<ManagedObject> insertNewObject(std::string_view entityName);
    // Records in store order, then the pending inserts in insert order; the pending changes and
    // deletes of this context count. Nullopt, with `error` set when given, when the store cannot
    // be read.
    std::optional<std::vector<std::shared_ptr<ManagedObject>>> executeFetchRequest(const FetchRequest& request,
                                                                                   Error* error = nullptr);
    // The requests' results in order, as executeFetchRequest gives them, read in one transaction of the
    // store (much cheaper than one a request for thousands of lookups).
    std::vector<std::optional<std::vector<std::shared_ptr<ManagedObject>>>> executeFetchRequests(
        const std::vector<FetchRequest>& requests, Error* error = nullptr);
    // The record with that id when it exists (in the store or as a pending insert) and is not
    // deleted in this context; null otherwise.
    std::shared_ptr<ManagedObject> existingObjectWithID(const ObjectID& id, Error* error = nullptr);
    // Marks the record deleted: fetches no longer find it and the related records drop it; the
    // store forgets it at the next save. A pending insert is simply forgotten.
    void deleteObject(const std::shared_ptr<ManagedObject>& object);

    bool hasChanges() const;
    // Writes every pending change in one transaction. On failure nothing is written, the changes
    // stay pending and `error` (when given) tells why.
    bool save(Error* error = nullptr);
    // Takes in another context's save: records it changed are read again (unless changed here too)
    // and records it deleted are forgotten.
    void mergeChangesFromContextDidSaveNotification(const Notification& notification);
    // Forgets every record and pending change.
    void reset();

private:
    friend class ManagedObject;
    ManagedObjectContext() = default;
    std::shared_ptr<ManagedObject> materialize(int entity, const sqlite::Statement& row, const std::string& storeId);
    // The record of that key: registered, else read from the store; null when gone.
    std::shared_ptr<ManagedObject> objectForKey(int entity, std::int64_t primaryKey);
    bool loadRelation(ManagedObject& object, int relation);
    void markUpdated(ManagedObject& object);
    void forget(ManagedObject& object);
    struct State;
    std::unique_ptr<State> s_;
};

class PersistentStoreCoordinator : public std::enable_shared_from_this<PersistentStoreCoordinator> {
public:
    explicit PersistentStoreCoordinator(std::shared_ptr<const ManagedObjectModel> model);
    ~PersistentStoreCoordinator();
    PersistentStoreCoordinator(const PersistentStoreCoordinator&) = delete;
    PersistentStoreCoordinator& operator=(const PersistentStoreCoordinator&) = delete;

    const std::shared_ptr<const ManagedObjectModel>& managedObjectModel() const;

    // Opens (or creates) the SQLite store at `path` in write-ahead-log mode, adding the tables and
    // columns the model has and the file lacks. One store per coordinator: false when one is
    // there, or, with `error` set when given, when the file cannot be opened or read as a store.
    bool addSQLiteStore(const std::string& path, Error* error = nullptr);
    bool hasStore() const;
    std::string storePath() const;
    // The identifier the store keeps in its file: equal across launches, distinct between stores.
    std::string storeIdentifier() const;

private:
    friend class ManagedObjectContext;
    friend class ManagedObject;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::store
