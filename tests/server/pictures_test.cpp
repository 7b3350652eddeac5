// The emulator's thumbnail pictures and their per-address controls, over real HTTP on loopback.
#include "server/emulator.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include "support/hang_guard.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <future>
#include <span>
#include <string>
#include <thread>

#include "platform/foundation/file_manager.h"
#include "platform/graphics/image.h"
#include "platform/media/video_frames.h"
#include "server/cloud_pictures.h"
#include "server/store.h"
#include "server/store_statement.h"
#include "support/sandbox_fixture.h"

namespace {

// Runs an emulator on a data folder inside the sandbox home and checks what its picture addresses
// answer. Tests first set a control on a path, such as a failure, a stall or a replaced status,
// then send requests with get and read the effect from the answer and from requestCount. The last
// test starts a second emulator with demo content and opens its store directly, to compare served
// pictures with the video they come from.
class EmulatorPicturesTest : public SandboxFixture {
protected:
    // The ASSERT is fatal, so a test body does not run against an emulator that failed to start.
    void SetUp() override {
        emu::Emulator::Options options;
        options.dataDir = platform::fs::join(home(), "emulator");
        server = std::make_unique<emu::Emulator>(options);
        ASSERT_TRUE(server->start());
    }

    // Waits until the emulator has counted `count` requests to the path.
    bool waitForRequests(const std::string& path, int count) {
        // Polling ends at `count` or more, but the result needs the exact number: waiting for 1
        // when 2 requests came in returns false.
        testsupport::pollUntil([&] { return server->requestCount(path) >= count; });
        return server->requestCount(path) == count;
    }

    // Each call makes its own client and connection, so a connection dropped by one test step
    // cannot affect the next. The result converts to false when no complete answer arrived.
    httplib::Result get(const std::string& path) {
        httplib::Client client("127.0.0.1", server->port());
        client.set_keep_alive(false);
        return client.Get(path);
    }

    // The span only views the body's bytes, so the body has to outlive the call. Bytes that are no
    // picture give an image that tests false.
    static platform::Image decoded(const std::string& body) {
        return platform::Image::decode(
            std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
    }

    // Declared in the derived fixture, so it is destroyed before the SandboxFixture part of the
    // object.
    std::unique_ptr<emu::Emulator> server;
};

TEST_F(EmulatorPicturesTest, ThumbnailAddressesServeTheFourPictures) {
    struct Case {
        const char* picture;
        const char* mimeType;
        platform::ImageType type;
        double width;
        std::size_t frames;
        // Compared only when there is more than one frame; the 0 in the single-frame rows is not
        // checked.
        int loops;
    };
    for (const Case& c : {Case{emu::Emulator::kPngThumbnail, "image/png", platform::ImageType::PNG, 120, 1, 0},
                          Case{emu::Emulator::kJpegThumbnail, "image/jpeg", platform::ImageType::JPEG, 120, 1, 0},
                          Case{emu::Emulator::kLoopingGifThumbnail, "image/gif", platform::ImageType::GIF, 60, 2, 2},
                          Case{emu::Emulator::kStillGifThumbnail, "image/gif", platform::ImageType::GIF, 60, 1, 0}}) {
        SCOPED_TRACE(c.picture);
        // Hyphen, digit and underscore must pass as a plain key, whereas the dot in "a.b" further
        // down must not. The query must not keep the path from matching.
        const auto answer = get(server->thumbnailPath("f-1_a", c.picture) + "?size=small");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->get_header_value("Content-Type"), c.mimeType);
        EXPECT_EQ(answer->body, emu::Emulator::thumbnailBytes(c.picture));
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(answer->body.data()), answer->body.size());
        // Reads the type from the bytes themselves, independently of the Content-Type header
        // checked above.
        EXPECT_EQ(platform::probeImageType(bytes), c.type);
        const platform::Image image = decoded(answer->body);
        ASSERT_TRUE(image);
        EXPECT_EQ(image.size().width, c.width);
        EXPECT_EQ(image.frameCount(), c.frames);
        if (c.frames > 1) {
            EXPECT_EQ(image.loopCount(), c.loops);
            // Differing colours at the same point show that the second frame is not a repeat of
            // the first.
            EXPECT_NE(image.frame(0).pixelColor(1, 1), image.frame(1).pixelColor(1, 1));
        }
    }
    EXPECT_EQ(server->thumbnailUrl("k", "photo.png"), server->baseUrl() + "/thumbnail/k/photo.png");
    // Unknown pictures and keys that are no plain name are not found; neither are counted elsewhere.
    for (const char* path : {"/thumbnail/k/other.png", "/thumbnail/photo.png", "/thumbnail/a.b/photo.png",
                             "/thumbnail//photo.png"}) {
        const auto answer = get(path);
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->status, 404) << path;
    }
}

