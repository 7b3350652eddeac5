// Sign-in rewards, coins, marketing tasks, feedback and QR-code binding: the records, the callback
// protocols, the block requests and the task classes. Every task needs the session.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CABlockBase.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "platform/foundation/keyed_archive.h"

// --- Records.

// The result of a sign-in reward. Keyed-archive keys "result" (32-bit), "resultTip",
// "activityFlag" (64-bit), "prizeListUrl", "buttonTip", "buttonUrl", "activityTip".
class CARespUserSign : public platform::ArchivableObject {
public:
    std::int32_t signResult = -1;   // the service's result code; -1 until an answer sets it
    std::string resultTip;
    std::int64_t activityFlag = 0;   // whether a promotion comes with the result
    std::string prizeListUrl;
    std::string buttonTip;
    std::string buttonUrl;
    std::string activityTip;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

struct CAReqFeedback {
    std::optional<std::string> name{};
    std::optional<std::string> mobile{};
    std::optional<std::string> email{};
    std::optional<std::string> qq{};
    std::optional<std::string> feedback{};
};

// --- Callback protocols (task first, error last; on the queue thread).

class CADelegateUserSignCheck : public virtual CADelegate {
public:
    virtual void userSignCheckResponse(CloudAPITask& task, std::int32_t signCheckResult, const CloudAPIError& error) = 0;
};

class CADelegateUserSign : public virtual CADelegate {
public:
    virtual void userSignResponse(CloudAPITask& task, std::shared_ptr<CARespUserSign> signResult,
                                  const CloudAPIError& error) = 0;
};

class CADelegateGrantCoin : public virtual CADelegate {
public:
    // After a failure the count means nothing.
    virtual void getUserCoinResponse(CloudAPITask& /*task*/, std::int64_t /*coin*/, const CloudAPIError& /*error*/) {}
    virtual void grantCoinResponse(CloudAPITask& /*task*/, std::int32_t /*grantCointResult*/,
                                   const std::optional<std::string>& /*memo*/, const CloudAPIError& /*error*/) {}
};

class CADelegateDimensional : public virtual CADelegate {
public:
    virtual void DimensionalCodeBindResponse(CloudAPITask& task, const CloudAPIError& error) = 0;
};

class CADelegateUserFeedback : public virtual CADelegate {
public:
    virtual void userFeedbackResponse(CloudAPITask& task, const CloudAPIError& error) = 0;
};

// --- Block requests. Each returns the queued task.

class CAUserSignCheckBlock : public CABlockBase {
public:
    using Block = std::function<void(std::int32_t result, const CloudAPIError&)>;
    TaskPtr userSignChickApi(Block block);
};

class CAUserSignBlock : public CABlockBase {
public:
    using Block = std::function<void(std::shared_ptr<CARespUserSign>, const CloudAPIError&)>;
    TaskPtr userSignApi(Block block);
};

class CACheckUserTaskBlock : public CABlockBase {
public:
    // The task's result; on a failure (or an answer without it) 0 with the error, 3002 for the latter.
    using Block = std::function<void(std::int32_t result, const CloudAPIError&)>;
    TaskPtr checkUserTaskApi(std::optional<std::string> taskId, Block block);
};

// --- Tasks.

// "GET /userSignCheck.action", answering CADelegateUserSignCheck (the result starts at 1).
class CATaskUserSignCheck : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;

protected:
    static std::int32_t readSignCheck(const platform::XmlNode* root, CloudAPIError& error);
};

// "GET /mkt/userSignCheck.action", answering a block with (result, error).
class CATaskUserSignCheckBlock : public CATaskUserSignCheck {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /userSign.action", answering CADelegateUserSign with the record, always given.
class CATaskUserSign : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;

protected:
    static std::shared_ptr<CARespUserSign> readSign(const platform::XmlNode* root, CloudAPIError& error);
};

// "GET /mkt/userSign.action", answering a block with the record.
class CATaskUserSignBlock : public CATaskUserSign {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /getUserCoin.action" with "eAccessToken" (over TLS), answering getUserCoinResponse.
class CATaskGetUserCoin : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    bool _needSecurity() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /mkt/grantCoin.action" with "taskId", answering grantCoinResponse (100 and no memo by default).
class CATaskGrantCoin : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /mkt/checkUserTask.action" with "taskId", answering a block with the result.
class CATaskCheckUserTaskBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /userFeedback.action"; the answer is not read.
class CATaskUserFeedback : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /bindQRCode.action" with "qrCode"; the answer is not read.
class CATaskCloudDimensionalBindTask : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};
