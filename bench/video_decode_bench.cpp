// Playback decoding against a plain libavcodec decode loop of the same clip, at length (960 frames
// unless given): the demo's two clips, their frames repeated to that length, and a clip generated at
// the size given (1080 lines by default, MPEG-4 at 24 frames a second).
// For each clip: frames decoded a second by the plain loop and by a playback (its decoder on its own
// thread handing frames over as pictures for the box they are shown in, the main thread asking
// for each frame in turn, each frame checked to be the one shown at its time), their ratio (limit
// 1.3), the CPU a frame of every thread of the process on each side and their ratio (no limit: on a
// crowded machine the playback's two threads get more of it than the plain loop's one, so the
// frames a second flatter the playback; the CPU shows the work), and the main thread's time a
// frame (limit 1 ms); and how often a playback's threads went to sleep a frame (waiting on each
// other: the hand-over's cost beyond the CPU).
// Medians of the repetitions, interleaved in a random order after an untimed pass of each; a ratio is
// the median of the rounds' own (bench::pairedRatio). The box is a phone's full-width picture, 320 x
// 180 points at two pixels a point, unless given; 0x0 converts every frame at its own size.
// Usage: bench_video_decode [--lines=N] [--frames=N] [--repetitions=N] [--shown=WxH]; exits 1 when a
// limit is passed.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <sys/resource.h>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "bench_support.h"
#include "platform/foundation/file_manager.h"
#include "platform/media/video_decoder.h"
#include "server/seed.h"
#include "server/store.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The times a thread of this process has gone to sleep for something (a wait on another thread,
// mostly) so far.
long voluntarySwitches() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

// The CPU time of the whole process (every thread) so far.
double processCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Reader {
    const Bytes* bytes;
    std::int64_t pos = 0;
    static int read(void* opaque, std::uint8_t* into, int wanted) {
        auto& r = *static_cast<Reader*>(opaque);
        const auto left = static_cast<std::int64_t>(r.bytes->size()) - r.pos;
        if (left <= 0) return AVERROR_EOF;
        const int n = static_cast<int>(std::min<std::int64_t>(wanted, left));
        std::memcpy(into, r.bytes->data() + r.pos, static_cast<std::size_t>(n));
        r.pos += n;
        return n;
    }
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
        auto& r = *static_cast<Reader*>(opaque);
        if (whence & AVSEEK_SIZE) return static_cast<std::int64_t>(r.bytes->size());
        whence &= ~AVSEEK_FORCE;
        r.pos = whence == SEEK_CUR ? r.pos + offset : whence == SEEK_END ? static_cast<std::int64_t>(r.bytes->size()) + offset : offset;
        return r.pos;
    }
};

// Opens the clip's demuxer and hands it with its best video stream to `use`; false when it holds none.
bool withDemuxer(const Bytes& clip, const std::function<void(AVFormatContext*, int stream, const AVCodec*)>& use) {
    Reader reader{&clip};
    auto* buffer = static_cast<unsigned char*>(av_malloc(32 * 1024));
    AVIOContext* io = avio_alloc_context(buffer, 32 * 1024, 0, &reader, &Reader::read, nullptr, &Reader::seek);
    AVFormatContext* format = avformat_alloc_context();
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    bool found = false;
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) == 0) {
        const AVCodec* decoder = nullptr;
        const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        found = stream >= 0 && decoder;
        if (found) use(format, stream, decoder);
        avformat_close_input(&format);
    } else {
        avformat_free_context(format);
    }
    av_freep(&io->buffer);
    avio_context_free(&io);
    return found;
}

// The plain loop: demux and decode every frame of the clip, nothing else. Frames decoded.
int plainDecode(const Bytes& clip) {
    int frames = 0;
    withDemuxer(clip, [&](AVFormatContext* format, int stream, const AVCodec* decoder) {
        AVCodecContext* codec = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
        avcodec_open2(codec, decoder, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0)
                while (avcodec_receive_frame(codec, frame) == 0) ++frames;
            av_packet_unref(packet);
        }
        avcodec_send_packet(codec, nullptr);
        while (avcodec_receive_frame(codec, frame) == 0) ++frames;
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
    });
    return frames;
}

