// The media player: items read and probed for real (file and ranged http), positions on the manual
// clock, the end notification, seeks, periodic observers, failures; the pictures decoded and drawn;
// the volume view.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/media/player.h"
#include "platform/media/player_view.h"
#include "platform/media/volume.h"
#include "support/clock_fixture.h"
#include "platform/graphics/context.h"
#include "platform/media/video_decoder.h"
#include "platform/media/video_frames.h"
#include "support/media_files.h"
#include "support/sandbox_fixture.h"
#include "support/video_files.h"

namespace media_player_test {

using platform::Player;
using platform::PlayerItem;
using platform::PlayerStatus;

class MediaPlayerTest : public testsupport::ClockFixture {
protected:
    std::string writeFile(const std::string& name, const std::string& bytes) {
        const auto path = platform::fs::join(sandbox_.home(), name);
        EXPECT_TRUE(platform::fs::writeAtomically(path, std::string_view(bytes)));
        return "file://" + path;
    }
    std::shared_ptr<PlayerItem> readyItem(const std::string& url) {
        auto item = PlayerItem::withURL(url);
        EXPECT_TRUE(item);
        EXPECT_TRUE(runMainUntil([&] { return item->status() != PlayerStatus::Unknown; }));
        return item;
    }
    TemporarySandbox sandbox_;
};

TEST_F(MediaPlayerTest, AddressesThatAreNeitherFilesNorHttpMakeNoItem) {
    for (const char* url : {"", "ftp://host/a.mp3", "file://", "music.mp3", "javascript:alert(1)"})
        EXPECT_FALSE(PlayerItem::withURL(url)) << url;
}

TEST_F(MediaPlayerTest, AFileIsProbedForItsDurationAndPlaysOnTheClockToItsEnd) {
    auto item = readyItem(writeFile("tone.wav", testsupport::wavTone(3.0)));
    ASSERT_EQ(item->status(), PlayerStatus::ReadyToPlay);
    EXPECT_NEAR(item->duration(), 3.0, 0.01);
    ASSERT_EQ(item->loadedTimeRanges().size(), 1u);
    EXPECT_NEAR(item->loadedTimeRanges()[0].end(), 3.0, 0.01);
    EXPECT_TRUE(item->isPlaybackBufferFull());

    auto player = Player::withItem(item);
    EXPECT_EQ(player->status(), PlayerStatus::ReadyToPlay);
    int ends = 0;
    auto token = platform::NotificationCenter::defaultCenter().observe(
        platform::kPlayerItemDidPlayToEndTimeNotification, item.get(), [&](const platform::Notification&) { ++ends; });
    advanceAndRun(1.0);
    EXPECT_EQ(player->currentTime(), 0);   // paused: the position stands
    player->play();
    advanceAndRun(1.5);
    EXPECT_NEAR(player->currentTime(), 1.5, 1e-6);
    player->pause();
    advanceAndRun(5);
    EXPECT_NEAR(player->currentTime(), 1.5, 1e-6);
    player->play();
    advanceAndRun(1.4);
    EXPECT_EQ(ends, 0);
    advanceAndRun(0.2);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(player->currentTime(), 3.0, 1e-6);
    EXPECT_EQ(player->rate(), 0);
}

// The scheme is read in any case, as every address's is.
TEST_F(MediaPlayerTest, AFileAddressWithItsSchemeInCapitalsPlaysItsFile) {
    const std::string url = writeFile("loud.wav", testsupport::wavTone(1.0));
    for (const std::string scheme : {"FILE://", "File://"}) {
        auto item = PlayerItem::withURL(scheme + url.substr(7));
        ASSERT_TRUE(item) << scheme;
        ASSERT_TRUE(runMainUntil([&] { return item->status() != PlayerStatus::Unknown; })) << scheme;
        EXPECT_EQ(item->status(), PlayerStatus::ReadyToPlay) << scheme;
        EXPECT_NEAR(item->duration(), 1.0, 0.01) << scheme;
    }
}

TEST_F(MediaPlayerTest, AnUnreadableFormatFailsWithTheFormatErrorBeforeItsStatus) {
    auto item = PlayerItem::withURL(writeFile("song.mp3", testsupport::notMedia()));
    std::vector<std::string> heard;
    auto a = item->addObserver("error", [&](PlayerItem&, const std::string& key) { heard.push_back(key); });
    auto b = item->addObserver("status", [&](PlayerItem&, const std::string& key) { heard.push_back(key); });
    ASSERT_TRUE(runMainUntil([&] { return item->status() == PlayerStatus::Failed; }));
    EXPECT_EQ(heard, (std::vector<std::string>{"error", "status"}));
    ASSERT_TRUE(item->error());
    EXPECT_EQ(item->error()->domain, platform::kAVFoundationErrorDomain);
    EXPECT_EQ(item->error()->code, -11828);
    const auto under = platform::underlyingError(*item->error());
    ASSERT_TRUE(under);
    EXPECT_EQ(under->domain, platform::kOSStatusErrorDomain);
    EXPECT_EQ(under->code, -12847);
    EXPECT_TRUE(std::isnan(item->duration()));
    // The item failed, not the player: the player is simply not ready.
    EXPECT_EQ(Player::withItem(item)->status(), PlayerStatus::Unknown);
}

TEST_F(MediaPlayerTest, AMissingFileFailsWithAnUnknownMediaError) {
    auto item = readyItem("file://" + sandbox_.home() + "/none.wav");
    ASSERT_EQ(item->status(), PlayerStatus::Failed);
    EXPECT_EQ(item->error()->code, -11800);
}

TEST_F(MediaPlayerTest, SeeksClampToTheItemAndReplaceAnEarlierSeek) {
    auto item = readyItem(writeFile("tone.wav", testsupport::wavTone(20)));
    auto player = Player::withItem(item);
    std::vector<bool> done;
    player->seekToTime(12, 0, 0, [&](bool f) { done.push_back(f); });
    player->seekToTime(25, 0, 0, [&](bool f) { done.push_back(f); });
    ASSERT_TRUE(runMainUntil([&] { return done.size() == 2; }));
    EXPECT_EQ(done, (std::vector<bool>{false, true}));
    EXPECT_NEAR(player->currentTime(), 20, 1e-9);
    player->seekToTime(-3, 0, 0);
    EXPECT_EQ(player->currentTime(), 0);
}

TEST_F(MediaPlayerTest, PeriodicObserversTickWhilePlayingAndStopWhenRemoved) {
    auto item = readyItem(writeFile("tone.wav", testsupport::wavTone(30)));
    auto player = Player::withItem(item);
    std::vector<double> ticks;
    auto observer = player->addPeriodicTimeObserver(1.0, platform::DispatchQueue::main(), [&](double t) { ticks.push_back(t); });
    advanceAndRun(2.0);
    EXPECT_TRUE(ticks.empty());
    player->play();
    advanceAndRun(3.0);
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_LE(ticks.size(), 3u);
    EXPECT_GT(ticks.back(), ticks.front());
    const auto count = ticks.size();
    player->removeTimeObserver(observer);
    advanceAndRun(3.0);
    EXPECT_EQ(ticks.size(), count);
}

TEST_F(MediaPlayerTest, TheBufferRunningEmptyHoldsThePosition) {
    auto item = readyItem(writeFile("tone.wav", testsupport::wavTone(30)));
    auto player = Player::withItem(item);
    player->play();
    advanceAndRun(2.0);
    item->scriptBufferEmpty(true);
    advanceAndRun(5.0);
    EXPECT_NEAR(player->currentTime(), 2.0, 1e-6);
    item->scriptBufferEmpty(false);
    advanceAndRun(1.0);
    EXPECT_NEAR(player->currentTime(), 3.0, 1e-6);
}

TEST_F(MediaPlayerTest, AnHttpAddressIsFetchedInRangesAndItsLoadedRangeGrows) {
    const std::string body = testsupport::wavTone(4.0);   // 64 KB
    httplib::Server server;
    std::atomic<int> ranged{0};
    server.Get("/song.wav", [&](const httplib::Request& request, httplib::Response& response) {
        if (request.has_header("Range")) ++ranged;
        response.set_content(body, "audio/wav");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    PlayerItem::setChunkSize(16 * 1024);
    auto item = PlayerItem::withURL("http://127.0.0.1:" + std::to_string(port) + "/song.wav");
    std::vector<double> ends;
    auto token = item->addObserver("loadedTimeRanges", [&](PlayerItem& i, const std::string&) {
        ends.push_back(i.loadedTimeRanges().front().end());
    });
    EXPECT_TRUE(runMainUntil([&] { return item->isPlaybackBufferFull(); }));
    PlayerItem::setChunkSize(256 * 1024);
    server.stop();
    thread.join();
    EXPECT_NEAR(item->duration(), 4.0, 0.01);
    EXPECT_GE(ranged.load(), 4);
    ASSERT_GE(ends.size(), 2u);
    EXPECT_LT(ends.front(), 4.0);
    EXPECT_NEAR(ends.back(), 4.0, 0.01);
    EXPECT_EQ(item->bytesLoaded(), static_cast<std::int64_t>(body.size()));
}

TEST_F(MediaPlayerTest, APlayerFailingAsAWholeReportsItThroughTheItemsStatus) {
    auto item = readyItem(writeFile("tone.wav", testsupport::wavTone(3)));
    auto player = Player::withItem(item);
    int statusChanges = 0;
    auto token = item->addObserver("status", [&](PlayerItem&, const std::string&) { ++statusChanges; });
    player->scriptFailure(platform::makeMediaError(-11800, platform::kOSStatusErrorDomain, -1));
    EXPECT_EQ(statusChanges, 1);
    EXPECT_EQ(player->status(), PlayerStatus::Failed);
    EXPECT_EQ(player->error()->code, -11800);
}

TEST_F(MediaPlayerTest, TheVolumeViewHoldsTheVolumeSliderWhichAppliesItsValueOnTouchUp) {
    platform::SystemVolume::reset();
    std::vector<double> posted;
    auto token = platform::NotificationCenter::defaultCenter().observe(
        platform::kSystemVolumeDidChangeNotification, nullptr,
        [&](const platform::Notification& n) { posted.push_back(n.userInfo.at(platform::kSystemVolumeParameterKey).toDouble()); });
    auto view = std::make_shared<platform::VolumeView>(platform::Rect(-1000, -1000, 100, 100));
    std::shared_ptr<platform::ui::Slider> slider;
    for (const auto& sub : view->subviews())
        if (sub->className() == "MPVolumeSlider") slider = std::dynamic_pointer_cast<platform::ui::Slider>(sub);
    ASSERT_TRUE(slider);
    EXPECT_DOUBLE_EQ(slider->value(), 0.5);
    slider->setValue(0.8);
    EXPECT_TRUE(posted.empty());   // moving the slider alone applies nothing
    slider->sendActionsForControlEvents(platform::ui::ControlEvents::TouchUpInside);
    EXPECT_DOUBLE_EQ(platform::SystemVolume::value(), 0.8);
    platform::SystemVolume::setValue(1.7);   // the hardware buttons: the slider follows, clamped
    EXPECT_DOUBLE_EQ(slider->value(), 1.0);
    EXPECT_EQ(posted, (std::vector<double>{0.8, 1.0}));
    platform::SystemVolume::reset();
}

bool near(platform::Color a, platform::Color b) {
    const double tolerance = 24 / 255.0;   // JPEG colours come back close, not equal
    return std::abs(a.red - b.red) < tolerance && std::abs(a.green - b.green) < tolerance &&
           std::abs(a.blue - b.blue) < tolerance;
}

const std::vector<platform::Color> kFrames = {platform::Color::rgb(220, 30, 30), platform::Color::rgb(30, 200, 40),
                                              platform::Color::rgb(30, 40, 220), platform::Color::rgb(230, 220, 30)};

TEST_F(MediaPlayerTest, AVideoFrameIsTheOneShownAtTheTimeAndAPrefixGivesItsLastFrame) {
    const auto path = platform::fs::join(sandbox_.home(), "colours.avi");
    ASSERT_TRUE(testsupport::writeColourAvi(path, kFrames, 4));
    const auto bytes = platform::fs::readFile(path);
    ASSERT_TRUE(bytes);
    struct Case {
        double seconds;
        std::size_t frame;
    };
    for (const Case c : {Case{0, 0}, Case{0.24, 0}, Case{0.25, 1}, Case{0.6, 2}, Case{0.9, 3}, Case{30, 3}, Case{-1, 0}}) {
        const auto frame = platform::decodeVideoFrame(*bytes, static_cast<std::int64_t>(bytes->size()), c.seconds);
        ASSERT_TRUE(frame.image) << c.seconds;
        EXPECT_EQ(frame.image.pixelWidth(), 64);
        EXPECT_EQ(frame.image.pixelHeight(), 36);
        EXPECT_TRUE(near(frame.image.pixelColor(32, 18), kFrames[c.frame])) << c.seconds;
        EXPECT_NEAR(frame.time, 0.25 * static_cast<double>(c.frame), 1e-6) << c.seconds;
    }
    // Only the first part loaded (the header and the first frames, not the last frame and the
    // index): a late time shows the last frame that part holds.
    const std::size_t part = bytes->size() * 9 / 10;
    const auto partial = platform::decodeVideoFrame(std::span(bytes->data(), part), static_cast<std::int64_t>(bytes->size()), 30);
    ASSERT_TRUE(partial.image);
    EXPECT_LT(partial.time, 0.75);
    // No video: a tone, other bytes, nothing.
    const auto tone = testsupport::wavTone(1);
    const auto text = testsupport::notMedia();
    for (const std::string* other : {&tone, &text}) {
        const auto data = std::span(reinterpret_cast<const std::uint8_t*>(other->data()), other->size());
        EXPECT_FALSE(platform::decodeVideoFrame(data, static_cast<std::int64_t>(other->size()), 0).image);
    }
    EXPECT_FALSE(platform::decodeVideoFrame({}, -1, 0).image);
}

// A playback's decoder over the whole file at `path` (null when unreadable); `told` counts the
// frames it tells of.
std::unique_ptr<platform::VideoDecoder> decoderOf(const std::string& path, std::shared_ptr<std::atomic<int>> told) {
    const auto bytes = platform::fs::readFile(path);
    if (!bytes) return nullptr;
    const auto clip = std::make_shared<const std::remove_cvref_t<decltype(*bytes)>>(*bytes);
    return std::make_unique<platform::VideoDecoder>(
        platform::VideoDecoder::Input{
            [clip](std::int64_t offset, std::uint8_t* into, std::size_t size) -> std::size_t {
                if (offset < 0 || offset >= static_cast<std::int64_t>(clip->size())) return 0;
                const auto n = std::min<std::size_t>(size, clip->size() - static_cast<std::size_t>(offset));
                std::memcpy(into, clip->data() + offset, n);
                return n;
            },
            [clip] { return std::pair{static_cast<std::int64_t>(clip->size()), static_cast<std::int64_t>(clip->size())}; }},
        [told] { ++*told; });
}

// The picture a decoder of the file hands over for the time, converted for the box; none when the
// file cannot be read or the decoder does not catch up.
platform::Image pictureFor(const std::string& path, double seconds, int boxWidth, int boxHeight) {
    const auto decoder = decoderOf(path, std::make_shared<std::atomic<int>>(0));
    if (!decoder) return {};
    decoder->want(seconds, boxWidth, boxHeight);
    if (!testsupport::pollUntil([&] { return decoder->caughtUp(); })) return {};
    return decoder->newest().image;
}

// A playback's decoder: a picture handed over keeps its pixels while held, whatever is decoded after
// it; a time the picture handed over already shows is caught up at once, with nobody told again.
TEST_F(MediaPlayerTest, ADecodersPicturesStayWholeWhileHeldAndATimeAlreadyShownIsCaughtUpAtOnce) {
    const auto path = platform::fs::join(sandbox_.home(), "colours.avi");
    ASSERT_TRUE(testsupport::writeColourAvi(path, kFrames, 4));
    const auto told = std::make_shared<std::atomic<int>>(0);
    const auto made = decoderOf(path, told);
    ASSERT_TRUE(made);
    platform::VideoDecoder& decoder = *made;

    decoder.want(0.1);
    ASSERT_TRUE(testsupport::pollUntil([&] { return decoder.caughtUp(); }));
    const platform::Image first = decoder.newest().image;
    ASSERT_TRUE(first);
    EXPECT_TRUE(near(first.pixelColor(32, 18), kFrames[0]));
    const int toldFirst = told->load();
    EXPECT_GE(toldFirst, 1);

    decoder.want(0.2);   // the same frame
    EXPECT_TRUE(decoder.caughtUp());
    EXPECT_EQ(decoder.newest().image.surface(), first.surface());
    EXPECT_EQ(told->load(), toldFirst);

    for (const double seconds : {0.3, 0.6, 0.9, 0.35, 0.1}) {
        decoder.want(seconds);
        ASSERT_TRUE(testsupport::pollUntil([&] { return decoder.caughtUp(); })) << seconds;
        const auto frame = decoder.newest();
        ASSERT_TRUE(frame.image) << seconds;
        EXPECT_TRUE(near(frame.image.pixelColor(32, 18), kFrames[static_cast<std::size_t>(seconds * 4)])) << seconds;
    }
    // The first picture, held all along, was never written over.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{32, 18}, std::pair{63, 35}})
        EXPECT_TRUE(near(first.pixelColor(x, y), kFrames[0])) << x << "," << y;
}

// A large MPEG-4 clip (4:2:0, predicted frames between key frames), shrunk in two steps: each time
// asked gets its own frame, going forward, back (a seek), past the end and after a change of box, at
// the smallest size of its shape covering the box, in its colour edge to edge. A frame smaller than
// the box keeps its own size.
TEST_F(MediaPlayerTest, ALargeClipsFramesComeAtTheirTimesShrunkToCoverTheBox) {
    const auto path = platform::fs::join(sandbox_.home(), "colours-720.avi");
    std::vector<platform::Color> colours;
    for (int i = 0; i < 12; ++i) colours.push_back(kFrames[static_cast<std::size_t>(i) % kFrames.size()]);
    ASSERT_TRUE(testsupport::writeColourMpeg4Avi(path, colours, 4, 1280, 720));
    const auto decoder = decoderOf(path, std::make_shared<std::atomic<int>>(0));
    ASSERT_TRUE(decoder);
    struct Case {
        double seconds;
        int boxWidth, boxHeight;
        int width, height;   // of the picture
    };
    for (const Case c : {Case{0.1, 320, 180, 320, 180}, Case{0.3, 320, 180, 320, 180}, Case{0.8, 320, 180, 320, 180},
                         Case{1.3, 320, 180, 320, 180}, Case{2.9, 320, 180, 320, 180}, Case{0.6, 320, 180, 320, 180},
                         Case{0.1, 100, 90, 160, 90}, Case{1.9, 100, 90, 160, 90}, Case{30, 320, 180, 320, 180},
                         Case{1.1, 1920, 1080, 1280, 720}, Case{1.6, 0, 0, 1280, 720}}) {
        decoder->want(c.seconds, c.boxWidth, c.boxHeight);
        ASSERT_TRUE(testsupport::pollUntil([&] { return decoder->caughtUp(); })) << c.seconds;
        const auto frame = decoder->newest();
        ASSERT_TRUE(frame.image) << c.seconds;
        EXPECT_EQ(frame.image.pixelWidth(), c.width) << c.seconds;
        EXPECT_EQ(frame.image.pixelHeight(), c.height) << c.seconds;
        const auto shown = static_cast<std::size_t>(std::min(c.seconds * 4, 11.0));
        EXPECT_NEAR(frame.time, static_cast<double>(shown) / 4, 1e-6) << c.seconds;
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{c.width / 2, c.height / 2}, std::pair{c.width - 1, c.height - 1}})
            EXPECT_TRUE(near(frame.image.pixelColor(x, y), colours[shown])) << c.seconds << " at " << x << "," << y;
    }
}

// Each pixel format a decoder may give is shown in its own colours and range, at its own size and
// shrunk to a box, odd sizes included: planar 4:2:0, 4:2:2 and 4:4:4 in studio and full range, and
// formats of other layouts (semi-planar, packed RGB).
TEST_F(MediaPlayerTest, EachPixelFormatIsShownInItsColoursAtItsSizeAndShrunk) {
    const platform::Color colour = platform::Color::rgb(200, 120, 40);
    const auto close = [&](platform::Color c) {
        const double tolerance = 6 / 255.0;   // uncompressed: only the conversion's rounding
        return std::abs(c.red - colour.red) < tolerance && std::abs(c.green - colour.green) < tolerance &&
               std::abs(c.blue - colour.blue) < tolerance;
    };
    for (const AVPixelFormat format : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUVJ422P,
                                       AV_PIX_FMT_YUV444P, AV_PIX_FMT_YUVJ444P, AV_PIX_FMT_NV12, AV_PIX_FMT_0RGB32}) {
        const std::string name = av_get_pix_fmt_name(format);
        const auto path = platform::fs::join(sandbox_.home(), name + ".mkv");
        ASSERT_TRUE(testsupport::writeColourRawVideo(path, colour, format, 161, 91)) << name;
        const auto bytes = platform::fs::readFile(path);
        ASSERT_TRUE(bytes) << name;
        const auto whole = platform::decodeVideoFrame(*bytes, static_cast<std::int64_t>(bytes->size()), 0);
        ASSERT_TRUE(whole.image) << name;
        EXPECT_EQ(whole.image.pixelWidth(), 161) << name;
        EXPECT_EQ(whole.image.pixelHeight(), 91) << name;
        const auto shrunk = pictureFor(path, 0.1, 80, 45);
        ASSERT_TRUE(shrunk) << name;
        EXPECT_EQ(shrunk.pixelWidth(), 80) << name;
        EXPECT_EQ(shrunk.pixelHeight(), 46) << name;
        for (const platform::Image* image : {&whole.image, &shrunk})
            for (const auto& [x, y] : {std::pair{0, 0}, std::pair{image->pixelWidth() / 2, image->pixelHeight() / 2},
                                       std::pair{image->pixelWidth() - 1, image->pixelHeight() - 1}})
            {
                const platform::Color c = image->pixelColor(x, y);
                EXPECT_TRUE(close(c)) << name << ", " << image->pixelWidth() << " wide, at " << x << "," << y << ": "
                                      << c.red * 255 << " " << c.green * 255 << " " << c.blue * 255;
            }
    }
}

