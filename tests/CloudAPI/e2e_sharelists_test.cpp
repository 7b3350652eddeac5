// Share lists, end to end against the emulator. The demo account shares "Documents/welcome.txt"
// as a link, the folder "Photos" publicly (waiting for activation) and "Documents/shopping-list.txt"
// with "friend"; the account "friend" shares
// "Trip" and "recipe.txt" with it, and "draft.txt" as a link only.
#include "e2e_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPINotifications.h"

namespace cloudtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The optional keeps two outcomes apart: an empty list is a valid answer without shares, while no
// list at all goes with a failure.
template <class R>
struct ListResult {
    std::optional<std::vector<std::shared_ptr<R>>> list;
    CloudAPIError error;
};

// Works for any record type with a fileName, so sent shares, received shares and folder entries
// can be compared alike. The order is kept, which the ElementsAre checks rely on, and the entries
// must not be null.
template <class R>
std::vector<std::string> shareNamesOf(const std::vector<std::shared_ptr<R>>& files) {
    std::vector<std::string> names;
    for (const auto& file : files) names.push_back(file->fileName);
    return names;
}

// Hears the share-list callbacks.
class ShareListRecorder : public CADelegateListShareFiles,
                          public CADelegateListBeSharedFiles,
                          public CADelegateListFiles {
public:
    struct Call {
        std::string callback;
        // Used only to compare identity with the task that the call returned; the recorder does
        // not own it.
        CloudAPITask* task = nullptr;
        CloudAPIError error;
        // Each list callback fills its own field and leaves the other one absent, so a test can
        // also see that nothing arrived of the wrong kind.
        std::optional<CASendedFileList> sent{};
        std::optional<CABeSharedFileList> received{};
        // This field and the two below belong to listFilesResponse, which is how the listing of a
        // shared folder answers.
        std::int64_t folderId = 0;
        std::shared_ptr<CARespListFiles> folder{};
        platform::Value context{};
    };
    Inbox<Call> heard;

    void listShareFileResponse(CloudAPITask& task, const std::optional<CASendedFileList>& list,
                               const CloudAPIError& error) override {
        // Named initialisers must follow the order of the fields in Call, so moving a field there
        // means changing these lines as well.
        heard.put({.callback = "listShareFileResponse", .task = &task, .error = error, .sent = list});
    }
    void listBeSharedFileResponse(CloudAPITask& task, const std::optional<CABeSharedFileList>& list,
                                  const CloudAPIError& error) override {
        heard.put({.callback = "listBeSharedFileResponse", .task = &task, .error = error, .received = list});
    }
    void listFilesResponse(CloudAPITask& task, std::int64_t folderId, std::shared_ptr<CARespListFiles> listFiles,
                           const platform::Value& context, const CloudAPIError& error) override {
        heard.put({.callback = "listFilesResponse", .task = &task, .error = error, .folderId = folderId,
                   .folder = listFiles, .context = context});
    }

    Call only() {
        EXPECT_TRUE(heard.waitFor(1));
        // Catches a second answer only if it is already there at this moment. A test that sends
        // several requests through one recorder has to read heard itself.
        EXPECT_EQ(heard.size(), 1u);
        return heard.size() > 0 ? heard.items().front() : Call{};
    }
};

class ShareListsE2ETest : public EmulatorTest {
protected:
    // Shared by the delegate calls of one test. The block helpers below use an inbox of their own,
    // so they can be called repeatedly without mixing up answers.
    std::shared_ptr<ShareListRecorder> recorder = std::make_shared<ShareListRecorder>();

