// File and folder listing and information operations of the cloud service.
#include "server/cloud_service.h"

#include "server/xml_writer.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <string_view>
#include <tuple>

namespace emu {
namespace {

enum class Kind { all = 0, files = 1, folders = 2 };

// What a list request asks for: which entries, in which order, which page.
struct Listing {
    Kind kind = Kind::all;
    int mediaType = 0;  // 0: any
    std::string orderBy;
    bool descending = false;
    std::int64_t pageSize = 0;  // 0: no paging
    std::int64_t pageNum = 1;   // counted from 1
};

// The service's time format, in this machine's time zone.
std::string wireDate(std::int64_t seconds) {
    const std::time_t time = seconds;
    std::tm tm{};
    localtime_r(&time, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Folders first, then by the order word; equal entries by id, in the same direction.
void sortEntries(std::vector<Entry>& entries, const Listing& listing) {
    const auto key = [&listing](const Entry& e) -> std::tuple<std::string, std::int64_t> {
        if (listing.orderBy == "lastOpTime") return {std::string(), e.modified};
        if (listing.orderBy == "filesize") return {std::string(), e.size};
        return {lowered(e.name), 0};
    };
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.isFolder() != b.isFolder()) return a.isFolder();
        const auto ka = key(a), kb = key(b);
        if (ka != kb) return listing.descending ? kb < ka : ka < kb;
        return listing.descending ? b.id < a.id : a.id < b.id;
    });
}

// The entries the listing wants, in its order (all pages).
std::vector<Entry> select(std::vector<Entry> entries, const Listing& listing) {
    std::erase_if(entries, [&listing](const Entry& e) {
        return (listing.kind == Kind::files && e.isFolder()) || (listing.kind == Kind::folders && !e.isFolder()) ||
               (listing.mediaType != 0 && e.mediaType != listing.mediaType);
    });
    sortEntries(entries, listing);
    return entries;
}

std::vector<Entry> page(std::vector<Entry> entries, const Listing& listing) {
    if (listing.pageSize <= 0) return entries;
    const auto size = static_cast<std::int64_t>(entries.size());
    const std::int64_t first =
        listing.pageNum - 1 > size / listing.pageSize ? size : (listing.pageNum - 1) * listing.pageSize;
    const std::int64_t last = first + std::min(listing.pageSize, size - first);
    return {entries.begin() + first, entries.begin() + last};
}

void writeFields(XmlWriter& xml, const Entry& e) {
    xml.number("id", e.id).number("parentFolderId", e.parentId).text("name", e.name);
    if (!e.isFolder()) xml.number("size", e.size).text("md5", e.md5);
    xml.text("createDate", wireDate(e.created))
        .text("lastOpTime", wireDate(e.modified))
        .number("rev", e.rev)
        .number("starLabel", e.starred ? 1 : 0);
    if (!e.isFolder()) xml.number("mediaType", e.mediaType);
}

// A "file" or "folder" list entry; a recursive listing nests each folder's own list.
void writeListed(XmlWriter& xml, const Store& store, Id user, const Entry& entry, const Listing& listing,
                 bool recursive) {
    xml.open(entry.isFolder() ? "folder" : "file");
    writeFields(xml, entry);
    if (entry.isFolder() && recursive) {
        xml.open("fileList");
        for (const Entry& child : select(store.children(user, entry.id), listing))
            writeListed(xml, store, user, child, listing, recursive);
        xml.close();
    }
    xml.close();
}

// The folder's children, or with `recursive` everything below it.
std::vector<Entry> subtree(const Store& store, Id user, Id folder, bool recursive) {
    std::vector<Entry> entries = store.children(user, folder);
    if (recursive) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!entries[i].isFolder()) continue;
            const std::vector<Entry> below = store.children(user, entries[i].id);
            entries.insert(entries.end(), below.begin(), below.end());
        }
    }
    return entries;
}

