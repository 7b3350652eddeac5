#include "platform/media/video_decoder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/decode_session.h"
#include "platform/media/libav_log.h"

namespace platform {

using media_decode::Session;

namespace {

// Beyond this distance ahead of the frame shown, a wanted time is sought rather than decoded to.
constexpr double kSeekAhead = 2.0;
constexpr double kSlack = media_decode::kSlack;
// Frames decoded and converted ahead of the one handed over, ready for the next times asked for:
// as many as fit in the pool's kept bytes, at least kMinAhead and at most kMaxAhead. The decoder is
// woken to refill them once half are gone, so a playback asking frame after frame wakes it once
// every few frames.
constexpr std::size_t kMinAhead = 4;
constexpr std::size_t kMaxAhead = 64;
// A frame the decoder must decode for a time asked goes over with those after it that it decodes
// within this time: small frames go over in batches, each batch waking the asker once.
constexpr auto kBatchTime = std::chrono::microseconds(2000);

bool covers(const VideoFrame& frame, double seconds) {
    return frame.image && frame.time <= seconds + kSlack && seconds < frame.until - kSlack;
}

// Frames kept ahead when each picture is like `frame`.
std::size_t roomFor(const VideoFrame& frame) {
    const auto bytes = static_cast<std::size_t>(std::max(frame.image.pixelWidth(), 1)) *
                       static_cast<std::size_t>(std::max(frame.image.pixelHeight(), 1)) * 4;
    return std::clamp(media_decode::PicturePool::kKeptBytes / bytes, kMinAhead, kMaxAhead);
}

}  // namespace

struct VideoDecoder::State {
    media_decode::ByteSource input;
    std::function<void()> frameReady;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> stop{false};
    double target = 0;
    int boxWidth = 0, boxHeight = 0;
    std::uint64_t wants = 0, arrivals = 0;
    VideoFrame newest;
    // After the newest, in time order, each with its end known; converted for the box of their time.
    std::deque<VideoFrame> ahead;
    std::size_t room = kMinAhead;   // frames kept ahead at most (roomFor the last picture)
    bool caughtUp = true;
    // The last pass stopped at the end of the bytes loaded, or found no video in them: more bytes
    // may change the frame for the target.
    bool starved = false, noVideo = false;
    // The pictures' pixels, used again once a picture is no longer held.
    const std::shared_ptr<media_decode::PicturePool> pictures = std::make_shared<media_decode::PicturePool>();
    std::thread thread;

    // A frame decoded ahead with the box it was converted for.
    struct Later {
        VideoFrame frame;
        int width = 0, height = 0;
    };

