// Operations of the cloud service for the recycle bin: list it, restore a deleted entry, remove one
// for good, empty it. The delete operations put entries into it (Store::recycle).
#include "server/cloud_listing.h"
#include "server/cloud_share_lists.h"
#include "server/transfer_data.h"
#include "server/xml_writer.h"

#include <optional>
#include <string>
#include <vector>

namespace emu {
namespace {

bool privateSpaceOpen(const Call& call) { return call.session.safeAccessUntil > call.now; }

// The deleted entry of that kind, refused when there is none or it came from the locked private space.
Entry recycledEntry(CloudService& service, const Call& call, Id id, bool folder) {
    const auto item = service.store().recycledItem(call.session.userId, id);
    if (!item || item->entry.isFolder() != folder)
        throw ApiError{"FileNotFound", "回收站中没有该文件或文件夹"};
    if (item->inPrivateSpace && !privateSpaceOpen(call))
        throw ApiError{"SafeAccessLoginTimeout", "私密空间已锁定"};
    return item->entry;
}

std::string listRecycleBinFiles(CloudService& service, Call& call) {
    const Listing listing = readListing(call);
    std::vector<Entry> entries;
    for (const RecycledItem& item : service.store().recycled(call.session.userId))
        if (!item.inPrivateSpace || privateSpaceOpen(call)) entries.push_back(item.entry);
    XmlWriter xml;
    xml.open("listRecycleBinFiles").open("fileList").number("count", static_cast<std::int64_t>(entries.size()));
    for (const Entry& entry : page(std::move(entries), listing))
        writeListed(xml, service.store(), call.session.userId, entry, listing, false);
    return xml.finish();
}

// Restores into "destParentFolderId", or when that is empty into the folder the entry was deleted
// from, or into the root when that folder is gone. The answer names the folder.
std::string restore(CloudService& service, Call& call, const char* idKey, bool folder) {
    const Id user = call.session.userId;
    const Entry entry = recycledEntry(service, call, call.requiredNumber(idKey), folder);
    const std::string dest = call.param("destParentFolderId").value_or("");
    Id parent = kRootFolder;
    if (!dest.empty())
        parent = expect(service.reachable(call, call.requiredNumber("destParentFolderId")), true).id;
    else if (service.store().entry(user, entry.parentId))
        parent = expect(service.reachable(call, entry.parentId), true).id;
    if (service.store().child(user, parent, entry.name))
        throw ApiError{"FileAlreadyExists", "该文件夹中已有同名文件"};
    withinCapacity(service.store(), user, call.now, [&] { service.store().restore(user, entry.id, parent, call.now); });
    endSharesInPrivateSpace(service.store(), user, entry.id);
    XmlWriter xml;
    xml.number("parentFolderId", parent);
    return xml.finish();
}

// Removes entries for good, and the shares of them.
void purge(CloudService& service, const Call& call, std::optional<Id> id) {
    removeSharesOf(service.store(), call.session.userId, service.store().purge(call.session.userId, id));
}

}  // namespace

std::vector<Route> recycleBinRoutes(CloudService& service) {
    return {
        {"GET", "/listRecycleBinFiles.action", Access::session,
         [&service](Call& call) { return listRecycleBinFiles(service, call); }},
        {"POST", "/emptyRecycleBin.action", Access::session,
         [&service](Call& call) -> std::string {
             // What came from the private space stays while it is locked.
             for (const RecycledItem& item : service.store().recycled(call.session.userId))
                 if (!item.inPrivateSpace || privateSpaceOpen(call)) purge(service, call, item.entry.id);
             return "";
         }},
        {"POST", "/deleteFolderFromRecycleBin.action", Access::session,
         [&service](Call& call) -> std::string {
             purge(service, call, recycledEntry(service, call, call.requiredNumber("folderId"), true).id);
             return "";
         }},
        {"POST", "/deleteFileFromRecycleBin.action", Access::session,
         [&service](Call& call) -> std::string {
             purge(service, call, recycledEntry(service, call, call.requiredNumber("fileId"), false).id);
             return "";
         }},
        {"POST", "/restoreFolderFromRecycleBin.action", Access::session,
         [&service](Call& call) { return restore(service, call, "folderId", true); }},
        {"POST", "/restoreFileFromRecycleBin.action", Access::session,
         [&service](Call& call) { return restore(service, call, "fileId", false); }},
    };
}

}  // namespace emu
