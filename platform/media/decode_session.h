// Private to the media sources: one open of a video input (demuxer over a byte source, the video
// stream's decoder), decoding forward to a time and keeping the frame shown then and the one after.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <cairo.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <libyuv/convert_argb.h>
#include <libyuv/scale.h>
#include <libyuv/scale_argb.h>

#include "platform/graphics/image.h"

namespace platform::media_decode {

inline constexpr double kSlack = 1e-6;

// Bytes as the decoder reads them: a copy of up to `size` bytes from `offset` (how many; 0 at the end
// of what has loaded), and the bytes loaded so far with the whole length when known (-1 otherwise).
struct ByteSource {
    std::function<std::size_t(std::int64_t offset, std::uint8_t* into, std::size_t size)> read;
    std::function<std::pair<std::int64_t, std::int64_t>()> extent;
};

// The pixel buffers of one playback's pictures, used again once a picture is gone: a frame is
// converted into memory already mapped, without clearing it first. Buffers go back from any thread.
class PicturePool : public std::enable_shared_from_this<PicturePool> {
public:
    // Free buffers kept for the next pictures (at least kKept, more while they hold no more than
    // kKeptBytes); the rest go back to the system. The decoder keeps as many pictures ahead, so small
    // ones are converted into buffers still in the caches: more ahead cost more than their wakes save.
    static constexpr std::size_t kKept = 8;
    static constexpr std::size_t kKeptBytes = std::size_t{2} << 20;

    ~PicturePool() {
        for (void* buffer : free_) std::free(buffer);
    }

    // An ARGB32 surface of the size (caller's reference) over a buffer of the pool, or null.
    cairo_surface_t* surface(int width, int height) {
        const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
        if (stride <= 0 || height <= 0) return nullptr;
        const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
        void* buffer = nullptr;
        {
            std::lock_guard lock(mutex_);
            if (bytes != size_) {   // another size: the kept buffers no longer fit
                for (void* old : free_) std::free(old);
                free_.clear();
                size_ = bytes;
            }
            if (!free_.empty()) {
                buffer = free_.back();
                free_.pop_back();
            }
        }
        if (!buffer) buffer = std::aligned_alloc(64, (bytes + 63) / 64 * 64);
        if (!buffer) return nullptr;
        cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(buffer),
                                                                       CAIRO_FORMAT_ARGB32, width, height, stride);
        auto* lease = new Lease{shared_from_this(), buffer, bytes};
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
            cairo_surface_set_user_data(surface, &leaseKey(), lease, &Lease::giveBack) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            Lease::giveBack(lease);
            return nullptr;
        }
        return surface;
    }

private:
    struct Lease {
        std::shared_ptr<PicturePool> pool;
        void* buffer;
        std::size_t bytes;
        // When the surface is destroyed: the buffer is kept for a next picture of its size.
        static void giveBack(void* data) {
            std::unique_ptr<Lease> lease(static_cast<Lease*>(data));
            PicturePool& pool = *lease->pool;
            {
                std::lock_guard lock(pool.mutex_);
                if (lease->bytes == pool.size_ && pool.free_.size() < std::max(kKept, kKeptBytes / lease->bytes)) {
                    pool.free_.push_back(lease->buffer);
                    return;
                }
            }
            std::free(lease->buffer);
        }
    };
    static const cairo_user_data_key_t& leaseKey() {
        static const cairo_user_data_key_t key{};
        return key;
    }

    std::mutex mutex_;
    std::size_t size_ = 0;
    std::vector<void*> free_;
};

// What one open of the input holds: the demuxer over the reader, the video stream's decoder, the
// frame shown at the time last wanted and the one after it when decoded already.
struct Session {
    const ByteSource* input = nullptr;
    bool wholeOnly = false;   // the end of what has loaded is the end of the input
    std::int64_t pos = 0;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    bool opened = false;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* shown = nullptr;
    AVFrame* next = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* small = nullptr;   // a shrunk frame's planes, before they are converted
    AVFrame* fullSize = nullptr;   // a frame of another format converted at its own size, before it is shrunk
    int stream = -1;
    double timeBase = 0;
    std::int64_t start = 0;
    AVRational rate{0, 1};
    std::int64_t counted = 0;
    bool haveShown = false, haveNext = false, draining = false, ended = false;
    // A packet cut short by the end of the bytes loaded was dropped: once more have loaded, the
    // frames are decoded again from the key frame before the one shown.
    bool reread = false;
    double shownTime = 0, nextTime = 0;

