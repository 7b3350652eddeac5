// Contacts backup, search and restore against the emulator's contacts interface, and restore
// answers from a loopback server of the test's own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAContactsTasks.h"
#include "CloudAPI/Classes/CAParamList.h"
#include "CloudAPI/Classes/CloudAPITaskFactory.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/CmnFunc.h"
#include "CmnLib/EncryptFun.h"
#include "e2e_fixture.h"
#include "bytes_stream.h"
#include "framework_fixtures.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"

namespace cloudtest {
namespace {

// A vCard source over bytes in memory.
using MemoryStream = BytesStream;

// What the contacts subsystem hears, in order.
struct ContactsEvent {
    // Sets what the final callbacks have in common, with defaults for the rest; piece, progress
    // and count events assign their own fields afterwards. It is explicit so that a plain string
    // doesn't turn into an event by accident.
    explicit ContactsEvent(std::string callback, std::shared_ptr<CAResContactInfo> info = nullptr, CloudAPIError error = {})
        : callback(std::move(callback)), info(std::move(info)), error(std::move(error)) {}

    std::string callback;
    std::shared_ptr<CAResContactInfo> info;
    CloudAPIError error;
    std::string text;          // a vCard piece
    double written = 0, total = 0;
    std::int64_t number = 0;   // a count or a file id
    std::shared_ptr<CARespContactsSummary> summary;
};

// The private files of a restore in the temporary folder, as "name mode" texts.
std::vector<std::string> restoreFiles() {
    std::vector<std::string> found;
    for (const std::string& name : platform::fs::contentsOfDirectory(platform::Sandbox::tmp())) {
        // rfind() with start position 0 can match at the very beginning only, so this is a prefix
        // test that doesn't search the whole name.
        if (name.rfind("contacts-restore.", 0) != 0) continue;
        // Zeroed first because the result of stat() isn't checked. A file that vanishes between
        // the listing and this call is then reported with mode 0 and not with stray memory.
        struct stat info {};
        ::stat(platform::fs::join(platform::Sandbox::tmp(), name).c_str(), &info);
        // The mask keeps the permission bits, and to_string() writes them in decimal: octal 0600
        // is 6 * 64, so such a file reads "name 384".
        found.push_back(name + " " + std::to_string(info.st_mode & 0777));
    }
    return found;
}

// Records the callbacks of all contacts operations in one ordered list, which tests query by
// callback name. A test may reuse one recorder for different operations, but a repeat of the same
// operation needs a new one, or the events of both runs mix.
class ContactsRecorder : public CADelegateContactBackupInfo,
                         public CADelegateContactSearchInfo,
                         public CADelegateContactRecoverInfo,
                         public CADelegateGetContactsSummary,
                         public CADelegateContactsCommit {
public:
    Inbox<ContactsEvent> events;
    // Written straight from the callback and not through the inbox. Read it only after
    // waitForEnd() has seen the final callback, when no more pieces arrive.
    std::vector<std::string> filesDuringRestore;   // seen while the pieces arrive (queue thread)

    // Moves the matching events out of what items() returns, which relies on that being a copy.
    // With a reference to the stored list, a second query for the same name would find emptied
    // events, and tests do ask twice.
    std::vector<ContactsEvent> named(const std::string& callback) const {
        std::vector<ContactsEvent> found;
        for (ContactsEvent& event : events.items())
            if (event.callback == callback) found.push_back(std::move(event));
        return found;
    }
    // Waits for a final callback.
    bool waitForEnd(const std::string& callback) const {
        // Ends as soon as one event of that name exists, whatever else was heard before. On a
        // recorder that already holds such an event it returns at once, without waiting for a
        // second one.
        return testsupport::runMainUntil([&] { return !named(callback).empty(); });
    }

    void contractBackupInfoResponse(std::shared_ptr<CAResContactInfo> info, const CloudAPIError& error) override {
        events.put(ContactsEvent("contractBackupInfoResponse", std::move(info), error));
    }
    void updateProcessWithInteger(double written, double total) override {
        ContactsEvent event{"updateProcessWithInteger"};
        event.written = written;
        event.total = total;
        events.put(std::move(event));
    }
    void contractContactSearchResponse(std::shared_ptr<CAResContactInfo> info, const CloudAPIError& error) override {
        events.put(ContactsEvent("contractContactSearchResponse", std::move(info), error));
    }
    void contractResCount(std::int64_t count) override {
        ContactsEvent event{"contractResCount"};
        event.number = count;
        events.put(std::move(event));
    }
    void contractResVcards(std::span<const std::uint8_t> vcards) override {
        // Taken while the restore is still at work, since its file is gone by the time the final
        // callback has been handled. Each piece overwrites the listing, so the last piece decides
        // what the test sees.
        filesDuringRestore = restoreFiles();
        ContactsEvent event{"contractResVcards"};
        // Copies the bytes with their length, because a span carries no terminating zero and
        // needn't outlive the callback.
        event.text.assign(reinterpret_cast<const char*>(vcards.data()), vcards.size());
        events.put(std::move(event));
    }
    void contractContactRecoverResponse(std::shared_ptr<CAResContactInfo> info, const CloudAPIError& error) override {
        events.put(ContactsEvent("contractContactRecoverResponse", std::move(info), error));
    }
    void getContactsSummaryResponse(CloudAPITask&, std::shared_ptr<CARespContactsSummary> summary,
                                    const CloudAPIError& error) override {
        ContactsEvent event{"getContactsSummaryResponse", nullptr, error};
        event.summary = std::move(summary);
        events.put(std::move(event));
    }
    void contactsCommitResponse(CloudAPITask&, std::int64_t fileId, const CloudAPIError& error) override {
        ContactsEvent event{"contactsCommitResponse", nullptr, error};
        event.number = fileId;
        events.put(std::move(event));
    }
};

// Builds the fields that the three operations share; the tests use C08 for a backup, C09 for a
// search and C10 for a restore. The account field is the login in enciphered form, so passing
// another login yields a request for another user's contacts under the current session.
CAReqContactInfo contactsRequest(const std::string& type, const std::string& login = kDemoLogin) {
    CAReqContactInfo request;
    request.type = type;
    request.source = 1;
    request.appMark = "3002";
    request.account = EncryptFun::doCipher(login, EncryptFun::accountCipherKey(), EncryptFun::kEncrypt);
    request.enc = "utf-8";
    return request;
}

// The length is that of the text as it is sent. A caller that URL-encodes the cards must pass the
// encoded text, or length and stream would disagree. The count is taken as given and not worked
// out from the cards.
CAReqContactInfo backupRequest(const std::string& vcards, std::int64_t count) {
    CAReqContactInfo request = contactsRequest("C08");
    request.vcards = std::make_shared<MemoryStream>(vcards);
    request.vcardCount = count;
    request.vcardsLength = static_cast<std::int64_t>(vcards.size());
    return request;
}

// Two cards, matching the count of 2 in the round trip. They contain what a wrong encoding step
// would damage: an ampersand, a plus sign, a percent sign, spaces, CRLF line ends and text outside
// ASCII.
const std::string kCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann & Bob\r\nTEL:+86 138 0013 8000\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Chen Wei 陈伟\r\nNOTE:100%\r\nEND:VCARD\r\n";

class ContactsTest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        // Possible only after the base SetUp, because the address is built from the running
        // emulator. It is set for the whole process, so TearDown clears it again.
        APIUtil::setCloudContactUrl(emulator().baseUrl() + "/contacts");
        signIn();
    }
    void TearDown() override {
        APIUtil::setCloudContactUrl({});
        EmulatorTest::TearDown();
    }

