// The default run's messages of the demo account: added once, unread where the centre should show a
// red point, in the three categories the message centre lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "server/cloud_service.h"
#include "server/seed.h"
#include "server/store.h"
#include "server/store_statement.h"
#include "support/sandbox_fixture.h"

namespace demo_messages_test {

TEST(DemoMessagesSeedTest, TheDemoAccountGetsItsMessagesOnceWithTheActivityAndShareOnesUnread) {
    TemporarySandbox sandbox;
    const std::string dir = (std::filesystem::path(sandbox.home()) / "emulator-seed").string();
    std::filesystem::create_directories(dir);
    emu::Store store(dir);
    constexpr std::int64_t kNow = 1773144000;
    emu::seedDemoMessages(store, kNow);   // no demo account yet: nothing, and no failure
    emu::seedAccounts(store, emu::demoAccountJson(), kNow);
    emu::seedDemoMessages(store, kNow);
    emu::seedDemoMessages(store, kNow + 60);   // a later start adds nothing

    const auto user = store.userByLogin("demo");
    ASSERT_TRUE(user);
    auto rows = store.prepare("SELECT source, read_status, created FROM cv_messages WHERE user_id = ?1");
    rows.bind(user->id);
    std::map<std::int64_t, int> perSource, unreadPerSource;
    int count = 0;
    while (rows.step()) {
        ++count;
        ++perSource[rows.integer(0)];
        if (rows.integer(1) == 1) ++unreadPerSource[rows.integer(0)];
        EXPECT_LT(rows.integer(2), kNow);
    }
    EXPECT_EQ(count, 4);
    EXPECT_EQ(perSource, (std::map<std::int64_t, int>{{1, 2}, {2, 1}, {4, 1}}));
    EXPECT_EQ(unreadPerSource, (std::map<std::int64_t, int>{{1, 1}, {2, 1}}));
}

}  // namespace demo_messages_test
