// The folder list cache and the index files under damage: seeded one-byte damage keeps every
// record and entry it did not touch (and the next change writes them back), a hostile index file
// whose arrays share their sub-arrays is refused at once without costing the other entries, and a
// cache file naming a class the store does not expect is read without making one.
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAShareListTasks.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/plist.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperFiles.h"
#include "storage/file_list_test_support.h"
#include "support/hang_guard.h"
#include "support/sandbox_fixture.h"
#include "support/stored_mutations.h"
#include "storage/list_file_written_before.h"

namespace {

namespace fs = platform::fs;
using platform::Dictionary;
using platform::Value;

constexpr std::int64_t kFolder = 5;

class StoredCacheDamageTest : public SandboxFixture {
protected:
    StoredCacheDamageTest() { FileSystemHelper::removeAllParentIndex(); }

    // The folder's list file with these records, as the store writes it.
    storedfiles::Bytes writeList(const CAFileList& records) {
        FileListSaveRequest request;
        request.folderId = kFolder;
        request.fileList = records;
        request.pageNum = 1;
        request.finishsavelistblock.onFinishSaveFileList = [](const CAFileList&) {};
        helper->saveCurAllListFile(std::move(request));
        filelisttest::drainWorker(*helper);
        helper->clearCurFileListByKey(kFolder);
        return *fs::readFile(listPath());
    }

    static std::string listPath() { return FileSystemHelper::cacheDirectory() + "/filelist_folder_5.plist"; }
    static std::string orderIndexPath() { return FileSystemHelper::cacheDirectory() + "/folderOrderByIndex.plist"; }

