// The media player: an item made from an address (a file URL, or http(s) fetched in ranges; an
// HTTP live-stream list, by its ".m3u8" extension, plays its first segment), and a player that
// plays one item. The item reads its bytes for real on a background queue and probes
// the format and duration with libavformat; the picture at a time is decoded on request (no sound
// is made). The position
// advances on platform::Clock while the rate is not 0, the item is ready and its buffer is not
// empty; the loaded range grows with the bytes fetched.
//
// Observation: an item's key paths "status", "error", "loadedTimeRanges", "playbackBufferEmpty",
// "playbackLikelyToKeepUp" and "playbackBufferFull" are reported to their observers on the main
// thread after each change; "error" after each error set. An item that fails sets its error, then
// its status (failed); the player's own status follows its item's readiness and fails only when the
// player as a whole fails (a test hook).
//
// Main thread only, except where a comment says otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/media/video_frames.h"

namespace platform {

class DispatchQueue;
class VideoDecoder;

// In the platform's numbering.
enum class PlayerStatus : int { Unknown = 0, ReadyToPlay = 1, Failed = 2 };

inline constexpr const char* kAVFoundationErrorDomain = "AVFoundationErrorDomain";
inline constexpr const char* kOSStatusErrorDomain = "NSOSStatusErrorDomain";
inline constexpr const char* kUnderlyingErrorKey = "NSUnderlyingErrorKey";
// Posted on the main thread with the item as object when it has played to its end.
inline constexpr const char* kPlayerItemDidPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTimeNotification";

// Codes of the media framework's domain.
enum MediaErrorCode : int {
    kMediaErrorUnknown = -11800,
    kMediaErrorFailedToLoadMediaData = -11828,   // with underlying -12847: a format that cannot be read
    kMediaErrorFileFormatNotRecognized = -12847,
};

// An error with an underlying error kept in its user information (domain and code).
Error makeMediaError(std::int64_t code, const std::string& underlyingDomain, std::int64_t underlyingCode,
                     const std::string& description = {});
// The underlying error of `error`, when it carries one.
std::optional<Error> underlyingError(const Error& error);

struct TimeRange {
    double start = 0;
    double duration = 0;
    bool contains(double t) const { return t >= start && t <= start + duration; }
    double end() const { return start + duration; }
};

class PlayerItem : public std::enable_shared_from_this<PlayerItem> {
public:
    using Observer = std::function<void(PlayerItem& item, const std::string& keyPath)>;
    class Token {
    public:
        virtual ~Token() = default;
    };

    // Null for an empty address or one that is neither a file URL nor http(s). Loading starts at once.
    static std::shared_ptr<PlayerItem> withURL(const std::string& url);
    ~PlayerItem();

    const std::string& url() const { return url_; }
    PlayerStatus status() const { return status_; }
    const std::optional<Error>& error() const { return error_; }
    // Seconds; NaN while unknown or for a live stream.
    double duration() const { return duration_; }
    const std::vector<TimeRange>& loadedTimeRanges() const { return loaded_; }
    bool isPlaybackBufferEmpty() const { return bufferEmpty_; }
    bool isPlaybackLikelyToKeepUp() const { return likelyToKeepUp_; }
    bool isPlaybackBufferFull() const { return bufferFull_; }
    std::int64_t bytesLoaded() const { return bytesLoaded_; }
    std::int64_t bytesExpected() const { return bytesExpected_; }
    // Asks for the video picture shown at `seconds` and answers the newest one decoded so far, without
    // waiting: the item's demuxer and decoder run on a thread of their own, from the bytes loaded so
    // far, and observers of "videoFrame" hear (on the main thread) when another picture is ready.
    // Null for an item without a video stream or before its first frame is decoded. `shownIn` is the
    // box in pixels the picture is drawn to: a larger video is converted to cover it only (none: at
    // the video's own size).
    Image videoFrameAt(double seconds, Size shownIn = {});
    // True once the picture answered is the one for the time last asked, or no other can be decoded
    // for it from the bytes loaded so far.
    bool isVideoFrameSettled() const;
    // True when it is settled and `picture`, answered by videoFrameAt before, is still the picture it
    // answers (both read at once): a drawing of it shows the picture for the time last asked.
    bool isVideoFrameSettledOn(const Image& picture) const;