TEST_F(EmulatorPicturesTest, ControlsApplyToTheirAddressOnlyAndRequestsAreCounted) {
    const std::string failing = server->thumbnailPath("fail", emu::Emulator::kPngThumbnail);
    const std::string other = server->thumbnailPath("other", emu::Emulator::kPngThumbnail);
    server->failNextThumbnails(failing, 2);
    EXPECT_FALSE(get(failing));   // the head, then the connection drops
    // Sent between the two armed failures to show that a request to another address neither fails
    // nor uses one up.
    EXPECT_TRUE(get(other));
    EXPECT_FALSE(get(failing));
    const auto recovered = get(failing);
    ASSERT_TRUE(recovered);
    EXPECT_EQ(recovered->body, emu::Emulator::thumbnailBytes(emu::Emulator::kPngThumbnail));
    // Dropped requests count as well: two failures and the recovery make 3.
    EXPECT_EQ(server->requestCount(failing), 3);
    EXPECT_EQ(server->requestCount(other), 1);

    // Bytes that are no picture, while on.
    server->answerThumbnailWithNonPicture(failing, true);
    const auto page = get(failing);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html");
    // Status 200 alone does not reveal the replacement; the body has to fail decoding.
    EXPECT_FALSE(decoded(page->body));
    server->answerThumbnailWithNonPicture(failing, false);

    // An error status whose body is the picture.
    server->answerThumbnailWithStatus(failing, 500);
    const auto error = get(failing);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status, 500);
    EXPECT_TRUE(decoded(error->body));
    // Status 0 lifts the override, so the next answer is a plain 200 again.
    server->answerThumbnailWithStatus(failing, 0);
    const auto normal = get(failing);
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->status, 200);

    server->clearRequests();
    EXPECT_EQ(server->requestCount(failing), 0);
}

TEST_F(EmulatorPicturesTest, StalledRequestWaitsForTheReleaseOrTheStop) {
    const std::string path = server->thumbnailPath("stall", emu::Emulator::kJpegThumbnail);
    // Arms both stalls at once: the first request uses one and is released, and the second request
    // meets the other.
    server->stallNextThumbnails(path, 2);
    // get blocks while the request is held, so it runs on its own thread and leaves this one free
    // to release it.
    auto released = std::async(std::launch::async, [&] { return get(path); });
    // The request is held: the emulator counted it, and it answers only after the release.
    ASSERT_TRUE(waitForRequests(path, 1));
    // A zero wait merely asks for the state. With std::launch::async the task is not deferred, so
    // timeout means it is still running.
    EXPECT_EQ(released.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    // Has to come before released.get(), which waits for the held request to end.
    server->releaseThumbnails();
    const auto answer = released.get();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, emu::Emulator::thumbnailBytes(emu::Emulator::kJpegThumbnail));

    // The second stall holds until the emulator stops, which ends it.
    auto stopped = std::async(std::launch::async, [&] { return get(path); });
    // The request must have arrived before the stop. Otherwise a refused connection would also
    // satisfy the last check without anything having been stalled.
    ASSERT_TRUE(waitForRequests(path, 2));
    server->stop();
    const auto ended = stopped.get();
    // Stopping may cut the connection or still deliver a 503, depending on how far the answer
    // gets.
    EXPECT_TRUE(!ended || ended->status == 503);
}

