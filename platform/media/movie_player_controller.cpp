/*
 * Plays one address at a time through a player item and a player, and turns their changes into
 * notifications. Preparing builds both; once the item reports ready, playback starts if it was
 * asked for in the meantime. A run finishes once, by error or at its end, and a reset is needed
 * before the next. The item's callbacks hold the controller weakly, and finishing needs it to be
 * owned by a shared_ptr. The view controller puts the picture on a black root view and by default
 * pauses when the app enters the background.
 */
#include "platform/media/movie_player_controller.h"

#include <cmath>

#include "platform/foundation/object.h"
#include "platform/media/player.h"
#include "platform/media/player_view.h"
#include "platform/ui/application_delegate.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"

namespace platform {

CV_REGISTER_CLASS(MoviePlayerViewController, "MPMoviePlayerViewController", "UIViewController");

namespace {

Dictionary errorInfo(const Error& error) {
    Dictionary info;
    info.set("domain", error.domain);
    info.set("code", static_cast<long long>(error.code));
    return info;
}

}  // namespace

// Reads back what errorInfo() stored. Only domain and code make the trip; without an error
// dictionary, as after a normal end, the result is nullopt.
std::optional<Error> moviePlayerFinishError(const Notification& notification) {
    const auto* info = notification.userInfo.at(kMoviePlayerPlaybackErrorUserInfoKey).asDictionary();
    if (!info) return std::nullopt;
    Error error;
    error.domain = info->at("domain").asText().value_or("");
    error.code = info->at("code").toInt();
    return error;
}

std::shared_ptr<MoviePlayerController> MoviePlayerController::withContentURL(std::string url) {
    return std::shared_ptr<MoviePlayerController>(new MoviePlayerController(std::move(url)));
}

// Unlike stop(), reset() posts nothing, so no observer is handed a controller that is being
// destroyed. A view still held elsewhere loses its player.
MoviePlayerController::~MoviePlayerController() { reset(); }

namespace {
VideoGravity gravityOf(MovieScalingMode mode) {
    switch (mode) {
    case MovieScalingMode::AspectFill: return VideoGravity::ResizeAspectFill;
    case MovieScalingMode::Fill: return VideoGravity::Resize;
    default: return VideoGravity::ResizeAspect;
    }
}
}  // namespace

std::shared_ptr<ui::View> MoviePlayerController::view() {
    if (!view_) {
        // The view and the player may come in either order: player_ can still be null here, and
        // load() then attaches it later.
        view_ = std::make_shared<PlayerLayerView>(ui::Screen::main().bounds());
        view_->setAutoresizingMask(ui::View::FlexibleWidth | ui::View::FlexibleHeight);
        view_->setVideoGravity(gravityOf(scalingMode_));
        view_->setPlayer(player_);
    }
    return view_;
}

void MoviePlayerController::setScalingMode(MovieScalingMode mode) {
    scalingMode_ = mode;
    if (view_) view_->setVideoGravity(gravityOf(mode));
}

void MoviePlayerController::reset() {
    // Observations go first, so that pausing and dropping the player does not lead back into
    // itemChanged().
    observations_.clear();
    if (player_) player_->pause();
    player_.reset();
    if (view_) view_->setPlayer(nullptr);
    item_.reset();
    prepared_ = loading_ = finished_ = false;
    // Set directly rather than through setLoadState(), so a reset announces no change.
    loadState_ = kMovieLoadStateUnknown;
}

void MoviePlayerController::setContentURL(std::string url) {
    // Must come before reset(), which drops the player and clears prepared_: stop() needs both to
    // rewind, and it announces the Stopped state.
    stop();
    reset();
    contentURL_ = std::move(url);
}

void MoviePlayerController::post(const char* name, Dictionary userInfo) {
    NotificationCenter::defaultCenter().post(name, this, std::move(userInfo));
}

void MoviePlayerController::setPlaybackState(MoviePlaybackState state) {
    if (state == playbackState_) return;
    // Stored before the post, so an observer that asks for the state gets the new one.
    playbackState_ = state;
    post(kMoviePlayerPlaybackStateDidChangeNotification);
}

void MoviePlayerController::setLoadState(unsigned state) {
    if (state == loadState_) return;
    loadState_ = state;
    post(kMoviePlayerLoadStateDidChangeNotification);
}

void MoviePlayerController::prepareToPlay() {
    // item_ stays set once loaded, so repeated calls build nothing new. After a finished run this
    // does nothing until reset() has cleared finished_.
    if (loading_ || item_ || finished_) return;
    loading_ = true;
    load(contentURL_);
}

void MoviePlayerController::load(const std::string& url) {
    item_ = PlayerItem::withURL(url);
    if (!item_) {
        finish(MovieFinishReason::PlaybackError,
               makeMediaError(kMediaErrorUnknown, kOSStatusErrorDomain, kMediaErrorFileFormatNotRecognized,
                              "the address cannot be played"));
        return;
    }
    player_ = Player::withItem(item_);
    if (view_) view_->setPlayer(player_);
    // The observations are members of this controller; a strong pointer in their callbacks would
    // form a cycle and keep it alive.
    std::weak_ptr<MoviePlayerController> weak = weak_from_this();
    for (const char* key : {"status", "playbackBufferEmpty", "playbackLikelyToKeepUp"})
        observations_.push_back(item_->addObserver(key, [weak](PlayerItem&, const std::string& path) {
            if (const auto self = weak.lock()) self->itemChanged(path);
        }));
    // Passing the item as the object limits this to its own end, not that of other items.
    observations_.push_back(NotificationCenter::defaultCenter().observe(
        kPlayerItemDidPlayToEndTimeNotification, item_.get(), [weak](const Notification&) {
            const auto self = weak.lock();
            if (!self) return;
            // Before finish(), so observers of the finish notification already find the state
            // Stopped.
            self->setPlaybackState(MoviePlaybackState::Stopped);
            self->finish(MovieFinishReason::PlaybackEnded, std::nullopt);
        }));
}

void MoviePlayerController::itemChanged(const std::string& keyPath) {
    if (!item_) return;
    if (keyPath == "status") {
        // Checked ahead of prepared_, so a failure after playback has begun still ends the run.
        if (item_->status() == PlayerStatus::Failed) {
            setPlaybackState(MoviePlaybackState::Stopped);
            finish(MovieFinishReason::PlaybackError, item_->error());
            return;
        }
        if (item_->status() != PlayerStatus::ReadyToPlay || prepared_) return;
        // Set before the posts, so an observer calling play() from one of them starts the player
        // directly. The play() below then repeats the start, but an unchanged Playing state is not
        // posted again.
        prepared_ = true;
        loading_ = false;
        post(kMediaPlaybackIsPreparedToPlayDidChangeNotification);
        // An infinite, NaN or zero duration is not announced.
        if (std::isfinite(item_->duration()) && item_->duration() > 0) post(kMovieDurationAvailableNotification);
        setLoadState(kMovieLoadStatePlayable | kMovieLoadStatePlaythroughOK);
        if (wantsPlay_) play();
    } else if (keyPath == "playbackBufferEmpty") {
        // Buffer changes before readiness are ignored. Afterwards Playable stays set, and only
        // Stalled and PlaythroughOK take turns.
        if (item_->isPlaybackBufferEmpty() && prepared_) setLoadState(kMovieLoadStatePlayable | kMovieLoadStateStalled);
    } else if (keyPath == "playbackLikelyToKeepUp") {
        if (item_->isPlaybackLikelyToKeepUp() && prepared_) setLoadState(kMovieLoadStatePlayable | kMovieLoadStatePlaythroughOK);
    }
}

void MoviePlayerController::finish(MovieFinishReason reason, const std::optional<Error>& error) {
    // The first reason wins: an error reported after the end, or the reverse, posts nothing more.
    if (finished_) return;
    finished_ = true;
    loading_ = false;
    wantsPlay_ = false;
    if (player_) player_->pause();
    Dictionary info;
    info.set(kMoviePlayerPlaybackDidFinishReasonUserInfoKey, static_cast<int>(reason));
    if (error) info.set(kMoviePlayerPlaybackErrorUserInfoKey, errorInfo(*error));
    // The observer may drop this controller.
    const auto keep = shared_from_this();
    // finished_ is already set, so an observer that calls play() here starts a fresh run.
    post(kMoviePlayerPlaybackDidFinishNotification, std::move(info));
}

void MoviePlayerController::play() {
    if (finished_) {   // played again after its end: from the start
        const auto url = contentURL_;
        // Drops the old item and player and clears finished_; without that, prepareToPlay() below
        // would return at once.
        reset();
        contentURL_ = url;
    }
    wantsPlay_ = true;
    if (!prepared_) {
        // Does nothing while a load is under way; wantsPlay_ keeps the request until itemChanged()
        // sees the item ready.
        prepareToPlay();
        return;
    }
    player_->play();
    setPlaybackState(MoviePlaybackState::Playing);
}

void MoviePlayerController::pause() {
    wantsPlay_ = false;
    if (player_) player_->pause();
    // Only Playing turns into Paused: pausing during loading cancels the pending start but leaves
    // the state as it was.
    if (playbackState_ == MoviePlaybackState::Playing) setPlaybackState(MoviePlaybackState::Paused);
}

void MoviePlayerController::stop() {
    wantsPlay_ = false;
    if (player_) {
        player_->pause();
        // The item and player are kept, so a later play() starts from 0 without loading again. A
        // load under way goes on, but no longer starts playback by itself.
        if (prepared_) player_->seekToTime(0, 0, 0);
    }
    setPlaybackState(MoviePlaybackState::Stopped);
}

double MoviePlayerController::duration() const {
    if (!item_) return 0;
    const double d = item_->duration();
    // Callers get 0 both before loading and for a duration that is infinite or NaN.
    return std::isfinite(d) ? d : 0;
}

double MoviePlayerController::currentPlaybackTime() const { return player_ ? player_->currentTime() : 0; }

void MoviePlayerController::setCurrentPlaybackTime(double seconds) {
    // A time set before the item is ready is dropped, not remembered for later.
    if (player_ && prepared_) player_->seekToTime(seconds, 0, 0);
}

MoviePlayerViewController::MoviePlayerViewController(std::string contentURL)
    : moviePlayer_(MoviePlayerController::withContentURL(std::move(contentURL))) {
    moviePlayer_->setControlStyle(MovieControlStyle::Fullscreen);
    backgroundHandler_ = [](MoviePlayerViewController& self) { self.moviePlayer()->pause(); };
    // The callback captures a bare this, so the observation must not outlive this object; the
    // destructor drops it first.
    backgroundObservation_ = NotificationCenter::defaultCenter().observe(
        ui::kApplicationDidEnterBackgroundNotification, nullptr, [this](const Notification&) {
            if (backgroundHandler_) backgroundHandler_(*this);
        });
}

MoviePlayerViewController::~MoviePlayerViewController() {
    backgroundObservation_.reset();
    // The movie controller is shared and may outlive this one, so it is stopped explicitly.
    moviePlayer_->stop();
}

void MoviePlayerViewController::loadView() {
    auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
    root->setBackgroundColor(Color::black());
    root->setAutoresizingMask(ui::View::FlexibleWidth | ui::View::FlexibleHeight);
    const auto picture = moviePlayer_->view();
    picture->setFrame(root->bounds());
    root->addSubview(picture);
    setView(root);
}

unsigned MoviePlayerViewController::supportedInterfaceOrientations() const { return ui::InterfaceOrientationMaskAll; }

}  // namespace platform
