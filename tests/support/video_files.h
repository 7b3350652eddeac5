// AVIs made by the tests: one solid colour per frame, at a frame rate, so that a picture drawn at a
// time can be told by its colour.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "platform/graphics/image.h"

namespace testsupport {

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
        stream->time_base = AVRational{1, fps};
        ok = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    }
    for (std::size_t i = 0; ok && i < frames.size(); ++i) {
        const auto jpeg = platform::Image::fromColor(frames[i], {static_cast<double>(width), static_cast<double>(height)})
                              .encodeJPEG(0.95);
        AVPacket* packet = av_packet_alloc();
        ok = packet && av_new_packet(packet, static_cast<int>(jpeg.size())) >= 0;
        if (ok) {
            std::copy(jpeg.begin(), jpeg.end(), packet->data);
            packet->pts = packet->dts = static_cast<std::int64_t>(i);
            packet->duration = 1;
            packet->flags |= AV_PKT_FLAG_KEY;
            av_packet_rescale_ts(packet, AVRational{1, fps}, stream->time_base);
            ok = av_interleaved_write_frame(out, packet) >= 0;
        }
        av_packet_free(&packet);
    }
    if (ok) ok = av_write_trailer(out) >= 0;
    if (out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

// The same as MPEG-4 (4:2:0, a key frame every `gop` frames and predicted ones between), made with
// libavcodec's own encoder.
inline bool writeColourMpeg4Avi(const std::string& path, const std::vector<platform::Color>& frames, int fps, int width,
                                int height, int gop = 3) {
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "avi", path.c_str()) < 0 || !out) return false;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream* stream = avformat_new_stream(out, nullptr);
    AVCodecContext* codec = encoder ? avcodec_alloc_context3(encoder) : nullptr;
    AVFrame* picture = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    bool ok = stream && codec && picture && packet;
    if (ok) {
        codec->width = width;
        codec->height = height;
        codec->pix_fmt = AV_PIX_FMT_YUV420P;
        codec->time_base = AVRational{1, fps};
        codec->framerate = AVRational{fps, 1};
        codec->gop_size = gop;
        codec->bit_rate = static_cast<std::int64_t>(width) * height;
        if (out->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(codec, encoder, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
        stream->time_base = codec->time_base;
        picture->format = codec->pix_fmt;
        picture->width = width;
        picture->height = height;
        ok = ok && av_frame_get_buffer(picture, 0) >= 0 && avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
             avformat_write_header(out, nullptr) >= 0;
    }
    const auto drain = [&] {
        while (ok && avcodec_receive_packet(codec, packet) == 0) {
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            ok = av_interleaved_write_frame(out, packet) >= 0;
        }
    };
    for (std::size_t i = 0; ok && i < frames.size(); ++i) {
        // BT.601, studio range.
        const platform::Color& c = frames[i];
        const auto y = static_cast<std::uint8_t>(16 + 65.481 * c.red + 128.553 * c.green + 24.966 * c.blue);
        const auto u = static_cast<std::uint8_t>(128 - 37.797 * c.red - 74.203 * c.green + 112.0 * c.blue);
        const auto v = static_cast<std::uint8_t>(128 + 112.0 * c.red - 93.786 * c.green - 18.214 * c.blue);
        ok = av_frame_make_writable(picture) >= 0;
        for (int row = 0; ok && row < height; ++row) {
            std::fill_n(picture->data[0] + row * picture->linesize[0], width, y);
            if (row % 2 == 0) {
                std::fill_n(picture->data[1] + row / 2 * picture->linesize[1], (width + 1) / 2, u);
                std::fill_n(picture->data[2] + row / 2 * picture->linesize[2], (width + 1) / 2, v);
            }
        }
        picture->pts = static_cast<std::int64_t>(i);
        ok = ok && avcodec_send_frame(codec, picture) >= 0;
        drain();
    }
    if (ok) ok = avcodec_send_frame(codec, nullptr) >= 0;
    drain();
    if (ok) ok = av_write_trailer(out) >= 0;
    if (out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
    av_packet_free(&packet);
    av_frame_free(&picture);
    avcodec_free_context(&codec);
    return ok;
}

}  // namespace testsupport
