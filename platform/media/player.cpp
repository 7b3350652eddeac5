/*
 * Loads a media address in the background, reads its duration through libavformat and runs a
 * playback position off the monotonic clock. A loader gathers the bytes on a global queue and
 * hands its reports to the main queue, where the item updates its fields and notifies key-path
 * observers. The player observes the item's status and buffer signals and re-anchors its clock on
 * them, so the position moves only while the rate is non-zero, the item is ready and its buffer is
 * not empty. The end of play is a delayed main-queue step that a generation counter makes stale
 * whenever the clock is re-anchored. The item's fields have no lock, so loader code must reach
 * them through toMain.
 */
#include "platform/media/player.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

extern "C" {
#include <libavformat/avformat.h>
}

#include "platform/media/libav_log.h"
#include "platform/media/memory_input.h"
#include "platform/media/video_decoder.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/net/http.h"
#include "platform/net/url_parts.h"

namespace platform {

namespace {

constexpr const char* kUnderlyingDomainKey = "domain";
constexpr const char* kUnderlyingCodeKey = "code";
// Bytes asked for per range request, shared by all items. Atomic because loader threads read it
// for each request while setChunkSize may change it.
std::atomic<std::int64_t> gChunkSize{256 * 1024};

// The duration in seconds (NaN when the format does not tell it), or nullopt when the bytes hold no
// format with an audio or video stream.
std::optional<double> probeFormat(const Data& bytes, std::int64_t total) {
    media_log::silence();
    if (bytes.empty()) return std::nullopt;
    // The stated length is never below the bytes held: an unknown total of -1 with 262144 bytes
    // held becomes 262144.
    media_input::MemoryInput input{bytes.data(), static_cast<std::int64_t>(bytes.size()),
                      std::max<std::int64_t>(total, static_cast<std::int64_t>(bytes.size()))};
    constexpr int kBufferSize = 4096;
    // Must come from av_malloc, since libavformat may free or replace this buffer itself.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    AVIOContext* io = avio_alloc_context(buffer, kBufferSize, 0, &input, media_input::readInput, nullptr, media_input::seekInput);
    if (!io) {
        av_free(buffer);
        return std::nullopt;
    }
    AVFormatContext* format = avformat_alloc_context();
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    std::optional<double> result;
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) == 0) {
        // Reads into the streams to estimate a duration, so it runs only when the header gave
        // none.
        if (format->duration == AV_NOPTS_VALUE) avformat_find_stream_info(format, nullptr);
        bool media = false;
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const auto type = format->streams[i]->codecpar->codec_type;
            media = media || type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO;
        }
        // Separates media of unknown length (NaN) from bytes with no playable stream (nullopt).
        // The format counts in AV_TIME_BASE units, so 90500000 gives 90.5 seconds.
        if (media)
            result = format->duration == AV_NOPTS_VALUE ? std::numeric_limits<double>::quiet_NaN()
                                                         : static_cast<double>(format->duration) / AV_TIME_BASE;
        avformat_close_input(&format);
    } else {
        // A failed open has already freed the context and nulled the pointer, so this call then
        // does nothing.
        avformat_free_context(format);
    }
    // With custom I/O, closing the format leaves the I/O context to its creator. The buffer is
    // freed through io because the one allocated above may have been replaced.
    av_freep(&io->buffer);
    avio_context_free(&io);
    return result;
}

// "bytes a-b/total" → total, or -1.
std::int64_t totalFromContentRange(const std::optional<std::string>& range) {
    if (!range) return -1;
    const auto slash = range->rfind('/');
    if (slash == std::string::npos || slash + 1 >= range->size() || (*range)[slash + 1] == '*') return -1;
    // stoll throws both on text that is no number and on one too large for the type; either way
    // the total is unknown.
    try {
        return std::stoll(range->substr(slash + 1));
    } catch (...) {
        return -1;
    }
}

bool isFileURL(const std::string& url) { return url::afterScheme(url, "file").has_value(); }
bool isHTTPURL(const std::string& url) { return url::isHttpAddress(url); }

// An HTTP live-stream list by its address: the path's extension is "m3u8" in any case.
bool isLiveStreamList(const std::string& url) {
    // The query and fragment go first, so a dot or slash inside them cannot pass for part of the
    // path.
    const auto path = url.substr(0, url.find_first_of("?#"));
    const auto dot = path.rfind('.');
    // A dot followed by a slash belongs to a directory: "/v1.2/list" has no extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "m3u8";
}

