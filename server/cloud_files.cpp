// File and folder listing and information operations of the cloud service.
#include "server/cloud_listing.h"
#include "server/media_attributes.h"

#include "server/xml_writer.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <string_view>
#include <tuple>

namespace emu {
namespace {

// Climbs the parent links one store read at a time, starting with the entry itself, so the private
// folder counts as lying in its own space. A parent id of 0, or a parent the store does not find,
// ends the climb with false.
bool inPrivateSpace(const Store& store, Id user, Entry entry) {
    while (entry.id != kPrivateFolder) {
        const auto parent = entry.parentId == 0 ? std::nullopt : store.entry(user, entry.parentId);
        if (!parent) return false;
        entry = *parent;
    }
    return true;
}

}  // namespace

// The common gate for an id taken from a request: the path walkers below start and end here. An
// unknown id is refused before the lock is looked at.
Entry CloudService::reachable(const Call& call, Id id) const {
    const Id user = call.session.userId;
    const auto entry = store_.entry(user, id);
    if (!entry) throw ApiError{"FileNotFound", "文件或文件夹不存在"};
    // Access that runs out at this very moment counts as run out: with safeAccessUntil 100 and now
    // 100 the entry is locked. The time is compared first, so an unlocked session is spared the
    // climb to the root.
    if (call.session.safeAccessUntil <= call.now && inPrivateSpace(store_, user, *entry))
        throw ApiError{"SafeAccessLoginTimeout", "私密空间已锁定"};
    return *entry;
}

// Follows the names one by one from the folder. Steps on the way look up children directly; the
// closing reachable() climbs from the last entry, so a path that leads into the locked private
// space is still refused.
Entry CloudService::reachablePath(const Call& call, Id folder, const std::string& path) const {
    Id id = reachable(call, folder).id;
    for (std::size_t start = 0; start < path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        // Empty pieces are skipped, so "/a//b/" means the same as "a/b". For "a/b" the pieces are
        // [0,1) and [2,3), and start then becomes 4, which ends the loop.
        if (end > start) {
            const auto child = store_.child(call.session.userId, id, path.substr(start, end - start));
            if (!child) throw ApiError{"FileNotFound", "文件或文件夹不存在"};
            id = child->id;
        }
        start = end + 1;
    }
    return reachable(call, id);
}

// Same walk as reachablePath, but a missing name is made as a folder, so a repeated call with the
// same path finds what the first one made.
Entry CloudService::reachablePathCreating(const Call& call, Id folder, const std::string& path) {
    const Id user = call.session.userId;
    Id id = reachable(call, folder).id;
    for (std::size_t start = 0; start < path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) {
            const std::string name = path.substr(start, end - start);
            checkNameText(name);
            const auto child = store_.child(user, id, name);
            // The last name must be a folder too: a file of that name anywhere on the path cannot
            // hold what follows.
            if (child && !child->isFolder()) throw ApiError{"FileAlreadyExists", "已有同名文件"};
            id = child ? child->id : store_.addFolder(user, id, name, call.now);
        }
        start = end + 1;
    }
    return reachable(call, id);
}

std::string CloudService::listFiles(Call& call) {
    const Entry folder = expect(reachable(call, call.requiredNumber("folderId")), true);
    const Listing listing = readListing(call);
    const bool recursive = call.number("recursive", 0) == 1;
    std::int64_t count = 0;
    // childPage fills count through its reference, so it has to run before the count is written
    // ahead of the entries.
    const std::vector<Entry> entries = childPage(store_, call.session.userId, folder.id, listing, count);
    XmlWriter xml;
    xml.open("listFiles").number("lastRev", folder.rev).open("fileList");
    xml.number("count", count);
    for (const Entry& entry : entries)
        writeListed(xml, store_, call.session.userId, entry, listing, recursive);
    return xml.finish();
}

std::string CloudService::listMediaFiles(Call& call) {
    const Entry folder = expect(reachable(call, call.requiredNumber("folderId")), true);
    // Not const, because the kind and order the caller may have sent are overwritten below; its
    // paging stays in force.
    Listing listing = readListing(call);
    listing.kind = Kind::files;
    listing.orderBy = "lastOpTime";  // newest first
    listing.descending = true;
    const std::vector<Entry> files =
        select(subtree(store_, call.session.userId, folder.id, call.number("recursive", 0) == 1), listing);
    XmlWriter xml;
    xml.open("listMediaFiles").open("fileList").number("count", static_cast<std::int64_t>(files.size()));
    for (const Entry& file : page(files, listing)) writeListed(xml, store_, call.session.userId, file, listing, false);
    return xml.finish();
}

std::string CloudService::getFolderInfo(Call& call) {
    const Id id = call.requiredNumber("folderId");
    const std::string path = call.param("folderPath").value_or("");
    const Entry folder = expect(path.empty() ? reachable(call, id) : reachablePath(call, id, path), true);
    XmlWriter xml;
    xml.open("folderInfo");
    writeFields(xml, folder);
    return xml.finish();
}

std::string CloudService::getFileInfo(Call& call) {
    const Id id = call.requiredNumber("fileId");
    const std::string path = call.param("relativePath").value_or("");
    // With a relativePath the walk starts at the root folder and the id is not used, though a
    // request without fileId is still refused. getFolderInfo instead walks from the given folder.
    const Entry file = expect(path.empty() ? reachable(call, id) : reachablePath(call, kRootFolder, path), false);
    XmlWriter xml;
    xml.open("fileInfo");
    writeFields(xml, file);
    if (call.number("mediaAttr", 0) == 1) writeMediaAttributes(xml, store_, file);
    writeIcons(xml, store_, call.session.userId, file, call.request.get_header_value("Host"));
    return xml.finish();
}

std::string CloudService::searchFile(Call& call) {
    const Id id = call.requiredNumber("folderId");
    const Entry folder = expect(reachable(call, id == 0 ? kRootFolder : id), true);  // 0: the whole space
    const Listing listing = readListing(call);
    const std::string name = lowered(call.param("fileName").value_or(""));
    // A name of nothing but white space asks for nothing: it finds nothing rather than every entry.
    const bool blank = std::ranges::all_of(name, [](unsigned char c) { return std::isspace(c) != 0; });
    std::vector<Entry> found;
    // A missing fileName is blank as well, since all_of holds for empty text. Without this test,
    // find("") would match at position 0 of every name.
    if (!blank) found = subtree(store_, call.session.userId, folder.id, call.number("recursive", 0) == 1);
    std::erase_if(found, [&name](const Entry& e) { return lowered(e.name).find(name) == std::string::npos; });
    XmlWriter xml;
    xml.open("searchFileList");
    // Filtering comes before paging; the other way round, a page would hold just those matches
    // that happened to fall on it.
    for (const Entry& entry : page(select(std::move(found), listing), listing))
        writeListed(xml, store_, call.session.userId, entry, listing, false);
    return xml.finish();
}

}  // namespace emu
