#include "transfer/engine/TaskListFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <list>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CmnLib/CLWorkingThread.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/xml.h"
#include "platform/ui/application_delegate.h"

namespace fs = platform::fs;

namespace {

// `before` + `name` + `after`, appended (prefixing a temporary string sets off a false -Wrestrict
// of GCC 12).
std::string tag(std::string_view before, std::string_view name, std::string_view after) {
    std::string text(before);
    text.append(name);
    text.append(after);
    return text;
}

// Where the next start tag (`open`, as "<task") begins at or after `from`; npos when there is none.
std::size_t startTag(std::string_view text, const std::string& open, std::size_t from) {
    for (std::size_t at = text.find(open, from); at != std::string_view::npos; at = text.find(open, at + 1)) {
        const std::size_t after = at + open.size();
        if (after == text.size()) return std::string_view::npos;
        const char next = text[after];
        if (next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\r' || next == '\n') return at;
    }
    return std::string_view::npos;
}

// The task elements of a document that does not parse whole, each one cut out on its own: from
// its start tag to its end tag, or, when another start tag comes first (a damaged end tag), to
// that one, so that damage stays inside the element it hit.
std::vector<std::string_view> cutEntries(std::string_view text, std::string_view name) {
    const std::string open = tag("<", name, ""), close = tag("</", name, ">");
    std::vector<std::string_view> entries;
    for (std::size_t at = startTag(text, open, 0); at != std::string_view::npos;) {
        const std::size_t next = startTag(text, open, at + 1);
        const std::size_t end = text.find(close, at);
        const std::size_t stop =
            end != std::string_view::npos && end < next ? end + close.size() : std::min(next, text.size());
        entries.push_back(text.substr(at, stop - at));
        at = next;
    }
    return entries;
}

// A journal record holds the changes of one save, each a line, some followed by an element's bytes:
//   "R <key>\n"                          the element goes
//   "P <key> <after> <length>\n<element>" the element, new or moved, right after `after` (0: first)
//   "T <key> <length>\n<element>"         the element's new text, in place
// The list file's elements have the keys 1, 2, ... in order; the writer numbers new ones on.
constexpr std::size_t kJournalMinimum = 64 * 1024;   // a short list's journal may still grow this far
constexpr std::int64_t kJournalPerList = 4;          // and a long list's to this many times the list

void putNumber(std::string& out, std::uint64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

struct Sequence {
    std::list<std::pair<std::uint64_t, std::string>> elements;
    std::unordered_map<std::uint64_t, std::list<std::pair<std::uint64_t, std::string>>::iterator> byKey;
};

// Applies one record; false (the journal ends before it) when it does not read whole or names an
// element the list does not have.
bool applyRecord(Sequence& sequence, const platform::Data& record) {
    const std::string_view text(reinterpret_cast<const char*>(record.data()), record.size());
    std::size_t at = 0;
    const auto number = [&](std::uint64_t& value, char stop) {
        const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
        if (error != std::errc() || end == text.data() + text.size() || *end != stop) return false;
        at = static_cast<std::size_t>(end - text.data()) + 1;
        return true;
    };
    const auto bytes = [&](std::uint64_t length, std::string& out) {
        if (length > text.size() - at) return false;
        out.assign(text.substr(at, length));
        at += length;
        return true;
    };
    while (at < text.size()) {
        const char op = text[at];
        if (at + 1 >= text.size() || text[at + 1] != ' ') return false;
        at += 2;
        std::uint64_t key = 0, after = 0, length = 0;
        std::string element;
        if (op == 'R') {
            if (!number(key, '\n')) return false;
            const auto found = sequence.byKey.find(key);
            if (found == sequence.byKey.end()) return false;
            sequence.elements.erase(found->second);
            sequence.byKey.erase(found);
        } else if (op == 'P') {
            if (!number(key, ' ') || !number(after, ' ') || !number(length, '\n') || !bytes(length, element)) return false;
            auto where = sequence.elements.begin();
            if (after != 0) {
                const auto previous = sequence.byKey.find(after);
                if (previous == sequence.byKey.end() || after == key) return false;
                where = std::next(previous->second);
            }
            if (const auto old = sequence.byKey.find(key); old != sequence.byKey.end()) {
                if (old->second == where) ++where;
                sequence.elements.erase(old->second);
            }
            sequence.byKey[key] = sequence.elements.emplace(where, key, std::move(element));
        } else if (op == 'T') {
            if (!number(key, ' ') || !number(length, '\n') || !bytes(length, element)) return false;
            const auto found = sequence.byKey.find(key);
            if (found == sequence.byKey.end()) return false;
            found->second->second = std::move(element);
        } else {
            return false;
        }
    }
    return true;
}

// Flushes the file's bytes to the disk and, for a file just made, its folder's entry of it.
bool flushToDisk(const std::string& path, bool made) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = ::fdatasync(fd) == 0;
    ::close(fd);
    if (!flushed || !made) return flushed;
    const int folder = ::open(fs::deletingLastComponent(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    const bool entered = ::fsync(folder) == 0;
    ::close(folder);
    return entered;
}

std::string documentText(std::string_view rootName, std::string_view version, std::size_t count,
                         const std::function<void(std::string&)>& elements) {
    std::string text = tag("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<", rootName, " version=\"");
    text.append(version);
    text += '"';
    if (count == 0) return text + "/>\n";
    text += '>';
    elements(text);
    text += tag("</", rootName, ">\n");
    return text;
}

}  // namespace

std::shared_ptr<void> saveListWhenTheAppTerminates(std::function<CLWorkingThread&()> worker, std::function<void()> save) {
    return platform::NotificationCenter::defaultCenter().observe(
        platform::ui::kApplicationWillTerminateNotification, nullptr,
        [worker = std::move(worker), save = std::move(save)](const platform::Notification&) {
            if (!worker().perform(save, true)) save();
        });
}

TaskListFile::TaskListFile(std::string path, std::string tempPath, std::string rootName, std::string entryName)
    : path_(std::move(path)), tempPath_(std::move(tempPath)), rootName_(std::move(rootName)), entryName_(std::move(entryName)) {}

TaskListFile::Loaded TaskListFile::load(const std::function<bool(const platform::XmlNode&)>& entry) const {
    fs::removeLeftoverTemporaryFiles(tempPath_);
    fs::removeLeftoverTemporaryFiles(path_);
    if (!fs::exists(path_) && fs::exists(tempPath_)) fs::moveItem(tempPath_, path_);
    return read(entry, true);
}

TaskListFile::Loaded TaskListFile::peek(const std::function<bool(const platform::XmlNode&)>& entry) const {
    return read(entry, false);
}

TaskListFile::Loaded TaskListFile::read(const std::function<bool(const platform::XmlNode&)>& entry, bool repair) const {
    Loaded loaded;
    JournalFile journal(path_);
    if (!fs::exists(path_)) {
        if (repair) fs::removeItem(journal.path());
        return loaded;
    }
    const auto bytes = fs::readFile(path_);
    auto document = bytes ? platform::XmlDocument::parse(*bytes) : nullptr;
    auto root = document ? document->root() : std::nullopt;
    if (root && root->name() == rootName_) {
        // The journal's records, applied to the file's elements in order.
        std::optional<Sequence> sequence;
        journal.read([&](const platform::Data& record) {
            if (!sequence) {
                sequence.emplace();
                const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
                std::uint64_t key = 0;
                for (const auto piece : cutEntries(text, entryName_))
                    sequence->byKey[++key] = sequence->elements.emplace(sequence->elements.end(), key, std::string(piece));
            }
            return applyRecord(*sequence, record);
        }, repair);
        if (sequence) {
            const auto versions = document->xpath("//" + rootName_ + "/@version");
            const std::string text = documentText(rootName_, versions.size() == 1 ? versions.front().text() : "1.0",
                                                  sequence->elements.size(), [&](std::string& out) {
                                                      for (const auto& element : sequence->elements) out += element.second;
                                                  });
            document = platform::XmlDocument::parse(text);
            root = document ? document->root() : std::nullopt;
        }
    } else if (repair) {
        // The records followed a list that is now set aside.
        fs::removeItem(journal.path());
    }
    auto take = [&](const platform::XmlNode& node) {
        ++loaded.entries;
        if (!entry(node)) ++loaded.skipped;
    };
    if (root && root->name() == rootName_) {
        if (const auto versions = document->xpath("//" + rootName_ + "/@version"); versions.size() == 1)
            loaded.version = versions.front().text();
        for (const auto& node : document->xpath("//" + rootName_ + "/" + entryName_)) take(node);
    } else {
        // Nothing is written over a list that cannot be read whole: it goes aside, and what of it
        // is intact is read from the bytes.
        if (repair) loaded.setAside = fs::setAside(path_);
        if (bytes) {
            const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
            for (const auto piece : cutEntries(text, entryName_)) {
                const auto single = platform::XmlDocument::parse(piece);
                const auto node = single ? single->root() : std::nullopt;
                if (node && node->name() == entryName_) {
                    take(*node);
                } else {
                    ++loaded.entries;
                    ++loaded.skipped;
                }
            }
        }
        std::fprintf(stderr, "%s cannot be read whole; set aside as %s, %zu of %zu tasks read from it\n",
                     path_.c_str(), loaded.setAside ? loaded.setAside->c_str() : "(could not be moved)",
                     loaded.entries - loaded.skipped, loaded.entries);
    }
    if (loaded.skipped > 0 && !loaded.setAside)
        std::fprintf(stderr, "%s: %zu damaged of %zu tasks left out\n", path_.c_str(), loaded.skipped, loaded.entries);
    return loaded;
}

bool TaskListFile::save(const platform::XmlDocument& document, unsigned mode) const {
    const auto text = document.serialize();
    return text && saveText(*text, mode);
}

bool TaskListFile::saveText(std::string_view text, unsigned mode) const {
    // Written whole to a file of its own, flushed to disk, then renamed over the list and the rename
    // flushed: a process killed or a power cut at any point leaves the old list or the new one, never
    // a list missing or empty. A whole list is written only now and then (the journal takes the
    // changes in between), so the flush costs little.
    const auto write = [&] { return fs::writeAtomically(path_, text, mode); };
    // The folder may have been removed since the path was worked out (a sign-out clears the user's data).
    if (!write() && !(fs::createDirectory(fs::deletingLastComponent(path_), true) && write())) return false;
    // A temporary file an older save left is older than this list.
    fs::removeItem(tempPath_);
    return true;
}

// --- TaskListWriter.

void TaskListWriter::reset() {
    order_.clear();
    byId_.clear();
    changes_.clear();
    textChanges_.clear();
    known_ = false;
}

void TaskListWriter::place(const void* id, const void* after) {
    if (id == after) return;
    const auto next = [&] {
        if (!after) return order_.begin();
        const auto found = byId_.find(after);
        return found == byId_.end() ? order_.end() : std::next(found->second);
    }();
    auto held = byId_.find(id);
    if (held == byId_.end()) {
        held = byId_.emplace(id, order_.insert(next, Entry{id, nextKey_++})).first;
    } else if (held->second != next) {
        order_.splice(next, order_, held->second);
    }
    Entry& entry = *held->second;
    if (!known_) return;   // the next save is whole
    entry.placed = true;
    const auto before = entry.id == order_.front().id ? order_.end() : std::prev(held->second);
    changes_.push_back({false, id, entry.key, before == order_.end() ? 0 : before->key});
}

void TaskListWriter::setText(const void* id, std::string text) {
    const auto held = byId_.find(id);
    if (held == byId_.end()) return;
    Entry& entry = *held->second;
    entry.text = std::move(text);
    if (!known_ || entry.textChanged) return;
    entry.textChanged = true;
    textChanges_.push_back(id);
}

void TaskListWriter::remove(const void* id) {
    const auto held = byId_.find(id);
    if (held == byId_.end()) return;
    if (known_) changes_.push_back({true, id, held->second->key, 0});
    order_.erase(held->second);
    byId_.erase(held);
}

bool TaskListWriter::save(const TaskListFile& file, std::string_view version, unsigned mode, bool journal) {
    if (!journal || !known_ || !journal_ || journalFor_ != file.path() || journal_->bytes() < 0)
        return saveWhole(file, version, mode, journal);
    // The record replays the changes in the order they were made. A placing carries the task's
    // element as it is now (a task placed and then gone carries none).
    std::string& record = record_;
    record.clear();
    const auto element = [&](const Entry* entry) -> std::string_view { return entry ? entry->text : std::string_view(); };
    for (const Change& change : changes_) {
        const auto held = byId_.find(change.id);
        Entry* entry = held != byId_.end() && held->second->key == change.key ? &*held->second : nullptr;
        if (change.removal) {
            record += "R ";
            putNumber(record, change.key);
            record += '\n';
            continue;
        }
        const std::string_view text = element(entry);
        record += "P ";
        putNumber(record, change.key);
        record += ' ';
        putNumber(record, change.after);
        record += ' ';
        putNumber(record, text.size());
        record += '\n';
        record += text;
    }
    for (const void* id : textChanges_) {
        const auto held = byId_.find(id);
        if (held == byId_.end()) continue;
        Entry& entry = *held->second;
        if (!entry.placed && entry.textChanged) {
            record += "T ";
            putNumber(record, entry.key);
            record += ' ';
            putNumber(record, entry.text.size());
            record += '\n';
            record += entry.text;
        }
        entry.textChanged = false;
    }
    for (const Change& change : changes_)
        if (const auto held = byId_.find(change.id); held != byId_.end()) held->second->placed = false;
    changes_.clear();
    textChanges_.clear();
    if (record.empty()) return true;
    const platform::Data data(record.begin(), record.end());
    const std::int64_t limit =
        std::max<std::int64_t>(static_cast<std::int64_t>(kJournalMinimum), kJournalPerList * journal_->baseBytes());
    const bool started = journal_->bytes() == 0;
    if (journal_->bytes() + journal_->costOf(data) > limit || !journal_->append(data))
        return saveWhole(file, version, mode, true);
    // On the disk before the save answers, as a whole write is: a record that a power cut took
    // would end the journal before the changes a caller was told are kept.
    if (!flushToDisk(journal_->path(), started)) return saveWhole(file, version, mode, true);
    return true;
}

bool TaskListWriter::saveWhole(const TaskListFile& file, std::string_view version, unsigned mode, bool journal) {
    changes_.clear();
    textChanges_.clear();
    known_ = false;
    std::uint64_t key = 0;
    for (Entry& entry : order_) {
        entry.key = ++key;
        entry.textChanged = entry.placed = false;
    }
    nextKey_ = key + 1;
    const std::string text = documentText(file.rootName(), version, order_.size(), [&](std::string& out) {
        for (const Entry& entry : order_) out += entry.text;
    });
    if (!file.saveText(text, mode)) return false;
    if (!journal) return true;   // the list's identity changed: no journal follows it any more
    if (journalFor_ != file.path()) {
        journal_.emplace(file.path());
        journalFor_ = file.path();
    }
    journal_->retire();
    known_ = true;
    return true;
}
