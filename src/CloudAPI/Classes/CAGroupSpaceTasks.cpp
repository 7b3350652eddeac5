#include "CloudAPI/Classes/CAGroupSpaceTasks.h"

#include <cstdio>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAXmlReader.h"
#include "platform/foundation/xml.h"

namespace {

using platform::XmlNode;

std::optional<std::string> textOf(const XmlNode& element, std::string_view path) {
    return APIUtil::getChildNodeValue(element, path);
}

CloudAPIError badResponse() { return CloudAPIError::errorWithCode(CloudAPIError::kBadResponse); }

// Which fields of a newer group record a reply fills, beyond the id, name, link, dates, icon and
// root folder that every one has.
enum GroupFields : unsigned {
    kSummary = 1,        // number, member counts, creator
    kSettings = 2,       // publicLevel, enterLevel, memo
    kOwnSettings = 4,    // the user's notice setting and role
    kHasNew = 8,
    kStatus = 16,
};

std::shared_ptr<CARespGetNewGroupSpaceInfo> readNewGroup(const XmlNode& element, unsigned fields) {
    auto group = std::make_shared<CARespGetNewGroupSpaceInfo>();
    group->folderId = CAXmlReader::int64Of(element, "folderId");
    group->groupSpaceId = CAXmlReader::int64Of(element, "groupSpaceId");
    group->groupName = textOf(element, "groupName");
    group->groupLink = textOf(element, "groupLink");
    group->lastOpTime = CAXmlReader::dateOf(element, "lastOpTime");
    group->createTime = CAXmlReader::dateOf(element, "createTime");
    group->groupIconUrl = textOf(element, "groupIconUrl");
    if (fields & kSummary) {
        group->groupNumber = textOf(element, "groupNumber");
        group->maxMemberCount = CAXmlReader::int64Of(element, "maxMemberCount");
        group->memberCount = CAXmlReader::int64Of(element, "memberCount");
        group->userAccount = textOf(element, "creator/userAccount");
        group->nickname = textOf(element, "creator/nickname");
        group->icon = textOf(element, "creator/icon");
    }
    if (fields & kSettings) {
        group->pubType = CAXmlReader::int64Of(element, "publicLevel");
        group->joinType = CAXmlReader::int64Of(element, "enterLevel");
        group->memo = textOf(element, "memo");
    }
    if (fields & kOwnSettings) {
        group->rejectGroupNotice = CAXmlReader::int64Of(element, "rejectGroupNotice");
        group->role = CAXmlReader::int64Of(element, "role");
    }
    if (fields & kHasNew) group->hasNew = CAXmlReader::int64Of(element, "hasNew");
    if (fields & kStatus) group->groupStatus = CAXmlReader::int64Of(element, "groupStatus");
    return group;
}

std::shared_ptr<CARespListGroupSpace_GroupSpace> readOldGroup(const XmlNode& element) {
    auto group = std::make_shared<CARespListGroupSpace_GroupSpace>();
    group->folderId = CAXmlReader::int64Of(element, "folderId");
    group->folderName = textOf(element, "FolderName");
    group->lastOpTime = CAXmlReader::dateOf(element, "lastOpTime");
    group->spaceCreateTime = CAXmlReader::dateOf(element, "spaceCreateTime");
    group->rights = textOf(element, "rights").value_or("write");
    group->headPortraitUrl = textOf(element, "headPortraitUrl");
    group->userAccount = textOf(element, "creator/userAccount");
    group->nickname = textOf(element, "creator/nickname");
    group->icon = textOf(element, "creator/icon");
    group->groupSpaceId = CAXmlReader::int64Of(element, "groupSpaceId");
    group->groupSpaceType = CAXmlReader::int64Of(element, "groupSpaceType");
    group->subFileCount = CAXmlReader::int64Of(element, "subFileCount");
    return group;
}

// The "groupSpace" children of a list element, read by `read`; the array stays null when the
// element has no children at all.
template <class T, class Read>
std::optional<CAList<T>> readGroupSpaces(const XmlNode& list, Read read) {
    const auto children = list.children();
    if (children.empty()) return std::nullopt;
    CAList<T> groups;
    for (const XmlNode& child : children)
        if (child.name() == "groupSpace") groups.push_back(read(child));
    return groups;
}

// A list reply into a record of type L: null without exactly one "groupSpaceList" element.
template <class L, class T, class Read>
std::shared_ptr<L> readGroupList(const XmlNode* root, Read read) {
    const auto element = CAXmlReader::answerElement(root, "groupSpaceList");
    if (!element) return nullptr;
    auto list = std::make_shared<L>();
    list->count = CAXmlReader::int32Of(*element, "count");
    if (auto groups = readGroupSpaces<T>(*element, read)) list->groupSpaces.emplace(groups->begin(), groups->end());
    return list;
}

std::shared_ptr<CARespGetNewGroupSpaceInfo> readSummary(const XmlNode& element) {
    return readNewGroup(element, kSummary);
}

CAList<GroupMember> readGroupMembers(const XmlNode& root) {
    CAList<GroupMember> members;
    for (const XmlNode& element : root.xpath("//groupMemberList")) {
        auto member = std::make_shared<GroupMember>();
        member->userAccount = textOf(element, "userAccount");
        member->userName = textOf(element, "userName");
        member->nickname = textOf(element, "nickname");
        member->icon = textOf(element, "icon");
        member->role = CAXmlReader::int64Of(element, "role");
        members.push_back(std::move(member));
    }
    return members;
}

std::shared_ptr<CARespGroupSpaceMember> readOldMember(const XmlNode& element) {
    auto member = std::make_shared<CARespGroupSpaceMember>();
    member->group_id = CAXmlReader::int64Of(element, "id");
    member->rights = textOf(element, "rights");
    member->role = CAXmlReader::int64Of(element, "role");
    member->reced_receiverId = CAXmlReader::int64Of(element, "receiver/receiverId");
    member->reced_userAccount = textOf(element, "receiver/userAccount");
    member->reced_nickname = textOf(element, "receiver/nickname");
    member->reced_icon = textOf(element, "receiver/icon");
    return member;
}

// The single answer element of a successful exchange; otherwise none, and a success becomes 3002.
std::optional<XmlNode> expectElement(const XmlNode* root, std::string_view name, CloudAPIError& error) {
    if (!error.isSuccess()) return std::nullopt;
    auto element = CAXmlReader::answerElement(root, name);
    if (!element) error = badResponse();
    return element;
}

void logCreateFailure(const char* task, const CloudAPIError& error) {
#ifndef NDEBUG
    std::fprintf(stderr, "Task:%s，服务器返回出错:%s\n", task, error.localizedDescription().c_str());
#else
    (void)task;
    (void)error;
#endif
}

}  // namespace

