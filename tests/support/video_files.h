// A motion-JPEG AVI made by the tests: one solid colour per frame, at a frame rate, so that a
// picture drawn at a time can be told by its colour.
#pragma once

#include <string>
#include <vector>

extern "C" {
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

}  // namespace testsupport
