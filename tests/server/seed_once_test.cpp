// A data folder is seeded once: later starts of the emulator on it add nothing, unless what marks
// the seed as done is missing, older or damaged.
#include "server/emulator.h"
#include "server/store.h"
#include "server/store_statement.h"

#include "support/sandbox_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Runs whole emulator lifetimes on one data folder and opens its store directly in between.
// Deleting the messages makes a later seeding visible: the count stays 0 when the start skipped it
// and returns to its first value when it did not. The tests differ in what they do to the marker
// file or the database before the next start.
class SeedOnceTest : public ::testing::Test {
protected:
    void startAndStop() {
        emu::Emulator::Options options;
        options.dataDir = dir_;
        options.demoMessages = true;
        emu::Emulator emulator(options);
        ASSERT_TRUE(emulator.start());
        emulator.stop();
    }

    // The -1 for a query without a row cannot be mistaken for a real count of 0.
    std::int64_t demoMessages() const {
        emu::Store store(dir_);
        auto count = store.prepare(
            "SELECT COUNT(*) FROM cv_messages JOIN users ON users.id = cv_messages.user_id "
            "WHERE users.login_name = 'demo'");
        return count.step() ? count.integer(0) : -1;
    }

    // What a person would lose by hand: the demo account's messages.
    void dropDemoMessages() const {
        emu::Store store(dir_);
        store.prepare("DELETE FROM cv_messages").step();
    }

    std::filesystem::path marker() const { return std::filesystem::path(dir_) / "seeded"; }

    TemporarySandbox sandbox_;
    // Its initializer reads sandbox_, so it must stay declared after it.
    std::string dir_ = sandbox_.home() + "/data";
};

TEST_F(SeedOnceTest, ASecondStartOnTheSameFolderDoesNotSeedAgain) {
    startAndStop();
    const std::int64_t seeded = demoMessages();
    ASSERT_GT(seeded, 0);
    ASSERT_TRUE(std::filesystem::exists(marker()));

    dropDemoMessages();
    startAndStop();
    EXPECT_EQ(demoMessages(), 0);
}

TEST_F(SeedOnceTest, AFolderWithoutAWholeCurrentMarkIsSeededAgain) {
    struct Case {
        const char* name;
        // A plain function pointer suffices because the lambdas below capture nothing.
        void (*damage)(const std::filesystem::path& marker);
    };
    const Case cases[] = {
        {"missing", [](const std::filesystem::path& m) { std::filesystem::remove(m); }},
        {"older", [](const std::filesystem::path& m) { std::ofstream(m, std::ios::trunc) << "seed 0 accounts messages\n"; }},
        {"cut short",
         [](const std::filesystem::path& m) {
             // Keeps the first half of the mark, so the file exists and begins correctly but is
             // incomplete.
             const auto size = std::filesystem::file_size(m);
             std::filesystem::resize_file(m, size / 2);
         }},
    };
    startAndStop();
    const std::int64_t seeded = demoMessages();
    ASSERT_GT(seeded, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied before the damage, so the full count below can come only from a new seeding.
        dropDemoMessages();
        c.damage(marker());
        startAndStop();
        // Equality also rules out doubled messages. Each round relies on the previous start having
        // written the marker again, since "cut short" needs a file to halve.
        EXPECT_EQ(demoMessages(), seeded);
        EXPECT_TRUE(std::filesystem::exists(marker()));
    }
}

TEST_F(SeedOnceTest, AStoreLostBesideItsMarkIsSeededAgain) {
    startAndStop();
    ASSERT_TRUE(std::filesystem::exists(marker()));
    // The -wal and -shm files are SQLite's companions to the database and may be absent; remove
    // then just returns false. The marker stays, so it alone must not prevent seeding.
    for (const char* file : {"cloud.db", "cloud.db-wal", "cloud.db-shm"})
        std::filesystem::remove(std::filesystem::path(dir_) / file);
    startAndStop();
    EXPECT_GT(demoMessages(), 0);
}

}  // namespace
