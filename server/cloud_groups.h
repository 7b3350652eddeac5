// Group spaces of the cloud service: the tables that hold them, shared by the group operations.
//
//   group_spaces(id, number, name, owner_id, folder_id, public_level, enter_level, icon_id, memo,
//                quota, max_members, status, created, last_op)
//   group_members(group_id, user_id, role, rights, user_name, reject_notice, has_new, joined)
//   group_join_requests(id, group_id, user_id, message, created)   -- waiting for audit
//
// A group's files are entries of the store kept under its owner's user id (owner_id), below the
// group's root folder (folder_id): list them with store.children(group.ownerId, group.folderId).
// Every function runs inside the caller's transaction.
#pragma once

#include "server/store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace emu {

struct Call;
struct Route;
class CloudService;

// The file operations (folders, uploads, renames, deletes) also act in a folder of the caller's
// groups: on the owner's tree, under the members' rules, recording who made what and the activity.
std::vector<Route> withGroupFileAccess(CloudService& service, std::vector<Route> routes);

// Member roles.
inline constexpr int kGroupCreator = 1;
inline constexpr int kGroupAdmin = 2;
inline constexpr int kGroupMember = 3;

inline constexpr int kGroupFrozen = 3;  // status of a group frozen after a report

struct GroupSpace {
    Id id = 0;
    std::string number;  // the group's number, also accepted in place of the id
    std::string name;
    Id ownerId = 0;   // the creator; the group's entries are stored under this user id
    Id folderId = 0;  // root folder of the group's files
    int publicLevel = 1;  // 1 found by search, 2 not
    int enterLevel = 1;   // 1 anyone joins at once, 2 joining needs approval
    std::int64_t iconId = 1;
    std::string memo;
    std::int64_t quota = 0;  // capacity in bytes
    std::int64_t maxMembers = 0;
    int status = 1;
    std::int64_t created = 0;  // seconds since 1970
    std::int64_t lastOp = 0;
};

struct GroupMemberRow {
    Id groupId = 0;
    Id userId = 0;
    int role = kGroupMember;
    std::string rights;    // older rights: "read", "write" or "upload"
    std::string userName;  // display name in the group ("" when not set)
    int rejectNotice = 2;  // 1 no activity notifications, 2 notifications
    int hasNew = 0;        // 1: activity the member has not seen
    std::int64_t joined = 0;
};

// Creates the tables when they do not exist yet.
void ensureGroupTables(Store& store);

// Settings of the group rules: the number of groups a user may create (decimal; 100 when unset)
// and the words the text audit refuses in group names and introductions (one a line).
inline constexpr const char* kGroupLimitSetting = "groupLimit";
inline constexpr const char* kSensitiveWordsSetting = "sensitiveWords";
void setGroupSetting(Store& store, const std::string& key, const std::string& value);
std::optional<std::string> groupSetting(const Store& store, const std::string& key);
// Refused with "TextAuditErrorCode" when the text holds a sensitive word.
void checkGroupText(const Store& store, const std::string& text);
// Test controls; false for an unknown group or member.
bool setGroupStatus(Store& store, Id group, int status);
bool setMemberHasNew(Store& store, Id group, Id user, int hasNew);

std::optional<GroupSpace> groupSpace(const Store& store, Id group);
std::optional<GroupMemberRow> groupMember(const Store& store, Id group, Id user);
// Creator first, then administrators, then members, each in joining order.
std::vector<GroupMemberRow> groupMembers(const Store& store, Id group);

// The group, refused with "FileNotFound" when it does not exist, with "GroupAlreadyFrozen" when it is
// frozen, and with "GroupSpacePermitDenyErrorCode" unless the session's user is a member whose role
// is `maxRole` or stronger (kGroupCreator strongest).
GroupSpace memberGroup(const Store& store, const Call& call, Id group, int maxRole = kGroupMember);

// Adds the user to the group (refused with "GroupSpaceMemberOverLimit" when it is full and with
// "GroupSpaceRejoin" when the user is already in it) and drops the user's waiting join request.
void addGroupMember(Store& store, Id group, Id user, int role, const std::string& rights, std::int64_t now);
void removeGroupMember(Store& store, Id group, Id user);
// A new group of the owner over a folder of its own, public, with the owner as creator (seeding).
GroupSpace addGroup(Store& store, Id owner, const std::string& name, int enterLevel, std::int64_t now);
// The demo account's groups of the default run: "家庭相册" (demo creates, friend writes, files by
// both, activity), "读书会" (demo creates, friend's join request waits) and "同事群" (friend
// creates, demo administers, unseen activity). Nothing when either account is missing or the
// groups are there already.
void seedDemoGroups(Store& store, std::int64_t now);

// A member's upload (the owner's own too) landed as `file` in a group tree of `owner`: the member
// made it when `isNew` (listings name it as the creator), and the group has the upload as activity.
void noteGroupUpload(Store& store, Id owner, const Entry& file, bool isNew, Id member, std::int64_t now);

// Records activity by `actor`: the group's last operation time becomes `now`, and every other
// member has something new.
void noteGroupActivity(Store& store, Id group, Id actor, std::int64_t now);

}  // namespace emu