// The first segment a live-stream list names, resolved against the list's address; empty when the
// text is no list or names none.
std::string firstSegment(const std::string& list, const std::string& listURL) {
    std::size_t start = 0;
    bool header = false;
    while (start < list.size()) {
        auto end = list.find('\n', start);
        if (end == std::string::npos) end = list.size();
        std::string line = list.substr(start, end - start);
        // For a last line without a newline this lands past the end of the text, which ends the
        // loop.
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty()) continue;
        if (!header) {
            // The first non-blank line must be the header, so an HTML error page, for example, is
            // turned down here.
            if (line != "#EXTM3U") return {};
            header = true;
            continue;
        }
        if (line[0] == '#') continue;
        const auto segment = url::resolve(listURL, line);
        // The first entry decides: if it does not resolve to an HTTP address the result is empty,
        // and later entries are not tried.
        return segment && isHTTPURL(*segment) ? *segment : std::string();
    }
    return {};
}

std::string filePath(const std::string& url) {
    std::string path(url::afterScheme(url, "file").value_or(""));
    // "localhost/" has ten characters but only nine are cut, which keeps the leading slash:
    // "localhost/a.mp4" becomes "/a.mp4".
    if (path.rfind("localhost/", 0) == 0) path = path.substr(9);
    return path;
}

}  // namespace

// The outer error is always in the AVFoundation domain; the cause travels as a small dictionary in
// userInfo, which underlyingError() turns back into an Error. An empty description adds no entry.
Error makeMediaError(std::int64_t code, const std::string& underlyingDomain, std::int64_t underlyingCode,
                     const std::string& description) {
    Error error{kAVFoundationErrorDomain, code, {}};
    Dictionary underlying;
    underlying.set(kUnderlyingDomainKey, Value(underlyingDomain));
    underlying.set(kUnderlyingCodeKey, Value(underlyingCode));
    error.userInfo.set(kUnderlyingErrorKey, Value(std::move(underlying)));
    if (!description.empty()) error.userInfo.set(Error::kLocalizedDescriptionKey, Value(description));
    return error;
}

// Rebuilds only the domain and code of the cause; its own userInfo comes back empty. Gives nullopt
// when there is no cause or it is not a dictionary.
std::optional<Error> underlyingError(const Error& error) {
    const auto* value = error.userInfo.find(kUnderlyingErrorKey);
    if (!value || !value->isDictionary()) return std::nullopt;
    const auto* dictionary = value->asDictionary();
    return Error{dictionary->at(kUnderlyingDomainKey).toText(), dictionary->at(kUnderlyingCodeKey).toInt(0), {}};
}

// --- Item

struct PlayerItem::ObserverEntry {
    std::string keyPath;
    Observer observer;
    // Set when the token goes, so that a notify() already walking its copy of the list skips this
    // entry.
    bool removed = false;
};

namespace {
// Ties an observation to the token's lifetime: releasing the last reference removes the observer.
class ItemToken final : public PlayerItem::Token {
public:
    explicit ItemToken(std::function<void()> drop) : drop_(std::move(drop)) {}
    ~ItemToken() override { drop_(); }

private:
    std::function<void()> drop_;
};
}  // namespace

// The background read of the address; its reports go to the main queue while the item lives.
struct PlayerItem::Loader : std::enable_shared_from_this<PlayerItem::Loader> {
    std::string url;
    // Weak because the item owns the loader; a strong pointer would keep both alive for good.
    std::weak_ptr<PlayerItem> item;
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    // Points to an Exchange on the stack of the loader's thread. It is set and cleared under
    // mutex, so cancel() cannot reach one that has gone out of scope.
    http::Exchange* exchange = nullptr;
    // The bytes read so far: written on the loader's thread under bytesMutex, read there freely and
    // elsewhere under the lock.
    std::mutex bytesMutex;
    Data media;
    // -1 while the full size is unknown.
    std::int64_t mediaTotal = -1;
    bool mediaComplete = false;   // nothing more will be added (all loaded, or the load ended)

    // The flag is raised before the mutex is taken. Either the loader sees it under that lock and
    // starts no request, or its exchange is already published and is cancelled here; the other
    // order would let a request slip between.
    void cancel() {
        cancelled = true;
        ended();
        std::lock_guard lock(mutex);
        if (exchange) exchange->cancel();
    }

