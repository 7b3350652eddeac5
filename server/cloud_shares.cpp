// Operations of the cloud service for sharing files, cancelling shares, saving received shares.
#include "server/cloud_listing.h"
#include "server/cloud_share_lists.h"
#include "server/crypto.h"
#include "server/store_statement.h"
#include "server/transfer_data.h"
#include "server/xml_writer.h"

#include <optional>
#include <string>
#include <vector>

namespace emu {
namespace {

// Where the links the emulator hands out point: the web host's share page, in the form the client's
// scanner reads back ("id" the share, "verifyCode" the link's code).
constexpr const char* kShareSite = "https://share.cloudvelto.example";

std::string shareLinkUrl(Id shareId, const std::string& code) {
    return std::string(kShareSite) + "/share.action?id=" + std::to_string(shareId) + "&verifyCode=" + code;
}

// A share with its id.
struct Found {
    Id id = 0;
    Share share;
};

#define SHARE_COLUMNS "s.id, s.owner_id, s.entry_id, s.share_type, s.status, s.review_status, s.shared"

std::vector<Found> readShares(Store::Statement query) {
    std::vector<Found> shares;
    while (query.step())
        shares.push_back({query.integer(0), Share{query.integer(1), query.integer(2), query.integer(3),
                                                  query.integer(4), query.integer(5), query.integer(6)}});
    return shares;
}

// The caller's own share, refused when there is none.
Found ownShare(CloudService& service, const Call& call, Id shareId) {
    auto query = service.store().prepare("SELECT " SHARE_COLUMNS " FROM shares s WHERE s.id = ? AND s.owner_id = ?");
    query.bind(shareId, call.session.userId);
    auto shares = readShares(std::move(query));
    if (shares.empty()) throw ApiError{"ShareInfoNotFound", "分享不存在"};
    return shares.front();
}

bool isRecipient(const Store& store, Id shareId, Id user) {
    auto query = store.prepare("SELECT 1 FROM share_recipients WHERE share_id = ? AND user_id = ?");
    return query.bind(shareId, user).step();
}

// The shared entry, refused when its owner no longer has it or it lies in the owner's private space
// (moving it there ends its shares; this guards shares made before that rule).
Entry sharedEntry(const Store& store, const Share& share) {
    const auto entry = store.entry(share.owner, share.entry);
    if (!entry || store.inPrivateSpace(share.owner, entry->id)) throw ApiError{"ShareFileFindError", "分享的文件已不存在"};
    return *entry;
}

// An entry of the caller that may be shared: not the root or the private space, nothing inside it.
Entry shareable(CloudService& service, const Call& call) {
    const Entry entry = service.reachable(call, call.requiredNumber("fileId"));
    if (entry.parentId == 0) throw ApiError{"SpecialDirShareError", "该文件夹不能分享"};
    if (service.store().inPrivateSpace(call.session.userId, entry.id))
        throw ApiError{"ShareFileCreatePrivateError", "私密空间的文件不能分享"};
    return entry;
}

Share newShare(const Call& call, const Entry& entry, std::int64_t shareType) {
    return Share{.owner = call.session.userId, .entry = entry.id, .shareType = shareType, .shared = call.now};
}

// The users named by the "|"-separated values of the parameter, matched on the profile column.
void addRecipients(CloudService& service, const Call& call, const char* name, const char* sql, std::vector<Id>& users) {
    const std::string list = call.param(name).value_or("");
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find('|', start), list.size());
        const std::string value = list.substr(start, end - start);
        if (!value.empty()) {
            auto query = service.store().prepare(sql);
            if (!query.bind(value).step())
                throw ApiError{"NoSuchUser", std::string(name) == "shareEmail" ? "该邮箱尚未开通云盘"
                                                                                : "该号码尚未开通云盘"};
            const Id user = query.integer(0);
            if (user == call.session.userId) throw ApiError{"InvalidArgument", "不能把文件分享给自己"};
            users.push_back(user);
        }
        start = end + 1;
    }
}