    // Keeps the observation while the token lives.
    [[nodiscard]] std::shared_ptr<Token> addObserver(const std::string& keyPath, Observer observer);

    // Test hooks: signals and errors as the platform would report them (observers hear them).
    void scriptBufferEmpty(bool empty);
    void scriptLikelyToKeepUp(bool likely);
    void scriptBufferFull(bool full);
    void scriptLoadedTimeRanges(std::vector<TimeRange> ranges);
    void scriptError(const Error& error);      // "error" only
    void scriptFailure(const Error& error);    // error, then status failed
    void scriptReady(double duration);         // status ready with that duration
    // Stops the background load: nothing more arrives from the address (tests that script all).
    void stopLoading();

    // How many bytes a ranged request asks for (tests shrink it to see the range grow).
    static void setChunkSize(std::int64_t bytes);

private:
    friend class Player;
    struct Loader;
    struct ObserverEntry;
    explicit PlayerItem(std::string url);

    void notify(const std::string& keyPath);
    void finishProbe(double duration);
    void fail(const Error& error);
    void loadedBytes(std::int64_t loaded, std::int64_t expected, bool complete);
    void setBufferEmpty(bool empty);
    void updateLoadedRanges();

    std::string url_;
    PlayerStatus status_ = PlayerStatus::Unknown;
    std::optional<Error> error_;
    double duration_;
    std::vector<TimeRange> loaded_;
    bool bufferEmpty_ = false, likelyToKeepUp_ = false, bufferFull_ = false;
    std::int64_t bytesLoaded_ = 0, bytesExpected_ = -1;
    bool complete_ = false;
    std::vector<std::shared_ptr<ObserverEntry>> observers_;
    std::shared_ptr<Loader> loader_;
    std::unique_ptr<VideoDecoder> decoder_;
};

class Player : public std::enable_shared_from_this<Player> {
public:
    class TimeObserver {
    public:
        virtual ~TimeObserver() = default;
    };

    static std::shared_ptr<Player> withItem(std::shared_ptr<PlayerItem> item);
    ~Player();

    const std::shared_ptr<PlayerItem>& currentItem() const { return item_; }
    PlayerStatus status() const;
    std::optional<Error> error() const { return failure_; }

    void play() { setRate(1); }
    void pause() { setRate(0); }
    double rate() const { return rate_; }
    void setRate(double rate);
    // Seconds into the item.
    double currentTime() const;
    // Moves to the time, clamped to 0 ... duration, within the tolerances (whole seconds are
    // exact); the completion gets true on the main queue, or false when another seek replaced it.
    void seekToTime(double seconds, double toleranceBefore, double toleranceAfter,
                    std::function<void(bool finished)> completion = nullptr);
    // Every `interval` seconds while the rate is not 0, the current time on `queue`.
    [[nodiscard]] std::shared_ptr<TimeObserver> addPeriodicTimeObserver(double interval,
                                                                        std::shared_ptr<DispatchQueue> queue,
                                                                        std::function<void(double)> block);
    void removeTimeObserver(const std::shared_ptr<TimeObserver>& observer);
    std::size_t timeObserverCount() const { return timeObservers_.size(); }

    // Test hook: the player fails as a whole (its status becomes failed; the item hears "status").
    void scriptFailure(const Error& error);

private:
    explicit Player(std::shared_ptr<PlayerItem> item);
    struct PeriodicObserver;
    void anchor();
    void schedule();
    void reachedEnd(std::uint64_t generation);
    bool advancing() const;

    std::shared_ptr<PlayerItem> item_;
    std::vector<std::shared_ptr<PlayerItem::Token>> itemTokens_;
    std::optional<Error> failure_;
    double rate_ = 0;
    double position_ = 0;            // at anchorNanos_
    double anchoredRate_ = 0;        // how fast the position moves from there
    std::int64_t anchorNanos_ = 0;   // clock monotonic
    std::uint64_t generation_ = 0;   // of the scheduled end
    std::uint64_t seeks_ = 0;
    std::vector<std::weak_ptr<PeriodicObserver>> timeObservers_;
};

}  // namespace platform
