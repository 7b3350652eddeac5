#include "CloudAPI/Classes/CAUserActionTasks.h"

#include <cstdio>
#include <utility>

#include "CloudAPI/Classes/CAContactsTasks.h"
#include "CloudAPI/Classes/CAXmlReader.h"
#include "CloudAPI/Classes/JsonUtil.h"
#include "platform/foundation/xml.h"

// --- The model-to-JSON mapping

UAJsonWriter& UAJsonWriter::converted(std::string_view key, const JsonValueTransformer& converter,
                                      platform::Value value) {
    object_.set(std::string(key), converter.toJson(value));
    return *this;
}

UAJsonWriter& UAJsonWriter::text(std::string_view key, const std::string& value) {
    return converted(key, JsonUtil::jsonToString(), value);
}

UAJsonWriter& UAJsonWriter::integer(std::string_view key, std::int64_t value) {
    return converted(key, JsonUtil::jsonTOInteger(), value);
}

UAJsonWriter& UAJsonWriter::longValue(std::string_view key, std::int64_t value) {
    return converted(key, JsonUtil::jsonTOLong(), value);
}

UAJsonWriter& UAJsonWriter::boolean(std::string_view key, bool value) {
    return converted(key, JsonUtil::jsonTOBool(), value);
}

UAJsonWriter& UAJsonWriter::date(std::string_view key, const std::optional<platform::Date>& value) {
    return converted(key, JsonUtil::jsonTODate(), value ? platform::Value(*value) : platform::Value());
}

UAJsonWriter& UAJsonWriter::dictionary(std::string_view key, const platform::Dictionary& value) {
    object_.set(std::string(key), value);
    return *this;
}

UAJsonWriter& UAJsonWriter::model(std::string_view key, const UAJsonModel* value) {
    object_.set(std::string(key), jsonOf(value));
    return *this;
}

platform::Value UAJsonWriter::jsonOf(const UAJsonModel* model) {
    return model ? platform::Value(model->toJSONDictionary()) : platform::Value();
}

platform::Dictionary UAJsonModel::toJSONDictionary() const {
    UAJsonWriter json;
    writeFields(json);
    return json.take();
}

std::string UAJsonModel::toJSONString() const { return platform::Value(toJSONDictionary()).toJson(); }

// --- Models

void UAClientInfo::writeFields(UAJsonWriter& json) const {
    json.text("clientId", clientId)
        .text("osVersion", osVersion)
        .text("clientModel", clientModel)
        .text("imsi", imsi)
        .text("clientChannelId", clientChannelId)
        .text("clientType", clientType)
        .text("clientVersion", clientVersion)
        .text("userAccount", userAccount);
}

void UAActionObject::writeFields(UAJsonWriter& json) const {
    json.text("actionKey", actionKey).date("actionTime", actionTime).dictionary("actionInfo", actionInfo);
}

void UAUserActionReportInfo::writeFields(UAJsonWriter& json) const {
    json.model("client", client.get()).models("actionInformations", actionInformations);
}

void UAUploadFileInfo::writeFields(UAJsonWriter& json) const {
    json.longValue("uploadFileId", uploadFileId)
        .text("serverHost", serverHost)
        .integer("mediaType", mediaType)
        .integer("result", result)
        .longValue("fileSize", fileSize)
        .integer("opType", opType)
        .text("networkAccessMode", networkAccessMode)
        .text("telecomsOperator", telecomsOperator);
}

void UADownloadFileInfo::writeFields(UAJsonWriter& json) const {
    json.longValue("fileId", fileId)
        .text("serverHost", serverHost)
        .integer("mediaType", mediaType)
        .integer("result", result)
        .longValue("fileSize", fileSize)
        .integer("opType", opType)
        .text("networkAccessMode", networkAccessMode)
        .text("telecomsOperator", telecomsOperator);
}

void UAUploadFileErrorInfo::writeFields(UAJsonWriter& json) const {
    json.longValue("uploadFileId", uploadFileId)
        .text("serverHost", serverHost)
        .integer("statusCode", statusCode)
        .integer("errorCode", errorCode)
        .text("networkAccessMode", networkAccessMode)
        .text("telecomsOperator", telecomsOperator);
}

void UADownloadFileErrorInfo::writeFields(UAJsonWriter& json) const {
    json.longValue("fileId", fileId)
        .text("serverHost", serverHost)
        .integer("statusCode", statusCode)
        .integer("errorCode", errorCode)
        .text("networkAccessMode", networkAccessMode)
        .text("telecomsOperator", telecomsOperator);
}

