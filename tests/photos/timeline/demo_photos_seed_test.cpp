// The default run's camera pictures of the demo account: images over five days, added once.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "server/seed.h"
#include "server/store.h"
#include "support/sandbox_fixture.h"

namespace {

TEST(DemoPhotosSeedTest, TheDemoAccountGetsImagesOverSeveralDaysOnce) {
    TemporarySandbox sandbox;
    const std::string dir = (std::filesystem::path(sandbox.home()) / "emulator-seed").string();
    std::filesystem::create_directories(dir);
    emu::Store store(dir);
    constexpr std::int64_t kNow = 1773144000;
    EXPECT_EQ(emu::seedDemoPhotos(store, kNow), 0);   // no demo account yet
    emu::seedAccounts(store, emu::demoAccountJson(), kNow);
    EXPECT_EQ(emu::seedDemoPhotos(store, kNow), 20);
    EXPECT_EQ(emu::seedDemoPhotos(store, kNow), 0);

    const auto user = store.userByLogin("demo");
    const auto folder = store.child(user->id, emu::kRootFolder, "Photos");
    ASSERT_TRUE(folder);
    auto images = store.children(user->id, folder->id);
    std::erase_if(images, [](const emu::Entry& entry) { return entry.name == "pixel.png"; });
    ASSERT_EQ(images.size(), 20u);
    std::set<std::int64_t> days;
    for (const auto& image : images) {
        EXPECT_EQ(image.mediaType, 1);
        EXPECT_LE(image.modified, kNow);
        days.insert((kNow - image.modified) / 86400);
    }
    EXPECT_EQ(days, (std::set<std::int64_t>{0, 1, 2, 3, 4}));
}

}  // namespace
