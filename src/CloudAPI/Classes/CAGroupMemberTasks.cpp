#include "CloudAPI/Classes/CAGroupMemberTasks.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CAXmlReader.h"
#include "platform/foundation/xml.h"

namespace {

using platform::XmlNode;

// The single list element at `path`, unless the exchange failed; 3002 when it is not single.
std::optional<XmlNode> listElement(const XmlNode* root, std::string_view path, CloudAPIError& error) {
    if (!error.isSuccess()) return std::nullopt;
    auto element = root ? APIUtil::getChildNode(*root, path) : std::nullopt;
    if (!element) error = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
    return element;
}

}  // namespace

std::string CATaskGetGroupSpaceMember::_getRequestURI() const { return "/v2group/listGroupMember.action"; }

void CATaskGetGroupSpaceMember::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::shared_ptr<CARespGetGroupSpaceMember> members;
    if (const auto list = listElement(root, "//groupMemberSpaceResp/groupMemberList", result)) {
        members = std::make_shared<CARespGetGroupSpaceMember>();
        auto& all = members->allGroupMember.emplace();
        for (const XmlNode& child : list->children()) {
            if (child.name() != "groupMember") continue;
            auto member = std::make_shared<CARespGetGroupSpaceMember_Group>();
            member->groupUserid = CAXmlReader::int64Of(child, "groupUserid");
            member->role = CAXmlReader::int64Of(child, "role");
            member->userAccount = APIUtil::getChildNodeValue(child, "userAccount");
            member->nickname = APIUtil::getChildNodeValue(child, "nickname");
            member->icon = APIUtil::getChildNodeValue(child, "icon");
            member->userName = APIUtil::getChildNodeValue(child, "userName");
            all.push_back(std::move(member));
        }
        members->allCount = static_cast<std::int32_t>(all.size());
    }
    if (auto delegate = delegateAs<CADelegateGetGroupSpaceMember>())
        delegate->getGroupSpaceMember(*this, std::move(members), result);
}

std::string CATaskUpdateGroupMember::_getRequestURI() const { return "/v2group/updateGroupMember.action"; }

std::string CATaskUpdateGroupMember::_getMethod() const { return "POST"; }

void CATaskUpdateGroupMember::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateUpdateGroupMember>()) delegate->updateGroupMember(*this, error);
}

std::string CATaskUpdateMemberRole::_getRequestURI() const { return "/v2group/updateMemberRole.action"; }

void CATaskUpdateMemberRole::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateUpdateMemberRole>()) delegate->updateMemberRole(*this, error);
}

std::string CATaskUpdateMemberInfoBlock::_getRequestURI() const { return "/v2group/updateMemberInfo.action"; }

void CATaskUpdateMemberInfoBlock::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (block()) block()(platform::Value(), error);
}

std::string CATaskAuditGroupMemberList::_getRequestURI() const { return "/v2group/listAuditGroupMember.action"; }

void CATaskAuditGroupMemberList::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::shared_ptr<CARespAuditGroupMemberList> requests;
    if (const auto list = listElement(root, "//auditGroupMemberListResp/auditMemberList", result)) {
        requests = std::make_shared<CARespAuditGroupMemberList>();
        auto& all = requests->allAuditGroupMember.emplace();
        for (const XmlNode& child : list->children()) {
            if (child.name() != "auditMember") continue;
            auto request = std::make_shared<CARespAuditMember>();
            request->groupSpaceId = CAXmlReader::int64Of(child, "groupSpaceId");
            request->groupName = APIUtil::getChildNodeValue(child, "groupName");
            request->userId = CAXmlReader::int64Of(child, "userId");
            request->userAccount = APIUtil::getChildNodeValue(child, "userAccount");
            request->joinMsg = APIUtil::getChildNodeValue(child, "joinMsg");
            request->nickName = APIUtil::getChildNodeValue(child, "nickname");
            request->taskID = APIUtil::getChildNodeValue(child, "taskId");
            request->icon = APIUtil::getChildNodeValue(child, "icon");
            all.push_back(std::move(request));
        }
        requests->allAuditCount = static_cast<std::int32_t>(all.size());
    }
    if (auto delegate = delegateAs<CADelegateAuditGroupSpaceMemberList>())
        delegate->AuditGroupSpaceMemberList(*this, std::move(requests), result);
}

std::string CATaskAuditGroupMember::_getRequestURI() const { return "/v2group/auditGroupMember.action"; }

std::string CATaskAuditGroupMember::_getMethod() const { return "POST"; }

void CATaskAuditGroupMember::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateAuditGroupMember>()) delegate->auditGroupMember(*this, error);
}