// A frame shrunk to a third each way (a 1080-line clip in a 360-line box) shows the middle sample of
// every 3 x 3 block, where the bilinear filter samples it, in the luma and the chroma planes alike:
// here only the middles are in the colour, the rest dark and grey.
TEST_F(MediaPlayerTest, AFrameShrunkToAThirdShowsTheMiddleOfEachBlock) {
    // Y 235, U 90, V 240 in the studio range (BT.601).
    const platform::Color colour = platform::Color::rgb(255, 179, 178);
    for (const AVPixelFormat format : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUV444P}) {
        const std::string name = av_get_pix_fmt_name(format);
        const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(format);
        const auto path = platform::fs::join(sandbox_.home(), name + "-thirds.mkv");
        ASSERT_TRUE(testsupport::encodeFrames(
            path, "matroska", AV_CODEC_ID_FFV1, 2,
            [&](AVCodecContext& codec) {
                codec.width = 192;
                codec.height = 108;
                codec.pix_fmt = format;
                codec.color_range = AVCOL_RANGE_MPEG;
                codec.time_base = AVRational{1, 4};
            },
            [&](AVFrame& picture, int) {
                for (int plane = 0; plane < 3; ++plane) {
                    const int width = plane ? AV_CEIL_RSHIFT(192, layout->log2_chroma_w) : 192;
                    const int height = plane ? AV_CEIL_RSHIFT(108, layout->log2_chroma_h) : 108;
                    const std::uint8_t middle = plane == 0 ? 235 : plane == 1 ? 90 : 240, rest = plane == 0 ? 16 : 128;
                    for (int y = 0; y < height; ++y)
                        for (int x = 0; x < width; ++x)
                            picture.data[plane][y * picture.linesize[plane] + x] = x % 3 == 1 && y % 3 == 1 ? middle : rest;
                }
            }))
            << name;
        const auto picture = pictureFor(path, 0.1, 64, 36);
        ASSERT_TRUE(picture) << name;
        ASSERT_EQ(picture.pixelWidth(), 64) << name;
        ASSERT_EQ(picture.pixelHeight(), 36) << name;
        int off = 0;
        std::string first;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 64; ++x) {
                const platform::Color c = picture.pixelColor(x, y);
                const double tolerance = 6 / 255.0;
                if (std::abs(c.red - colour.red) < tolerance && std::abs(c.green - colour.green) < tolerance &&
                    std::abs(c.blue - colour.blue) < tolerance)
                    continue;
                if (off++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(c.red * 255) + " " +
                            std::to_string(c.green * 255) + " " + std::to_string(c.blue * 255);
            }
        EXPECT_EQ(off, 0) << name << ": pixels off the colour, the first at " << first;
    }
}