    std::shared_ptr<FileSystemHelper> helper = std::make_shared<FileSystemHelper>();
};

CAFileList sampleRecords() {
    CAFileList records;
    for (int i = 0; i < 6; ++i) {
        auto file = filelisttest::record(10'000'000'000 + i, "record-" + std::to_string(i) + ".txt", i % 2 == 0);
        file->fileSize = 1000 + i;
        if (i == 3) {
            file->creator = std::make_shared<FileCreator>();
            file->creator->userAccount = "owner@example.com";
        }
        records.push_back(std::move(file));
    }
    return records;
}

// The reference a field of an archived dictionary record holds.
std::uint64_t valueOf(const storedfiles::ArchiveLayout& layout, std::uint64_t record, const std::string& key) {
    const auto keys = layout.elementReferences(record, "NS.keys");
    const auto values = layout.elementReferences(record, "NS.objects");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (layout.text(keys[i]) == key) return values[i];
    }
    ADD_FAILURE() << "no " << key;
    return 0;
}

// The records of the list file as the unarchiver itself reads them, archived again with the media
// type: equal bytes are equal records, shared alike.
std::optional<platform::Data> asTheUnarchiverReadsIt(const std::string& path) {
    static const platform::ArchiveReading reading{{"CARespFile"}, 2};
    const auto root = platform::KeyedUnarchiver::unarchiveFile(path, reading);
    const auto* records = root && root->isDictionary() ? root->dictionary().at("fileList").asArray() : nullptr;
    if (!records) return std::nullopt;
    platform::Array kept;
    for (const auto& value : *records) {
        if (const auto record = value.asObject<CARespFile>()) {
            record->lastOpTime();
            kept.emplace_back(record);
        }
    }
    return platform::KeyedArchiver::archivedData(
        Value(Dictionary{{"fileList", std::move(kept)}, {"mediaType", root->dictionary().at("mediaType").toInt()}}));
}

std::optional<platform::Data> asTheStoreReadsIt(const std::string& path) {
    const auto file = fscache::readListFile(path);
    if (!file) return std::nullopt;
    return platform::KeyedArchiver::archivedData(
        Value(Dictionary{{"fileList", platform::Array(file->fileList.begin(), file->fileList.end())},
                         {"mediaType", file->mediaType}}));
}

// The store reads its list files without the unarchiver where it can: for the files it writes and
// for every other form (records the unarchiver reads otherwise, leaves out or refuses), it gives
// what the unarchiver gives.
TEST_F(StoredCacheDamageTest, TheStoreReadsEveryListFileAsTheUnarchiverDoes) {
    using Change = std::function<void(Dictionary& record, platform::Array& objects)>;
    const auto textRef = [](platform::Array& objects, const std::string& text) {
        objects.push_back(Value(text));
        return platform::plist::uid(objects.size() - 1);
    };
    const struct Case {
        const char* name;
        std::function<void(CAFileList&)> records;   // changes of the records before they are written
        Change change;                              // of the second record in the written archive
    } cases[] = {
        {"as written", nullptr, nullptr},
        {"two records sharing a creator, one named twice, one without dates",
         [](CAFileList& records) {
             records[1]->creator = records[3]->creator;
             records[4]->createDate.reset();
             records[4]->setLastOpTime(std::nullopt);
             records.push_back(records[2]);
         },
         nullptr},
        {"a record with a child",
         [](CAFileList& records) { records[2]->fileList = {filelisttest::record(20'000'000'000, "child.txt", true)}; },
         nullptr},
        {"a record of a subclass", [](CAFileList& records) {
             auto shared = std::make_shared<CAResSendedFile>();
             shared->fileId = 30'000'000'000;
             shared->fileName = "shared.txt";
             records.push_back(shared);
         }, nullptr},
        {"a size stored as a real", nullptr, [](Dictionary& record, platform::Array&) { record.set("size", 1234.75); }},
        {"a size stored as text",
         nullptr, [&](Dictionary& record, platform::Array& objects) { record.set("size", textRef(objects, "12")); }},
        {"a name stored in place", nullptr, [](Dictionary& record, platform::Array&) { record.set("fileName", "bare.txt"); }},
        {"a name naming a number", nullptr,
         [](Dictionary& record, platform::Array&) { record.set("fileName", platform::plist::uid(99'999)); }},
        {"a null date", nullptr,
         [](Dictionary& record, platform::Array&) { record.set("createDate", platform::plist::uid(0)); }},
        {"a date without its time", nullptr, [](Dictionary& record, platform::Array& objects) {
             const Value* date = record.find("lastOpTime");
             const auto index = date ? platform::plist::uidOf(*date) : std::nullopt;
             ASSERT_TRUE(index && objects[*index].isDictionary());
             objects[*index].dictionary().remove("NS.time");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAFileList records = sampleRecords();
        for (std::size_t i = 0; i < records.size(); ++i) {
            records[i]->createDate = platform::Date{1.7e9 + static_cast<double>(i)};
            records[i]->setLastOpTime(platform::Date{1.7e9 + 100.5 * static_cast<double>(i)});
        }
        if (c.records) c.records(records);
        ASSERT_TRUE(fscache::writeListFile(listPath(), records, 3));
        if (c.change) {
            auto archive = *platform::plist::parse(*fs::readFile(listPath()));
            platform::Array& objects = archive.dictionary().find("$objects")->array();
            int seen = 0;
            for (std::size_t i = 0; i < objects.size(); ++i) {
                if (objects[i].isDictionary() && objects[i].dictionary().contains("fileName") && ++seen == 2) {
                    Dictionary record = objects[i].dictionary();
                    c.change(record, objects);
                    objects[i] = Value(std::move(record));
                    break;
                }
            }
            ASSERT_EQ(seen, 2);
            ASSERT_TRUE(platform::plist::writeFile(listPath(), archive, platform::plist::Format::Binary));
        }
        const auto expected = asTheUnarchiverReadsIt(listPath());
        ASSERT_TRUE(expected);
        EXPECT_EQ(asTheStoreReadsIt(listPath()), expected);
    }
}

// The document libplist reads from the bytes, written by libplist's own writer (the store's writer
// before it wrote binary property lists itself).
platform::Data writtenByLibplist(const platform::Data& bytes) {
    plist_t document = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &document);
    if (!document) return {};
    char* out = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(document, &out, &length);
    plist_free(document);
    platform::Data written(out, out + length);
    plist_to_bin_free(out);
    return written;
}

// libplist reads a list file as the document the store reads, and a file libplist wrote (the store's
// writer before it wrote binary property lists itself) is read into the same records.
TEST_F(StoredCacheDamageTest, LibplistReadsAListFileAsTheStoreDoesAndOneItWroteIsReadAlike) {
    CAFileList records = sampleRecords();
    for (int i = 0; i < 300; ++i) {   // more than 256 objects: wider references
        auto file = filelisttest::record(40'000'000'000 + i, "照片 " + std::to_string(i) + (i % 2 ? " 😀.jpg" : ".txt"));
        file->fileSize = i * 1'000'003;
        file->createDate = platform::Date{1.7e9 + 0.25 * i};
        file->setLastOpTime(platform::Date{1.7e9 - 60.5 * i});
        if (i % 7 == 0) file->creator = records[3]->creator;
        records.push_back(std::move(file));
    }
    ASSERT_TRUE(fscache::writeListFile(listPath(), records, 3));
    const platform::Data ours = *fs::readFile(listPath());
    const platform::Data before = writtenByLibplist(ours);
    ASSERT_FALSE(before.empty());
    const auto document = platform::plist::parse(ours);
    ASSERT_TRUE(document);
    EXPECT_EQ(platform::plist::parse(before), document);

    ASSERT_TRUE(fs::writeAtomically(listPath(), before));
    const auto expected = platform::KeyedArchiver::archivedData(
        Value(Dictionary{{"fileList", platform::Array(records.begin(), records.end())}, {"mediaType", 3}}));
    ASSERT_TRUE(expected);
    EXPECT_EQ(asTheStoreReadsIt(listPath()), expected);
    const auto file = fscache::readListFile(listPath());
    ASSERT_TRUE(file);
    ASSERT_EQ(file->fileList.size(), records.size());
    EXPECT_EQ(file->fileList.back()->fileName, "照片 299 😀.jpg");
    ASSERT_TRUE(file->fileList[3]->creator);
    EXPECT_EQ(file->fileList[13]->creator, file->fileList[3]->creator);   // shared, as written
}

TEST_F(StoredCacheDamageTest, SeededDamageOfTheListFileKeepsEveryUntouchedRecord) {
    const CAFileList original = sampleRecords();
    const storedfiles::Bytes good = writeList(original);
    const storedfiles::ArchiveLayout layout(good);
    const auto root = layout.topReference("root");
    const auto list = valueOf(layout, root, "fileList");
    std::map<std::string, storedfiles::ByteSet> records;
    const auto bytes = layout.elementBytes(list, "NS.objects");
    ASSERT_EQ(bytes.size(), original.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) records[original[i]->fileName] = bytes[i];
    storedfiles::ByteSet structure;
    layout.structure(root, structure);
    layout.structure(list, structure);
    const auto frame = storedfiles::frameBytes(good.size(), records, structure);

    for (const auto& m : storedfiles::mutations(good, 1000)) {
        ASSERT_TRUE(storedfiles::writeBytes(listPath(), storedfiles::applied(good, m)));
        std::optional<CAFileList> back;
        const double ms = storedfiles::millisecondsOf([&] { back = helper->getFixedFileListOfFolder(kFolder, 0); });
        ASSERT_LT(ms, 10000.0) << "byte " << m.at;
        if (frame.count(m.at)) continue;
        ASSERT_TRUE(back) << "byte " << m.at;
        for (const auto& file : original) {
            if (records[file->fileName].count(m.at)) continue;
            const auto found = std::find_if(back->begin(), back->end(), [&](const auto& r) { return r->fileId == file->fileId; });
            ASSERT_NE(found, back->end()) << file->fileName << " lost to byte " << m.at;
            EXPECT_EQ((*found)->fileName, file->fileName) << "byte " << m.at;
            EXPECT_EQ((*found)->fileSize, file->fileSize) << "byte " << m.at;
        }
    }
}

TEST_F(StoredCacheDamageTest, SeededDamageOfAnIndexKeepsEveryUntouchedEntryAndTheNextChangeWritesThem) {
    for (std::int64_t folder = 11; folder <= 16; ++folder)
        helper->folderIndexSaveOrderBy(folder % 2 ? "filename" : "lastOpTime", folder % 3 == 0, folder * 1111);
    const storedfiles::Bytes good = *fs::readFile(orderIndexPath());
    const storedfiles::ArchiveLayout layout(good);
    const auto root = layout.topReference("root");
    const auto entries = storedfiles::dictionaryEntryBytes(layout, root);
    ASSERT_EQ(entries.size(), 6u);
    storedfiles::ByteSet structure;
    layout.structure(root, structure);
    const auto frame = storedfiles::frameBytes(good.size(), entries, structure);
    std::map<std::string, Dictionary> original;
    for (const auto& [key, _] : entries) original[key] = *helper->folderIndexGetOrderBy(std::stoll(key));

    int written = 0;
    for (const auto& m : storedfiles::mutations(good, 1000)) {
        const storedfiles::Bytes damaged = storedfiles::applied(good, m);
        ASSERT_TRUE(storedfiles::writeBytes(orderIndexPath(), damaged));
        std::optional<Dictionary> index;
        const double ms = storedfiles::millisecondsOf([&] { index = fscache::readDictionary(orderIndexPath()); });
        ASSERT_LT(ms, 10000.0) << "byte " << m.at;
        if (frame.count(m.at)) continue;
        // Every tenth time a change follows, which writes back what was intact.
        if (++written % 10 == 0) {
            helper->folderIndexSaveOrderBy("filesize", true, 99);
            index = fscache::readDictionary(orderIndexPath());
            ASSERT_TRUE(index && index->contains("99")) << "byte " << m.at;
        }
        ASSERT_TRUE(index) << "byte " << m.at;
        const auto repeated = storedfiles::repeatedKeys(layout.keysAfterDamage(damaged, root));
        for (const auto& [key, bytes] : entries) {
            if (bytes.count(m.at) || repeated.count(key)) continue;
            EXPECT_EQ(index->at(key), Value(original[key])) << key << ", byte " << m.at;
        }
    }
}

TEST_F(StoredCacheDamageTest, AnIndexWhoseArraysShareSubArraysIsRefusedAtOnceAndNotWrittenBack) {
    const Dictionary kept{{"5", Dictionary{{"orderBy", "filename"}, {"descending", false}}},
                          {"6", Dictionary{{"orderBy", "lastOpTime"}, {"descending", true}}}};
    // Of the size of the index file that was found, expanding to at least 13^4 texts: far beyond
    // what a file of its size may.
    storedfiles::Bytes hostile;
    for (int levels = 4; levels <= 6 && hostile.size() != 645; ++levels) {
        for (int fanout = 13; fanout <= 16 && hostile.size() != 645; ++fanout) {
            for (std::size_t pad = 0; pad < 40 && hostile.size() != 645; ++pad) {
                Dictionary entries = kept;
                entries.set("pad", std::string(pad, 'x'));
                hostile = storedfiles::sharedSubArraysArchive(levels, fanout, entries, "7");
            }
        }
    }
    ASSERT_EQ(hostile.size(), 645u);
    ASSERT_TRUE(fs::writeAtomically(orderIndexPath(), hostile));

    std::optional<Dictionary> five, seven;
    const double ms = storedfiles::millisecondsOf([&] {
        five = helper->folderIndexGetOrderBy(5);
        seven = helper->folderIndexGetOrderBy(7);
    });
    EXPECT_LT(ms, 2000.0);   // a blow-up takes minutes, not seconds
    EXPECT_EQ(five, kept.at("5").dictionary());
    EXPECT_FALSE(seven);

    helper->folderIndexSaveOrderBy("filesize", false, 8);
    const auto written = fs::fileSize(orderIndexPath());
    ASSERT_TRUE(written);
    EXPECT_LT(*written, 1024) << "the shared sub-arrays are not written back, let alone multiplied";
    EXPECT_EQ(helper->folderIndexGetOrderBy(6), kept.at("6").dictionary());
    EXPECT_TRUE(helper->folderIndexGetOrderBy(8));
}

// A view class is registered and can be made by name, but no archive may make one: reading the
// list off the main thread would make it there.
TEST_F(StoredCacheDamageTest, AListFileNamingAViewClassIsReadWithoutMakingTheView) {
    writeList(sampleRecords());
    auto archive = *platform::plist::parse(*fs::readFile(listPath()));
    platform::Array& objects = archive.dictionary().find("$objects")->array();
    const auto viewClass = platform::plist::uid(objects.size());
    objects.push_back(Value(Dictionary{{"$classname", "UITableViewCell"},
                                       {"$classes", platform::Array{"UITableViewCell", "UIView", "NSObject"}}}));
    int changed = 0;
    for (auto& object : objects) {   // the second and fifth records become views
        if (object.isDictionary() && object.dictionary().contains("fileName") && (++changed == 2 || changed == 5))
            object.dictionary().set("$class", viewClass);
    }
    ASSERT_EQ(changed, 6);
    ASSERT_TRUE(platform::plist::writeFile(listPath(), archive, platform::plist::Format::Binary));

    const testsupport::Handoff<std::optional<CAFileList>> read;
    helper->performSelectorOnWorkingThread([store = helper, read] { read.set(store->getFixedFileListOfFolder(kFolder, 0)); });
    const auto back = read.get();
    ASSERT_TRUE(back);
    EXPECT_EQ(filelisttest::idsOf(*back),
              (std::vector<std::int64_t>{10'000'000'000, 10'000'000'002, 10'000'000'003, 10'000'000'005}));
}

// Records of every form the store writes: texts of every width, numbers of every width, a creator
// shared by two records, a record named twice, one with a child, one of a subclass, one without
// dates.
CAFileList everyFormOfRecord() {
    CAFileList records;
    const char* const names[] = {"a.txt", "fifteen chars!!", "照片 2026.jpg", "😀 emoji.png", "", "x"};
    const std::int64_t sizes[] = {0, 255, 65'536, std::int64_t{1} << 40, -1, 16'777'216};
    for (int i = 0; i < 6; ++i) {
        auto file = filelisttest::record(10'000'000'000 + i, names[i], i % 2 == 0);
        file->fileSize = sizes[i];
        file->parentFolderId = kFolder;
        file->rev = i;
        file->starLabel = i % 2;
        file->topLable = i == 1 ? 1 : 0;
        file->mediaType = i % 3;
        file->createDate = platform::Date{1.7e9 + 0.25 * i};
        file->setLastOpTime(platform::Date{1.7e9 - 60.5 * i});
        file->iconSmallUrl = "https://img.example/" + std::to_string(i) + "/s.jpg";
        file->groupSpaceIdUseForDownload = i == 4 ? 77 : 0;
        records.push_back(std::move(file));
    }
    records[1]->creator = std::make_shared<FileCreator>();
    records[1]->creator->userAccount = "owner@example.com";
    records[1]->creator->nickname = "主人";
    records[4]->creator = records[1]->creator;
    records[5]->createDate.reset();
    records[5]->setLastOpTime(std::nullopt);
    records[2]->fileList = {filelisttest::record(20'000'000'000, "child.txt", true)};
    auto shared = std::make_shared<CAResSendedFile>();
    shared->fileId = 30'000'000'000;
    shared->fileName = "shared.txt";
    shared->shareId = 9;
    records.push_back(shared);
    records.push_back(records[0]);
    return records;
}

// A list file written while the keyed archiver built the archive as a tree of values is read into
// its records, and written back from them it reads as the same records.
TEST_F(StoredCacheDamageTest, AListFileWrittenBeforeTheArchiverWroteStraightIsReadAndWrittenBackAlike) {
    const CAFileList records = everyFormOfRecord();
    const storedfiles::Bytes before = storedfiles::bytesOfHex(kListFileWrittenBefore);
    ASSERT_TRUE(fs::writeAtomically(listPath(), before));
    const auto file = fscache::readListFile(listPath());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->mediaType, 3);
    ASSERT_EQ(file->fileList.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        const CARespFile& read = *file->fileList[i];
        const CARespFile& written = *records[i];
        EXPECT_EQ(read.className(), written.className());
        EXPECT_EQ(read.fileId, written.fileId);
        EXPECT_EQ(read.fileName, written.fileName);
        EXPECT_EQ(read.fileSize, written.fileSize);
        EXPECT_EQ(read.md5, written.md5);
        EXPECT_EQ(read.createDate, written.createDate);
        EXPECT_EQ(read.lastOpTime(), written.lastOpTime());
        EXPECT_EQ(read.iconSmallUrl, written.iconSmallUrl);
        EXPECT_EQ(read.groupSpaceIdUseForDownload, written.groupSpaceIdUseForDownload);
        EXPECT_EQ(read.fileList.size(), written.fileList.size());
        EXPECT_EQ(read.creator != nullptr, written.creator != nullptr);
    }
    EXPECT_EQ(file->fileList[4]->creator, file->fileList[1]->creator);   // shared, as written
    EXPECT_EQ(file->fileList[1]->creator->nickname, "主人");
    EXPECT_EQ(file->fileList[7], file->fileList[0]);
    EXPECT_EQ(std::dynamic_pointer_cast<CAResSendedFile>(file->fileList[6])->shareId, 9);

    // Written again from what was read, it reads back as the same records.
    ASSERT_TRUE(fs::removeItem(listPath()));
    ASSERT_TRUE(fscache::writeListFile(listPath(), file->fileList, 3));
    EXPECT_EQ(asTheStoreReadsIt(listPath()),
              platform::KeyedArchiver::archivedData(
                  Value(Dictionary{{"fileList", platform::Array(records.begin(), records.end())}, {"mediaType", 3}})));
}

// Every form of list reads back as its records, read by the store and by the unarchiver, whichever
// entries come first (records without dates or without a creator before those with them), however
// wide the references; a list the archiver refuses (a text holding NUL) writes nothing.
TEST_F(StoredCacheDamageTest, AListFileOfEveryFormReadsBackAsItsRecords) {
    const CAFileList every = everyFormOfRecord();
    const CAFileList plain = {every[0], every[1], every[3], every[4], every[5], every[7]};
    const auto undated = [](CAFileList records) {
        auto first = records.front()->copy();
        first->createDate.reset();
        first->setLastOpTime(std::nullopt);
        first->creator = nullptr;
        records.front() = first;
        return records;
    };
    CAFileList onlyLastOpTime = {filelisttest::record(50'000'000'000, "late.txt", true)};
    onlyLastOpTime[0]->createDate.reset();
    onlyLastOpTime[0]->setLastOpTime(platform::Date{1.6e9});
    onlyLastOpTime.push_back(plain[1]);
    CAFileList many;   // more than 65,536 objects: references of three bytes
    for (int i = 0; i < 3'000; ++i) {
        auto file = filelisttest::record(60'000'000'000 + i, "文件 " + std::to_string(i % 1'000) + ".jpg", i % 4 != 0);
        file->fileSize = std::int64_t{i} * 1'000'003;
        file->createDate = platform::Date{1.7e9 - 86'400.0 * (i % 40)};
        file->iconMediumUrl = "https://img.example/" + std::to_string(i) + "/m.jpg";
        file->creator = i % 5 ? std::make_shared<FileCreator>() : plain[1]->creator;
        many.push_back(std::move(file));
    }
    many.push_back(many[17]);
    CAFileList withNul = {filelisttest::record(70'000'000'000, std::string("a\0b", 3), true)};

    const std::pair<const char*, CAFileList> lists[] = {
        {"empty", {}},          {"plain", plain},          {"undated first", undated(plain)},
        {"only lastOpTime", onlyLastOpTime}, {"many", many}, {"a child and a subclass", every},
        {"a text with NUL", withNul}};
    for (const auto& [name, records] : lists) {
        SCOPED_TRACE(name);
        fs::removeItem(listPath());
        const bool written = fscache::writeListFile(listPath(), records, 3);
        const auto archived = platform::KeyedArchiver::archivedData(
            Value(Dictionary{{"fileList", platform::Array(records.begin(), records.end())}, {"mediaType", 3}}));
        ASSERT_EQ(written, archived.has_value());
        if (!archived) {
            EXPECT_FALSE(fs::exists(listPath()));
            continue;
        }
        EXPECT_EQ(asTheUnarchiverReadsIt(listPath()), archived);
        EXPECT_EQ(asTheStoreReadsIt(listPath()), archived);
        const auto file = fscache::readListFile(listPath());
        ASSERT_TRUE(file);
        EXPECT_EQ(file->fileList.size(), records.size());
    }
}

}  // namespace
