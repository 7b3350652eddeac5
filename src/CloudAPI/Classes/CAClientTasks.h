// Client version, traffic report, action reports, promotion configuration, space cards,
// recommendations, marketing tasks, splash images and the test request: the records, the callback
// protocols, the block requests and the task classes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CABlockBase.h"
#include "CloudAPI/Classes/CASignInTasks.h"
#include "CloudAPI/Classes/CAUserActionTasks.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "platform/foundation/error.h"

class APICustomInputStreamBase;

// --- Records.

class CARespVersionCheck : public platform::Object {
public:
    std::int32_t upgrade = 0;   // the service's upgrade indication
    std::string clientVersion;  // the newest version
    std::string downloadUrl;
    std::string upgradeTip;
};

// The XML action report: the document as a stream and its byte length.
struct CAReqReportData {
    std::shared_ptr<APICustomInputStreamBase> inputStream{};
    std::optional<std::int64_t> size{};
};

// Only `screenSize` is sent.
struct CAReqGetSplashImageInfo {
    std::optional<std::string> screenSize{};
    std::optional<std::string> phoneModel{};
    std::optional<std::string> channelNumber{};
    std::optional<std::string> clientVersion{};
    std::optional<std::string> pictureGroup{};
};

class CARespGetSplashImageInfo : public platform::Object {
public:
    std::string type;   // never filled
    std::string imageUrl;
    std::string md5;
};

// One entry of the promotion configuration.
class CARespAction : public platform::Object {
public:
    std::string actionId;
    // "share" 1, "flowfree" 2, "tip" 3, "web_share" 4, "banner" 5, "alert" 6, anything else 0.
    std::int64_t actionType = 0;
    std::string version;
    std::optional<platform::Dictionary> actionParam;   // the parameter list, when it is a JSON object
    std::optional<platform::Error> jsonError;          // why the parameter list was not JSON
};

using CAActionList = std::vector<std::shared_ptr<CARespAction>>;

class CARespSpaceCardExchange : public platform::Object {
public:
    std::string cardSerial;
    std::string loginName;
    std::string authStart;
    std::string authEnd;
    std::int64_t spaceValue = 0;   // the space the card grants
};

// --- Callback protocols (on the queue thread).

class CADelegateClientVersionCheck : public virtual CADelegate {
public:
    virtual void clientVersionCheckResponse(CloudAPITask& task, std::shared_ptr<CARespVersionCheck> versionCheck,
                                            const CloudAPIError& error) = 0;
};

class CADelegateDataflowReport : public virtual CADelegate {
public:
    virtual void dataflowReportResponse(CloudAPITask& task, const CloudAPIError& error) = 0;
};

class CADelegateReportData : public virtual CADelegate {
public:
    virtual void reportingDataReponse(CloudAPITask& task, const CloudAPIError& error) = 0;
};

class CADelegateGetActionList : public virtual CADelegate {
public:
    // The list is empty on a failure.
    virtual void getActionListResponse(CloudAPITask& task, const CAActionList& actionList, const CloudAPIError& error) = 0;
};

class CADelegateSpaceCardExchange : public virtual CADelegate {
public:
    // The record is always given, empty on a failure.
    virtual void spaceCardExchangeResponse(CloudAPITask& task, std::shared_ptr<CARespSpaceCardExchange> spaceCardExchange,
                                           const CloudAPIError& error) = 0;
};

class CADelegateCommender : public virtual CADelegate {
public:
    // The result is 1 on a failure.
    virtual void hasRecommenderResponse(const CloudAPIError& /*error*/, std::int64_t /*result*/) {}
    virtual void getSpaceWithRecommenderResponse(const CloudAPIError& /*error*/) {}
};

class CADelegateGetSplashImageInfo : public virtual CADelegate {
public:
    virtual void getSplashImageResponse(CloudAPITask& task, std::shared_ptr<CARespGetSplashImageInfo> respSplashImageInfo,
                                        const CloudAPIError& error) = 0;
};

// --- Block requests. Each returns the queued task.

class CADoTaskBlock : public CABlockBase {
public:
    // The task's result; on a failure (or an answer without it) 0 with the error, 3002 for the latter.
    using Block = std::function<void(std::int32_t result, const CloudAPIError&)>;
    TaskPtr doTask(std::optional<std::string> taskId, Block block);
};

class CATestBlock : public CABlockBase {
public:
    // Called with 1 when the answer arrives, whatever it is.
    using Block = std::function<void(std::int32_t value)>;
    TaskPtr runTest(Block block);
};

// --- Tasks.

// "GET /clientVersionCheck.action" without a session, answering CADelegateClientVersionCheck.
class CATaskClientVersionCheck : public CATaskClient {
public:
    std::string _getRequestURI() const override;
    bool _needSessionKey() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /dataflowReport.action". The short form adds the DataflowHelper counters, read when the
// text is built; after a success that snapshot is taken off the counters.
class CATaskDataflowReport : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    std::optional<std::string> _getRequestParams() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;

private:
    mutable std::int64_t uploadDataflow_ = 0;     // the snapshot, set on the task's thread
    mutable std::int64_t downloadDataflow_ = 0;
};

// "POST /userActionReport.action" streaming the XML action report; the answer is not read.
class CATaskDataReportingTask : public CATaskStreamedReport {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET" of the action-list configuration on the outside web host, without a session, answering
// CADelegateGetActionList with the "//configs/config" entries.
class CATaskGetActionList : public CloudAPITask {
public:
    std::string _getServerUrl() const override;
    std::string _getRequestURI() const override;
    bool _needSessionKey() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /spaceCardExchange.action", answering CADelegateSpaceCardExchange.
class CATaskSpaceCardExchange : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /mkt/checkRecommendTask.action", answering hasRecommenderResponse.
class CATaskHasRecommender : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /mkt/doRecommend.action"; the answer is not read.
class CATaskGetSpaceWithRecommender : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /mkt/doTask.action", answering a block with the "doTaskResult" result.
class CATaskDoTask : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /mailApi/api/getImage.do", answering getSplashImageResponse; any failure is 3002.
class CATaskGetSplashImageInfo : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /getFileInfo.action" without parameters, answering a block with 1.
class CATaskTestBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};