// A clip still loading, large (shrunk to the box) and small: a late time shows a frame of what has
// loaded, and once the rest has loaded the frames after it come out, up to the last.
TEST_F(MediaPlayerTest, AClipStillLoadingShowsItsLastFrameOnceTheRestHasLoaded) {
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{320, 180}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const auto path = platform::fs::join(sandbox_.home(), "colours-" + std::to_string(height) + ".avi");
        std::vector<platform::Color> colours;
        for (int i = 0; i < 12; ++i) colours.push_back(kFrames[static_cast<std::size_t>(i) % kFrames.size()]);
        ASSERT_TRUE(testsupport::writeColourMpeg4Avi(path, colours, 4, width, height));
        const auto file = platform::fs::readFile(path);
        ASSERT_TRUE(file);
        struct Loading {
            std::mutex mutex;
            std::vector<std::uint8_t> bytes;
            std::size_t loaded = 0;
        };
        const auto loading = std::make_shared<Loading>();
        loading->bytes.assign(file->begin(), file->end());
        loading->loaded = loading->bytes.size() * 6 / 10;
        platform::VideoDecoder decoder(
            {[loading](std::int64_t offset, std::uint8_t* into, std::size_t size) -> std::size_t {
                 std::lock_guard lock(loading->mutex);
                 if (offset < 0 || offset >= static_cast<std::int64_t>(loading->loaded)) return 0;
                 const auto n = std::min<std::size_t>(size, loading->loaded - static_cast<std::size_t>(offset));
                 std::memcpy(into, loading->bytes.data() + offset, n);
                 return n;
             },
             [loading] {
                 std::lock_guard lock(loading->mutex);
                 return std::pair{static_cast<std::int64_t>(loading->loaded), static_cast<std::int64_t>(loading->bytes.size())};
             }},
            nullptr);
        decoder.want(30, 320, 180);
        ASSERT_TRUE(testsupport::pollUntil([&] { return decoder.caughtUp(); }));
        const auto early = decoder.newest();
        ASSERT_TRUE(early.image);
        EXPECT_LT(early.time, 2.75);
        EXPECT_TRUE(near(early.image.pixelColor(160, 90), colours[static_cast<std::size_t>(early.time * 4 + 0.5)]));
        {
            std::lock_guard lock(loading->mutex);
            loading->loaded = loading->bytes.size();
        }
        decoder.moreBytes();
        ASSERT_TRUE(testsupport::pollUntil([&] { return decoder.caughtUp() && decoder.newest().time > 2.7; }));
        const auto last = decoder.newest();
        EXPECT_NEAR(last.time, 2.75, 1e-6);
        EXPECT_TRUE(near(last.image.pixelColor(160, 90), colours[11]));
    }
}

