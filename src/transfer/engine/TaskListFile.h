// The XML task lists of the transfer queues ("TaskInfo.xml", "DownloadInfo.xml",
// "FavoriteDownloadInfo.xml"): one root element with a "version" attribute and one child element
// per task, written through a temporary file. Loading keeps every intact entry: an entry that
// gives no task is left out and counted, and a file that does not parse whole is set aside as
// "<file>.damaged" (so that no later save replaces it) while its intact entries are read one by one.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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
    // save cut short between its two renames), then hands every task element found, in order, to
    // `entry`, which answers whether the element was readable. A missing file gives nothing.
    Loaded load(const std::function<bool(const platform::XmlNode&)>& entry) const;

    // Writes the document to the temporary file, then replaces the list file with it. False when
    // that failed; the list file then keeps its old content.
    bool save(const platform::XmlDocument& document, unsigned mode) const;
    // As save(), with the document's text already made.
    bool saveText(std::string_view text, unsigned mode) const;

private:
    std::string path_, tempPath_, rootName_, entryName_;
};