    // Checks the flag again on the main queue because a cancel may come while the step is waiting
    // there. The step holds the loader strongly but the item weakly, so a pending report does not
    // prolong the item's life.
    void toMain(std::function<void(PlayerItem&)> step) {
        if (cancelled) return;
        DispatchQueue::main()->async([weak = item, self = shared_from_this(), step = std::move(step)] {
            if (self->cancelled) return;
            if (auto strong = weak.lock()) step(*strong);
        });
    }

    // The load is marked ended before the report is queued, so when fail() wakes the decoder, the
    // extent it reads is already final.
    void failWith(const Error& error) {
        ended();
        toMain([error](PlayerItem& i) { i.fail(error); });
    }

    void ended() {
        std::lock_guard lock(bytesMutex);
        mediaComplete = true;
    }

    // Probes once the bytes may hold the format's header, and again as more arrive.
    bool probed = false;
    // Size held at the last probe that was tried.
    std::int64_t lastProbe = 0;
    // The byte counts are queued ahead of the probe's result, so the item already knows them when
    // it turns ready and can work out its loaded ranges and full buffer.
    void consider(const Data& bytes, std::int64_t total, bool complete) {
        if (complete) ended();
        const auto size = static_cast<std::int64_t>(bytes.size());
        toMain([size, total, complete](PlayerItem& i) { i.loadedBytes(size, total, complete); });
        if (probed) return;
        // Avoids probing again for every small piece: with 1024-byte chunks the first probe comes
        // at 16384 bytes and the next at 32768. A complete load is probed whatever its size.
        if (!complete && size - lastProbe < 16 * 1024) return;
        lastProbe = size;
        if (auto duration = probeFormat(bytes, total)) {
            probed = true;
            // Until the load is complete, an unrecognised format only means waiting for more
            // bytes; after that it is a failure.
            toMain([d = *duration](PlayerItem& i) { i.finishProbe(d); });
        } else if (complete) {
            failWith(makeMediaError(kMediaErrorFailedToLoadMediaData, kOSStatusErrorDomain,
                                    kMediaErrorFileFormatNotRecognized, "Cannot Open"));
        }
    }

    // A live-stream list plays its first segment (the stand-in plays one segment's bytes): fetches
    // the list and takes the segment's address; false (the item failed) without one.
    bool resolveLiveStream() {
        http::Exchange ex;
        {
            std::lock_guard lock(mutex);
            if (cancelled) return false;
            exchange = &ex;
        }
        http::Request request;
        request.url = url;
        request.maxBodyBytes = 64 * 1024;
        auto result = ex.perform(request);
        {
            std::lock_guard lock(mutex);
            // Cleared before ex is destroyed on return.
            exchange = nullptr;
        }
        if (cancelled) return false;
        std::string segment;
        if (result.ok() && result.response && result.response->status / 100 == 2)
            segment = firstSegment(std::string(result.body.begin(), result.body.end()), url);
        // A failed request, a status outside 2xx and a list without a usable entry all end in this
        // same error.
        if (segment.empty()) {
            failWith(makeMediaError(kMediaErrorFailedToLoadMediaData, kOSStatusErrorDomain,
                                    kMediaErrorFileFormatNotRecognized, "Cannot Open"));
            return false;
        }
        // From here run() fetches the segment as if it had been the address given.
        url = segment;
        return true;
    }