    // One step of demuxing and decoding.
    enum class Step { Frame, More, Ended, Starved };


    ~Session() {
        sws_freeContext(scaler);
        av_frame_free(&small);
        av_frame_free(&fullSize);
        av_frame_free(&next);
        av_frame_free(&shown);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (opened) avformat_close_input(&format);
        else avformat_free_context(format);
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
    }

    static int read(void* opaque, std::uint8_t* buffer, int wanted) {
        auto& s = *static_cast<Session*>(opaque);
        const std::size_t n = s.input->read(s.pos, buffer, static_cast<std::size_t>(std::max(wanted, 0)));
        if (n == 0) return AVERROR_EOF;
        s.pos += static_cast<std::int64_t>(n);
        return static_cast<int>(n);
    }

    static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
        auto& s = *static_cast<Session*>(opaque);
        const auto [loaded, total] = s.input->extent();
        const std::int64_t whole = std::max(total, loaded);
        if (whence & AVSEEK_SIZE) return whole;
        whence &= ~AVSEEK_FORCE;
        std::int64_t target = offset;
        if (whence == SEEK_CUR) target = s.pos + offset;
        else if (whence == SEEK_END) target = whole + offset;
        if (target < 0) return -1;
        s.pos = target;
        return target;
    }

    bool complete() const {
        if (wholeOnly) return true;
        const auto [loaded, total] = input->extent();
        return total >= 0 && loaded >= total;
    }

    // Opens the demuxer and the decoder; false when the bytes so far hold no decodable video.
    bool open() {
        constexpr int kBufferSize = 32 * 1024;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
        io = avio_alloc_context(buffer, kBufferSize, 0, this, &Session::read, nullptr, &Session::seek);
        if (!io) {
            av_free(buffer);
            return false;
        }
        format = avformat_alloc_context();
        if (!format) return false;
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        if (avformat_open_input(&format, nullptr, nullptr, nullptr) != 0) {
            format = nullptr;   // freed by the failed open
            return false;
        }
        opened = true;
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) {
            if (avformat_find_stream_info(format, nullptr) < 0) return false;
            stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
            if (stream < 0 || !decoder) return false;
        }
        const AVStream* video = format->streams[stream];
        codec = avcodec_alloc_context3(decoder);
        if (!codec || avcodec_parameters_to_context(codec, video->codecpar) < 0 || avcodec_open2(codec, decoder, nullptr) < 0)
            return false;
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        shown = av_frame_alloc();
        next = av_frame_alloc();
        small = av_frame_alloc();
        fullSize = av_frame_alloc();
        if (!packet || !frame || !shown || !next || !small || !fullSize) return false;
        timeBase = av_q2d(video->time_base);
        start = video->start_time == AV_NOPTS_VALUE ? 0 : video->start_time;
        rate = video->avg_frame_rate.num > 0 ? video->avg_frame_rate : video->r_frame_rate;
        return true;
    }

    double timeOf(const AVFrame& decoded) {
        double t = 0;
        if (decoded.best_effort_timestamp != AV_NOPTS_VALUE)
            t = static_cast<double>(decoded.best_effort_timestamp - start) * timeBase;
        else if (rate.num > 0)
            t = static_cast<double>(counted) * av_q2d(av_inv_q(rate));
        ++counted;
        return t;
    }

    // Starts again from the key frame at or before `seconds`; false when the input cannot seek.
    bool seekTo(double seconds) {
        if (timeBase <= 0) return false;
        const auto at = start + static_cast<std::int64_t>(std::max(seconds, 0.0) / timeBase);
        if (av_seek_frame(format, stream, at, AVSEEK_FLAG_BACKWARD) < 0) return false;
        avcodec_flush_buffers(codec);
        av_frame_unref(shown);
        av_frame_unref(next);
        haveShown = haveNext = draining = ended = reread = false;   // a packet dropped before is read anew
        io->eof_reached = 0;
        return true;
    }

    enum class Pass { Found, Starved, Stopped };

    // A frame decoded into `into`; else a packet read and sent (More), the end of the input, or the
    // end of the bytes loaded so far (read on from there once more have loaded).
    Step decodeStep(AVFrame* into) {
        const int received = avcodec_receive_frame(codec, into);
        if (received == 0) return Step::Frame;
        if (received == AVERROR_EOF || draining) return Step::Ended;   // draining: nothing more comes out
        if (av_read_frame(format, packet) < 0) {
            if (!complete()) {
                io->eof_reached = 0;
                return Step::Starved;
            }
            avcodec_send_packet(codec, nullptr);   // what the decoder still holds
            draining = true;
            return Step::More;
        }
        // Short of its bytes where the loaded ones end: decoded, it would show a broken picture.
        if (packet->stream_index == stream && (packet->flags & AV_PKT_FLAG_CORRUPT) && !complete() &&
            pos >= input->extent().first) {
            av_packet_unref(packet);
            io->eof_reached = 0;
            reread = true;
            return Step::Starved;
        }
        if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
        av_packet_unref(packet);
        return Step::More;
    }

    // Decodes forward until the frame shown at `seconds` and the one after it (or the end) are known.
    Pass decodeTo(double seconds, const std::atomic<bool>& stop) {
        if (reread) {
            reread = false;
            seekTo(haveShown ? shownTime : 0);   // else read on past the dropped packet
        }
        if (haveNext && seconds >= nextTime - kSlack) {
            av_frame_unref(shown);
            av_frame_move_ref(shown, next);
            shownTime = nextTime;
            haveNext = false;
        }
        while (!haveNext && !ended) {
            if (stop) return Pass::Stopped;
            const Step step = decodeStep(frame);
            if (step == Step::Frame) {
                const double t = timeOf(*frame);
                if (!haveShown || t <= seconds + kSlack) {
                    av_frame_unref(shown);
                    av_frame_move_ref(shown, frame);
                    shownTime = t;
                    haveShown = true;
                } else {
                    av_frame_unref(next);
                    av_frame_move_ref(next, frame);
                    nextTime = t;
                    haveNext = true;
                }
            } else if (step == Step::Ended) {
                ended = true;
            } else if (step == Step::Starved) {
                return Pass::Starved;
            }
        }
        return Pass::Found;
    }

    // The frame shown as a picture: at its own size, or, when a box in pixels is given that it
    // exceeds, at the smallest size of the same shape that covers the box. Its pixels come from
    // `pool` when given (a playback's pictures, one after another), else from a new surface.
    Image shownImage(int boxWidth = 0, int boxHeight = 0, PicturePool* pool = nullptr) {
        if (!haveShown || shown->width <= 0 || shown->height <= 0) return {};
        int width = shown->width, height = shown->height;
        if (boxWidth > 0 && boxHeight > 0) {
            const double cover = std::max(static_cast<double>(boxWidth) / width, static_cast<double>(boxHeight) / height);
            if (cover < 1) {
                width = std::max(1, static_cast<int>(std::ceil(width * cover)));
                height = std::max(1, static_cast<int>(std::ceil(height * cover)));
            }
        }
        // A JPEG-range format is read as its plain twin with the full range set.
        auto format = static_cast<AVPixelFormat>(shown->format);
        bool fullRange = shown->color_range == AVCOL_RANGE_JPEG;
        for (const auto& [jpeg, plain] : {std::pair{AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUV420P},
                                         std::pair{AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUV422P},
                                         std::pair{AV_PIX_FMT_YUVJ444P, AV_PIX_FMT_YUV444P}})
            if (format == jpeg) {
                format = plain;
                fullRange = true;
            }
        // Straight into the picture's rows: 32-bit native-order ARGB, opaque.
        cairo_surface_t* surface =
            pool ? pool->surface(width, height) : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        if (!surface) return {};
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return {};
        }
        cairo_surface_flush(surface);
        std::uint8_t* rows = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const bool planar = format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUV422P || format == AV_PIX_FMT_YUV444P;
        const bool converted = planar ? convertPlanar(format, fullRange, width, height, rows, stride)
                                      : convertOther(format, fullRange, width, height, rows, stride);
        cairo_surface_mark_dirty(surface);
        Image picture = converted ? Image::fromSurface(surface, 1) : Image();
        cairo_surface_destroy(surface);
        return picture;
    }

