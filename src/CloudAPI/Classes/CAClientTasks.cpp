#include "CloudAPI/Classes/CAClientTasks.h"

#include <cinttypes>
#include <cstdio>
#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAClientServices.h"
#include "CloudAPI/Classes/CAXmlReader.h"
#include "CloudAPI/Classes/DataflowHelper.h"
#include "platform/foundation/xml.h"

namespace {

using platform::XmlNode;

constexpr const char* kUploadDataflow = "uploadDataflow";
constexpr const char* kDownloadDataflow = "downloadDataflow";

// The platform's JSON reading failure.
constexpr const char* kJsonErrorDomain = "NSCocoaErrorDomain";
constexpr std::int64_t kJsonReadingError = 3840;

std::optional<XmlNode> expectedAnswer(const XmlNode* root, const char* name, CloudAPIError& error) {
    if (!error.isSuccess()) return std::nullopt;
    auto element = CAXmlReader::answerElement(root, name);
    if (!element) error = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
    return element;
}

std::int64_t actionTypeOf(const std::string& type) {
    static constexpr std::pair<const char*, std::int64_t> kTypes[] = {
        {"share", 1}, {"flowfree", 2}, {"tip", 3}, {"web_share", 4}, {"banner", 5}, {"alert", 6}};
    for (const auto& [name, number] : kTypes)
        if (type == name) return number;
    return 0;
}

std::shared_ptr<CARespAction> readAction(const XmlNode& config) {
    auto action = std::make_shared<CARespAction>();
    action->actionId = CAXmlReader::textOf(config, "id");
    action->actionType = actionTypeOf(CAXmlReader::textOf(config, "type"));
    action->version = CAXmlReader::textOf(config, "version");
    // An entry without a parameter list has nothing to read.
    if (const auto params = APIUtil::getChildNode(config, "paramlist")) {
        if (auto json = platform::Value::fromJson(params->text())) {
            if (const auto* object = json->asDictionary()) action->actionParam = *object;
        } else {
            action->jsonError = platform::Error{
                kJsonErrorDomain, kJsonReadingError,
                {{platform::Error::kLocalizedDescriptionKey, "The parameter list is not valid JSON."}}};
        }
    }
    return action;
}

}  // namespace

// --- Version check

std::string CATaskClientVersionCheck::_getRequestURI() const { return "/clientVersionCheck.action"; }

bool CATaskClientVersionCheck::_needSessionKey() const { return false; }

void CATaskClientVersionCheck::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::shared_ptr<CARespVersionCheck> check;
    if (const auto element = expectedAnswer(root, "versionCheckResult", result)) {
        check = std::make_shared<CARespVersionCheck>();
        check->upgrade = CAXmlReader::int32Of(*element, "upgrade");
        check->clientVersion = CAXmlReader::textOf(*element, "clientVersion");
        check->downloadUrl = CAXmlReader::textOf(*element, "downloadUrl");
        check->upgradeTip = CAXmlReader::textOf(*element, "upgradeTip");
    }
    if (auto delegate = delegateAs<CADelegateClientVersionCheck>())
        delegate->clientVersionCheckResponse(*this, std::move(check), result);
}

// --- Traffic report

std::string CATaskDataflowReport::_getRequestURI() const { return "/dataflowReport.action"; }

std::string CATaskDataflowReport::_getMethod() const { return "POST"; }

std::optional<std::string> CATaskDataflowReport::_getRequestParams() const {
    const auto& dataflow = DataflowHelper::instance();
    uploadDataflow_ = dataflow.uploadDataflow();
    downloadDataflow_ = dataflow.downloadDataflow();
    std::string text = CloudAPITask::_getRequestParams().value_or("");
    if (params().contains(kUploadDataflow) || params().contains(kDownloadDataflow)) return text;
    char counts[96];
    std::snprintf(counts, sizeof counts, "&%s=%" PRIu64 "&%s=%" PRIu64, kUploadDataflow,
                  static_cast<std::uint64_t>(uploadDataflow_), kDownloadDataflow,
                  static_cast<std::uint64_t>(downloadDataflow_));
    return text + counts;
}

