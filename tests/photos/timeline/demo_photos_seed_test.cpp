// The default run's pictures and documents of the demo account: drawn photos with their shoot times,
// screenshots without, documents; added once, the same pictures each time, quickly.
#include <gtest/gtest.h>
#include <libexif/exif-data.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/image.h"
#include "server/seed.h"
#include "server/store.h"
#include "server/store_statement.h"
#include "support/sandbox_fixture.h"

namespace {

// Noon UTC on 10 March 2026. Passed in as the seeder's present, so the result does not depend on
// the day the test runs.
constexpr std::int64_t kNow = 1773144000;

// The EXIF DateTimeOriginal of JPEG bytes; empty when none.
std::string takenOf(const std::string& jpeg) {
    ExifData* exif = exif_data_new_from_data(reinterpret_cast<const unsigned char*>(jpeg.data()),
                                             static_cast<unsigned>(jpeg.size()));
    // libexif gives null when it can't build the data; this ends as the same empty string as a
    // picture without the tag.
    if (!exif) return {};
    std::string taken;
    // The entry belongs to `exif`, so its text is copied into `taken` before the unref frees it. A
    // date of the form "2026:03:10 12:00:00" takes 19 characters and fits the buffer.
    if (ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL)) {
        char text[64] = {};
        exif_entry_get_value(entry, text, sizeof text);
        taken = text;
    }
    exif_data_unref(exif);
    return taken;
}

