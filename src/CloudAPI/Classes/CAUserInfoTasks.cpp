#include "CloudAPI/Classes/CAUserInfoTasks.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAXmlReader.h"
#include "CloudAPI/Classes/CloudAPITaskFactory.h"
#include "platform/foundation/xml.h"

CV_REGISTER_CLASS(CATaskGetUserInfo, "CATaskGetUserInfo", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetUserInfoExt, "CATaskGetUserInfoExt", "CloudAPITask");
CV_REGISTER_CLASS(CATaskUpdateUserInfoExt, "CATaskUpdateUserInfoExt", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetBatchUserInfo, "CATaskGetBatchUserInfo", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetBatchUserInfoBlock, "CATaskGetBatchUserInfoBlock", "CloudAPITask");

std::span<const CATaskRegistration> userInfoTaskRegistrations() {
    static constexpr CATaskRegistration kTasks[] = {
        {2, "CATaskGetUserInfo"},
        {3, "CATaskGetUserInfoExt"},
        {4, "CATaskUpdateUserInfoExt"},
        {10053, "CATaskGetBatchUserInfoBlock"},
        {10059, "CATaskGetBatchUserInfo"},
    };
    return kTasks;
}

namespace {

using platform::XmlNode;

// The "//userExt" answer of the profile operations, stored as the current profile; none with 3002
// when the element is not single, none when the exchange failed.
std::shared_ptr<CARespUserInfoExt> readProfile(const XmlNode* root, CloudAPIError& error) {
    if (!error.isSuccess()) return nullptr;
    const auto element = CAXmlReader::answerElement(root, "userExt");
    if (!element) {
        error = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        return nullptr;
    }
    auto profile = std::make_shared<CARespUserInfoExt>();
    profile->loginName = CAXmlReader::textOf(*element, "loginName");
    profile->headPortraitUrl = CAXmlReader::textOf(*element, "headPortraitUrl");
    profile->nickname = CAXmlReader::textOf(*element, "nickname");
    profile->gender = CAXmlReader::textOf(*element, "gender");
    profile->birthday = CAXmlReader::textOf(*element, "birthday");
    profile->realname = CAXmlReader::textOf(*element, "realname");
    profile->mobile = CAXmlReader::textOf(*element, "mobile");
    profile->email = CAXmlReader::textOf(*element, "email");
    profile->idNumber = CAXmlReader::textOf(*element, "idNumber");
    profile->safeMobile = CAXmlReader::textOf(*element, "safeMobile");
    profile->safeQustion = CAXmlReader::int64Of(*element, "safeQustion");
    APIUtil::setUserInfoExt(profile);
    return profile;
}

}  // namespace

// --- Records

void CARespGetBatchUserInfo_Item::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeText("userAccount", userAccount);
    coder.encodeText("nickname", nickname);
    coder.encodeText("headPortraitUrl", headPortraitUrl);
}

bool CARespGetBatchUserInfo_Item::initWithCoder(platform::KeyedUnarchiver& coder) {
    userAccount = coder.decodeText("userAccount").value_or("");
    nickname = coder.decodeText("nickname").value_or("");
    headPortraitUrl = coder.decodeText("headPortraitUrl").value_or("");
    return !coder.failed();
}

void CARespGetBatchUserInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    if (userList) coder.encodeObjects("userList", *userList);
}

bool CARespGetBatchUserInfo::initWithCoder(platform::KeyedUnarchiver& coder) {
    const platform::Value items = coder.decodeValue("userList");
    if (items.isNull()) return !coder.failed();
    const auto* array = items.asArray();
    if (!array) return false;
    userList.emplace();
    for (const platform::Value& value : *array) {
        auto item = value.asObject<CARespGetBatchUserInfo_Item>();
        if (!item) return false;
        userList->push_back(std::move(item));
    }
    return !coder.failed();
}

// --- Tasks

std::string CATaskGetUserInfo::_getRequestURI() const { return "/getUserInfo.action"; }

void CATaskGetUserInfo::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::shared_ptr<CARespUserInfo> user;
    if (result.isSuccess()) {
        if (const auto element = CAXmlReader::answerElement(root, "user")) {
            user = std::make_shared<CARespUserInfo>();
            user->loginName = CAXmlReader::textOf(*element, "loginName");
            user->capacity = CAXmlReader::int64Of(*element, "capacity");
            user->available = CAXmlReader::int64Of(*element, "available");
            user->maxFilesize = CAXmlReader::int64Of(*element, "maxFilesize");
            user->mailVeltoUsedSize = CAXmlReader::int64Of(*element, "mailVeltoUsedSize");
            user->orderAmount = CAXmlReader::int64Of(*element, "orderAmount");
            APIUtil::setUserInfo(user);
        } else {
            result = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        }
    }
    if (auto delegate = delegateAs<CADelegateGetUserInfo>()) delegate->getUserInfoResponse(*this, std::move(user), result);
}

std::string CATaskGetUserInfoExt::_getRequestURI() const { return "/getUserInfoExt.action"; }

void CATaskGetUserInfoExt::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto profile = readProfile(root, result);
    if (auto delegate = delegateAs<CADelegateGetUserInfoExt>())
        delegate->getUserInfoExtResponse(*this, std::move(profile), result);
}

std::string CATaskUpdateUserInfoExt::_getRequestURI() const { return "/updateUserInfoExt.action"; }

std::string CATaskUpdateUserInfoExt::_getMethod() const { return "POST"; }

bool CATaskUpdateUserInfoExt::_ignoreParamKey(std::string_view key) const {
    return key == "headPortrait" || CloudAPITask::_ignoreParamKey(key);
}

void CATaskUpdateUserInfoExt::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto profile = readProfile(root, result);
    if (auto delegate = delegateAs<CADelegateUpdateUserInfoExt>())
        delegate->updateUserInfoExtResponse(*this, std::move(profile), result);
}

std::string CATaskGetBatchUserInfo::_getRequestURI() const { return "/getBatchUserInfo.action"; }

std::string CATaskGetBatchUserInfo::_getMethod() const { return "POST"; }

void CATaskGetBatchUserInfo::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::shared_ptr<CARespGetBatchUserInfo> users;
    if (result.isSuccess()) {
        users = std::make_shared<CARespGetBatchUserInfo>();
        if (const auto list = CAXmlReader::answerElement(root, "userList")) {
            users->userList.emplace();
            for (const XmlNode& child : list->children()) {
                if (child.name() != "user") continue;
                auto item = std::make_shared<CARespGetBatchUserInfo_Item>();
                item->userAccount = CAXmlReader::textOf(child, "userAccount");
                item->nickname = CAXmlReader::textOf(child, "nickname");
                item->headPortraitUrl = CAXmlReader::textOf(child, "headPortraitUrl");
                users->userList->push_back(std::move(item));
            }
        } else {
            result = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        }
    }
    if (auto delegate = delegateAs<CADelegateGetBatchUserInfo>()) delegate->getBatchUserInfo(*this, std::move(users), result);
}

std::string CATaskGetBatchUserInfoBlock::_getRequestURI() const { return "/getBatchUserInfo.action"; }

void CATaskGetBatchUserInfoBlock::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (block()) block()(platform::Value(), error);
}
