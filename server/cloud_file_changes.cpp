// File and folder change operations of the cloud service (create, rename, copy, move, delete into
// the recycle bin) and starred files.
#include "server/cloud_listing.h"
#include "server/cloud_share_lists.h"
#include "server/store_statement.h"
#include "server/transfer_data.h"
#include "server/xml_writer.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

namespace emu {
namespace {

// A name a new or renamed entry may take: not blank, no path separator, not taken in its folder.
void checkNewName(const Store& store, Id user, Id folder, const std::string& name) {
    checkNameText(name);
    if (name.find_first_not_of(" \t\r\n") == std::string::npos || name.find('/') != std::string::npos)
        throw ApiError{"InvalidArgument", "文件或文件夹名称不合法"};
    if (store.child(user, folder, name)) throw ApiError{"FileAlreadyExists", "该文件夹中已有同名文件"};
}

// The root and the private space cannot be renamed or deleted.
Entry changeable(const Entry& entry) {
    if (entry.parentId == 0) throw ApiError{"InvalidArgument", "该文件夹不能修改"};
    return entry;
}

std::string answer(const Entry& entry) {
    XmlWriter xml;
    xml.open(entry.isFolder() ? "folder" : "file");
    writeFields(xml, entry);
    return xml.finish();
}

// Renames the entry and raises its revision.
std::string rename(CloudService& service, Call& call, const Entry& entry, const std::string& name) {
    const Id user = call.session.userId;
    checkNewName(service.store(), user, entry.parentId, name);
    service.store()
        .prepare("UPDATE entries SET name = ?, rev = rev + 1, modified = ? WHERE user_id = ? AND id = ?")
        .bind(name, call.now, user, entry.id)
        .step();
    return answer(*service.store().entry(user, entry.id));
}

// Moves the entry into `dest` under `name` ("" keeps its name); a folder cannot go below itself.
std::string move(CloudService& service, Call& call, const Entry& entry, const std::string& name) {
    const Id user = call.session.userId;
    const Entry dest = expect(service.reachable(call, call.requiredNumber("destParentFolderId")), true);
    for (Id above = dest.id; above != 0; above = service.store().entry(user, above)->parentId)
        if (above == entry.id) throw ApiError{"InvalidArgument", "不能把文件夹移动到它自己里面"};
    const std::string newName = name.empty() ? entry.name : name;
    if (dest.id != entry.parentId || newName != entry.name) checkNewName(service.store(), user, dest.id, newName);
    Store& store = service.store();
    store.prepare("UPDATE entries SET parent_id = ?, name = ?, rev = rev + 1, modified = ? WHERE user_id = ? AND id = ?")
        .bind(dest.id, newName, call.now, user, entry.id)
        .step();
    endSharesInPrivateSpace(store, user, entry.id);
    for (Id folder : {entry.parentId, dest.id})
        store.prepare("UPDATE entries SET rev = rev + 1, modified = ? WHERE user_id = ? AND id = ?")
            .bind(call.now, user, folder)
            .step();
    return answer(*store.entry(user, entry.id));
}

// A new file in `dest` with the same content, under `name` ("" keeps the name).
std::string copy(CloudService& service, Call& call, const Entry& file, const std::string& name) {
    const Id user = call.session.userId;
    const Entry dest = expect(service.reachable(call, call.requiredNumber("destParentFolderId")), true);
    Entry named = file;
    if (!name.empty()) named.name = name;
    checkNewName(service.store(), user, dest.id, named.name);
    Id copied = 0;
    withinCapacity(service.store(), user, call.now, [&] { copied = service.store().addCopy(user, dest.id, named, call.now); });
    endSharesInPrivateSpace(service.store(), user, copied);
    return answer(*service.store().entry(user, copied));
}

// Moves the entry with everything below it into the recycle bin.
std::string remove(CloudService& service, Call& call, const Entry& entry) {
    service.store().recycle(call.session.userId, entry.id, call.now);
    return "";
}

// The entries named by the "fileIdList" parameter (ids joined by ";"); none when it is absent.
std::vector<Entry> listedEntries(CloudService& service, const Call& call) {
    std::vector<Entry> entries;
    for (const Id id : idList(call.param("fileIdList").value_or(""), "fileIdList")) {
        const Entry entry = service.reachable(call, id);
        entries.push_back(entry.isFolder() ? changeable(entry) : entry);
    }
    return entries;
}

// Marks or unmarks a file as starred; the change raises its revision.
std::string setStar(CloudService& service, Call& call, bool starred) {
    const Entry file = expect(service.reachable(call, call.requiredNumber("fileId")), false);
    service.store()
        .prepare("UPDATE entries SET starred = ?, rev = rev + 1 WHERE user_id = ? AND id = ?")
        .bind(starred ? 1 : 0, call.session.userId, file.id)
        .step();
    return "";
}

// The sort field of a starred-list request: 0 or 1 by name, 2 by size, 3 by last change.
std::string starOrder(std::int64_t orderFieldType) {
    switch (orderFieldType) {
    case 0:
    case 1: return "filename";
    case 2: return "filesize";
    case 3: return "lastOpTime";
    default: throw ApiError{"InvalidArgument", "参数orderFieldType不是已知的排序方式"};
    }
}

// The starred entries the caller may see now (the private space's only while it is open).
std::vector<Entry> starredEntries(CloudService& service, const Call& call) {
    const Id user = call.session.userId;
    auto query = service.store().prepare("SELECT id FROM entries WHERE user_id = ? AND starred = 1");
    query.bind(user);
    std::vector<Entry> entries;
    while (query.step()) {
        const Entry entry = *service.store().entry(user, query.integer(0));
        bool hidden = false;
        if (call.session.safeAccessUntil <= call.now) {
            for (Id above = entry.id; above != 0 && !hidden; above = service.store().entry(user, above)->parentId)
                hidden = above == kPrivateFolder;
        }
        if (!hidden) entries.push_back(entry);
    }
    return entries;
}

std::string starFileList(CloudService& service, Call& call) {
    Listing listing = readListing(call);
    listing.orderBy = starOrder(call.number("orderFieldType", 0));
    listing.descending = call.param("orderOrietation").value_or("") == "DESC";
    const std::vector<Entry> entries = select(starredEntries(service, call), listing);
    std::int64_t lastRev = 0;
    for (const Entry& e : entries) lastRev = std::max(lastRev, e.rev);
    XmlWriter xml;
    xml.open("fileList").number("lastRev", lastRev).number("count", static_cast<std::int64_t>(entries.size()));
    for (const Entry& entry : page(entries, listing))
        writeListed(xml, service.store(), call.session.userId, entry, listing, false);
    return xml.finish();
}

}  // namespace

std::vector<Route> fileChangeRoutes(CloudService& service) {
    return {
        {"POST", "/createFolder.action", Access::session,
         [&service](Call& call) -> std::string {
             const Id parentId = call.requiredNumber("parentFolderId");
             const std::string relativePath = call.param("relativePath").value_or("");
             // Below the system picture folder the photo service's path is made when missing, and
             // its month folder, when it is there already, is answered as it is.
             const bool photoFolder = parentId == kSystemPictureFolder && !relativePath.empty();
             const Entry parent = expect(photoFolder ? service.reachablePathCreating(call, parentId, relativePath)
                                                     : service.reachablePath(call, parentId, relativePath),
                                         true);
             const std::string name = call.param("folderName").value_or("");
             const Id user = call.session.userId;
             if (photoFolder)
                 if (const auto existing = service.store().child(user, parent.id, name); existing && existing->isFolder())
                     return answer(*existing);
             checkNewName(service.store(), user, parent.id, name);
             return answer(*service.store().entry(user, service.store().addFolder(user, parent.id, name, call.now)));
         }},
        {"POST", "/renameFolder.action", Access::session,
         [&service](Call& call) -> std::string {
             const Entry folder = changeable(expect(service.reachable(call, call.requiredNumber("folderId")), true));
             return rename(service, call, folder, call.param("destFolderName").value_or(""));
         }},
        {"POST", "/renameFile.action", Access::session,
         [&service](Call& call) -> std::string {
             const Entry file = expect(service.reachable(call, call.requiredNumber("fileId")), false);
             return rename(service, call, file, call.param("destFileName").value_or(""));
         }},
        {"POST", "/copyFile.action", Access::session,
         [&service](Call& call) -> std::string {
             const Entry file = expect(service.reachable(call, call.requiredNumber("fileId")), false);
             return copy(service, call, file, call.param("destFileName").value_or(""));
         }},
        {"POST", "/moveFolder.action", Access::session,
         [&service](Call& call) -> std::string {
             const Entry folder = changeable(expect(service.reachable(call, call.requiredNumber("folderId")), true));
             return move(service, call, folder, call.param("destFolderName").value_or(""));
         }},
        {"POST", "/moveFile.action", Access::session,
         [&service](Call& call) -> std::string {
             const Entry file = expect(service.reachable(call, call.requiredNumber("fileId")), false);
             return move(service, call, file, call.param("destFileName").value_or(""));
         }},
        {"POST", "/deleteFolder.action", Access::session,
         [&service](Call& call) -> std::string {
             return remove(service, call,
                           changeable(expect(service.reachable(call, call.requiredNumber("folderId")), true)));
         }},
        {"POST", "/deleteFile.action", Access::session,
         [&service](Call& call) -> std::string {
             return remove(service, call, expect(service.reachable(call, call.requiredNumber("fileId")), false));
         }},
        {"POST", "/batchMoveFile.action", Access::session,
         [&service](Call& call) -> std::string {
             for (const Entry& entry : listedEntries(service, call)) move(service, call, entry, "");
             return "";
         }},
        {"POST", "/batchDeleteFile.action", Access::session,
         [&service](Call& call) -> std::string {
             if (call.param("shareId")) throw ApiError{"InvalidArgument", "不能删除分享中的文件"};
             for (const Entry& entry : listedEntries(service, call)) {
                 // An entry below one deleted before it is already gone.
                 if (service.store().entry(call.session.userId, entry.id)) remove(service, call, entry);
             }
             return "";
         }},
        {"POST", "/setStarFile.action", Access::session,
         [&service](Call& call) -> std::string { return setStar(service, call, true); }},
        {"POST", "/cancelStarFile.action", Access::session,
         [&service](Call& call) -> std::string { return setStar(service, call, false); }},
        {"POST", "/getStarFileList.action", Access::session,
         [&service](Call& call) -> std::string { return starFileList(service, call); }},
    };
}

}  // namespace emu
