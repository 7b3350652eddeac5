// Checks a rendered screen of the movie player against the demo clip it plays: the picture, fitted
// into the screen, must match one of the clip's frames within a time range. The clip is read from
// the emulator's store in the host's home.
// Usage: video_frame_check HOME CLIP SCREEN.png FROM TO
// Prints "frame at S s, difference D" for the best match; exits 0 when it lies within FROM ... TO
// and matches closely, 1 otherwise.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/foundation/file_manager.h"
#include "platform/graphics/image.h"
#include "platform/media/video_frames.h"
#include "server/store.h"

namespace {

// Mean difference per channel (0 ... 255) between the screen's picture area and the frame, over the
// middle of the picture, clear of the player's bars and loading view.
double difference(const platform::Image& screen, const platform::Image& frame) {
    const double sw = screen.pixelWidth(), sh = screen.pixelHeight();
    const double fw = frame.pixelWidth(), fh = frame.pixelHeight();
    const double scale = std::min(sw / fw, sh / fh);
    const double pw = fw * scale, ph = fh * scale;
    const double px = (sw - pw) / 2, py = (sh - ph) / 2;
    double total = 0;
    int count = 0;
    for (double v = 0.25; v <= 0.70; v += 0.01)
        for (double u = 0.05; u <= 0.95; u += 0.01) {
            const auto a = screen.pixelColor(static_cast<int>(px + u * pw), static_cast<int>(py + v * ph));
            const auto b = frame.pixelColor(static_cast<int>(u * fw), static_cast<int>(v * fh));
            total += (std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue)) * 255 / 3;
            ++count;
        }
    return total / count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: video_frame_check HOME CLIP SCREEN.png FROM TO\n";
        return 2;
    }
    const std::filesystem::path home = argv[1];
    const std::string clip = argv[2];
    const double from = std::atof(argv[4]), to = std::atof(argv[5]);
    const auto screen = platform::Image::fromFile(argv[3]);
    if (!screen) {
        std::cerr << "no picture in " << argv[3] << "\n";
        return 1;
    }
    emu::Store store(home / "emulator");
    const auto user = store.userByLogin("demo");
    const auto music = user ? store.child(user->id, emu::kRootFolder, "Music") : std::nullopt;
    const auto videos = music ? store.child(user->id, music->id, "Videos") : std::nullopt;
    const auto entry = videos ? store.child(user->id, videos->id, clip) : std::nullopt;
    const auto bytes = entry ? platform::fs::readFile(store.contentPath(entry->md5).string()) : std::nullopt;
    if (!bytes) {
        std::cerr << "no clip " << clip << " in the store\n";
        return 1;
    }
    double bestTime = -1, best = 1e9;
    for (double t = 0;;) {
        const auto frame = platform::decodeVideoFrame(*bytes, static_cast<std::int64_t>(bytes->size()), t);
        if (!frame.image) break;
        const double d = difference(screen, frame.image);
        if (d < best) best = d, bestTime = frame.time;
        if (!std::isfinite(frame.until)) break;
        t = frame.until;
    }
    std::printf("%s: frame at %.3f s, difference %.1f\n", argv[3], bestTime, best);
    // The frames differ in the sun's place and the counter; the picture must match one of them closely.
    return bestTime >= from - 1e-6 && bestTime <= to + 1e-6 && best < 10 ? 0 : 1;
}