    // A file is read whole and reported once as complete. HTTP content comes in successive range
    // requests, each starting where the held bytes end, until an answer completes it or fails.
    void run() {
        if (isFileURL(url)) {
            auto bytes = fs::readFile(filePath(url));
            if (!bytes) {
                failWith(makeMediaError(kMediaErrorUnknown, http::kErrorDomain, http::kErrorFileDoesNotExist,
                                        "The requested URL was not found on this server."));
                return;
            }
            {
                std::lock_guard lock(bytesMutex);
                media = std::move(*bytes);
                mediaTotal = static_cast<std::int64_t>(media.size());
            }
            consider(media, mediaTotal, true);
            return;
        }
        if (isLiveStreamList(url) && !resolveLiveStream()) return;
        // An alias of media, so its size grows with each answer and gives the next offset.
        const Data& bytes = media;
        std::int64_t total = -1;
        while (!cancelled) {
            http::Exchange ex;
            {
                std::lock_guard lock(mutex);
                if (cancelled) return;
                exchange = &ex;
            }
            http::Request request;
            request.url = url;
            const auto from = static_cast<std::int64_t>(bytes.size());
            // Both ends of a range are inclusive: with 262144-byte chunks the first request is
            // 0-262143 and the second 262144-524287.
            request.headers.add("Range", "bytes=" + std::to_string(from) + "-" + std::to_string(from + gChunkSize - 1));
            auto result = ex.perform(request);
            {
                std::lock_guard lock(mutex);
                exchange = nullptr;
            }
            if (cancelled) return;
            if (!result.ok() || !result.response) {
                const auto& e = result.error;
                failWith(makeMediaError(kMediaErrorUnknown, http::kErrorDomain, e ? e->code : http::kErrorUnknown,
                                        "The operation could not be completed"));
                return;
            }
            const int status = result.response->status;
            bool complete = false;
            if (status == 206) {
                total = totalFromContentRange(result.response->headers.value("Content-Range"));
                std::lock_guard lock(bytesMutex);
                media.insert(media.end(), result.body.begin(), result.body.end());
                mediaTotal = total;
                // Without a total there is no telling where to stop, so the piece just received is
                // taken as the whole. An empty body also ends the load, as the same offset would
                // otherwise be asked for again and again.
                complete = total < 0 || static_cast<std::int64_t>(bytes.size()) >= total || result.body.empty();
            } else if (status == 200) {
                // The server ignored the range and sent everything, so the body replaces what is
                // held instead of being appended.
                std::lock_guard lock(bytesMutex);
                media = std::move(result.body);
                total = mediaTotal = static_cast<std::int64_t>(media.size());
                // Nothing lies beyond the bytes already held, so they are the whole. With none
                // held, 416 is an ordinary failure.
                complete = true;
            } else if (status == 416 && !bytes.empty()) {
                complete = true;
            } else {
                failWith(makeMediaError(kMediaErrorUnknown, http::kErrorDomain, status,
                                        "The server answered " + std::to_string(status)));
                return;
            }
            // Lets the loaded fraction reach 1 when the server never told a total.
            if (complete && total < 0) total = static_cast<std::int64_t>(bytes.size());
            // Must run with bytesMutex released: on a complete load it calls ended(), which takes
            // that same non-recursive mutex.
            consider(bytes, total, complete);
            if (complete) return;
        }
    }
};

PlayerItem::PlayerItem(std::string url)
    : url_(std::move(url)), duration_(std::numeric_limits<double>::quiet_NaN()) {}

// Aborts a request in progress and drops reports still queued; the loader itself lives until its
// run() returns.
PlayerItem::~PlayerItem() {
    if (loader_) loader_->cancel();
}

// Returns null for an address that is neither file nor HTTP. The loader gets its address and item
// before run() is queued, since it may start at once on another thread.
std::shared_ptr<PlayerItem> PlayerItem::withURL(const std::string& url) {
    if (!isFileURL(url) && !isHTTPURL(url)) return nullptr;
    if ((isFileURL(url) && url.size() <= 7)) return nullptr;
    auto item = std::shared_ptr<PlayerItem>(new PlayerItem(url));
    item->loader_ = std::make_shared<Loader>();
    item->loader_->url = url;
    item->loader_->item = item;
    // The task owns the loader, so releasing the item cannot destroy it in mid-read.
    DispatchQueue::global()->async([loader = item->loader_] { loader->run(); });
    return item;
}

// Does not wait for decoding: it asks for the frame and returns the newest picture there is, which
// may be empty or of another moment. Observers of "videoFrame" learn when to ask again. The
// decoder is made on the first call, so an item never asked for pictures has none.
Image PlayerItem::videoFrameAt(double seconds, Size shownIn) {
    if (!loader_) return {};
    if (!decoder_) {
        VideoDecoder::Input input;
        // Holds the loader, so the bytes outlive the item while the decoder can still read them.
        // Reads may be short: with 1000 bytes held, 4096 asked for at offset 900 gives 100, and at
        // offset 1000 gives 0.
        input.read = [loader = loader_](std::int64_t offset, std::uint8_t* into, std::size_t size) -> std::size_t {
            std::lock_guard lock(loader->bytesMutex);
            const auto held = static_cast<std::int64_t>(loader->media.size());
            if (offset < 0 || offset >= held) return 0;
            const auto n = std::min<std::size_t>(size, static_cast<std::size_t>(held - offset));
            std::memcpy(into, loader->media.data() + offset, n);
            return n;
        };
        input.extent = [loader = loader_] {
            std::lock_guard lock(loader->bytesMutex);
            const auto held = static_cast<std::int64_t>(loader->media.size());
            // A load that has ended, however, holds all there will be.
            return std::pair{held, loader->mediaComplete ? held : loader->mediaTotal};
        };
        // The decoder's callback touches the item only after a hop to the main queue, and does
        // nothing if the item is gone.
        decoder_ = std::make_unique<VideoDecoder>(std::move(input), [weak = weak_from_this()] {
            DispatchQueue::main()->async([weak] {
                if (const auto item = weak.lock()) item->notify("videoFrame");
            });
        });
    }
    // Part pixels round up, so a width of 99.5 asks for 100.
    decoder_->want(seconds, static_cast<int>(std::ceil(shownIn.width)), static_cast<int>(std::ceil(shownIn.height)));
    return decoder_->newest().image;
}

