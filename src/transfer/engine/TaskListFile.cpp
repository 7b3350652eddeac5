#include "transfer/engine/TaskListFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/file_replace.h"
#include "platform/foundation/xml.h"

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

}  // namespace

TaskListFile::TaskListFile(std::string path, std::string tempPath, std::string rootName, std::string entryName)
    : path_(std::move(path)), tempPath_(std::move(tempPath)), rootName_(std::move(rootName)), entryName_(std::move(entryName)) {}

TaskListFile::Loaded TaskListFile::load(const std::function<bool(const platform::XmlNode&)>& entry) const {
    fs::removeLeftoverTemporaryFiles(tempPath_);
    fs::removeLeftoverTemporaryFiles(path_);
    if (!fs::exists(path_) && fs::exists(tempPath_)) fs::moveItem(tempPath_, path_);
    Loaded loaded;
    if (!fs::exists(path_)) return loaded;
    const auto bytes = fs::readFile(path_);
    const auto document = bytes ? platform::XmlDocument::parse(*bytes) : nullptr;
    const auto root = document ? document->root() : std::nullopt;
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
        loaded.setAside = fs::setAside(path_);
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
    // The temporary file appears only whole; the list file is then removed and the temporary file
    // renamed to it, so a process killed at any point leaves the old list, or the new one as the list
    // or as the temporary file that the next load takes. The lists are written several times a
    // transfer: nothing is flushed to disk for them, and no rename replaces an existing file, which
    // the file system would flush.
    const auto write = [&] { return fs::replaceWithoutFlush(tempPath_, text, mode); };
    // The folder may have been removed since the path was worked out (a sign-out clears the user's data).
    if (!write() && !(fs::createDirectory(fs::deletingLastComponent(path_), true) && write())) return false;
    if (std::remove(path_.c_str()) != 0 && errno != ENOENT) {
        fs::removeItem(tempPath_);
        return false;
    }
    // Not renamed: the temporary file, whole, is what the next load takes.
    return std::rename(tempPath_.c_str(), path_.c_str()) == 0;
}