std::string createShareLink(CloudService& service, Call& call) {
    const std::int64_t shareType = call.requiredNumber("shareType");
    if (shareType < 1 || shareType > 4) throw ApiError{"InvalidArgument", "参数shareType超出范围"};
    const Entry entry = shareable(service, call);
    Store& store = service.store();
    const Id shareId = addShare(store, newShare(call, entry, shareType), {});
    const ShareLink link = addShareLink(store, shareId, shareType);
    const std::string url = shareLinkUrl(shareId, link.code);
    XmlWriter xml;
    xml.open("shareLinkList").open("shareLink");
    xml.number("fileId", entry.id).text("url", url).text("accessUrl", url).text("accessCode", link.accessCode);
    xml.number("shareId", shareId);
    return xml.finish();
}

std::string shareFile(CloudService& service, Call& call) {
    const Entry entry = shareable(service, call);
    std::vector<Id> recipients;
    addRecipients(service, call, "shareMobile", "SELECT id FROM users WHERE mobile = ?", recipients);
    addRecipients(service, call, "shareEmail", "SELECT id FROM users WHERE email = ?", recipients);
    if (recipients.empty()) throw ApiError{"InvalidArgument", "请选择分享对象"};
    addShare(service.store(), newShare(call, entry, 1), recipients);
    return "";
}

// By "shareId", else every share of "fileId"; refused when the caller has no such share.
std::string cancelShareFile(CloudService& service, Call& call) {
    std::vector<Id> shares;
    if (call.param("shareId")) {
        shares.push_back(ownShare(service, call, call.requiredNumber("shareId")).id);
    } else {
        auto query = service.store().prepare("SELECT " SHARE_COLUMNS " FROM shares s WHERE s.owner_id = ? AND s.entry_id = ?");
        query.bind(call.session.userId, call.requiredNumber("fileId"));
        for (const Found& found : readShares(std::move(query))) shares.push_back(found.id);
        if (shares.empty()) throw ApiError{"ShareInfoNotFound", "文件未分享"};
    }
    for (const Id share : shares) removeShare(service.store(), share);
    return "";
}

// Copies the owner's entry (a folder with everything below it) into the caller's folder.
void copyEntries(Store& store, const Share& share, const Entry& source, Id user, Id folder, std::int64_t now) {
    if (store.child(user, folder, source.name)) throw ApiError{"FileAlreadyExists", "该文件夹中已有同名文件"};
    if (!source.isFolder()) {
        store.addCopy(user, folder, source, now);
        return;
    }
    const Id copy = store.addFolder(user, folder, source.name, now);
    for (const Entry& child : store.children(share.owner, source.id)) copyEntries(store, share, child, user, copy, now);
}

// The copy of a save, refused when it passes the caller's capacity.
void copyInto(Store& store, const Share& share, const Entry& source, Id user, Id folder, std::int64_t now) {
    withinCapacity(store, user, now, [&] { copyEntries(store, share, source, user, folder, now); });
}

void countSave(Store& store, Id shareId) {
    store.prepare("INSERT OR IGNORE INTO share_links(share_id) VALUES(?)").bind(shareId).step();
    store.prepare("UPDATE share_links SET saves = saves + 1 WHERE share_id = ?").bind(shareId).step();
}

// Whether the owner's entry is the shared entry or lies below it.
bool insideShare(const Store& store, const Share& share, Id entryId) {
    for (auto e = store.entry(share.owner, entryId); e;
         e = e->parentId == 0 ? std::nullopt : store.entry(share.owner, e->parentId))
        if (e->id == share.entry) return true;
    return false;
}

// Saves the entry `fileId` of a share the caller received (the shared entry or an entry inside a
// shared folder) into `folderId`.
void saveReceived(CloudService& service, const Call& call, Id fileId, Id folderId) {
    const Id user = call.session.userId;
    auto query = service.store().prepare("SELECT " SHARE_COLUMNS " FROM shares s JOIN share_recipients r ON "
                                         "r.share_id = s.id WHERE r.user_id = ? ORDER BY s.id");
    query.bind(user);
    std::optional<Found> found;
    for (const Found& share : readShares(std::move(query)))
        if (insideShare(service.store(), share.share, fileId)) {
            found = share;
            break;
        }
    if (!found) throw ApiError{"ShareInfoNotFound", "收到的分享不存在"};
    const auto entry = service.store().entry(found->share.owner, fileId);
    if (!entry || service.store().inPrivateSpace(found->share.owner, fileId))
        throw ApiError{"ShareFileFindError", "分享的文件已不存在"};
    const Entry folder = expect(service.reachable(call, folderId), true);
    copyInto(service.store(), found->share, *entry, user, folder.id, call.now);
    countSave(service.store(), found->id);
}

