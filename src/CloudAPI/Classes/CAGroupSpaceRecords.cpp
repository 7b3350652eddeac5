#include "CloudAPI/Classes/CAGroupSpaceRecords.h"

CV_REGISTER_CLASS(GroupMember, "GroupMember", "NSObject");
CV_REGISTER_CLASS(CARespGetNewGroupSpaceInfo, "CARespGetNewGroupSpaceInfo", "NSObject");
CV_REGISTER_CLASS(CARespListGroupSpace, "CARespListGroupSpace", "NSObject");
CV_REGISTER_CLASS(CARespNewListGroupSpace, "CARespNewListGroupSpace", "CARespListGroupSpace");
CV_REGISTER_CLASS(CARespSearchGroupSpace, "CARespSearchGroupSpace", "CARespNewListGroupSpace");
CV_REGISTER_CLASS(GroupSpaceList, "GroupSpaceList", "NSObject");
CV_REGISTER_CLASS(CAGroupSpaceBase, "CAGroupSpaceBase", "NSObject");
CV_REGISTER_CLASS(CARespListGroupSpace_GroupSpace, "CARespListGroupSpace_GroupSpace", "CAGroupSpaceBase");
CV_REGISTER_CLASS(CARespGroupSpaceMember, "CARespGroupSpaceMember", "NSObject");
CV_REGISTER_CLASS(CARespGetGroupSpaceInfo, "CARespGetGroupSpaceInfo", "NSObject");
CV_REGISTER_CLASS(CARespCreateGroupSpace, "CARespCreateGroupSpace", "CAGroupSpaceBase");
CV_REGISTER_CLASS(CARespGetGroupSpaceJoinUrl, "CARespGetGroupSpaceJoinUrl", "NSObject");
CV_REGISTER_CLASS(CARespNewJoinGroupSpace, "CARespNewJoinGroupSpace", "NSObject");
CV_REGISTER_CLASS(CARespGetGroupSpaceMember_Group, "CARespGetGroupSpaceMember_Group", "NSObject");
CV_REGISTER_CLASS(CARespGetGroupSpaceMember, "CARespGetGroupSpaceMember", "NSObject");
CV_REGISTER_CLASS(CARespAuditMember, "CARespAuditMember", "NSObject");
CV_REGISTER_CLASS(CARespAuditGroupMemberList, "CARespAuditGroupMemberList", "NSObject");
CV_REGISTER_CLASS(GroupSpaceUser, "GroupSpaceUser", "NSObject");

namespace {

using platform::KeyedArchiver;
using platform::KeyedUnarchiver;

void encodeText(KeyedArchiver& coder, std::string_view key, const std::optional<std::string>& text) {
    if (text)
        coder.encodeText(key, *text);
    else
        coder.encodeValue(key, {});
}

// Identifiers and counts stored as reals, as the older records keep them.
void encodeReal(KeyedArchiver& coder, std::string_view key, std::int64_t value) {
    coder.encodeDouble(key, static_cast<double>(value));
}

// The archived array of T; an entry of another kind fails the archive.
template <class T>
std::optional<CAList<T>> decodeRecordList(KeyedUnarchiver& coder, std::string_view key) {
    const platform::Value value = coder.decodeValue(key);
    if (value.isNull()) return std::nullopt;
    const platform::Array* array = value.asArray();
    if (!array) {
        coder.fail();
        return std::nullopt;
    }
    CAList<T> list;
    for (const platform::Value& entry : *array) {
        auto record = entry.asObject<T>();
        if (!record) {
            coder.fail();
            return std::nullopt;
        }
        list.push_back(std::move(record));
    }
    return list;
}

}  // namespace

void GroupMember::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeInt64("role", role);
    encodeText(coder, "userAccount", userAccount);
    encodeText(coder, "userName", userName);
    encodeText(coder, "nickname", nickname);
    encodeText(coder, "icon", icon);
}

bool GroupMember::initWithCoder(KeyedUnarchiver& coder) {
    role = coder.decodeInt64("role");
    userAccount = coder.decodeText("userAccount");
    userName = coder.decodeText("userName");
    nickname = coder.decodeText("nickname");
    icon = coder.decodeText("icon");
    return !coder.failed();
}

