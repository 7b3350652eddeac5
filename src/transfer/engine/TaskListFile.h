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
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "storage/JournalFile.h"

namespace platform {
class XmlDocument;
class XmlNode;
}  // namespace platform

class TaskListFile {
public:
    // The list file, the temporary file a save writes first, and the names of the root element and
    // of the task elements.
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

    // Writes the document to the temporary file, then replaces the list file with it. False when
    // that failed; the list file then keeps its old content.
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
// The list file is written whole (through the temporary file) the first time and whenever its
// journal would outgrow it; in between, a save appends one journal record of what differs from
// the save before: tasks gone, tasks added or moved (placed after their new predecessor) and
// tasks whose element changed. A process killed at any point so leaves a list as some save had it.
// Not thread-safe: the queue's worker thread.
class TaskListWriter {
public:
    struct Element {
        const void* id;          // the same task from save to save
        std::string_view text;   // its element
        bool changed;            // the text differs from the one last saved for `id`
    };

    // Saves `elements`, in order, as the list of `file` with the root's "version"; without
    // `journal`, always whole. False when nothing could be written; the file then keeps what it had.
    bool save(const TaskListFile& file, std::string_view version, const std::vector<Element>& elements, unsigned mode,
              bool journal = true);
    // The file no longer holds what this writer saved last (the list was read or dropped): the next
    // save is whole.
    void forget();

private:
    bool saveWhole(const TaskListFile& file, std::string_view version, const std::vector<Element>& elements, unsigned mode,
                   bool journal);

    struct Saved {
        std::uint64_t key;
        std::size_t position = 0;   // in the last save
        std::uint64_t seen = 0;     // the last save that held it
    };
    std::unordered_map<const void*, Saved> saved_;
    std::optional<JournalFile> journal_;   // of the file last saved whole
    std::string journalFor_;               // that file
    std::uint64_t nextKey_ = 1, saves_ = 0;
    bool known_ = false;
};