// Saves a received share ("beSharedFileId") into "parentFolderId" or the root.
std::string copyShareFile(CloudService& service, Call& call) {
    saveReceived(service, call, call.requiredNumber("beSharedFileId"), call.number("parentFolderId", kRootFolder));
    return "";
}

// Saves received shares ("fileIdList": ids joined with ";") into "destParentFolderId" or the root.
std::string batchSaveFile(CloudService& service, Call& call) {
    const Id folder = call.number("destParentFolderId", kRootFolder);
    for (const Id id : readIdList(call, "fileIdList")) saveReceived(service, call, id, folder);
    return "";
}

// The folder that shares saved from their links go into, made when missing.
constexpr const char* kSavedSharesFolder = "转存的文件";

constexpr std::int64_t kMaxWrongAccessCodes = 5;     // wrong access codes one user may try on one link ...
constexpr std::int64_t kBusyLinkAfter = 20;          // ... one only, once all users together had this many ...
constexpr std::int64_t kAccessCodeWindow = 600;      // ... within this many seconds

// Checks the access code a user typed for a private link, refusing once the user's wrong tries on
// the link reached their limit within the window; a right code clears the user's. Everyone's wrong
// tries never close the link: they leave each user one try in the window, so that others' guesses
// cannot lock out the people the link was given to.
void checkAccessCode(CloudService& service, const Call& call, Id shareId, const std::string& accessCode) {
    const std::string link = "share " + std::to_string(shareId);
    const std::string key = link + " user " + std::to_string(call.session.userId);
    const bool busy = service.wrongTryCount(link, kAccessCodeWindow, call.now) >= kBusyLinkAfter;
    if (const std::int64_t wait = service.waitBeforeTry(key, busy ? 1 : kMaxWrongAccessCodes, kAccessCodeWindow, call.now);
        wait > 0)
        throw ApiError{"TooManyRequests", "访问码错误次数过多，请" + std::to_string((wait + 59) / 60) + "分钟后再试"};
    if (crypto::sameText(call.param("accessCode").value_or(""), accessCode)) {
        service.forgetTries(key);
        return;
    }
    service.countWrongTry(key, kAccessCodeWindow, call.now);
    service.countWrongTry(link, kAccessCodeWindow, call.now);
    throw ApiError{"VerificationCodeError", "访问码错误"};
}

// Saves a share opened by its link into the user's "转存的文件" folder: a recipient may always,
// anyone else only with the link's code ("verifyCode", which every link carries) and, when the link
// has one, its access code, whose wrong tries are limited.
std::string saveShareFile(CloudService& service, Call& call) {
    const Id user = call.session.userId;
    const Id shareId = call.requiredNumber("shareId");
    auto query = service.store().prepare("SELECT " SHARE_COLUMNS ", l.code, l.access_code FROM shares s "
                                         "LEFT JOIN share_links l ON l.share_id = s.id WHERE s.id = ?");
    query.bind(shareId);
    if (!query.step()) throw ApiError{"ShareInfoNotFound", "分享不存在"};
    const Share share{query.integer(1), query.integer(2), query.integer(3),
                      query.integer(4), query.integer(5), query.integer(6)};
    const std::string linkCode = query.text(7);
    const bool linked = !linkCode.empty();
    const std::string accessCode = query.text(8);
    if (!isRecipient(service.store(), shareId, user)) {
        if (!linked || share.status != 1) throw ApiError{"ShareInfoNotFound", "分享不存在"};
        const auto verifyCode = call.param("verifyCode");
        if (!verifyCode || verifyCode->empty()) throw ApiError{"VerificationCodeError", "缺少验证码"};
        // A wrong link code tells nothing about the share, not even that it exists.
        if (!crypto::sameText(*verifyCode, linkCode)) throw ApiError{"ShareInfoNotFound", "分享不存在"};
        if (!accessCode.empty()) checkAccessCode(service, call, shareId, accessCode);
    }
    Store& store = service.store();
    const auto existing = store.child(user, kRootFolder, kSavedSharesFolder);
    const Id target = existing && existing->isFolder() ? existing->id : store.addFolder(user, kRootFolder, kSavedSharesFolder, call.now);
    copyInto(store, share, sharedEntry(store, share), user, target, call.now);
    countSave(store, shareId);
    XmlWriter xml;
    xml.open("saveFileResult").number("targetFolderId", target);
    return xml.finish();
}