bool inPrivateSpace(const Store& store, Id user, Entry entry) {
    while (entry.id != kPrivateFolder) {
        const auto parent = entry.parentId == 0 ? std::nullopt : store.entry(user, entry.parentId);
        if (!parent) return false;
        entry = *parent;
    }
    return true;
}

Entry expect(const Entry& entry, bool folder) {
    if (entry.isFolder() != folder) throw ApiError{"FileNotFound", folder ? "no such folder" : "no such file"};
    return entry;
}

Listing readListing(const Call& call) {
    Listing listing;
    const std::int64_t kind = call.number("fileType", 0);
    if (kind < 0 || kind > 2) throw ApiError{"InvalidArgument", "parameter fileType is out of range"};
    listing.kind = static_cast<Kind>(kind);
    listing.mediaType = static_cast<int>(call.number("mediaType", 0));
    listing.orderBy = call.param("orderBy").value_or("");
    if (!listing.orderBy.empty() && listing.orderBy != "filename" && listing.orderBy != "filesize" &&
        listing.orderBy != "lastOpTime")
        throw ApiError{"InvalidArgument", "parameter orderBy names no known order"};
    listing.descending = call.flag("descending");
    listing.pageSize = call.number("pageSize", 0);
    listing.pageNum = std::max<std::int64_t>(1, call.number("pageNum", 1));
    return listing;
}

}  // namespace

Entry CloudService::reachable(const Call& call, Id id) const {
    const Id user = call.session.userId;
    const auto entry = store_.entry(user, id);
    if (!entry) throw ApiError{"FileNotFound", "no such file or folder"};
    if (call.session.safeAccessUntil <= call.now && inPrivateSpace(store_, user, *entry))
        throw ApiError{"SafeAccessLoginTimeout", "the private space is locked"};
    return *entry;
}

Entry CloudService::reachablePath(const Call& call, Id folder, const std::string& path) const {
    Id id = reachable(call, folder).id;
    for (std::size_t start = 0; start < path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) {
            const auto child = store_.child(call.session.userId, id, path.substr(start, end - start));
            if (!child) throw ApiError{"FileNotFound", "no such file or folder"};
            id = child->id;
        }
        start = end + 1;
    }
    return reachable(call, id);
}

std::string CloudService::listFiles(Call& call) {
    const Entry folder = expect(reachable(call, call.requiredNumber("folderId")), true);
    const Listing listing = readListing(call);
    const bool recursive = call.number("recursive", 0) == 1;
    const std::vector<Entry> entries = select(store_.children(call.session.userId, folder.id), listing);
    XmlWriter xml;
    xml.open("listFiles").number("lastRev", folder.rev).open("fileList");
    xml.number("count", static_cast<std::int64_t>(entries.size()));
    for (const Entry& entry : page(entries, listing))
        writeListed(xml, store_, call.session.userId, entry, listing, recursive);
    return xml.finish();
}

std::string CloudService::listMediaFiles(Call& call) {
    const Entry folder = expect(reachable(call, call.requiredNumber("folderId")), true);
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
    const Entry file = expect(path.empty() ? reachable(call, id) : reachablePath(call, kRootFolder, path), false);
    XmlWriter xml;
    xml.open("fileInfo");
    writeFields(xml, file);
    return xml.finish();
}

std::string CloudService::searchFile(Call& call) {
    const Id id = call.requiredNumber("folderId");
    const Entry folder = expect(reachable(call, id == 0 ? kRootFolder : id), true);  // 0: the whole space
    const Listing listing = readListing(call);
    const std::string name = lowered(call.param("fileName").value_or(""));
    std::vector<Entry> found = subtree(store_, call.session.userId, folder.id, call.number("recursive", 0) == 1);
    std::erase_if(found, [&name](const Entry& e) { return lowered(e.name).find(name) == std::string::npos; });
    XmlWriter xml;
    xml.open("searchFileList");
    for (const Entry& entry : page(select(std::move(found), listing), listing))
        writeListed(xml, store_, call.session.userId, entry, listing, false);
    return xml.finish();
}

}  // namespace emu