// --- Finding groups

std::string CATaskListGroupSpace::_getRequestURI() const { return "/listGroupSpace.action"; }
std::string CATaskListGroupSpace::_getMethod() const { return "GET"; }

void CATaskListGroupSpace::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    std::shared_ptr<CARespListGroupSpace> list;
    CloudAPIError result = error;
    if (error.isSuccess())
        list = readGroupList<CARespListGroupSpace, CARespListGroupSpace_GroupSpace>(root, readOldGroup);
    else
        result = badResponse();
    if (auto delegate = delegateAs<CADelegateListGroupSpace>())
        delegate->listGroupSpaceResponse(*this, std::move(list), result,
                                         params().at("Key_GroupSpace_isMsg").toInt() == 1);
}

std::string CATaskNewListGroupSpace::_getRequestURI() const { return "/v2group/listGroupSpace.action"; }
std::string CATaskNewListGroupSpace::_getMethod() const { return "GET"; }

void CATaskNewListGroupSpace::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    std::shared_ptr<CARespNewListGroupSpace> list;
    if (error.isSuccess())
        list = readGroupList<CARespNewListGroupSpace, CARespGetNewGroupSpaceInfo>(
            root, [](const XmlNode& element) { return readNewGroup(element, kSummary | kHasNew | kStatus); });
    if (auto delegate = delegateAs<CADelegateNewListGroupSpace>())
        delegate->newListGroupSpaceResponse(*this, std::move(list), error);
}

std::string CATaskSearchGroupSpace::_getRequestURI() const { return "/v2group/searchGroupSpace.action"; }
std::string CATaskSearchGroupSpace::_getMethod() const { return "GET"; }