    // GoogleTest builds a new fixture for each test, so every test starts with an empty recorder.
    std::shared_ptr<ContactsRecorder> recorder = std::make_shared<ContactsRecorder>();
};

TEST_F(ContactsTest, BackupSearchAndRestoreRoundTrip) {
    // The contacts subsystem sends each card URL-encoded.
    ASSERT_TRUE(CloudAPI::instance().backupContactInfo(backupRequest(CmnFunc::URLEncode(kCards), 2), recorder));
    ASSERT_TRUE(recorder->waitForEnd("contractBackupInfoResponse"));
    // This first answer is kept because its operation time is the reference: the search and the
    // restore below must both report the same one.
    const ContactsEvent backedUp = recorder->named("contractBackupInfoResponse").front();
    EXPECT_EQ(backedUp.error.code, 0);
    EXPECT_EQ(backedUp.info->result, 0);
    EXPECT_EQ(backedUp.info->count, 2);
    EXPECT_FALSE(backedUp.info->lastOpTime.empty());

    ASSERT_TRUE(CloudAPI::instance().searchContactInfo(contactsRequest("C09"), recorder));
    ASSERT_TRUE(recorder->waitForEnd("contractContactSearchResponse"));
    const ContactsEvent searched = recorder->named("contractContactSearchResponse").front();
    EXPECT_EQ(searched.error.code, 0);
    EXPECT_EQ(searched.info->count, 2);
    EXPECT_EQ(searched.info->lastOpTime, backedUp.info->lastOpTime);
    // The recorder is shared by the backup and the search, so this asks for progress from either
    // of them and not from the search in particular.
    EXPECT_TRUE(recorder->named("updateProcessWithInteger").size() >= 1);

    ASSERT_TRUE(CloudAPI::instance().recoveryContactInfo(contactsRequest("C10"), recorder));
    ASSERT_TRUE(recorder->waitForEnd("contractContactRecoverResponse"));
    std::string restored;
    // The text may arrive in any number of pieces, so they are joined in order before the
    // comparison. The cards went up URL-encoded and must come back as plain text.
    for (const ContactsEvent& piece : recorder->named("contractResVcards")) restored += piece.text;
    EXPECT_EQ(restored, kCards);   // carriage returns and all
    ASSERT_EQ(recorder->named("contractResCount").size(), 1u);
    EXPECT_EQ(recorder->named("contractResCount").front().number, 2);
    const ContactsEvent done = recorder->named("contractContactRecoverResponse").front();
    EXPECT_EQ(done.error.code, 0);
    ASSERT_TRUE(done.info);
    EXPECT_EQ(done.info->count, 2);
    EXPECT_EQ(done.info->lastOpTime, backedUp.info->lastOpTime);
    // The restore worked in a private file of its own, gone afterwards.
    ASSERT_EQ(recorder->filesDuringRestore.size(), 1u);
    // An ending is compared because the rest of the file name isn't known to the test.
    EXPECT_TRUE(recorder->filesDuringRestore.front().ends_with(" 384"));   // 0600
    EXPECT_TRUE(waitForQueueIdle());   // the task ends after its last report
    EXPECT_TRUE(restoreFiles().empty());

    ASSERT_TRUE(CloudAPI::instance().getContactsSummary(recorder));
    ASSERT_TRUE(recorder->waitForEnd("getContactsSummaryResponse"));
    const ContactsEvent summary = recorder->named("getContactsSummaryResponse").front();
    EXPECT_EQ(summary.error.code, 0);
    ASSERT_TRUE(summary.summary);
    EXPECT_EQ(summary.summary->count, 2);
    EXPECT_TRUE(summary.summary->lastUpdatedDate);
}