    void run();
    // The session's shown frame converted for the box of now, which `width` and `height` tell.
    VideoFrame picture(media_decode::Session& session, int& width, int& height);
    // The frames after the session's shown one, decoded while less than kBatchTime has passed since
    // `began`, fewer than `fits` are made and no new time is asked (`seenWants`); `pass` and
    // `canRunAhead` follow the session. False when stopped.
    bool decodeBatch(media_decode::Session& session, std::chrono::steady_clock::time_point began, std::size_t fits,
                     std::uint64_t seenWants, std::vector<Later>& batch, Session::Pass& pass, bool& canRunAhead);
    // Under the lock: the batch's frames still converted for the box asked go ahead.
    void keepAhead(std::vector<Later>& batch, bool& canRunAhead);
    // Under the lock: hands over the queued frame for the target, dropping those before it.
    bool takeAhead();
};

VideoFrame VideoDecoder::State::picture(media_decode::Session& session, int& width, int& height) {
    {
        std::lock_guard lock(mutex);
        width = boxWidth;
        height = boxHeight;
    }
    VideoFrame made;
    made.time = session.shownTime;
    if (session.haveNext) made.until = session.nextTime;
    made.image = session.shownImage(width, height, pictures.get());
    return made;
}

bool VideoDecoder::State::decodeBatch(media_decode::Session& session, std::chrono::steady_clock::time_point began,
                                      std::size_t fits, std::uint64_t seenWants, std::vector<Later>& batch,
                                      Session::Pass& pass, bool& canRunAhead) {
    while (canRunAhead && pass == Session::Pass::Found && batch.size() < fits &&
           std::chrono::steady_clock::now() - began < kBatchTime) {
        {
            std::lock_guard lock(mutex);
            if (wants != seenWants) break;   // asked again: that comes first
        }
        pass = session.decodeTo(session.nextTime, stop);
        if (pass == Session::Pass::Stopped) return false;
        canRunAhead = session.haveShown && session.haveNext;
        if (!session.haveShown || !(session.haveNext || session.ended)) break;
        Later later;
        later.frame = picture(session, later.width, later.height);
        batch.push_back(std::move(later));
    }
    return true;
}

void VideoDecoder::State::keepAhead(std::vector<Later>& batch, bool& canRunAhead) {
    for (auto& later : batch) {
        if (later.width == boxWidth && later.height == boxHeight) ahead.push_back(std::move(later.frame));
        else canRunAhead = false;   // converted for a box no longer asked for
    }
}

bool VideoDecoder::State::takeAhead() {
    while (!ahead.empty() && ahead.front().until <= target + kSlack) ahead.pop_front();
    if (ahead.empty() || !covers(ahead.front(), target)) return false;
    newest = std::move(ahead.front());
    ahead.pop_front();
    return true;
}

void VideoDecoder::State::run() {
    std::unique_ptr<Session> session;
    std::uint64_t seenWants = 0, seenArrivals = 0;
    // The session's shown frame is queued or handed over already, and the one after it is known.
    bool canRunAhead = false;
    for (;;) {
        double seconds = 0;
        bool grew = false;
        bool served = false;
        bool settled = false;   // the frame for the target is handed over: only running ahead is left
        // Served from the frames ahead, which it emptied: the asker has caught up with the decoding,
        // so the frames after it are decoded first and go over with it.
        bool batchFirst = false;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] {
                return stop || wants != seenWants || ((starved || noVideo) && arrivals != seenArrivals) ||
                       (canRunAhead && ahead.size() < room);
            });
            if (stop) return;
            grew = arrivals != seenArrivals;
            const bool asked = wants != seenWants;
            seenWants = wants;
            seenArrivals = arrivals;
            seconds = target;
            const bool lastKnown = newest.until == std::numeric_limits<double>::infinity();
            if ((!asked && !grew) || (covers(newest, seconds) && !(lastKnown && grew))) {
                settled = true;
            } else {
                served = settled = takeAhead();
                // Bytes that held no video are tried again only once more have arrived.
                if (!served && noVideo && !grew) {
                    caughtUp = true;
                    continue;
                }
            }
            batchFirst = served && ahead.empty() && canRunAhead && session != nullptr;
            if (settled && !batchFirst) caughtUp = true;
        }
        if (batchFirst) {
            std::vector<Later> batch;
            auto pass = Session::Pass::Found;
            if (!decodeBatch(*session, std::chrono::steady_clock::now(), room, seenWants, batch, pass, canRunAhead))
                return;
            {
                std::lock_guard lock(mutex);
                keepAhead(batch, canRunAhead);
                if (!batch.empty()) starved = pass == Session::Pass::Starved;
                caughtUp = wants == seenWants;
            }
            if (frameReady) frameReady();
            continue;
        }
        if (served && frameReady) frameReady();
        if (settled) {
            // Runs ahead of the frame handed over while the queue has room and nobody asks.
            if (!session || !canRunAhead) continue;
            const auto pass = session->decodeTo(session->nextTime, stop);
            if (pass == Session::Pass::Stopped) return;
            canRunAhead = session->haveShown && session->haveNext;
            const bool made = session->haveShown && (session->haveNext || session->ended);
            int width = 0, height = 0;
            VideoFrame frame;
            if (made) frame = picture(*session, width, height);
            std::lock_guard lock(mutex);
            starved = pass == Session::Pass::Starved;
            // Kept unless the box has changed meanwhile; a time asked meanwhile takes it from here.
            if (made && width == boxWidth && height == boxHeight) ahead.push_back(std::move(frame));
            else if (made) canRunAhead = false;
            continue;
        }
        const auto began = std::chrono::steady_clock::now();
        {
            std::lock_guard lock(mutex);
            noVideo = false;
            ahead.clear();
        }
        canRunAhead = false;
        // A fresh open of the input; false when the bytes so far hold no video (tried again when more arrive).
        const auto reopen = [&] {
            session = std::make_unique<Session>();
            session->input = &input;
            if (session->open()) return true;
            session.reset();
            std::lock_guard lock(mutex);
            noVideo = true;
            caughtUp = arrivals == seenArrivals;
            return false;
        };
        if (!session && !reopen()) continue;
        Session& s = *session;
        const bool behind = s.haveShown && seconds < s.shownTime - kSlack;
        const bool farAhead = s.haveShown && seconds > (s.haveNext ? s.nextTime : s.shownTime) + kSeekAhead;
        // An input that cannot seek is read again from its start.
        if ((behind || farAhead) && !s.seekTo(seconds) && !reopen()) continue;
        auto pass = session->decodeTo(seconds, stop);
        if (pass == Session::Pass::Stopped) return;
        // Handed over when the frame shown, or what is known of the one after it, has changed; the
        // state is caught up before anyone is told.
        bool changed = false;
        VideoFrame made;
        // Decoded after it before it is handed over.
        std::vector<Later> batch;
        if (session->haveShown) {
            const double until = session->haveNext ? session->nextTime : std::numeric_limits<double>::infinity();
            std::size_t fits = 0;
            {
                std::lock_guard lock(mutex);
                changed = !newest.image || newest.time != session->shownTime || newest.until != until;
            }
            int width = 0, height = 0;
            if (changed) {
                made = picture(*session, width, height);
                std::lock_guard lock(mutex);
                fits = room = roomFor(made);
            }
            canRunAhead = session->haveNext;
            // The frames after it, while they take little time, fit, and nobody asks again.
            if (changed && !decodeBatch(*session, began, fits, seenWants, batch, pass, canRunAhead)) return;
        }
        {
            std::lock_guard lock(mutex);
            if (changed) newest = std::move(made);
            keepAhead(batch, canRunAhead);
            starved = pass == Session::Pass::Starved;
            // Bytes that arrived during a pass that ran short of them bring another pass first.
            caughtUp = wants == seenWants && !(starved && arrivals != seenArrivals);
        }
        if (changed && frameReady) frameReady();
    }
}