void CATaskDataflowReport::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateDataflowReport>()) delegate->dataflowReportResponse(*this, error);
    if (!error.isSuccess()) return;
    // Bytes counted after the snapshot stay counted.
    auto& dataflow = DataflowHelper::instance();
    dataflow.addUploadDataflow(-uploadDataflow_);
    dataflow.addDownloadDataflow(-downloadDataflow_);
}

// --- XML action report

std::string CATaskDataReportingTask::_getRequestURI() const { return "/userActionReport.action"; }

void CATaskDataReportingTask::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateReportData>()) delegate->reportingDataReponse(*this, error);
}

// --- Action list

std::string CATaskGetActionList::_getServerUrl() const { return CAClientServices::url(CAOutsideService::ActionList); }

std::string CATaskGetActionList::_getRequestURI() const { return "/download/client/configs/configs.xml"; }

bool CATaskGetActionList::_needSessionKey() const { return false; }

void CATaskGetActionList::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CAActionList actions;
    if (error.isSuccess() && root) {
        for (const XmlNode& config : root->xpath("//configs/config")) actions.push_back(readAction(config));
    }
    if (auto delegate = delegateAs<CADelegateGetActionList>()) delegate->getActionListResponse(*this, actions, error);
}

// --- Space card

std::string CATaskSpaceCardExchange::_getRequestURI() const { return "/spaceCardExchange.action"; }

void CATaskSpaceCardExchange::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto card = std::make_shared<CARespSpaceCardExchange>();
    if (const auto element = expectedAnswer(root, "exchangeResult", result)) {
        card->cardSerial = CAXmlReader::textOf(*element, "cardSerial");
        card->loginName = CAXmlReader::textOf(*element, "loginName");
        card->authStart = CAXmlReader::textOf(*element, "authStart");
        card->authEnd = CAXmlReader::textOf(*element, "authEnd");
        card->spaceValue = CAXmlReader::int64Of(*element, "spaceValue");
    }
    if (auto delegate = delegateAs<CADelegateSpaceCardExchange>())
        delegate->spaceCardExchangeResponse(*this, std::move(card), result);
}

// --- Recommendations and marketing tasks

std::string CATaskHasRecommender::_getRequestURI() const { return "/mkt/checkRecommendTask.action"; }

void CATaskHasRecommender::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::int64_t has = 1;
    if (const auto element = expectedAnswer(root, "checkRecommendTaskResult", result))
        has = CAXmlReader::int32Of(*element, "result");
    if (auto delegate = delegateAs<CADelegateCommender>()) delegate->hasRecommenderResponse(result, has);
}

std::string CATaskGetSpaceWithRecommender::_getRequestURI() const { return "/mkt/doRecommend.action"; }

void CATaskGetSpaceWithRecommender::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (auto delegate = delegateAs<CADelegateCommender>()) delegate->getSpaceWithRecommenderResponse(error);
}

std::string CATaskDoTask::_getRequestURI() const { return "/mkt/doTask.action"; }

void CATaskDoTask::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::int32_t done = 0;
    if (result.isSuccess()) {
        const auto found = root ? root->xpath("//doTaskResult") : std::vector<XmlNode>{};
        if (found.empty())
            result = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        else
            done = CAXmlReader::int32Of(found.front(), "result");
    }
    if (block()) block()(platform::Value(done), result);
}

// --- Splash image

std::string CATaskGetSplashImageInfo::_getRequestURI() const { return "/mailApi/api/getImage.do"; }

std::string CATaskGetSplashImageInfo::_getMethod() const { return "POST"; }

void CATaskGetSplashImageInfo::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto splash = std::make_shared<CARespGetSplashImageInfo>();
    if (!root || !result.isSuccess()) {
        result = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
    } else {
        splash->imageUrl = CAXmlReader::textOf(*root, "//ImageUrl");
        splash->md5 = CAXmlReader::textOf(*root, "//MD5");
    }
    if (auto delegate = delegateAs<CADelegateGetSplashImageInfo>())
        delegate->getSplashImageResponse(*this, std::move(splash), result);
}

// --- Test request

std::string CATaskTestBlock::_getRequestURI() const { return "/getFileInfo.action"; }

void CATaskTestBlock::_dealWithResponse(const XmlNode*, const CloudAPIError& error) {
    if (block()) block()(platform::Value(1), error);
}
