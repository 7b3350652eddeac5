// The reply records of the group space operations, of both generations of the group interface:
// group spaces, their list containers, members, join requests (audit), the single-value replies and
// the user of an activity entry. Every field starts empty (0, or null texts, dates and arrays). The
// keyed-archive keys are a stored format: they are given with each record.
//
// Values: role 1 creator, 2 administrator, 3 member; publicLevel (pubType) 1 found by search,
// 2 not; enterLevel (joinType) 1 anyone joins at once, 2 joining needs approval; rejectGroupNotice
// 1 no activity notifications, 2 notifications; groupStatus 3 frozen; hasNew 1 unseen activity;
// older rights "read", "write", "upload"; join result 1 waits for approval, 2 joined.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/keyed_archive.h"

template <class T>
using CAList = std::vector<std::shared_ptr<T>>;

// A member of a group of the newer interface. Keys: "role" (integer); "userAccount", "userName",
// "nickname", "icon" (objects).
class GroupMember : public platform::ArchivableObject {
public:
    std::int64_t role = 0;
    std::optional<std::string> userAccount;
    std::optional<std::string> userName;   // display name in this group
    std::optional<std::string> nickname;
    std::optional<std::string> icon;       // portrait address

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// A group of the newer interface. Keys: "folderId", "groupSpaceId", "maxMemberCount",
// "memberCount", "groupStatus" (64-bit integers); "publicLevel" (pubType), "enterLevel" (joinType),
// "rejectGroupNotice", "role", "hasNew" (integers); "fileName" (folderName), "groupNumber",
// "groupName", "groupLink", "lastOpTime", "createDate" (createTime), "groupIconUrl", "memo",
// "userAccount", "nickname", "icon" (objects). The member list is not archived.
class CARespGetNewGroupSpaceInfo : public platform::ArchivableObject {
public:
    std::int64_t folderId = 0;   // the group's root folder
    std::optional<std::string> folderName;
    std::int64_t groupSpaceId = 0;
    std::optional<std::string> groupNumber;
    std::optional<std::string> groupName;
    std::optional<std::string> groupLink;
    std::optional<platform::Date> lastOpTime;
    std::optional<platform::Date> createTime;
    std::int64_t pubType = 0;
    std::int64_t joinType = 0;
    std::optional<std::string> groupIconUrl;
    std::optional<std::string> memo;   // the group's introduction
    std::int64_t rejectGroupNotice = 0;
    std::int64_t hasNew = 0;
    std::int64_t maxMemberCount = 0;
    std::int64_t memberCount = 0;
    std::int64_t groupStatus = 0;
    std::optional<std::string> userAccount;   // the creator's account, nickname and portrait
    std::optional<std::string> nickname;
    std::optional<std::string> icon;
    std::int64_t role = 0;   // the signed-in user's role
    std::optional<CAList<GroupMember>> groupMemberList;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// A page of groups. Keys: "Key_GroupSpace_count" (32-bit integer), "Key_GroupSpace_GroupSpaces"
// (object). The older list holds CARespListGroupSpace_GroupSpace rows, the newer lists
// CARespGetNewGroupSpaceInfo records.
class CARespListGroupSpace : public platform::ArchivableObject {
public:
    std::int32_t count = 0;
    std::optional<CAList<platform::Object>> groupSpaces;

