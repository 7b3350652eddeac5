/*
 * Plays one video at a time and turns the platform item's signals into a status and delegate
 * calls. playURL goes through doPlayURL, which stops the old item, observes the new one and waits
 * in PrepareToPlay. The ready signal only starts the time reports; playback itself begins when the
 * buffer signals, or the owner, call play. Failures end in processError, which may reload once
 * before telling the delegate. Going to the background pauses the video, and becoming active
 * resumes it.
 */
#include "media/MoviePlayer.h"

#include <cmath>
#include <cstdio>

#include "CmnLib/Swizzle.h"
#include "platform/device/device.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/interceptors.h"
#include "platform/ui/application_delegate.h"

CV_REGISTER_CLASS(MoviePlayer, "MoviePlayer", "NSObject");
CV_DECLARE_METHODS("MoviePlayer::processError", "MoviePlayer::observeValueForKeyPath", "MoviePlayer::playerItemDidReachEnd");

std::shared_ptr<MoviePlayer> MoviePlayer::create() {
    auto player = std::shared_ptr<MoviePlayer>(new MoviePlayer);
    // Registered here and not in the constructor, because weak_from_this() gives an empty pointer
    // until a shared_ptr owns the object.
    player->observeApplication();
    return player;
}

void MoviePlayer::observeApplication() {
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<MoviePlayer> weak = weak_from_this();
    appObservations_.push_back(center.observe(platform::ui::kApplicationDidEnterBackgroundNotification, nullptr,
                                              [weak](const platform::Notification&) {
                                                  if (auto self = weak.lock()) self->handleDidEnterBackground();
                                              }));
    center.post(MOVIEPLAYERDIDINITNOTIFICATION);
    appObservations_.push_back(center.observe(platform::ui::kApplicationDidBecomeActiveNotification, nullptr,
                                              [weak](const platform::Notification&) {
                                                  if (auto self = weak.lock()) self->handleDidBecomeActive();
                                              }));
}

MoviePlayer::~MoviePlayer() {
    appObservations_.clear();
    // The delegate is dropped before stop(), whose status change would otherwise hand it a player
    // that is being destroyed.
    delegate_.reset();
    stop();
}

void MoviePlayer::setStatus(std::int64_t status) {
    // Only a real change is announced, so buffer signals that call play() again while Playing
    // cause no further notice.
    if (status_ == status) return;
    status_ = status;
    if (auto d = delegate()) d->moviePlayerDidChangedStatus(*this, status);
}

void MoviePlayer::clearErrorStatus() {
    retryTimes_ = 0;
    currentError_.reset();
}

bool MoviePlayer::playURL(const std::string& url) {
    // An empty address is refused before anything is touched, so the current video goes on
    // playing.
    if (url.empty()) return false;
    clearErrorStatus();
    currentUrl_ = url;
    return doPlayURL(url);
}

// Shared by playURL and the reload in processError. It leaves retryTimes_ alone, because clearing
// it here would let an address that keeps failing reload without end.
bool MoviePlayer::doPlayURL(const std::string& url) {
    stop();
    auto item = platform::PlayerItem::withURL(url);
    if (!item) return false;
    playerItem_ = item;
    addObserverToPlayerItem(item);
    player_ = platform::Player::withItem(item);
    setStatus(PrepareToPlay);
    return true;
}

void MoviePlayer::addObserverToPlayerItem(const std::shared_ptr<platform::PlayerItem>& item) {
    std::weak_ptr<MoviePlayer> weak = weak_from_this();
    for (const char* key : {"status", "loadedTimeRanges", "error", "playbackLikelyToKeepUp", "playbackBufferEmpty",
                            "playbackBufferFull"})
        itemObservations_.push_back(item->addObserver(key, [weak](platform::PlayerItem& changed, const std::string& path) {
            if (auto self = weak.lock()) self->observeValueForKeyPath(path, changed);
        }));
    endObservation_ = platform::NotificationCenter::defaultCenter().observe(
        platform::kPlayerItemDidPlayToEndTimeNotification, item.get(), [weak, raw = item.get()](const platform::Notification&) {
            if (auto self = weak.lock()) self->playerItemDidReachEnd(raw);
        });
}

void MoviePlayer::removeObserverFromPlayerItem() {
    itemObservations_.clear();
    endObservation_.reset();
}