bool PlayerItem::isVideoFrameSettled() const { return !decoder_ || decoder_->caughtUp(); }

// With no decoder there is no frame to wait for, so only an empty picture counts as settled.
bool PlayerItem::isVideoFrameSettledOn(const Image& picture) const {
    return decoder_ ? decoder_->caughtUpOn(picture) : !picture;
}

// The floor of 1024 keeps zero or a negative size from producing a range that ends before it
// starts.
void PlayerItem::setChunkSize(std::int64_t bytes) { gChunkSize = std::max<std::int64_t>(bytes, 1024); }

// The observer lasts only as long as the returned token is held. The token refers to the item
// weakly, so it may outlive it.
std::shared_ptr<PlayerItem::Token> PlayerItem::addObserver(const std::string& keyPath, Observer observer) {
    auto entry = std::make_shared<ObserverEntry>(ObserverEntry{keyPath, std::move(observer)});
    observers_.push_back(entry);
    std::weak_ptr<PlayerItem> weak = weak_from_this();
    return std::make_shared<ItemToken>([weak, entry] {
        entry->removed = true;
        if (auto item = weak.lock()) std::erase(item->observers_, entry);
    });
}

// Walks a copy of the list because observers may add or drop others while being called; one added
// now waits for the next notification. The extra reference keeps the item alive if an observer
// releases the last one.
void PlayerItem::notify(const std::string& keyPath) {
    auto keep = shared_from_this();
    const auto targets = observers_;
    for (const auto& entry : targets)
        if (!entry->removed && entry->keyPath == keyPath) entry->observer(*this, keyPath);
}

// Acts only while the status is Unknown, so a late probe cannot revive a failed item. Duration and
// status are set before the first notification because observers read them back; the duration may
// be NaN.
void PlayerItem::finishProbe(double duration) {
    if (status_ != PlayerStatus::Unknown) return;
    duration_ = duration;
    status_ = PlayerStatus::ReadyToPlay;
    notify("status");
    updateLoadedRanges();
    if (!likelyToKeepUp_) {
        likelyToKeepUp_ = true;
        notify("playbackLikelyToKeepUp");
    }
    // A short file may be fully loaded before it is ready; loadedBytes() held this signal back
    // until now.
    if (complete_ && !bufferFull_) {
        bufferFull_ = true;
        notify("playbackBufferFull");
    }
}

// Keeps the first error if called again. error_ is set and announced before the status changes, so
// whoever reacts to Failed finds the reason in place. An item that was ready can still fail, for
// example on a later range request.
void PlayerItem::fail(const Error& error) {
    if (decoder_) decoder_->moreBytes();   // the load has ended: what is held is all there is
    if (status_ == PlayerStatus::Failed) return;
    error_ = error;
    notify("error");
    status_ = PlayerStatus::Failed;
    notify("status");
}

void PlayerItem::loadedBytes(std::int64_t loaded, std::int64_t expected, bool complete) {
    bytesLoaded_ = loaded;
    if (decoder_) decoder_->moreBytes();
    bytesExpected_ = expected;
    complete_ = complete;
    // Before readiness the counts are only stored; finishProbe() makes up the notifications.
    if (status_ != PlayerStatus::ReadyToPlay) return;
    updateLoadedRanges();
    if (complete && !bufferFull_) {
        bufferFull_ = true;
        notify("playbackBufferFull");
    }
}