VideoDecoder::VideoDecoder(Input input, std::function<void()> frameReady) : state_(std::make_shared<State>()) {
    media_log::silence();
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

void VideoDecoder::want(double seconds, int boxWidth, int boxHeight) {
    bool served = false, wake = true;
    {
        std::lock_guard lock(state_->mutex);
        const bool sameBox = state_->boxWidth == boxWidth && state_->boxHeight == boxHeight;
        if (state_->wants > 0 && state_->target == seconds && sameBox) return;
        if (!sameBox) {
            // Frames converted for another box are not handed over; the next ones fit the new one.
            state_->ahead.clear();
            state_->boxWidth = boxWidth;
            state_->boxHeight = boxHeight;
        }
        state_->target = seconds;
        ++state_->wants;
        // The frame handed over already shows the time, or one decoded ahead for it is handed over at once.
        served = (sameBox && covers(state_->newest, seconds)) || state_->takeAhead();
        state_->caughtUp = served;
        // The decoder sees the new time when it wakes: at once when it must decode for it, else
        // when few frames are left ahead.
        wake = !served || state_->ahead.size() <= state_->room / 2;
    }
    // A frame handed over here is the caller's at once (newest()): nobody is told.
    if (wake) state_->wake.notify_all();
}

void VideoDecoder::moreBytes() {
    {
        std::lock_guard lock(state_->mutex);
        ++state_->arrivals;
        // A pass that ran short of bytes is made again with them: until then another frame may be due.
        if (state_->starved || state_->noVideo) state_->caughtUp = false;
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

bool VideoDecoder::caughtUpOn(const Image& picture) const {
    std::lock_guard lock(state_->mutex);
    return state_->caughtUp && state_->newest.image.surface() == picture.surface();
}

}  // namespace platform
