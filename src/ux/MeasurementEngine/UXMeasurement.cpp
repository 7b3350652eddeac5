#include "ux/MeasurementEngine/UXMeasurement.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <stdexcept>

#include "platform/foundation/named_lock.h"
#include "platform/crypto/crypto.h"
#include "ux/Harvester/UXHarvestController.h"
#include "ux/Harvester/UXHarvestable.h"
#include "ux/MeasurementEngine/UXTaskQueue.h"
#include "ux/Trace/UXActivityTrace.h"
#include "ux/UxUncaughtExceptionHandler.h"
#include "ux/Utilities/UXLogger.h"

namespace {

constexpr const char* kTypeError = "MeasurementTypeConsistencyError";
constexpr const char* kFinishedError = "FinishedMeasurementEditedException";

void engineLog(int level, int line, const char* method, const std::string& message) {
    UXLogger::log(level, "UXMeasurement.cpp", line, method, message);
}

void appendOnce(std::vector<std::shared_ptr<UXMeasurement>>& list, const std::shared_ptr<UXMeasurement>& m) {
    if (std::find(list.begin(), list.end(), m) == list.end()) list.push_back(m);
}

struct MeasurementRegistry {
    std::shared_ptr<UXMeasurementEngine> engine;   // under "AccessorMutex"
    std::atomic<bool> broadcastNew{false};
    std::atomic<int> engines{0};
    std::atomic<int> processes{0};
};

MeasurementRegistry& measurementRegistry() {
    static auto* const r = new MeasurementRegistry;
    return *r;
}

// Runs a registry operation, handing any exception to the agent's exception log.
template <class F>
void measurementGuarded(const char* selector, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        UXExceptionHandler::logException(e.what(), "UXMeasurements", selector);
    } catch (...) {
        UXExceptionHandler::logException("unknown exception", "UXMeasurements", selector);
    }
}

}  // namespace

// --- UXMeasurement

UXMeasurement::UXMeasurement(std::int32_t type) : type_(type) {
    if (type == kAny) throw UXMeasurementException(kTypeError, "A measurement cannot have type:Any");
}

void UXMeasurement::throwIfFinished() const {
    if (finished_) throw UXMeasurementException(kFinishedError, "Attempted to modify finished measurement.");
}

void UXMeasurement::setType(std::int32_t type) {
    throwIfFinished();
    type_ = type;
}

void UXMeasurement::setStartTime(double time) {
    throwIfFinished();
    startTime_ = time;
}

void UXMeasurement::setEndTime(double time) {
    throwIfFinished();
    if (time < startTime_)
        throw UXRaisedException(UXRaisedException::kInvalidArgument, "Measurement end time must not precede start time.");
    endTime_ = time;
}

void UXMeasurement::finish() {
    if (finished_) throw UXMeasurementException(kFinishedError, "Finish called on already finished Measurement");
    finished_ = true;
}

// --- Producers and consumers

void UXMeasurementProducer::produceMeasurement(const std::shared_ptr<UXMeasurement>& measurement) {
    if (!measurement) return;
    std::lock_guard lock(mutex_);
    appendOnce(produced_[measurement->type()], measurement);
}

void UXMeasurementProducer::produceMeasurements(const UXMeasurementDictionary& measurements) {
    std::lock_guard lock(mutex_);
    UXMeasurementPool::combineMeasurementDictionary(produced_, measurements);
}

UXMeasurementDictionary UXMeasurementProducer::drainMeasurements() {
    std::lock_guard lock(mutex_);
    return std::exchange(produced_, {});
}

void UXMeasurementConsumer::consumeMeasurements(const UXMeasurementDictionary& measurements) {
    for (const auto& [type, list] : measurements)
        for (const auto& measurement : list) consumeMeasurement(measurement);
}

// --- The pool

UXMeasurementPool::UXMeasurementPool()
    : UXMeasurementProducer(UXMeasurement::kAny), identifier_(platform::crypto::uuidString()) {}

