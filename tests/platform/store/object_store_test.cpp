/*
 * Drives object contexts over a SQLite file in the test's home folder and compares what they
 * report with what the file holds. Objects are inserted, changed, linked or deleted in memory,
 * queried before and after a save, and in several tests read again through a newly opened context
 * once the first is released. Separate SQLite connections count rows or alter tables directly, so
 * pending changes can be told from stored ones. Keys are archived URLs matched as bytes, so the
 * lookups depend on equal URLs giving equal archives.
 */
#include "platform/store/object_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/notification_center.h"
#include "support/sandbox_fixture.h"

namespace {

using platform::Data;
using platform::Value;
using namespace platform::store;

// Two entities joined many to many: the last name in each relation is the relation on the other
// side, so a link made from one end shows at the other. withNote adds an attribute under the same
// model name, which lets a test open an existing file with a newer model.
std::shared_ptr<const ManagedObjectModel> storeTestModel(bool withNote = false) {
    EntityDescription item{"Item",
                           {{"key", AttributeType::Binary, true}, {"title", AttributeType::String}, {"count", AttributeType::Integer64}},
                           {{"tags", "Tag", "items"}}};
    // This has to come before the list below is built, because the list takes a copy of the
    // description.
    if (withNote) item.attributes.push_back({"note", AttributeType::String});
    EntityDescription tag{"Tag", {{"name", AttributeType::String}}, {{"items", "Item", "tags"}}};
    return std::make_shared<ManagedObjectModel>("StoreTest", std::vector<EntityDescription>{item, tag});
}

// Each call uses a new archiver, so the bytes depend on the URL alone. Fetches by key rely on
// this, as they build the archive again instead of keeping the first one.
Data urlArchive(const std::string& url) {
    platform::KeyedArchiver archiver;
    archiver.encodeObject("root", std::make_shared<platform::ArchivedURL>(url));
    return *archiver.finish();
}

// Rows of a table, counted through a connection of the test's own.
int rowCount(const std::string& path, const std::string& table) {
    sqlite3* db = nullptr;
    // Read-only and without the create flag, so counting rows cannot bring a missing file into
    // being.
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    // Stays -1 if the query cannot be prepared or run, so a missing table is not mistaken for an
    // empty one.
    int count = -1;
    if (sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM " + table).c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        count = sqlite3_column_int(stmt, 0);
    }
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one. Finalizing a null statement does nothing, so the failed case needs no branch.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return count;
}

// Changes the file without the context knowing. The result is false when the SQL fails, and the
// tests assert on it, since a change that was not made would leave them proving nothing.
bool execOwn(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

class ObjectStoreTest : public SandboxFixture {
protected:
    // One path for the whole test, so a second open() reaches the file that the first one wrote.
    void SetUp() override { path_ = home() + "/store.sqlite"; }

    // Each call builds its own coordinator as well as a context, so nothing in memory is shared
    // with an earlier one. A test that wants two contexts on one coordinator has to create the
    // second from the first's coordinator.
    std::shared_ptr<ManagedObjectContext> open(bool withNote = false) {
        auto coordinator = std::make_shared<PersistentStoreCoordinator>(storeTestModel(withNote));
        platform::Error error;
        EXPECT_TRUE(coordinator->addSQLiteStore(path_, &error)) << error.localizedDescription();
        return ManagedObjectContext::create(coordinator);
    }

    // The title holds the same text as the archived key. When a test later changes the key, the
    // title still tells which record came back.
    std::shared_ptr<ManagedObject> insertItem(ManagedObjectContext& context, const std::string& url, std::int64_t count = 0) {
        auto item = context.insertNewObject("Item");
        item->setValueForKey("key", urlArchive(url));
        item->setValueForKey("title", url);
        item->setValueForKey("count", count);
        return item;
    }

    // A failed fetch gives "<failed>", which no test expects, so it cannot pass for a fetch that
    // found nothing. A record without a title gives an empty string, so {""} means one untitled
    // record and {} means none.
    static std::vector<std::string> titles(const std::optional<std::vector<std::shared_ptr<ManagedObject>>>& objects) {
        std::vector<std::string> out;
        if (!objects) return {"<failed>"};
        for (const auto& object : *objects) out.push_back(object->valueForKey("title").toText());
        return out;
    }

    std::string path_;
};

TEST_F(ObjectStoreTest, EqualUrlsArchiveToEqualBytesAndAByteFetchFindsTheRecord) {
    const std::string url = "assets-library://asset/asset.JPG?id=1A2B&ext=JPG";
    EXPECT_EQ(urlArchive(url), urlArchive(std::string(url)));
    // The two URLs differ in one character, 1A2B against 1A2C, and that must be enough to change
    // the bytes.
    EXPECT_NE(urlArchive(url), urlArchive("assets-library://asset/asset.JPG?id=1A2C&ext=JPG"));

    auto context = open();
    insertItem(*context, url);
    insertItem(*context, "assets-library://asset/asset.JPG?id=1A2C&ext=JPG");
    ASSERT_TRUE(context->save());
    EXPECT_EQ(titles(context->executeFetchRequest(FetchRequest::equal("Item", "key", urlArchive(url)))),
              std::vector<std::string>{url});
}

TEST_F(ObjectStoreTest, FetchesSeePendingInsertsChangesAndDeletes) {
    auto context = open();
    insertItem(*context, "a", 1);
    insertItem(*context, "b", 2);
    ASSERT_TRUE(context->save());
    auto fetched = context->executeFetchRequest(FetchRequest::equal("Item", "key", urlArchive("a")));
    ASSERT_TRUE(fetched && fetched->size() == 1);
    auto a = fetched->front();

    insertItem(*context, "c", 3);                        // pending insert
    a->setValueForKey("key", urlArchive("a2"));          // pending change of the fetched attribute
    auto b = context->executeFetchRequest(FetchRequest::equal("Item", "key", urlArchive("b")))->front();
    context->deleteObject(b);                            // pending delete

    // In the file, "a" and "b" still match their old rows, so the context has to drop both: one
    // has a new key and the other is deleted. "a2" and "c" exist in memory alone and must be
    // added. The record found under "a2" keeps its title "a".
    struct Case {
        const char* key;
        std::vector<std::string> titles;
    } cases[] = {{"a", {}}, {"a2", {"a"}}, {"b", {}}, {"c", {"c"}}};
    for (const auto& c : cases) {
        EXPECT_EQ(titles(context->executeFetchRequest(FetchRequest::equal("Item", "key", urlArchive(c.key)))), c.titles)
            << c.key;
    }
    EXPECT_EQ(titles(context->executeFetchRequest(FetchRequest::all("Item"))), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(b->isDeleted());
    // A lookup by id follows the context's view too: the row is still in the file, but the pending
    // delete hides it.
    EXPECT_EQ(context->existingObjectWithID(b->objectID()), nullptr);
    // The file still holds the deleted record until the save.
    EXPECT_EQ(rowCount(path_, "ZITEM"), 2);
    ASSERT_TRUE(context->save());
    // The number is the same as before the save, but the rows are not: 2 - 1 deleted + 1 inserted.
    EXPECT_EQ(rowCount(path_, "ZITEM"), 2);   // a and c
    EXPECT_FALSE(context->hasChanges());
    // This key was matched in memory before; now it has to come from the saved row.
    EXPECT_EQ(titles(context->executeFetchRequest(FetchRequest::equal("Item", "key", urlArchive("a2")))),
              std::vector<std::string>{"a"});
}

// A fetch's value is taken as the attribute keeps it (numbers converted, other kinds as no value), in
// the store as in the pending inserts; what one save wrote and the next changed reads back exactly.
// Inserts made after a fetch by an attribute, and values changed on inserts before and after it, are
// found by their current values in the next fetches.
TEST_F(ObjectStoreTest, FetchesFindPendingInsertsByTheValuesTheyHaveNow) {
    auto context = open();
    const auto keyed = [&](const std::string& key) {
        return titles(context->executeFetchRequest(FetchRequest::equal("Item", "key", urlArchive(key))));
    };
    auto a = insertItem(*context, "a");
    // This fetch comes early on purpose: it makes the context search its inserts by key once
    // before the key changes, so anything it remembers from that search must be kept up to date.
    EXPECT_EQ(keyed("a"), std::vector<std::string>{"a"});
    a->setValueForKey("key", urlArchive("a2"));   // changed after the fetch saw it
    auto b = insertItem(*context, "b");            // inserted after that fetch
    auto c = insertItem(*context, "c");
    c->setValueForKey("key", urlArchive("c2"));   // changed before any fetch saw it
    for (const auto& [key, expected] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"a", {}}, {"a2", {"a"}}, {"b", {"b"}}, {"c", {}}, {"c2", {"c"}}}) {
        EXPECT_EQ(keyed(key), expected) << key;
    }
    // Only the key changes, so the titles "a" and "b" still tell the two records apart. They come
    // back in the order they were inserted.
    b->setValueForKey("key", urlArchive("a2"));   // now two records share a key
    EXPECT_EQ(keyed("a2"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(keyed("b"), std::vector<std::string>{});
    context->deleteObject(c);   // a pending insert simply forgotten
    EXPECT_EQ(keyed("c2"), std::vector<std::string>{});
    EXPECT_EQ(titles(context->executeFetchRequest(FetchRequest::all("Item"))), (std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(context->save());
    // c was never saved, so deleting it leaves nothing to remove from the file and just a and b
    // are written.
    EXPECT_EQ(rowCount(path_, "ZITEM"), 2);
    // Now answered from saved rows, with the same records in the same order as when they were
    // pending.
    EXPECT_EQ(keyed("a2"), (std::vector<std::string>{"a", "b"}));
}

// A relation holding more records than are searched in place, and back under that count: each record
// is there once, in the order added, and the store keeps the same.
TEST_F(ObjectStoreTest, ALargeRelationKeepsEachRecordOnceAcrossItsGrowthAndShrinking) {
    // Ids are kept rather than objects, because the objects belong to a context that is gone when
    // the file is read again.
    std::vector<platform::store::ObjectID> kept;
    platform::store::ObjectID tagId;
    {
        auto context = open();
        auto tag = context->insertNewObject("Tag");
        tagId = tag->objectID();
        std::vector<std::shared_ptr<ManagedObject>> items;
        for (int i = 0; i < 40; ++i) {
            items.push_back(insertItem(*context, "photo" + std::to_string(i), i));
            tag->addRelatedObject("items", items.back());
            tag->addRelatedObject("items", items.back());   // again: no second link
        }
        ASSERT_EQ(tag->relatedObjects("items").size(), 40u);
        // Removes 0, 4, ... 36, which is ten of the forty and leaves 30.
        for (int i = 0; i < 40; i += 4) {   // down to 3 in 4, then below the in-place count
            tag->removeRelatedObject("items", items[static_cast<std::size_t>(i)]);
        }
        // Removes 1, 5, ... 37 from the item's side, so the tag's list must follow changes made at
        // the other end. Another ten go, leaving 20.
        for (int i = 1; i < 40; i += 4) items[static_cast<std::size_t>(i)]->removeRelatedObject("tags", tag);
        ASSERT_EQ(tag->relatedObjects("items").size(), 20u);
        // Removes 2, 6, ... 30, which is eight more and leaves 12.
        for (int i = 2; i < 32; i += 4) tag->removeRelatedObject("items", items[static_cast<std::size_t>(i)]);
        for (int i = 0; i < 40; ++i) {
            // What remains is 3, 7, ... 39 (ten items) plus 34 and 38. Walking i upwards collects
            // them in the order in which they were added.
            const bool linked = i % 4 == 3 || (i % 4 == 2 && i >= 32);
            EXPECT_EQ(items[static_cast<std::size_t>(i)]->relatedObjects("tags").size(), linked ? 1u : 0u) << i;
            if (linked) kept.push_back(items[static_cast<std::size_t>(i)]->objectID());
        }
        // Item 3 is the first one left. Adding it again must neither repeat it nor move it to the
        // end, which the comparison of the ordered lists would show.
        tag->addRelatedObject("items", items[3]);   // linked already
        std::vector<platform::store::ObjectID> held;
        for (const auto& item : tag->relatedObjects("items")) held.push_back(item->objectID());
        EXPECT_EQ(held, kept);
        ASSERT_TRUE(context->save());
    }
    // One row for each link, so 12 here; a link stored once from each side would give 24.
    EXPECT_EQ(rowCount(path_, "Z_ITEM_TAGS"), static_cast<int>(kept.size()));
    auto context = open();
    auto tag = context->existingObjectWithID(tagId);
    ASSERT_NE(tag, nullptr);
    std::vector<platform::store::ObjectID> read;
    // Read through a new context, so this order comes from the file and not from the list built
    // above.
    for (const auto& item : tag->relatedObjects("items")) read.push_back(item->objectID());
    EXPECT_EQ(read, kept);
}

TEST_F(ObjectStoreTest, AFetchByAValueOfAnotherKindMatchesAsTheAttributeKeepsIt) {
    {
        auto context = open();
        insertItem(*context, "one", 1);
        insertItem(*context, "two", 2);
        auto bare = context->insertNewObject("Item");   // no key, title or count
        ASSERT_TRUE(context->save());
        // In the file this count is still missing; the 5 is pending. The fetch by Value("1") looks
        // for records without a count and must leave this one out because of the unsaved value.
        bare->setValueForKey("count", 5);
        auto two = context->executeFetchRequest(FetchRequest::equal("Item", "count", 2))->front();
        two->setValueForKey("title", std::string(300, 'x'));   // longer than the text it replaces
        insertItem(*context, "pending", 1);
        // true and 1.0 both become 1, so they match the stored "one" and the unsaved "pending"
        // alike. A value of a kind the attribute cannot keep turns into no value, and so finds
        // records where the attribute is missing, not an error.
        struct Case {
            const char* attribute;
            Value value;
            std::vector<std::string> titles;
        } cases[] = {
            {"count", Value(true), {"one", "pending"}},
            {"count", Value(1.0), {"one", "pending"}},
            {"count", Value("1"), {}},                  // text is no count: matches no value, and all have one
            {"title", Value(Data{'o', 'n', 'e'}), {""}},   // bytes are no title: the bare record
            {"title", Value("one"), {"one"}},
            {"key", Value("one"), {""}},                // text is no key
            {"key", Value(urlArchive("pending")), {"pending"}},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(titles(context->executeFetchRequest(FetchRequest::equal("Item", c.attribute, c.value))), c.titles)
                << c.attribute << " " << c.value.toText();
        }
        ASSERT_TRUE(context->save());
    }
    // The first context is released by now, so these fetches show what the second save wrote: the
    // long title in full, and a count on a record that first had none.
    auto context = open();
    EXPECT_EQ(titles(context->executeFetchRequest(FetchRequest::equal("Item", "count", 2))),
              std::vector<std::string>{std::string(300, 'x')});
    EXPECT_EQ(titles(context->executeFetchRequest(FetchRequest::equal("Item", "count", 5))), std::vector<std::string>{""});
    EXPECT_EQ(titles(context->executeFetchRequest(FetchRequest::equal("Item", "key", urlArchive("one")))),
              std::vector<std::string>{"one"});
}

TEST_F(ObjectStoreTest, IdsStayStableAcrossReopeningAndRelationsKeepTheirInverses) {
    platform::store::ObjectID itemId, tagId;
    {
        auto context = open();
        auto item = insertItem(*context, "photo", 7);
        auto tag = context->insertNewObject("Tag");
        tag->setValueForKey("name", "album");
        item->addRelatedObject("tags", tag);
        ASSERT_EQ(tag->relatedObjects("items").size(), 1u);   // the inverse follows
        itemId = item->objectID();
        tagId = tag->objectID();
        ASSERT_TRUE(context->save());
        // The id taken before the save is still the object's id after it, so callers may store an
        // id without waiting for the save.
        EXPECT_EQ(item->objectID(), itemId);
        // While the store is open, SQLite keeps its write-ahead log beside the file. The log goes
        // when the last connection closes, so a context that was still held somewhere would fail
        // the next check.
        EXPECT_TRUE(platform::fs::exists(path_ + "-wal"));
    }
    // Every context and coordinator released: the store is closed and its log folded in.
    EXPECT_FALSE(platform::fs::exists(path_ + "-wal"));
    // An id survives being turned into a URI and back, so the URI can stand for it outside the
    // store.
    EXPECT_EQ(ObjectID::fromURIRepresentation(itemId.uriRepresentation()), itemId);

    auto context = open();
    auto item = context->existingObjectWithID(itemId);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->valueForKey("count").toInt(), 7);
    auto tags = item->relatedObjects("tags");
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0]->objectID(), tagId);
    // Going from item to tag and back gives the same pointer, not an equal copy, so a change made
    // through one path is seen through the other.
    EXPECT_EQ(tags[0]->relatedObjects("items")[0].get(), item.get());   // one object per record

    auto fresh = insertItem(*context, "other");
    EXPECT_GT(fresh->objectID().primaryKey(), itemId.primaryKey());   // keys are never handed out twice

    // Deleting the item drops it from the tag, in memory and in the store.
    context->deleteObject(item);
    // The tag was loaded before the delete, and its list has to lose the item at once, without a
    // save or another fetch.
    EXPECT_TRUE(tags[0]->relatedObjects("items").empty());
    ASSERT_TRUE(context->save());
    EXPECT_EQ(rowCount(path_, "Z_ITEM_TAGS"), 0);
}

// Many new records with links in one save (each statement reused row after row), then stored records
// that gain and lose links in the next.
TEST_F(ObjectStoreTest, OneSaveWritesTheLinksOfManyRecordsAndTheChangedLinksOfStoredOnes) {
    const auto tagNames = [](const std::shared_ptr<ManagedObject>& item) {
        std::vector<std::string> names;
        for (const auto& tag : item->relatedObjects("tags")) names.push_back(tag->valueForKey("name").toText());
        // Sorted because this test is about which tags an item has, not about their order.
        std::sort(names.begin(), names.end());
        return names;
    };
    std::vector<platform::store::ObjectID> ids;
    {
        auto context = open();
        auto all = context->insertNewObject("Tag");
        all->setValueForKey("name", "all");
        auto even = context->insertNewObject("Tag");
        even->setValueForKey("name", "even");
        std::vector<std::shared_ptr<ManagedObject>> items;
        for (int i = 0; i < 5; ++i) {
            auto item = insertItem(*context, "photo" + std::to_string(i), i);
            item->addRelatedObject("tags", all);
            if (i % 2 == 0) item->addRelatedObject("tags", even);
            items.push_back(item);
        }
        ASSERT_TRUE(context->save());
        // Five links to "all" and three to "even", from items 0, 2 and 4.
        EXPECT_EQ(rowCount(path_, "Z_ITEM_TAGS"), 8);
        for (const auto& item : items) ids.push_back(item->objectID());

        // One link goes and one comes, so the table still has 8 rows at the end. The names checked
        // for each item, not the count, show that the right links changed.
        items[0]->removeRelatedObject("tags", all);   // keeps "even"
        items[1]->addRelatedObject("tags", even);     // keeps "all"
        ASSERT_TRUE(context->save());
    }
    auto context = open();
    // Item 0 has lost "all" and item 1 has gained "even"; the other three are as the first save
    // left them.
    const std::vector<std::vector<std::string>> expected{
        {"even"}, {"all", "even"}, {"all", "even"}, {"all"}, {"all", "even"}};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto item = context->existingObjectWithID(ids[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(tagNames(item), expected[i]) << "item " << i;
    }
    EXPECT_EQ(rowCount(path_, "Z_ITEM_TAGS"), 8);
}

TEST_F(ObjectStoreTest, SaveIsOneTransactionAndAFailedSaveKeepsTheChanges) {
    auto context = open();
    insertItem(*context, "first");
    context->insertNewObject("Tag")->setValueForKey("name", "album");
    // The second table goes away behind the store's back: the insert of the tag fails.
    ASSERT_TRUE(execOwn(path_, "DROP TABLE ZTAG"));
    platform::Error error;
    EXPECT_FALSE(context->save(&error));
    EXPECT_NE(error.code, 0);
    EXPECT_FALSE(error.localizedDescription().empty());
    // The changes stay pending after the failure, so they are not lost and can be saved again.
    EXPECT_TRUE(context->hasChanges());
    // The item's own table is intact and could have taken the row, so a zero here means that one
    // failing insert undoes the whole save.
    EXPECT_EQ(rowCount(path_, "ZITEM"), 0);   // nothing of the failed save was written
    EXPECT_EQ(titles(context->executeFetchRequest(FetchRequest::all("Item"))), std::vector<std::string>{"first"});
}

TEST_F(ObjectStoreTest, SavePostsItsChangesAndAnotherContextMergesThem) {
    auto writer = open();
    // Both contexts share a coordinator but hold their own objects for the same records.
    auto reader = ManagedObjectContext::create(writer->persistentStoreCoordinator());
    auto item = insertItem(*writer, "x", 1);
    auto gone = insertItem(*writer, "y", 1);
    ASSERT_TRUE(writer->save());
    // The reader loads both records before the writer changes them, so it holds old values that
    // the merge has to replace.
    auto seen = reader->existingObjectWithID(item->objectID());
    auto seenGone = reader->existingObjectWithID(gone->objectID());
    ASSERT_TRUE(seen && seenGone);

    // Declared before the token, so it is destroyed after it; the observer writes into this list
    // by reference.
    std::vector<platform::Notification> saves;
    auto token = platform::NotificationCenter::defaultCenter().observe(
        kManagedObjectContextDidSaveNotification, writer.get(), [&](const platform::Notification& n) { saves.push_back(n); });
    item->setValueForKey("count", 2);
    writer->deleteObject(gone);
    auto added = insertItem(*writer, "z");
    ASSERT_TRUE(writer->save());
    ASSERT_EQ(saves.size(), 1u);
    // at() throws if a key is absent, so a list missing from the notification fails the test and
    // does not read as empty.
    const auto uris = [&](const char* key) { return *saves[0].userInfo.at(key).asArray(); };
    // Each list names records by URI and holds exactly one, so an object reported under two
    // headings would show up.
    EXPECT_EQ(uris(kInsertedObjectsKey), platform::Array{Value(added->objectID().uriRepresentation())});
    EXPECT_EQ(uris(kUpdatedObjectsKey), platform::Array{Value(item->objectID().uriRepresentation())});
    EXPECT_EQ(uris(kDeletedObjectsKey), platform::Array{Value(gone->objectID().uriRepresentation())});
    EXPECT_TRUE(writer->save());   // nothing to write: no second notification
    EXPECT_EQ(saves.size(), 1u);

    // Another context's save does not reach a loaded object by itself: the reader still has 1
    // where the file has 2.
    EXPECT_EQ(seen->valueForKey("count").toInt(), 1);
    reader->mergeChangesFromContextDidSaveNotification(saves[0]);
    // The object that was already held is brought up to date in place, so pointers kept from
    // before the merge show the new value.
    EXPECT_EQ(seen->valueForKey("count").toInt(), 2);
    EXPECT_EQ(reader->existingObjectWithID(gone->objectID()), nullptr);
    // "z" was never loaded by the reader, and "y" is gone after the merge, though the reader had
    // loaded it.
    EXPECT_EQ(titles(reader->executeFetchRequest(FetchRequest::all("Item"))), (std::vector<std::string>{"x", "z"}));
}

TEST_F(ObjectStoreTest, StoresThatCannotBeOpenedAreReported) {
    // Three ways to fail: a folder where the file should be, 4096 bytes that are no SQLite
    // database, and a path whose parent folders do not exist.
    ASSERT_TRUE(platform::fs::createDirectory(home() + "/folder.sqlite"));
    ASSERT_TRUE(platform::fs::writeAtomically(home() + "/junk.sqlite", std::string(4096, 'x')));
    for (const std::string name : {"folder.sqlite", "junk.sqlite", "missing/dir/store.sqlite"}) {
        auto coordinator = std::make_shared<PersistentStoreCoordinator>(storeTestModel());
        platform::Error error;
        EXPECT_FALSE(coordinator->addSQLiteStore(home() + "/" + name, &error)) << name;
        EXPECT_NE(error.code, 0) << name;
        EXPECT_FALSE(coordinator->hasStore());
        // A context can still be created without a store, but it reports failure from its calls: a
        // null object for an insert, and no list at all, rather than an empty one, for a fetch.
        auto context = ManagedObjectContext::create(coordinator);
        EXPECT_EQ(context->insertNewObject("Item"), nullptr);
        EXPECT_FALSE(context->executeFetchRequest(FetchRequest::all("Item")).has_value());
    }
}

TEST_F(ObjectStoreTest, AStoreOfAnOlderModelGainsTheNewAttributes) {
    {
        auto context = open();
        insertItem(*context, "old");
        ASSERT_TRUE(context->save());
    }
    // The file was written without the note attribute, so opening it with the wider model has to
    // extend the existing table and keep its row.
    auto context = open(/*withNote=*/true);
    auto items = context->executeFetchRequest(FetchRequest::all("Item"));
    ASSERT_TRUE(items && items->size() == 1);
    // The older record has no value for the new attribute, and it reads as null.
    EXPECT_TRUE(items->front()->valueForKey("note").isNull());
    items->front()->setValueForKey("note", "kept");
    ASSERT_TRUE(context->save());
    // Found by its note and still titled "old", so the added attribute can be written and searched
    // without disturbing the older ones.
    EXPECT_EQ(titles(context->executeFetchRequest(FetchRequest::equal("Item", "note", Value("kept")))),
              std::vector<std::string>{"old"});
}

}  // namespace