void CARespGetNewGroupSpaceInfo::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeInt64("folderId", folderId);
    encodeText(coder, "fileName", folderName);
    coder.encodeInt64("groupSpaceId", groupSpaceId);
    encodeText(coder, "groupNumber", groupNumber);
    encodeText(coder, "groupName", groupName);
    encodeText(coder, "groupLink", groupLink);
    coder.encodeDate("lastOpTime", lastOpTime);
    coder.encodeDate("createDate", createTime);
    coder.encodeInt64("publicLevel", pubType);
    coder.encodeInt64("enterLevel", joinType);
    encodeText(coder, "groupIconUrl", groupIconUrl);
    encodeText(coder, "memo", memo);
    coder.encodeInt64("rejectGroupNotice", rejectGroupNotice);
    coder.encodeInt64("role", role);
    coder.encodeInt64("maxMemberCount", maxMemberCount);
    coder.encodeInt64("memberCount", memberCount);
    coder.encodeInt64("groupStatus", groupStatus);
    encodeText(coder, "userAccount", userAccount);
    encodeText(coder, "nickname", nickname);
    encodeText(coder, "icon", icon);
    coder.encodeInt64("hasNew", hasNew);
}

bool CARespGetNewGroupSpaceInfo::initWithCoder(KeyedUnarchiver& coder) {
    folderId = coder.decodeInt64("folderId");
    folderName = coder.decodeText("fileName");
    groupSpaceId = coder.decodeInt64("groupSpaceId");
    groupNumber = coder.decodeText("groupNumber");
    groupName = coder.decodeText("groupName");
    groupLink = coder.decodeText("groupLink");
    lastOpTime = coder.decodeDate("lastOpTime");
    createTime = coder.decodeDate("createDate");
    pubType = coder.decodeInt64("publicLevel");
    joinType = coder.decodeInt64("enterLevel");
    groupIconUrl = coder.decodeText("groupIconUrl");
    memo = coder.decodeText("memo");
    rejectGroupNotice = coder.decodeInt64("rejectGroupNotice");
    role = coder.decodeInt64("role");
    maxMemberCount = coder.decodeInt64("maxMemberCount");
    memberCount = coder.decodeInt64("memberCount");
    groupStatus = coder.decodeInt64("groupStatus");
    userAccount = coder.decodeText("userAccount");
    nickname = coder.decodeText("nickname");
    icon = coder.decodeText("icon");
    hasNew = coder.decodeInt64("hasNew");
    return !coder.failed();
}

void CARespListGroupSpace::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeInt32("Key_GroupSpace_count", count);
    coder.encodeObjects("Key_GroupSpace_GroupSpaces", groupSpaces);
}

bool CARespListGroupSpace::initWithCoder(KeyedUnarchiver& coder) {
    count = coder.decodeInt32("Key_GroupSpace_count");
    groupSpaces = decodeRecordList<platform::Object>(coder, "Key_GroupSpace_GroupSpaces");
    return !coder.failed();
}

void CAGroupSpaceBase::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeInt64("fileId", folderId);
    encodeText(coder, "fileName", folderName);
}

bool CAGroupSpaceBase::initWithCoder(KeyedUnarchiver& coder) {
    folderId = coder.decodeInt64("fileId");
    folderName = coder.decodeText("fileName");
    return !coder.failed();
}

void CARespListGroupSpace_GroupSpace::encodeWithCoder(KeyedArchiver& coder) const {
    CAGroupSpaceBase::encodeWithCoder(coder);
    coder.encodeDate("Key_GroupSpace_LastOpTime", lastOpTime);
    coder.encodeDate("Key_GroupSpace_spaceCreteTime", spaceCreateTime);
    encodeReal(coder, "groupSpaceId", groupSpaceId);
    coder.encodeInt64("groupSpaceType", groupSpaceType);
    encodeReal(coder, "Key_GroupSpace_subFileCount", subFileCount);
    encodeText(coder, "rights", rights);
    encodeText(coder, "headPortraitUrl", headPortraitUrl);
    encodeText(coder, "Key_GroupSpace_creator_userAccount", userAccount);
    encodeText(coder, "Key_GroupSpace_creator_nickname", nickname);
    encodeText(coder, "Key_GroupSpace_creator_icon", icon);
}

