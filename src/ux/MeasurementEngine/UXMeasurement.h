// The measurement engine: producers collect measurements by type, consumers register for a type (7:
// any), a broadcast drains every producer and hands each consumer its measurements. The registry
// UXMeasurements holds the process's one engine, with the activity-trace producer and creator, and
// starts and stops it together with the task queue.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "ux/Harvester/UXHarvestAware.h"
#include "ux/Utilities/UXRaise.h"

class UXActivityTrace;
class UXInteractionDataStamp;
class UXTrace;

// Raised by measurements for a broken type or a change after finish.
class UXMeasurementException : public UXRaisedException {
public:
    using UXRaisedException::UXRaisedException;
};

class UXMeasurement {
public:
    static constexpr std::int32_t kAny = 7;
    static constexpr std::int32_t kActivityTrace = 4;

    explicit UXMeasurement(std::int32_t type);
    virtual ~UXMeasurement() = default;

    std::int32_t type() const { return type_; }
    void setType(std::int32_t type);
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    double startTime() const { return startTime_; }
    void setStartTime(double time);
    double endTime() const { return endTime_; }
    void setEndTime(double time);
    bool isInstantaneous() const { return endTime_ == 0; }
    void finish();
    bool isFinished() const { return finished_; }
    void throwIfFinished() const;

private:
    std::int32_t type_;
    std::string name_;
    double startTime_ = 0, endTime_ = 0;
    bool finished_ = false;
};

// Measurements by type, each list in production order without repeats.
using UXMeasurementDictionary = std::map<std::int32_t, std::vector<std::shared_ptr<UXMeasurement>>>;

class UXMeasurementProducer {
public:
    explicit UXMeasurementProducer(std::int32_t type) : measurementType_(type) {}
    virtual ~UXMeasurementProducer() = default;
    std::int32_t measurementType() const { return measurementType_; }
    void produceMeasurement(const std::shared_ptr<UXMeasurement>& measurement);
    void produceMeasurements(const UXMeasurementDictionary& measurements);
    UXMeasurementDictionary drainMeasurements();

private:
    std::int32_t measurementType_;
    std::mutex mutex_;
    UXMeasurementDictionary produced_;
};

class UXMeasurementConsumer {
public:
    explicit UXMeasurementConsumer(std::int32_t type) : measurementType_(type) {}
    virtual ~UXMeasurementConsumer() = default;
    std::int32_t measurementType() const { return measurementType_; }
    virtual void consumeMeasurement(const std::shared_ptr<UXMeasurement>&) {}
    virtual void consumeMeasurements(const UXMeasurementDictionary& measurements);

private:
    std::int32_t measurementType_;
};

class UXMeasurementPool : public UXMeasurementProducer, public std::enable_shared_from_this<UXMeasurementPool> {
public:
    UXMeasurementPool();
    // Registers the pool as a producer of itself (after construction, with a shared owner).
    void registerItself();
    void shutdown();
    void addMeasurementProducer(const std::shared_ptr<UXMeasurementProducer>& producer);
    void removeMeasurementProducer(const std::shared_ptr<UXMeasurementProducer>& producer);
    void addMeasurementConsumer(const std::shared_ptr<UXMeasurementConsumer>& consumer);
    void removeMeasurementConsumer(const std::shared_ptr<UXMeasurementConsumer>& consumer);
    void broadcastMeasurements();
    void consumeMeasurement(const std::shared_ptr<UXMeasurement>& measurement);
    static void combineMeasurementDictionary(UXMeasurementDictionary& into, const UXMeasurementDictionary& from);
    const std::string& identifier() const { return identifier_; }

private:
    std::string identifier_;
    std::recursive_mutex producersMutex_, consumersMutex_;
    std::map<std::int32_t, std::vector<std::shared_ptr<UXMeasurementProducer>>> producers_;
    std::map<std::int32_t, std::vector<std::shared_ptr<UXMeasurementConsumer>>> consumers_;
    bool shouldAcceptMeasurements_ = true;
};

class UXActivityTraceMeasurement : public UXMeasurement {
public:
    explicit UXActivityTraceMeasurement(const UXActivityTrace& trace);
    std::string traceName;
    std::shared_ptr<UXTrace> rootTrace;
    std::shared_ptr<UXInteractionDataStamp> lastActivity;
    platform::Dictionary cpuVitals, memoryVitals;   // as the completed activity left them
    double completeTime = 0, lastCompleteTime = 0;
};

class UXActivityTraceMeasurementProducer : public UXMeasurementProducer {
public:
    UXActivityTraceMeasurementProducer() : UXMeasurementProducer(UXMeasurement::kActivityTrace) {}
    // Refused: this producer has one type.
    static void initWithType(std::int32_t type);
    void produceMeasurementWithTrace(const std::shared_ptr<UXActivityTrace>& trace);
};

// Turns activity-trace measurements into harvestable activities for the harvest data.
class UXActivityTraceMeasurementCreator : public UXMeasurementConsumer {
public:
    UXActivityTraceMeasurementCreator() : UXMeasurementConsumer(UXMeasurement::kActivityTrace) {}
    void consumeMeasurement(const std::shared_ptr<UXMeasurement>& measurement) override;
};

class UXMeasurementEngine : public UXHarvestAware {
public:
    UXMeasurementEngine();
    ~UXMeasurementEngine() override;
    void addMeasurementProducer(const std::shared_ptr<UXMeasurementProducer>& p) { rootMeasurementPool->addMeasurementProducer(p); }
    void removeMeasurementProducer(const std::shared_ptr<UXMeasurementProducer>& p) { rootMeasurementPool->removeMeasurementProducer(p); }
    void addMeasurementConsumer(const std::shared_ptr<UXMeasurementConsumer>& c) { rootMeasurementPool->addMeasurementConsumer(c); }
    void removeMeasurementConsumer(const std::shared_ptr<UXMeasurementConsumer>& c) { rootMeasurementPool->removeMeasurementConsumer(c); }
    void broadcastMeasurements() { rootMeasurementPool->broadcastMeasurements(); }
    void onHarvestBefore() override;
    std::string harvestAwareClassName() const override { return "UXMeasurementEngine"; }

    std::shared_ptr<UXMeasurementPool> rootMeasurementPool;
    std::shared_ptr<UXActivityTraceMeasurementProducer> activityTraceMeasurementProducer;
    std::shared_ptr<UXActivityTraceMeasurementCreator> activityTraceMeasurementCreator;
};

class UXMeasurements {
public:
    static std::shared_ptr<UXMeasurementEngine> engine();
    static void initializeMeasurements();
    static void shutdown();
    static void recordActivityTrace(const std::shared_ptr<UXActivityTrace>& trace);
    static void broadcastMeasurements();
    static void process();
    static void addMeasurementConsumer(const std::shared_ptr<UXMeasurementConsumer>& consumer);
    static void removeMeasurementConsumer(const std::shared_ptr<UXMeasurementConsumer>& consumer);
    static void addMeasurementProducer(const std::shared_ptr<UXMeasurementProducer>& producer);
    static void removeMeasurementProducer(const std::shared_ptr<UXMeasurementProducer>& producer);
    static std::shared_ptr<UXActivityTraceMeasurementProducer> activityTraceMeasurementProducer();
    static void setBroadcastNewMeasurements(bool broadcast);
    static bool broadcastNewMeasurements();
    // Engines made so far and process() calls (the host, tests).
    static int enginesCreated();
    static int processCount();
};