    // The block forms, waited for.
    ListResult<CAResSendedFile> sentShares(const CAReqListShareFile& request, bool includeFolder) {
        // Held by the callback as well as by this helper, so an answer that comes after the wait
        // ran out still finds a living inbox.
        auto inbox = std::make_shared<Inbox<ListResult<CAResSendedFile>>>();
        CAListShareFilesBlock().listShareFilesApi(request, includeFolder, [inbox](const auto& list, const auto& error) {
            inbox->put({list, error});
        });
        return awaited(*inbox);
    }
    ListResult<CARespBeSharedFile> receivedShares(const CAReqListBeSharedFile& request, bool includeFolder) {
        auto inbox = std::make_shared<Inbox<ListResult<CARespBeSharedFile>>>();
        CAListBeSharedFilesBlock().listBeSharedFilesApi(request, includeFolder,
                                                        [inbox](const auto& list, const auto& error) {
                                                            inbox->put({list, error});
                                                        });
        return awaited(*inbox);
    }
    BlockResult<CARespListFiles> sharedFolder(const CAReqListShareDirFile& request) {
        auto inbox = std::make_shared<Inbox<BlockResult<CARespListFiles>>>();
        CAListShareDirFilesBlock().listShareDirFilesApi(request, [inbox](auto list, const CloudAPIError& error) {
            inbox->put({list, error});
        });
        // The record in the result may be null, as it is for a refused folder; callers check it
        // before use.
        return awaited(*inbox);
    }
    // The received share "Trip" of the demo account.
    std::shared_ptr<CARespBeSharedFile> trip() {
        // Folders have to be included, since "Trip" is one and would be filtered out otherwise.
        const auto received = receivedShares({}, true);
        if (received.list)
            for (const auto& share : *received.list)
                if (share->fileName == "Trip") return share;
        ADD_FAILURE() << "no received share \"Trip\"";
        // An empty record and not null, so that callers can read its ids without a check; the
        // failure is already recorded at this point.
        return std::make_shared<CARespBeSharedFile>();
    }
    std::optional<std::string> sentParam(const char* name) {
        // Looks at the latest request the emulator received, so it must be called before the test
        // sends anything else. An absent parameter and the lack of any request both give nullopt.
        const auto request = emulator().lastRequest();
        return request ? request->param(name) : std::nullopt;
    }

private:
    template <class T>
    static T awaited(const Inbox<T>& inbox) {
        // Works for any answer type with an error member, which covers both ListResult and
        // BlockResult.
        if (inbox.waitFor(1)) return inbox.items().front();
        ADD_FAILURE() << "no answer";
        T none{};
        // The error is set explicitly, so a test that expects code 0 also fails on its own check
        // when no answer came.
        none.error = CloudAPIError::errorWithCode(CloudAPIError::kUnknown);
        return none;
    }
};

TEST_F(ShareListsE2ETest, SentSharesCarryTheirShareFields) {
    signIn();
    auto task = CloudAPI::instance().listShareFiles(true, recorder);
    ASSERT_TRUE(task);
    const auto heard = recorder->only();

    EXPECT_EQ(heard.callback, "listShareFileResponse");
    // The callback receives the very task that the call returned, so a caller can match an answer
    // to its request.
    EXPECT_EQ(heard.task, task.get());
    EXPECT_EQ(heard.error.code, 0);
    ASSERT_TRUE(heard.sent);
    // Newest share first (made together: the last made first).
    ASSERT_THAT(shareNamesOf(*heard.sent), ElementsAre("shopping-list.txt", "Photos", "welcome.txt"));

    // The positions follow from the order asserted above: index 1 is "Photos" and index 2 is
    // "welcome.txt".
    const CAResSendedFile& photos = *(*heard.sent)[1];
    EXPECT_FALSE(photos.isFile());
    // The public share has type 2 here, and the link share checked below has type 1.
    EXPECT_EQ(photos.shareType, 2);
    EXPECT_EQ(photos.activeState, 2);   // the answer's "status"
    EXPECT_EQ(photos.reviewStatus, 1);

    const CAResSendedFile& welcome = *(*heard.sent)[2];
    EXPECT_TRUE(welcome.isFile());
    EXPECT_EQ(welcome.fileSize, 23);   // "Welcome to CloudVelto.\n"
    EXPECT_EQ(welcome.shareType, 1);
    EXPECT_EQ(welcome.activeState, 1);
    EXPECT_GT(welcome.fileId, 0);
    EXPECT_GT(welcome.shareId, 0);
    // The share has an id of its own besides the file's id; the folder listing further down needs
    // both.
    EXPECT_NE(welcome.shareId, photos.shareId);
    EXPECT_TRUE(welcome.shareDate);
    EXPECT_TRUE(welcome.createDate);

    // The short form sends the icon option 13 and the flag, and no page.
    EXPECT_EQ(sentParam("iconOption"), "13");
    EXPECT_EQ(sentParam("includeFolder"), "1");
    // Absent and not empty: comparing with nullopt fails if the parameter was sent at all.
    EXPECT_EQ(sentParam("pageSize"), std::nullopt);
    EXPECT_EQ(sentParam("pageNum"), std::nullopt);
}

