// The XML action report: batches of at most 1000 records newest first, the document's entries,
// retries, and the list kept per signed-in user.
#include <gtest/gtest.h>

#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/xml.h"
#include "platform/ui/application_delegate.h"
#include "report/DataReportManager.h"
#include "report_fixture.h"
#include "storage/MEUserDefaults.h"

namespace reporttest {
namespace {

constexpr const char* kReportPath = "/userActionReport.action";

// The manager is one instance for the whole process and its list lives in a file per user, so
// records can outlast the test that made them. Tests that need an exact list start with
// drainStored(); the first test overwrites the file instead.
class XmlActionReportTest : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        // Without a stored time the config block has no entries. One test below stores "20261214",
        // so the value is cleared before each test.
        MEUserDefaults::SaveVeltoOperTime(std::nullopt);
    }

    DataReportManager& manager() { return DataReportManager::instance(); }

    // Waits until the reports in flight have ended.
    bool settled(std::size_t reports) {
        // Both conditions are needed: a report can have reached the emulator while the manager
        // still handles its answer, and isSending() alone may be read between two reports. The
        // count is the total since the requests were last cleared, so a test's second report waits
        // for 2.
        return eventually([&] { return emulator().actionReports().size() >= reports && !manager().isSending(); });
    }

    // Removes what an earlier test of the process left for the demo user (the file is per sandbox).
    void drainStored() {
        // An empty list would still be sent as a report, so there is nothing to gain from going
        // on.
        if (manager().pendingCount() == 0) return;
        const auto before = emulator().actionReports().size();
        manager().reportData();
        ASSERT_TRUE(eventually([&] { return manager().pendingCount() == 0 && !manager().isSending(); }));
        // The reports sent for draining must not count, since settled(1) and the request counts
        // start from zero after this.
        emulator().clearRequests();
        (void)before;
    }

    static std::vector<platform::XmlNode> actions(const platform::XmlDocument& document) {
        return document.xpath("/actionReport/action");
    }
    static std::string entry(const platform::XmlNode& node, const std::string& key) {
        // The marker keeps a missing entry apart from an entry whose text is empty.
        const auto found = node.xpath("entry[@key='" + key + "']");
        return found.empty() ? std::string("<absent>") : found.front().text();
    }
};

TEST_F(XmlActionReportTest, StoredRecordsAndSignInGoInThreeBatchesNewestFirst) {
    // 2,499 records of an earlier run, newest first, then the sign-in's "start".
    platform::Array stored;
    // Counts down so that the newest record, stored2498, comes first, the order in which the
    // manager keeps its list. The index is signed because the loop ends only when it falls below
    // 0.
    for (int i = 2498; i >= 0; --i) {
        auto record = std::make_shared<UserAction>();
        record->code = "stored" + std::to_string(i);
        record->operTime = "20261201000000";
        record->amount = "1";
        record->flow = "0";
        stored.emplace_back(std::shared_ptr<platform::Object>(record));
    }
    // The records go straight into the manager's own file; the "start" added next has to land in
    // front of them, which makes 2,500 records in all.
    ASSERT_TRUE(platform::KeyedArchiver::archiveToFile(manager().getReportDataPath(), platform::Value(stored)));
    manager().addActionToList("start", "", "", "0", "");
    manager().reportData();
    ASSERT_TRUE(settled(3));

    const auto reports = emulator().actionReports();
    ASSERT_EQ(reports.size(), 3u);
    const std::size_t sizes[] = {1000, 1000, 500};
    // The first batch is "start" and stored2498 down to stored1500, 1000 records. The second runs
    // from stored1499 to stored500, and the third holds the 500 from stored499 to stored0.
    const char* firsts[] = {"start", "stored1499", "stored499"};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto document = platform::XmlDocument::parse(reports[i].body);
        ASSERT_TRUE(document) << i;
        const auto list = actions(*document);
        EXPECT_EQ(list.size(), sizes[i]) << i;
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(entry(list.front(), "code"), firsts[i]) << i;
        EXPECT_EQ(document->xpath("/actionReport/client/entry[@key='userAccount']").front().text(), "demo");
    }
    EXPECT_EQ(manager().pendingCount(), 0u);
    EXPECT_EQ(emulator().requestCount(kReportPath), 3);
}

