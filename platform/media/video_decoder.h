// One playback's pictures: a demuxer and a decoder kept open on a thread of their own, where each
// frame is decoded, scaled and converted, decoding forward to the time last asked for and handing
// over the frame shown then, and frames beyond it while nobody asks, ready for the times that
// follow. Frames that decode quickly go over in batches: the frame for a time asked comes with those
// after it decoded within a short while, so a playback asking frame after frame is woken once a
// batch. Whoever draws reads the newest frame handed over without waiting; the decoder never runs
// on the asking thread.
// The bytes come through a reader over a buffer that may still be growing: a read past what has
// loaded ends the pass, and the next bytes (told by moreBytes) open the input again where needed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "platform/media/video_frames.h"

namespace platform {

class VideoDecoder {
public:
    // Copies up to `size` bytes from `offset` into `into`: how many (0 at the end of what has loaded);
    // and tells the bytes loaded so far and the whole length when known (-1 otherwise). Both are
    // called on the decoder's thread.
    struct Input {
        std::function<std::size_t(std::int64_t offset, std::uint8_t* into, std::size_t size)> read;
        std::function<std::pair<std::int64_t, std::int64_t>()> extent;
    };

    // `frameReady` is called on the decoding thread each time it hands over another frame. A frame
    // decoded ahead that want() hands over is the caller's at once (newest()), without a call: a view
    // drawing it is not asked to draw again.
    VideoDecoder(Input input, std::function<void()> frameReady);
    // Stops the thread (a pass under way ends at its next frame) and waits for it.
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Any thread: the time whose frame is wanted, and the box in pixels the picture is drawn to (none:
    // the video's own size); the last call wins. A larger picture is converted at the smallest size
    // of its shape that covers the box. A frame decoded ahead for the time is handed over at once;
    // the decoder is woken when it must decode for the time, or once half the frames ahead are gone.
    void want(double seconds, int boxWidth = 0, int boxHeight = 0);
    // Any thread: more bytes have loaded. Caught up no longer when the last pass ran short of bytes,
    // until it has been made again with them.
    void moreBytes();
    // Any thread: the frame handed over last (no image before the first).
    VideoFrame newest() const;
    // Any thread: true once the frame handed over is the one for the time last wanted, or nothing
    // more can be decoded for it until more bytes arrive.
    bool caughtUp() const;
    // Any thread: caught up, and `picture` is the frame handed over last (both read at once).
    bool caughtUpOn(const Image& picture) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace platform
