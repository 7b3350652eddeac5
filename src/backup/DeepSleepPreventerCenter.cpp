#include "backup/DeepSleepPreventerCenter.h"

#include <algorithm>

#include "media/AudioPlayManager.h"
#include "platform/device/audio_session.h"
#include "platform/device/silent_audio_player.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/application_delegate.h"

namespace {

bool sameHolder(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

std::shared_ptr<DeepSleepPreventerCenter> DeepSleepPreventerCenter::instance() {
    static auto* const center = new std::shared_ptr<DeepSleepPreventerCenter>(create());
    return *center;
}

std::shared_ptr<DeepSleepPreventerCenter> DeepSleepPreventerCenter::create() {
    std::shared_ptr<DeepSleepPreventerCenter> center(new DeepSleepPreventerCenter);
    center->observe();
    return center;
}

DeepSleepPreventerCenter::DeepSleepPreventerCenter()
    : deepSleepPreventer_(std::make_unique<platform::SilentAudioPlayer>()),
      workingQueue_(platform::DispatchQueue::serial("DeepSleepPreventerCenter")) {}

DeepSleepPreventerCenter::~DeepSleepPreventerCenter() {
    observers_.clear();
    deepSleepPreventer_->stop();
}

void DeepSleepPreventerCenter::observe() {
    auto& center = platform::NotificationCenter::defaultCenter();
    const std::weak_ptr<DeepSleepPreventerCenter> weak = weak_from_this();
    observers_.push_back(center.observe(platform::kAudioSessionInterruptionNotification, nullptr,
                                        [weak](const platform::Notification& note) {
                                            if (auto self = weak.lock()) self->didGetAVAudioSessionInterruptionNotifacation(note);
                                        }));
    observers_.push_back(center.observe(platform::ui::kApplicationDidBecomeActiveNotification, nullptr,
                                        [weak](const platform::Notification&) {
                                            if (auto self = weak.lock()) self->applicationDidBecomeActiveNotification();
                                        }));
    observers_.push_back(center.observe(APMAudioItemStateChangedNotification, nullptr,
                                        [weak](const platform::Notification& note) {
                                            if (auto self = weak.lock()) self->audioItemStateChangedNotification(note);
                                        }));
}

void DeepSleepPreventerCenter::onQueue(std::function<void(DeepSleepPreventerCenter&)> step) {
    workingQueue_->async([weak = weak_from_this(), step = std::move(step)] {
        if (auto self = weak.lock()) step(*self);
    });
}

bool DeepSleepPreventerCenter::isMusicPlaying() const {
    return AudioPlayManager::instance().playerStatus() == AudioPlayManager::Playing;
}

void DeepSleepPreventerCenter::startSilenceIfAllowed() {
    if (!bInterrupted_ && !isMusicPlaying()) deepSleepPreventer_->start();
}

void DeepSleepPreventerCenter::pruneDeadObservers() {
    std::erase_if(observerObjArray_, [](const auto& holder) { return holder.expired(); });
    if (preventing_ && observerObjArray_.empty()) {
        deepSleepPreventer_->stop();
        preventing_ = false;
    }
}

void DeepSleepPreventerCenter::startPreventSleep(std::weak_ptr<const void> requester) {
    onQueue([requester = std::move(requester)](DeepSleepPreventerCenter& self) {
        auto& list = self.observerObjArray_;
        if (!requester.expired() &&
            std::none_of(list.begin(), list.end(), [&](const auto& holder) { return sameHolder(holder, requester); }))
            list.push_back(requester);
        self.pruneDeadObservers();
        if (!self.preventing_ && !list.empty()) {
            self.startSilenceIfAllowed();
            self.preventing_ = true;
        }
    });
}

void DeepSleepPreventerCenter::stopPreventSleep(std::weak_ptr<const void> requester) {
    onQueue([requester = std::move(requester)](DeepSleepPreventerCenter& self) {
        std::erase_if(self.observerObjArray_, [&](const auto& holder) { return sameHolder(holder, requester); });
        self.pruneDeadObservers();
    });
}

void DeepSleepPreventerCenter::audioItemStateChangedNotification(const platform::Notification& note) {
    const auto state = note.userInfo.at(APMAudioStateKey).toInt(-1);
    onQueue([state](DeepSleepPreventerCenter& self) {
        self.pruneDeadObservers();
        if (!self.preventing_) return;
        if (state == AudioPlayManager::Stopped || state == AudioPlayManager::Paused) {
            if (!self.isMusicPlaying()) self.deepSleepPreventer_->start();
        } else if (state == AudioPlayManager::Playing) {
            self.deepSleepPreventer_->stop();
        }
    });
}

void DeepSleepPreventerCenter::applicationDidBecomeActiveNotification() {
    onQueue([](DeepSleepPreventerCenter& self) {
        self.pruneDeadObservers();
        if (self.preventing_ && !self.isMusicPlaying()) self.deepSleepPreventer_->start();
    });
}

void DeepSleepPreventerCenter::didGetAVAudioSessionInterruptionNotifacation(const platform::Notification& note) {
    platform::Dictionary info = note.userInfo;
    info.set(bInterruptedKey, platform::Value(bInterrupted_.load()));
    platform::NotificationCenter::defaultCenter().post(DeepSleepPreventerCenterDidGetAVAudioSessionInterrupion, nullptr,
                                                       std::move(info));
    const auto type = note.userInfo.at(platform::kAudioSessionInterruptionTypeKey).toInt(-1);
    onQueue([type](DeepSleepPreventerCenter& self) {
        self.pruneDeadObservers();
        if (type == static_cast<int>(platform::AudioSessionInterruptionType::Began)) {
            self.bInterrupted_ = true;
            if (self.preventing_) self.deepSleepPreventer_->stop();
        } else if (type == static_cast<int>(platform::AudioSessionInterruptionType::Ended)) {
            self.bInterrupted_ = false;
            if (self.preventing_ && !self.isMusicPlaying()) self.deepSleepPreventer_->start();
        }
    });
}

// --- One background run.

std::shared_ptr<BackgroundRunCenter> BackgroundRunCenter::instance() {
    static auto* const center =
        new std::shared_ptr<BackgroundRunCenter>(std::make_shared<BackgroundRunCenter>(DeepSleepPreventerCenter::instance()));
    return *center;
}

BackgroundRunCenter::BackgroundRunCenter(std::shared_ptr<DeepSleepPreventerCenter> center) : center_(std::move(center)) {}

void BackgroundRunCenter::startBackgroundRunTaskWithCompleteHandleBlock(std::function<void(int)> completeHandleBlock) {
    center_->startPreventSleep(weak_from_this());
    if (!completeHandleBlock) return;
    std::lock_guard lock(lock_);
    completeHandleBlock_ = std::move(completeHandleBlock);
}

void BackgroundRunCenter::finishBackgroundRunTask() {
    center_->stopPreventSleep(weak_from_this());
    std::function<void(int)> block;
    {
        std::lock_guard lock(lock_);
        block = completeHandleBlock_;
    }
    if (block) block(0);
}
