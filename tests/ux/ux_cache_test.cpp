// The record cache and its batch uploads against the collector.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/foundation/file_manager.h"
#include "platform/store/sqlite.h"
#include "ux/UXRecordCache.h"
#include "ux_fixture.h"

namespace uxtest {
namespace {

// Each test starts with a session open, because a batch is encrypted with the session key and a
// flush without one sends nothing.
class UXCacheTest : public AgentFixture {
protected:
    // The base goes first: the handshake in openSession() needs the sandbox, the running collector
    // and the URL that the base sets. A fatal failure in here makes gtest skip the test body.
    void SetUp() override {
        AgentFixture::SetUp();
        openSession();
    }

    // Rows a few milliseconds apart: a flush keys its rows by their insertion time.
    static void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(3)); }   // waits-check: allow (times apart are the subject)

    // The number keeps lines apart: line("page", 7) describes an event whose id is "page-7".
    static std::string line(const std::string& kind, int n) {
        CustomEvent event;
        event.eventId = kind + "-" + std::to_string(n);
        return event.description();
    }
};

TEST_F(UXCacheTest, HttpRowsWaitForTwentyAndLeaveInOneBatch) {
    HttpDao dao;
    ASSERT_TRUE(dao.isOpen());
    for (int i = 0; i < 19; ++i) {
        dao.insertHttpRecord(UXHttpModel().description() + std::to_string(i));
        // Rows that share an insertion time leave in different flushes, so without the gap the
        // twenty rows might not go out as one batch.
        pause();
    }
    // Nineteen rows are one short of a batch, so this flush must send nothing and delete nothing.
    dao.uploadAllHttpRecord();
    EXPECT_EQ(collector_.requestCount(kHttp), 0);
    EXPECT_EQ(dao.rowCount("http_cache"), 19);
    dao.insertHttpRecord(UXHttpModel().description() + "19");
    dao.uploadAllHttpRecord();
    EXPECT_EQ(collector_.requestCount(kHttp), 1);
    const auto request = collector_.lastRequest(kHttp);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->param("v"), "v1.3");
    EXPECT_EQ(request->param("batch"), "1");
    EXPECT_EQ(request->param("sid"), UedApplicationData::getInstance().sessionId());
    EXPECT_EQ(request->param("SDKVersion"), "1.4.3");
    // With the request count at 1, twenty lines here mean the whole batch travelled in that single
    // request.
    EXPECT_EQ(collector_.lines(kHttp).size(), 20u);
    EXPECT_EQ(dao.rowCount("http_cache"), 0);
}

// Page visits do not wait for a full batch as HTTP rows do: the last five of the 45 leave in the
// same flush.
TEST_F(UXCacheTest, ABacklogOfPageVisitsDrainsInOneFlushInBatchesOfTwentyAndQuotesAreStoredAsValues) {
    UBDao dao;
    for (int i = 0; i < 44; ++i) {
        dao.insertUBRecord(line("page", i));
        pause();
    }
    // The 45th row. Were its text pasted into the SQL, the quote would end the literal early; it
    // must arrive at the collector unchanged.
    dao.insertUBRecord("it's a page'); drop table ub_cache; --");
    std::vector<std::size_t> flushes;
    std::vector<int> requestsOf;
    for (int flush = 0; flush < 2; ++flush) {
        // The collector keeps adding up across flushes, so each flush is measured as a difference
        // from the totals before it.
        const std::size_t before = collector_.lines(kPages).size();
        const int requestsBefore = collector_.requestCount(kPages);
        dao.uploadAllUBRecord();
        flushes.push_back(collector_.lines(kPages).size() - before);
        requestsOf.push_back(collector_.requestCount(kPages) - requestsBefore);
    }
    EXPECT_EQ(flushes, (std::vector<std::size_t>{45, 0}));
    EXPECT_EQ(requestsOf, (std::vector<int>{3, 0}));   // 20, 20 and 5
    EXPECT_EQ(dao.rowCount("ub_cache"), 0);
    const auto lines = collector_.lines(kPages);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "it's a page'); drop table ub_cache; --"), lines.end());
    // An empty table makes no request.
    const int requests = collector_.requestCount(kPages);
    dao.uploadAllUBRecord();
    EXPECT_EQ(collector_.requestCount(kPages), requests);
}