void UXMeasurementPool::registerItself() { addMeasurementProducer(shared_from_this()); }

void UXMeasurementPool::combineMeasurementDictionary(UXMeasurementDictionary& into, const UXMeasurementDictionary& from) {
    for (const auto& [type, list] : from) {
        auto& target = into[type];
        for (const auto& m : list) appendOnce(target, m);
    }
}

void UXMeasurementPool::addMeasurementProducer(const std::shared_ptr<UXMeasurementProducer>& producer) {
    if (!producer) return;
    std::lock_guard lock(producersMutex_);
    if (!shouldAcceptMeasurements_) return;
    auto& list = producers_[producer->measurementType()];
    if (std::find(list.begin(), list.end(), producer) != list.end()) {
        engineLog(8, __LINE__, "-[UXMeasurementPool addMeasurementProducer:]",
                  "Attepted to add the same MeasurementProducer " + std::to_string(reinterpret_cast<std::uintptr_t>(producer.get())) +
                      " multiple times.");
        return;
    }
    list.push_back(producer);
}

void UXMeasurementPool::removeMeasurementProducer(const std::shared_ptr<UXMeasurementProducer>& producer) {
    if (!producer) return;
    std::lock_guard lock(producersMutex_);
    auto& list = producers_[producer->measurementType()];
    const auto it = std::find(list.begin(), list.end(), producer);
    if (it == list.end()) {
        engineLog(8, __LINE__, "-[UXMeasurementPool removeMeasurementProducer:]",
                  "Attempted to remove MeasurementProducer " +
                      std::to_string(reinterpret_cast<std::uintptr_t>(producer.get())) + " which is not registered.");
        return;
    }
    list.erase(it);
}

void UXMeasurementPool::addMeasurementConsumer(const std::shared_ptr<UXMeasurementConsumer>& consumer) {
    if (!consumer) return;
    std::lock_guard lock(consumersMutex_);
    if (!shouldAcceptMeasurements_) return;
    auto& list = consumers_[consumer->measurementType()];
    if (std::find(list.begin(), list.end(), consumer) != list.end()) {
        engineLog(8, __LINE__, "-[UXMeasurementPool addMeasurementConsumer:]",
                  "Attempted to add the same MeasurementConsumer " +
                      std::to_string(reinterpret_cast<std::uintptr_t>(consumer.get())) + " multiple times.");
        return;
    }
    list.push_back(consumer);
}

void UXMeasurementPool::removeMeasurementConsumer(const std::shared_ptr<UXMeasurementConsumer>& consumer) {
    std::lock_guard lock(consumersMutex_);
    auto& list = consumers_[consumer ? consumer->measurementType() : 0];
    std::erase(list, consumer);
}

void UXMeasurementPool::consumeMeasurement(const std::shared_ptr<UXMeasurement>& measurement) {
    std::lock_guard lock(producersMutex_);
    if (shouldAcceptMeasurements_) produceMeasurement(measurement);
}

void UXMeasurementPool::broadcastMeasurements() {
    std::lock_guard consumersLock(consumersMutex_);
    std::lock_guard producersLock(producersMutex_);
    if (!shouldAcceptMeasurements_) return;
    UXMeasurementDictionary all;
    for (const auto& [type, list] : producers_)
        for (const auto& producer : list) combineMeasurementDictionary(all, producer->drainMeasurements());

    std::vector<std::shared_ptr<UXMeasurementConsumer>> collected;
    for (const auto& [type, list] : all) {
        if (list.empty()) continue;
        const auto registered = consumers_.find(type);
        if (registered == consumers_.end()) continue;
        for (const auto& consumer : registered->second)
            if (std::find(collected.begin(), collected.end(), consumer) == collected.end()) collected.push_back(consumer);
    }
    if (const auto any = consumers_.find(UXMeasurement::kAny); any != consumers_.end())
        collected.insert(collected.end(), any->second.begin(), any->second.end());

    for (const auto& consumer : collected) {
        if (consumer->measurementType() == UXMeasurement::kAny) {
            consumer->consumeMeasurements(all);
            continue;
        }
        UXMeasurementDictionary own;
        if (const auto it = all.find(consumer->measurementType()); it != all.end() && !it->second.empty())
            own.emplace(it->first, it->second);
        consumer->consumeMeasurements(own);
    }
}

