// User information: the request and reply records, the callback protocols, the batch look-up block
// request and the task classes. The user record and profile themselves are in CARespUserInfo.h.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CABlockBase.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPITask.h"

// --- Requests.

// The profile to store: every text field is sent (the empty text leaves it unchanged at the
// service); the portrait travels with the request but is never written into the form.
class CAReqUpdateUserInfoExt : public CARespUserInfoExt {
public:
    std::optional<platform::Data> headPortrait;   // the bytes of a portrait image
    std::string safeMobileVerifyCode;             // goes with a change of the security mobile number
};

struct CAReqGetBatchUserInfo {
    std::optional<std::string> account{};   // the accounts to look up, joined with ";"
};

// --- Replies. Keyed-archive keys are the field names.

class CARespGetBatchUserInfo_Item : public platform::ArchivableObject {
public:
    std::string userAccount;
    std::string nickname;
    std::string headPortraitUrl;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

class CARespGetBatchUserInfo : public platform::ArchivableObject {
public:
    // Absent when the answer had no single "userList".
    std::optional<std::vector<std::shared_ptr<CARespGetBatchUserInfo_Item>>> userList;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// --- Callback protocols.

class CADelegateGetUserInfo : public virtual CADelegate {
public:
    virtual void getUserInfoResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfo> userInfo,
                                     const CloudAPIError& error) {}
};

class CADelegateGetUserInfoExt : public virtual CADelegate {
public:
    virtual void getUserInfoExtResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfoExt> userInfoExt,
                                        const CloudAPIError& error) {}
};

class CADelegateUpdateUserInfoExt : public virtual CADelegate {
public:
    virtual void updateUserInfoExtResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfoExt> userInfoExt,
                                           const CloudAPIError& error) {}
};

class CADelegateGetBatchUserInfo : public virtual CADelegate {
public:
    // The record is null when the exchange failed, and has no list when the answer lacked it.
    virtual void getBatchUserInfo(CloudAPITask& task, std::shared_ptr<CARespGetBatchUserInfo> userLists,
                                  const CloudAPIError& error) {}
};

// --- Block request.

class CAGetBatchUserInfo : public CABlockBase {
public:
    // Hears only the outcome; the users are not read.
    using Block = std::function<void(const CloudAPIError&)>;
    TaskPtr batchGetUserInfoApi(const CAReqGetBatchUserInfo& request, Block block);
};

// --- Tasks.

// "GET /getUserInfo.action": stores the user record in APIUtil, then answers CADelegateGetUserInfo.
class CATaskGetUserInfo : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /getUserInfoExt.action": stores the profile in APIUtil, then answers CADelegateGetUserInfoExt.
class CATaskGetUserInfoExt : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /updateUserInfoExt.action": stores the answered profile, then answers
// CADelegateUpdateUserInfoExt. The "headPortrait" parameter stays out of the form.
class CATaskUpdateUserInfoExt : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    bool _ignoreParamKey(std::string_view key) const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /getBatchUserInfo.action", answering CADelegateGetBatchUserInfo.
class CATaskGetBatchUserInfo : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /getBatchUserInfo.action", answering a block with the error alone.
class CATaskGetBatchUserInfoBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};
