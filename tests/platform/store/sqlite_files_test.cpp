/*
 * Works on copies of a SQLite database in write-ahead mode, taken while the original connection is
 * still open, and checks how damage in the database, its log or its index is found and set aside.
 * SetUp builds the original and copies its three files; a test then damages a copy, runs
 * setAsideDamagedFiles on it and counts the surviving rows through a fresh connection. The
 * original is never damaged, so the table of cases can restore its copies from it before every
 * case.
 */
#include "platform/store/sqlite_files.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "support/sandbox_fixture.h"

namespace {

namespace fs = platform::fs;

// The files a process killed while its database was open leaves: five commits in the log, none
// checkpointed, and the index counting them.
class SqliteFilesTest : public SandboxFixture {
protected:
    void SetUp() override {
        const std::string live = fs::join(home(), "live.db");
        // The connection stays open until TearDown: closing the last one would checkpoint the log
        // into the database and delete it, leaving nothing to copy.
        ASSERT_EQ(sqlite3_open(live.c_str(), &db_), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE t(v TEXT)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Outside a transaction each INSERT commits by itself. The 3000 random bytes become 6000
        // hex characters a row.
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(sqlite3_exec(db_, "INSERT INTO t VALUES(hex(randomblob(3000)))", nullptr, nullptr, nullptr),
                      SQLITE_OK);
        path_ = fs::join(home(), "copy.db");
        for (const char* suffix : {"", "-wal", "-shm"}) ASSERT_TRUE(fs::copyItem(live + suffix, path_ + suffix));
    }
    void TearDown() override { sqlite3_close(db_); }

    // The rows a connection finds in the copy once its files were looked at; -1 when it does not open.
    int rows() const {
        sqlite3* db = nullptr;
        int count = -1;
        sqlite3_stmt* stmt = nullptr;
        // A failed prepare or step keeps the -1 as well, for instance when the table is not there.
        if (sqlite3_open(path_.c_str(), &db) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM t", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            count = sqlite3_column_int(stmt, 0);
        // The statement goes first, since sqlite3_close refuses a connection with unfinished
        // statements. Both calls accept null, and a failed open can still leave a handle to close.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return count;
    }

    static void cut(const std::string& file) {
        auto bytes = *fs::readFile(file);
        bytes.resize(bytes.size() / 2);
        ASSERT_TRUE(fs::writeAtomically(file, bytes));
    }
    // Inverts 64 bytes from the middle on and keeps the length, so only the content can give the
    // damage away. The file must hold at least 128 bytes, or the loop would run past its end.
    static void flip(const std::string& file) {
        auto bytes = *fs::readFile(file);
        for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) bytes[i] ^= 0xFF;
        ASSERT_TRUE(fs::writeAtomically(file, bytes));
    }
    // Leaves a folder under the file's own name, and not an empty one.
    static void folder(const std::string& file) {
        ASSERT_TRUE(fs::removeItem(file));
        ASSERT_TRUE(fs::createDirectory(fs::join(file, "inside")));
    }

    sqlite3* db_ = nullptr;
    std::string path_;
};

TEST_F(SqliteFilesTest, AWholeLogIsLeftAndEveryCommitOfItIsRead) {
    const auto scan = platform::sqlite::scanLog(path_ + "-wal");
    EXPECT_FALSE(scan.fault);
    // The last whole frame is itself a commit, so no unfinished transaction trails the log.
    EXPECT_EQ(scan.lastCommit, scan.wholeFrames);
    EXPECT_EQ(platform::sqlite::indexedFrames(path_ + "-shm"), scan.lastCommit);
    EXPECT_FALSE(platform::sqlite::setAsideDamagedFiles(path_, "test"));
    EXPECT_FALSE(fs::exists(path_ + "-wal.damaged"));
    EXPECT_EQ(rows(), 5);
}

TEST_F(SqliteFilesTest, EachDamageIsSetAsideAndSaysWhatWasLost) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
        const char* file;      // set aside
        const char* told;      // in the line on standard error
        // False just for the index cases: SQLite rebuilds a missing index from the log, so all
        // five rows stay.
        bool someRowsLost;
    };
    const std::vector<Case> cases = {
        {"a cut log", cut, "-wal", "it ends inside frame", true},
        {"a flipped log", flip, "-wal", "does not match its checksum", true},
        {"an emptied log", [](const std::string& f) { ASSERT_TRUE(fs::writeAtomically(f, platform::Data{})); }, "-wal",
         "of the", true},
        {"a folder for the log", folder, "-wal", "a folder is in its place; the commits it held are lost", true},
        {"a cut index", cut, "-shm", "its header is damaged", false},
        {"a folder for the index", folder, "-shm", "a folder is in its place", false},
        {"a folder for the database", folder, "", "a folder is in its place", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from undamaged copies and clears what the previous one set aside. The
        // removals go unchecked because there may be nothing to remove.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            fs::removeItem(path_ + suffix);
            fs::removeItem(path_ + suffix + ".damaged");
            ASSERT_TRUE(fs::copyItem(fs::join(home(), "live.db") + suffix, path_ + suffix));
        }
        c.damage(path_ + c.file);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(platform::sqlite::setAsideDamagedFiles(path_, "test"));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(path_ + c.file + " is damaged ("), std::string::npos) << said;
        EXPECT_NE(said.find(c.told), std::string::npos) << said;
        EXPECT_NE(said.find("set aside as " + path_ + c.file + ".damaged"), std::string::npos) << said;
        EXPECT_TRUE(fs::exists(path_ + c.file + ".damaged") || fs::isDirectory(path_ + c.file + ".damaged"));
        // The database opens again, with the commits before the damage.
        const int left = rows();
        if (c.someRowsLost) {
            // How many rows survive depends on where the damage falls, so only the upper bound is
            // fixed; the -1 of a failed count passes too.
            EXPECT_LT(left, 5);
        } else {
            EXPECT_EQ(left, 5);
        }
    }
}

}  // namespace
