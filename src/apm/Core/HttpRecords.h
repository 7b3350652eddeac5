// What the performance agent holds until a harvest: HTTP transactions, HTTP errors, the network
// situation of each, and the record store that decides what it keeps.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

class WebViewInfo;

class NetStatus {
public:
    // Carrier and the network status text stored under "VigilnetStatus" at the moment.
    NetStatus();
    // The mobile country code of the SIM's provider now, or "Unknow".
    std::string getCarrier() const;
    void setCarrier(std::string carrier) { carrier_ = std::move(carrier); }
    const std::optional<std::string>& info() const { return info_; }
    void setInfo(std::optional<std::string> info) { info_ = std::move(info); }
    std::string description() const;

private:
    std::string carrier_;
    std::optional<std::string> info_;
};

// Seconds since the record's creation on the platform clock, and its expiry against the current
// harvest configuration's reportMaxTransactionAge.
class AgedRecord {
public:
    AgedRecord();
    double createTime() const { return createTime_; }
    void setCreateTime(double seconds) { createTime_ = seconds; }
    bool isExpired() const;

private:
    double createTime_;
};

class HttpTransaction : public AgedRecord {
public:
    std::string url;
    std::string carrier;
    double totalTime = 0;
    std::int64_t statusCode = 0;
    std::int64_t errorCode = 0;
    std::int64_t sentBytes = 0;
    std::int64_t receivedBytes = 0;
    std::string appData;
    std::shared_ptr<NetStatus> netStatus;

    static std::optional<std::string> getTranStr(const std::shared_ptr<HttpTransaction>& record);
    static std::optional<std::string> getTranStr(const std::shared_ptr<HttpTransaction>& record, const std::string& carrier);
    static std::optional<std::string> getHttpTransStr(const std::vector<std::shared_ptr<HttpTransaction>>& records);
    static std::shared_ptr<HttpTransaction> getHttpTransWithURL(const std::string& url, std::int64_t received,
                                                                std::int64_t sent, double totalTime, std::int64_t errorCode);
    std::string description() const;
};

class HttpError : public AgedRecord {
public:
    std::string url;
    std::int64_t statusCode = 0;
    std::int32_t errorTimes = 1;
    std::optional<std::string> responseBody;
    std::optional<std::string> responseBodyEncoded;
    std::optional<std::string> stackInfo;
    std::optional<platform::Dictionary> customParam;
    std::shared_ptr<NetStatus> netStatus;
    std::string appData;

    static std::optional<std::string> getErrStr(const std::shared_ptr<HttpError>& record);
    static std::optional<std::string> getHttpErrsStr(const std::vector<std::shared_ptr<HttpError>>& records);
    // A record for an answer: `responseBody` cut to the body limit in characters, and the upper-case
    // hexadecimal of that cut body.
    static std::shared_ptr<HttpError> getHttpErrs(const std::string& url, std::int64_t statusCode,
                                                  const std::string& body);
    std::string getNetStatusJsonStr() const;
    std::string description() const;
};

// The record store. Every change runs on the agent's working queue; a record is dropped when the
// agent is disabled (no working queue) or the store refuses it.
class DataHarvester {
public:
    void addHttpTransaction(const std::shared_ptr<HttpTransaction>& record);
    void addHttpError(const std::shared_ptr<HttpError>& record);
    void addWebViewInfo(const std::shared_ptr<WebViewInfo>& record);
    bool canAddHttpTransaction() const;
    bool canAddHttpError() const;

    // Copies, taken under the store's lock.
    std::vector<std::shared_ptr<HttpTransaction>> httpTransDatas() const;
    std::vector<std::shared_ptr<HttpError>> httpErrorDatas() const;
    std::vector<std::shared_ptr<WebViewInfo>> webViewInfo() const;
    void setHttpTransDatas(std::vector<std::shared_ptr<HttpTransaction>> list);
    void setHttpErrorDatas(std::vector<std::shared_ptr<HttpError>> list);
    void setWebViewInfo(std::vector<std::shared_ptr<WebViewInfo>> list);

    // Removes exactly these records (by identity) from the lists.
    void removeRecords(const std::vector<std::shared_ptr<HttpTransaction>>& transactions,
                       const std::vector<std::shared_ptr<HttpError>>& errors,
                       const std::vector<std::shared_ptr<WebViewInfo>>& pages);

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<HttpTransaction>> transactions_;
    std::vector<std::shared_ptr<HttpError>> errors_;
    std::vector<std::shared_ptr<WebViewInfo>> pages_;
};
