// What the agent gathers between two harvests: the harvest data with its data token and its three
// locked collections (activities, custom events, HTTP exchanges), the harvestable record family with
// its field checks and array forms, and the information records with their stored dictionary forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "ux/Harvester/UXHarvestAware.h"
#include "ux/Utilities/UXStringUtil.h"

class UXHarvestable {
public:
    explicit UXHarvestable(std::int32_t type = 0) : type_(type) {}
    virtual ~UXHarvestable() = default;
    std::int32_t type() const { return type_; }
    // The array form; the base has none (null).
    virtual platform::Value JSONObject() const { return {}; }

    // Raise NSInvalidArgumentException: "Missing Harvestable Field." for a missing or empty text,
    // "Nil field in Harvestable object" for a missing object.
    static void notEmpty(const UXText& text);
    static void notNull(const void* object);
    static std::string optional(const UXText& text) { return text.value_or(""); }

private:
    std::int32_t type_;
};

class UXHarvestableArray : public UXHarvestable {
public:
    UXHarvestableArray() : UXHarvestable(1) {}
};

class UXTraceSegment : public UXHarvestableArray {
public:
    UXText segmentType;
};

class UXTimedTraceSegment : public UXTraceSegment {
public:
    std::int64_t startTime = 0;
    std::int64_t endTime = 0;
    UXText name;
};

// One completed activity trace: the source of one page visit.
class UXHarvestableActivity : public UXTimedTraceSegment {
public:
    UXHarvestableActivity() { segmentType = "Activity"; }
    platform::Value JSONObject() const override;
    // "name:%@ ---> lastActivityName:%@ ----> completeTime:%f  ----> lastCompleteTime:%f ".
    std::string description() const;

    std::vector<std::shared_ptr<UXTraceSegment>> childSegments;
    std::uint64_t sendAttempts = 0;
    platform::Array lastActivityStamp;
    UXText lastActivityName;
    double completeTime = 0;       // seconds since 1970
    double lastCompleteTime = 0;   // seconds since 1970
};

class UXHarvestableVitals : public UXTraceSegment {
public:
    UXHarvestableVitals(platform::Dictionary cpu, platform::Dictionary memory);
    platform::Value JSONObject() const override;
    // [[key, value], ...] in the dictionary's key order.
    static platform::Array dictionaryToTuple(const platform::Dictionary& dictionary);

    platform::Dictionary cpuVitals;
    platform::Dictionary memoryVitals;
};

// The activities completed since the last harvest, in order; a harvest listener of the harvester.
class UXActivityTraces : public UXHarvestableArray, public UXHarvestAware {
public:
    void addActivityTraces(std::shared_ptr<UXHarvestableActivity> activity);
    std::vector<std::shared_ptr<UXHarvestableActivity>> activityTraces() const;
    std::size_t count() const;
    void clear();
    // Removes just these (the ones a harvest took), keeping any added since.
    void removeActivityTraces(const std::vector<std::shared_ptr<UXHarvestableActivity>>& taken);
    // Ageing: each preparation counts an attempt and drops entries older than the configuration's
    // maximum age or past its maximum attempts; an error drops those at the maximum.
    void onHarvestBefore() override;
    void onHarvestError() override;
    std::string harvestAwareClassName() const override { return "UXActivityTraces"; }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<UXHarvestableActivity>> activities_;
};

class UXHarvestableCustomEvent : public UXHarvestableArray {
public:
    UXHarvestableCustomEvent(UXText eventId, platform::Dictionary properties, UXText startTime, UXText endTime)
        : eventId(std::move(eventId)), properties(std::move(properties)), startTime(std::move(startTime)),
          endTime(std::move(endTime)) {}
    UXText eventId;
    platform::Dictionary properties;
    UXText startTime, endTime;
};

class UXHarvestableHttpTransaction : public UXHarvestableArray {
public:
    UXHarvestableHttpTransaction(UXText url, UXText httpBodyLength, UXText httpMethod, UXText timeoutInterval,
                                 UXText statusCode, UXText responseHeader, UXText responseBodyLength, UXText error,
                                 UXText totalTime)
        : url(std::move(url)), httpBodyLength(std::move(httpBodyLength)), httpMethod(std::move(httpMethod)),
          timeoutInterval(std::move(timeoutInterval)), statusCode(std::move(statusCode)),
          responseHeader(std::move(responseHeader)), responseBodyLength(std::move(responseBodyLength)),
          error(std::move(error)), totalTime(std::move(totalTime)) {}
    UXText url, httpBodyLength, httpMethod, timeoutInterval, statusCode, responseHeader, responseBodyLength, error,
        totalTime;
};

// A list in arrival order, appended to and emptied under its own lock.
template <class Item>
class UXHarvestableList : public UXHarvestableArray {
public:
    void add(std::shared_ptr<Item> item) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
    }
    std::vector<std::shared_ptr<Item>> items() const {
        std::lock_guard lock(mutex_);
        return items_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        items_.clear();
    }
    // Removes just these, keeping any added since they were read.
    void remove(const std::vector<std::shared_ptr<Item>>& taken) {
        std::lock_guard lock(mutex_);
        std::erase_if(items_, [&](const auto& item) {
            for (const auto& t : taken)
                if (t == item) return true;
            return false;
        });
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Item>> items_;
};

