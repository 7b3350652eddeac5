// The transfer tables of a data folder written before uploads named their sender.
#include "server/store.h"
#include "server/store_statement.h"
#include "server/transfer_data.h"
#include "support/sandbox_fixture.h"

#include <gtest/gtest.h>

namespace {

// Builds an upload table without a sender_id column, stores one open upload in it and checks that
// preparing the transfer tables fills that column from the row's user_id.
TEST(TransferTablesTest, AnOpenUploadOfAnOlderDataFolderStaysWithItsUser) {
    TemporarySandbox sandbox;
    emu::Store store(sandbox.home() + "/data");
    emu::User user;
    user.loginName = "older";
    const emu::Id id = store.addUser(user, "secret-1", 1000);
    store.execute(R"sql(
CREATE TABLE transfer_uploads(
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    parent_id INTEGER NOT NULL,
    base_file_id INTEGER NOT NULL,
    name TEXT NOT NULL,
    size INTEGER NOT NULL,
    md5 TEXT NOT NULL,
    data_exists INTEGER NOT NULL,
    created INTEGER NOT NULL);
)sql");
    // There is no column list, so the nine values must follow the order of the columns above.
    store.prepare("INSERT INTO transfer_uploads VALUES(7, ?, -11, 0, 'a.txt', 2, '', 0, 1000)").bind(id).step();

    emu::prepareTransferTables(store);
    // This run meets a table that already has sender_id, so the preparation must be repeatable and
    // leave the row as it is.
    emu::prepareTransferTables(store);   // again, as every start does
    auto query = store.prepare("SELECT user_id, sender_id FROM transfer_uploads WHERE id = 7");
    ASSERT_TRUE(query.step());
    EXPECT_EQ(query.integer(0), id);
    EXPECT_EQ(query.integer(1), id);
}

}  // namespace
