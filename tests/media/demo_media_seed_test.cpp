// The default run's music and videos of the demo account: made at seed time, added once, and
// readable by the media player with their lengths.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/media/player.h"
#include "server/seed.h"
#include "server/store.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"

namespace demo_media_test {

// Seeds a store in a temporary directory and then looks at the result from the user's side:
// entries by folder and name, and their contents through the media player. The order of the
// seeding calls matters, as the media needs the demo account: the first call adds 0, the one after
// seedAccounts adds 5, and a repeat adds 0.
class DemoMediaSeedTest : public testsupport::ClockFixture {};

TEST_F(DemoMediaSeedTest, MusicAndVideosAreAddedOnceAndProbeWithTheirLengths) {
    TemporarySandbox sandbox;
    const std::string dir = (std::filesystem::path(sandbox.home()) / "emulator-seed").string();
    std::filesystem::create_directories(dir);
    emu::Store store(dir);
    constexpr std::int64_t kNow = 1773144000;
    EXPECT_EQ(emu::seedDemoMedia(store, kNow), 0);   // no demo account yet
    emu::seedAccounts(store, emu::demoAccountJson(), kNow);
    EXPECT_EQ(emu::seedDemoMedia(store, kNow), 5);
    EXPECT_EQ(emu::seedDemoMedia(store, kNow), 0);

    const auto user = store.userByLogin("demo");
    ASSERT_TRUE(user);
    const auto music = store.child(user->id, emu::kRootFolder, "Music");
    // The videos folder sits inside the music folder. If that one is missing, 0 stands in for its
    // id, so that the assertion below reports it and no empty result is read.
    const auto videos = store.child(user->id, music ? music->id : 0, "Videos");
    ASSERT_TRUE(music && videos);
    EXPECT_FALSE(store.child(user->id, emu::kRootFolder, "Videos"));   // the root folder keeps its entries
    const std::pair<std::pair<emu::Id, const char*>, double> expected[] = {
        {{music->id, "晨光.wav"}, 20}, {{music->id, "海浪.wav"}, 30}, {{music->id, "夜曲.wav"}, 12},
        {{videos->id, "海边.avi"}, 6}, {{videos->id, "山间.avi"}, 4}};
    for (const auto& [where, seconds] : expected) {
        SCOPED_TRACE(where.second);
        const auto entry = store.child(user->id, where.first, where.second);
        ASSERT_TRUE(entry);
        auto item = platform::PlayerItem::withURL("file://" + store.contentPath(entry->md5).string());
        // Waits for any outcome, so an item that fails ends the wait early and is reported by the
        // next line.
        ASSERT_TRUE(runMainUntil([&] { return item->status() != platform::PlayerStatus::Unknown; }));
        ASSERT_EQ(item->status(), platform::PlayerStatus::ReadyToPlay);
        EXPECT_NEAR(item->duration(), seconds, 0.2);
    }
}

}  // namespace demo_media_test