TEST_F(ContactsTest, BackupBodyIsTheParameterTextThenTheRawVcards) {
    // A 200-byte parameter text: the app mark is padded to reach it.
    CAReqContactInfo probe = contactsRequest("C08");
    probe.vcardCount = 3;
    probe.vcardsLength = 300;
    // Builds the same parameter list as a backup, without the cards, and returns the length of the
    // text the task makes of it. The task isn't started. The parameters here have to follow those
    // the backup sends, or the computed padding is off and the 200-byte split fails.
    auto measure = [&](const CAReqContactInfo& request) {
        CAParamList params;
        params.add("type", request.type).add("source", request.source).add("app", request.appMark).add("s", request.account)
            .add("count", request.vcardCount).add("enc", request.enc).add("vcardslength", request.vcardsLength);
        auto task = CloudAPITaskFactory::getCloudAPITask(56, params.take(), std::shared_ptr<CADelegate>());
        return task->_getRequestParams().value_or("").size();
    };
    const std::size_t base = measure(probe);
    // Guards the subtraction below: both operands are unsigned, so a base above 200 would wrap
    // round to a huge padding length.
    ASSERT_LT(base, 200u);
    std::string cards = "BEGIN:VCARD\r\nFN:Raw + 100% & more=yes\r\nEND:VCARD\r\n";
    // Fills the cards up to exactly 300 bytes, the length already used in the probe. The number of
    // digits in the length field is part of what was measured, so the two must agree.
    cards += std::string(300 - cards.size(), 'x');
    CAReqContactInfo request = backupRequest(cards, 3);
    // Adds the missing bytes as plain letters, which URL encoding leaves at one byte each. With a
    // base of 170, for instance, 30 letters bring the parameter text to 200.
    request.appMark = "3002" + std::string(200 - base, 'p');

    ASSERT_TRUE(CloudAPI::instance().backupContactInfo(request, recorder));
    ASSERT_TRUE(recorder->waitForEnd("contractBackupInfoResponse"));
    const auto sent = emulator().lastRequest();
    ASSERT_TRUE(sent);
    // 200 bytes of parameters plus 300 bytes of cards.
    EXPECT_EQ(sent->header("Content-Length"), "500");
    ASSERT_EQ(sent->body.size(), 500u);
    EXPECT_TRUE(sent->body.substr(0, 200).ends_with("&vcards="));
    // The cards follow the parameter text byte for byte. Their plus, percent and ampersand signs
    // must arrive unescaped, since this request passes the text without encoding it first.
    EXPECT_EQ(sent->body.substr(200), cards);
    EXPECT_FALSE(sent->header("sessionKey").value_or("").empty());
    const auto progress = recorder->named("updateProcessWithInteger");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().written, 500);
    // The written figure runs to the whole body of 500, while the total equals the parameter text
    // of 200. Code that shows progress can't assume that written stays within total.
    EXPECT_EQ(progress.back().total, 200);
    EXPECT_EQ(recorder->named("contractBackupInfoResponse").front().error.code, 0);
}