class UXHarvestableCustomEvents : public UXHarvestableList<UXHarvestableCustomEvent> {
public:
    void addHarvestableCustomEvent(std::shared_ptr<UXHarvestableCustomEvent> event) { add(std::move(event)); }
    std::vector<std::shared_ptr<UXHarvestableCustomEvent>> harvestableCustomEvents() const { return items(); }
};

class UXHarvestableHttpTransactions : public UXHarvestableList<UXHarvestableHttpTransaction> {
public:
    void addHarvestableHttpTransaction(std::shared_ptr<UXHarvestableHttpTransaction> t) { add(std::move(t)); }
    std::vector<std::shared_ptr<UXHarvestableHttpTransaction>> harvestableHttpTransactions() const { return items(); }
};

class UXDataToken : public UXHarvestableArray {
public:
    UXDataToken() = default;
    UXDataToken(std::int64_t account, std::int64_t agent) : accountId(account), agentId(agent) {}
    bool isValid() const { return accountId >= 1 && agentId > 0; }
    platform::Value JSONObject() const override { return platform::Array{accountId, agentId}; }
    bool operator==(const UXDataToken& other) const { return accountId == other.accountId && agentId == other.agentId; }
    std::uint64_t hash() const { return static_cast<std::uint64_t>(accountId | agentId); }

    std::int64_t accountId = 0;
    std::int64_t agentId = 0;
};

class UXApplicationInformation : public UXHarvestableArray {
public:
    UXApplicationInformation() = default;
    UXApplicationInformation(UXText name, UXText version, UXText bundle)
        : appName(std::move(name)), appVersion(std::move(version)), bundleId(std::move(bundle)) {}
    static UXApplicationInformation initWithDictionary(const platform::Dictionary& dictionary);
    platform::Dictionary asDictionary() const;
    // Raises when a field is missing or empty.
    platform::Value JSONObject() const override;
    bool operator==(const UXApplicationInformation& other) const;
    std::size_t hash() const;

    UXText appName, appVersion, appBuild, bundleId;
};

class UXDeviceInformation : public UXHarvestableArray {
public:
    static UXDeviceInformation initWithDictionary(const platform::Dictionary& dictionary);
    // Nothing is stored of the device: an empty dictionary.
    platform::Dictionary asDictionary() const { return {}; }
    // Raises when a required field is missing or empty.
    platform::Value JSONObject() const override;
    bool operator==(const UXDeviceInformation& other) const;
    std::size_t hash() const;

    UXText osName, osVersion, model, agentName, agentVersion, deviceId, countryCode, regionCode, manufacturer;
    platform::Dictionary misc;
};

class UXConnectInformation : public UXHarvestableArray {
public:
    static UXConnectInformation initWithDictionary(const platform::Dictionary& dictionary);
    platform::Dictionary asDictionary() const;
    // Raises when a record is missing or incomplete.
    platform::Value JSONObject() const override;
    // The ten identifying values joined by ",".
    std::string toApplicationIdentifier() const;
    bool operator==(const UXConnectInformation& other) const;
    std::size_t hash() const;

    std::shared_ptr<UXApplicationInformation> applicationInformation;
    std::shared_ptr<UXDeviceInformation> deviceInformation;
};

// Created by the harvester; its activity collection is registered as a harvest listener for the
// harvest data's life. Additions from other threads hold lock() around the collection's own lock.
class UXHarvestData : public UXHarvestableArray {
public:
    UXHarvestData();
    ~UXHarvestData() override;
    UXHarvestData(const UXHarvestData&) = delete;
    UXHarvestData& operator=(const UXHarvestData&) = delete;

    // Empties the three collections; the data token stays.
    void clear();
    // [token, device, harvestTimeDelta, activities]; absent parts are null.
    platform::Value JSONObject() const override;
    void addMetrics(const platform::Value&) {}

    std::recursive_mutex& lock() { return lock_; }
    UXDataToken dataToken() const;
    void setDataToken(UXDataToken token);
    std::shared_ptr<UXDeviceInformation> deviceInformation;
    std::int64_t harvestTimeDelta = 0;
    platform::Dictionary analyticsAttributes;
    const std::shared_ptr<UXActivityTraces>& activityTraces() const { return activityTraces_; }
    UXHarvestableCustomEvents& harvestableCustomEvents() { return customEvents_; }
    UXHarvestableHttpTransactions& harvestableHttpTransactions() { return httpTransactions_; }

private:
    std::recursive_mutex lock_;
    mutable std::mutex tokenMutex_;
    UXDataToken dataToken_;
    std::shared_ptr<UXActivityTraces> activityTraces_;
    UXHarvestableCustomEvents customEvents_;
    UXHarvestableHttpTransactions httpTransactions_;
};