struct PlaybackRun {
    int frames = 0;
    double seconds = 0;
    double mainSeconds = 0;   // spent asking and taking the newest frame
};

// A playback: the main thread asks for each frame's time in turn and takes the newest frame once
// the decoder has handed it over (at once when it was decoded ahead).
PlaybackRun playback(const Bytes& clip, double fps, int count, int boxWidth, int boxHeight) {
    std::mutex mutex;
    std::condition_variable ready;
    platform::VideoDecoder decoder(
        {[&clip](std::int64_t offset, std::uint8_t* into, std::size_t size) -> std::size_t {
             if (offset < 0 || offset >= static_cast<std::int64_t>(clip.size())) return 0;
             const auto n = std::min<std::size_t>(size, clip.size() - static_cast<std::size_t>(offset));
             std::memcpy(into, clip.data() + offset, n);
             return n;
         },
         [&clip] { return std::pair{static_cast<std::int64_t>(clip.size()), static_cast<std::int64_t>(clip.size())}; }},
        [&] {
            std::lock_guard lock(mutex);
            ready.notify_all();
        });
    PlaybackRun run;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        const double t = (i + 0.5) / fps;
        auto asked = Clock::now();
        decoder.want(t, boxWidth, boxHeight);
        run.mainSeconds += secondsSince(asked);
        {
            std::unique_lock lock(mutex);
            while (!decoder.caughtUp()) ready.wait_for(lock, std::chrono::milliseconds(5));
        }
        asked = Clock::now();
        const auto frame = decoder.newest();
        run.mainSeconds += secondsSince(asked);
        // The frame shown at the time asked, and no other, counts.
        if (frame.image && std::abs(frame.time - i / fps) < 1e-3) ++run.frames;
    }
    run.seconds = secondsSince(start);
    return run;
}

Bytes readAndRemove(const std::string& path) {
    const auto bytes = platform::fs::readFile(path);
    std::filesystem::remove(path);
    return bytes ? Bytes(bytes->begin(), bytes->end()) : Bytes{};
}

// A scratch path of this run's own: two runs at once must not share one.
std::filesystem::path scratch(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("video-bench-" + std::to_string(::getpid()) + "-" + name);
}

// A clip of intra-coded frames (the demo's Motion JPEG) made `count` frames long by repeating its
// frames in turn, at its own rate: the same pictures to decode, at length.
Bytes lengthened(const Bytes& clip, int count) {
    const std::string path = scratch("lengthened.avi").string();
    bool ok = false;
    withDemuxer(clip, [&](AVFormatContext* format, int stream, const AVCodec*) {
        std::vector<AVPacket*> packets;
        AVPacket* read = av_packet_alloc();
        for (; av_read_frame(format, read) >= 0; av_packet_unref(read))
            if (read->stream_index == stream) packets.push_back(av_packet_clone(read));
        av_packet_free(&read);
        const AVStream* in = format->streams[stream];
        const AVRational rate = in->avg_frame_rate.num > 0 ? in->avg_frame_rate : in->r_frame_rate;
        AVFormatContext* out = nullptr;
        avformat_alloc_output_context2(&out, nullptr, "avi", path.c_str());
        AVStream* video = avformat_new_stream(out, nullptr);
        avcodec_parameters_copy(video->codecpar, in->codecpar);
        video->codecpar->codec_tag = 0;
        video->time_base = av_inv_q(rate);
        ok = !packets.empty() && rate.num > 0 && avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
             avformat_write_header(out, nullptr) >= 0;
        for (int i = 0; ok && i < count; ++i) {
            AVPacket* packet = av_packet_clone(packets[static_cast<std::size_t>(i) % packets.size()]);
            packet->pts = packet->dts = i;
            packet->duration = 1;
            packet->stream_index = 0;
            av_packet_rescale_ts(packet, av_inv_q(rate), video->time_base);
            ok = av_interleaved_write_frame(out, packet) >= 0;
            av_packet_free(&packet);
        }
        ok = ok && av_write_trailer(out) >= 0;
        avio_closep(&out->pb);
        avformat_free_context(out);
        for (AVPacket*& packet : packets) av_packet_free(&packet);
    });
    const Bytes bytes = readAndRemove(path);
    return ok ? bytes : Bytes{};
}