std::string contentOf(const emu::Store& store, const emu::Entry& entry) {
    // The store files contents under their MD5, so the entry's hash is enough to find the bytes. A
    // file that can't be opened gives an empty string, which fails the checks made on it.
    std::ifstream file(store.contentPath(entry.md5), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST(DemoPhotosSeedTest, TheDemoAccountGetsDrawnPhotosScreenshotsAndDocumentsOnce) {
    // Declared before the store so that it is destroyed after it; the folder outlives the open
    // database.
    TemporarySandbox sandbox;
    const std::string dir = (std::filesystem::path(sandbox.home()) / "emulator-seed").string();
    std::filesystem::create_directories(dir);
    emu::Store store(dir);
    EXPECT_EQ(emu::seedDemoPhotos(store, kNow), 0);   // no demo account yet
    emu::seedAccounts(store, emu::demoAccountJson(), kNow);
    const auto started = std::chrono::steady_clock::now();
    // 30 photos, 3 screenshots and 3 documents. The second call below finds them in place and adds
    // nothing.
    EXPECT_EQ(emu::seedDemoPhotos(store, kNow), 36);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(emu::seedDemoPhotos(store, kNow), 0);
    // Well under a second in a release build; a sanitized build on a busy machine takes several.
    EXPECT_LT(took, std::chrono::seconds(20));

    const auto user = store.userByLogin("demo");
    const auto folder = store.child(user->id, emu::kRootFolder, "Photos");
    ASSERT_TRUE(folder);
    const auto pictures = store.children(user->id, folder->id);
    ASSERT_EQ(pictures.size(), 33u);   // the stand-in pixel.png is gone
    // Shoot times by file id, read straight from the table since the directory entries checked
    // here don't carry them.
    std::map<emu::Id, std::int64_t> shot;
    auto query = store.prepare("SELECT file_id, shoot_time FROM photo_shoot_times WHERE user_id = ?");
    query.bind(user->id);
    while (query.step()) shot[query.integer(0)] = query.integer(1);
    std::set<std::int64_t> days;
    int jpegs = 0, pngs = 0;
    for (const auto& picture : pictures) {
        EXPECT_EQ(picture.mediaType, 1) << picture.name;
        EXPECT_LE(picture.modified, kNow);
        const std::string bytes = contentOf(store, picture);
        const auto image = platform::Image::decode(
            {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        ASSERT_TRUE(image) << picture.name;
        EXPECT_GE(image.pixelWidth(), 480) << picture.name;
        if (picture.name.ends_with(".jpg")) {
            ++jpegs;
            // Asserted before shot[...] is used, because operator[] would quietly insert a time of
            // 0 for a missing id and spoil both the day count and the check for screenshots.
            ASSERT_TRUE(shot.contains(picture.id)) << picture.name;
            // Whole 24-hour spans before kNow, not calendar days; the set keeps each number once.
            days.insert((kNow - shot[picture.id]) / 86400);
            // The EXIF shoot time is the one the photo service knows, as local time.
            const std::time_t when = shot[picture.id];
            std::tm local{};
            // Converted in the zone of the process, the one the seeder ran in, so the comparison
            // does not rely on a particular time zone.
            localtime_r(&when, &local);
            char expected[32];
            std::strftime(expected, sizeof expected, "%Y:%m:%d %H:%M:%S", &local);
            EXPECT_EQ(takenOf(bytes), expected) << picture.name;
        } else {
            ++pngs;
            EXPECT_FALSE(shot.contains(picture.id)) << picture.name;
        }
    }
    EXPECT_EQ(jpegs, 30);
    EXPECT_EQ(pngs, 3);
    EXPECT_GE(days.size(), 15u);
    // The set is sorted, so rbegin is the oldest photo: at least 61 days back.
    EXPECT_GT(*days.rbegin(), 60);   // over the last months

    const auto documents = store.child(user->id, emu::kRootFolder, "Documents");
    ASSERT_TRUE(documents);
    const auto pdf = store.child(user->id, documents->id, "guide.pdf");
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(contentOf(store, *pdf).starts_with("%PDF-"));
    EXPECT_TRUE(store.child(user->id, documents->id, "budget-2026.xls"));
    EXPECT_TRUE(store.child(user->id, documents->id, "meeting-notes.txt"));
}

// The local day `t` falls on, as a day number.
std::int64_t localDay(std::int64_t t) {
    const std::time_t when = t;
    std::tm local{};
    localtime_r(&when, &local);
    // Keeps only the local calendar date: the time is set to noon and the result read as if it
    // were UTC, so neighbouring days differ by exactly 1 even across a clock change. In UTC, kNow
    // gives 1773144000 / 86400 = 20522, and so does any other time of that day.
    local.tm_hour = 12;
    local.tm_min = local.tm_sec = 0;
    return static_cast<std::int64_t>(timegm(&local)) / 86400;
}

// A local time of kNow's day.
std::int64_t atLocalTime(int hour, int minute, int second) {
    const std::time_t base = kNow;
    std::tm local{};
    localtime_r(&base, &local);
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Lets mktime work out whether summer time applies at the new time; the flag copied from the
    // base time could be wrong for another hour of a day on which the clocks change.
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

// At any time of day the photos keep their days (the album's four on two days), today's stay today
// and none is newer than now, newest first.
TEST(DemoPhotosSeedTest, EachPhotoKeepsItsDayWhateverTheTimeOfDay) {
    const auto album = emu::demoAlbumPhotoNames();
    std::vector<std::int64_t> daysAgoAtNoon;
    // Noon comes first because its result becomes the yardstick for the others. The rest crowd the
    // hours after midnight, where little of today has passed and photos could slip into yesterday,
    // plus the last minute of the day.
    const std::pair<int, int> times[] = {{12, 0}, {0, 0}, {0, 30}, {1, 0}, {1, 1}, {1, 10}, {1, 33}, {1, 35}, {23, 59}};
    for (const auto& [hour, minute] : times) {
        const std::int64_t now = atLocalTime(hour, minute, 30);
        SCOPED_TRACE(std::to_string(hour) + ":" + std::to_string(minute));
        const auto photos = emu::demoPhotoShootTimes(now);
        ASSERT_EQ(photos.size(), 30u);
        std::vector<std::int64_t> daysAgo;
        std::set<std::int64_t> albumDays;
        for (std::size_t i = 0; i < photos.size(); ++i) {
            const auto& [name, shot] = photos[i];
            EXPECT_LE(shot, now) << name;
            // Strictly older, so no two photos share a second and newest first has only one
            // possible order.
            if (i > 0) EXPECT_LT(shot, photos[i - 1].second) << name << " is not older than the one before";
            // Counted in calendar days, not in 24-hour spans: at 00:00:30 a photo taken a minute
            // earlier is already one day ago.
            daysAgo.push_back(localDay(now) - localDay(shot));
            if (std::find(album.begin(), album.end(), name) != album.end()) albumDays.insert(localDay(shot));
        }
        EXPECT_EQ(daysAgo[0], 0);
        EXPECT_EQ(albumDays.size(), 2u);
        // The first pass stores its own list and so compares it with itself; the eight later times
        // are the real checks.
        if (daysAgoAtNoon.empty()) daysAgoAtNoon = daysAgo;
        EXPECT_EQ(daysAgo, daysAgoAtNoon);
    }
}

TEST(DemoPhotosSeedTest, TheSamePicturesAreDrawnEachTime) {
    std::vector<std::string> firsts;
    for (int run = 0; run < 2; ++run) {
        // Each run has its own sandbox and store, so the second can't find the pictures of the
        // first and has to draw them again.
        TemporarySandbox sandbox;
        const std::string dir = (std::filesystem::path(sandbox.home()) / "emulator-seed").string();
        std::filesystem::create_directories(dir);
        emu::Store store(dir);
        emu::seedAccounts(store, emu::demoAccountJson(), kNow);
        emu::seedDemoPhotos(store, kNow);
        const auto user = store.userByLogin("demo");
        const auto folder = store.child(user->id, emu::kRootFolder, "Photos");
        std::string all;
        // Equal hashes stand for equal bytes. The names are joined in the order in which the store
        // lists them, so a changed order would fail as well.
        for (const auto& picture : store.children(user->id, folder->id)) all += picture.name + picture.md5;
        firsts.push_back(all);
    }
    EXPECT_EQ(firsts[0], firsts[1]);
}

}  // namespace