void UXMeasurementPool::shutdown() {
    {
        std::lock_guard lock(producersMutex_);
        shouldAcceptMeasurements_ = false;
        producers_.clear();
    }
    std::lock_guard lock(consumersMutex_);
    consumers_.clear();
}

// --- Activity-trace measurements

UXActivityTraceMeasurement::UXActivityTraceMeasurement(const UXActivityTrace& trace)
    : UXMeasurement(kActivityTrace), traceName(trace.name), rootTrace(trace.rootTrace),
      lastActivity(trace.lastActivityStamp()), cpuVitals(trace.cpuVitals()), memoryVitals(trace.memoryVitals()),
      completeTime(trace.completeTime), lastCompleteTime(trace.lastCompleteTime) {
    setEndTime(trace.endTime);   // the end first, as the start is 0 until set
    setStartTime(trace.startTime);
}

void UXActivityTraceMeasurementProducer::initWithType(std::int32_t) {
    throw UXMeasurementException(kTypeError, "Use -init to initialize UXActivityTraceMeasurementProducer");
}

void UXActivityTraceMeasurementProducer::produceMeasurementWithTrace(const std::shared_ptr<UXActivityTrace>& trace) {
    if (!trace) return;
    UXLogger::debug("produceMeasurementWithTrace: " + trace->name);
    produceMeasurement(std::make_shared<UXActivityTraceMeasurement>(*trace));
}

void UXActivityTraceMeasurementCreator::consumeMeasurement(const std::shared_ptr<UXMeasurement>& measurement) {
    UXLogger::debug("UXActivityTraceMeasurementCreator consumeMeasurement");
    const auto m = std::dynamic_pointer_cast<UXActivityTraceMeasurement>(measurement);
    if (!m) return;
    auto activity = std::make_shared<UXHarvestableActivity>();
    activity->name = m->traceName;
    activity->startTime = static_cast<std::int64_t>(m->startTime());
    activity->endTime = static_cast<std::int64_t>(m->endTime());
    if (m->lastActivity) activity->lastActivityStamp = m->lastActivity->JSONObject();
    auto environment = std::make_shared<UXTraceSegment>();
    environment->segmentType = "environment";
    activity->childSegments.push_back(environment);
    activity->childSegments.push_back(std::make_shared<UXHarvestableVitals>(m->cpuVitals, m->memoryVitals));
    if (m->lastActivity) activity->lastActivityName = m->lastActivity->name;
    activity->lastCompleteTime = m->lastCompleteTime;
    activity->completeTime = m->completeTime;
    UXHarvestController::addHarvestableActivity(std::move(activity));
}

// --- The engine and the registry

UXMeasurementEngine::UXMeasurementEngine()
    : rootMeasurementPool(std::make_shared<UXMeasurementPool>()),
      activityTraceMeasurementProducer(std::make_shared<UXActivityTraceMeasurementProducer>()),
      activityTraceMeasurementCreator(std::make_shared<UXActivityTraceMeasurementCreator>()) {
    rootMeasurementPool->registerItself();
    rootMeasurementPool->addMeasurementProducer(activityTraceMeasurementProducer);
    rootMeasurementPool->addMeasurementConsumer(activityTraceMeasurementCreator);
}

UXMeasurementEngine::~UXMeasurementEngine() {
    std::lock_guard lock(platform::namedLock("UXMeasurementEngine"));
    rootMeasurementPool->shutdown();   // drops its own registration, which held the pool
}