TEST_F(MediaPlayerTest, APlayerViewDrawsThePictureAtThePositionFittedAndHoldsItWhilePaused) {
    const auto path = platform::fs::join(sandbox_.home(), "colours.avi");
    ASSERT_TRUE(testsupport::writeColourAvi(path, kFrames, 4));
    auto player = Player::withItem(readyItem("file://" + path));
    platform::PlayerLayerView view(platform::Rect(0, 0, 320, 320));
    auto drawn = [&] {
        platform::GraphicsContext context({320, 320});
        view.draw(context, view.bounds());
        return context.makeImage();
    };
    // The picture is decoded off the main thread: a drawing asks for the picture at the player's
    // time and draws the newest one decoded; drawn again until a drawing shows the current one.
    auto settled = [&] {
        platform::Image picture;
        EXPECT_TRUE(runMainUntil([&] {
            picture = drawn();
            return view.showsCurrentPicture();
        }));
        return picture;
    };
    // Without a player the view is black.
    EXPECT_TRUE(near(drawn().pixelColor(160, 160), platform::Color::black()));
    view.setPlayer(player);
    auto picture = settled();
    EXPECT_TRUE(near(picture.pixelColor(160, 160), kFrames[0]));
    // Fitted: 64 x 36 fills the width, 180 high in the middle, black above and below.
    EXPECT_TRUE(near(picture.pixelColor(2, 72), kFrames[0]));
    EXPECT_TRUE(near(picture.pixelColor(160, 60), platform::Color::black()));
    EXPECT_TRUE(near(picture.pixelColor(160, 260), platform::Color::black()));
    player->play();
    advanceAndRun(0.6);
    EXPECT_TRUE(near(settled().pixelColor(160, 160), kFrames[2]));
    player->pause();
    advanceAndRun(2);
    EXPECT_TRUE(near(settled().pixelColor(160, 160), kFrames[2]));
    // Back to the start: the decoder seeks back on its own thread.
    player->seekToTime(0, 0, 0);
    advanceAndRun(0.1);
    EXPECT_TRUE(near(settled().pixelColor(160, 160), kFrames[0]));
    player->seekToTime(0.9, 0, 0);
    advanceAndRun(0.1);
    EXPECT_TRUE(near(settled().pixelColor(160, 160), kFrames[3]));
    player->seekToTime(0.6, 0, 0);
    advanceAndRun(0.1);
    view.setVideoGravity(platform::VideoGravity::Resize);   // stretched over the whole view
    EXPECT_TRUE(near(settled().pixelColor(160, 10), kFrames[2]));
    // An item without video draws black.
    view.setPlayer(Player::withItem(readyItem(writeFile("tone.wav", testsupport::wavTone(2)))));
    EXPECT_TRUE(near(settled().pixelColor(160, 160), platform::Color::black()));
}