bool CARespListGroupSpace_GroupSpace::initWithCoder(KeyedUnarchiver& coder) {
    if (!CAGroupSpaceBase::initWithCoder(coder)) return false;
    lastOpTime = coder.decodeDate("Key_GroupSpace_LastOpTime");
    spaceCreateTime = coder.decodeDate("Key_GroupSpace_spaceCreteTime");
    groupSpaceId = coder.decodeInt64("groupSpaceId");
    groupSpaceType = coder.decodeInt64("groupSpaceType");
    subFileCount = coder.decodeInt64("Key_GroupSpace_subFileCount");
    rights = coder.decodeText("rights");
    headPortraitUrl = coder.decodeText("headPortraitUrl");
    userAccount = coder.decodeText("Key_GroupSpace_creator_userAccount");
    nickname = coder.decodeText("Key_GroupSpace_creator_nickname");
    icon = coder.decodeText("Key_GroupSpace_creator_icon");
    return !coder.failed();
}

void CARespGroupSpaceMember::encodeWithCoder(KeyedArchiver& coder) const {
    encodeReal(coder, "Key_GroupSpace_groupMemberId", group_id);
    encodeText(coder, "rights", rights);
    coder.encodeInt64("role", role);
    encodeReal(coder, "Key_GroupSpace_reced_receiverId", reced_receiverId);
    encodeText(coder, "Key_GroupSpace_reced_userAccount", reced_userAccount);
    encodeText(coder, "Key_GroupSpace_reced_nickname", reced_nickname);
    encodeText(coder, "Key_GroupSpace_reced_icon", reced_icon);
}

bool CARespGroupSpaceMember::initWithCoder(KeyedUnarchiver& coder) {
    group_id = coder.decodeInt64("Key_GroupSpace_groupMemberId");
    rights = coder.decodeText("rights");
    role = coder.decodeInt64("role");
    reced_receiverId = coder.decodeInt64("Key_GroupSpace_reced_receiverId");
    reced_userAccount = coder.decodeText("Key_GroupSpace_reced_userAccount");
    reced_nickname = coder.decodeText("Key_GroupSpace_reced_nickname");
    reced_icon = coder.decodeText("Key_GroupSpace_reced_icon");
    return !coder.failed();
}

void CARespGetGroupSpaceInfo::encodeWithCoder(KeyedArchiver& coder) const {
    encodeReal(coder, "quota", quota);
    encodeText(coder, "headPortraitUrl", headPortraitUrl);
    encodeText(coder, "Key_GroupSpace_creator_userAccount", cret_userAccount);
    encodeText(coder, "Key_GroupSpace_creator_nickname", cret_nickname);
    encodeText(coder, "Key_GroupSpace_creator_icon", cret_icon);
    coder.encodeObjects("Key_GroupSpace_receiver", receivers);
}

bool CARespGetGroupSpaceInfo::initWithCoder(KeyedUnarchiver& coder) {
    quota = coder.decodeInt64("quota");
    headPortraitUrl = coder.decodeText("headPortraitUrl");
    cret_userAccount = coder.decodeText("Key_GroupSpace_creator_userAccount");
    cret_nickname = coder.decodeText("Key_GroupSpace_creator_nickname");
    cret_icon = coder.decodeText("Key_GroupSpace_creator_icon");
    receivers = decodeRecordList<CARespGroupSpaceMember>(coder, "Key_GroupSpace_receiver");
    return !coder.failed();
}

void CARespCreateGroupSpace::encodeWithCoder(KeyedArchiver& coder) const {
    CAGroupSpaceBase::encodeWithCoder(coder);
    coder.encodeInt64("Key_GroupSpace_MaxTimeStamp", groupSpaceId);
}

bool CARespCreateGroupSpace::initWithCoder(KeyedUnarchiver& coder) {
    if (!CAGroupSpaceBase::initWithCoder(coder)) return false;
    groupSpaceId = coder.decodeInt64("Key_GroupSpace_MaxTimeStamp");
    return !coder.failed();
}