void UXMeasurementEngine::onHarvestBefore() { UXTaskQueue::synchronousDequeue(); }

std::shared_ptr<UXMeasurementEngine> UXMeasurements::engine() {
    std::lock_guard lock(platform::namedLock("AccessorMutex"));
    return measurementRegistry().engine;
}

void UXMeasurements::initializeMeasurements() {
    engineLog(4, __LINE__, "+[UXMeasurements initializeMeasurements]", "Measurement Engine Initialized.");
    std::lock_guard init(platform::namedLock("initializationMutex"));
    if (engine()) return;
    auto created = std::make_shared<UXMeasurementEngine>();
    {
        std::lock_guard lock(platform::namedLock("AccessorMutex"));
        measurementRegistry().engine = created;
    }
    ++measurementRegistry().engines;
    UXHarvestController::addHarvestListener(created);
    UXTaskQueue::start();
    setBroadcastNewMeasurements(true);
}

void UXMeasurements::shutdown() {
    std::lock_guard init(platform::namedLock("initializationMutex"));
    engineLog(4, __LINE__, "+[UXMeasurements shutdown]", "Measurement Engine shutting down.");
    UXTaskQueue::stop();
    std::shared_ptr<UXMeasurementEngine> dropped;
    {
        std::lock_guard lock(platform::namedLock("AccessorMutex"));
        dropped = std::move(measurementRegistry().engine);
    }
    if (dropped) UXHarvestController::removeHarvestListener(dropped);
}

void UXMeasurements::recordActivityTrace(const std::shared_ptr<UXActivityTrace>& trace) {
    measurementGuarded("recordActivityTrace:", [&] {
        if (const auto e = engine()) e->activityTraceMeasurementProducer->produceMeasurementWithTrace(trace);
        broadcastMeasurements();
    });
}

void UXMeasurements::broadcastMeasurements() {
    if (measurementRegistry().broadcastNew) process();
}

void UXMeasurements::process() {
    measurementGuarded("process", [] {
        ++measurementRegistry().processes;
        if (const auto e = engine()) e->broadcastMeasurements();
    });
}

void UXMeasurements::addMeasurementConsumer(const std::shared_ptr<UXMeasurementConsumer>& consumer) {
    measurementGuarded("addMeasurementConsumer:", [&] {
        if (const auto e = engine()) e->addMeasurementConsumer(consumer);
    });
}

void UXMeasurements::removeMeasurementConsumer(const std::shared_ptr<UXMeasurementConsumer>& consumer) {
    measurementGuarded("removeMeasurementConsumer:", [&] {
        if (const auto e = engine()) e->removeMeasurementConsumer(consumer);
    });
}

void UXMeasurements::addMeasurementProducer(const std::shared_ptr<UXMeasurementProducer>& producer) {
    measurementGuarded("addMeasurementProducer:", [&] {
        if (const auto e = engine()) e->addMeasurementProducer(producer);
    });
}

void UXMeasurements::removeMeasurementProducer(const std::shared_ptr<UXMeasurementProducer>& producer) {
    measurementGuarded("removeMeasurementProducer:", [&] {
        if (const auto e = engine()) e->removeMeasurementProducer(producer);
    });
}

std::shared_ptr<UXActivityTraceMeasurementProducer> UXMeasurements::activityTraceMeasurementProducer() {
    const auto e = engine();
    return e ? e->activityTraceMeasurementProducer : nullptr;
}

void UXMeasurements::setBroadcastNewMeasurements(bool broadcast) { measurementRegistry().broadcastNew = broadcast; }
bool UXMeasurements::broadcastNewMeasurements() { return measurementRegistry().broadcastNew; }
int UXMeasurements::enginesCreated() { return measurementRegistry().engines; }
int UXMeasurements::processCount() { return measurementRegistry().processes; }