void MoviePlayer::observeValueForKeyPath(const std::string& keyPath, platform::PlayerItem& object) {
    platform::Interceptors::run<void(MoviePlayer&, const std::string&, platform::PlayerItem&)>(
        className(), "MoviePlayer::observeValueForKeyPath",
        [](MoviePlayer& self, const std::string& path, platform::PlayerItem& item) {
            // stop() clears playerItem_ and a new load replaces it, so late signals from an
            // earlier item end here.
            if (&item != self.playerItem_.get()) return;
            if (path == "status") {
                const auto status = self.player_->status();
                if (status == platform::PlayerStatus::Failed) {
                    self.currentError_ = self.player_->error();
                    self.processError();
                } else if (status == platform::PlayerStatus::ReadyToPlay &&
                           (self.status_ == PrepareToPlay || self.status_ == Playing)) {
                    // Ready does not start the video. It starts the one-second time reports and
                    // sends the first position and duration at once, so the screen need not wait
                    // for the first tick.
                    self.monitoringPlayback(self.playerItem_);
                    if (auto d = self.delegate())
                        d->moviePlayerDidPlayCurrentTime(self, self.currentPlaybackTime(), self.totalDuration());
                }
            } else if (path == "error") {
                self.currentError_ = item.error();
                // By the time this runs, a reload begun by the "status" signal may have cleared
                // currentError_; processError then returns without doing anything.
                platform::DispatchQueue::main()->after(0.1, [weak = self.weak_from_this()] {
                    if (auto strong = weak.lock()) strong->processError();
                });
            } else if (path == "loadedTimeRanges") {
                self.reportLoadedRange();
            } else if (path == "playbackLikelyToKeepUp") {
                // Paused, Stopped and Failed are left out, so a filling buffer does not start a
                // video that was paused or has ended.
                if (item.isPlaybackLikelyToKeepUp() && (self.status_ == PrepareToPlay || self.status_ == Playing)) self.play();
            } else if (path == "playbackBufferEmpty") {
                if (item.isPlaybackBufferEmpty()) {
                    self.player_->pause();
                    // PrepareToPlay is one of the two statuses from which the buffer signals call
                    // play(), so the video resumes by itself once enough is loaded.
                    self.setStatus(PrepareToPlay);
                }
            } else if (path == "playbackBufferFull") {
                if (item.isPlaybackBufferFull()) {
                    if (self.status_ == PrepareToPlay || self.status_ == Playing) self.play();
                    if (auto d = self.delegate()) d->moviePlayerDidFinishedLoadedBuffer();
                }
            }
        },
        *this, keyPath, object);
}

// True for one particular failure only: both error codes and both domains must match, the system
// must be 8.0 or later, and no reload may have been made for this address. An error without an
// underlying error is not retried.
bool MoviePlayer::shouldReTry() const {
    if (!currentError_) return false;
    const auto under = platform::underlyingError(*currentError_);
    return under && currentError_->code == platform::kMediaErrorFailedToLoadMediaData &&
           under->code == platform::kMediaErrorFileFormatNotRecognized && platform::Device::systemVersionNumber() >= 8.0 &&
           retryTimes_ == 0 && currentError_->domain == platform::kAVFoundationErrorDomain &&
           under->domain == platform::kOSStatusErrorDomain;
}

void MoviePlayer::processError() {
    platform::Interceptors::run<void(MoviePlayer&)>(className(), "MoviePlayer::processError",
                                                    [](MoviePlayer& self) {
                                                        if (!self.currentError_) return;
                                                        // Failed is announced even when a reload follows, so
                                                        // the delegate can see Failed, Stopped and
                                                        // PrepareToPlay in a row.
                                                        self.setStatus(Failed);
                                                        if (self.shouldReTry() && !self.currentUrl_.empty()) {
                                                            const bool loaded = self.doPlayURL(self.currentUrl_);
                                                            // Counted after the attempt: the first matching
                                                            // failure finds 0, reloads and leaves 1, and a
                                                            // second one goes straight to the delegate. When the
                                                            // reload cannot even make an item, control falls
                                                            // through to the delegate too, with the error
                                                            // already cleared, so the log shows "(null)" and 0.
                                                            ++self.retryTimes_;
                                                            self.currentError_.reset();
                                                            if (loaded) return;
                                                        }
                                                        if (auto d = self.delegate()) {
                                                            std::fprintf(stderr, "play Faild %s %lld\n",
                                                                         self.currentError_ ? self.currentError_->domain.c_str() : "(null)",
                                                                         static_cast<long long>(self.currentError_ ? self.currentError_->code : 0));
                                                            d->moviePlayerDidFinishPlayingSuccessfully(self, false);
                                                        }
                                                    },
                                                    *this);
}

void MoviePlayer::playerItemDidReachEnd(platform::PlayerItem* item) {
    platform::Interceptors::run<void(MoviePlayer&, platform::PlayerItem*)>(
        className(), "MoviePlayer::playerItemDidReachEnd",
        [](MoviePlayer& self, platform::PlayerItem*) {
            // Unlike stop(), this keeps the item and its observers. The status changes before the
            // finish call, so a delegate that starts another video from that call does not have
            // its new status overwritten.
            self.setStatus(Stopped);
            if (auto d = self.delegate()) d->moviePlayerDidFinishPlayingSuccessfully(self, true);
        },
        *this, item);
}