std::string activeShare(CloudService& service, Call& call) {
    const Found found = ownShare(service, call, call.requiredNumber("shareId"));
    service.store().prepare("UPDATE shares SET status = 1 WHERE id = ?").bind(found.id).step();
    return "";
}

void writeUser(XmlWriter& xml, const char* element, const std::optional<User>& user) {
    if (!user) return;
    xml.open(element)
        .text("userAccount", user->loginName)
        .text("headPortraitUrl", user->profile.headPortraitUrl)
        .text("nickname", user->profile.nickname)
        .close();
}

std::string getShareFileDetails(CloudService& service, Call& call) {
    const Found found = ownShare(service, call, call.requiredNumber("shareId"));
    Store& store = service.store();
    auto link = store.prepare("SELECT code, access_code, saves FROM share_links WHERE share_id = ?");
    const bool hasLink = link.bind(found.id).step();
    auto recipient = store.prepare("SELECT user_id FROM share_recipients WHERE share_id = ? ORDER BY user_id LIMIT 1");
    const std::optional<User> receiver =
        recipient.bind(found.id).step() ? store.user(recipient.integer(0)) : std::nullopt;
    auto counts = store.prepare("SELECT views, downloads FROM share_counts WHERE share_id = ?");
    const bool counted = counts.bind(found.id).step();
    XmlWriter xml;
    xml.open("shareFileDetails")
        .number("viewCount", counted ? counts.integer(0) : 0)
        .number("downCount", counted ? counts.integer(1) : 0)
        .number("dumpCount", hasLink ? link.integer(2) : 0)
        .number("shareType", found.share.shareType)
        .number("status", found.share.status)
        .text("shareUrl", hasLink && !link.text(0).empty() ? shareLinkUrl(found.id, link.text(0)) : "")
        .text("accessCode", hasLink ? link.text(1) : "")
        .number("reviewStatus", found.share.reviewStatus);
    writeUser(xml, "sharer", store.user(found.share.owner));
    writeUser(xml, "receiver", receiver);
    return xml.finish();
}

std::string getBeShareFileDetails(CloudService& service, Call& call) {
    const Id shareId = call.requiredNumber("shareId");
    auto query = service.store().prepare("SELECT " SHARE_COLUMNS " FROM shares s JOIN share_recipients r ON "
                                         "r.share_id = s.id WHERE s.id = ? AND r.user_id = ?");
    query.bind(shareId, call.session.userId);
    const auto shares = readShares(std::move(query));
    if (shares.empty()) throw ApiError{"ShareInfoNotFound", "收到的分享不存在"};
    const Share& share = shares.front().share;
    const Entry entry = sharedEntry(service.store(), share);
    const auto owner = service.store().user(share.owner);
    XmlWriter xml;
    xml.open("beSharedFile").number("id", entry.id).text("name", entry.name).number("isFolder", entry.isFolder() ? 1 : 0);
    if (!entry.isFolder()) xml.number("size", entry.size).text("md5", entry.md5);
    xml.text("owner", owner ? owner->profile.nickname : "")
        .text("account", owner ? owner->loginName : "")
        .text("date", wireDate(share.shared));
    return xml.finish();
}

}  // namespace

std::vector<Route> shareRoutes(CloudService& service) {
    createShareTables(service.store());
    const auto op = [&service](std::string (*operation)(CloudService&, Call&)) {
        return [&service, operation](Call& call) { return operation(service, call); };
    };
    return {
        {"GET", "/createShareLink.action", Access::session, op(createShareLink)},
        {"POST", "/shareFile.action", Access::session, op(shareFile)},
        {"POST", "/cancelShareFile.action", Access::session, op(cancelShareFile)},
        {"POST", "/copyShareFile.action", Access::session, op(copyShareFile)},
        {"POST", "/batchSaveFile.action", Access::session, op(batchSaveFile)},
        {"GET", "/saveShareFile.action", Access::session, op(saveShareFile)},
        {"GET", "/activeShare.action", Access::session, op(activeShare)},
        {"GET", "/getShareFileDetails.action", Access::session, op(getShareFileDetails)},
        {"GET", "/getBeShareFileDetails.action", Access::session, op(getBeShareFileDetails)},
    };
}

}  // namespace emu
