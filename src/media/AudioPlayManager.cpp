#include "media/AudioPlayManager.h"

#include "platform/foundation/notification_center.h"

AudioPlayManager& AudioPlayManager::instance() {
    static auto* const manager = new AudioPlayManager;   // lives for the process
    return *manager;
}

void AudioPlayManager::setPlayerStatus(int status) {
    playerStatus_ = status;
    platform::NotificationCenter::defaultCenter().post(APMAudioItemStateChangedNotification, nullptr,
                                                       {{APMAudioStateKey, platform::Value(status)}});
}
