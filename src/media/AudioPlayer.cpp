/*
 * Drives one platform player for one address at a time and folds its signals into a single status
 * number. playURL goes through load, which drops the old item, observes the new one and sets
 * Loading; the ready signal then reaches observe, which calls play and so moves on to Playing.
 * Errors meet in errorStep, which reloads the same address once or reports the failure. Status
 * changes pass through setStatus to a delegate that is held weakly and may be gone.
 */
#include "media/AudioPlayer.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "CmnLib/Swizzle.h"
#include "platform/device/device.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/notification_center.h"

CV_REGISTER_CLASS(AudioPlayer, "AudioPlayer", "NSObject");
CV_DECLARE_METHODS("AudioPlayer::playURL");

std::shared_ptr<AudioPlayer> AudioPlayer::create() { return std::shared_ptr<AudioPlayer>(new AudioPlayer); }

AudioPlayer::~AudioPlayer() {
    itemObservations_.clear();
    endObservation_.reset();
}

// The new value is stored before the delegate is called, so a delegate that reads status() sees
// it. Setting the same value again is silent, so repeated play() calls give one notice.
void AudioPlayer::setStatus(std::int64_t status) {
    if (status_ == status) return;
    status_ = status;
    if (auto d = delegate()) d->audioPlayerStateChanged(*this);
}

bool AudioPlayer::playURL(const std::string& url) {
    return platform::Interceptors::run<bool(AudioPlayer&, const std::string&)>(
        className(), "AudioPlayer::playURL",
        [](AudioPlayer& self, const std::string& address) {
            // Each new address starts with a fresh reload allowance. errorStep calls load directly
            // instead, so its count survives the reload and a second failure is final.
            self.repeatTimes_ = 0;
            self.curAVError_.reset();
            self.currentUrl_ = address;
            return self.load(address);
        },
        *this, url);
}

bool AudioPlayer::load(const std::string& url) {
    // Stopping first leaves player_ null until the new player is made; when no item can be made
    // the status stays Stopped.
    stop();
    auto item = platform::PlayerItem::withURL(url);
    if (!item) return false;
    playerItem_ = item;
    std::weak_ptr<AudioPlayer> weak = weak_from_this();
    for (const char* key : {"status", "error", "playbackBufferEmpty", "playbackLikelyToKeepUp"})
        itemObservations_.push_back(item->addObserver(key, [weak, raw = item.get()](platform::PlayerItem& changed, const std::string& path) {
            auto self = weak.lock();
            // A signal still in flight from a replaced item fails this test; raw is only compared,
            // never dereferenced.
            if (!self || !self->player_ || self->player_->currentItem().get() != raw || &changed != raw) return;
            self->observe(path);
        }));
    endObservation_ = platform::NotificationCenter::defaultCenter().observe(
        platform::kPlayerItemDidPlayToEndTimeNotification, item.get(), [weak](const platform::Notification&) {
            if (auto self = weak.lock()) self->itemDidReachEnd();
        });
    player_ = platform::Player::withItem(item);
    setStatus(Loading);
    return true;
}

void AudioPlayer::observe(const std::string& keyPath) {
    if (keyPath == "status") {
        const auto status = player_->status();
        if (status == platform::PlayerStatus::Failed) {
            errorStep();
        } else if (status == platform::PlayerStatus::ReadyToPlay && (status_ == Loading || status_ == Playing)) {
            // Ready starts the song only from Loading or Playing, so one paused during its load
            // stays silent until play() is called.
            play();
        }
    } else if (keyPath == "error") {
        curAVError_ = playerItem_->error();
        if (curAVError_) {
            const auto under = platform::underlyingError(*curAVError_);
            std::fprintf(stderr, "changeNew :%s, code:%lld, underly error:%s, code:%lld\n", curAVError_->domain.c_str(),
                        static_cast<long long>(curAVError_->code), under ? under->domain.c_str() : "(null)",
                        static_cast<long long>(under ? under->code : 0));
        }
        platform::DispatchQueue::main()->after(0.1, [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->errorStep();
        });
    } else if ((keyPath == "playbackBufferEmpty" || keyPath == "playbackLikelyToKeepUp") && status_ == Playing) {
        // The weak pointer is to the platform player, not to this object, so the delayed call
        // cannot start a song loaded in the meantime.
        platform::DispatchQueue::main()->after(1.0, [weak = std::weak_ptr<platform::Player>(player_)] {
            if (auto player = weak.lock()) player->play();
        });
    }
}

