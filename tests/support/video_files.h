// Video files made by the tests: one solid colour per frame, at a frame rate, so that a picture
// drawn at a time can be told by its colour.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include "platform/graphics/image.h"

namespace testsupport {

// Writes small video files through libavformat in two ways. The function below wraps ready JPEG
// pictures in packets itself, with no codec opened, while the two further down hand callbacks to
// encodeFrames, which owns the codec, picture and packet and runs the loop. In both ways the order
// is fixed: describe the stream, open the file, write the header, write the packets, write the
// trailer. One flag, ok, carries the first failure past the remaining steps to the clean-up, so
// true means that the trailer was written too; after false a partial file may remain at the path.
inline bool writeColourAvi(const std::string& path, const std::vector<platform::Color>& frames, int fps,
                           int width = 64, int height = 36) {
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "avi", path.c_str()) < 0 || !out) return false;
    AVStream* stream = avformat_new_stream(out, nullptr);
    bool ok = stream != nullptr;
    if (ok) {
        stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        stream->codecpar->codec_id = AV_CODEC_ID_MJPEG;
        stream->codecpar->width = width;
        stream->codecpar->height = height;
        // Only a wish: avformat_write_header may put the container's own time base here, so
        // packets are rescaled to whatever stands here afterwards.
        stream->time_base = AVRational{1, fps};
        ok = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    }
    for (std::size_t i = 0; ok && i < frames.size(); ++i) {
        const auto jpeg = platform::Image::fromColor(frames[i], {static_cast<double>(width), static_cast<double>(height)})
                              .encodeJPEG(0.95);
        // The packet's stream index stays at its default 0, which is right because the file has a
        // single stream.
        AVPacket* packet = av_packet_alloc();
        ok = packet && av_new_packet(packet, static_cast<int>(jpeg.size())) >= 0;
        if (ok) {
            std::copy(jpeg.begin(), jpeg.end(), packet->data);
            // Time stamps count frames, in units of 1/fps: at 10 fps, frame 5 is shown at 0.5 s.
            // Every JPEG stands alone, so decoding order equals display order and each packet is a
            // key frame.
            packet->pts = packet->dts = static_cast<std::int64_t>(i);
            packet->duration = 1;
            packet->flags |= AV_PKT_FLAG_KEY;
            av_packet_rescale_ts(packet, AVRational{1, fps}, stream->time_base);
            ok = av_interleaved_write_frame(out, packet) >= 0;
        }
        // The write has taken over the packet's data; this frees the shell, and the data too if
        // the write was never reached. A null packet is accepted.
        av_packet_free(&packet);
    }
    // The trailer may only follow a header that was written, which ok guarantees here.
    if (ok) ok = av_write_trailer(out) >= 0;
    // avformat_free_context does not close the file, so it is closed first; pb is null when the
    // file was never opened.
    if (out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

// `count` frames made with libavcodec's encoder `id` into a file of the container given: `setUp`
// sets the codec's size, format and rates before it opens, `draw` paints frame i into the picture.
inline bool encodeFrames(const std::string& path, const char* container, AVCodecID id, int count,
                         const std::function<void(AVCodecContext&)>& setUp, const std::function<void(AVFrame&, int)>& draw) {
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, container, path.c_str()) < 0 || !out) return false;
    const AVCodec* encoder = avcodec_find_encoder(id);
    AVStream* stream = avformat_new_stream(out, nullptr);
    AVCodecContext* codec = encoder ? avcodec_alloc_context3(encoder) : nullptr;
    AVFrame* picture = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    bool ok = stream && codec && picture && packet;
    if (ok) {
        setUp(*codec);
        // Some containers keep the codec's headers once for the whole file instead of in the key
        // frames. The encoder has to know this before it is opened.
        if (out->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // The parameters are copied after opening, because opening is what fills in the encoder's
        // extra data.
        ok = avcodec_open2(codec, encoder, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
        stream->time_base = codec->time_base;
        picture->format = codec->pix_fmt;
        picture->width = codec->width;
        picture->height = codec->height;
        // The buffer is sized from the format, width and height set just above, so those must come
        // first.
        ok = ok && av_frame_get_buffer(picture, 0) >= 0 && avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
             avformat_write_header(out, nullptr) >= 0;
    }
    // Writes out whatever packets the encoder has ready, perhaps none: a non-zero answer ends the
    // loop, as when the encoder wants another frame first or is fully flushed. The write leaves
    // the packet blank, so one packet serves for all. After a failure this does nothing.
    const auto drain = [&] {
        while (ok && avcodec_receive_packet(codec, packet) == 0) {
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            ok = av_interleaved_write_frame(out, packet) >= 0;
        }
    };
    for (int i = 0; ok && i < count; ++i) {
        // The encoder may still hold a reference to the previous frame's buffer; this gives the
        // picture a buffer of its own again, so that drawing cannot change a frame already sent.
        ok = av_frame_make_writable(picture) >= 0;
        if (ok) draw(*picture, i);
        picture->pts = i;
        ok = ok && avcodec_send_frame(codec, picture) >= 0;
        drain();
    }
    // A null frame tells the encoder that no more will come; the drain after it collects the
    // packets it was still holding back.
    if (ok) ok = avcodec_send_frame(codec, nullptr) >= 0;
    drain();
    if (ok) ok = av_write_trailer(out) >= 0;
    if (out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
    // These free functions accept null, so the same clean-up serves when an allocation above
    // failed.
    av_packet_free(&packet);
    av_frame_free(&picture);
    avcodec_free_context(&codec);
    return ok;
}

// The same as MPEG-4 (4:2:0, a key frame every `gop` frames and predicted ones between), made with
// libavcodec's own encoder.
inline bool writeColourMpeg4Avi(const std::string& path, const std::vector<platform::Color>& frames, int fps, int width,
                                int height, int gop = 3) {
    return encodeFrames(
        path, "avi", AV_CODEC_ID_MPEG4, static_cast<int>(frames.size()),
        [&](AVCodecContext& codec) {
            codec.width = width;
            codec.height = height;
            codec.pix_fmt = AV_PIX_FMT_YUV420P;
            codec.time_base = AVRational{1, fps};
            codec.framerate = AVRational{fps, 1};
            // An upper bound on the distance between key frames: with 3, at most two predicted
            // frames follow a key frame.
            codec.gop_size = gop;
            // Widened before multiplying, so that a large picture does not overflow int.
            codec.bit_rate = static_cast<std::int64_t>(width) * height;
        },
        [&](AVFrame& picture, int i) {
            // BT.601, studio range.
            const platform::Color& c = frames[static_cast<std::size_t>(i)];
            // Components must lie within 0 to 1, as nothing clamps here; the casts cut off the
            // fraction. Pure red gives 81.481, 90.203 and 240, stored as 81, 90 and 240.
            const auto y = static_cast<std::uint8_t>(16 + 65.481 * c.red + 128.553 * c.green + 24.966 * c.blue);
            const auto u = static_cast<std::uint8_t>(128 - 37.797 * c.red - 74.203 * c.green + 112.0 * c.blue);
            const auto v = static_cast<std::uint8_t>(128 + 112.0 * c.red - 93.786 * c.green - 18.214 * c.blue);
            for (int row = 0; row < height; ++row) {
                // Rows are linesize bytes apart, which can be more than the width because of
                // padding.
                std::fill_n(picture.data[0] + row * picture.linesize[0], width, y);
                // One chroma row serves two picture rows, and odd sizes round up: a 5 by 5 picture
                // has 3 by 3 chroma samples.
                if (row % 2 == 0) {
                    std::fill_n(picture.data[1] + row / 2 * picture.linesize[1], (width + 1) / 2, u);
                    std::fill_n(picture.data[2] + row / 2 * picture.linesize[2], (width + 1) / 2, v);
                }
            }
        });
}

// Two frames of one colour, lossless (FFV1, or raw video for NV12; in Matroska, which keeps the
// range) in the pixel format given: planar YUV (BT.601, studio range or, for the JPEG formats, full
// range), NV12 or packed RGB (0RGB32, native-endian words). A player's own conversion of that
// format can be checked against them.
inline bool writeColourRawVideo(const std::string& path, platform::Color colour, AVPixelFormat format, int width, int height) {
    const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(format);
    const bool full = format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P;
    const bool rgb = format == AV_PIX_FMT_0RGB32;
    // Refuses a format without a descriptor and any packed one other than 0RGB32, since the
    // drawing below knows no other packed layout.
    if (!layout || (!rgb && format != AV_PIX_FMT_NV12 && !(layout->flags & AV_PIX_FMT_FLAG_PLANAR))) return false;
    const double r = colour.red, g = colour.green, b = colour.blue;
    const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
    // Clamps, then rounds to the nearest value; 255 becomes 255.5 and is cut back to 255, so the
    // cast cannot overflow.
    const auto sample = [](double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5); };
    const std::uint8_t y = sample(full ? 255 * luma : 16 + 219 * luma);
    // The divisors bring both colour differences to the range -0.5 to 0.5. Pure red has luma
    // 0.299, so Y, U, V are 81, 90, 240 in studio range and 76, 85, 255 in full range, where V is
    // clamped from 255.5.
    const std::uint8_t u = sample(128 + (full ? 255 : 224) * (b - luma) / 1.772);
    const std::uint8_t v = sample(128 + (full ? 255 : 224) * (r - luma) / 1.402);
    const std::uint32_t word =
        std::uint32_t{sample(255 * r)} << 16 | std::uint32_t{sample(255 * g)} << 8 | std::uint32_t{sample(255 * b)};
    // Rounds up, so an odd width or height still has a chroma sample for its last column or row.
    const int chromaWidth = AV_CEIL_RSHIFT(width, layout->log2_chroma_w);
    const int chromaHeight = AV_CEIL_RSHIFT(height, layout->log2_chroma_h);
    return encodeFrames(
        path, "matroska", format == AV_PIX_FMT_NV12 ? AV_CODEC_ID_RAWVIDEO : AV_CODEC_ID_FFV1, 2,
        [&](AVCodecContext& codec) {
            codec.width = width;
            codec.height = height;
            // FFV1 codes the JPEG formats' samples as their plain twins'; the range goes with the stream.
            codec.pix_fmt = format == AV_PIX_FMT_YUVJ420P   ? AV_PIX_FMT_YUV420P
                            : format == AV_PIX_FMT_YUVJ422P ? AV_PIX_FMT_YUV422P
                            : format == AV_PIX_FMT_YUVJ444P ? AV_PIX_FMT_YUV444P
                                                            : format;
            codec.color_range = full ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
            // Frames last a quarter of a second: the two stand at 0 and 0.25 s.
            codec.time_base = AVRational{1, 4};
        },
        [&](AVFrame& picture, int) {
            for (int row = 0; row < height; ++row) {
                std::uint8_t* line = picture.data[0] + row * picture.linesize[0];
                for (int x = 0; x < width; ++x) {
                    // A packed pixel takes four bytes, a luma sample one.
                    if (rgb) std::memcpy(line + x * 4, &word, 4);
                    else line[x] = y;
                }
            }
            // Packed RGB has no chroma planes, so the whole loop is skipped for it.
            for (int row = 0; !rgb && row < chromaHeight; ++row)
                for (int x = 0; x < chromaWidth; ++x)
                    if (format == AV_PIX_FMT_NV12) {
                        // NV12 keeps both chroma samples side by side in plane 1: x = 3 fills
                        // bytes 6 and 7 of the row.
                        picture.data[1][row * picture.linesize[1] + 2 * x] = u;
                        picture.data[1][row * picture.linesize[1] + 2 * x + 1] = v;
                    } else {
                        picture.data[1][row * picture.linesize[1] + x] = u;
                        picture.data[2][row * picture.linesize[2] + x] = v;
                    }
        });
}

}  // namespace testsupport