TEST_F(ContactsTest, RefusedRequestsReachTheCallbacksAsErrors) {
    // A request without type sends only the fixed client parameters and the empty vCard field.
    ASSERT_TRUE(CloudAPI::instance().searchContactInfo(CAReqContactInfo{}, recorder));
    ASSERT_TRUE(recorder->waitForEnd("contractContactSearchResponse"));
    const auto sent = emulator().lastRequest();
    ASSERT_TRUE(sent);
    // The ampersand comes first because no parameter of the request itself stands before the fixed
    // ones.
    EXPECT_TRUE(sent->body.starts_with("&clientType="));
    EXPECT_TRUE(sent->body.ends_with("&vcards="));
    const ContactsEvent search = recorder->named("contractContactSearchResponse").front();
    // codeForName() gives an optional, and the asterisk takes the number out of it, so the name
    // must be one the table knows.
    EXPECT_EQ(search.error.code, *CloudAPIError::codeForName("InvalidArgument"));
    ASSERT_TRUE(search.info);   // always given
    EXPECT_EQ(search.info->count, 0);

    // Another user's account field is refused; the restore gets no record.
    ASSERT_TRUE(CloudAPI::instance().recoveryContactInfo(contactsRequest("C10", "friend"), recorder));
    ASSERT_TRUE(recorder->waitForEnd("contractContactRecoverResponse"));
    const ContactsEvent restore = recorder->named("contractContactRecoverResponse").front();
    EXPECT_EQ(restore.error.code, *CloudAPIError::codeForName("PermissionDenied"));
    // Differs from the search above: a refused search still hands over an empty record, a refused
    // restore hands over none. Receivers of the restore callback must test the pointer.
    EXPECT_FALSE(restore.info);
    EXPECT_TRUE(recorder->named("contractResVcards").empty());
    EXPECT_TRUE(restoreFiles().empty());

    struct Commit {
        std::int64_t fileId;
        const char* error;
    };
    // One id that doesn't exist and one that exists but can't be meant. In both cases the callback
    // must return the id it was asked about, also on failure. Each case gets its own recorder, so
    // the wait can't be met by the answer before.
    for (const Commit& commit : {Commit{987654, "FileNotFound"}, Commit{kRootFolder, "InvalidArgument"}}) {
        auto one = std::make_shared<ContactsRecorder>();
        ASSERT_TRUE(CloudAPI::instance().contactsCommit("merge", commit.fileId, one));
        ASSERT_TRUE(one->waitForEnd("contactsCommitResponse"));
        const ContactsEvent answer = one->named("contactsCommitResponse").front();
        EXPECT_EQ(answer.number, commit.fileId);
        EXPECT_EQ(answer.error.code, *CloudAPIError::codeForName(commit.error));
    }
}

TEST_F(ContactsTest, WithoutASessionNothingIsSent) {
    resetClientSession();
    // The call itself still succeeds; the missing session is reported through the callback. The
    // request count at the end shows that the client decided this without contacting the server.
    ASSERT_TRUE(CloudAPI::instance().backupContactInfo(backupRequest("BEGIN:VCARD\r\nEND:VCARD\r\n", 1), recorder));
    ASSERT_TRUE(recorder->waitForEnd("contractBackupInfoResponse"));
    EXPECT_EQ(recorder->named("contractBackupInfoResponse").front().error.code, CloudAPIError::kNotSignedIn);
    EXPECT_EQ(emulator().requestCount("/contacts"), 0);
}

// Restore answers the emulator does not give, from a server of the test's own.
class ContactsRestoreAnswerTest : public ContactsTest {
protected:
    void SetUp() override {
        ContactsTest::SetUp();
        // Replaces the address set by the base class, so restores go to this server while the
        // session still comes from the emulator. The inherited TearDown clears it.
        APIUtil::setCloudContactUrl(server.url() + "/api");
    }