TEST_F(UXCacheTest, ADamagedCacheIsSetAsideAndABacklogIsCapped) {
    const std::string path = UXBaseDao::databasePathName();
    // The bad bytes must be in place before this test's first DAO opens the path.
    ASSERT_TRUE(platform::fs::writeAtomically(path, std::string_view("this is not a database, only bytes"), 0644));
    {
        UBDao dao;
        EXPECT_EQ(dao.rowCount("ub_cache"), 0);   // not -1 for the whole run
        dao.insertUBRecord(line("page", 1));
        EXPECT_EQ(dao.rowCount("ub_cache"), 1);
    }
    // The damaged file is kept beside the new one with its bytes unchanged.
    const auto aside = platform::fs::readFile(path + ".damaged");
    ASSERT_TRUE(aside);
    EXPECT_EQ(std::string(aside->begin(), aside->end()), "this is not a database, only bytes");

    UEDao events;
    // Seven inserts over the cap must leave exactly kMaxRows rows. Only the count is checked, not
    // which rows stay, so the inserts need no pause.
    for (int i = 0; i < UXCacheDatabase::kMaxRows + 7; ++i) events.insertUERecord("e" + std::to_string(i));
    EXPECT_EQ(events.rowCount("ue_cache"), UXCacheDatabase::kMaxRows);
}

TEST_F(UXCacheTest, ARefusedOrLostUploadKeepsItsRows) {
    CustomEventDao dao;
    dao.insertCustomEventRecord(line("event", 1));
    for (const int status : {500, 0}) {   // refused, then the connection dropped
        // Just one failure is armed per flush, so a row still present afterwards also shows that
        // the flush did not resend it successfully.
        collector_.failNextRequests(kCustomEvents, 1, status);
        dao.uploadAllCustomEventRecord();
        EXPECT_EQ(dao.rowCount("customevent_cache"), 1) << status;
    }
    ExceptionDao exceptions;
    exceptions.insertExceptionRecord(AppException().description());
    collector_.failNextRequests(kErrors, 1, 503);
    exceptions.uploadAllExceptionRecord();
    EXPECT_EQ(exceptions.rowCount("exception_cache"), 1);
    // Without a session key the batch cannot be encrypted: nothing goes out, the rows stay.
    const int requests = collector_.requestCount(kCustomEvents);
    // Only the key is taken away; the row that survived both failures is still waiting in the
    // table.
    UedApplicationData::getInstance().setKey(std::nullopt);
    dao.uploadAllCustomEventRecord();
    EXPECT_EQ(collector_.requestCount(kCustomEvents), requests);
    EXPECT_EQ(dao.rowCount("customevent_cache"), 1);
    // The next good flush sends them.
    openSession();
    dao.uploadAllCustomEventRecord();
    exceptions.uploadAllExceptionRecord();
    EXPECT_EQ(dao.rowCount("customevent_cache"), 0);
    EXPECT_EQ(exceptions.rowCount("exception_cache"), 0);
    // One line after several attempts: the failed ones added none, and the row was not delivered
    // twice.
    EXPECT_EQ(collector_.lines(kCustomEvents).size(), 1u);
    EXPECT_EQ(collector_.unreadableCount(kCustomEvents), 0);
}

