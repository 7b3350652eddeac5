// The JSON user-action report: its models with their mapping to JSON, the settings the service
// returns with each upload, the block request and the task classes that stream a report body
// (also used by the XML action report of the client family).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CloudAPI/Classes/CABlockBase.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "platform/foundation/keyed_archive.h"

class APICustomInputStreamBase;
class UAJsonModel;
struct JsonValueTransformer;

// --- The model-to-JSON mapping.

// Collects the fields of one model as a JSON object: every field under its own name, converted by
// its field converter (JsonUtil); nested models become objects, lists of models arrays.
class UAJsonWriter {
public:
    UAJsonWriter& text(std::string_view key, const std::string& value);
    UAJsonWriter& integer(std::string_view key, std::int64_t value);
    UAJsonWriter& longValue(std::string_view key, std::int64_t value);
    UAJsonWriter& boolean(std::string_view key, bool value);
    UAJsonWriter& date(std::string_view key, const std::optional<platform::Date>& value);
    UAJsonWriter& dictionary(std::string_view key, const platform::Dictionary& value);
    UAJsonWriter& model(std::string_view key, const UAJsonModel* value);
    template <class M>
    UAJsonWriter& models(std::string_view key, const std::vector<std::shared_ptr<M>>& values) {
        platform::Array array;
        for (const auto& value : values) array.emplace_back(jsonOf(value.get()));
        object_.set(std::string(key), std::move(array));
        return *this;
    }

    platform::Dictionary take() { return std::move(object_); }

private:
    UAJsonWriter& converted(std::string_view key, const JsonValueTransformer& converter, platform::Value value);
    static platform::Value jsonOf(const UAJsonModel* model);

    platform::Dictionary object_;
};

class UAJsonModel : public platform::Object {
public:
    // The model as a JSON object.
    platform::Dictionary toJSONDictionary() const;
    // Its compact JSON text (no pretty printing).
    std::string toJSONString() const;

protected:
    virtual void writeFields(UAJsonWriter& json) const = 0;
};

// --- The report body.

class UAClientInfo : public UAJsonModel {
public:
    std::string clientId, osVersion, clientModel, imsi, clientChannelId, clientType, clientVersion, userAccount;

protected:
    void writeFields(UAJsonWriter& json) const override;
};

class UAActionObject : public UAJsonModel {
public:
    std::string actionKey;
    std::optional<platform::Date> actionTime;   // written as "yyyy-MM-dd HH:mm:ss"
    platform::Dictionary actionInfo;           // written unchanged (an action record's JSON object)

protected:
    void writeFields(UAJsonWriter& json) const override;
};

class UAUserActionReportInfo : public UAJsonModel {
public:
    std::shared_ptr<UAClientInfo> client;
    std::vector<std::shared_ptr<UAActionObject>> actionInformations;

protected:
    void writeFields(UAJsonWriter& json) const override;
};

// --- Action records.

class UAUploadFileInfo : public UAJsonModel {
public:
    std::int64_t uploadFileId = 0;
    std::string serverHost;
    std::int64_t mediaType = 0, result = 0, fileSize = 0, opType = 0;
    std::string networkAccessMode, telecomsOperator;

protected:
    void writeFields(UAJsonWriter& json) const override;
};

class UADownloadFileInfo : public UAJsonModel {
public:
    std::int64_t fileId = 0;
    std::string serverHost;
    std::int64_t mediaType = 0, result = 0, fileSize = 0, opType = 0;
    std::string networkAccessMode, telecomsOperator;

protected:
    void writeFields(UAJsonWriter& json) const override;
};

class UAUploadFileErrorInfo : public UAJsonModel {
public:
    std::int64_t uploadFileId = 0;
    std::string serverHost;
    std::int64_t statusCode = 0, errorCode = 0;
    std::string networkAccessMode, telecomsOperator;

protected:
    void writeFields(UAJsonWriter& json) const override;
};

class UADownloadFileErrorInfo : public UAJsonModel {
public:
    std::int64_t fileId = 0;
    std::string serverHost;
    std::int64_t statusCode = 0, errorCode = 0;
    std::string networkAccessMode, telecomsOperator;

protected:
    void writeFields(UAJsonWriter& json) const override;
};

