#include "storage/JournaledDictionary.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/foundation/file_manager.h"

namespace {

// Records are keyed archives of the changed entries; the keys removed are listed under this key,
// which no stored key has.
constexpr const char* kRemovedKey = "\x01removed";
// How large the journal may grow against the archive before the archive is written again: a
// record of a few entries is several times their share of the archive.
constexpr std::int64_t kJournalPerArchive = 4;

void apply(platform::Dictionary& into, const platform::Dictionary& record) {
    for (const auto& [key, value] : record) {
        if (key == kRemovedKey) {
            if (const auto* removed = value.asArray())
                for (const auto& name : *removed)
                    if (name.isText()) into.remove(name.text());
            continue;
        }
        into.set(key, value);
    }
}

}  // namespace

JournaledDictionary::JournaledDictionary(std::string path, platform::ArchiveReading reading, bool setAsideDamage)
    : path_(std::move(path)), reading_(std::move(reading)), setAsideDamage_(setAsideDamage), journal_(path_) {
    reading_.readerSetsAside = setAsideDamage_;
}

platform::Dictionary JournaledDictionary::load() {
    platform::Dictionary dictionary;
    std::size_t skipped = 0;
    auto root = platform::KeyedUnarchiver::unarchiveFile(path_, reading_, "root", &skipped);
    const bool whole = root && root->isDictionary();
    if (whole) dictionary = std::move(root->dictionary());
    if (setAsideDamage_ && (!whole || skipped > 0) && platform::fs::exists(path_)) {
        // A copy: what of the file is intact stays in place until the next whole write.
        platform::fs::keepDamagedCopy(path_, "storage", 
                                        whole ? std::to_string(skipped) + " entries cannot be read" : "it cannot be read");
    }
    journal_.read([&](const platform::Data& record) {
        const auto value = platform::KeyedUnarchiver::unarchive(record, reading_);
        if (!value || !value->isDictionary()) return false;
        apply(dictionary, value->dictionary());
        return true;
    });
    return dictionary;
}

bool JournaledDictionary::write(const platform::Dictionary& whole, const platform::Dictionary& changes) {
    return write([&whole] { return whole; }, changes);
}

bool JournaledDictionary::write(const std::function<platform::Dictionary()>& whole, const platform::Dictionary& changes) {
    if (changes.empty()) return true;
    if (journal_.bytes() < 0) return writeWhole(whole());   // not loaded: the journal is unknown
    platform::Dictionary record;
    platform::Array removed;
    for (const auto& [key, value] : changes) {
        if (value.isNull()) removed.push_back(platform::Value(key));
        else record.set(key, value);
    }
    if (!removed.empty()) record.set(kRemovedKey, platform::Value(std::move(removed)));
    const auto data = platform::KeyedArchiver::archivedData(platform::Value(std::move(record)));
    if (!data) return false;
    if (journal_.baseBytes() <= 0 || journal_.bytes() + journal_.costOf(*data) > kJournalPerArchive * journal_.baseBytes() ||
        !journal_.append(*data))
        return writeWhole(whole());
    return true;
}

bool JournaledDictionary::writeWhole(const platform::Dictionary& whole) {
    if (!platform::KeyedArchiver::archiveToFile(path_, platform::Value(whole))) {
        std::fprintf(stderr, "%s: the map of %zu entries cannot be archived (%s); nothing of this write is stored\n", path_.c_str(),
                     whole.size(), std::strerror(errno));
        return false;
    }
    journal_.retire();
    return true;
}