void CATaskSearchGroupSpace::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    std::shared_ptr<CARespSearchGroupSpace> list;
    CloudAPIError result = error;
    if (error.isSuccess())
        list = readGroupList<CARespSearchGroupSpace, CARespGetNewGroupSpaceInfo>(root, readSummary);
    else
        result = badResponse();
    if (auto delegate = delegateAs<CADelegateSearchGroupSpace>())
        delegate->searchGroupSpaceResponse(*this, std::move(list), result);
}

std::string CATaskHotGroupSpaceBlock::_getRequestURI() const { return "/v2group/hotGroupSpace.action"; }
std::string CATaskHotGroupSpaceBlock::_getMethod() const { return "GET"; }

void CATaskHotGroupSpaceBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    if (!block()) return;
    if (!error.isSuccess()) {
        block()(platform::Value(), badResponse());
        return;
    }
    auto list = std::make_shared<GroupSpaceList>();
    if (const auto element = CAXmlReader::answerElement(root, "groupSpaceList")) {
        list->count = CAXmlReader::int64Of(*element, "count");
        list->groupSpaceList = readGroupSpaces<CARespGetNewGroupSpaceInfo>(*element, readSummary);
    }
    block()(platform::Value(std::move(list)), error);
}

// --- Group information and settings

std::string CATaskgetGroupSpaceInfo::_getRequestURI() const { return "/getGroupSpaceInfo.action"; }
std::string CATaskgetGroupSpaceInfo::_getMethod() const { return "GET"; }

void CATaskgetGroupSpaceInfo::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::shared_ptr<CARespGetGroupSpaceInfo> info;
    if (const auto element = expectElement(root, "groupSpaceInfo", result)) {
        info = std::make_shared<CARespGetGroupSpaceInfo>();
        info->quota = CAXmlReader::int64Of(*element, "quota");
        info->headPortraitUrl = textOf(*element, "headPortraitUrl");
        info->cret_userAccount = textOf(*element, "creator/userAccount");
        info->cret_nickname = textOf(*element, "creator/nickname");
        info->cret_icon = textOf(*element, "creator/icon");
        if (const auto members = CAXmlReader::answerElement(root, "groupMemberList")) {
            info->receivers.emplace();
            for (const XmlNode& child : members->children()) info->receivers->push_back(readOldMember(child));
        }
    }
    if (auto delegate = delegateAs<CADelegategetGroupSpaceInfo>())
        delegate->getGroupSpaceInfoResponse(*this, std::move(info), result);
}

std::string CATaskUpdateGroupSpaceInfo::_getRequestURI() const { return "/updateGroupSpaceInfo.action"; }
std::string CATaskUpdateGroupSpaceInfo::_getMethod() const { return "POST"; }

void CATaskUpdateGroupSpaceInfo::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateUpdateGroupSpaceInfo>()) delegate->updateGroupSpaceInfoResponse(*this, error);
}

std::string CATaskGetNewGroupSpaceInfo::_getRequestURI() const { return "/v2group/getGroupSpaceInfo.action"; }
std::string CATaskGetNewGroupSpaceInfo::_getMethod() const { return "GET"; }

void CATaskGetNewGroupSpaceInfo::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::shared_ptr<CARespGetNewGroupSpaceInfo> info;
    if (const auto element = expectElement(root, "groupSpaceInfo", result)) {
        info = readNewGroup(*element, kSummary | kSettings | kOwnSettings | kHasNew);
        info->groupMemberList = readGroupMembers(*root);
    }
    if (auto delegate = delegateAs<CADelegateGetNewGroupSpaceInfo>())
        delegate->getNewGroupSpaceInfoResponse(*this, std::move(info), result);
}

std::string CATaskSetGroupSpaceInfo::_getRequestURI() const { return "/v2group/updateGroupSpaceInfo.action"; }
std::string CATaskSetGroupSpaceInfo::_getMethod() const { return "POST"; }

void CATaskSetGroupSpaceInfo::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateSetGroupSpaceInfo>()) delegate->setGroupSpaceInfoResponse(*this, error);
}

// --- Create, join, exit, dissolve

std::string CATaskCreateGroupSpace::_getRequestURI() const { return "/createGroupSpace.action"; }
std::string CATaskCreateGroupSpace::_getMethod() const { return "POST"; }

