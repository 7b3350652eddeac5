// A transaction whose rollback the database refuses.
#include "server/store.h"
#include "server/store_statement.h"
#include "support/sandbox_fixture.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

std::atomic<bool> refuseRollback{false};

// Refuses "ROLLBACK" while the flag is set, as a database that cannot end a transaction does.
int rollbackAuthorizer(void*, int action, const char* what, const char*, const char*, const char*) {
    if (action == SQLITE_TRANSACTION && what && std::strcmp(what, "ROLLBACK") == 0 && refuseRollback)
        return SQLITE_DENY;
    return SQLITE_OK;
}

int installRollbackAuthorizer(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_set_authorizer(db, rollbackAuthorizer, nullptr);
    return SQLITE_OK;
}

struct WorkFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

TEST(StoreTransactionTest, ARefusedRollbackLeavesTheWorksOwnErrorAndTheNextTransactionClean) {
    TemporarySandbox sandbox;
    // Every connection opened while it is registered gets the authorizer.
    using Entry = void (*)();
    sqlite3_auto_extension(reinterpret_cast<Entry>(installRollbackAuthorizer));
    {
        emu::Store store(sandbox.home() + "/data");
        store.execute("CREATE TABLE kept(value TEXT NOT NULL);");

        refuseRollback = true;
        try {
            store.transaction([&] {
                store.prepare("INSERT INTO kept(value) VALUES('lost')").step();
                throw WorkFailed("the work's own error");
            });
            ADD_FAILURE() << "the transaction's failure was not passed on";
        } catch (const WorkFailed& error) {
            EXPECT_STREQ(error.what(), "the work's own error");
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the work's error was replaced by: " << error.what();
        }
        refuseRollback = false;

        // The open transaction is rolled back before the next one, whose work is kept alone.
        store.transaction([&] { store.prepare("INSERT INTO kept(value) VALUES('kept')").step(); });
        auto rows = store.prepare("SELECT group_concat(value) FROM kept");
        ASSERT_TRUE(rows.step());
        EXPECT_EQ(rows.text(0), "kept");
    }
    sqlite3_cancel_auto_extension(reinterpret_cast<Entry>(installRollbackAuthorizer));
}

}  // namespace
