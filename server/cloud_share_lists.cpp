// Share list operations of the cloud service: the user's own shares, the shares received from
// other users, and the contents of a shared folder.
#include "server/cloud_share_lists.h"

#include "server/cloud_listing.h"
#include "server/crypto.h"
#include "server/store_statement.h"
#include "server/xml_writer.h"

#include <algorithm>

namespace emu {
namespace {

// The columns every share query selects, in this order.
#define SHARE_COLUMNS "s.id, s.owner_id, s.entry_id, s.share_type, s.status, s.review_status, s.shared"

// A share with the entry it shares, as the lists write it.
struct Listed {
    Id shareId = 0;
    Share share;
    Entry entry;
};

Share shareOf(const Store::Statement& row) {
    return Share{row.integer(1), row.integer(2), row.integer(3), row.integer(4), row.integer(5), row.integer(6)};
}

// The shares the query yields whose entry still exists, without folders unless `includeFolder`.
std::vector<Listed> listed(const Store& store, Store::Statement query, bool includeFolder) {
    std::vector<Listed> shares;
    while (query.step()) {
        const Share share = shareOf(query);
        const auto entry = store.entry(share.owner, share.entry);
        if (entry && (includeFolder || !entry->isFolder()) && !store.inPrivateSpace(share.owner, entry->id))
            shares.push_back({query.integer(0), share, *entry});
    }
    return shares;
}

// The page that "pageSize" and "pageNum" ask for, when both are above 0; else everything.
std::vector<Listed> requestedPage(std::vector<Listed> shares, const Call& call) {
    const std::int64_t pageSize = call.number("pageSize", 0);
    const std::int64_t pageNum = call.number("pageNum", 0);
    if (pageSize <= 0 || pageNum <= 0) return shares;
    const auto size = static_cast<std::int64_t>(shares.size());
    const std::int64_t first = pageNum - 1 > size / pageSize ? size : (pageNum - 1) * pageSize;
    const std::int64_t last = first + std::min(pageSize, size - first);
    return {shares.begin() + first, shares.begin() + last};
}

bool includeFolder(const Call& call) { return call.number("includeFolder", 1) != 0; }

// The entry's record fields that both share lists carry.
void writeSharedEntry(XmlWriter& xml, const Listed& s) {
    const Entry& e = s.entry;
    xml.number("id", e.id).text("name", e.name).number("shareId", s.shareId);
    if (!e.isFolder()) xml.number("size", e.size).text("md5", e.md5);
    xml.text("createDate", wireDate(e.created))
        .text("lastOpTime", wireDate(e.modified))
        .number("rev", e.rev)
        .text("shareDate", wireDate(s.share.shared));
}

std::string listShareFiles(CloudService& service, Call& call) {
    auto query = service.store().prepare("SELECT " SHARE_COLUMNS " FROM shares s WHERE s.owner_id = ? "
                                         "ORDER BY s.shared DESC, s.id DESC");
    query.bind(call.session.userId);
    XmlWriter xml;
    xml.open("shareFileList");
    for (const Listed& s : requestedPage(listed(service.store(), std::move(query), includeFolder(call)), call)) {
        xml.open("file");
        writeSharedEntry(xml, s);
        xml.number("shareType", s.share.shareType)
            .number("status", s.share.status)
            .number("reviewStatus", s.share.reviewStatus)
            .close();
    }
    return xml.finish();
}

std::string listBeSharedFiles(CloudService& service, Call& call) {
    auto query = service.store().prepare("SELECT " SHARE_COLUMNS " FROM shares s "
                                         "JOIN share_recipients r ON r.share_id = s.id WHERE r.user_id = ? "
                                         "ORDER BY s.shared DESC, s.id DESC");
    query.bind(call.session.userId);
    XmlWriter xml;
    xml.open("beSharedFileList");
    for (const Listed& s : requestedPage(listed(service.store(), std::move(query), includeFolder(call)), call)) {
        const auto owner = service.store().user(s.share.owner);
        xml.open("beSharedFile");
        writeSharedEntry(xml, s);
        xml.open("owner").text("account", owner ? owner->loginName : "").close().close();
    }
    return xml.finish();
}

// The share, refused unless the caller made it or received it.
Share visibleShare(const Store& store, Id shareId, Id user) {
    auto query = store.prepare("SELECT " SHARE_COLUMNS " FROM shares s WHERE s.id = ? AND (s.owner_id = ? OR "
                               "EXISTS(SELECT 1 FROM share_recipients r WHERE r.share_id = s.id AND r.user_id = ?))");
    query.bind(shareId, user, user);
    if (!query.step()) throw ApiError{"ShareInfoNotFound", "分享不存在"};
    return shareOf(query);
}

// The owner's folder, refused unless it is the shared entry or lies below it, outside the private space.
Entry sharedFolder(const Store& store, const Share& share, Id folderId) {
    const auto folder = store.entry(share.owner, folderId);
    if (folder && store.inPrivateSpace(share.owner, folder->id)) throw ApiError{"FileNotFound", "分享中没有该文件夹"};
    for (auto e = folder; e; e = e->parentId == 0 ? std::nullopt : store.entry(share.owner, e->parentId)) {
        if (e->id == share.entry) return expect(*folder, true);
    }
    throw ApiError{"FileNotFound", "分享中没有该文件夹"};
}

std::string listShareFilesDir(CloudService& service, Call& call) {
    const Share share = visibleShare(service.store(), call.requiredNumber("shareId"), call.session.userId);
    const Entry folder = sharedFolder(service.store(), share, call.requiredNumber("folderId"));
    const Listing listing = readListing(call);
    XmlWriter xml;
    xml.open("listFiles").number("lastRev", folder.rev).open("fileList");
    for (const Entry& entry : page(select(service.store().children(share.owner, folder.id), listing), listing))
        writeListed(xml, service.store(), share.owner, entry, listing, false);
    return xml.finish();
}

}  // namespace

void createShareTables(Store& store) {
    store.execute(R"sql(
CREATE TABLE IF NOT EXISTS shares(
    id INTEGER PRIMARY KEY,
    owner_id INTEGER NOT NULL REFERENCES users(id),
    entry_id INTEGER NOT NULL,
    share_type INTEGER NOT NULL,
    status INTEGER NOT NULL,
    review_status INTEGER NOT NULL,
    shared INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS share_recipients(
    share_id INTEGER NOT NULL REFERENCES shares(id),
    user_id INTEGER NOT NULL REFERENCES users(id),
    PRIMARY KEY(share_id, user_id));
CREATE TABLE IF NOT EXISTS share_links(
    share_id INTEGER PRIMARY KEY REFERENCES shares(id),
    code TEXT UNIQUE,
    access_code TEXT NOT NULL DEFAULT '',
    saves INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS share_counts(
    share_id INTEGER PRIMARY KEY REFERENCES shares(id),
    views INTEGER NOT NULL DEFAULT 0,
    downloads INTEGER NOT NULL DEFAULT 0);
)sql");
}

Id addShare(Store& store, const Share& share, const std::vector<Id>& recipients) {
    createShareTables(store);
    // Share ids travel in links: each new one lies a random step of up to 10^9 above the last, so
    // that ids keep their order but one link tells nothing of the next share's id.
    auto last = store.prepare("SELECT COALESCE(MAX(id), 0) FROM shares");
    last.step();
    const Id id = last.integer(0) + 1 + std::stoll(crypto::randomDigits(9));
    store.prepare("INSERT INTO shares(id, owner_id, entry_id, share_type, status, review_status, shared) "
                  "VALUES(?, ?, ?, ?, ?, ?, ?)")
        .bind(id, share.owner, share.entry, share.shareType, share.status, share.reviewStatus, share.shared)
        .step();
    for (const Id recipient : recipients) {
        store.prepare("INSERT OR IGNORE INTO share_recipients(share_id, user_id) VALUES(?, ?)")
            .bind(id, recipient)
            .step();
    }
    return id;
}

ShareLink addShareLink(Store& store, Id shareId, std::int64_t shareType) {
    constexpr std::int64_t kPrivateLink = 3;  // a link opened with an access code
    ShareLink link{crypto::randomHex(16), shareType == kPrivateLink ? crypto::randomDigits(4) : ""};
    store.prepare("INSERT INTO share_links(share_id, code, access_code) VALUES(?, ?, ?)")
        .bind(shareId, link.code, link.accessCode)
        .step();
    return link;
}

void removeShare(Store& store, Id shareId) {
    for (const char* sql : {"DELETE FROM share_links WHERE share_id = ?", "DELETE FROM share_recipients WHERE share_id = ?",
                            "DELETE FROM share_counts WHERE share_id = ?", "DELETE FROM shares WHERE id = ?"})
        store.prepare(sql).bind(shareId).step();
}

void removeSharesOf(Store& store, Id owner, const std::vector<Id>& entries) {
    createShareTables(store);
    for (const Id entry : entries) {
        auto query = store.prepare("SELECT id FROM shares WHERE owner_id = ? AND entry_id = ?");
        query.bind(owner, entry);
        std::vector<Id> shares;
        while (query.step()) shares.push_back(query.integer(0));
        for (const Id share : shares) removeShare(store, share);
    }
}

void endSharesInPrivateSpace(Store& store, Id owner, Id entry) {
    if (!store.inPrivateSpace(owner, entry)) return;
    auto below = store.prepare("WITH RECURSIVE below(id) AS (SELECT ? UNION ALL SELECT e.id FROM entries e "
                               "JOIN below b ON e.parent_id = b.id WHERE e.user_id = ?) SELECT id FROM below");
    below.bind(entry, owner);
    std::vector<Id> entries;
    while (below.step()) entries.push_back(below.integer(0));
    removeSharesOf(store, owner, entries);
}

void setShareCounts(Store& store, Id shareId, std::int64_t views, std::int64_t downloads) {
    createShareTables(store);
    store.prepare("INSERT INTO share_counts(share_id, views, downloads) VALUES(?, ?, ?) "
                  "ON CONFLICT(share_id) DO UPDATE SET views = excluded.views, downloads = excluded.downloads")
        .bind(shareId, views, downloads)
        .step();
}

std::vector<Route> shareListRoutes(CloudService& service) {
    createShareTables(service.store());
    const auto op = [&service](std::string (*operation)(CloudService&, Call&)) {
        return [&service, operation](Call& call) { return operation(service, call); };
    };
    return {
        {"GET", "/listShareFiles.action", Access::session, op(listShareFiles)},
        {"GET", "/listBeSharedFiles.action", Access::session, op(listBeSharedFiles)},
        {"GET", "/listShareFilesDir.action", Access::session, op(listShareFilesDir)},
    };
}

}  // namespace emu