private:
    // 8-bit planar YUV (what the demo's and most clips' decoders give) with libyuv's vector code: a
    // shrunk frame's planes are scaled first (bilinear: nearest-pixel sampling shimmers on fine
    // detail), then converted with the BT.601 matrix in the frame's range.
    bool convertPlanar(AVPixelFormat format, bool fullRange, int width, int height, std::uint8_t* rows, int stride) {
        const AVFrame* from = shown;
        if (width != shown->width || height != shown->height) {
            if (small->width != width || small->height != height || small->format != format) {
                av_frame_unref(small);
                small->format = format;
                small->width = width;
                small->height = height;
                if (av_frame_get_buffer(small, 0) < 0) return false;
            }
            const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(format);
            for (int plane = 0; plane < 3; ++plane) {
                const int across = plane ? layout->log2_chroma_w : 0, down = plane ? layout->log2_chroma_h : 0;
                shrinkPlane(shown->data[plane], shown->linesize[plane], AV_CEIL_RSHIFT(shown->width, across),
                            AV_CEIL_RSHIFT(shown->height, down), small->data[plane], small->linesize[plane],
                            AV_CEIL_RSHIFT(width, across), AV_CEIL_RSHIFT(height, down));
            }
            from = small;
        }
        const libyuv::YuvConstants* matrix = fullRange ? &libyuv::kYuvJPEGConstants : &libyuv::kYuvI601Constants;
        const auto convert = format == AV_PIX_FMT_YUV420P ? libyuv::I420ToARGBMatrix
                             : format == AV_PIX_FMT_YUV422P ? libyuv::I422ToARGBMatrix
                                                            : libyuv::I444ToARGBMatrix;
        return convert(from->data[0], from->linesize[0], from->data[1], from->linesize[1], from->data[2],
                       from->linesize[2], rows, stride, matrix, width, height) == 0;
    }

    // One plane shrunk, bilinear. At a third of its size each way libyuv's filter takes the middle
    // sample of every 3 x 3 block, with scalar code (the 1080-line frame shown in a 360-line box);
    // here that pick is a loop the compiler vectorises, to the same samples.
    static void shrinkPlane(const std::uint8_t* from, int fromStride, int fromWidth, int fromHeight, std::uint8_t* to,
                            int toStride, int width, int height) {
        if (fromWidth != 3 * width || fromHeight != 3 * height) {
            libyuv::ScalePlane(from, fromStride, fromWidth, fromHeight, to, toStride, width, height, libyuv::kFilterBilinear);
            return;
        }
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* middle = from + static_cast<std::ptrdiff_t>(3 * y + 1) * fromStride + 1;
            std::uint8_t* row = to + static_cast<std::ptrdiff_t>(y) * toStride;
            for (int x = 0; x < width; ++x) row[x] = middle[3 * x];
        }
    }

    // Any other format converted by libswscale at its own size (its exact unscaled paths), then, when
    // shrunk, scaled as ARGB by libyuv: libswscale's own scaling of packed RGB gets the colour of the
    // last row and column wrong.
    bool convertOther(AVPixelFormat format, bool fullRange, int width, int height, std::uint8_t* rows, int stride) {
        const bool shrunk = width != shown->width || height != shown->height;
        if (shrunk && (fullSize->width != shown->width || fullSize->height != shown->height)) {
            av_frame_unref(fullSize);
            fullSize->format = AV_PIX_FMT_RGB32;
            fullSize->width = shown->width;
            fullSize->height = shown->height;
            if (av_frame_get_buffer(fullSize, 0) < 0) return false;
        }
        scaler = sws_getCachedContext(scaler, shown->width, shown->height, format, shown->width, shown->height,
                                      AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) return false;
        int* inverse = nullptr;
        int* table = nullptr;
        int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
        if (sws_getColorspaceDetails(scaler, &inverse, &srcRange, &table, &dstRange, &brightness, &contrast, &saturation) >= 0 &&
            srcRange != int{fullRange})
            sws_setColorspaceDetails(scaler, inverse, fullRange, table, dstRange, brightness, contrast, saturation);
        std::uint8_t* planes[4] = {shrunk ? fullSize->data[0] : rows, nullptr, nullptr, nullptr};
        int strides[4] = {shrunk ? fullSize->linesize[0] : stride, 0, 0, 0};
        if (sws_scale(scaler, shown->data, shown->linesize, 0, shown->height, planes, strides) != shown->height) return false;
        return !shrunk || libyuv::ARGBScale(fullSize->data[0], fullSize->linesize[0], shown->width, shown->height, rows, stride,
                                            width, height, libyuv::kFilterBilinear) == 0;
    }
};

}  // namespace platform::media_decode