TEST_F(XmlActionReportTest, EmptyFieldsAndEmptyMailNoticeTimeWriteNoEntries) {
    drainStored();
    manager().addActionToList("register", "", "", "0", "20261214103000");
    manager().reportData();
    ASSERT_TRUE(settled(1));
    const auto document = platform::XmlDocument::parse(emulator().actionReports().back().body);
    ASSERT_TRUE(document);
    const auto list = actions(*document);
    ASSERT_EQ(list.size(), 1u);
    std::vector<std::string> keys;
    for (const auto& child : list.front().children()) keys.push_back(*child.attribute("key"));
    // The two empty strings passed above give no entry at all, whereas the amount "0" is written:
    // only empty text is left out.
    EXPECT_EQ(keys, (std::vector<std::string>{"code", "operTime", "amount", "flow"}));
    EXPECT_EQ(entry(list.front(), "operTime"), "20261214103000");
    const auto config = document->xpath("/actionReport/config");
    ASSERT_EQ(config.size(), 1u);
    EXPECT_TRUE(config.front().children().empty());
    // The client block comes first, in its order.
    std::vector<std::string> client;
    for (const auto& child : document->xpath("/actionReport/client").front().children()) client.push_back(*child.attribute("key"));
    EXPECT_EQ(client.front(), "clientId");
    EXPECT_EQ(client.back(), "userAccount");

    // A stored time gives both config entries.
    MEUserDefaults::SaveVeltoOperTime(std::string("20261214"));
    MEUserDefaults::saveIsShowVeltoEmails(true);
    manager().reportData();   // an empty list is still reported
    ASSERT_TRUE(settled(2));
    const auto second = platform::XmlDocument::parse(emulator().actionReports().back().body);
    ASSERT_TRUE(second);
    EXPECT_TRUE(actions(*second).empty());
    const auto entries = second->xpath("/actionReport/config/entry");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text(), "20261214");
    EXPECT_EQ(entries[1].text(), "1");
}

TEST_F(XmlActionReportTest, NineFailuresInARowStopAndKeepTheRecords) {
    drainStored();
    // Twenty failures are more than the nine attempts, so it is the manager that stops and not the
    // emulator that runs out of errors.
    emulator().failNextRequests(kReportPath, 20, "ServerBusy", 500);
    manager().addActionToList("backupContact", "", "", "0", "");
    manager().addActionToList("recoverContact", "", "", "0", "");
    manager().reportData();
    ASSERT_TRUE(eventually([&] { return emulator().requestCount(kReportPath) >= 9 && !manager().isSending(); }));
    EXPECT_EQ(manager().repeatCount(), 0u);
    EXPECT_EQ(emulator().requestCount(kReportPath), 9);
    const auto stored = platform::KeyedUnarchiver::unarchiveFile(manager().getReportDataPath());
    ASSERT_TRUE(stored && stored->isArray());
    ASSERT_EQ(stored->array().size(), 2u);
    // Index 0 is the newest record, the second one added, so failed attempts leave the order as it
    // was.
    EXPECT_EQ(std::dynamic_pointer_cast<UserAction>(stored->array()[0].object())->code, "recoverContact");
    // Nine of the 20 failures were used; the rest are withdrawn here so that they don't meet later
    // requests for this path.
    emulator().failNextRequests(kReportPath, 0, "");
}

// The process ends once the app is told it terminates: records made in a quick run, whose writes
// the coalescing leaves for later, are in the file when the observers have returned.
TEST_F(XmlActionReportTest, RecordsNotYetWrittenAreInTheFileWhenTheAppEnds) {
    drainStored();
    constexpr std::size_t kRecords = 100;
    // The index goes in as the flow.
    for (std::size_t i = 0; i < kRecords; ++i) manager().addActionToList("downloadFile", "", "", std::to_string(i), "");
    ASSERT_EQ(manager().pendingCount(), kRecords);
    platform::NotificationCenter::defaultCenter().post(platform::ui::kApplicationWillTerminateNotification);
    // The file is read right after post() returns, with no waiting, so the write has to be done
    // inside the observer's call.
    const auto stored = platform::KeyedUnarchiver::unarchiveFile(manager().getReportDataPath());
    ASSERT_TRUE(stored && stored->isArray());
    EXPECT_EQ(stored->array().size(), kRecords);
}

TEST_F(XmlActionReportTest, TheListBelongsToTheSignedInUser) {
    drainStored();
    manager().addActionToList("downloadFile", "", "", "42", "");
    ASSERT_EQ(manager().pendingCount(), 1u);
    // The path depends on who is signed in, so it is taken before the switch to the other user.
    const std::string demoFile = manager().getReportDataPath();

    signIn("friend");
    EXPECT_EQ(manager().pendingCount(), 0u);   // the other user's list
    manager().addActionToList("start", "", "", "0", "");
    manager().reportData();
    ASSERT_TRUE(settled(1));
    const auto reports = emulator().actionReports();
    ASSERT_EQ(reports.size(), 1u);
    // The closing bracket matters: "<action>" does not match the root element "<actionReport>".
    EXPECT_EQ(countOf(reports.front().body, "<action>"), 1u);
    EXPECT_EQ(countOf(reports.front().body, "downloadFile"), 0u);

    // The first user's record waited in that user's file.
    const auto stored = platform::KeyedUnarchiver::unarchiveFile(demoFile);
    ASSERT_TRUE(stored && stored->isArray());
    EXPECT_EQ(stored->array().size(), 1u);
    signIn("demo");
    // Signing in again brings the record back from the file, neither lost nor sent under the other
    // user's name.
    EXPECT_EQ(manager().pendingCount(), 1u);
}

}  // namespace
}  // namespace reporttest