void CATaskCreateGroupSpace::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    if (!error.isSuccess()) logCreateFailure("CATaskCreateGroupSpace", error);
    CloudAPIError result = error;
    std::shared_ptr<CARespCreateGroupSpace> group;
    if (const auto element = expectElement(root, "groupSpace", result)) {
        group = std::make_shared<CARespCreateGroupSpace>();
        group->folderId = CAXmlReader::int64Of(*element, "folderId");
        group->folderName = textOf(*element, "folderName");
        group->groupSpaceId = CAXmlReader::int64Of(*element, "groupSpaceId");
    }
    if (auto delegate = delegateAs<CADelegateCreateGroupSpace>())
        delegate->createGroupSpaceResponse(*this, std::move(group), result);
}

std::string CATaskNewCreateGroupSpace::_getRequestURI() const { return "/v2group/createGroupSpace.action"; }
std::string CATaskNewCreateGroupSpace::_getMethod() const { return "POST"; }

void CATaskNewCreateGroupSpace::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    if (!error.isSuccess()) logCreateFailure("TaskNewCreateGroupSpace", error);
    CloudAPIError result = error;
    std::shared_ptr<CARespGetNewGroupSpaceInfo> group;
    if (const auto element = expectElement(root, "groupSpace", result)) group = readNewGroup(*element, kSettings);
    if (auto delegate = delegateAs<CADelegateNewCreateGroupSpace>())
        delegate->newCreateGroupSpaceResponse(*this, std::move(group), result);
}

std::string CATaskJoinGroupSpace::_getRequestURI() const { return "/joinGroupSpace.action"; }
std::string CATaskJoinGroupSpace::_getMethod() const { return "POST"; }

void CATaskJoinGroupSpace::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateJoinGroupSpace>()) delegate->joinGroupSpaceResponse(*this, error);
}

std::string CATaskNewJoinGroupSpace::_getRequestURI() const { return "/v2group/joinGroupSpace.action"; }
std::string CATaskNewJoinGroupSpace::_getMethod() const { return "GET"; }

void CATaskNewJoinGroupSpace::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::shared_ptr<CARespNewJoinGroupSpace> joined;
    if (const auto element = expectElement(root, "joinGroupSpaceResult", result)) {
        joined = std::make_shared<CARespNewJoinGroupSpace>();
        joined->groupSpaceId = CAXmlReader::int64Of(*element, "groupSpaceId");
        joined->result = CAXmlReader::int64Of(*element, "result");
    }
    if (auto delegate = delegateAs<CADelegateNewJoinGroupSpace>()) delegate->joinGroupSpace(*this, std::move(joined), result);
}

std::string CATaskGetGroupSpaceJoinUrl::_getRequestURI() const { return "/getGroupSpaceJoinUrl.action"; }
std::string CATaskGetGroupSpaceJoinUrl::_getMethod() const { return "GET"; }

void CATaskGetGroupSpaceJoinUrl::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::shared_ptr<CARespGetGroupSpaceJoinUrl> link;
    if (const auto element = expectElement(root, "shareLink", result)) {
        link = std::make_shared<CARespGetGroupSpaceJoinUrl>();
        link->joinUrl = textOf(*element, "joinUrl");
    }
    if (auto delegate = delegateAs<CADelegateGetGroupSpaceJoinUrl>())
        delegate->getGroupSpaceJoinUrlResponse(*this, std::move(link), result);
}

std::string CATaskExitGroupSpace::_getRequestURI() const { return "/exitGroupSpace.action"; }
std::string CATaskExitGroupSpace::_getMethod() const { return "POST"; }

void CATaskExitGroupSpace::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateExitGroupSpace>()) delegate->exitGroupSpaceResponse(*this, error);
}

std::string CATaskCancelGroupSpace::_getRequestURI() const { return "/cancelGroupSpace.action"; }
std::string CATaskCancelGroupSpace::_getMethod() const { return "POST"; }

void CATaskCancelGroupSpace::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateCancelGroupSpace>())
        delegate->cancelGroupSpaceResponse(*this, context(), error);
}

std::string CATaskNewCancelGroupSpace::_getRequestURI() const { return "/v2group/cancelGroupSpace.action"; }
