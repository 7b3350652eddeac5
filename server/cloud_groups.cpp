// Group space operations of the cloud service, in both generations of paths (at the root and under
// "/v2group/"): finding groups, their information and settings, and creating, joining, leaving and
// dissolving them. The group tables themselves are described in cloud_groups.h.
#include "server/cloud_groups.h"

#include "server/cloud_listing.h"
#include "server/cloud_service.h"
#include "server/crypto.h"
#include "server/store_statement.h"
#include "server/xml_writer.h"

#include <httplib.h>

#include <algorithm>

namespace emu {
namespace {

// Group ids lie beyond 53 bits, as the service's do, so that clients must keep them as integers.
constexpr Id kFirstGroupId = (Id{1} << 53) + 1;
constexpr std::int64_t kMaxMembers = 500;
constexpr std::int64_t kDefaultQuota = std::int64_t{10} << 30;
constexpr std::int64_t kDefaultGroupLimit = 100;   // groups a user may create

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS group_spaces(
    id INTEGER PRIMARY KEY,
    number TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    owner_id INTEGER NOT NULL REFERENCES users(id),
    folder_id INTEGER NOT NULL,
    public_level INTEGER NOT NULL DEFAULT 1,
    enter_level INTEGER NOT NULL DEFAULT 1,
    icon_id INTEGER NOT NULL DEFAULT 1,
    memo TEXT NOT NULL DEFAULT '',
    quota INTEGER NOT NULL DEFAULT 0,
    max_members INTEGER NOT NULL,
    status INTEGER NOT NULL DEFAULT 1,
    created INTEGER NOT NULL,
    last_op INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS group_members(
    group_id INTEGER NOT NULL REFERENCES group_spaces(id),
    user_id INTEGER NOT NULL REFERENCES users(id),
    role INTEGER NOT NULL,
    rights TEXT NOT NULL DEFAULT 'write',
    user_name TEXT NOT NULL DEFAULT '',
    reject_notice INTEGER NOT NULL DEFAULT 2,
    has_new INTEGER NOT NULL DEFAULT 0,
    joined INTEGER NOT NULL,
    PRIMARY KEY(group_id, user_id));
CREATE INDEX IF NOT EXISTS group_members_by_user ON group_members(user_id);
CREATE TABLE IF NOT EXISTS group_settings(
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS group_join_requests(
    id INTEGER PRIMARY KEY,
    group_id INTEGER NOT NULL REFERENCES group_spaces(id),
    user_id INTEGER NOT NULL REFERENCES users(id),
    message TEXT NOT NULL DEFAULT '',
    created INTEGER NOT NULL,
    UNIQUE(group_id, user_id));
CREATE TABLE IF NOT EXISTS group_join_tokens(
    token_digest TEXT PRIMARY KEY,
    group_id INTEGER NOT NULL REFERENCES group_spaces(id),
    rights TEXT NOT NULL);
)sql";

constexpr const char* kGroupColumns =
    "id, number, name, owner_id, folder_id, public_level, enter_level, icon_id, memo, quota, max_members, status, "
    "created, last_op";
constexpr const char* kMemberColumns = "group_id, user_id, role, rights, user_name, reject_notice, has_new, joined";

std::string sql(const char* head, const char* columns, const char* tail) {
    return std::string(head) + columns + tail;
}

GroupSpace readGroup(const Store::Statement& row) {
    GroupSpace group;
    group.id = row.integer(0);
    group.number = row.text(1);
    group.name = row.text(2);
    group.ownerId = row.integer(3);
    group.folderId = row.integer(4);
    group.publicLevel = static_cast<int>(row.integer(5));
    group.enterLevel = static_cast<int>(row.integer(6));
    group.iconId = row.integer(7);
    group.memo = row.text(8);
    group.quota = row.integer(9);
    group.maxMembers = row.integer(10);
    group.status = static_cast<int>(row.integer(11));
    group.created = row.integer(12);
    group.lastOp = row.integer(13);
    return group;
}

GroupMemberRow readMember(const Store::Statement& row) {
    GroupMemberRow member;
    member.groupId = row.integer(0);
    member.userId = row.integer(1);
    member.role = static_cast<int>(row.integer(2));
    member.rights = row.text(3);
    member.userName = row.text(4);
    member.rejectNotice = static_cast<int>(row.integer(5));
    member.hasNew = static_cast<int>(row.integer(6));
    member.joined = row.integer(7);
    return member;
}

}  // namespace

void ensureGroupTables(Store& store) { store.execute(kSchema); }

void setGroupSetting(Store& store, const std::string& key, const std::string& value) {
    ensureGroupTables(store);
    store.prepare("INSERT OR REPLACE INTO group_settings(key, value) VALUES(?, ?)").bind(key, value).step();
}

std::optional<std::string> groupSetting(const Store& store, const std::string& key) {
    auto query = store.prepare("SELECT value FROM group_settings WHERE key = ?");
    if (!query.bind(key).step()) return std::nullopt;
    return query.text(0);
}

void checkGroupText(const Store& store, const std::string& text) {
    const std::string words = groupSetting(store, kSensitiveWordsSetting).value_or("");
    for (std::size_t start = 0; start < words.size();) {
        const std::size_t end = std::min(words.find('\n', start), words.size());
        const std::string word = words.substr(start, end - start);
        start = end + 1;
        if (!word.empty() && text.find(word) != std::string::npos)
            throw ApiError{"TextAuditErrorCode", "内容含有敏感词，未通过审核"};
    }
}

bool setGroupStatus(Store& store, Id group, int status) {
    ensureGroupTables(store);
    if (!groupSpace(store, group)) return false;
    store.prepare("UPDATE group_spaces SET status = ? WHERE id = ?").bind(status, group).step();
    return true;
}

bool setMemberHasNew(Store& store, Id group, Id user, int hasNew) {
    ensureGroupTables(store);
    if (!groupMember(store, group, user)) return false;
    store.prepare("UPDATE group_members SET has_new = ? WHERE group_id = ? AND user_id = ?").bind(hasNew, group, user).step();
    return true;
}

std::optional<GroupSpace> groupSpace(const Store& store, Id group) {
    auto query = store.prepare(sql("SELECT ", kGroupColumns, " FROM group_spaces WHERE id = ?").c_str());
    if (!query.bind(group).step()) return std::nullopt;
    return readGroup(query);
}

std::optional<GroupMemberRow> groupMember(const Store& store, Id group, Id user) {
    auto query =
        store.prepare(sql("SELECT ", kMemberColumns, " FROM group_members WHERE group_id = ? AND user_id = ?").c_str());
    if (!query.bind(group, user).step()) return std::nullopt;
    return readMember(query);
}

std::vector<GroupMemberRow> groupMembers(const Store& store, Id group) {
    auto query = store.prepare(
        sql("SELECT ", kMemberColumns, " FROM group_members WHERE group_id = ? ORDER BY role, joined, user_id").c_str());
    query.bind(group);
    std::vector<GroupMemberRow> members;
    while (query.step()) members.push_back(readMember(query));
    return members;
}

GroupSpace memberGroup(const Store& store, const Call& call, Id group, int maxRole) {
    auto space = groupSpace(store, group);
    if (!space) throw ApiError{"FileNotFound", "群空间不存在"};
    if (space->status == kGroupFrozen) throw ApiError{"GroupAlreadyFrozen", "群空间因被举报已冻结"};
    const auto member = groupMember(store, group, call.session.userId);
    if (!member || member->role > maxRole)
        throw ApiError{"GroupSpacePermitDenyErrorCode", "在该群空间中没有此权限"};
    return *space;
}

void addGroupMember(Store& store, Id group, Id user, int role, const std::string& rights, std::int64_t now) {
    const auto space = groupSpace(store, group);
    if (!space) throw ApiError{"FileNotFound", "群空间不存在"};
    if (groupMember(store, group, user)) throw ApiError{"GroupSpaceRejoin", "你已是该群空间的成员"};
    auto count = store.prepare("SELECT COUNT(*) FROM group_members WHERE group_id = ?");
    count.bind(group).step();
    if (count.integer(0) >= space->maxMembers)
        throw ApiError{"ShareFileUserOverLoadError", "群空间成员已满"};
    store.prepare("INSERT INTO group_members(group_id, user_id, role, rights, joined) VALUES(?, ?, ?, ?, ?)")
        .bind(group, user, role, rights, now)
        .step();
    store.prepare("DELETE FROM group_join_requests WHERE group_id = ? AND user_id = ?").bind(group, user).step();
}

void removeGroupMember(Store& store, Id group, Id user) {
    store.prepare("DELETE FROM group_members WHERE group_id = ? AND user_id = ?").bind(group, user).step();
}

void noteGroupActivity(Store& store, Id group, Id actor, std::int64_t now) {
    store.prepare("UPDATE group_spaces SET last_op = ? WHERE id = ?").bind(now, group).step();
    store.prepare("UPDATE group_members SET has_new = 1 WHERE group_id = ? AND user_id != ?").bind(group, actor).step();
}

namespace {

// --- Reading requests

int level(const Call& call, const char* name, int current) {
    const std::int64_t value = call.number(name, 0);
    if (value == 0) return current;
    if (value != 1 && value != 2) throw ApiError{"InvalidArgument", std::string("参数") + name + "不合法"};
    return static_cast<int>(value);
}

std::string checkedRights(const std::string& rights) {
    if (rights != "read" && rights != "write" && rights != "upload") throw ApiError{"InvalidArgument", "权限设置不合法"};
    return rights;
}

std::string checkedGroupName(const std::string& name) {
    checkNameText(name);
    if (name.find_first_not_of(" \t\r\n") == std::string::npos || name.size() > 255 ||
        name.find('/') != std::string::npos)
        throw ApiError{"InvalidArgument", "群空间名称不合法"};
    return name;
}

struct MemberEntry {
    std::string account;
    std::string rights;
};

// "account:rights;" entries.
std::vector<MemberEntry> memberEntries(const std::optional<std::string>& text) {
    std::vector<MemberEntry> entries;
    if (!text) return entries;
    for (std::size_t start = 0; start < text->size();) {
        const std::size_t end = std::min(text->find(';', start), text->size());
        const std::string entry = text->substr(start, end - start);
        start = end + 1;
        if (entry.find_first_not_of(" \t\r\n") == std::string::npos) continue;
        const std::size_t colon = entry.rfind(':');
        if (colon == std::string::npos) throw ApiError{"InvalidArgument", "成员信息不合法"};
        entries.push_back({entry.substr(0, colon), checkedRights(entry.substr(colon + 1))});
    }
    return entries;
}

// The accounts of a removal list: "account;" or "account:rights;" entries (a removal needs no right).
std::vector<std::string> removedAccounts(const std::optional<std::string>& text) {
    std::vector<std::string> accounts;
    if (!text) return accounts;
    for (std::size_t start = 0; start < text->size();) {
        const std::size_t end = std::min(text->find(';', start), text->size());
        const std::string entry = text->substr(start, end - start);
        start = end + 1;
        if (entry.find_first_not_of(" \t\r\n") == std::string::npos) continue;
        const std::size_t colon = entry.rfind(':');
        if (colon != std::string::npos) checkedRights(entry.substr(colon + 1));
        accounts.push_back(entry.substr(0, colon));
    }
    return accounts;
}

// A member list names a user by login name or by the profile's mobile number.
User userByAccount(const Store& store, const std::string& account) {
    auto user = store.userByLogin(account);
    if (!user && !account.empty()) {
        auto query = store.prepare("SELECT id FROM users WHERE mobile = ? ORDER BY id LIMIT 1");
        if (query.bind(account).step()) user = store.user(query.integer(0));
    }
    if (!user) throw ApiError{"NoSuchUser", "该号码尚未开通云盘"};
    return *user;
}

std::vector<GroupSpace> groupsWhere(const Store& store, const char* where, const auto&... args) {
    auto query = store.prepare(sql("SELECT ", kGroupColumns, where).c_str());
    if constexpr (sizeof...(args) > 0) query.bind(args...);
    std::vector<GroupSpace> groups;
    while (query.step()) groups.push_back(readGroup(query));
    return groups;
}

std::int64_t memberCount(const Store& store, Id group) {
    auto query = store.prepare("SELECT COUNT(*) FROM group_members WHERE group_id = ?");
    query.bind(group).step();
    return query.integer(0);
}

// --- Writing answers

// The icon is a full address: a path of this service gets the address of the host asked.
void writeUser(XmlWriter& xml, const Call& call, const Store& store, Id user) {
    const auto account = store.user(user);
    xml.text("userAccount", account ? account->loginName : "")
        .text("nickname", account ? account->profile.nickname : "")
        .text("icon", account ? hostAddress(call, account->profile.headPortraitUrl) : "");
}

std::string groupLink(const Call& call, const GroupSpace& group) {
    return "http://" + call.request.get_header_value("Host") + "/group/" + group.number;
}

std::string iconUrl(const Call& call, const GroupSpace& group) {
    return "http://" + call.request.get_header_value("Host") + "/group/icon/" + std::to_string(group.iconId) + ".png";
}

// The fields every newer group record has.
void writeGroupHead(XmlWriter& xml, const Call& call, const GroupSpace& group) {
    xml.number("groupSpaceId", group.id)
        .number("folderId", group.folderId)
        .text("groupName", group.name)
        .text("groupLink", groupLink(call, group))
        .text("lastOpTime", wireDate(group.lastOp))
        .text("createTime", wireDate(group.created))
        .text("groupIconUrl", iconUrl(call, group));
}

void writeGroupSummary(XmlWriter& xml, const Call& call, const Store& store, const GroupSpace& group) {
    writeGroupHead(xml, call, group);
    xml.text("groupNumber", group.number)
        .number("maxMemberCount", group.maxMembers)
        .number("memberCount", memberCount(store, group.id))
        .open("creator");
    writeUser(xml, call, store, group.ownerId);
    xml.close();
}

void writeSettings(XmlWriter& xml, const GroupSpace& group) {
    xml.number("publicLevel", group.publicLevel).number("enterLevel", group.enterLevel).text("memo", group.memo);
}

std::string groupListAnswer(const Call& call, const Store& store, std::vector<GroupSpace> groups, Id user) {
    XmlWriter xml;
    xml.open("groupSpaceList").number("count", std::ssize(groups));
    for (const GroupSpace& group : pageOf(std::move(groups), call)) {
        xml.open("groupSpace");
        writeGroupSummary(xml, call, store, group);
        if (user != 0) {
            const auto member = groupMember(store, group.id, user);
            xml.number("hasNew", member ? member->hasNew : 0).number("groupStatus", group.status);
        }
        xml.close();
    }
    return xml.finish();
}

std::vector<GroupSpace> groupsOf(const Store& store, Id user) {
    return groupsWhere(store,
                       " FROM group_spaces WHERE id IN (SELECT group_id FROM group_members WHERE user_id = ?) "
                       "ORDER BY last_op DESC, id",
                       user);
}

// --- Creating and dissolving

std::string newGroupNumber(const Store& store) {
    for (;;) {
        std::string number = crypto::randomDigits(8);
        if (number[0] == '0') continue;
        auto query = store.prepare("SELECT 1 FROM group_spaces WHERE number = ?");
        if (!query.bind(number).step()) return number;
    }
}

Id nextGroupId(const Store& store) {
    auto query = store.prepare("SELECT MAX(id) FROM group_spaces");
    query.step();
    return std::max(query.integer(0) + 1, kFirstGroupId);
}

// A group of `owner` over an existing folder of the owner's, or over a new folder of its own.
GroupSpace createGroup(Store& store, const Call& call, std::optional<Id> folder, const std::string& name) {
    const Id owner = call.session.userId;
    std::int64_t limit = kDefaultGroupLimit;
    if (const auto set = groupSetting(store, kGroupLimitSetting)) limit = std::stoll(*set);
    auto owned = store.prepare("SELECT COUNT(*) FROM group_spaces WHERE owner_id = ?");
    owned.bind(owner).step();
    if (owned.integer(0) >= limit) throw ApiError{"GroupSpaceNumberOverLimit", "创建的群空间已达上限"};
    GroupSpace group;
    if (folder) {
        const Entry entry = expect(store.entry(owner, *folder).value_or(Entry{}), true);
        if (entry.id == 0 || entry.parentId == 0) throw ApiError{"FileNotFound", "文件夹不存在"};
        if (!groupsWhere(store, " FROM group_spaces WHERE owner_id = ? AND folder_id = ?", owner, entry.id).empty())
            throw ApiError{"GroupMoveToGroupError", "该文件夹已是群空间"};
        group.folderId = entry.id;
        group.name = entry.name;
    } else {
        group.name = checkedGroupName(name);
        checkGroupText(store, group.name);
        group.folderId = store.addFolder(owner, 0, group.name, call.now);
    }
    group.id = nextGroupId(store);
    group.number = newGroupNumber(store);
    group.ownerId = owner;
    group.quota = kDefaultQuota;
    group.maxMembers = kMaxMembers;
    group.created = group.lastOp = call.now;
    return group;
}

void insertGroup(Store& store, const GroupSpace& group, std::int64_t now) {
    store
        .prepare("INSERT INTO group_spaces(id, number, name, owner_id, folder_id, public_level, enter_level, icon_id, "
                 "memo, quota, max_members, status, created, last_op) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(group.id, group.number, group.name, group.ownerId, group.folderId, group.publicLevel, group.enterLevel,
              group.iconId, group.memo, group.quota, group.maxMembers, group.status, group.created, group.lastOp)
        .step();
    addGroupMember(store, group.id, group.ownerId, kGroupCreator, "write", now);
}

}  // namespace

GroupSpace addGroup(Store& store, Id owner, const std::string& name, int enterLevel, std::int64_t now) {
    ensureGroupTables(store);
    GroupSpace group;
    group.name = name;
    group.folderId = store.addFolder(owner, 0, name, now);
    group.id = nextGroupId(store);
    group.number = newGroupNumber(store);
    group.ownerId = owner;
    group.enterLevel = enterLevel;
    group.quota = kDefaultQuota;
    group.maxMembers = kMaxMembers;
    group.created = group.lastOp = now;
    insertGroup(store, group, now);
    return group;
}

namespace {

void deleteTree(Store& store, Id user, Id folder) {
    for (const Entry& child : store.children(user, folder)) {
        if (child.isFolder()) deleteTree(store, user, child.id);
        store.prepare("DELETE FROM entries WHERE user_id = ? AND id = ?").bind(user, child.id).step();
    }
}

// Removes the group; a folder of its own (outside the owner's space) goes with it, an owner's folder
// that became a group stays with the owner.
void dissolve(Store& store, const GroupSpace& group) {
    const auto folder = store.entry(group.ownerId, group.folderId);
    if (folder && folder->parentId == 0) {
        deleteTree(store, group.ownerId, group.folderId);
        store.prepare("DELETE FROM entries WHERE user_id = ? AND id = ?").bind(group.ownerId, group.folderId).step();
    }
    for (const char* statement : {"DELETE FROM group_members WHERE group_id = ?",
                                  "DELETE FROM group_join_requests WHERE group_id = ?",
                                  "DELETE FROM group_join_tokens WHERE group_id = ?", "DELETE FROM group_spaces WHERE id = ?"})
        store.prepare(statement).bind(group.id).step();
}

// Applies an older member list: added accounts join with their rights, modified ones change rights.
void addMembers(Store& store, Id group, const std::optional<std::string>& list, std::int64_t now) {
    for (const MemberEntry& entry : memberEntries(list)) {
        const User user = userByAccount(store, entry.account);
        if (!groupMember(store, group, user.id)) addGroupMember(store, group, user.id, kGroupMember, entry.rights, now);
    }
}

}  // namespace

std::vector<Route> groupRoutes(CloudService& service) {
    Store& store = service.store();
    ensureGroupTables(store);
    const auto route = [&store](const char* method, const char* path, std::string (*answer)(Store&, Call&)) {
        return Route{method, path, Access::session, [&store, answer](Call& call) { return answer(store, call); }};
    };
    return {
        // --- Older interface
        route("GET", "/listGroupSpace.action",
              [](Store& store, Call& call) {
                  std::vector<GroupSpace> groups = groupsOf(store, call.session.userId);
                  XmlWriter xml;
                  xml.open("groupSpaceList").number("count", std::ssize(groups));
                  for (const GroupSpace& group : pageOf(std::move(groups), call)) {
                      const auto member = groupMember(store, group.id, call.session.userId);
                      xml.open("groupSpace")
                          .number("folderId", group.folderId)
                          .text("FolderName", group.name)
                          .text("lastOpTime", wireDate(group.lastOp))
                          .text("spaceCreateTime", wireDate(group.created))
                          .text("rights", member ? member->rights : "read")
                          .text("headPortraitUrl", iconUrl(call, group))
                          .open("creator");
                      writeUser(xml, call, store, group.ownerId);
                      xml.close()
                          .number("groupSpaceId", group.id)
                          .number("groupSpaceType", call.number("groupSpaceType", 0))
                          .number("subFileCount", std::ssize(store.children(group.ownerId, group.folderId)))
                          .close();
                  }
                  return xml.finish();
              }),
        route("GET", "/getGroupSpaceInfo.action",
              [](Store& store, Call& call) {
                  const GroupSpace group = memberGroup(store, call, call.requiredNumber("groupSpaceId"));
                  XmlWriter xml;
                  xml.open("getGroupSpaceInfo").open("groupSpaceInfo").number("quota", group.quota);
                  xml.text("headPortraitUrl", iconUrl(call, group)).open("creator");
                  writeUser(xml, call, store, group.ownerId);
                  xml.close().close().open("groupMemberList");
                  for (const GroupMemberRow& member : groupMembers(store, group.id)) {
                      if (member.userId == group.ownerId) continue;   // the creator is given above
                      xml.open("groupMember")
                          .number("id", member.userId)
                          .text("rights", member.rights)
                          .number("role", member.role)
                          .open("receiver")
                          .number("receiverId", member.userId);
                      writeUser(xml, call, store, member.userId);
                      xml.close().close();
                  }
                  return xml.finish();
              }),
        route("POST", "/updateGroupSpaceInfo.action",
              [](Store& store, Call& call) {
                  const GroupSpace group = memberGroup(store, call, call.requiredNumber("groupSpaceId"), kGroupAdmin);
                  call.required("reminder");
                  addMembers(store, group.id, call.param("memberAddList"), call.now);
                  for (const MemberEntry& entry : memberEntries(call.param("modifyList"))) {
                      const User user = userByAccount(store, entry.account);
                      store.prepare("UPDATE group_members SET rights = ? WHERE group_id = ? AND user_id = ? AND role != 1")
                          .bind(entry.rights, group.id, user.id)
                          .step();
                  }
                  for (const std::string& account : removedAccounts(call.param("memberDelList"))) {
                      const User user = userByAccount(store, account);
                      if (user.id != group.ownerId) removeGroupMember(store, group.id, user.id);
                  }
                  const std::int64_t quota = call.number("quota", -1);
                  if (quota >= 0) store.prepare("UPDATE group_spaces SET quota = ? WHERE id = ?").bind(quota, group.id).step();
                  noteGroupActivity(store, group.id, call.session.userId, call.now);
                  return std::string();
              }),
        route("POST", "/createGroupSpace.action",
              [](Store& store, Call& call) {
                  const auto folderName = call.param("folderName");
                  const std::int64_t folder = call.number("folderId", 0);
                  if (folder == 0 && !folderName) throw ApiError{"InvalidArgument", "缺少参数folderId"};
                  GroupSpace group = createGroup(store, call, folder != 0 ? std::optional<Id>(folder) : std::nullopt,
                                                 folderName.value_or(""));
                  const std::int64_t quota = call.number("quota", -1);
                  if (quota >= 0) group.quota = quota;
                  const std::string rights = checkedRights(call.param("rights").value_or("write"));
                  insertGroup(store, group, call.now);
                  std::string members = call.param("memberList").value_or("");
                  for (const MemberEntry& entry : memberEntries(members)) {
                      const User user = userByAccount(store, entry.account);
                      if (!groupMember(store, group.id, user.id))
                          addGroupMember(store, group.id, user.id, kGroupMember, rights, call.now);
                  }
                  XmlWriter xml;
                  xml.open("groupSpace")
                      .number("folderId", group.folderId)
                      .text("folderName", group.name)
                      .number("groupSpaceId", group.id);
                  return xml.finish();
              }),
        route("POST", "/joinGroupSpace.action",
              [](Store& store, Call& call) {
                  auto query = store.prepare("SELECT group_id, rights FROM group_join_tokens WHERE token_digest = ?");
                  if (!query.bind(crypto::sha256Hex(call.required("token"))).step())
                      throw ApiError{"InvalidArgument", "邀请已失效"};
                  const Id group = query.integer(0);
                  const auto space = groupSpace(store, group);
                  if (space && space->status == kGroupFrozen) throw ApiError{"GroupAlreadyFrozen", "群空间因被举报已冻结"};
                  addGroupMember(store, group, call.session.userId, kGroupMember, query.text(1), call.now);
                  noteGroupActivity(store, group, call.session.userId, call.now);
                  return std::string();
              }),
        route("GET", "/getGroupSpaceJoinUrl.action",
              [](Store& store, Call& call) {
                  const GroupSpace group = memberGroup(store, call, call.requiredNumber("groupSpaceId"), kGroupAdmin);
                  const std::string rights = checkedRights(call.required("rights"));
                  const std::string token = crypto::randomHex(16);
                  store.prepare("INSERT INTO group_join_tokens(token_digest, group_id, rights) VALUES(?, ?, ?)")
                      .bind(crypto::sha256Hex(token), group.id, rights)
                      .step();
                  XmlWriter xml;
                  xml.open("shareLink").text("joinUrl", groupLink(call, group) + "?token=" + token);
                  return xml.finish();
              }),
        route("POST", "/exitGroupSpace.action",
              [](Store& store, Call& call) {
                  const GroupSpace group = memberGroup(store, call, call.requiredNumber("groupSpaceId"));
                  if (group.ownerId == call.session.userId)
                      throw ApiError{"GroupSpacePermitDenyErrorCode", "群主不能退出群空间，只能解散"};
                  removeGroupMember(store, group.id, call.session.userId);
                  return std::string();
              }),
        route("POST", "/cancelGroupSpace.action",
              [](Store& store, Call& call) {
                  dissolve(store, memberGroup(store, call, call.requiredNumber("groupSpaceId"), kGroupCreator));
                  return std::string();
              }),
        // --- Newer interface
        route("GET", "/v2group/listGroupSpace.action",
              [](Store& store, Call& call) {
                  return groupListAnswer(call, store, groupsOf(store, call.session.userId), call.session.userId);
              }),
        route("GET", "/v2group/searchGroupSpace.action",
              [](Store& store, Call& call) {
                  const std::string key = call.required("searchKey");
                  if (key.empty()) throw ApiError{"InvalidArgument", "搜索关键字不能为空"};
                  return groupListAnswer(call, store,
                                         groupsWhere(store,
                                                     " FROM group_spaces WHERE public_level = 1 AND status != 3 AND "
                                                     "(instr(lower(name), lower(?)) > 0 OR number = ?) ORDER BY id",
                                                     key, key),
                                         0);
              }),
        route("GET", "/v2group/hotGroupSpace.action",
              [](Store& store, Call& call) {
                  return groupListAnswer(
                      call, store,
                      groupsWhere(store,
                                  " FROM group_spaces WHERE public_level = 1 AND status != 3 ORDER BY (SELECT COUNT(*) "
                                  "FROM group_members WHERE group_id = group_spaces.id) DESC, last_op DESC, id"),
                      0);
              }),
        route("GET", "/v2group/getGroupSpaceInfo.action",
              [](Store& store, Call& call) {
                  std::optional<GroupSpace> group;
                  if (const auto number = call.param("groupNumber")) {
                      auto found = groupsWhere(store, " FROM group_spaces WHERE number = ?", *number);
                      if (!found.empty()) group = found.front();
                  } else {
                      group = groupSpace(store, call.requiredNumber("groupSpaceId"));
                  }
                  if (!group) throw ApiError{"FileNotFound", "群空间不存在"};
                  const auto self = groupMember(store, group->id, call.session.userId);
                  if (!self && group->publicLevel != 1)
                      throw ApiError{"GroupSpacePermitDenyErrorCode", "你不是该群空间的成员"};
                  XmlWriter xml;
                  xml.open("getGroupSpaceInfo").open("groupSpaceInfo");
                  writeGroupSummary(xml, call, store, *group);
                  writeSettings(xml, *group);
                  xml.number("rejectGroupNotice", self ? self->rejectNotice : 2).number("hasNew", self ? self->hasNew : 0);
                  if (call.number("roleFlag", 0) == 1) xml.number("role", self ? self->role : 0);
                  xml.close();
                  for (const GroupMemberRow& member : groupMembers(store, group->id)) {
                      xml.open("groupMemberList");
                      writeUser(xml, call, store, member.userId);
                      xml.text("userName", member.userName).number("role", member.role).close();
                  }
                  if (self)
                      store.prepare("UPDATE group_members SET has_new = 0 WHERE group_id = ? AND user_id = ?")
                          .bind(group->id, self->userId)
                          .step();
                  return xml.finish();
              }),
        route("POST", "/v2group/updateGroupSpaceInfo.action",
              [](Store& store, Call& call) {
                  const Id id = call.requiredNumber("groupSpaceId");
                  const GroupMemberRow self = [&] {
                      memberGroup(store, call, id);
                      return *groupMember(store, id, call.session.userId);
                  }();
                  const int notice = level(call, "rejectGroupNotice", self.rejectNotice);
                  store.prepare("UPDATE group_members SET reject_notice = ? WHERE group_id = ? AND user_id = ?")
                      .bind(notice, id, self.userId)
                      .step();
                  const bool changesGroup = call.param("groupName") || call.param("memo") || call.param("groupIconId") ||
                                            call.param("publicLevel") || call.param("enterLevel");
                  if (!changesGroup) return std::string();
                  GroupSpace group = memberGroup(store, call, id, kGroupAdmin);
                  if (const auto name = call.param("groupName")) group.name = checkedGroupName(*name);
                  if (const auto memo = call.param("memo")) group.memo = *memo;
                  checkGroupText(store, group.name);
                  checkGroupText(store, group.memo);
                  group.iconId = call.number("groupIconId", group.iconId);
                  group.publicLevel = level(call, "publicLevel", group.publicLevel);
                  group.enterLevel = level(call, "enterLevel", group.enterLevel);
                  store
                      .prepare("UPDATE group_spaces SET name = ?, memo = ?, icon_id = ?, public_level = ?, enter_level = ? "
                               "WHERE id = ?")
                      .bind(group.name, group.memo, group.iconId, group.publicLevel, group.enterLevel, group.id)
                      .step();
                  noteGroupActivity(store, group.id, call.session.userId, call.now);
                  return std::string();
              }),
        route("POST", "/v2group/createGroupSpace.action",
              [](Store& store, Call& call) {
                  const std::int64_t folder = call.number("folderId", 0);
                  const auto name = call.param("groupName");
                  if (folder == 0 && !name) throw ApiError{"InvalidArgument", "缺少参数groupName"};
                  GroupSpace group =
                      createGroup(store, call, folder != 0 ? std::optional<Id>(folder) : std::nullopt, name.value_or(""));
                  group.publicLevel = level(call, "publicLevel", group.publicLevel);
                  group.enterLevel = level(call, "enterLevel", group.enterLevel);
                  group.iconId = call.number("groupIconId", group.iconId);
                  group.memo = call.param("memo").value_or("");
                  checkGroupText(store, group.memo);
                  insertGroup(store, group, call.now);
                  const int notice = level(call, "rejectGroupNotice", 2);
                  store.prepare("UPDATE group_members SET reject_notice = ? WHERE group_id = ? AND user_id = ?")
                      .bind(notice, group.id, group.ownerId)
                      .step();
                  XmlWriter xml;
                  xml.open("groupSpace");
                  writeGroupHead(xml, call, group);
                  writeSettings(xml, group);
                  return xml.finish();
              }),
        route("GET", "/v2group/joinGroupSpace.action",
              [](Store& store, Call& call) {
                  const Id id = call.requiredNumber("groupSpaceId");
                  const auto group = groupSpace(store, id);
                  if (!group) throw ApiError{"FileNotFound", "群空间不存在"};
                  if (group->status == kGroupFrozen) throw ApiError{"GroupAlreadyFrozen", "群空间因被举报已冻结"};
                  if (groupMember(store, id, call.session.userId))
                      throw ApiError{"GroupSpaceRejoin", "你已是该群空间的成员"};
                  std::int64_t result = 2;
                  if (group->enterLevel == 2) {
                      auto waiting = store.prepare("SELECT 1 FROM group_join_requests WHERE group_id = ? AND user_id = ?");
                      if (waiting.bind(id, call.session.userId).step())
                          throw ApiError{"GroupSpaceRejoin", "加入申请已提交，请等待审核"};
                      if (memberCount(store, id) >= group->maxMembers)
                          throw ApiError{"ShareFileUserOverLoadError", "群空间成员已满"};
                      store
                          .prepare("INSERT INTO group_join_requests(group_id, user_id, message, created) VALUES(?, ?, ?, ?)")
                          .bind(id, call.session.userId, call.param("joinMsg").value_or(""), call.now)
                          .step();
                      result = 1;
                  } else {
                      addGroupMember(store, id, call.session.userId, kGroupMember, "write", call.now);
                      noteGroupActivity(store, id, call.session.userId, call.now);
                  }
                  XmlWriter xml;
                  xml.open("joinGroupSpaceResult").number("groupSpaceId", id).number("result", result);
                  return xml.finish();
              }),
        route("POST", "/v2group/cancelGroupSpace.action",
              [](Store& store, Call& call) {
                  dissolve(store, memberGroup(store, call, call.requiredNumber("groupSpaceId"), kGroupCreator));
                  return std::string();
              }),
    };
}

}  // namespace emu
