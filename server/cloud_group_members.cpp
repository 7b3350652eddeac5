// Group space member, audit, file and activity operations of the cloud service.
//
// Activity is kept in tables of this file:
//   group_activity(id, group_id, user_id, type, stamp, folder_id)   -- stamp: ms since 1970, rising
//   group_activity_files(activity_id, file_id, name, parent_id, size, media_type, created)
//   group_top_files(group_id, file_id, pinned)
//   group_file_reports(group_id, file_id, user_id, op_type, created)
//   group_entry_creators(owner_id, entry_id, user_id)   -- who made an entry of a group's tree
#include "server/cloud_groups.h"
#include "server/cloud_listing.h"
#include "server/store_statement.h"
#include "server/transfer_data.h"
#include "server/xml_writer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace emu {
namespace {

// Activity types as the older feeds name them; a member joining is its own kind, shown only by the
// newer one-group feed (as 2).
constexpr int kUploaded = 1;
constexpr int kRenamed = 3;
constexpr int kCopiedIn = 4;
constexpr int kDeleted = 7;
// The stored value of a join. It is 0, which the dynamicType parameter uses for "no filter", so
// the newer feed sends and takes kNewFeedJoined instead.
constexpr int kMemberJoined = 0;
// Exists on the wire alone: it is turned into kMemberJoined when a request filters by it, and back
// when an activity is written.
constexpr int kNewFeedJoined = 2;

// Values of the status parameter of auditGroupMember.
constexpr int kAccept = 1;
constexpr int kReject = 2;

// Can be run again at any time, since the statements create only what is absent. The operations
// wrapped by withGroupFileAccess read and write these tables without creating them, so this must
// have run before they are called.
void ensureTables(Store& store) {
    ensureGroupTables(store);
    store.execute(R"sql(
CREATE TABLE IF NOT EXISTS group_activity(
    id INTEGER PRIMARY KEY,
    group_id INTEGER NOT NULL,
    user_id INTEGER NOT NULL,
    type INTEGER NOT NULL,
    stamp INTEGER NOT NULL,
    folder_id INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS group_activity_by_group ON group_activity(group_id, stamp);
CREATE TABLE IF NOT EXISTS group_activity_files(
    activity_id INTEGER NOT NULL,
    file_id INTEGER NOT NULL,
    name TEXT NOT NULL,
    parent_id INTEGER NOT NULL,
    size INTEGER NOT NULL,
    media_type INTEGER NOT NULL,
    created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS group_top_files(
    group_id INTEGER NOT NULL,
    file_id INTEGER NOT NULL,
    pinned INTEGER NOT NULL,
    PRIMARY KEY(group_id, file_id));
CREATE TABLE IF NOT EXISTS group_entry_creators(
    owner_id INTEGER NOT NULL,
    entry_id INTEGER NOT NULL,
    user_id INTEGER NOT NULL,
    PRIMARY KEY(owner_id, entry_id));
CREATE TABLE IF NOT EXISTS group_file_reports(
    group_id INTEGER NOT NULL,
    file_id INTEGER NOT NULL,
    user_id INTEGER NOT NULL,
    op_type INTEGER NOT NULL,
    created INTEGER NOT NULL);
)sql");
}

// --- Members

std::vector<std::string> accounts(const std::string& list) {
    // Splits at ";" and drops empty pieces: ";a;;b;" gives "a" and "b". Blanks around a name and
    // repeated names are kept as they are.
    std::vector<std::string> names;
    std::stringstream stream(list);
    for (std::string name; std::getline(stream, name, ';');)
        if (!name.empty()) names.push_back(name);
    return names;
}

// A login name or the profile's mobile number.
User userNamed(const Store& store, const std::string& account) {
    // A login name wins over a mobile number. When several profiles hold the same number, the
    // lowest user id is taken, so the answer does not vary between calls. Empty text skips the
    // number search, as it would match a profile stored with an empty mobile.
    auto user = store.userByLogin(account);
    if (!user && !account.empty()) {
        auto query = store.prepare("SELECT id FROM users WHERE mobile = ? ORDER BY id LIMIT 1");
        if (query.bind(account).step()) user = store.user(query.integer(0));
    }
    if (!user) throw ApiError{"NoSuchUser", "该号码尚未开通云盘"};
    return std::move(*user);
}

// Turns a missing membership into an error for the caller, so the code after it can use the role
// and rights without a test.
GroupMemberRow memberOf(const Store& store, Id group, Id user) {
    auto member = groupMember(store, group, user);
    if (!member) throw ApiError{"NoSuchUser", "该用户不是群空间成员"};
    return *member;
}

// The member row is written even when the user record is not found; the texts taken from that
// record are then empty. userName is the name kept in the group, apart from the profile's
// nickname.
void writeMember(XmlWriter& xml, const Call& call, const Store& store, const GroupMemberRow& member) {
    const auto user = store.user(member.userId);
    xml.open("groupMember")
        .number("groupUserid", member.userId)
        .number("role", member.role)
        .text("userAccount", user ? user->loginName : "")
        .text("nickname", user ? user->profile.nickname : "")
        .text("icon", user ? hostAddress(call, user->profile.headPortraitUrl) : "")
        .text("userName", member.userName)
        .close();
}

// --- Activity

std::int64_t nextStamp(Store& store, std::int64_t now) {
    // MAX without GROUP BY yields one row even for an empty table, so the result of step() needs
    // no test; the NULL it then holds reads as 0 in SQLite.
    auto last = store.prepare("SELECT MAX(stamp) FROM group_activity");
    last.step();
    // Keeps stamps strictly rising over all groups, even for two activities in one second or a
    // clock set back. With now 100 and a last stamp of 100000 the result is 100001. The feeds page
    // with "stamp < ?", so two activities sharing a stamp at a page border would lose one of them.
    return std::max(now * 1000, last.integer(0) + 1);
}

// Stores the activity with a snapshot of the files' names, parents and sizes, so the feeds can
// still show them after a rename or a delete. The list may be empty, as it is for a member
// joining.
void addActivity(Store& store, Id group, Id user, int type, Id folder, const std::vector<Entry>& files,
                 std::int64_t now) {
    store.prepare("INSERT INTO group_activity(group_id, user_id, type, stamp, folder_id) VALUES(?, ?, ?, ?, ?)")
        .bind(group, user, type, nextStamp(store, now), folder)
        .step();
    // Must be read before the file rows go in, since each insert changes SQLite's last row id. The
    // statement is stepped once and not again, so id.integer(0) stays the activity's id throughout
    // the loop.
    auto id = store.prepare("SELECT last_insert_rowid()");
    id.step();
    for (const Entry& file : files) {
        // The created column takes the time of the activity, not the creation date of the file.
        store.prepare(
                 "INSERT INTO group_activity_files(activity_id, file_id, name, parent_id, size, media_type, created) "
                 "VALUES(?, ?, ?, ?, ?, ?, ?)")
            .bind(id.integer(0), file.id, file.name, file.parentId, file.size, file.mediaType, now)
            .step();
    }
    noteGroupActivity(store, group, user, now);
}

// One row of group_activity, with the fields in the order of the SELECT in activities(), which
// fills them by position. A change to one must be made in the other.
struct Activity {
    Id id = 0;
    Id groupId = 0;
    Id userId = 0;
    int type = 0;
    std::int64_t stamp = 0;
    Id folderId = 0;
};

// Which activities a feed shows, newest first.
struct FeedQuery {
    std::optional<Id> group;       // one group, else every group of the user
    std::optional<Id> actor;       // only this user's own activity
    bool withJoins = false;        // the newer one-group feed also shows members joining
    std::optional<int> type;       // only activities of this stored type
    std::optional<std::int64_t> before;   // older than this stamp
    // The newer feed pages by offset, the older ones by `before`; the query accepts both together.
    std::int64_t offset = 0;
    std::int64_t limit = 0;        // 0: all
};

// The join with group_members limits the result to groups the user belongs to now: after leaving a
// group, its past activity is no longer found, whatever group the query names.
std::vector<Activity> activities(const Store& store, Id user, const FeedQuery& q) {
    auto query = store.prepare(
        "SELECT a.id, a.group_id, a.user_id, a.type, a.stamp, a.folder_id FROM group_activity a "
        "JOIN group_members m ON m.group_id = a.group_id AND m.user_id = ? "
        "WHERE (? = 0 OR a.group_id = ?) AND (? = 0 OR a.user_id = ?) AND (? = 1 OR a.type <> ?) "
        "AND (? = 0 OR a.type = ?) AND (? = 0 OR a.stamp < ?) ORDER BY a.stamp DESC LIMIT ? OFFSET ?");
    // Optional filters are bound as a flag and a value. Group 7 binds 1, 7 and compares the
    // column; no group binds 0, 0, and the "? = 0" half is true for all rows. The order here must
    // follow the question marks. A limit of 0 becomes -1, which SQLite takes as no limit, while
    // LIMIT 0 would return nothing.
    query.bind(user, q.group ? 1 : 0, q.group.value_or(0), q.actor ? 1 : 0, q.actor.value_or(0), q.withJoins ? 1 : 0,
               kMemberJoined, q.type ? 1 : 0, q.type.value_or(0), q.before ? 1 : 0, q.before.value_or(0), q.limit > 0 ? q.limit : -1, q.offset);
    std::vector<Activity> found;
    while (query.step())
        found.push_back({query.integer(0), query.integer(1), query.integer(2), static_cast<int>(query.integer(3)),
                         query.integer(4), query.integer(5)});
    return found;
}

// Takes the query by value so that it can clear the paging and keep the filters. The result is the
// total over all pages: 45 matching activities give 45 on a page of 20 too. It loads the rows to
// count them, so the cost grows with the history.
std::int64_t activityCount(const Store& store, Id user, FeedQuery q) {
    q.before.reset();
    q.offset = 0;
    q.limit = 0;
    return static_cast<std::int64_t>(activities(store, user, q).size());
}

// A file as it was recorded, not as it is now. Both the group feeds and the own feed fill it, so
// they can share recordMediaType.
struct ActivityFile {
    Id id = 0;
    std::string name;
    Id parentId = 0;
    std::int64_t size = 0;
    int mediaType = 0;
    std::int64_t created = 0;
};

// Ordering by rowid gives the files back in the order addActivity inserted them.
std::vector<ActivityFile> activityFiles(const Store& store, Id activity) {
    auto query = store.prepare(
        "SELECT file_id, name, parent_id, size, media_type, created FROM group_activity_files WHERE activity_id = ? "
        "ORDER BY rowid");
    query.bind(activity);
    std::vector<ActivityFile> files;
    while (query.step())
        files.push_back({query.integer(0), query.text(1), query.integer(2), query.integer(3),
                         static_cast<int>(query.integer(4)), query.integer(5)});
    return files;
}

// The "/"-separated path of a group entry below the group's root folder.
std::string groupPath(const Store& store, const GroupSpace& group, Id id) {
    // Climbs from the entry and puts each name in front: for B in A under the group's root, "/B"
    // and then "/A/B". The root folder itself gives "/", and so does an id that is no longer in
    // the store, because the climb then ends at once.
    std::string path;
    for (auto entry = store.entry(group.ownerId, id); entry && entry->id != group.folderId;
         entry = store.entry(group.ownerId, entry->parentId))
        path = "/" + entry->name + path;
    return path.empty() ? "/" : path;
}

// A head picture address as the client fetches it: a path of this service gets the address of the
// host the request came to.
std::string portraitAddress(const std::string& address, const std::string& host) {
    return address.starts_with('/') && !host.empty() ? "http://" + host + address : address;
}

// The feeds differ in what they call the login name ("account" or "userAccount"), so the caller
// passes the element name. Someone who has left the group is still shown as the actor, with an
// empty userName.
void writeUser(XmlWriter& xml, const Store& store, Id group, Id userId, const char* accountName, const std::string& host) {
    const auto user = store.user(userId);
    const auto member = groupMember(store, group, userId);
    xml.open("user")
        .number("userId", userId)
        .text(accountName, user ? user->loginName : "")
        .text("headPortraitUrl", user ? portraitAddress(user->profile.headPortraitUrl, host) : "")
        .text("nickname", user ? user->profile.nickname : "")
        .text("userName", member ? member->userName : "")
        .close();
}

// A record's media type: 1 (pictures) when every file is a picture, else the one file's own type,
// else 0.
int recordMediaType(const std::vector<ActivityFile>& files) {
    // The test for an empty list is needed because all_of holds for no files, and a record without
    // files would pass as pictures. Types {1, 1} give 1, {3} gives 3, {1, 3} gives 0, and no files
    // give 0.
    if (!files.empty() && std::all_of(files.begin(), files.end(), [](const ActivityFile& f) { return f.mediaType == 1; }))
        return 1;
    return files.size() == 1 ? files.front().mediaType : 0;
}

// The older feeds' list: one "dynamic" element per activity.
void writeOlderList(XmlWriter& xml, const Store& store, const std::vector<Activity>& page, const std::string& host) {
    xml.open("dynamicList");
    for (const Activity& a : page) {
        const auto group = groupSpace(store, a.groupId);
        // An activity whose group cannot be found is left out here, though it still counts in the
        // stamps the caller wrote. The list can thus be shorter than the page.
        if (!group) continue;
        // May be absent when the folder was deleted; the group's name then stands in for the
        // folder's.
        const auto folder = store.entry(group->ownerId, a.folderId);
        const std::vector<ActivityFile> files = activityFiles(store, a.id);
        // The stored stamp is in milliseconds and the date writer is given seconds, hence the
        // division by 1000 for lastOpTime. The odd milliseconds that nextStamp adds to keep the
        // order drop out here.
        xml.open("dynamic")
            .number("groupSpaceId", a.groupId)
            .number("folderId", a.folderId)
            .text("name", folder ? folder->name : group->name)
            .text("folderPath", groupPath(store, *group, a.folderId))
            .number("dynamicType", a.type)
            .text("lastOpTime", wireDate(a.stamp / 1000))
            .number("mediaType", recordMediaType(files))
            .number("amount", static_cast<std::int64_t>(files.size()));
        writeUser(xml, store, a.groupId, a.userId, "account", host);
        xml.open("fileDynamicList");
        for (const ActivityFile& f : files) {
            // Name and size come from the record, but whether the file still exists is asked of
            // the store now. Icons need the live entry, so a deleted file is written without them.
            const auto entry = store.entry(group->ownerId, f.id);
            xml.open("file")
                .number("fileId", f.id)
                .text("name", f.name)
                .number("size", f.size)
                .number("parentFolderId", f.parentId)
                .text("filePath", groupPath(store, *group, f.parentId))
                .number("dynamicType", a.type)
                .number("isDelete", entry ? 0 : 1)
                .text("lastOpTime", wireDate(f.created))
                .number("mediaType", f.mediaType);
            if (entry) writeIcons(xml, store, group->ownerId, *entry, host);
            xml.close();
        }
        // Ends fileDynamicList and then dynamic.
        xml.close().close();
    }
    xml.close();
}

// Stamps of a page: newest and oldest.
void writeStamps(XmlWriter& xml, const std::vector<Activity>& page) {
    // Relies on the page being sorted newest first, as activities() returns it. A client can send
    // the smaller stamp back as timeStamp to get the page that follows. An empty page gives 0 for
    // both.
    xml.number("maxTimeStamp", page.empty() ? 0 : page.front().stamp)
        .number("minTimeStamp", page.empty() ? 0 : page.back().stamp);
}

// The older feeds' paging: a page of `pageSize`, older than the time stamp when the caller loads
// the next page (loadType 1), else the newest.
FeedQuery olderFeedQuery(const Call& call) {
    FeedQuery q;
    // A missing, zero or negative pageSize ends up as 0, which means no limit.
    q.limit = std::max<std::int64_t>(0, call.number("pageSize", 0));
    const std::string stamp = call.param("timeStamp").value_or("");
    // An empty timeStamp must not become a bound: read as 0, it would ask for activities older
    // than stamp 0 and find none. The caller then gets the newest page.
    if (call.number("loadType", 0) == 1 && !stamp.empty()) q.before = call.number("timeStamp", 0);
    return q;
}

// Feed over all groups of the caller; `top` names the root element, and an actor narrows the list
// to that user's activity.
std::string allGroupsFeed(Store& store, Call& call, const char* top, std::optional<Id> actor) {
    FeedQuery q = olderFeedQuery(call);
    q.actor = actor;
    const Id user = call.session.userId;
    const std::vector<Activity> page = activities(store, user, q);
    XmlWriter xml;
    xml.open(top);
    writeStamps(xml, page);
    // The count ignores the time stamp, so "amount" does not shrink while the client loads older
    // pages.
    xml.number("amount", activityCount(store, user, q));
    writeOlderList(xml, store, page, call.request.get_header_value("Host"));
    return xml.finish();
}

// --- The own feed: the user's uploads to the personal cloud

// One entry per folder and upload second, recorded the first time the feed sees a file, so that a
// file moved or deleted later stays in its entry, flagged.
void ensureOwnFeedTables(Store& store) {
    // The keys carry the rules of this feed: UNIQUE(user_id, folder_id, created) gives one entry
    // per folder and second, and PRIMARY KEY(user_id, file_id) lets a file be recorded once per
    // user.
    store.execute(R"sql(
CREATE TABLE IF NOT EXISTS own_upload_entries(
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL,
    folder_id INTEGER NOT NULL,
    folder_name TEXT NOT NULL,
    folder_path TEXT NOT NULL,
    created INTEGER NOT NULL,
    stamp INTEGER NOT NULL,
    UNIQUE(user_id, folder_id, created));
CREATE INDEX IF NOT EXISTS own_upload_entries_by_user ON own_upload_entries(user_id, stamp);
CREATE TABLE IF NOT EXISTS own_upload_files(
    entry_id INTEGER NOT NULL,
    user_id INTEGER NOT NULL,
    file_id INTEGER NOT NULL,
    name TEXT NOT NULL,
    size INTEGER NOT NULL,
    media_type INTEGER NOT NULL,
    created INTEGER NOT NULL,
    PRIMARY KEY(user_id, file_id));
)sql");
}

// Start of the recorded paths. A file directly in the root folder gets exactly this path, one in
// its folder A gets this path followed by "/A".
constexpr const char* kOwnRootPath = "/我的文件";

// Finds the entry for this folder and second, or makes it. Folder name and path are stored when
// the entry is made and are not updated here, so a later rename of the folder does not show in it.
Id ownUploadEntry(Store& store, Id user, const Entry& folder, const std::string& path, std::int64_t created) {
    auto found = store.prepare("SELECT id FROM own_upload_entries WHERE user_id = ? AND folder_id = ? AND created = ?");
    found.bind(user, folder.id, created);
    if (found.step()) return found.integer(0);
    // Millisecond stamps, one apart for entries of the same second.
    auto same = store.prepare("SELECT COUNT(*) FROM own_upload_entries WHERE user_id = ? AND created = ?");
    // Counts the user's entries of this second before the insert. For files created at second 100
    // in two folders, the first entry gets stamp 100000 and the second 100001, which keeps them in
    // a fixed order and lets paging by stamp tell them apart.
    same.bind(user, created);
    same.step();
    // The root folder is recorded under a fixed display name instead of the name in its entry.
    store.prepare("INSERT INTO own_upload_entries(user_id, folder_id, folder_name, folder_path, created, stamp) "
                  "VALUES(?, ?, ?, ?, ?, ?)")
        .bind(user, folder.id, folder.id == kRootFolder ? std::string("我的文件") : folder.name, path, created,
              created * 1000 + same.integer(0))
        .step();
    // The new id is read back through the unique key, the same three values the search above used.
    auto made = store.prepare("SELECT id FROM own_upload_entries WHERE user_id = ? AND folder_id = ? AND created = ?");
    made.bind(user, folder.id, created);
    made.step();
    return made.integer(0);
}

// Notes every file of the user's personal tree (group folders left out) that the feed has not seen.
void recordOwnUploads(Store& store, Id user) {
    // Group folders lie in the owner's own tree. Their ids are gathered first so that the walk can
    // pass them by; otherwise group uploads would appear as personal ones.
    std::vector<Id> groupFolders;
    auto groups = store.prepare("SELECT folder_id FROM group_spaces WHERE owner_id = ?");
    groups.bind(user);
    while (groups.step()) groupFolders.push_back(groups.integer(0));
    const auto root = store.entry(user, kRootFolder);
    if (!root) return;
    // Folders still to visit, each with its path, so that no path has to be worked out by
    // climbing. The vector serves as a stack in place of recursion, which keeps deep trees off the
    // call stack.
    std::vector<std::pair<Entry, std::string>> pending{{*root, kOwnRootPath}};
    // Calls run inside the service's own transaction.
    while (!pending.empty()) {
        // `const auto` copies the pair. A reference would dangle after pop_back, and pushing
        // subfolders could move the vector's storage as well.
        const auto [folder, path] = pending.back();
        pending.pop_back();
        for (const Entry& child : store.children(user, folder.id)) {
            if (child.isFolder()) {
                // A group folder is not pushed, which leaves out everything below it too.
                if (std::find(groupFolders.begin(), groupFolders.end(), child.id) == groupFolders.end())
                    pending.push_back({child, path + "/" + child.name});
                continue;
            }
            // A file already noted is skipped whole: its recorded name, size and folder stay as
            // first seen, even after it was renamed or moved.
            auto seen = store.prepare("SELECT 1 FROM own_upload_files WHERE user_id = ? AND file_id = ?");
            seen.bind(user, child.id);
            if (seen.step()) continue;
            // Asked for only once an unseen file turns up, so folders without new files produce no
            // entry.
            const Id entry = ownUploadEntry(store, user, folder, path, child.created);
            store.prepare("INSERT INTO own_upload_files(entry_id, user_id, file_id, name, size, media_type, created) "
                          "VALUES(?, ?, ?, ?, ?, ?, ?)")
                .bind(entry, user, child.id, child.name, child.size, child.mediaType, child.created)
                .step();
        }
    }
}

// Reading this feed also writes: new files are recorded first, and the page and the total are
// queried afterwards, so a file uploaded just before the call is already in the answer.
std::string ownUploadsFeed(Store& store, Call& call) {
    ensureOwnFeedTables(store);
    const Id user = call.session.userId;
    recordOwnUploads(store, user);
    const FeedQuery q = olderFeedQuery(call);
    auto page = store.prepare(
        "SELECT id, folder_id, folder_name, folder_path, created, stamp FROM own_upload_entries WHERE user_id = ? "
        "AND (? = 0 OR stamp < ?) ORDER BY stamp DESC LIMIT ?");
    // As in activities(), -1 stands for no limit and the flag 0 switches the stamp test off.
    page.bind(user, q.before ? 1 : 0, q.before.value_or(0), q.limit > 0 ? q.limit : -1);
    struct OwnEntry {
        Id id, folderId;
        std::string name, path;
        std::int64_t created, stamp;
    };
    std::vector<OwnEntry> entries;
    while (page.step())
        entries.push_back({page.integer(0), page.integer(1), page.text(2), page.text(3), page.integer(4), page.integer(5)});
    // Total of the user's entries without the stamp bound, to match the meaning of "amount" in the
    // group feeds.
    auto total = store.prepare("SELECT COUNT(*) FROM own_upload_entries WHERE user_id = ?");
    total.bind(user);
    total.step();
    const auto account = store.user(user);
    const std::string host = call.request.get_header_value("Host");
    XmlWriter xml;
    xml.open("listCloudDynamic")
        .number("maxTimeStamp", entries.empty() ? 0 : entries.front().stamp)
        .number("minTimeStamp", entries.empty() ? 0 : entries.back().stamp)
        .number("amount", total.integer(0));
    xml.open("dynamicList");
    for (const OwnEntry& e : entries) {
        auto files = store.prepare(
            "SELECT file_id, name, size, media_type, created FROM own_upload_files WHERE entry_id = ? ORDER BY file_id");
        files.bind(e.id);
        // The rows have no parent column; the entry's folder is filled in, since the files of an
        // entry were recorded in that folder.
        std::vector<ActivityFile> listed;
        while (files.step())
            listed.push_back({files.integer(0), files.text(1), e.folderId, files.integer(2),
                              static_cast<int>(files.integer(3)), files.integer(4)});
        xml.open("dynamic")
            .number("folderId", e.folderId)
            .text("name", e.name)
            .text("folderPath", e.path)
            .number("dynamicType", kUploaded)
            .text("lastOpTime", wireDate(e.created))
            .number("mediaType", recordMediaType(listed))
            .number("amount", static_cast<std::int64_t>(listed.size()));
        xml.open("user")
            .number("userId", user)
            .text("account", account ? account->loginName : "")
            .text("headPortraitUrl", account ? portraitAddress(account->profile.headPortraitUrl, host) : "")
            .text("nickname", account ? account->profile.nickname : "")
            .close();
        xml.open("fileDynamicList");
        for (const ActivityFile& f : listed) {
            // Moved out of the entry's folder or deleted since the upload.
            const auto now = store.entry(user, f.id);
            // Stricter than the group feeds, which flag only a file that no longer exists. A
            // renamed file is not gone, and neither is one whose whole folder was moved, as its
            // parent id stays the same.
            const bool gone = !now || now->parentId != e.folderId;
            xml.open("file")
                .number("fileId", f.id)
                .text("name", f.name)
                .number("size", f.size)
                .number("parentFolderId", e.folderId)
                .text("filePath", e.path)
                .number("dynamicType", kUploaded)
                .number("isDelete", gone ? 1 : 0)
                .text("lastOpTime", wireDate(f.created))
                .number("mediaType", f.mediaType);
            if (!gone) writeIcons(xml, store, user, *now, host);
            xml.close();
        }
        xml.close().close();
    }
    xml.close();
    return xml.finish();
}

// --- Group files

// The entry when it lies in the group's tree.
std::optional<Entry> findGroupEntry(const Store& store, const GroupSpace& group, Id id) {
    // Group files live in the owner's tree, so the lookup uses the owner's id and then climbs
    // until it meets the group's folder. The climb is what keeps the owner's personal entries out:
    // they exist for the owner but never meet that folder. The group's folder itself counts as
    // inside.
    const auto entry = store.entry(group.ownerId, id);
    for (auto up = entry; up; up = up->parentId == 0 ? std::nullopt : store.entry(group.ownerId, up->parentId))
        if (up->id == group.folderId) return entry;
    return std::nullopt;
}

// The group entry, refused unless it lies in the group's tree.
Entry groupEntry(const Store& store, const GroupSpace& group, Id id) {
    // The form for handlers that cannot go on without the entry. An entry of the owner outside the
    // group gets the same answer as one that does not exist.
    const auto entry = findGroupEntry(store, group, id);
    if (!entry) throw ApiError{"FileNotFound", "群空间中没有该文件或文件夹"};
    return *entry;
}

// The entry and its group, among the user's groups that are not frozen; refused when none holds it.
std::pair<GroupSpace, Entry> userGroupEntry(const Store& store, Id user, Id id) {
    // Tries the caller's groups one after another and returns the first that holds the id.
    auto query = store.prepare("SELECT group_id FROM group_members WHERE user_id = ?");
    query.bind(user);
    while (query.step()) {
        const auto group = groupSpace(store, query.integer(0));
        // Files of a frozen group are passed over, so they are answered as not found rather than
        // with an error about freezing.
        if (!group || group->status == kGroupFrozen) continue;
        if (const auto entry = findGroupEntry(store, *group, id)) return {*group, *entry};
    }
    throw ApiError{"FileNotFound", "群空间中没有该文件"};
}

// Reads the whole content into memory, so a copy needs room for the file's full size. Content that
// cannot be opened raises a runtime_error instead of an ApiError, as the request is not at fault.
std::string contentOf(const Store& store, const Entry& file) {
    std::ifstream in(store.contentPath(file.md5), std::ios::binary);
    if (!in) throw std::runtime_error("the content of file " + std::to_string(file.id) + " is missing");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the entry (a folder with everything below it) into `parent` of `toUser`; returns the copy.
Entry copyEntry(Store& store, Id fromUser, const Entry& entry, Id toUser, Id parent, std::int64_t now) {
    Id id = 0;
    if (entry.isFolder()) {
        // The folder is made before its children, because its new id is the parent they are copied
        // into.
        id = store.addFolder(toUser, parent, entry.name, now);
        for (const Entry& child : store.children(fromUser, entry.id)) copyEntry(store, fromUser, child, toUser, id, now);
    } else {
        // The content is read from the source and handed to addFile under the receiving user. Name
        // and content carry over; the creation time is that of the copy.
        id = store.addFile(toUser, parent, entry.name, contentOf(store, entry), false, now);
    }
    // Read back from the store, so the caller gets the entry as it was stored, with its new id.
    return *store.entry(toUser, id);
}

// Folders carry their parent's id and files their md5; the other fields are the same for both.
void writeTopEntry(XmlWriter& xml, const Entry& e) {
    xml.open(e.isFolder() ? "folder" : "file").number("fileId", e.id).text("fileName", e.name);
    if (e.isFolder())
        xml.number("parentFolderId", e.parentId);
    else
        xml.text("md5", e.md5);
    xml.text("createDate", wireDate(e.created))
        .number("mediaType", e.mediaType)
        .number("isFolder", e.isFolder() ? 1 : 0)
        .number("fileSize", e.size)
        .close();
}


// Who made the group entry: its recorded maker, else the group's owner.
Id entryCreator(const Store& store, const GroupSpace& group, Id entry) {
    auto query = store.prepare("SELECT user_id FROM group_entry_creators WHERE owner_id = ? AND entry_id = ?");
    // The fallback matters for entries made by the owner through its own tree, which this file
    // does not record: they count as the owner's.
    return query.bind(group.ownerId, entry).step() ? query.integer(0) : group.ownerId;
}

void recordCreator(Store& store, Id owner, Id entry, Id user) {
    // The primary key allows one maker per entry, so recording again replaces the earlier one.
    store.prepare("INSERT OR REPLACE INTO group_entry_creators(owner_id, entry_id, user_id) VALUES(?, ?, ?)")
        .bind(owner, entry, user)
        .step();
}

// A listed group entry with its maker ("creator": userAccount, nickname, icon).
void writeGroupListed(XmlWriter& xml, const Store& store, const Call& call, const GroupSpace& group, const Entry& entry,
                      const Listing& listing, bool recursive) {
    // Like the personal listing, with the group id and the maker added. Icons and children are
    // read under the owner's id, because the caller has no such entries in its own tree.
    xml.open(entry.isFolder() ? "folder" : "file");
    writeFields(xml, entry);
    xml.number("groupSpaceId", group.id);
    writeIcons(xml, store, group.ownerId, entry, call.request.get_header_value("Host"));
    const auto maker = store.user(entryCreator(store, group, entry.id));
    xml.open("creator")
        .text("userAccount", maker ? maker->loginName : "")
        .text("nickname", maker ? maker->profile.nickname : "")
        .text("icon", maker ? hostAddress(call, maker->profile.headPortraitUrl) : "")
        .close();
    if (entry.isFolder() && recursive) {
        xml.open("fileList");
        // The kind and order of the listing apply again at each level, but not its paging: a page
        // is cut at the top level, and a folder on it shows all of its selected children.
        for (const Entry& child : select(store.children(group.ownerId, entry.id), listing))
            writeGroupListed(xml, store, call, group, child, listing, recursive);
        xml.close();
    }
    xml.close();
}

// --- File operations in a folder of the caller's groups.

enum class GroupFileOp { makeFolder, upload, rename, remove };

// Ties a route to the kind of right it needs and to the parameter that holds the id. A route whose
// path is not in the table below is left unwrapped.
struct GroupFileRoute {
    const char* path;
    GroupFileOp op;
    const char* idParam;   // the entry acted on, or the parent of a new one
};

// The ids of fileIdList are a list and are parsed apart from the single ids in
// withGroupFileAccess, which recognises that parameter by its name.
constexpr GroupFileRoute kGroupFileRoutes[] = {
    {"/createFolder.action", GroupFileOp::makeFolder, "parentFolderId"},
    {"/createUploadFile.action", GroupFileOp::upload, "parentFolderId"},
    {"/renameFolder.action", GroupFileOp::rename, "folderId"},
    {"/renameFile.action", GroupFileOp::rename, "fileId"},
    {"/deleteFolder.action", GroupFileOp::remove, "folderId"},
    {"/deleteFile.action", GroupFileOp::remove, "fileId"},
    {"/batchDeleteFile.action", GroupFileOp::remove, "fileIdList"},
};

// The group holding the entry, when the caller does not own it but is a member of that group.
std::optional<std::pair<GroupSpace, Entry>> foreignGroupEntry(const Store& store, Id caller, Id id) {
    // An id found in the caller's own tree is taken as the caller's, before any group is searched,
    // and the operation then runs as usual.
    if (store.entry(caller, id)) return std::nullopt;
    auto query = store.prepare("SELECT group_id FROM group_members WHERE user_id = ?");
    query.bind(caller);
    while (query.step()) {
        const auto group = groupSpace(store, query.integer(0));
        // Groups the caller owns are skipped, since their entries lie in the caller's own tree.
        // Frozen groups are not skipped, unlike in userGroupEntry, so that checkGroupFileRight can
        // refuse with the proper error.
        if (!group || group->ownerId == caller) continue;
        if (const auto entry = findGroupEntry(store, *group, id)) return std::make_pair(*group, *entry);
    }
    return std::nullopt;
}

// The rules of members: a "read" member may not upload and only "write" makes folders; an
// ordinary member renames and deletes only what it made.
void checkGroupFileRight(const Store& store, const GroupSpace& group, const GroupMemberRow& member, GroupFileOp op,
                         const Entry& entry) {
    // Comes first because freezing stops all four operations, whatever the member's role or
    // rights.
    if (group.status == kGroupFrozen) throw ApiError{"GroupAlreadyFrozen", "群空间因被举报已冻结"};
    // The root is refused as the thing to rename or delete, but accepted as the parent of a new
    // folder or an upload, where `entry` is the place and not the target.
    if (entry.id == group.folderId && (op == GroupFileOp::rename || op == GroupFileOp::remove))
        throw ApiError{"PermissionDenied", "群空间的根目录不能修改"};
    switch (op) {
    case GroupFileOp::makeFolder:
        // Stricter than uploading: any rights other than "write" are refused here, while an upload
        // is refused only for "read".
        if (member.rights != "write") throw ApiError{"PermissionDenied", "只有可写的成员才能新建文件夹"};
        break;
    case GroupFileOp::upload:
        if (member.rights == "read") throw ApiError{"PermissionDenied", "该成员只有只读权限"};
        break;
    case GroupFileOp::rename:
    case GroupFileOp::remove:
        // The role is tested first, so the maker is looked up for ordinary members alone; higher
        // roles may change entries made by others.
        if (member.role == kGroupMember && entryCreator(store, group, entry.id) != member.userId)
            throw ApiError{"PermissionDenied", "成员只能修改自己的文件"};
        break;
    }
}

}  // namespace

// Replaces the operation of the routes in kGroupFileRoutes by one that first checks for a group
// entry. The personal operation stays inside and does the real work in both cases; for a group it
// runs on the owner's tree, and the maker or the activity is noted afterwards.
std::vector<Route> withGroupFileAccess(CloudService& service, std::vector<Route> routes) {
    for (Route& route : routes) {
        const GroupFileRoute* rule = nullptr;
        for (const GroupFileRoute& candidate : kGroupFileRoutes)
            if (route.path == candidate.path) rule = &candidate;
        if (!rule) continue;
        // The old operation is moved into the new one before the assignment takes place. The
        // service is held by reference and must outlive the routes, while `rule` points into a
        // constant table and stays valid.
        route.operation = [&service, rule, operation = std::move(route.operation)](Call& call) -> std::string {
            Store& store = service.store();
            const Id caller = call.session.userId;
            // Stays empty when the parameter is missing. No target is then found, and the original
            // operation gets the call and answers for the missing value itself.
            std::vector<Id> ids;
            // The string_view makes this a comparison of text; two plain char pointers would be
            // compared by address.
            if (rule->op == GroupFileOp::remove && std::string_view(rule->idParam) == "fileIdList")
                ids = idList(call.param("fileIdList").value_or(""), "fileIdList");
            else if (const auto id = call.param(rule->idParam))
                ids.push_back(call.requiredNumber(rule->idParam));
            std::optional<std::pair<GroupSpace, Entry>> target;
            for (const Id id : ids) {
                auto found = foreignGroupEntry(store, caller, id);
                if (!found) {
                    if (target) throw ApiError{"InvalidArgument", "不能同时操作群空间和个人空间的文件"};
                    continue;
                }
                if (target && target->first.id != found->first.id)
                    throw ApiError{"InvalidArgument", "不能同时操作多个群空间的文件"};
                // Runs for each group entry before the operation starts, so one entry the member
                // may not change refuses the request before anything is deleted.
                checkGroupFileRight(store, found->first, memberOf(store, found->first.id, caller), rule->op, found->second);
                if (!target) target = found;
            }
            // No id belongs to someone else's group: the call goes through unchanged.
            if (!target) return operation(call);
            // The entries stay under the group's owner: the operation runs on the owner's tree.
            const GroupSpace group = target->first;
            // An upload replacing a file changes that file: it must be of the same group, and the
            // member must be one who may change it.
            if (const Id base = rule->op == GroupFileOp::upload ? call.number("baseFileId", 0) : 0; base != 0) {
                const auto replaced = findGroupEntry(store, group, base);
                if (!replaced) throw ApiError{"FileNotFound", "被替换的文件不在群空间中"};
                checkGroupFileRight(store, group, memberOf(store, group.id, caller), GroupFileOp::rename, *replaced);
            }
            // Taken before the operation, because a delete removes the very entries whose names
            // and sizes the activity has to record.
            std::vector<Entry> before;
            for (const Id id : ids)
                if (const auto entry = store.entry(group.ownerId, id)) before.push_back(*entry);
            // From here the operation sees the owner as the user, and call.member tells it who is
            // really asking. Both must be set back however the operation ends, or later code using
            // this call would act as the owner.
            call.session.userId = group.ownerId;
            call.member = caller;
            std::string answer;
            try {
                answer = operation(call);
            } catch (...) {
                // The same reset as on the normal way out, after which the error goes on to the
                // caller unchanged. Nothing is recorded for a failed operation.
                call.session.userId = caller;
                call.member = 0;
                throw;
            }
            call.session.userId = caller;
            call.member = 0;
            switch (rule->op) {
            case GroupFileOp::makeFolder:
                // The operation answers with text, not an id, so the folder is found again by its
                // parent and name. If no such child exists, no maker is recorded.
                if (const auto made = store.child(group.ownerId, target->second.id, call.param("folderName").value_or("")))
                    recordCreator(store, group.ownerId, made->id, caller);
                break;
            case GroupFileOp::upload:
                break;   // the member sends the data; the commit records the file (noteGroupUpload)
            case GroupFileOp::rename:
                // Read again, as target->second still holds the name from before the rename and
                // the feed is to show the new one.
                if (const auto renamed = store.entry(group.ownerId, target->second.id))
                    addActivity(store, group.id, caller, kRenamed, renamed->parentId, {*renamed}, call.now);
                break;
            case GroupFileOp::remove:
                // A batch becomes one activity that lists all the deleted entries; its folder is
                // the parent of the first of them.
                if (!before.empty()) addActivity(store, group.id, caller, kDeleted, before.front().parentId, before, call.now);
                break;
            }
            return answer;
        };
    }
    return routes;
}

// Finds the group a committed upload belongs to. A file outside the owner's groups, or a member
// who is not in the group, leaves no trace here.
void noteGroupUpload(Store& store, Id owner, const Entry& file, bool isNew, Id member, std::int64_t now) {
    ensureTables(store);
    // An owner can have several groups, so each is tried until one has both the member and the
    // file. The return after the first match keeps an upload to one activity.
    auto query = store.prepare("SELECT id FROM group_spaces WHERE owner_id = ? ORDER BY id");
    query.bind(owner);
    while (query.step()) {
        const auto group = groupSpace(store, query.integer(0));
        if (!group || !groupMember(store, group->id, member) || !findGroupEntry(store, *group, file.id)) continue;
        // A replaced file keeps its recorded maker; only a new one is credited to the uploading
        // member.
        if (isNew) recordCreator(store, owner, file.id, member);
        addActivity(store, group->id, member, kUploaded, file.parentId, {file}, now);
        return;
    }
}

// Does nothing unless both accounts exist, and nothing once demo owns a group, so it can run
// repeatedly without adding the examples twice.
void seedDemoGroups(Store& store, std::int64_t now) {
    ensureTables(store);
    const auto demo = store.userByLogin("demo");
    const auto other = store.userByLogin("friend");
    if (!demo || !other) return;
    auto held = store.prepare("SELECT 1 FROM group_spaces WHERE owner_id = ? LIMIT 1");
    if (held.bind(demo->id).step()) return;
    // One transaction, so a failure halfway does not leave a first group behind that would make
    // the check above skip the rest next time.
    store.transaction([&] {
        const GroupSpace family = addGroup(store, demo->id, "家庭相册", 2, now - 7200);
        store.prepare("UPDATE group_spaces SET memo = ? WHERE id = ?").bind(std::string("一家人的照片和文件"), family.id).step();
        addGroupMember(store, family.id, other->id, kGroupMember, "write", now - 7000);
        const Id notes = store.addFile(demo->id, family.folderId, "聚会安排.txt", "周六中午十二点", false, now - 6000);
        // Activities are added from oldest to newest because nextStamp never goes back. With now
        // 10000 and no activity stored yet, the four get 4000000, 7000000, 8200000 and 9400000.
        // Were the last one added first, the others would be pushed to just after it.
        addActivity(store, family.id, demo->id, 1, family.folderId, {*store.entry(demo->id, notes)}, now - 6000);
        const Id plan = store.addFile(demo->id, family.folderId, "旅行计划.txt", "七月去海边", false, now - 3000);
        // The file lies in demo's tree, as demo owns the group, but is credited to the other
        // account, which may therefore rename or delete it as an ordinary member.
        recordCreator(store, demo->id, plan, other->id);
        addActivity(store, family.id, other->id, 1, family.folderId, {*store.entry(demo->id, plan)}, now - 3000);
        // friend's upload of five of demo's photos into a folder of the group, when the account
        // has drawn photos (not the one-pixel stand-in).
        std::vector<Entry> shots;
        if (const auto photos = store.child(demo->id, kRootFolder, "Photos"))
            for (const Entry& entry : store.children(demo->id, photos->id))
                if (!entry.isFolder() && entry.mediaType == 1 && entry.size >= 1024) shots.push_back(entry);
        // Sorted by name before the cut to five, so the choice does not depend on the order in
        // which the store lists the children.
        std::sort(shots.begin(), shots.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
        if (shots.size() > 5) shots.resize(5);
        // Without suitable photos, the folder and its activity are left out altogether, rather
        // than showing an empty upload.
        if (!shots.empty()) {
            const Id trip = store.addFolder(demo->id, family.folderId, "海边旅行", now - 1900);
            recordCreator(store, demo->id, trip, other->id);
            std::vector<Entry> uploaded;
            for (const Entry& shot : shots) {
                const Id copy = store.addCopy(demo->id, trip, shot, now - 1800);
                recordCreator(store, demo->id, copy, other->id);
                uploaded.push_back(*store.entry(demo->id, copy));
            }
            addActivity(store, family.id, other->id, kUploaded, trip, uploaded, now - 1800);
        }

        // A group with a waiting join request, so that the two audit operations have something to
        // work on.
        const GroupSpace club = addGroup(store, demo->id, "读书会", 2, now - 5000);
        store.prepare("INSERT INTO group_join_requests(group_id, user_id, message, created) VALUES(?, ?, ?, ?)")
            .bind(club.id, other->id, std::string("我也想加入"), now - 1000)
            .step();

        // The reverse case: the other account owns this group and demo is an admin in it, so demo
        // also meets files that lie in someone else's tree.
        const GroupSpace team = addGroup(store, other->id, "同事群", 1, now - 4000);
        addGroupMember(store, team.id, demo->id, kGroupAdmin, "write", now - 3900);
        const Id report = store.addFile(other->id, team.folderId, "周报.txt", "本周进展", false, now - 600);
        addActivity(store, team.id, other->id, 1, team.folderId, {*store.entry(other->id, report)}, now - 600);
    });
}

// Creates the tables once while the routes are built, so the handlers can use them directly. The
// handlers hold the store, and some the service, by reference; both must outlive the returned
// routes.
std::vector<Route> groupMemberRoutes(CloudService& service) {
    ensureTables(service.store());
    Store& store = service.store();
    std::vector<Route> routes;
    // Gives all routes added here the same access level, so a handler can rely on call.session.
    const auto add = [&routes](const char* method, const char* path, std::function<std::string(Call&)> operation) {
        routes.push_back(Route{method, path, Access::session, std::move(operation)});
    };

    // --- Members and join requests

    add("GET", "/v2group/listGroupMember.action", [&store](Call& call) {
        const GroupSpace group = memberGroup(store, call, call.requiredNumber("groupSpaceId"));
        XmlWriter xml;
        xml.open("groupMemberSpaceResp").open("groupMemberList");
        for (const GroupMemberRow& member : groupMembers(store, group.id)) writeMember(xml, call, store, member);
        return xml.finish();
    });

    add("POST", "/v2group/updateGroupMember.action", [&store](Call& call) {
        const GroupSpace group = memberGroup(store, call, call.requiredNumber("groupSpaceId"), kGroupAdmin);
        // Read once, before the lists are worked through, to compare with the role of each member
        // to be removed.
        const int ownRole = memberOf(store, group.id, call.session.userId).role;
        for (const std::string& account : accounts(call.param("delMemberList").value_or(""))) {
            const GroupMemberRow member = memberOf(store, group.id, userNamed(store, account).id);
            // A smaller number is a higher role: admin is 2 and ordinary member 3, as the error
            // text of updateMemberRole shows. An admin can thus remove a 3 but not another 2, nor
            // itself. The creator is refused whoever asks.
            if (member.role == kGroupCreator || member.role <= ownRole)
                throw ApiError{"GroupSpacePermitDenyErrorCode", "你不能移除该成员"};
            removeGroupMember(store, group.id, member.userId);
        }
        // Additions follow removals, so an account named in both lists is first removed and then
        // added again as an ordinary member with "write" rights.
        for (const std::string& account : accounts(call.param("addMemberList").value_or(""))) {
            const User user = userNamed(store, account);
            addGroupMember(store, group.id, user.id, kGroupMember, "write", call.now);
            // A join has no files. The older feeds hide it, as their query leaves withJoins off;
            // the newer one-group feed shows it.
            addActivity(store, group.id, user.id, kMemberJoined, group.folderId, {}, call.now);
        }
        return std::string();
    });

    add("GET", "/v2group/updateMemberRole.action", [&store](Call& call) {
        const GroupSpace group = memberGroup(store, call, call.requiredNumber("groupSpaceId"), kGroupCreator);
        const std::int64_t role = call.requiredNumber("role");
        if (role != kGroupAdmin && role != kGroupMember)
            throw ApiError{"InvalidArgument", "参数role只能为2或3"};
        const GroupMemberRow member = memberOf(store, group.id, userNamed(store, call.required("userAccount")).id);
        // Holds for the creator's own entry too, so a group does not lose its creator through this
        // operation.
        if (member.role == kGroupCreator) throw ApiError{"GroupSpacePermitDenyErrorCode", "不能更改群主的角色"};
        store.prepare("UPDATE group_members SET role = ? WHERE group_id = ? AND user_id = ?")
            .bind(role, group.id, member.userId)
            .step();
        return std::string();
    });

    add("GET", "/v2group/updateMemberInfo.action", [&store](Call& call) {
        const GroupSpace group = memberGroup(store, call, call.requiredNumber("groupSpaceId"));
        const auto account = call.param("userAccount");
        // Without a userAccount the caller means itself.
        const Id target = account ? userNamed(store, *account).id : call.session.userId;
        const GroupMemberRow member = memberOf(store, group.id, target);
        // 0 stands for "leave the role alone", whether it was sent or the parameter is missing.
        const std::int64_t role = call.number("role", 0);
        // A member changes its own entry; a role change, or another member's entry, is the creator's.
        if ((target != call.session.userId || (role != 0 && role != member.role)) &&
            memberOf(store, group.id, call.session.userId).role != kGroupCreator)
            throw ApiError{"GroupSpacePermitDenyErrorCode", "只有群主能修改其他成员的文件"};
        // Sending the member's present role is no change and passes without a check; a new role
        // has to be one of the two.
        if (role != 0 && role != member.role && (role != kGroupAdmin && role != kGroupMember))
            throw ApiError{"InvalidArgument", "参数role只能为2或3"};
        // Both columns are always written; a value the caller did not send is filled with the
        // present one, so changing the name keeps the role and the other way round.
        store.prepare("UPDATE group_members SET role = ?, user_name = ? WHERE group_id = ? AND user_id = ?")
            .bind(role != 0 ? role : member.role, call.param("userName").value_or(member.userName), group.id, target)
            .step();
        return std::string();
    });

    add("GET", "/v2group/listAuditGroupMember.action", [&store](Call& call) {
        const GroupSpace group = memberGroup(store, call, call.requiredNumber("groupSpaceId"), kGroupAdmin);
        // Page size and number are at least 1. A negative size would mean no limit to SQLite, and
        // page 0 would give a negative offset.
        const std::int64_t pageSize = std::max<std::int64_t>(1, call.number("pageSize", 100));
        const std::int64_t pageNum = std::max<std::int64_t>(1, call.number("pageNum", 1));
        auto query = store.prepare(
            "SELECT id, user_id, message FROM group_join_requests WHERE group_id = ? ORDER BY created, id "
            "LIMIT ? OFFSET ?");
        // Page 3 with a size of 20 skips 40 rows. Ordering by id after the time keeps requests of
        // the same second in a fixed order, so none is shown twice or missed between pages.
        query.bind(group.id, pageSize, (pageNum - 1) * pageSize);
        XmlWriter xml;
        xml.open("auditGroupMemberListResp").open("auditMemberList");
        // The taskId written here is the id of the request row, which auditGroupMember expects
        // back.
        while (query.step()) {
            const auto user = store.user(query.integer(1));
            xml.open("auditMember")
                .number("groupSpaceId", group.id)
                .text("groupName", group.name)
                .number("userId", query.integer(1))
                .text("userAccount", user ? user->loginName : "")
                .text("joinMsg", query.text(2))
                .text("nickname", user ? user->profile.nickname : "")
                .text("taskId", std::to_string(query.integer(0)))
                .text("icon", user ? hostAddress(call, user->profile.headPortraitUrl) : "")
                .close();
        }
        return xml.finish();
    });

    add("POST", "/v2group/auditGroupMember.action", [&store](Call& call) {
        const GroupSpace group = memberGroup(store, call, call.requiredNumber("groupSpaceId"), kGroupAdmin);
        const std::int64_t status = call.requiredNumber("status");
        if (status != kAccept && status != kReject) throw ApiError{"InvalidArgument", "参数status只能为1或2"};
        // Looks for the request by id and group together, so an admin cannot decide on a request
        // made to another group by sending its id.
        auto request = store.prepare("SELECT user_id FROM group_join_requests WHERE id = ? AND group_id = ?");
        request.bind(call.requiredNumber("taskId"), group.id);
        if (!request.step()) throw ApiError{"InvalidArgument", "该群空间没有这条待审核的申请"};
        const Id user = request.integer(0);
        if (status == kAccept) {
            addGroupMember(store, group.id, user, kGroupMember, "write", call.now);
            addActivity(store, group.id, user, kMemberJoined, group.folderId, {}, call.now);
        } else {
            // Deletes by user and group, not by task id: if the user asked several times, all of
            // its requests to this group go.
            store.prepare("DELETE FROM group_join_requests WHERE group_id = ? AND user_id = ?").bind(group.id, user).step();
        }
        return std::string();
    });

    // --- Group files

    add("GET", "/v2group/listFiles.action", [&store](Call& call) {
        const GroupSpace group = memberGroup(store, call, call.requiredNumber("groupSpaceId"));
        const Entry folder = expect(groupEntry(store, group, call.requiredNumber("folderId")), true);
        const Listing listing = readListing(call);
        const bool recursive = call.number("recursive", 0) == 1;
        // The whole selection is kept for "count", which gives the total before the page is cut in
        // the loop below.
        const std::vector<Entry> entries = select(store.children(group.ownerId, folder.id), listing);
        XmlWriter xml;
        xml.open("listFiles")
            .number("lastRev", folder.rev)
            .number("role", memberOf(store, group.id, call.session.userId).role)
            .open("fileList")
            .number("count", static_cast<std::int64_t>(entries.size()));
        for (const Entry& entry : page(entries, listing)) writeGroupListed(xml, store, call, group, entry, listing, recursive);
        return xml.finish();
    });

    add("GET", "/v2group/searchGroupFile.action", [&store](Call& call) {
        const GroupSpace group = memberGroup(store, call, call.requiredNumber("groupSpaceId"));
        const Entry root = groupEntry(store, group, group.folderId);
        const Listing listing = readListing(call);
        const std::string name = lowered(call.param("likeFileName").value_or(""));
        // Searches the full tree below the group's root, whatever folder the client shows.
        std::vector<Entry> found = subtree(store, group.ownerId, root.id, true);
        // Case is ignored. An empty likeFileName matches all names, so here it lists the whole
        // group, unlike searchFile.
        std::erase_if(found, [&name](const Entry& e) { return lowered(e.name).find(name) == std::string::npos; });
        found = select(std::move(found), listing);
        XmlWriter xml;
        xml.open("listFiles")
            .number("lastRev", root.rev)
            .number("role", memberOf(store, group.id, call.session.userId).role)
            .open("fileList")
            .number("count", static_cast<std::int64_t>(found.size()));
        for (const Entry& entry : page(found, listing)) writeGroupListed(xml, store, call, group, entry, listing, false);
        return xml.finish();
    });

    add("POST", "/v2group/groupBatchSaveFile.action", [&service, &store](Call& call) {
        // Without a destination the files go into the personal root folder.
        const Entry target = expect(service.reachable(call, call.number("destParentFolderId", kRootFolder)), true);
        // The files are copied one after another, each within its own capacity check against the
        // caller's space. The ids may come from different groups, since the group is looked up for
        // each.
        for (const Id id : readIdList(call, "fileIdList")) {
            const auto [group, entry] = userGroupEntry(store, call.session.userId, id);
            withinCapacity(store, call.session.userId, call.now,
                           [&] { copyEntry(store, group.ownerId, entry, call.session.userId, target.id, call.now); });
        }
        return std::string();
    });

    add("POST", "/transGroupSpaceFile.action", [&service, &store](Call& call) {
        const Id fileId = call.requiredNumber("fileId");
        // The presence of dstGroupSpaceId alone decides the direction; fileId is a personal entry
        // in the first case and a group entry in the second.
        if (call.param("dstGroupSpaceId")) {
            // A personal file into the group's root folder.
            const GroupSpace group = memberGroup(store, call, call.requiredNumber("dstGroupSpaceId"));
            const auto member = memberOf(store, group.id, call.session.userId);
            if (member.rights == "read") throw ApiError{"GroupSpacePermitDenyErrorCode", "该成员只有只读权限"};
            // Goes through reachable, so a file in the locked private space cannot be copied into
            // a group.
            const Entry source = service.reachable(call, fileId);
            // The copy belongs to the group's owner, like all entries of the group, and the
            // caller's original stays where it was.
            const Entry copy = copyEntry(store, call.session.userId, source, group.ownerId, group.folderId, call.now);
            // Comes after the copying, as the feed has to name the copy's id in the group and not
            // the id of the personal source.
            addActivity(store, group.id, call.session.userId, kCopiedIn, group.folderId, {copy}, call.now);
        } else {
            // A group file into the personal root folder.
            const auto [group, entry] = userGroupEntry(store, call.session.userId, fileId);
            // The lambda captures names from a structured binding, which C++20 allows.
            withinCapacity(store, call.session.userId, call.now,
                           [&] { copyEntry(store, group.ownerId, entry, call.session.userId, kRootFolder, call.now); });
        }
        return std::string();
    });

    add("GET", "/v2group/listGroupTop.action", [&store](Call& call) {
        const GroupSpace group = memberGroup(store, call, call.requiredNumber("groupSpaceId"));
        // Only the paging fields are set and select() is not called, so the order by time of
        // pinning stays.
        Listing listing;
        listing.pageSize = call.number("pageSize", 0);
        listing.pageNum = std::max<std::int64_t>(1, call.number("pageNum", 1));
        auto query = store.prepare("SELECT file_id FROM group_top_files WHERE group_id = ? ORDER BY pinned DESC, file_id");
        query.bind(group.id);
        std::vector<Entry> pinned;
        // A pin outlives its entry. Rows whose entry is gone are passed over here, so they are
        // neither listed nor counted.
        while (query.step())
            if (const auto entry = store.entry(group.ownerId, query.integer(0))) pinned.push_back(*entry);
        XmlWriter xml;
        xml.open("topFileListResp").number("count", static_cast<std::int64_t>(pinned.size())).open("topFileList");
        for (const Entry& entry : page(pinned, listing)) writeTopEntry(xml, entry);
        return xml.finish();
    });

    add("GET", "/v2group/updateGroupTopFile.action", [&store](Call& call) {
        const GroupSpace group = memberGroup(store, call, call.requiredNumber("groupSpaceId"), kGroupAdmin);
        const Entry entry = groupEntry(store, group, call.requiredNumber("fileId"));
        if (entry.id == group.folderId) throw ApiError{"InvalidArgument", "群空间的根目录不能置顶"};
        switch (call.requiredNumber("opType")) {
            case 1:
                // Pinning again replaces the row with the present time, which moves the entry back
                // to the top of the list.
                store.prepare("INSERT OR REPLACE INTO group_top_files(group_id, file_id, pinned) VALUES(?, ?, ?)")
                    .bind(group.id, entry.id, call.now)
                    .step();
                break;
            case 2:
                // Unpinning an entry that is not pinned deletes no row and still succeeds.
                store.prepare("DELETE FROM group_top_files WHERE group_id = ? AND file_id = ?").bind(group.id, entry.id).step();
                break;
            default:
                throw ApiError{"InvalidArgument", "参数opType只能为1或2"};
        }
        return std::string();
    });

    add("POST", "/v2group/rptOpGroupFile.action", [&store](Call& call) {
        const GroupSpace group = memberGroup(store, call, call.requiredNumber("groupSpaceId"));
        const Entry entry = groupEntry(store, group, call.requiredNumber("fileId"));
        const std::int64_t opType = call.requiredNumber("opType");
        if (opType < 1 || opType > 3) throw ApiError{"InvalidArgument", "参数opType只能为1、2或3"};
        // The table has no key, so repeated reports by one user are all kept as separate rows.
        store.prepare("INSERT INTO group_file_reports(group_id, file_id, user_id, op_type, created) VALUES(?, ?, ?, ?, ?)")
            .bind(group.id, entry.id, call.session.userId, opType, call.now)
            .step();
        return std::string();
    });

    // --- Activity

    for (const char* path : {"/listGroupSpaceDynamic.action", "/v2group/listGroupSpaceDynamic.action"})
        add("GET", path, [&store](Call& call) { return allGroupsFeed(store, call, "listGroupSpaceDynamic", std::nullopt); });

    add("GET", "/listCloudDynamic.action",
        [&store](Call& call) { return ownUploadsFeed(store, call); });

    add("GET", "/getGroupSpaceDynamic.action", [&store](Call& call) {
        const GroupSpace group = memberGroup(store, call, call.requiredNumber("groupSpaceId"));
        FeedQuery q = olderFeedQuery(call);
        // Set after the paging was read. Because the same query is used for the page and the
        // count, both cover this group alone.
        q.group = group.id;
        const std::vector<Activity> page = activities(store, call.session.userId, q);
        XmlWriter xml;
        xml.open("groupSpaceDynamic").number("groupSpaceId", group.id);
        writeStamps(xml, page);
        xml.number("amount", activityCount(store, call.session.userId, q));
        writeOlderList(xml, store, page, call.request.get_header_value("Host"));
        return xml.finish();
    });

    add("GET", "/v2group/getGroupSpaceDynamic.action", [&store](Call& call) {
        const GroupSpace group = memberGroup(store, call, call.requiredNumber("groupSpaceId"));
        FeedQuery q;
        q.group = group.id;
        q.withJoins = true;
        q.limit = std::max<std::int64_t>(0, call.number("pageSize", 0));
        // Pages by number instead of by stamp: a pageSize of 20 and pageNum 3 skip 40. A pageSize
        // of 0 lists everything with offset 0, whatever the page number.
        q.offset = q.limit * (std::max<std::int64_t>(1, call.number("pageNum", 1)) - 1);
        // Type 2 in the request becomes the stored 0, while other values are taken as stored. A
        // dynamicType of 0 or none leaves the filter off, so joins can be asked for only as 2.
        if (const std::int64_t type = call.number("dynamicType", 0); type != 0)
            q.type = static_cast<int>(type == kNewFeedJoined ? kMemberJoined : type);
        const std::vector<Activity> page = activities(store, call.session.userId, q);
        // The way back of the mapping above, for the types written out.
        const auto newType = [](const Activity& a) { return a.type == kMemberJoined ? kNewFeedJoined : a.type; };
        XmlWriter xml;
        xml.open("groupSpaceDynamic")
            .number("groupSpaceId", group.id)
            .number("amount", activityCount(store, call.session.userId, q))
            .open("dynamicList");
        for (const Activity& a : page) {
            const std::vector<ActivityFile> files = activityFiles(store, a.id);
            xml.open("dynamic")
                .number("dynamicId", a.id)
                .number("dynamicType", newType(a))
                .text("opTime", wireDate(a.stamp / 1000))
                .number("fileAmount", static_cast<std::int64_t>(files.size()));
            writeUser(xml, store, group.id, a.userId, "userAccount", call.request.get_header_value("Host"));
            xml.open("fileDynamicList");
            for (const ActivityFile& f : files) {
                // The folder's name and path are those of today, the file's name is the recorded
                // one. If the folder was deleted, parentName is empty and the path is "/".
                const auto parent = store.entry(group.ownerId, f.parentId);
                const auto entry = store.entry(group.ownerId, f.id);
                xml.open("file")
                    .number("fileId", f.id)
                    .text("fileName", f.name)
                    .number("parentFolderId", f.parentId)
                    .text("parentName", parent ? parent->name : "")
                    .text("groupFilePath", groupPath(store, group, f.parentId))
                    .text("lastOpTime", wireDate(f.created))
                    .number("mediaType", f.mediaType)
                    .number("isDelete", entry ? 0 : 1);
                if (entry) writeIcons(xml, store, group.ownerId, *entry, call.request.get_header_value("Host"));
                xml.close();
            }
            xml.close().close();
        }
        return xml.finish();
    });

    return routes;
}

}  // namespace emu
