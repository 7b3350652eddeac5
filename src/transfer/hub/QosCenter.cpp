/*
 * Runs an acceleration session as a chain of service calls: ability check, start request, repeated
 * byte reports, stop request. start() or a changed condition sets the chain going, and the answers
 * carry it on along operationQue_. Since start() comes in on the caller's thread, mutex_ guards
 * the fields, and checkTask_ spans the check and the start request so that two chains can't
 * overlap. lastDeviceFlow_ is the baseline of the next byte count. nLastQosSn_ outlives a session,
 * so that a start answered with kQosRepeatCode can take the old number up again.
 */
#include "transfer/hub/QosCenter.h"

#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/CmnFunc.h"
#include "account/UserManagerNotifications.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/queue_timer.h"
#include "platform/net/reachability.h"
#include "transfer/engine/FavoriteDownloadManager.h"
#include "transfer/engine/GeneralDownloadManager.h"
#include "transfer/engine/TempDownloadManager.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/hub/TransferListManager.h"
#include "transfer/engine/UploadInterfaces.h"

namespace {

// A start answered with this code still opens a session, provided a number is known from the
// answer or from nLastQosSn_.
constexpr std::int64_t kQosRepeatCode = 6100;
// A heartbeat answered with this code ends the session as Expired, and its number isn't kept for
// reuse.
constexpr std::int64_t kQosNotInCode = 6101;

// The sample a heartbeat reported, carried in the request's context.
platform::Value qosFlowValue(const DeviceFlow& flow) {
    // The keys have to match those read in qosFlowFromValue, which rebuilds the sample when the
    // heartbeat is answered.
    return platform::Dictionary{{"networkReceived", flow.networkReceived}, {"networkSent", flow.networkSent},
                                {"wifiReceived", flow.wifiReceived},       {"wifiSent", flow.wifiSent},
                                {"wwanReceived", flow.wwanReceived},       {"wwanSent", flow.wwanSent}};
}

std::optional<DeviceFlow> qosFlowFromValue(const platform::Value& value) {
    const auto* fields = value.asDictionary();
    if (!fields) return std::nullopt;
    DeviceFlow flow;
    flow.networkReceived = fields->at("networkReceived").toInt();
    flow.networkSent = fields->at("networkSent").toInt();
    flow.wifiReceived = fields->at("wifiReceived").toInt();
    flow.wifiSent = fields->at("wifiSent").toInt();
    flow.wwanReceived = fields->at("wwanReceived").toInt();
    flow.wwanSent = fields->at("wwanSent").toInt();
    return flow;
}

// Bytes one counter gained. A counter that went down is taken to have restarted at zero: 900 then
// 1000 gives 100, 900 then 50 gives 50.
std::int64_t qosCounted(std::int64_t earlier, std::int64_t later) { return later >= earlier ? later - earlier : later; }

}  // namespace

QosCenter& QosCenter::instance() {
    // setUp() has to follow make_shared: inside the constructor weak_from_this() would still be
    // empty, and the observers would find no object to call.
    static const auto* const owner = [] {
        auto* made = new std::shared_ptr<QosCenter>(std::make_shared<QosCenter>());   // never destroyed
        (*made)->setUp();
        return made;
    }();
    return **owner;
}

QosCenter::QosCenter()
    : operationQue_(platform::DispatchQueue::serial("QosCenter")),
      heartbeatTimer_(platform::QueueHoldTimer::create(operationQue_)) {}

void QosCenter::setUp() {
    {
        // This scope ends before resetData(), which locks mutex_ itself; one thread must not lock
        // a std::mutex twice.
        std::lock_guard lock(mutex_);
        curState_ = Off;
        nLastQosSn_ = 0;
    }
    resetData();
    std::lock_guard lock(mutex_);
    if (bAddNty_) return;
    bAddNty_ = true;
    std::weak_ptr<QosCenter> weak = weak_from_this();
    auto& center = platform::NotificationCenter::defaultCenter();
    // The notification's thread just queues the handler. The object is looked up when the block
    // runs, and the handler is dropped if it is gone.
    const auto onQueue = [this, weak](void (QosCenter::*handler)()) {
        return [this, weak, handler](const platform::Notification&) {
            operationQue_->async([weak, handler] {
                if (auto self = weak.lock()) ((*self).*handler)();
            });
        };
    };
    observers_.push_back(center.observe(UMUserLoginDidFinishedNotification, nullptr, onQueue(&QosCenter::conditionsChanged)));
    observers_.push_back(center.observe(UMUserLogoutDidFinishedNotification, nullptr, onQueue(&QosCenter::signedOut)));
    observers_.push_back(center.observe(platform::kNetworkReachabilityChangedNotification, nullptr,
                                        onQueue(&QosCenter::conditionsChanged)));
}

std::int32_t QosCenter::curState() const {
    std::lock_guard lock(mutex_);
    return curState_;
}

bool QosCenter::hasPendingHeartbeat() const { return heartbeatTimer_->isValid(); }

bool QosCenter::usableWifi() { return CmnFunc::checkCanUseNetwork() && CmnFunc::checkCanUseWifi(); }

