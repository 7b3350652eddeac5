#include "platform/media/video_frames.h"

#include <algorithm>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include "platform/media/memory_input.h"

namespace platform {

namespace {

// Owns what one decode opens, and frees it in any case.
struct DecodeSession {
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* kept = nullptr;
    bool opened = false;

    ~DecodeSession() {
        av_frame_free(&kept);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (opened) avformat_close_input(&format);
        else avformat_free_context(format);
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

Image toImage(const AVFrame& frame) {
    if (frame.width <= 0 || frame.height <= 0) return {};
    SwsContext* scaler = sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), frame.width,
                                        frame.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) return {};
    PixelBuffer pixels;
    pixels.width = frame.width;
    pixels.height = frame.height;
    pixels.rgba.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 4);
    std::uint8_t* planes[4] = {pixels.rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {frame.width * 4, 0, 0, 0};
    const int rows = sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
    sws_freeContext(scaler);
    if (rows != frame.height) return {};
    return Image::fromPixels(pixels);   // opaque: premultiplied already
}

// One pass: seeks near the time first when `seek` is set.
VideoFrame decodeFrom(std::span<const std::uint8_t> bytes, std::int64_t total, double seconds, bool seek) {
    media_input::MemoryInput input{bytes.data(), static_cast<std::int64_t>(bytes.size()),
                     std::max<std::int64_t>(total, static_cast<std::int64_t>(bytes.size()))};
    DecodeSession s;
    constexpr int kBufferSize = 4096;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    s.io = avio_alloc_context(buffer, kBufferSize, 0, &input, media_input::readInput, nullptr, media_input::seekInput);
    if (!s.io) {
        av_free(buffer);
        return {};
    }
    s.format = avformat_alloc_context();
    if (!s.format) return {};
    s.format->pb = s.io;
    s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&s.format, nullptr, nullptr, nullptr) != 0) {
        s.format = nullptr;   // freed by the failed open
        return {};
    }
    s.opened = true;
    const AVCodec* decoder = nullptr;
    int index = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder) {
        if (avformat_find_stream_info(s.format, nullptr) < 0) return {};
        index = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (index < 0 || !decoder) return {};
    }
    const AVStream* stream = s.format->streams[index];
    s.codec = avcodec_alloc_context3(decoder);
    if (!s.codec || avcodec_parameters_to_context(s.codec, stream->codecpar) < 0 ||
        avcodec_open2(s.codec, decoder, nullptr) < 0)
        return {};
    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    s.kept = av_frame_alloc();
    if (!s.packet || !s.frame || !s.kept) return {};

    const double timeBase = av_q2d(stream->time_base);
    const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const double target = std::max(seconds, 0.0);
    if (seek && target > 0 && timeBase > 0)
        av_seek_frame(s.format, index, start + static_cast<std::int64_t>(target / timeBase), AVSEEK_FLAG_BACKWARD);

    VideoFrame result;
    bool haveKept = false, done = false;
    std::int64_t counted = 0;   // frames without a time are placed by the frame rate
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    auto take = [&] {
        while (!done && avcodec_receive_frame(s.codec, s.frame) == 0) {
            double t = 0;
            if (s.frame->best_effort_timestamp != AV_NOPTS_VALUE)
                t = static_cast<double>(s.frame->best_effort_timestamp - start) * timeBase;
            else if (rate.num > 0)
                t = static_cast<double>(counted) * av_q2d(av_inv_q(rate));
            ++counted;
            if (!haveKept || t <= target + 1e-6) {
                av_frame_unref(s.kept);
                av_frame_move_ref(s.kept, s.frame);
                haveKept = true;
                result.time = t;
            } else {
                result.until = t;
                done = true;
            }
            av_frame_unref(s.frame);
        }
    };
    while (!done && av_read_frame(s.format, s.packet) >= 0) {
        if (s.packet->stream_index == index && avcodec_send_packet(s.codec, s.packet) >= 0) take();
        av_packet_unref(s.packet);
    }
    if (!done && avcodec_send_packet(s.codec, nullptr) >= 0) take();   // what the decoder still holds
    if (!haveKept) return {};
    result.image = toImage(*s.kept);
    return result;
}

}  // namespace

VideoFrame decodeVideoFrame(std::span<const std::uint8_t> bytes, std::int64_t total, double seconds) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    if (bytes.empty()) return {};
    auto frame = decodeFrom(bytes, total, seconds, true);
    // A seek can land past what a partly loaded file holds: read it from the start instead.
    if (!frame.image && seconds > 0) frame = decodeFrom(bytes, total, seconds, false);
    return frame;
}

}  // namespace platform