// MPEG-4 at 24 frames a second, `lines` high at 16:9, a moving gradient: made with libavcodec's own encoder.
Bytes generatedClip(int lines, int count) {
    const int width = (lines * 16 / 9) & ~1, height = lines & ~1;
    const std::string path = scratch(std::to_string(lines) + ".avi").string();
    AVFormatContext* out = nullptr;
    avformat_alloc_output_context2(&out, nullptr, "avi", path.c_str());
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream* stream = avformat_new_stream(out, nullptr);
    AVCodecContext* codec = avcodec_alloc_context3(encoder);
    codec->width = width;
    codec->height = height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = AVRational{1, 24};
    codec->framerate = AVRational{24, 1};
    codec->gop_size = 24;
    codec->bit_rate = static_cast<std::int64_t>(width) * height * 3;
    if (out->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    avcodec_open2(codec, encoder, nullptr);
    avcodec_parameters_from_context(stream->codecpar, codec);
    stream->time_base = codec->time_base;
    avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (avformat_write_header(out, nullptr) < 0) std::fprintf(stderr, "no AVI header\n");
    AVFrame* frame = av_frame_alloc();
    frame->format = codec->pix_fmt;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame, 0);
    AVPacket* packet = av_packet_alloc();
    const auto drain = [&] {
        while (avcodec_receive_packet(codec, packet) == 0) {
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(out, packet);
        }
    };
    for (int i = 0; i < count; ++i) {
        av_frame_make_writable(frame);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) frame->data[0][y * frame->linesize[0] + x] = static_cast<std::uint8_t>(x + y + i * 6);
        for (int y = 0; y < height / 2; ++y)
            for (int x = 0; x < width / 2; ++x) {
                frame->data[1][y * frame->linesize[1] + x] = static_cast<std::uint8_t>(128 + y - i * 2);
                frame->data[2][y * frame->linesize[2] + x] = static_cast<std::uint8_t>(64 + x + i * 3);
            }
        frame->pts = i;
        avcodec_send_frame(codec, frame);
        drain();
    }
    avcodec_send_frame(codec, nullptr);
    drain();
    av_write_trailer(out);
    avio_closep(&out->pb);
    avformat_free_context(out);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    return readAndRemove(path);
}

struct Clip {
    std::string name;
    Bytes bytes;
    double fps;
};

std::vector<Clip> demoClips(int count) {
    const auto dir = scratch("store");
    std::filesystem::remove_all(dir);
    std::vector<Clip> clips;
    {
        emu::Store store(dir);
        emu::seedAccounts(store, emu::demoAccountJson(), 0);
        emu::seedDemoMedia(store, 0);
        const auto user = store.userByLogin("demo");
        const auto music = store.child(user->id, emu::kRootFolder, "Music");
        const auto videos = store.child(user->id, music->id, "Videos");
        for (const char* name : {"海边.avi", "山间.avi"}) {
            const auto entry = store.child(user->id, videos->id, name);
            const auto bytes = entry ? platform::fs::readFile(store.contentPath(entry->md5).string()) : std::nullopt;
            if (bytes) clips.push_back({name, lengthened(Bytes(bytes->begin(), bytes->end()), count), 8});
        }
    }
    std::filesystem::remove_all(dir);
    return clips;
}

}  // namespace