// Assumes bytes spread evenly over time: 262144 of 1048576 bytes of a 120-second item count as its
// first 30 seconds. Without a finite duration or an expected size the ranges stay as they were.
void PlayerItem::updateLoadedRanges() {
    if (!std::isfinite(duration_) || bytesExpected_ <= 0) return;
    const double fraction = std::clamp(static_cast<double>(bytesLoaded_) / static_cast<double>(bytesExpected_), 0.0, 1.0);
    loaded_ = {TimeRange{0, duration_ * fraction}};
    notify("loadedTimeRanges");
}

// Notifies even when the value is unchanged; the player re-anchors its clock on each such signal.
void PlayerItem::setBufferEmpty(bool empty) {
    bufferEmpty_ = empty;
    notify("playbackBufferEmpty");
}

void PlayerItem::scriptBufferEmpty(bool empty) { setBufferEmpty(empty); }
void PlayerItem::scriptLikelyToKeepUp(bool likely) {
    likelyToKeepUp_ = likely;
    notify("playbackLikelyToKeepUp");
}
void PlayerItem::scriptBufferFull(bool full) {
    bufferFull_ = full;
    notify("playbackBufferFull");
}
void PlayerItem::scriptLoadedTimeRanges(std::vector<TimeRange> ranges) {
    loaded_ = std::move(ranges);
    notify("loadedTimeRanges");
}
void PlayerItem::scriptError(const Error& error) {
    error_ = error;
    notify("error");
}
// Cancelling first stops real reports from overriding the scripted one, and resetting the status
// lets fail() past its check on an item that has already failed.
void PlayerItem::scriptFailure(const Error& error) {
    stopLoading();
    status_ = PlayerStatus::Unknown;
    fail(error);
}
// The reset to Unknown is needed for finishProbe() to accept a new duration on an item already
// ready or failed.
void PlayerItem::scriptReady(double duration) {
    stopLoading();
    status_ = PlayerStatus::Unknown;
    finishProbe(duration);
}
void PlayerItem::stopLoading() {
    if (loader_) loader_->cancel();
}

// --- Player

struct Player::PeriodicObserver final : Player::TimeObserver {
    std::shared_ptr<DispatchTimerSource> source;
    ~PeriodicObserver() override {
        if (source) source->cancel();
    }
};

Player::Player(std::shared_ptr<PlayerItem> item) : item_(std::move(item)) {}

// Handles may outlive the player, so their timers are stopped here.
Player::~Player() {
    for (auto& weak : timeObservers_)
        if (auto observer = weak.lock()) observer->source->cancel();
}

std::shared_ptr<Player> Player::withItem(std::shared_ptr<PlayerItem> item) {
    auto player = std::shared_ptr<Player>(new Player(std::move(item)));
    player->anchorNanos_ = Clock::current().monotonicNanos();
    if (player->item_) {
        std::weak_ptr<Player> weak = player;
        // Both signals decide whether the position may advance. The callbacks hold the player
        // weakly, as it owns the item and a strong capture would close a cycle.
        for (const char* key : {"status", "playbackBufferEmpty"})
            player->itemTokens_.push_back(player->item_->addObserver(key, [weak](PlayerItem&, const std::string&) {
                if (auto self = weak.lock()) self->anchor();
            }));
    }
    return player;
}

// Failed comes only from the player's own failure; a failed item shows here as Unknown, and its
// error must be read from the item.
PlayerStatus Player::status() const {
    if (failure_) return PlayerStatus::Failed;
    return item_ && item_->status() == PlayerStatus::ReadyToPlay ? PlayerStatus::ReadyToPlay : PlayerStatus::Unknown;
}

bool Player::advancing() const {
    // A ready status implies that item_ is not null, so the order of these tests matters.
    return rate_ != 0 && status() == PlayerStatus::ReadyToPlay && !item_->isPlaybackBufferEmpty();
}

namespace {
// The rate at which the position moved since the last anchor; kept beside each player.
double clampToItem(const std::shared_ptr<PlayerItem>& item, double t) {
    // An unknown duration leaves the upper end open.
    t = std::max(t, 0.0);
    if (item && std::isfinite(item->duration())) t = std::min(t, item->duration());
    return t;
}
}  // namespace

// Derives the position from the last anchor: anchored at 10 seconds with rate 1.5, it reads 16
// after 4 seconds. anchoredRate_ is the rate in force since then, and is 0 while stalled even if
// rate_ is not.
double Player::currentTime() const {
    if (anchoredRate_ == 0) return position_;
    const double elapsed = static_cast<double>(Clock::current().monotonicNanos() - anchorNanos_) / 1e9;
    return clampToItem(item_, position_ + elapsed * anchoredRate_);
}