// A stored video's thumbnails and scaled pictures are its first frame, scaled to the size asked,
// not the fixed picture of the listing's address.
TEST_F(EmulatorPicturesTest, AVideosThumbnailIsItsFirstFrame) {
    emu::Emulator::Options options;
    options.dataDir = platform::fs::join(home(), "demo-emulator");
    options.demoPhotos = true;   // the demo account's videos
    // A separate emulator on its own folder, since the fixture's server was started without
    // demoPhotos.
    emu::Emulator demo(options);
    ASSERT_TRUE(demo.start());
    std::int64_t fileId = 0, owner = 0;
    std::string stored;
    {
        emu::Store store(options.dataDir);
        // The query lives in the same block as the store and is destroyed before it, so both are
        // closed once the values are copied out.
        auto query = store.prepare("SELECT id, user_id, md5 FROM entries WHERE name = ? LIMIT 1");
        query.bind(std::string("海边.avi"));
        ASSERT_TRUE(query.step());
        fileId = query.integer(0);
        owner = query.integer(1);
        // The md5 column leads to the file holding the video's bytes.
        std::ifstream in(store.contentPath(query.text(2)), std::ios::binary);
        stored.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size());
    const platform::Image first = platform::decodeVideoFrame(bytes, static_cast<std::int64_t>(bytes.size()), 0).image;
    ASSERT_TRUE(first);
    const std::string token = emu::Store(options.dataDir).pictureToken(owner, fileId);

    struct Case {
        std::string path;
        int side;
    };
    for (const Case& c : {Case{emu::storedThumbnailPath(token, fileId, "small", emu::Emulator::kJpegThumbnail), 120},
                          Case{demo.storedPicturePath(fileId, "medium"), 200}}) {
        SCOPED_TRACE(c.path);
        // The fixture's get would reach the other emulator's port, so this client is made for the
        // demo one.
        httplib::Client client("127.0.0.1", demo.port());
        const auto answer = client.Get(c.path);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200);
        EXPECT_EQ(answer->get_header_value("Content-Type"), "image/jpeg");
        const platform::Image thumbnail = decoded(answer->body);
        ASSERT_TRUE(thumbnail);
        // The frame's shape, its longer side at the size's.
        EXPECT_EQ(thumbnail.pixelWidth(), c.side);
        // Integer arithmetic keeps the shape: a 320 by 240 frame at side 120 gives 240 * 120 / 320
        // = 90.
        EXPECT_EQ(thumbnail.pixelHeight(), first.pixelHeight() * c.side / first.pixelWidth());
        // Its pixels follow the frame's (within the JPEG's loss), across the picture.
        int matching = 0, samples = 0;
        // Samples a grid of every seventh pixel and leaves out a two-pixel border. A 120 by 90
        // thumbnail gives 17 columns and 13 rows, 221 samples.
        for (int y = 2; y < thumbnail.pixelHeight() - 2; y += 7)
            for (int x = 2; x < thumbnail.pixelWidth() - 2; x += 7) {
                const auto a = thumbnail.pixelColor(x, y);
                // Scales the position back to the full frame: x = 9 in a 120 wide thumbnail of a
                // 320 wide frame reads column 24.
                const auto b = first.pixelColor(x * first.pixelWidth() / thumbnail.pixelWidth(),
                                                y * first.pixelHeight() / thumbnail.pixelHeight());
                ++samples;
                if (std::abs(a.red - b.red) < 0.16 && std::abs(a.green - b.green) < 0.16 && std::abs(a.blue - b.blue) < 0.16) ++matching;
            }
        // More than eight tenths must match; of 221 samples the bound is 176, so 177 are needed.
        EXPECT_GT(matching, samples * 8 / 10) << matching << " of " << samples;
        EXPECT_NE(thumbnail.pixelColor(2, 2), thumbnail.pixelColor(2, thumbnail.pixelHeight() - 3));   // not one flat colour
    }
}

}  // namespace