// The view shows the current picture only once a drawing has drawn the one the item settles on: a
// drawing made while the picture was still to come shows none (the screen taken then is black)
// however soon the decoding catches up. The clip's bytes are held back to draw first.
TEST_F(MediaPlayerTest, APlayerViewShowsTheCurrentPictureOnlyOnceItHasDrawnIt) {
    const auto path = platform::fs::join(sandbox_.home(), "colours.avi");
    ASSERT_TRUE(testsupport::writeColourAvi(path, kFrames, 4));
    const auto bytes = platform::fs::readFile(path);
    ASSERT_TRUE(bytes);
    const std::string body(bytes->begin(), bytes->end());
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    const auto letGo = [&] {
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
    };
    httplib::Server server;
    server.set_keep_alive_max_count(1);   // stops without waiting for the connection to idle out
    server.Get("/colours.avi", [&](const httplib::Request&, httplib::Response& response) {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return release; });
        response.set_content(body, "video/avi");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    const auto item = PlayerItem::withURL("http://127.0.0.1:" + std::to_string(port) + "/colours.avi");
    platform::PlayerLayerView view(platform::Rect(0, 0, 320, 320));
    view.setPlayer(Player::withItem(item));
    auto drawn = [&] {
        platform::GraphicsContext context({320, 320});
        view.draw(context, view.bounds());
        return context.makeImage();
    };

    // Nothing loaded: the item settles on no picture, which the black drawing shows.
    EXPECT_TRUE(near(drawn().pixelColor(160, 160), platform::Color::black()));
    EXPECT_TRUE(runMainUntil([&] { return view.showsCurrentPicture(); }));
    // The bytes arrive and the first frame is decoded: the item settles on it, the view has not drawn it.
    letGo();
    EXPECT_TRUE(runMainUntil([&] {
        return item->bytesLoaded() == static_cast<std::int64_t>(body.size()) && item->isVideoFrameSettled();
    }));
    EXPECT_FALSE(view.showsCurrentPicture());
    EXPECT_TRUE(near(drawn().pixelColor(160, 160), kFrames[0]));
    EXPECT_TRUE(view.showsCurrentPicture());
    server.stop();
    thread.join();
}

}  // namespace media_player_test