void MoviePlayer::monitoringPlayback(const std::shared_ptr<platform::PlayerItem>&) {
    // The ready signal can come more than once for a player; this test keeps the time reports from
    // doubling. stop() clears the observer, so the next player gets its own.
    if (playbackTimeObserver_ || !player_) return;
    playbackTimeObserver_ = player_->addPeriodicTimeObserver(1.0, platform::DispatchQueue::main(), [weak = weak_from_this()](double) {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate()) d->moviePlayerDidPlayCurrentTime(*self, self->currentPlaybackTime(), self->totalDuration());
    });
}

bool MoviePlayer::play() {
    // Returning false leaves the status as it was, so a video in PrepareToPlay is still started by
    // a later buffer signal.
    if (!player_ || player_->status() != platform::PlayerStatus::ReadyToPlay) return false;
    player_->play();
    setStatus(Playing);
    return true;
}

bool MoviePlayer::pause() {
    if (player_) player_->pause();
    setStatus(Paused);
    return true;
}

bool MoviePlayer::stop() {
    if (playerItem_) {
        // Observers go first, so pausing the old player sends no signals back into this object.
        removeObserverFromPlayerItem();
        playerItem_.reset();
        if (player_) player_->pause();
    }
    if (playbackTimeObserver_) {
        // player_ outlives the item here, because the observer must be removed from the player
        // that made it before doPlayURL puts another in its place.
        if (player_) player_->removeTimeObserver(playbackTimeObserver_);
        playbackTimeObserver_.reset();
    }
    setStatus(Stopped);
    return true;
}

void MoviePlayer::seekToTime(double seconds, std::function<void(bool)> completionHandler) {
    if (seconds < 0) {
        if (completionHandler) completionHandler(false);
        return;
    }
    // Without an item the duration counts as 0, so a position above 0 is refused. With a duration
    // of 120, 121 is refused, while 90.8 passes and is floored to 90.
    const double duration = playerItem_ ? playerItem_->duration() : 0;
    if (seconds > duration) {   // false for a duration that is not a number: the seek goes ahead
        if (completionHandler) completionHandler(false);
        return;
    }
    if (!player_) return;
    player_->pause();
    // This status is what lets reportLoadedRange report after the seek and lets the buffer signals
    // start playback again.
    setStatus(PrepareToPlay);
    // The infinite tolerances let the player land on a nearby point that is quick to reach, so the
    // position afterwards may differ from the one asked for.
    player_->seekToTime(std::floor(seconds), INFINITY, INFINITY, [weak = weak_from_this(), completionHandler](bool finished) {
        // Bytes loaded before the seek bring no further load report: the seek resumes from them.
        if (auto self = weak.lock(); self && finished) self->reportLoadedRange();
        if (completionHandler) completionHandler(finished);
    });
}

// Reports only while the video waits in PrepareToPlay, so nothing is sent during normal playback.
// Both the "loadedTimeRanges" signal and a finished seek come through here.
void MoviePlayer::reportLoadedRange() {
    if (!player_ || !playerItem_ || playerItem_->status() != platform::PlayerStatus::ReadyToPlay ||
        status_ != PrepareToPlay || playerItem_->loadedTimeRanges().empty())
        return;
    const auto range = playerItem_->loadedTimeRanges().front();
    // Only the first range counts, and only if it covers the current position. With a range from
    // 30 to 75, a position of 40 reports 75, the end on the video's time line and not the 45
    // seconds loaded; a position of 10 reports nothing.
    if (!range.contains(player_->currentTime())) return;
    const double end = range.end();
    if (end > 0)
        if (auto d = delegate()) d->moviePlayerDidLoadedBuffer(*this, end);
}

double MoviePlayer::currentPlaybackTime() const { return player_ ? player_->currentTime() : 0; }

double MoviePlayer::totalDuration() const {
    if (!playerItem_) return 0;
    const double d = playerItem_->duration();
    // An unknown or endless duration is reported as 0.
    return std::isfinite(d) ? d : 0;
}

// Either sign is enough: a platform player that is running counts even if the status says
// otherwise, and so does status Playing while the rate is 0.
bool MoviePlayer::isPlaying() const { return (player_ && player_->rate() != 0) || status_ == Playing; }

void MoviePlayer::handleDidEnterBackground() {
    if (isPlaying() || isPrepareToPlay()) {
        pause();
        // Set only when this handler did the pausing, so a video that was already paused stays
        // paused on return.
        pauseByEnterBackground_ = true;
    }
}

void MoviePlayer::handleDidBecomeActive() {
    if (pauseByEnterBackground_ && !isPlaying()) play();
    // Cleared whether or not playback resumed, so one trip to the background leads to at most one
    // automatic resume.
    pauseByEnterBackground_ = false;
}