    // Performs one restore against a prepared answer and returns all its events in order. The wait
    // for an idle queue comes after the final callback on purpose: the task removes its file at
    // its end, and a second final callback, if there were one, would be recorded by then.
    std::vector<ContactsEvent> restoreWith(int status, const std::string& body) {
        server.answer(status, body);
        auto one = std::make_shared<ContactsRecorder>();
        EXPECT_TRUE(CloudAPI::instance().recoveryContactInfo(contactsRequest("C10"), one));
        EXPECT_TRUE(one->waitForEnd("contractContactRecoverResponse"));
        EXPECT_TRUE(waitForQueueIdle());
        EXPECT_TRUE(restoreFiles().empty());
        return one->events.items();
    }

    // A member, so it exists before SetUp asks for its address.
    cloudfw::TestHttpServer server;
};

std::vector<std::string> names(const std::vector<ContactsEvent>& events) {
    std::vector<std::string> out;
    for (const ContactsEvent& event : events) out.push_back(event.callback);
    return out;
}

TEST_F(ContactsRestoreAnswerTest, VcardTextInThreePiecesGivesThreeCallsInOrder) {
    // The CDATA section splits the card text into three runs: the text before it, its own content
    // and the text after it. Each run is passed on as it is, without joining. The count comes
    // first in the document and so is reported before the pieces.
    const auto events = restoreWith(200,
                                    "<?xml version=\"1.0\"?><rsp><result>0</result><count>2</count>"
                                    "<modify_time>2026-03-01 10:00:00</modify_time>"
                                    "<vcards>BEGIN:VCARD<![CDATA[\nFN:A\n]]>END:VCARD</vcards></rsp>");
    EXPECT_EQ(names(events), (std::vector<std::string>{"contractResCount", "contractResVcards", "contractResVcards",
                                                       "contractResVcards", "contractContactRecoverResponse"}));
    // Fatal, because the checks below index up to events[4] and the comparison above doesn't stop
    // the test.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[1].text, "BEGIN:VCARD");
    EXPECT_EQ(events[2].text, "\nFN:A\n");
    EXPECT_EQ(events[3].text, "END:VCARD");
    EXPECT_EQ(events[4].error.code, 0);
    ASSERT_TRUE(events[4].info);
    EXPECT_EQ(events[4].info->lastOpTime, "2026-03-01 10:00:00");
}

TEST_F(ContactsRestoreAnswerTest, BrokenEmptyAndErrorAnswersEndWithOneFailure) {
    // Breaks off inside the vcards element, with no closing tags. The result of 5 in it differs
    // from the expected code of -1, which shows that the error comes from the broken document and
    // not from that field.
    const std::string cut = "<rsp><result>5</result><count>7</count><vcards>" + std::string(3000, 'v');
    struct Case {
        const char* what;
        int status;
        std::string body;
        std::int64_t code;
        bool record;
    };
    // The record column follows the HTTP status: with 200 the receiver gets a record even if the
    // answer is empty or an error, with 400 or 404 it gets none. An error element supplies the
    // code under either status, while a 404 without one becomes a bad response.
    const Case cases[] = {
        {"truncated", 200, cut, -1, true},
        {"empty", 200, "", -1, true},
        {"error element with 200", 200, "<error><code>InvalidArgument</code><message>no</message></error>",
         *CloudAPIError::codeForName("InvalidArgument"), true},
        {"error element with 400", 400, "<error><code>NoSuchUser</code><message>no</message></error>",
         *CloudAPIError::codeForName("NoSuchUser"), false},
        {"not found", 404, "<rsp/>", CloudAPIError::kBadResponse, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto events = restoreWith(c.status, c.body);
        // The restore must end exactly once. Counting catches both a missing final callback and a
        // doubled one, for example one for the parse error and another for the end of the request.
        const auto finals = std::count_if(events.begin(), events.end(), [](const ContactsEvent& e) {
            return e.callback == "contractContactRecoverResponse";
        });
        // Fatal, so that back() is never called on an empty list.
        ASSERT_EQ(finals, 1);
        EXPECT_EQ(events.back().callback, "contractContactRecoverResponse");
        EXPECT_EQ(events.back().error.code, c.code);
        EXPECT_EQ(events.back().info != nullptr, c.record);
    }
    // The cut-off document kept what it had read.
    const auto events = restoreWith(200, cut);
    ASSERT_TRUE(events.back().info);
    EXPECT_EQ(events.back().info->result, 5);
    EXPECT_EQ(events.back().info->count, 7);
    // The count was passed on as soon as it had been read, before the break was found. Receivers
    // can thus hear a count, and even pieces, from a restore that fails in the end.
    EXPECT_EQ(names(events).front(), "contractResCount");
}

}  // namespace
}  // namespace cloudtest