// The position must be read first, while the old anchor time and rate still describe the stretch
// just played; then the new rate takes over.
void Player::anchor() {
    position_ = currentTime();
    anchorNanos_ = Clock::current().monotonicNanos();
    anchoredRate_ = advancing() ? rate_ : 0;
    schedule();
}

// Raises the generation even when nothing is scheduled, so a pause or stall also voids the pending
// end. At 45 of 60 seconds with rate 1.5 the end is due in 10 seconds.
void Player::schedule() {
    const auto generation = ++generation_;
    if (anchoredRate_ <= 0 || !item_ || !std::isfinite(item_->duration())) return;
    const double remaining = std::max(0.0, (item_->duration() - position_) / anchoredRate_);
    DispatchQueue::main()->after(remaining, [weak = weak_from_this(), generation] {
        if (auto self = weak.lock()) self->reachedEnd(generation);
    });
}

// Ignores a step queued before the latest re-anchoring. The state is settled before the
// notification is posted, so an observer may seek or set a rate from inside it.
void Player::reachedEnd(std::uint64_t generation) {
    if (generation != generation_) return;
    position_ = item_->duration();
    rate_ = 0;
    anchoredRate_ = 0;
    anchorNanos_ = Clock::current().monotonicNanos();
    ++generation_;
    auto item = item_;   // observers may replace this player
    NotificationCenter::defaultCenter().post(kPlayerItemDidPlayToEndTimeNotification, item.get());
}

// A negative rate becomes 0. The time played so far is booked at the old rate before the new one
// applies; starting at the very end makes the end fire again with no delay.
void Player::setRate(double rate) {
    position_ = currentTime();
    anchorNanos_ = Clock::current().monotonicNanos();
    rate_ = std::max(rate, 0.0);
    anchoredRate_ = advancing() ? rate_ : 0;
    schedule();
}

// The position moves at once and the rate is kept; the two unnamed arguments have no effect. The
// completion comes later on the main queue, with true only if the player lives and no newer seek
// was made: of two seeks in a row, the first gets false.
void Player::seekToTime(double seconds, double, double, std::function<void(bool)> completion) {
    position_ = clampToItem(item_, seconds);
    anchorNanos_ = Clock::current().monotonicNanos();
    anchoredRate_ = advancing() ? rate_ : 0;
    schedule();
    const auto seek = ++seeks_;
    if (!completion) return;
    DispatchQueue::main()->async([weak = weak_from_this(), seek, completion = std::move(completion)] {
        auto self = weak.lock();
        completion(self && self->seeks_ == seek);
    });
}

// The timer runs all along, but the block is called only while the rate is non-zero and the item
// is ready. During a stall it therefore still gets ticks, with an unmoving time. A null queue
// means the main one.
std::shared_ptr<Player::TimeObserver> Player::addPeriodicTimeObserver(double interval,
                                                                      std::shared_ptr<DispatchQueue> queue,
                                                                      std::function<void(double)> block) {
    auto observer = std::make_shared<PeriodicObserver>();
    observer->source = DispatchTimerSource::create(queue ? queue : DispatchQueue::main());
    observer->source->setTimer(interval, interval, 0, false);
    observer->source->setEventHandler([weak = weak_from_this(), block = std::move(block)] {
        auto self = weak.lock();
        if (self && self->rate_ != 0 && self->status() == PlayerStatus::ReadyToPlay) block(self->currentTime());
    });
    observer->source->resume();
    std::erase_if(timeObservers_, [](const auto& w) { return w.expired(); });
    timeObservers_.push_back(observer);
    return observer;
}

// Stops the timer now, even if the caller keeps the handle; a handle of another kind is ignored.
void Player::removeTimeObserver(const std::shared_ptr<TimeObserver>& observer) {
    auto periodic = std::dynamic_pointer_cast<PeriodicObserver>(observer);
    if (!periodic) return;
    periodic->source->cancel();
    std::erase_if(timeObservers_, [&](const auto& w) { return w.expired() || w.lock() == periodic; });
}

// The failure is set before anchoring, so advancing() turns false and the position freezes where
// it is. The item's status observers are then told, though the item's own status has not changed.
void Player::scriptFailure(const Error& error) {
    failure_ = error;
    anchor();
    if (item_) item_->notify("status");
}

}  // namespace platform