namespace {
std::mutex gProbeMutex;
std::function<bool()> gTransferringProbe;
}  // namespace

void QosCenter::setTransferringProbe(std::function<bool()> probe) {
    std::lock_guard lock(gProbeMutex);
    gTransferringProbe = std::move(probe);
}

bool QosCenter::isTransferring() {
    // The probe is copied under the lock and called outside it, so a probe may itself call
    // setTransferringProbe.
    std::function<bool()> probe;
    {
        std::lock_guard lock(gProbeMutex);
        probe = gTransferringProbe;
    }
    if (probe) return probe();
    auto& hub = TransferListManager::instance();
    const auto autoBackup = upload_services::autoBackupFinish();
    return hub.uploadManager()->isTransfering() || (autoBackup && autoBackup->isTransfering()) ||
           GeneralDownloadManager::instance()->isTransfering() || TempUploadManager::instance()->isTransfering() ||
           hub.favoriteDownloadManager()->isTransfering() || TempDownloadManager::instance()->isTransfering();
}

// The network counters are treated as totals, and what remains after Wi-Fi and mobile is the third
// group. Sent bytes going from network 1000, Wi-Fi 600, mobile 300 to 700, 50, 450 give 50 (Wi-Fi
// restarted) + 150 + 100 (the rest went from 100 to 200) = 300. Comparing totals alone would have
// given 700.
std::pair<std::int64_t, std::int64_t> QosCenter::flowsBetween(const DeviceFlow& earlier, const DeviceFlow& later) {
    // Wi-Fi, mobile and the other interfaces together, each group on its own.
    const std::int64_t sent =
        qosCounted(earlier.wifiSent, later.wifiSent) + qosCounted(earlier.wwanSent, later.wwanSent) +
        qosCounted(earlier.networkSent - earlier.wifiSent - earlier.wwanSent,
                   later.networkSent - later.wifiSent - later.wwanSent);
    const std::int64_t received =
        qosCounted(earlier.wifiReceived, later.wifiReceived) + qosCounted(earlier.wwanReceived, later.wwanReceived) +
        qosCounted(earlier.networkReceived - earlier.wifiReceived - earlier.wwanReceived,
                   later.networkReceived - later.wifiReceived - later.wwanReceived);
    return {sent, received};
}

void QosCenter::start() {
    if (usableWifi() && curState() != Started) checkAbility();
}

void QosCenter::checkAbility() {
    {
        // Testing and setting the flag under one lock lets a single caller through when several
        // tasks start at once. It stays set until the chain fails or startQosResponse is handled.
        std::lock_guard lock(mutex_);
        if (checkTask_) return;
        checkTask_ = true;
    }
    // A refused call brings no answer to clear the flag, so it is cleared here; otherwise no later
    // check could begin.
    if (!CloudAPI::instance().checkQosAbility(shared_from_this())) {
        std::lock_guard lock(mutex_);
        checkTask_ = false;
    }
}

void QosCenter::checkQosAbilityResponse(CloudAPITask&, std::int32_t qosAbility, const CloudAPIError&) {
    // Zero means the line can be accelerated. Then checkTask_ stays set, because the start request
    // belongs to the same chain.
    if (qosAbility != 0) {
        std::lock_guard lock(mutex_);
        checkTask_ = false;
        return;
    }
    operationQue_->async([self = shared_from_this()] { self->startRequest(); });
}

void QosCenter::startRequest() {
    // Wi-Fi may have gone or a session begun since the check was sent, so both are tested again.
    // Any failed condition or a refused request falls through to release the flag.
    if (usableWifi() && curState() != Started && CloudAPI::instance().startQos(shared_from_this())) return;
    std::lock_guard lock(mutex_);
    checkTask_ = false;
}

void QosCenter::startQosResponse(CloudAPITask&, std::int64_t qosSn, const CloudAPIError& error) {
    operationQue_->async([self = shared_from_this(), qosSn, code = error.code] {
        bool started = false;
        {
            std::lock_guard lock(self->mutex_);
            if (code == 0) {
                self->nCurQosSn_ = qosSn;
                started = true;
            } else if (code == kQosRepeatCode) {
                // The answer's own number wins over the remembered one. With qosSn 0 and
                // nLastQosSn_ 42 the session goes on as 42; with both 0 nothing starts.
                const std::int64_t taken = qosSn >= 1 ? qosSn : self->nLastQosSn_;
                if (taken >= 1) self->nCurQosSn_ = taken;
                started = self->nCurQosSn_ >= 1;
            }
            self->checkTask_ = false;
        }
        if (!started) return;
        self->setState(Started);
        self->heartbeatStart();
    });
}

void QosCenter::heartbeatStart() {
    {
        std::lock_guard lock(mutex_);
        lastDeviceFlow_ = CmnFunc::currentDeviceFlow();
    }
    arm();
}

