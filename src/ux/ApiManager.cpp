#include "ux/ApiManager.h"

#include <atomic>
#include <mutex>

#include "platform/foundation/bundle.h"
#include "platform/foundation/compression.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/operation_queue.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/text.h"
#include "platform/net/url_connection.h"
#include "ux/ApplicationUtil.h"
#include "ux/UXAgentInternal.h"
#include "ux/UXEVeltoUtil.h"
#include "ux/UXRecordCache.h"
#include "ux/UedApplicationData.h"
#include "ux/UxUncaughtExceptionHandler.h"
#include "ux/Utilities/UXCiphers.h"
#include "ux/Utilities/UXDateUtil.h"
#include "ux/Utilities/UXDeviceUtil.h"
#include "ux/Utilities/UXLogger.h"

namespace {

std::mutex gUrlMutex;
std::string gCollectorUrl;
std::atomic<int> gHandshakesSent{0};
std::atomic<int> gHandshakesAnswered{0};

// Legal URL characters stay, except those of ":/?#[]@!$&’()*+,;=": so the plain apostrophe stays.
const std::string& unescaped() {
    static const std::string kept = std::string(platform::text::kUrlUnreserved) + "'";
    return kept;
}

std::string escapeData(const std::string& text) { return platform::text::percentEncode(text, unescaped()); }

// The bytes read as ISO Latin-1 text, in UTF-8.
std::string latin1Text(const platform::Data& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const auto byte : bytes) {
        if (byte < 0x80) {
            out.push_back(static_cast<char>(byte));
        } else {
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

platform::http::Request post(const std::string& path, const std::string& body) {
    platform::http::Request request;
    request.url = ApiManager::collectorUrl() + path;
    request.method = "POST";
    request.body = platform::Data(body.begin(), body.end());
    return request;
}

std::string appId() { return ApplicationUtil::getAppId().value_or(""); }

void logReply(const platform::Data& reply, const char* name) {
    if (reply.empty()) return;
    const auto json = platform::Value::fromJson(std::string(reply.begin(), reply.end()));
    UXLogger::debug(std::string(name) + " return:" + (json ? json->describe() : std::string("(null)")));
}

// The common batch upload: 3DES under the session key, Latin-1, gzip, Latin-1 text, percent-escape,
// synchronous POST. True only when the exchange completed with a 2xx status: a refused or lost batch
// stays in the cache. A batch that cannot be encrypted is not sent.
bool batchUpload(const char* path, const char* version, const std::string& lines, const char* replyName,
                 bool logError) {
    auto& session = UedApplicationData::getInstance();
    const std::string cipher = UXTripleDES::TripleDES(lines, UXTripleDES::kEncrypt, session.key().value_or(""));
    if (cipher.empty()) {
        UXLogger::message("batch encryption failed, records kept");
        return false;
    }
    const auto packed = platform::gzipCompress(platform::Data(cipher.begin(), cipher.end()));
    if (!packed) return false;
    const std::string body = "pid=" + appId() + "&v=" + version + "&batch=1&t=" + UXDateUtil::getCurrentTimeMillis() +
                             "&sid=" + session.sessionId().value_or("") + "&data=" + escapeData(latin1Text(*packed)) +
                             "&SDKVersion=" + UXDeviceUtil::getSDKVersion();
    std::optional<platform::http::Response> response;
    std::optional<platform::Error> error;
    const auto reply = platform::URLConnection::sendSynchronousRequest(post(path, body), &response, &error);
    if (reply) logReply(*reply, replyName);
    if (error) {
        if (logError) UXLogger::message("error:" + error->localizedDescription());
        return false;
    }
    return response && response->status >= 200 && response->status < 300;
}

std::string codeText(const platform::Value& code) { return code.isNull() ? std::string("(null)") : code.toText(); }

void handleSessionReply(const std::optional<platform::http::Response>&, const platform::Data& data,
                        const std::optional<platform::Error>& error) {
    struct Answered {
        ~Answered() { ++gHandshakesAnswered; }
    } answered;
    if (error) {
        UXLogger::message("error:" + error->localizedDescription());
        ApplicationUtil::stopUXRunLoop();
        return;
    }
    if (data.empty()) {
        UXLogger::message("getSession return data is null");
        ApplicationUtil::stopUXRunLoop();
        return;
    }
    const auto json = platform::Value::fromJson(std::string(data.begin(), data.end()));
    if (json) UXLogger::debug("-[ApiManager getSession] [Line 0] getSession return:" + json->describe());
    const platform::Value code = json && json->isDictionary() ? (*json)["code"] : platform::Value();
    const auto sessionId = json ? (*json)["sessionid"].asText() : std::nullopt;
    const auto key = json ? (*json)["key"].asText() : std::nullopt;
    if (codeText(code) != "0" || !sessionId || !key) {
        ApplicationUtil::stopUXRunLoop();
        UXLogger::message("get session return :" + codeText(code));
        return;
    }
    auto& session = UedApplicationData::getInstance();
    session.setDataUploadStrategy((*json)["dataUploadStrategy"].toText());
    session.setKey(*key);
    session.setSessionId(*sessionId);
    ApplicationUtil::setIsUxRunning(true);
    UxUncaughtExceptionHandler::updateSessionFacts();
    platform::DispatchQueue::global()->async([] {
        ExceptionDao dao;
        dao.uploadAllExceptionRecord();
    });
}

std::string firstStartPath() { return platform::fs::join(platform::Sandbox::documents(), "firstStart.plist"); }

// The installation identity, made and written on first use.
void loadInstallationIdentity() {
    auto& session = UedApplicationData::getInstance();
    const auto stored = platform::plist::readFile(firstStartPath());
    platform::Dictionary identity;
    if (stored && stored->isDictionary()) {
        identity = stored->dictionary();
    } else {
        const std::string imei = UXDeviceUtil::getImei();
        const std::string apmid = UXDeviceUtil::getApmid(imei);
        identity.set("imei", imei);
        identity.set("mac", UXDeviceUtil::getMac().value_or(""));
        identity.set("apmid", apmid);
        identity.set("createTime", UXDateUtil::getCreateTime());
        platform::fs::createDirectory(platform::Sandbox::documents(), true);
        platform::fs::writeAtomically(firstStartPath(), platform::plist::serialize(platform::Value(identity)));
    }
    session.setImei(identity.at("imei").asText());
    session.setMac(identity.at("mac").asText());
    session.setApmid(identity.at("apmid").asText());
    session.setCreateTime(identity.at("createTime").asText());
}

template <class Record>
void setDeviceFacts(Record& r) {
    r.osVersion = UXDeviceUtil::getOsVersion();
    r.osType = UXDeviceUtil::getOsType();
    r.brand = UXDeviceUtil::getBrand();
    r.deviceName = UXDeviceUtil::getDeviceName();
    r.phoneNum = UXDeviceUtil::getPhoneNum();
    r.imsi = UXDeviceUtil::getImsi();
    r._operator = UXDeviceUtil::getOperator();
    r.imeiMac = UXDeviceUtil::getImeiMac();
}

template <class Record>
void setLoadFacts(Record& r) {
    r.freeMemory = UXDeviceUtil::getFreeMemory();
    r.totalMemory = UXDeviceUtil::getTotalMemory();
    r.processMemory = UXDeviceUtil::getProcessMemory();
    r.processCpu = UXDeviceUtil::getProcessCpu();
    r.totalCpu = UXDeviceUtil::getTotalCpu();
}

template <class Record>
void setLocationFacts(Record& r) {
    r.latitude = UXLocationUtil::getLatitude();
    r.longitude = UXLocationUtil::getLongitude();
    r.coordinate = UXLocationUtil::getCoordinate();
    r.province = UXLocationUtil::getProvince();
    r.city = UXLocationUtil::getCity();
    r.country = UXLocationUtil::getCountry();
    r.county = UXLocationUtil::getCounty();
}

template <class Record>
void setIdentityFacts(Record& r) {
    auto& session = UedApplicationData::getInstance();
    r.imei = session.imei();
    r.mac = session.mac();
    r.apmid = session.apmid();
    r.createTime = session.createTime();
}

template <class Record>
void setSignOnFacts(Record& r) {
    r.eVeltocnAppKey = UXEVeltoUtil::getEVeltocnAppKey();
    r.eVeltocnUserName = UXEVeltoUtil::getEVeltocnUserName();
    r.eVeltocnUserId = UXEVeltoUtil::getEVeltocnUserId();
    r.eVeltocnOpenId = UXEVeltoUtil::getEVeltocnOpenId();
}

}  // namespace

std::string ApiManager::collectorUrl() {
    {
        std::lock_guard lock(gUrlMutex);
        if (!gCollectorUrl.empty()) return gCollectorUrl;
    }
    return platform::Bundle::main().objectForInfoDictionaryKey("UXCollectorURL").toText();
}

void ApiManager::setCollectorUrl(std::string url) {
    std::lock_guard lock(gUrlMutex);
    gCollectorUrl = std::move(url);
}

int ApiManager::handshakesSent() { return gHandshakesSent.load(); }
int ApiManager::handshakesAnswered() { return gHandshakesAnswered.load(); }

UserBehavior ApiManager::sessionRecord() {
    UserBehavior r;
    setDeviceFacts(r);
    r.screenResolution = UXDeviceUtil::getScreenResolution();
    r.netType = UXDeviceUtil::getNetType();
    setLoadFacts(r);
    r.battery = UXDeviceUtil::getBattery();
    r.appVersion = ApplicationUtil::getAppVersion();
    r.appChannel = ApplicationUtil::getAppChannel();
    r.productId = ApplicationUtil::getAppId();
    r.operaTime = UXDateUtil::getOperaTime();
    setLocationFacts(r);
    setIdentityFacts(r);
    setSignOnFacts(r);
    return r;
}

void ApiManager::getSession() {
    loadInstallationIdentity();
    const std::string line = sessionRecord().description();
    const platform::Data publicKey = XBase64::dataFromBase64String(ApplicationUtil::getAppKey().value_or(""));
    const auto cipher = UXRsaKeyWrapper::encrypt(platform::Data(line.begin(), line.end()), publicKey);
    if (!cipher) {
        // Nothing readable can be sent without the collector's key.
        UXLogger::message("getSession: the product key holds no usable public key");
        ApplicationUtil::stopUXRunLoop();
        return;
    }
    const std::string body = "pid=" + appId() + "&v=v1.2&batch=0&t=" + UXDateUtil::getCurrentTimeMillis() +
                             "&data=" + escapeData(XBase64::base64EncodedString(*cipher)) +
                             "&SDKVersion=" + UXDeviceUtil::getSDKVersion();
    ++gHandshakesSent;
    platform::URLConnection::sendAsynchronousRequest(post("/api/appReportRest/getSession", body),
                                                     std::make_shared<platform::OperationQueue>(), handleSessionReply);
}

UserBehavior ApiManager::upUB(const UXText& pageMark, const UXText& prePageMark, double enterTime, double leaveTime) {
    auto& session = UedApplicationData::getInstance();
    UserBehavior r;
    r.pageMark = UXStringUtil::getString(pageMark, "");
    r.prePageMark = UXStringUtil::getString(prePageMark, "");
    r.sessionId = session.sessionId();
    r.enterTime = UXDateUtil::formatTime(enterTime);
    r.leaveTime = UXDateUtil::formatTime(leaveTime);
    double seconds = enterTime == 0 || leaveTime == 0 ? 0 : leaveTime - enterTime;
    if (seconds < 0) seconds = 0;
    r.totalTime = prePageMark ? std::to_string(static_cast<long>(seconds)) : std::string("0");
    setDeviceFacts(r);
    r.appVersion = ApplicationUtil::getAppVersion();
    r.screenResolution = UXDeviceUtil::getScreenResolution();
    r.screenSize = UXDeviceUtil::getScreenSize();
    r.operaTime = r.enterTime;
    r.netType = UXDeviceUtil::getNetType();
    r.appChannel = ApplicationUtil::getAppChannel();
    r.productId = ApplicationUtil::getAppId();
    setLoadFacts(r);
    r.battery = UXDeviceUtil::getBattery();
    setIdentityFacts(r);
    setLocationFacts(r);
    r.userId = session.userId();
    setSignOnFacts(r);
    return r;
}

AppException ApiManager::exceptionRecord(const UXException& exception) {
    auto& session = UedApplicationData::getInstance();
    AppException r;
    r.exceptionMsg = ExceptionUtil::getExceptionMsg(&exception);
    r.stackTrace = ExceptionUtil::getStackTrace(&exception);
    r.exceptionLine = std::string();
    setDeviceFacts(r);
    r.appVersion = ApplicationUtil::getAppVersion();
    r.screenResolution = UXDeviceUtil::getScreenResolution();
    r.operaTime = UXDateUtil::getOperaTime();
    r.netType = UXDeviceUtil::getNetType();
    r.appChannel = ApplicationUtil::getAppChannel();
    r.productId = ApplicationUtil::getAppId();
    setLoadFacts(r);
    r.latitude = UXLocationUtil::getLatitude();
    r.longitude = UXLocationUtil::getLongitude();
    r.pageMark = session.pageMark();
    r.pageName = session.pageName();
    r.userId = session.userId();
    setIdentityFacts(r);
    setSignOnFacts(r);
    return r;
}

void ApiManager::upException(const UXException* exception, const void*, const void*) {
    if (!exception) return;
    ExceptionDao dao;
    dao.insertExceptionRecord(exceptionRecord(*exception).description());
}

CustomEvent ApiManager::upCustomEvent(const UXText& eventId, const platform::Dictionary* properties,
                                      const UXText& startTime, const UXText& endTime) {
    auto& session = UedApplicationData::getInstance();
    const platform::Dictionary props = UXCollectionUtil::isDictionaryEmpty(properties) ? platform::Dictionary() : *properties;
    CustomEvent r;
    r.productId = ApplicationUtil::getAppId();
    r.osType = UXDeviceUtil::getOsType();
    r.version = ApplicationUtil::getAppVersion();
    r.channel = ApplicationUtil::getAppChannel();
    r.apmid = session.apmid();
    r.sid = session.sessionId();
    r.eventId = eventId;
    r.startTime = startTime;
    r.endTime = endTime;
    r.eventTime = UXDateUtil::getTotalTimeForCustomEventFrom(startTime.value_or(""), endTime.value_or(""));
    r.paraList = platform::Value(props).toJson(true);
    r.mac = session.mac();
    r.imei = session.imei();
    r.createTime = session.createTime();
    return r;
}

UXHttpModel UXHttpUtil::upHttpWithUrl(UXText url, UXText httpBodyLength, UXText httpMethod, UXText timeoutInterval,
                                      UXText statusCode, UXText responseHeader, UXText responseBodyLength, UXText error,
                                      UXText totalTime) {
    auto& session = UedApplicationData::getInstance();
    UXHttpModel r;
    r.url = std::move(url);
    r.httpBodyLength = std::move(httpBodyLength);
    r.httpMethod = std::move(httpMethod);
    r.timeoutInterval = std::move(timeoutInterval);
    r.statusCode = std::move(statusCode);
    r.responseHeader = std::move(responseHeader);
    r.responseBodyLength = std::move(responseBodyLength);
    r.error = std::move(error);
    r.totalTime = std::move(totalTime);
    r.operaTime = UXDateUtil::getOperaTime();
    r.appChannel = ApplicationUtil::getAppChannel();
    r.productId = ApplicationUtil::getAppId();
    r.imeiMac = UXDeviceUtil::getImeiMac();
    r.userId = session.userId();
    r.apmid = session.apmid();
    r.createTime = session.createTime();
    r.sessionId = session.sessionId();
    r.osType = UXDeviceUtil::getOsType();
    r.osVersion = UXDeviceUtil::getOsVersion();
    r.appVersion = ApplicationUtil::getAppVersion();
    r.imei = session.imei();
    r.mac = session.mac();
    r.imsi = UXDeviceUtil::getImsi();
    r.ip = std::string();
    r.netType = UXDeviceUtil::getNetType();
    r._operator = UXDeviceUtil::getOperator();
    r.country = UXLocationUtil::getCountry();
    r.province = UXLocationUtil::getProvince();
    r.city = UXLocationUtil::getCity();
    r.county = UXLocationUtil::getCounty();
    r.phoneNum = UXDeviceUtil::getPhoneNum();
    r.brand = UXDeviceUtil::getBrand();
    r.deviceName = UXDeviceUtil::getDeviceName();
    r.screenResolution = UXDeviceUtil::getScreenResolution();
    setSignOnFacts(r);
    return r;
}

bool UXHttpUtil::upHttpSyncBatch(const std::string& lines) {
    return batchUpload("/api/appReportRest/httpRecord", "v1.3", lines, "http", false);
}

bool UBUtil::upUBSyncBatch(const std::string& lines) {
    return batchUpload("/api/appReportRest/userBehavior", "v1.2", lines, "upUB", true);
}

bool UBUtil::upUBSync(const std::string& line) {
    auto& session = UedApplicationData::getInstance();
    const std::string cipher = UXTripleDES::TripleDES(line, UXTripleDES::kEncrypt, session.key().value_or(""));
    if (cipher.empty()) return false;
    const std::string body = "pid=" + appId() + "&v=v1.2&batch=0&t=" + UXDateUtil::getCurrentTimeMillis() +
                             "&sid=" + session.sessionId().value_or("") + "&data=" + escapeData(cipher) +
                             "&SDKVersion=" + UXDeviceUtil::getSDKVersion();
    std::optional<platform::http::Response> response;
    std::optional<platform::Error> error;
    const auto reply =
        platform::URLConnection::sendSynchronousRequest(post("/api/appReportRest/userBehavior", body), &response, &error);
    if (reply) logReply(*reply, "upUB single");
    if (error) {
        UXLogger::message("error:" + error->localizedDescription());
        return false;
    }
    return response && response->status >= 200 && response->status < 300;
}

bool UEUtil::upUESyncBatch(const std::string& lines) {
    return batchUpload("/api/appReportRest/userEvent", "v1.2", lines, "upUE", false);
}

bool CustomEventUtil::upCustomEventSyncBatch(const std::string& lines) {
    return batchUpload("/api/appReportRest/customEvent", "v1.2", lines, "customEvent", false);
}

bool ExceptionUtil::upExceptionSyncBatch(const std::string& lines) {
    return batchUpload("/api/appReportRest/errorReport", "v1.2", lines, "exception", false);
}

std::string ExceptionUtil::getExceptionMsg(const UXException* exception) { return exception ? exception->reason : ""; }

std::string ExceptionUtil::getexceptionLine(const UXText& a, const UXText& b, const UXText& c) {
    if (!a || !b || !c) return {};
    return *b + "-" + *c;
}

std::string ExceptionUtil::getStackTrace(const UXException* exception) {
    if (!exception) return {};
    const auto frames =
        exception->callStackSymbols.empty() ? UxUncaughtExceptionHandler::backtrace() : exception->callStackSymbols;
    std::string text;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (i) text += "[apmdnt]";
        text += frames[i];
    }
    text += "[apmdnt][apmdnt][apmdnt]";
    text += "dSYM UUID:" + UxUncaughtExceptionHandler::getBinaryUuid().value_or("") + "[apmdnt]";
    text += "CPU Type:" + UxUncaughtExceptionHandler::getCpuArch().value_or("") + "[apmdnt]";
    text += "Slide Address:" + UxUncaughtExceptionHandler::getSlideAddress().value_or("") + "[apmdnt]";
    text += "Binary Image:" + UxUncaughtExceptionHandler::getImageName().value_or("") + "[apmdnt]";
    text += "Base Address:" + UxUncaughtExceptionHandler::getImageBaseAddress().value_or("");
    return text;
}
