#include "platform/media/video_decoder.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

extern "C" {
#include <libavutil/log.h>
}

#include "platform/media/decode_session.h"

namespace platform {

using media_decode::Session;

namespace {

// Beyond this distance ahead of the frame shown, a wanted time is sought rather than decoded to.
constexpr double kSeekAhead = 2.0;
constexpr double kSlack = media_decode::kSlack;

}  // namespace

struct VideoDecoder::State {
    media_decode::ByteSource input;
    std::function<void()> frameReady;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> stop{false};
    double target = 0;
    std::uint64_t wants = 0, arrivals = 0;
    VideoFrame newest;
    bool caughtUp = true;
    std::thread thread;

    void run();
    void publish(Session& session);
};

void VideoDecoder::State::publish(Session& session) {
    VideoFrame made;
    made.time = session.shownTime;
    if (session.haveNext) made.until = session.nextTime;
    made.image = session.shownImage();
    {
        std::lock_guard lock(mutex);
        newest = std::move(made);
    }
    if (frameReady) frameReady();
}

void VideoDecoder::State::run() {
    std::unique_ptr<Session> session;
    std::uint64_t seenWants = 0, seenArrivals = 0;
    bool starved = false, noVideo = false;
    bool published = false;
    double publishedTime = 0, publishedUntil = -1;
    for (;;) {
        double seconds = 0;
        bool grew = false;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return stop || wants != seenWants || ((starved || noVideo) && arrivals != seenArrivals); });
            if (stop) return;
            grew = arrivals != seenArrivals;
            seenWants = wants;
            seenArrivals = arrivals;
            seconds = target;
            // Bytes that held no video are tried again only once more have arrived.
            caughtUp = noVideo && !grew;
            if (caughtUp) continue;
        }
        noVideo = false;
        if (!session) {
            session = std::make_unique<Session>();
            session->input = &input;
            if (!session->open()) {
                session.reset();
                noVideo = true;   // tried again when more bytes arrive
                std::lock_guard lock(mutex);
                caughtUp = true;
                continue;
            }
        }
        Session& s = *session;
        const bool behind = s.haveShown && seconds < s.shownTime - kSlack;
        const bool farAhead = s.haveShown && seconds > (s.haveNext ? s.nextTime : s.shownTime) + kSeekAhead;
        if ((behind || farAhead) && !s.seekTo(seconds)) {
            // An input that cannot seek is read again from its start.
            session = std::make_unique<Session>();
            session->input = &input;
            if (!session->open()) {
                session.reset();
                noVideo = true;
                std::lock_guard lock(mutex);
                caughtUp = true;
                continue;
            }
        }
        const auto pass = session->decodeTo(seconds, stop);
        if (pass == Session::Pass::Stopped) return;
        starved = pass == Session::Pass::Starved;
        // Handed over when the frame shown, or what is known of the one after it, has changed.
        const double until = session->haveNext ? session->nextTime : -1;
        if (session->haveShown && (!published || session->shownTime != publishedTime || until != publishedUntil)) {
            publish(*session);
            published = true;
            publishedTime = session->shownTime;
            publishedUntil = until;
        }
        std::lock_guard lock(mutex);
        caughtUp = wants == seenWants;
    }
}

VideoDecoder::VideoDecoder(Input input, std::function<void()> frameReady) : state_(std::make_shared<State>()) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    state_->input = media_decode::ByteSource{std::move(input.read), std::move(input.extent)};
    state_->frameReady = std::move(frameReady);
    state_->thread = std::thread([state = state_] { state->run(); });
}

VideoDecoder::~VideoDecoder() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stop = true;
    }
    state_->wake.notify_all();
    if (state_->thread.joinable()) state_->thread.join();
}

void VideoDecoder::want(double seconds) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->wants > 0 && state_->target == seconds) return;
        state_->target = seconds;
        ++state_->wants;
        state_->caughtUp = false;
    }
    state_->wake.notify_all();
}

void VideoDecoder::moreBytes() {
    {
        std::lock_guard lock(state_->mutex);
        ++state_->arrivals;
    }
    state_->wake.notify_all();
}

VideoFrame VideoDecoder::newest() const {
    std::lock_guard lock(state_->mutex);
    return state_->newest;
}

bool VideoDecoder::caughtUp() const {
    std::lock_guard lock(state_->mutex);
    return state_->caughtUp;
}

}  // namespace platform