void QosCenter::arm() {
    // Dropping the old tick first keeps one pending at most. The block holds a weak pointer, so a
    // waiting tick doesn't keep the object alive.
    heartbeatTimer_->invalidate();
    std::weak_ptr<QosCenter> weak = weak_from_this();
    heartbeatTimer_->arm(kHeartbeatSeconds, [weak] {
        if (auto self = weak.lock()) self->heartBeartReport();
    });
}

void QosCenter::heartBeartReport() {
    if (!isTransferring()) {
        stopQos();
        return;
    }
    heartbeatTimer_->invalidate();
    const auto sample = CmnFunc::currentDeviceFlow();
    std::optional<CAReqHeartbeatQosData> request;
    {
        std::lock_guard lock(mutex_);
        // Without a baseline this tick sends nothing and just records one. If the current sample
        // is missing, the old baseline stays and the next report covers the longer span.
        if (!lastDeviceFlow_) {
            lastDeviceFlow_ = sample;   // nothing to count from yet
        } else if (sample) {
            const auto [up, down] = flowsBetween(*lastDeviceFlow_, *sample);
            request = CAReqHeartbeatQosData{.qosSn = nCurQosSn_, .uploadFlow = up, .downloadFlow = down};
        }
    }
    if (!request) {
        arm();
        return;
    }
    // Re-armed by the answer.
    CloudAPI::instance().heartbeatQos(*request, shared_from_this(), qosFlowValue(*sample));
}

void QosCenter::heartbeatQosResponse(CloudAPITask& task, const CloudAPIError& error) {
    // The sample travelled with the request, so the baseline moves to the moment of the report,
    // not of the answer. After other errors it stays put, and the unacknowledged bytes are counted
    // again in the next report.
    operationQue_->async([self = shared_from_this(), sample = qosFlowFromValue(task.context()), code = error.code] {
        bool expired = false;
        {
            std::lock_guard lock(self->mutex_);
            if (code == 0) {
                self->lastDeviceFlow_ = sample;
            } else if (code == kQosNotInCode) {
                self->nLastQosSn_ = 0;
                expired = true;
            }
        }
        if (expired) {
            self->setState(Expired);
            self->resetData();
        }
        // A late answer to a session that has ended or expired must not start the ticks again.
        if (self->curState() == Started) self->arm();
    });
}

void QosCenter::stopQos() {
    heartbeatTimer_->invalidate();
    const auto sample = CmnFunc::currentDeviceFlow();
    CAReqHeartbeatQosData request;
    {
        std::lock_guard lock(mutex_);
        request.qosSn = nCurQosSn_;
        // Without both samples the request keeps its default flows.
        if (sample && lastDeviceFlow_) std::tie(request.uploadFlow, request.downloadFlow) = flowsBetween(*lastDeviceFlow_, *sample);
    }
    // Once the request is accepted, stopQosResponse does the clean-up. A refused one is cleaned up
    // here, and the number is remembered in case the service still holds the session.
    if (CloudAPI::instance().stopQos(request, shared_from_this())) return;
    {
        std::lock_guard lock(mutex_);
        if (nCurQosSn_ != 0) nLastQosSn_ = nCurQosSn_;
    }
    resetData();
    setState(Off);
}

void QosCenter::stopQosResponse(CloudAPITask&, std::int32_t stopQosResult, const CloudAPIError&) {
    operationQue_->async([self = shared_from_this(), stopQosResult] {
        {
            std::lock_guard lock(self->mutex_);
            if (stopQosResult != 0) {
                // signedOut() may already have saved the number and cleared nCurQosSn_; the test
                // keeps that zero from overwriting the saved one.
                if (self->nCurQosSn_ >= 1) self->nLastQosSn_ = self->nCurQosSn_;
            } else {
                self->nLastQosSn_ = 0;
            }
        }
        self->resetData();
        self->setState(Off);
    });
}

void QosCenter::conditionsChanged() {
    if (usableWifi()) {
        // Besides usable Wi-Fi this path wants a running transfer, which start() doesn't ask for
        // since a transfer task calls it.
        if (curState() != Started && isTransferring()) checkAbility();
    } else if (curState() == Started) {
        stopQos();
    }
}

void QosCenter::signedOut() {
    // The stop request reads the session number, so it goes out before the reset. Sign-out then
    // turns the state Off without waiting for the answer.
    stopQos();
    {
        std::lock_guard lock(mutex_);
        if (nCurQosSn_ >= 1) nLastQosSn_ = nCurQosSn_;
    }
    resetData();
    setState(Off);
}

void QosCenter::setState(std::int32_t state) {
    {
        std::lock_guard lock(mutex_);
        curState_ = state;
    }
    // Posted after the lock is released, so an observer can call curState(). It is posted on every
    // call, even when the state stays the same.
    platform::NotificationCenter::defaultCenter().post(UMDidQosStateChangedNotification, nullptr,
                                                       {{UMQosStateKey, platform::Value(state)}});
}

// Locks mutex_ itself, so callers must have released it.
void QosCenter::resetData() {
    std::lock_guard lock(mutex_);
    checkTask_ = false;
    nCurQosSn_ = 0;
    lastDeviceFlow_.reset();
}