class UAUploadFlowInfo : public UAJsonModel {
public:
    std::int64_t totalSize = 0, totalTime = 0;
    bool isQos = false;
    std::string networkAccessMode, telecomsOperator;

protected:
    void writeFields(UAJsonWriter& json) const override;
};

class UADownloadFlowInfo : public UAUploadFlowInfo {};

class UAShareFile : public UAJsonModel {
public:
    std::int64_t fileId = 0, mediaType = 0;
    bool isCloudPhoto = false;
    std::string shareType;
    std::int64_t result = 0;

protected:
    void writeFields(UAJsonWriter& json) const override;
};

class UAShareActivity : public UAJsonModel {
public:
    std::string activityId, shareType;

protected:
    void writeFields(UAJsonWriter& json) const override;
};

class UAPlayVideoInfo : public UAJsonModel {
public:
    std::int64_t videoMode = 0, result = 0, loadTime = 0, stuckTimes = 0;

protected:
    void writeFields(UAJsonWriter& json) const override;
};

// `fileCount` (long) and `result` (integer).
class UAFileCountResult : public UAJsonModel {
public:
    std::int64_t fileCount = 0, result = 0;

protected:
    void writeFields(UAJsonWriter& json) const override;
};
class UAMoveFileToGroup : public UAFileCountResult {};
class UADeleteFileFromGroup : public UAFileCountResult {};
class UADeleteAlbumPhoto : public UAFileCountResult {};

// `fileCount` (long) only.
class UAFileCount : public UAJsonModel {
public:
    std::int64_t fileCount = 0;

protected:
    void writeFields(UAJsonWriter& json) const override;
};
class UAUploadToGroup : public UAFileCount {};
class UAUploadPhotoAlbum : public UAFileCount {};
class UADownloadAlbumPhoto : public UAFileCount {};

// `result` (integer) only.
class UAResult : public UAJsonModel {
public:
    std::int64_t result = 0;

protected:
    void writeFields(UAJsonWriter& json) const override;
};
class UARenameAlbum : public UAResult {};
class UAModifyAlbumMemo : public UAResult {};

// --- Request and settings.

struct UserActionReportRequest {
    std::shared_ptr<APICustomInputStreamBase> inputStream{};   // the report body
    std::optional<std::int64_t> size{};                         // its length in bytes
    // Signed with this session (key, secret) instead of the current one when set.
    std::optional<std::pair<std::string, std::string>> session{};
};

// The settings returned with each report. Keyed-archive keys: the five field names (64-bit).
class CARespUserAction : public platform::ArchivableObject {
public:
    std::int64_t reportSwitch = 0;   // reporting on or off
    std::int64_t speedSampleDataLimit = 0;
    std::int64_t transferErrorDataLimit = 0;
    std::int64_t dataReportingInterval = 0;
    std::int64_t speedSampleInterval = 0;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

class CAUserActionReportBlock : public CABlockBase {
public:
    // The settings, or none with the error.
    using Block = std::function<void(std::shared_ptr<CARespUserAction>, const CloudAPIError&)>;
    // Streams the request's body when it has both a stream and a size; else the task carries no
    // parameters and sends the form of the fixed client parameters.
    TaskPtr userActionReportApi(const UserActionReportRequest& request, Block block);
};

// --- Tasks.

// A "POST" whose body is the "inputStream" parameter, streamed, with "Content-Length" from the
// parameter of that name and "Content-Type" "text/xml"; no parameter is ever written into a form.
class CATaskStreamedReport : public CloudAPITask {
public:
    static constexpr const char* kInputStreamKey = "inputStream";
    static constexpr const char* kContentLengthKey = "Content-Length";

    std::string _getMethod() const override;
    bool _ignoreParamKey(std::string_view key) const override;
    platform::http::Body _getHTTPStreamBody() override;
    platform::Dictionary _getHeaders() const override;
};

// "POST /v2Report/userActionReport.action", answering a block with the "//reportResponse" settings.
class CATaskUserActionReportBlock : public CATaskStreamedReport {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};