int main(int argc, char** argv) {
    // Eleven rounds: a demo clip's pass takes a fraction of a second, so five would weigh a few
    // seconds of a machine whose speed can move by half within them.
    int lines = 1080, frames = 960, repetitions = 11, boxWidth = 640, boxHeight = 360;
    for (int i = 1; i < argc; ++i) {
        if (std::sscanf(argv[i], "--lines=%d", &lines) == 1 || std::sscanf(argv[i], "--frames=%d", &frames) == 1 ||
            std::sscanf(argv[i], "--repetitions=%d", &repetitions) == 1 ||
            std::sscanf(argv[i], "--shown=%dx%d", &boxWidth, &boxHeight) == 2)
            continue;
        std::fprintf(stderr, "usage: %s [--lines=N] [--frames=N] [--repetitions=N] [--shown=WxH]\n", argv[0]);
        return 2;
    }
    av_log_set_level(AV_LOG_QUIET);
    auto clips = demoClips(frames);
    clips.push_back({std::to_string(lines) + "p MPEG-4", generatedClip(lines, frames), 24});
    bool within = clips.size() == 3;
    std::printf("shown in a box of %d x %d pixels\n", boxWidth, boxHeight);
    std::printf("%-14s %8s %12s %12s %7s %9s %9s %7s %14s %8s\n", "clip", "frames", "plain fps", "playback fps", "ratio",
                "plain CPU", "play CPU", "ratio", "main ms/frame", "waits");
    for (const auto& clip : clips) {
        const int count = plainDecode(clip.bytes);
        if (count < frames) bench::fail(clip.name + ": " + std::to_string(count) + " frames decoded of " + std::to_string(frames));
        struct Pass {
            double fps = 0, cpuMs = 0, mainMs = 0;   // frames a second, process CPU a frame, main thread a frame
            double waits = 0;                        // the threads' sleeps a frame
        };
        const auto results = bench::interleaved<Pass>(
            repetitions, {[&] {
                              const auto start = Clock::now();
                              const double cpu = processCpuSeconds();
                              plainDecode(clip.bytes);
                              return Pass{count / secondsSince(start), (processCpuSeconds() - cpu) * 1000 / count, 0};
                          },
                          [&] {
                              const double cpu = processCpuSeconds();
                              const long slept = voluntarySwitches();
                              const auto run = playback(clip.bytes, clip.fps, count, boxWidth, boxHeight);
                              const double waits = static_cast<double>(voluntarySwitches() - slept) / count;
                              const double cpuMs = (processCpuSeconds() - cpu) * 1000 / count;
                              if (run.frames != count)
                                  bench::fail(clip.name + ": the playback showed " + std::to_string(run.frames) + " of " +
                                              std::to_string(count) + " frames at their times");
                              return Pass{run.frames / run.seconds, cpuMs, run.mainSeconds * 1000 / std::max(run.frames, 1), waits};
                          }});
        std::vector<double> plain, played, plainCpu, playedCpu, mainShare, waits;
        for (const Pass& pass : results[0]) {
            plain.push_back(pass.fps);
            plainCpu.push_back(pass.cpuMs);
        }
        for (const Pass& pass : results[1]) {
            played.push_back(pass.fps);
            playedCpu.push_back(pass.cpuMs);
            mainShare.push_back(pass.mainMs);
            waits.push_back(pass.waits);
        }
        const double ratio = bench::pairedRatio(plain, played);
        const double cpuRatio = bench::pairedRatio(playedCpu, plainCpu);
        const double mainMs = bench::median(mainShare);
        std::printf("%-14s %8d %12.1f %12.1f %7.2f %9.3f %9.3f %7.2f %14.4f %8.2f\n", clip.name.c_str(), count,
                    bench::median(plain), bench::median(played), ratio, bench::median(plainCpu), bench::median(playedCpu),
                    cpuRatio, mainMs, bench::median(waits));
        within = within && ratio <= 1.3 && mainMs < 1.0;
    }
    std::printf("limits: plain / playback fps <= 1.3, main thread < 1 ms a frame: %s\n", within ? "met" : "NOT met");
    return within ? 0 : 1;
}
