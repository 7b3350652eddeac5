// The wrong-password limits as the services count them, over hours of a clock the test moves: the
// owner is never kept out by others' guesses, the guesses stay bounded, and the keys they leave (and
// the rows kept of them) stay bounded however many names are made up.
#include "server/limits_table.h"
#include "server/try_limits.h"

#include "support/sandbox_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace try_limits {

using emu::PasswordTries;

std::string strangerAddress(int i) { return "127.0.1." + std::to_string(i + 1); }

// Strangers at twenty addresses try a wrong password whenever their wait has passed, for two hours;
// each minute the owner tries the right one from an address it never used: it is never kept waiting,
// and the strangers' guesses stay bounded by their own addresses' waits.
TEST(PasswordTriesTest, StrangersGuessingAtTwentyAddressesNeverKeepTheOwnerOut) {
    PasswordTries tries;
    constexpr std::int64_t kStart = 1'800'000'000;
    constexpr std::int64_t kSpan = 2 * 3600;
    int guesses = 0, ownerRefused = 0;
    std::map<int, int> guessesAt;
    for (std::int64_t now = kStart; now < kStart + kSpan; ++now) {
        for (int i = 0; i < 20; ++i) {
            if (tries.wait("owner", strangerAddress(i), now) > 0) continue;
            tries.count("owner", strangerAddress(i), false, true, now);
            ++guesses;
            ++guessesAt[i];
        }
        if ((now - kStart) % 60 == 0) {
            const std::string address = "127.0.2." + std::to_string((now - kStart) / 60 % 250 + 1);
            if (tries.wait("owner", address, now) > 0) ++ownerRefused;
            else tries.count("owner", address, true, true, now);
        }
    }
    EXPECT_EQ(ownerRefused, 0);
    // Each address: its free tries, then one try at the end of each wait (30 s doubling to 15
    // minutes): at most 5 + 1 + 7200 / 900 + 5 of them in two hours.
    for (const auto& [address, count] : guessesAt) EXPECT_LE(count, 19) << strangerAddress(address);
    EXPECT_LE(guesses, 20 * 19);
    EXPECT_GE(guesses, 20 * 8) << "each address still guesses at the pace of its own waits";

    // Once the account is busy, an address that never tried has one free try before its wait; one
    // the account signed in from keeps its five.
    const std::int64_t later = kStart + kSpan;
    tries.count("owner", "127.0.3.1", false, true, later);
    EXPECT_GT(tries.wait("owner", "127.0.3.1", later), 0);
    for (int i = 0; i < 4; ++i) tries.count("owner", "127.0.2.1", false, true, later);
    EXPECT_EQ(tries.wait("owner", "127.0.2.1", later), 0);
}

// The owner's own wrong passwords make only its own address wait, and only as long as the rules
// say; a wait read back from a kept row is bounded by them too.
TEST(PasswordTriesTest, WaitsAreTheAddresssOwnAndBoundedWhenReadBack) {
    PasswordTries tries;
    const std::int64_t now = 1'800'000'000;
    for (int i = 0; i < 5; ++i) tries.count("owner", "127.0.0.9", false, true, now);
    EXPECT_EQ(tries.wait("owner", "127.0.0.9", now), 30);
    EXPECT_EQ(tries.wait("owner", "127.0.0.8", now), 0);
    EXPECT_EQ(PasswordTries::waitText(tries.wait("owner", "127.0.0.9", now)), "密码错误次数过多，请1分钟后再试");

    PasswordTries restored;
    restored.limits().restore("account:owner@127.0.0.9", {9, now, std::int64_t{1} << 40, 900}, now);
    restored.limits().restore("address:127.0.0.7", {30, now, now + (std::int64_t{1} << 40), std::int64_t{1} << 40}, now);
    EXPECT_EQ(restored.wait("owner", "127.0.0.9", now), 900);
    EXPECT_EQ(PasswordTries::waitText(restored.wait("x", "127.0.0.7", now)), "密码错误次数过多，请15分钟后再试");
    EXPECT_EQ(restored.wait("owner", "127.0.0.9", now + 900), 0);
}

std::int64_t rowCount(const std::string& file) {
    sqlite3* db = nullptr;
    std::int64_t count = -1;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM limits", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

// Keeps what changed, as the services do after each request.
void keep(PasswordTries& tries, emu::LimitsTable& table) {
    table.keep("password", tries.limits().takeChanges());
    table.flush();
}

// 100,000 made-up names, twenty from each of 5,000 addresses (an address that tried twenty is
// refused before its tries count): the keys held and the rows kept stay within the bound, and rows
// whose time has passed are dropped.
TEST(PasswordTriesTest, MadeUpNamesLeaveTheKeysAndTheRowsBounded) {
    TemporarySandbox sandbox;
    const std::string file = sandbox.home() + "/accounts.db";
    emu::LimitsTable table(file, "limits");
    PasswordTries tries;
    const std::int64_t now = 1'800'000'000;
    int counted = 0;
    for (int name = 0; name < 100'000; ++name) {
        const std::string address = "127.1." + std::to_string(name / 20 / 250) + "." + std::to_string(name / 20 % 250);
        for (const std::string& from : {address, std::string("127.0.0.66")}) {
            if (tries.wait("made-up-" + std::to_string(name), from, now + name / 100) > 0) continue;
            tries.count("made-up-" + std::to_string(name), from, false, false, now + name / 100);
            ++counted;
        }
        if (name % 2000 == 0) keep(tries, table);
    }
    keep(tries, table);
    // The address that tried them all counted twenty, and one more at the end of each of its waits.
    EXPECT_GE(counted, 100'000 + 20);
    EXPECT_LE(counted, 100'000 + 26);
    EXPECT_LE(tries.limits().size(), PasswordTries::kMaxKeys);
    EXPECT_LE(rowCount(file), static_cast<std::int64_t>(PasswordTries::kMaxKeys));
    EXPECT_GT(rowCount(file), 0);

    // An hour on, the next try drops every key whose time passed, and its rows.
    tries.count("owner", "127.0.0.5", true, true, now + 100'000 / 100 + 3600);
    keep(tries, table);
    EXPECT_EQ(tries.limits().size(), 1u);
    EXPECT_EQ(rowCount(file), 1);
}

}  // namespace try_limits
