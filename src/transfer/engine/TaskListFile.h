// The XML task lists of the transfer queues ("TaskInfo.xml", "DownloadInfo.xml",
// "FavoriteDownloadInfo.xml"): one root element with a "version" attribute and one child element
// per task, written through a temporary file. Loading keeps every intact entry: an entry that
// gives no task is left out and counted, and a file that does not parse whole is set aside as
// "<file>.damaged" (so that no later save replaces it) while its intact entries are read one by one.
// A list saved through a TaskListWriter may have a journal of later changes beside it
// ("<file>.journal"), which loading applies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "storage/JournalFile.h"

class CLWorkingThread;

namespace platform {
class XmlDocument;
class XmlNode;
}  // namespace platform

// The process ends once the observers of the app's terminate notification have returned: from now
// until the token goes, each terminate runs `save` on the queue's worker (as `worker` names it then),
// behind what was queued there, and waits for it. The list is written there, not waited for behind a
// mark: the save the last changes asked for may be one queued behind the mark, which the process
// would not reach.
std::shared_ptr<void> saveListWhenTheAppTerminates(std::function<CLWorkingThread&()> worker, std::function<void()> save);

class TaskListFile {
public:
    // The list file, the temporary file older saves wrote first (a load takes it for a missing list),
    // and the names of the root element and of the task elements.
    TaskListFile(std::string path, std::string tempPath, std::string rootName, std::string entryName);

    struct Loaded {
        std::optional<std::string> version;   // the root's "version", when the file parsed whole
        std::size_t entries = 0;              // task elements found
        std::size_t skipped = 0;              // of them, those that gave no task
        std::optional<std::string> setAside;  // where a file that did not parse whole went
    };

    // Removes what killed saves left behind, takes the temporary file for a missing list file (a
    // save cut short between its two renames), applies the journal's changes that follow the file,
    // then hands every task element found, in order, to `entry`, which answers whether the element
    // was readable. A missing file gives nothing.
    Loaded load(const std::function<bool(const platform::XmlNode&)>& entry) const;
    // Reads the list and its journal as they stand, changing nothing: for a reader beside the
    // queue that writes them.
    Loaded peek(const std::function<bool(const platform::XmlNode&)>& entry) const;

    // Writes the document to a temporary file, flushed to disk, then renames it over the list file.
    // False when that failed; the list file then keeps its old content.
    bool save(const platform::XmlDocument& document, unsigned mode) const;
    // As save(), with the document's text already made.
    bool saveText(std::string_view text, unsigned mode) const;

    const std::string& path() const { return path_; }
    const std::string& rootName() const { return rootName_; }

private:
    Loaded read(const std::function<bool(const platform::XmlNode&)>& entry, bool repair) const;

    std::string path_, tempPath_, rootName_, entryName_;
};

// Saves one queue's list again and again at a cost that follows the change rather than the list.
// The writer holds the list as its queue has it, each task's element in order, and is told each
// change as it is made: a task placed (new, or moved right after another), its element's text set,
// a task gone. A save writes the list whole (through the temporary file) the first time and
// whenever its journal would outgrow it; in between, it appends one journal record of the changes
// told since the save before, so its work and bytes follow those changes, not the list. Each save
// is on the disk when it returns true (a record flushed, or the whole file written and flushed): a
// process killed, or a power cut, at any point so leaves a list as some save had it.
// Not thread-safe: the queue's worker thread.
class TaskListWriter {
public:
    // Places the task right after `after` (null: first); a task already held moves there. A new
    // task's element is empty until setText.
    void place(const void* id, const void* after);
    // Places the task last.
    void append(const void* id) { place(id, last()); }
    void setText(const void* id, std::string text);
    void remove(const void* id);
    bool holds(const void* id) const { return byId_.contains(id); }
    // The last task held; null when none.
    const void* last() const { return order_.empty() ? nullptr : order_.back().id; }
    std::size_t size() const { return order_.size(); }

    // Saves the list held as the list of `file` with the root's "version"; without `journal`,
    // always whole. False when nothing could be written; the file then keeps what it had, and the
    // next save is whole.
    bool save(const TaskListFile& file, std::string_view version, unsigned mode, bool journal = true);
    // Empties the list held; the next save is whole (the queue's list was read again or dropped).
    void reset();

private:
    struct Entry {
        const void* id;
        std::uint64_t key = 0;   // the element's key in the file and its journal
        std::string text;
        bool textChanged = false;
        bool placed = false;     // placed since the last save: its record carries its text
    };
    // A change since the last save, replayed in order by the journal record: a placing (with the
    // key the task had then and of the one it followed) or a removal.
    struct Change {
        bool removal;
        const void* id;
        std::uint64_t key, after;
    };
    using Order = std::list<Entry>;

    bool saveWhole(const TaskListFile& file, std::string_view version, unsigned mode, bool journal);

    Order order_;
    std::unordered_map<const void*, Order::iterator> byId_;
    std::vector<Change> changes_;
    std::vector<const void*> textChanges_;
    std::string record_;                   // kept for its capacity
    std::optional<JournalFile> journal_;   // of the file last saved whole
    std::string journalFor_;               // that file
    std::uint64_t nextKey_ = 1;
    bool known_ = false;                   // the file holds what the last save wrote
};