void CARespGetGroupSpaceJoinUrl::encodeWithCoder(KeyedArchiver& coder) const { encodeText(coder, "joinUrl", joinUrl); }

bool CARespGetGroupSpaceJoinUrl::initWithCoder(KeyedUnarchiver& coder) {
    joinUrl = coder.decodeText("joinUrl");
    return !coder.failed();
}

void CARespNewJoinGroupSpace::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeInt64("groupSpaceId", groupSpaceId);
    coder.encodeInt64("result", result);
}

bool CARespNewJoinGroupSpace::initWithCoder(KeyedUnarchiver& coder) {
    groupSpaceId = coder.decodeInt64("groupSpaceId");
    result = coder.decodeInt64("result");
    return !coder.failed();
}

void CARespGetGroupSpaceMember_Group::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeInt64("groupUserid", groupUserid);
    coder.encodeInt64("role", role);
    encodeText(coder, "userAccount", userAccount);
    encodeText(coder, "nickname", nickname);
    encodeText(coder, "icon", icon);
    encodeText(coder, "userName", userName);
}

bool CARespGetGroupSpaceMember_Group::initWithCoder(KeyedUnarchiver& coder) {
    groupUserid = coder.decodeInt64("groupUserid");
    role = coder.decodeInt64("role");
    userAccount = coder.decodeText("userAccount");
    nickname = coder.decodeText("nickname");
    icon = coder.decodeText("icon");
    userName = coder.decodeText("userName");
    return !coder.failed();
}

void CARespGetGroupSpaceMember::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeInt32("allCount", allCount);
    coder.encodeObjects("allGroupMember", allGroupMember);
}

bool CARespGetGroupSpaceMember::initWithCoder(KeyedUnarchiver& coder) {
    allCount = coder.decodeInt32("allCount");
    allGroupMember = decodeRecordList<CARespGetGroupSpaceMember_Group>(coder, "allGroupMember");
    return !coder.failed();
}

void CARespAuditMember::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeInt64("userId", userId);
    coder.encodeInt64("groupSpaceId", groupSpaceId);
    encodeText(coder, "userAccount", userAccount);
    encodeText(coder, "groupName", groupName);
    encodeText(coder, "joinMsg", joinMsg);
    encodeText(coder, "nickname", nickName);
    encodeText(coder, "taskId", taskID);
}

bool CARespAuditMember::initWithCoder(KeyedUnarchiver& coder) {
    userId = coder.decodeInt64("userId");
    groupSpaceId = coder.decodeInt64("groupSpaceId");
    userAccount = coder.decodeText("userAccount");
    groupName = coder.decodeText("groupName");
    joinMsg = coder.decodeText("joinMsg");
    nickName = coder.decodeText("nickname");
    taskID = coder.decodeText("taskId");
    return !coder.failed();
}

void CARespAuditGroupMemberList::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeInt32("allAuditCount", allAuditCount);
    coder.encodeObjects("allAuditGroupMember", allAuditGroupMember);
}

bool CARespAuditGroupMemberList::initWithCoder(KeyedUnarchiver& coder) {
    allAuditCount = coder.decodeInt32("allAuditCount");
    allAuditGroupMember = decodeRecordList<CARespAuditMember>(coder, "allAuditGroupMember");
    return !coder.failed();
}

void GroupSpaceUser::encodeWithCoder(KeyedArchiver& coder) const {
    encodeReal(coder, "SPACEUSERID", userId);
    encodeText(coder, "SPACEHEADURL", headPortraitUrl);
    encodeText(coder, "SPACEUSERACCOUNT", account);
    encodeText(coder, "SPACENICKNAME", nickname);
    encodeText(coder, "userName", userName);
}

bool GroupSpaceUser::initWithCoder(KeyedUnarchiver& coder) {
    userId = coder.decodeInt64("SPACEUSERID");
    headPortraitUrl = coder.decodeText("SPACEHEADURL");
    account = coder.decodeText("SPACEUSERACCOUNT");
    nickname = coder.decodeText("SPACENICKNAME");
    userName = coder.decodeText("userName");
    return !coder.failed();
}