void UAUploadFlowInfo::writeFields(UAJsonWriter& json) const {
    json.longValue("totalSize", totalSize)
        .longValue("totalTime", totalTime)
        .boolean("isQos", isQos)
        .text("networkAccessMode", networkAccessMode)
        .text("telecomsOperator", telecomsOperator);
}

void UAShareFile::writeFields(UAJsonWriter& json) const {
    json.longValue("fileId", fileId)
        .integer("mediaType", mediaType)
        .boolean("isCloudPhoto", isCloudPhoto)
        .text("shareType", shareType)
        .integer("result", result);
}

void UAShareActivity::writeFields(UAJsonWriter& json) const {
    json.text("activityId", activityId).text("shareType", shareType);
}

void UAPlayVideoInfo::writeFields(UAJsonWriter& json) const {
    json.integer("videoMode", videoMode)
        .integer("result", result)
        .longValue("loadTime", loadTime)
        .integer("stuckTimes", stuckTimes);
}

void UAFileCountResult::writeFields(UAJsonWriter& json) const {
    json.longValue("fileCount", fileCount).integer("result", result);
}

void UAFileCount::writeFields(UAJsonWriter& json) const { json.longValue("fileCount", fileCount); }

void UAResult::writeFields(UAJsonWriter& json) const { json.integer("result", result); }

// --- Settings

void CARespUserAction::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt64("reportSwitch", reportSwitch);
    coder.encodeInt64("speedSampleDataLimit", speedSampleDataLimit);
    coder.encodeInt64("transferErrorDataLimit", transferErrorDataLimit);
    coder.encodeInt64("dataReportingInterval", dataReportingInterval);
    coder.encodeInt64("speedSampleInterval", speedSampleInterval);
}

bool CARespUserAction::initWithCoder(platform::KeyedUnarchiver& coder) {
    reportSwitch = coder.decodeInt64("reportSwitch");
    speedSampleDataLimit = coder.decodeInt64("speedSampleDataLimit");
    transferErrorDataLimit = coder.decodeInt64("transferErrorDataLimit");
    dataReportingInterval = coder.decodeInt64("dataReportingInterval");
    speedSampleInterval = coder.decodeInt64("speedSampleInterval");
    return !coder.failed();
}

// --- Streamed reports

std::string CATaskStreamedReport::_getMethod() const { return "POST"; }

bool CATaskStreamedReport::_ignoreParamKey(std::string_view) const { return true; }

platform::http::Body CATaskStreamedReport::_getHTTPStreamBody() {
    auto stream = params().at(kInputStreamKey).asObject<APICustomInputStreamBase>();
    if (!stream) return {};
    platform::http::StreamBody body;
    body.read = [stream](std::span<std::uint8_t> buffer) {
        if (stream->streamStatus() != APICustomInputStreamBase::kOpen) stream->open();
        return stream->read(buffer);
    };
    if (const auto& length = params().at(kContentLengthKey); length.isNumber()) body.length = length.toInt();
    return body;
}

platform::Dictionary CATaskStreamedReport::_getHeaders() const {
    platform::Dictionary headers = CloudAPITask::_getHeaders();
    headers.set(kContentLengthKey, params().at(kContentLengthKey));
    headers.set("Content-Type", "text/xml");
    return headers;
}

// --- The user-action report

std::string CATaskUserActionReportBlock::_getRequestURI() const { return "/v2Report/userActionReport.action"; }

void CATaskUserActionReportBlock::_dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    std::shared_ptr<CARespUserAction> settings;
    if (!result.isSuccess()) {
        std::fprintf(stderr, "Task:TaskUserActionReport，服务器返回出错:%s\n", result.localizedDescription().c_str());
    } else if (const auto element = CAXmlReader::answerElement(root, "reportResponse")) {
        settings = std::make_shared<CARespUserAction>();
        settings->reportSwitch = CAXmlReader::int64Of(*element, "reportSwitch");
        settings->speedSampleDataLimit = CAXmlReader::int64Of(*element, "speedSampleDataLimit");
        settings->transferErrorDataLimit = CAXmlReader::int64Of(*element, "transferErrorDataLimit");
        settings->dataReportingInterval = CAXmlReader::int64Of(*element, "dataReportingInterval");
        settings->speedSampleInterval = CAXmlReader::int64Of(*element, "speedSampleInterval");
    } else {
        result = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
    }
    if (block()) block()(settings ? platform::Value(settings) : platform::Value(), result);
}