TEST_F(UXCacheTest, AnInsertWaitsForAnotherConnectionsLock) {
    CustomEventDao holder;
    // This insert makes sure the database and its table exist before the lock is taken, so the
    // writer has only the lock to wait for.
    holder.insertCustomEventRecord(line("event", 0));
    // A second connection holds the write lock for a moment while the insert comes.
    std::atomic<bool> inserted{false};
    {
        platform::Error error;
        auto db = platform::sqlite::Database::open(UXBaseDao::databasePathName(), &error);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->begin());
        // The writer uses a DAO of its own. From here to the join only EXPECT is used: an ASSERT
        // would return early and destroy a joinable thread, which ends the process.
        std::thread writer([&] {
            CustomEventDao dao;
            dao.insertCustomEventRecord(line("event", 1));
            inserted = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));   // waits-check: allow (a window in which the writer stays held)
        EXPECT_FALSE(inserted);
        // The commit has to come before the join, or the join would wait for a writer that is
        // itself waiting for this lock.
        EXPECT_TRUE(db->commit());
        writer.join();
    }
    EXPECT_TRUE(inserted);
    EXPECT_EQ(holder.rowCount("customevent_cache"), 2);
}

// Rows written with one insertion time, as two inserts within the same millisecond leave them.
TEST_F(UXCacheTest, RowsOfOneMillisecondLeaveInDifferentFlushesAndNoneIsLost) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    };
    // In the second case the rows match in both time and text, so neither column can tell them
    // apart.
    const std::vector<Case> cases = {
        {"two lines", {line("event", 1), line("event", 2)}},
        {"the same line twice", {line("event", 3), line("event", 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The collector outlives a case; clearing it keeps the first case's lines out of the
        // second's comparison.
        collector_.clear();
        {
            platform::Error error;
            auto db = platform::sqlite::Database::open(UXBaseDao::databasePathName(), &error);
            ASSERT_TRUE(db);
            // The rows are written straight to the table to fix their time. In the first case no
            // DAO has yet been used here, so the table may not exist.
            ASSERT_TRUE(db->exec("CREATE TABLE IF NOT EXISTS [customevent_cache] ( [insertTime] VARCHAR, [insertData] VARCHAR);"));
            auto insert = db->prepare("insert into customevent_cache (insertTime, insertData) values ('2026.12.12 13:05:07.123', ?)");
            ASSERT_TRUE(insert);
            for (const auto& text : c.lines) {
                // A statement that has been stepped must be reset before SQLite accepts new
                // bindings.
                insert->reset();
                ASSERT_TRUE(insert->bind(1, platform::Value(text)));
                insert->step();
                ASSERT_FALSE(insert->failed());
            }
        }
        CustomEventDao dao;
        std::vector<std::size_t> batches;
        for (int flush = 0; flush < 3; ++flush) {
            const std::size_t before = collector_.lines(kCustomEvents).size();
            dao.uploadAllCustomEventRecord();
            batches.push_back(collector_.lines(kCustomEvents).size() - before);
        }
        // Each flush takes one row of the shared time: one, then the other, then nothing.
        EXPECT_EQ(batches, (std::vector<std::size_t>{1, 1, 0}));
        auto sent = collector_.lines(kCustomEvents);
        auto expected = c.lines;
        // Sorting drops the order of sending but keeps duplicates, so a lost or repeated copy
        // still shows.
        std::sort(sent.begin(), sent.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sent, expected);
        EXPECT_EQ(dao.rowCount("customevent_cache"), 0);
    }
}

// Twenty long lines make a body far over the 8 KB that HTTP form readers commonly stop at.
TEST_F(UXCacheTest, ABatchOfLongLinesIsReadWhole) {
    HttpDao dao;
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i) {
        UXHttpModel record;
        // The filler alone comes to 20 * 900 = 18,000 characters, and its letter runs from 'a' to
        // 't', so no two lines are equal.
        record.url = "http://127.0.0.1/files/" + std::to_string(i) + "?" + std::string(900, static_cast<char>('a' + i));
        expected.push_back(record.description());
        dao.insertHttpRecord(expected.back());
        pause();
    }
    dao.uploadAllHttpRecord();
    const auto request = collector_.lastRequest(kHttp);
    ASSERT_TRUE(request);
    // Guards the test itself: with a body of 8,192 bytes or less, the comparison below would say
    // nothing about long ones.
    EXPECT_GT(request->body.size(), 8u * 1024);
    auto sent = collector_.lines(kHttp);
    std::sort(sent.begin(), sent.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(dao.rowCount("http_cache"), 0);
}

}  // namespace
}  // namespace uxtest