    // The entries of class T (others skipped); empty when there are none.
    template <class T>
    CAList<T> groupSpacesAs() const {
        CAList<T> typed;
        if (groupSpaces)
            for (const auto& entry : *groupSpaces)
                if (auto record = std::dynamic_pointer_cast<T>(entry)) typed.push_back(std::move(record));
        return typed;
    }

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

class CARespNewListGroupSpace : public CARespListGroupSpace {};

class CARespSearchGroupSpace : public CARespNewListGroupSpace {};

// The hot groups (not archived).
class GroupSpaceList : public platform::Object {
public:
    std::int64_t count = 0;
    std::optional<CAList<CARespGetNewGroupSpaceInfo>> groupSpaceList;
};

// A group's root folder in the older interface. Keys: "fileId" (64-bit integer), "fileName" (object).
class CAGroupSpaceBase : public platform::ArchivableObject {
public:
    std::int64_t folderId = 0;
    std::optional<std::string> folderName;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// A group row of the older list. Keys after the base's: "Key_GroupSpace_LastOpTime",
// "Key_GroupSpace_spaceCreteTime" (objects); "groupSpaceId" (double); "groupSpaceType" (integer);
// "Key_GroupSpace_subFileCount" (double); "rights", "headPortraitUrl",
// "Key_GroupSpace_creator_userAccount", "Key_GroupSpace_creator_nickname",
// "Key_GroupSpace_creator_icon" (objects).
class CARespListGroupSpace_GroupSpace : public CAGroupSpaceBase {
public:
    std::optional<platform::Date> lastOpTime;
    std::optional<platform::Date> spaceCreateTime;
    std::optional<std::string> rights;   // "write" when the reply has none
    std::optional<std::string> headPortraitUrl;
    std::optional<std::string> userAccount;   // the creator's
    std::optional<std::string> nickname;
    std::optional<std::string> icon;
    std::int64_t groupSpaceId = 0;
    std::int64_t groupSpaceType = 0;
    std::int64_t subFileCount = 0;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// A member of the older interface. Keys: "Key_GroupSpace_groupMemberId" (double), "rights"
// (object), "role" (integer), "Key_GroupSpace_reced_receiverId" (double),
// "Key_GroupSpace_reced_userAccount", "Key_GroupSpace_reced_nickname", "Key_GroupSpace_reced_icon"
// (objects).
class CARespGroupSpaceMember : public platform::ArchivableObject {
public:
    std::int64_t group_id = 0;
    std::optional<std::string> rights;
    std::int64_t role = 0;
    std::int64_t reced_receiverId = 0;
    std::optional<std::string> reced_userAccount;
    std::optional<std::string> reced_nickname;
    std::optional<std::string> reced_icon;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// A group's information in the older interface. Keys: "quota" (double); "headPortraitUrl",
// "Key_GroupSpace_creator_userAccount", "Key_GroupSpace_creator_nickname",
// "Key_GroupSpace_creator_icon", "Key_GroupSpace_receiver" (objects).
class CARespGetGroupSpaceInfo : public platform::ArchivableObject {
public:
    std::int64_t quota = 0;
    std::optional<std::string> headPortraitUrl;
    std::optional<std::string> cret_userAccount;
    std::optional<std::string> cret_nickname;
    std::optional<std::string> cret_icon;
    std::optional<CAList<CARespGroupSpaceMember>> receivers;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// The group the older create made. Keys: the base's, then "Key_GroupSpace_MaxTimeStamp" (integer,
// the group id).
class CARespCreateGroupSpace : public CAGroupSpaceBase {
public:
    std::int64_t groupSpaceId = 0;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// Key: "joinUrl".
class CARespGetGroupSpaceJoinUrl : public platform::ArchivableObject {
public:
    std::optional<std::string> joinUrl;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// Keys: "groupSpaceId", "result" (integers).
class CARespNewJoinGroupSpace : public platform::ArchivableObject {
public:
    std::int64_t groupSpaceId = 0;
    std::int64_t result = 0;   // 1 waits for approval, 2 joined

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// A member of the newer member list. Keys: "groupUserid", "role" (integers); "userAccount",
// "nickname", "icon", "userName" (objects).
class CARespGetGroupSpaceMember_Group : public platform::ArchivableObject {
public:
    std::int64_t groupUserid = 0;
    std::int64_t role = 0;
    std::optional<std::string> userAccount;
    std::optional<std::string> nickname;
    std::optional<std::string> icon;
    std::optional<std::string> userName;   // display name in the group

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// Keys: "allCount" (32-bit integer, the number of members read), "allGroupMember" (object).
class CARespGetGroupSpaceMember : public platform::ArchivableObject {
public:
    std::int32_t allCount = 0;
    std::optional<CAList<CARespGetGroupSpaceMember_Group>> allGroupMember;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// A join request waiting for audit. Keys: "userId", "groupSpaceId" (integers); "userAccount",
// "groupName", "joinMsg", "nickname", "taskId" (objects); the icon is not archived.
class CARespAuditMember : public platform::ArchivableObject {
public:
    std::optional<std::string> userAccount;
    std::optional<std::string> groupName;
    std::optional<std::string> joinMsg;   // the applicant's message
    std::optional<std::string> nickName;
    std::int64_t userId = 0;
    std::int64_t groupSpaceId = 0;
    std::optional<std::string> icon;
    std::optional<std::string> taskID;   // handed back when the request is audited

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// Keys: "allAuditCount" (32-bit integer, the number of requests read), "allAuditGroupMember" (object).
class CARespAuditGroupMemberList : public platform::ArchivableObject {
public:
    std::int32_t allAuditCount = 0;
    std::optional<CAList<CARespAuditMember>> allAuditGroupMember;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// The user of a group activity entry. Keys: "SPACEUSERID" (double); "SPACEHEADURL",
// "SPACEUSERACCOUNT", "SPACENICKNAME", "userName" (objects).
class GroupSpaceUser : public platform::ArchivableObject {
public:
    std::int64_t userId = 0;
    std::optional<std::string> account;
    std::optional<std::string> headPortraitUrl;
    std::optional<std::string> nickname;
    std::optional<std::string> userName;   // display name in the group

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};