void AudioPlayer::errorStep() {
    bool replayable = false;
    if (curAVError_) {
        const auto under = platform::underlyingError(*curAVError_);
        // Only this exact pair of codes and domains, on system 8.0 or later, earns a reload. On
        // the first such failure repeatTimes_ is 0 and the load runs again; on the next it is 1,
        // the test fails and the delegate is told.
        replayable = under && curAVError_->code == platform::kMediaErrorFailedToLoadMediaData &&
                     under->code == platform::kMediaErrorFileFormatNotRecognized &&
                     platform::Device::systemVersionNumber() >= 8.0 && repeatTimes_ <= 0 &&
                     curAVError_->domain == platform::kAVFoundationErrorDomain &&
                     under->domain == platform::kOSStatusErrorDomain;
    }
    if (replayable) {
        if (currentUrl_.empty()) return;
        load(currentUrl_);
        ++repeatTimes_;
        curAVError_.reset();
        return;
    }
    auto d = delegate();
    if (d && d->implementsAudioPlayerDidFinishPlaying()) {
        setStatus(Failed);
        d->audioPlayerDidFinishPlaying(*this, false);
    }
}

void AudioPlayer::itemDidReachEnd() {
    setStatus(Finished);
    if (auto d = delegate()) d->audioPlayerDidFinishPlaying(*this, true);
}

bool AudioPlayer::play() {
    if (!player_ || player_->status() != platform::PlayerStatus::ReadyToPlay) {
        // A load paused before it was ready, asked to play again: it plays once ready.
        if (player_ && status_ == Paused && player_->status() != platform::PlayerStatus::Failed) setStatus(Loading);
        return false;
    }
    player_->play();
    // Pausing and playing again keeps the same time observer; stop() clears it, so each player
    // gets one.
    if (!playbackTimeObserver_) {
        playbackTimeObserver_ = player_->addPeriodicTimeObserver(1.0, platform::DispatchQueue::main(),
                                                                 [weak = weak_from_this()](double) {
                                                                     auto self = weak.lock();
                                                                     if (!self) return;
                                                                     if (auto d = self->delegate())
                                                                         d->audioPlayerDidCurrentPlayTime(self->currentTime(), self->totalDuration());
                                                                 });
    }
    setStatus(Playing);
    return true;
}

void AudioPlayer::pause() {
    if (player_) player_->pause();
    setStatus(Paused);
}

void AudioPlayer::stop() {
    if (playerItem_) {
        itemObservations_.clear();
        endObservation_.reset();
        playerItem_.reset();
        // The observer has to come off the player that made it, so this runs before player_ is let
        // go.
        if (playbackTimeObserver_ && player_) player_->removeTimeObserver(playbackTimeObserver_);
        playbackTimeObserver_.reset();
        if (player_) player_->pause();
        player_.reset();
    }
    setStatus(Stopped);
}

void AudioPlayer::playAtTime(double seconds, std::function<void(bool)> completionHandler) {
    const double duration = player_ && player_->currentItem() ? player_->currentItem()->duration() : 0;
    // With a duration of 200, 200.5 is refused and 199.7 seeks to 199. A duration that is not a
    // number skips the upper check, so the seek goes ahead.
    if (seconds < 0 || (!std::isnan(duration) && seconds > duration) || !player_) {
        if (completionHandler) completionHandler(false);
        return;
    }
    player_->seekToTime(std::floor(seconds), 0, 0, std::move(completionHandler));
}

double AudioPlayer::totalDuration() const {
    if (!player_ || !player_->currentItem()) return 0;
    const double d = player_->currentItem()->duration();
    // A duration that is not a number or is infinite comes out as 0, so callers can show or divide
    // time without testing for it.
    return std::isfinite(d) ? d : 0;
}

double AudioPlayer::currentTime() const { return player_ ? player_->currentTime() : 0; }