TEST_F(ShareListsE2ETest, SentListFollowsThePageAndTheFolderFlag) {
    signIn();
    struct Case {
        const char* name;
        CAReqListShareFile request;
        bool includeFolder;
        std::vector<std::string> shares;
        // Whether the two page parameters are expected in the request, which does not follow from
        // the request having a page size.
        bool pageSent;
    };
    // There are three shares. With a page size of 1, page 2 is the middle one, "Photos". With a
    // size of 5, page 3 would begin at the eleventh entry, so nothing is left. Page number 0 drops
    // the size of 20 as well, and the whole list comes back.
    const Case cases[] = {
        {"whole list", {}, true, {"shopping-list.txt", "Photos", "welcome.txt"}, false},
        {"files only", {}, false, {"shopping-list.txt", "welcome.txt"}, false},
        {"second page of one", {.pageNum = 2, .pageSize = 1}, true, {"Photos"}, true},
        {"page number 0 sends no page", {.pageNum = 0, .pageSize = 20}, true,
         {"shopping-list.txt", "Photos", "welcome.txt"}, false},
        {"beyond the last page", {.pageNum = 3, .pageSize = 5}, false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = sentShares(c.request, c.includeFolder);
        EXPECT_EQ(result.error.code, 0);
        // Fatal, because the list is dereferenced on the next line.
        ASSERT_TRUE(result.list);   // an answer without entries is an empty list, no error
        EXPECT_EQ(shareNamesOf(*result.list), c.shares);
        // The page size and the page number are sent together or not at all.
        EXPECT_EQ(sentParam("pageSize").has_value(), c.pageSent);
        EXPECT_EQ(sentParam("pageNum").has_value(), c.pageSent);
        EXPECT_EQ(sentParam("includeFolder"), c.includeFolder ? "1" : "0");
    }
}

TEST_F(ShareListsE2ETest, ReceivedSharesNameTheirOwner) {
    signIn();
    // Uses the delegate form, while the filtered list further down goes through the block form, so
    // both ways to this list are covered.
    CloudAPI::instance().listBeSharedFiles(true, recorder);
    const auto heard = recorder->only();
    EXPECT_EQ(heard.callback, "listBeSharedFileResponse");
    EXPECT_EQ(heard.error.code, 0);
    ASSERT_TRUE(heard.received);
    // A link share of the friend's is not received.
    ASSERT_THAT(shareNamesOf(*heard.received), ElementsAre("recipe.txt", "Trip"));
    for (const auto& share : *heard.received) {
        // Each received share names the account it came from, which a client needs to show who
        // shared it.
        EXPECT_EQ(share->ownerAccount, "friend");
        EXPECT_GT(share->shareId, 0);
        EXPECT_TRUE(share->shareDate);
    }
    EXPECT_TRUE((*heard.received)[0]->isFile());
    EXPECT_EQ((*heard.received)[0]->fileSize, 20);   // "Flour, water, salt.\n"
    EXPECT_FALSE((*heard.received)[1]->isFile());

    // Without folders "Trip" drops out and only the file is left.
    const auto files = receivedShares({}, false);
    ASSERT_TRUE(files.list);
    EXPECT_THAT(shareNamesOf(*files.list), ElementsAre("recipe.txt"));
    // The request was left at its defaults, so 0 is its own value; the short delegate form for
    // sent shares sends 13 instead.
    EXPECT_EQ(sentParam("iconOption"), "0");   // the block form sends the request's value
}

TEST_F(ShareListsE2ETest, SharedFolderEntriesAreMarkedWithTheShare) {
    signIn();
    const auto share = trip();
    CAReqListShareDirFile request;
    // Both ids are needed: the folder says what to list, and the share is what gives the caller
    // access to it.
    request.folderId = share->fileId;
    request.shareId = share->shareId;
    request.orderBy = "filename";
    const auto top = sharedFolder(request);
    EXPECT_EQ(top.error.code, 0);
    ASSERT_TRUE(top.record && top.record->fileList);
    ASSERT_THAT(shareNamesOf(*top.record->fileList), ElementsAre("Maps", "itinerary.txt"));
    // The entries belong to another account, so each one carries the id of the share through which
    // it can be fetched.
    for (const auto& entry : *top.record->fileList) EXPECT_EQ(entry->shareIdUserForDownload, share->shareId);
    EXPECT_EQ(emulator().lastRequest()->path, "/listShareFilesDir.action");
    // The direction is sent because an order was given; the delegate test below sets no order, and
    // there the parameter is absent.
    EXPECT_EQ(sentParam("descending"), "false");

    // A folder below the shared one is reached through the same share.
    request.folderId = (*top.record->fileList)[0]->fileId;
    // The request is used again with only the folder changed, so the id of the share on "Trip"
    // also opens "Maps" inside it.
    const auto maps = sharedFolder(request);
    EXPECT_EQ(maps.error.code, 0);
    ASSERT_TRUE(maps.record && maps.record->fileList);
    EXPECT_THAT(shareNamesOf(*maps.record->fileList), ElementsAre("route.txt"));
}

TEST_F(ShareListsE2ETest, SharedFolderDelegateFormHandsBackTheFolderAndContext) {
    signIn();
    const auto share = trip();
    CAReqListShareDirFile request;
    request.folderId = share->fileId;
    request.shareId = share->shareId;
    request.pageNum = 1;
    request.pageSize = 1;   // not sent: the list ends at the absent order
    // A value of 0 still counts as set: it appears in the context that the callback hands back.
    request.mediaType = 0;
    auto task = CloudAPI::instance().listShareDirFiles(request, recorder);
    const auto heard = recorder->only();

    EXPECT_EQ(heard.callback, "listFilesResponse");
    EXPECT_EQ(heard.task, task.get());
    EXPECT_EQ(heard.error.code, 0);
    EXPECT_EQ(heard.folderId, share->fileId);
    // The context holds the options that were really sent. The page size is missing although it
    // was set to 1, because no order was given and the options after that point are left out.
    EXPECT_EQ(heard.context, platform::Value(platform::Dictionary{{"pageNum", 1}, {"mediaType", 0}}));
    ASSERT_TRUE(heard.folder && heard.folder->fileList);
    // Both entries arrive in spite of the page size of 1, which confirms that the size never
    // reached the server.
    EXPECT_THAT(shareNamesOf(*heard.folder->fileList), ElementsAre("Maps", "itinerary.txt"));
    EXPECT_EQ(sentParam("pageNum"), "1");
    EXPECT_EQ(sentParam("descending"), std::nullopt);
    EXPECT_EQ(sentParam("pageSize"), std::nullopt);
}

TEST_F(ShareListsE2ETest, SharedFolderOutsideTheCallersSharesIsRefused) {
    signIn();
    const auto share = trip();
    // The caller's own shares supply a folder that exists but does not belong to "Trip".
    const auto sent = sentShares({}, true);
    ASSERT_TRUE(sent.list && sent.list->size() == 3);
    // Index 1 is "Photos" in the newest-first order; the size check above makes the access valid.
    const auto& photos = *(*sent.list)[1];
    struct Case {
        const char* name;
        std::int64_t folderId;
        std::int64_t shareId;
        std::int64_t code;
    };
    // In the second case both ids exist and the caller may use each of them, but the folder does
    // not lie in that share, so the folder is reported as not found. The third case pairs the same
    // folder with its own share and succeeds.
    const Case cases[] = {
        {"unknown share", share->fileId, 987654, 6025},                 // "ShareInfoNotFound"
        {"folder outside the share", photos.fileId, share->shareId, 1001},   // "FileNotFound"
        {"own share", photos.fileId, photos.shareId, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAReqListShareDirFile request;
        request.folderId = c.folderId;
        request.shareId = c.shareId;
        const auto result = sharedFolder(request);
        EXPECT_EQ(result.error.code, c.code);
        // A refusal must come without a record, and a success must bring one.
        EXPECT_EQ(result.record != nullptr, c.code == 0);
    }
}

TEST_F(ShareListsE2ETest, FailedListsDeliverNoList) {
    // Signed out: nothing is sent and every form hears 4001 without a list.
    CloudAPI::instance().listShareFiles(true, recorder);
    // This form takes a request object first; null stands for no request options. The call before
    // it uses the short form.
    CloudAPI::instance().listBeSharedFiles(nullptr, false, recorder);
    // Two requests share the recorder, so both answers are awaited here and their order is left
    // open.
    ASSERT_TRUE(recorder->heard.waitFor(2));
    for (const auto& heard : recorder->heard.items()) {
        SCOPED_TRACE(heard.callback);
        EXPECT_EQ(heard.error.code, CloudAPIError::kNotSignedIn);
        EXPECT_FALSE(heard.sent);
        EXPECT_FALSE(heard.received);
    }
    // The block form gives the same outcome as the delegate forms: the error and an absent list,
    // not an empty one.
    const auto sent = sentShares({}, true);
    EXPECT_EQ(sent.error.code, CloudAPIError::kNotSignedIn);
    EXPECT_FALSE(sent.list);
    // A count of 0 shows that the client itself refused the calls, for the delegate and block
    // forms alike.
    EXPECT_EQ(emulator().requestCount("/listShareFiles.action"), 0);
    EXPECT_EQ(emulator().requestCount("/listBeSharedFiles.action"), 0);
}

TEST(ShareRecordsTest, ArchivesKeepTheShareFields) {
    auto sent = std::make_shared<CAResSendedFile>();
    sent->fileId = 7;
    sent->md5 = "abc";
    sent->shareDate = platform::Date{2000};
    // Larger than a 32-bit integer can hold, so an archive that narrowed the id would be noticed.
    sent->shareId = 9876543210;
    sent->shareType = 3;
    sent->activeState = 2;
    sent->reviewStatus = 1;
    auto received = std::make_shared<CARespBeSharedFile>();
    received->fileId = 8;
    received->ownerAccount = "friend";
    received->owner = "Friend";
    received->fileDownloadUrl = "https://cloud.example/f";
    received->isFolder = true;
    received->shareId = 42;
    received->userInfo = std::make_shared<CARespFile>();   // attached, not archived

    // Both records go into one array, so reading them back also shows that each returns as its own
    // class.
    const auto bytes = platform::KeyedArchiver::archivedData(platform::Value(platform::Array{sent, received}));
    ASSERT_TRUE(bytes);
    const auto value = platform::KeyedUnarchiver::unarchive(*bytes);
    // Checks the value, its kind and the size in that order, because the lines below index the
    // array without further checks.
    ASSERT_TRUE(value && value->asArray() && value->asArray()->size() == 2);

    const auto readSent = (*value->asArray())[0].asObject<CAResSendedFile>();
    ASSERT_TRUE(readSent);
    EXPECT_EQ(readSent->fileId, 7);
    EXPECT_EQ(readSent->shareDate, platform::Date{2000});
    EXPECT_EQ(readSent->shareId, 9876543210);
    EXPECT_EQ(readSent->shareType, 3);
    EXPECT_EQ(readSent->activeState, 2);
    EXPECT_EQ(readSent->reviewStatus, 1);

    const auto readReceived = (*value->asArray())[1].asObject<CARespBeSharedFile>();
    ASSERT_TRUE(readReceived);
    EXPECT_EQ(readReceived->fileId, 8);
    EXPECT_EQ(readReceived->ownerAccount, "friend");
    EXPECT_EQ(readReceived->owner, "Friend");
    EXPECT_EQ(readReceived->fileDownloadUrl, "https://cloud.example/f");
    EXPECT_TRUE(readReceived->isFolder);
    EXPECT_EQ(readReceived->shareId, 42);
    // The date was never set on this record, so it must come back absent and not as some default
    // date.
    EXPECT_FALSE(readReceived->shareDate);
    // It was attached before archiving, so its absence shows that the archive leaves it out.
    EXPECT_FALSE(readReceived->userInfo);
}

TEST(ShareRecordsTest, SentShareIsNeverEqualToAFileRecordAndCopiesKeepTheirClass) {
    auto sent = std::make_shared<CAResSendedFile>();
    sent->fileId = 5;
    sent->shareId = 6;
    CARespFile plain;
    plain.fileId = 5;
    // The ids are both 5, so it is the class of the other record that makes them differ.
    EXPECT_FALSE(plain.isEqual(sent.get()));

    auto received = std::make_shared<CARespBeSharedFile>();
    received->fileId = 5;
    // A received share with the same id does count as equal to a plain file record, so the
    // exception holds for sent shares and not for every derived class.
    EXPECT_TRUE(plain.isEqual(received.get()));

    const auto copy = sent->copy();
    // The copy is handed out through the base type, so the cast is needed to show that the object
    // is still a sent share.
    ASSERT_TRUE(std::dynamic_pointer_cast<CAResSendedFile>(copy));
    EXPECT_EQ(copy->fileId, 5);
    // The source had shareId 6, while the copy has the default 0. Code that copies a sent share
    // and needs its share fields has to set them itself.
    EXPECT_EQ(std::dynamic_pointer_cast<CAResSendedFile>(copy)->shareId, 0);   // derived fields are not copied
}

}  // namespace
}  // namespace cloudtest
