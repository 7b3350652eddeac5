// Share operations, end to end against the emulator: links, sharing with people, cancelling,
// saving received shares, share details. The accounts "demo" and "friend" are seeded.
#include "e2e_fixture.h"
#include "CloudAPI/Classes/CloudAPIErrorCodes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAFileChangeTasks.h"
#include "CloudAPI/Classes/CARecycleBinTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CAShareTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"

namespace cloudtest {
namespace {

// Result codes compared with CloudAPIError::code in the tests below. Other codes used here, such
// as kFileNotFound and kFileAlreadyExists, are not defined in this block.
constexpr std::int64_t kNoSuchUser = 2006;
constexpr std::int64_t kVerificationCodeError = 2108;
constexpr std::int64_t kSpecialDirShareError = 6009;
constexpr std::int64_t kShareFileCreatePrivateError = 6016;
constexpr std::int64_t kShareInfoNotFound = 6025;

constexpr const char* kFriendLogin = "friend";
constexpr const char* kFriendEmail = "friend@cloudvelto.example";
// The number whose last text message holds the access key that openPrivateSpace() logs in with.
constexpr const char* kDemoMobile = "13800138000";

// What a share callback handed over.
struct Shared {
    // The callbacks fill this struct by position in a brace list, so the order of the fields must
    // stay as it is. A field that a callback has no value for gets 0 or nullptr: link is null for
    // everything but createShareLink, where fileId is 0.
    std::string callback;
    std::int64_t fileId = 0;
    std::shared_ptr<CARespShareLink> link;
    std::int32_t shareType = 0;
    CloudAPIError error;
};

// Funnels six kinds of delegate callbacks into one inbox in order of arrival. Nothing matches an
// answer to its request, so a test sends one request and calls next() once before sending another;
// a skipped next() would hand an old answer to a later check.
class ShareRecorder : public CADelegateCreateShareLink,
                      public CADelegateShareFile,
                      public CADelegateCancelShareFile,
                      public CADelegateBeSharedFileTransfer,
                      public CADelegateDeleteFile,
                      public CADelegateRestoreFileFromRecycleBin {
public:
    Inbox<Shared> heard;

    void createShareLinkResponse(CloudAPITask&, std::shared_ptr<CARespShareLink> shareLink, std::int32_t shareType,
                                 const CloudAPIError& error) override {
        heard.put({"createShareLink", 0, std::move(shareLink), shareType, error});
    }
    void shareFileResponse(CloudAPITask&, std::int64_t fileId, const CloudAPIError& error) override {
        heard.put({"shareFile", fileId, nullptr, 0, error});
    }
    void cancelShareFileResponse(CloudAPITask&, std::int64_t fileId, const CloudAPIError& error) override {
        heard.put({"cancelShareFile", fileId, nullptr, 0, error});
    }
    void tranShareFileResponse(CloudAPITask&, std::int64_t fileId, const CloudAPIError& error) override {
        heard.put({"tranShareFile", fileId, nullptr, 0, error});
    }
    void deleteFileResponse(CloudAPITask&, std::int64_t srcFileId, const CloudAPIError& error) override {
        heard.put({"deleteFile", srcFileId, nullptr, 0, error});
    }
    void restoreFileFromRecycleBinResponse(CloudAPITask&, std::int64_t srcFileId, std::int64_t,
                                           const CloudAPIError& error) override {
        heard.put({"restoreFile", srcFileId, nullptr, 0, error});
    }

    // Hands out the answers one by one. With seen_ at 0 it waits until one answer is there and
    // returns items[0]; the second call waits for two and returns items[1]. On a timeout it
    // records a failure, returns an empty Shared and leaves seen_ alone, so the position is not
    // lost.
    Shared next() {
        const std::size_t count = seen_ + 1;
        EXPECT_TRUE(heard.waitFor(count));
        // Works on one snapshot, so the size check and the index refer to the same list even if
        // another answer arrives meanwhile.
        const auto items = heard.items();
        return items.size() >= count ? items[seen_++] : Shared{};
    }

private:
    std::size_t seen_ = 0;
};

// Waits for the one value a block hands over.
template <class T>
T awaited(Inbox<T>& inbox) {
    // Looks at the first value alone, so it needs a new inbox for each request; a reused one would
    // give back the earlier answer. A timeout is a non-fatal failure and yields T{}, which is why
    // callers go on to assert what they got.
    EXPECT_TRUE(inbox.waitFor(1));
    return inbox.size() > 0 ? inbox.items().front() : T{};
}

class SharesE2ETest : public EmulatorTest {
protected:
    // Signs in after the base set-up, so each test begins in the session of the demo account.
    // Tests that switch to the friend come back with signIn().
    void SetUp() override {
        EmulatorTest::SetUp();
        signIn();
    }

    // Takes a session straight from the emulator and stores its key and secret in APIUtil, so
    // requests made afterwards go out as that account. Key and secret belong to one session and
    // are replaced together. A failed assertion leaves this function but not the calling test.
    void signInAs(const char* login) {
        const auto grant = emulator().openSession(login);
        ASSERT_TRUE(grant);
        APIUtil::setSessionKey(grant->sessionKey);
        APIUtil::setSessionSecret(grant->sessionSecret);
    }

    // Opens the private space with the texted access key.
    void openPrivateSpace() {
        const auto recorder = std::make_shared<Recorder>();
        CloudAPI::instance().getSafeAccessKey(recorder);
        // The key is texted in answer to this request, so the message can be read only after the
        // wait.
        ASSERT_TRUE(recorder->heard.waitFor(1));
        CloudAPI::instance().safeAccessKeyLogin(emulator().lastTextMessage(kDemoMobile), recorder);
        // The same recorder hears both answers, so the login's answer is the second one.
        ASSERT_TRUE(recorder->heard.waitFor(2));
        ASSERT_TRUE(recorder->last("safeAccessKeyLogin")->error.isSuccess());
    }

    // Looks in the space of whoever is signed in at the moment: the same kRootFolder gives the
    // demo account's files before signInAs() and the friend's after it. Returns the first entry
    // with exactly this name, or nullptr if there is none or no list came back.
    std::shared_ptr<CARespFile> entryNamed(std::int64_t folderId, const std::string& name) {
        const auto lister = std::make_shared<Recorder>();
        CloudAPI::instance().listFilesRecursive(folderId, 0, 0, lister);
        EXPECT_TRUE(lister->heard.waitFor(1));
        const auto list = std::dynamic_pointer_cast<CARespListFiles>(lister->last("listFilesResponse")->record);
        if (!list || !list->fileList) return nullptr;
        for (const auto& entry : *list->fileList)
            if (entry->fileName == name) return entry;
        return nullptr;
    }

    // The caller's sent shares, or the received ones, through the share-list blocks.
    CASendedFileList sentShares() {
        // The lambda holds a reference to this local inbox, and awaited() waits for the answer
        // before the inbox goes out of scope. An absent list becomes an empty one, so named() can
        // search the result without a check.
        Inbox<std::optional<CASendedFileList>> inbox;
        CAListShareFilesBlock().listShareFilesApi({}, true, [&inbox](const auto& list, const auto&) { inbox.put(list); });
        return awaited(inbox).value_or(CASendedFileList{});
    }
    CABeSharedFileList receivedShares() {
        Inbox<std::optional<CABeSharedFileList>> inbox;
        CAListBeSharedFilesBlock().listBeSharedFilesApi({}, true,
                                                        [&inbox](const auto& list, const auto&) { inbox.put(list); });
        return awaited(inbox).value_or(CABeSharedFileList{});
    }
    template <class List>
    static std::shared_ptr<typename List::value_type::element_type> named(const List& list, const std::string& name) {
        // Serves both list types: the return type is derived from the list's own shared_ptr
        // elements. The first match wins, and nullptr means the name is not listed.
        for (const auto& entry : list)
            if (entry->fileName == name) return entry;
        return nullptr;
    }

    // GoogleTest builds a new fixture for each test, so the recorder starts with an empty inbox
    // and its count at 0.
    std::shared_ptr<ShareRecorder> shares = std::make_shared<ShareRecorder>();
};

TEST_F(SharesE2ETest, LinkIsListedWithItsDetailsAndCancelledByItsId) {
    const auto notes = entryNamed(kRootFolder, "notes.md");
    ASSERT_TRUE(notes);
    CAReqShareLink request;
    request.fileId = notes->fileId;
    // Type 3 is the one whose link is expected to carry a four-digit access code; the later tests
    // need that code in order to save.
    request.shareType = 3;
    CloudAPI::instance().shareLinkFile(request, shares);
    const Shared created = shares->next();
    ASSERT_TRUE(created.error.isSuccess()) << created.error.code;
    EXPECT_EQ(created.shareType, 3);
    ASSERT_TRUE(created.link);
    const CARespShareLink link = *created.link;
    EXPECT_EQ(link.fileId, notes->fileId);
    EXPECT_THAT(link.url, ::testing::StartsWith("https://"));
    EXPECT_THAT(link.accessCode, ::testing::MatchesRegex("[0-9]{4}"));
    EXPECT_GT(link.shareId, 0);

    // Reads the share back through the list, which shows that the emulator stored it under the id
    // the callback reported.
    const auto sent = named(sentShares(), "notes.md");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->shareId, link.shareId);
    EXPECT_EQ(sent->shareType, 3);

    Inbox<std::shared_ptr<ShareFileDetails>> details;
    GetShareFileDetailsRequest detailsRequest;
    detailsRequest.shareId = link.shareId;
    CAGetShareFileDetailsBlock().getShareFileDetailsApi(
        detailsRequest, [&details](std::shared_ptr<ShareFileDetails> record) { details.put(std::move(record)); });
    const auto record = awaited(details);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->shareUrl, link.url);
    EXPECT_EQ(record->accessCode, link.accessCode);
    EXPECT_EQ(record->shareType, 3);
    // Nobody has saved from the link yet. The private link test sees this count become 1 after a
    // save.
    EXPECT_EQ(record->dumpCount, 0);
    ASSERT_TRUE(record->sharer);
    EXPECT_EQ(record->sharer->userAccount, kDemoLogin);
    EXPECT_FALSE(record->receiver);   // a link has no receiver

    // Named by its id the share's file is not known: the callback hands back 0.
    CloudAPI::instance().cancelShareFile(notes->fileId, link.shareId, shares);
    const Shared cancelled = shares->next();
    EXPECT_TRUE(cancelled.error.isSuccess()) << cancelled.error.code;
    EXPECT_EQ(cancelled.fileId, 0);
    EXPECT_FALSE(named(sentShares(), "notes.md"));
    // With 0 for the share id, the file id names the share. It was cancelled just above, so the
    // answer is kShareInfoNotFound, and this time the callback hands back the file id it was
    // given.
    CloudAPI::instance().cancelShareFile(notes->fileId, 0, shares);
    const Shared notShared = shares->next();
    EXPECT_EQ(notShared.error.code, kShareInfoNotFound);
    EXPECT_EQ(notShared.fileId, notes->fileId);
}

TEST_F(SharesE2ETest, RefusalsStillDeliverAnEmptyLinkRecord) {
    // Has to come before the lookup of diary.txt, which lists the private folder. It also means
    // the refusals below come with the private space already open.
    openPrivateSpace();
    const auto diary = entryNamed(kPrivateFolder, "diary.txt");
    ASSERT_TRUE(diary);
    struct Case {
        const char* name;
        std::int64_t fileId;
        std::int64_t code;
    };
    const Case cases[] = {
        {"the root", kRootFolder, kSpecialDirShareError},
        {"the private space", kPrivateFolder, kSpecialDirShareError},
        {"a file of the private space", diary->fileId, kShareFileCreatePrivateError},
        {"an unknown file", 987654321, kFileNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAReqShareLink request;
        request.fileId = c.fileId;
        request.shareType = 2;
        CloudAPI::instance().shareLinkFile(request, shares);
        const Shared refused = shares->next();
        EXPECT_EQ(refused.error.code, c.code);
        // Stops the test if the record is null, since the next lines dereference it. A refusal is
        // told by the error code and not by a null link: the record is there with id 0 and an
        // empty address, and the share type is that of the request.
        ASSERT_TRUE(refused.link);
        EXPECT_EQ(refused.link->shareId, 0);
        EXPECT_EQ(refused.link->url, "");
        EXPECT_EQ(refused.shareType, 2);
    }

    // Sharing with a number no user has.
    const auto notes = entryNamed(kRootFolder, "notes.md");
    ASSERT_TRUE(notes);
    // Phone numbers go in the second argument and e-mail addresses in the third; the one not used
    // is nullopt.
    CloudAPI::instance().shareFile(notes->fileId, std::vector<std::string>{"10000000000"}, std::nullopt, shares);
    const Shared unknown = shares->next();
    EXPECT_EQ(unknown.error.code, kNoSuchUser);
    EXPECT_EQ(unknown.error.localizedDescription(), "该号码尚未开通云盘");
    EXPECT_EQ(unknown.fileId, notes->fileId);
    EXPECT_FALSE(named(sentShares(), "notes.md"));
}

TEST_F(SharesE2ETest, FileSharedWithAPersonIsReceivedAndSavedIntoTheirSpace) {
    const auto notes = entryNamed(kRootFolder, "notes.md");
    ASSERT_TRUE(notes);
    CloudAPI::instance().shareFile(notes->fileId, std::nullopt, std::vector<std::string>{kFriendEmail}, shares);
    const Shared shared = shares->next();
    ASSERT_TRUE(shared.error.isSuccess()) << shared.error.code;
    EXPECT_EQ(shared.fileId, notes->fileId);

    // From here on the requests are the friend's, so the lists, Trip and the root folder below are
    // in the friend's space. The notes record was fetched as the owner and is kept for comparing
    // ids and md5 values.
    signInAs(kFriendLogin);
    const auto received = named(receivedShares(), "notes.md");
    ASSERT_TRUE(received);
    EXPECT_EQ(received->ownerAccount, kDemoLogin);

    Inbox<std::pair<std::shared_ptr<CARespBeSharedFile>, CloudAPIError>> detailInbox;
    GetBeShareFileDetailsRequest detailsRequest;
    detailsRequest.shareId = received->shareId;
    CAGetBeShareFileDetailsBlock().getBeShareFileDetailsApi(
        detailsRequest, [&detailInbox](std::shared_ptr<CARespBeSharedFile> record, const CloudAPIError& error) {
            detailInbox.put({std::move(record), error});
        });
    const auto [details, detailsError] = awaited(detailInbox);
    ASSERT_TRUE(detailsError.isSuccess()) << detailsError.code;
    ASSERT_TRUE(details);
    EXPECT_EQ(details->fileId, notes->fileId);
    EXPECT_EQ(details->fileName, "notes.md");
    EXPECT_EQ(details->md5, notes->md5);
    EXPECT_EQ(details->ownerAccount, kDemoLogin);
    EXPECT_FALSE(details->isFolder);
    EXPECT_TRUE(details->shareDate);

    const auto trip = entryNamed(kRootFolder, "Trip");
    ASSERT_TRUE(trip);
    CloudAPI::instance().tranBeSharedFilesInFolder(received->fileId, trip->fileId, shares);
    const Shared intoTrip = shares->next();
    ASSERT_TRUE(intoTrip.error.isSuccess()) << intoTrip.error.code;
    // A successful save hands back 0 and not the id of the copy, so the copy has to be looked up
    // by name. It has an id of its own but the same md5 as the original.
    EXPECT_EQ(intoTrip.fileId, 0);
    const auto copy = entryNamed(trip->fileId, "notes.md");
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->fileId, notes->fileId);
    EXPECT_EQ(copy->md5, notes->md5);

    // Without a folder the save goes to the root. The copy in Trip does not get in the way, as
    // names clash only within one folder; the same save repeated finds notes.md in the root and
    // gets kFileAlreadyExists.
    CloudAPI::instance().tranBeSharedFiles(received->fileId, shares);
    EXPECT_TRUE(shares->next().error.isSuccess());
    EXPECT_TRUE(entryNamed(kRootFolder, "notes.md"));
    CloudAPI::instance().tranBeSharedFiles(received->fileId, shares);
    EXPECT_EQ(shares->next().error.code, kFileAlreadyExists);

    // A file of the owner's that was not shared with the caller.
    const auto unshared = entryNamed(kRootFolder, "recipe.txt");   // the friend's own file
    ASSERT_TRUE(unshared);
    // The id belongs to an existing file, so the answer is that no such share was received, not
    // that the file is unknown.
    CloudAPI::instance().tranBeSharedFiles(unshared->fileId, shares);
    EXPECT_EQ(shares->next().error.code, kShareInfoNotFound);
}

TEST_F(SharesE2ETest, BatchSaveCopiesReceivedSharesIntoTheGivenFolderOrTheRoot) {
    // Here the demo account is the receiver: recipe.txt is among its received shares from the
    // start, so no sharing step is needed.
    const CABeSharedFileList mine = receivedShares();
    const auto recipe = named(mine, "recipe.txt");
    ASSERT_TRUE(recipe);
    const auto documents = entryNamed(kRootFolder, "Documents");
    ASSERT_TRUE(documents);

    const auto save = [](const BatchSaveFileRequest& request) {
        Inbox<CloudAPIError> inbox;
        CABatchSaveFileBlock().batchSaveFileApi(request, [&inbox](const CloudAPIError& error) { inbox.put(error); });
        return awaited(inbox);
    };
    BatchSaveFileRequest request;
    request.fileIdList = std::to_string(recipe->fileId);
    request.destParentFolderId = documents->fileId;
    EXPECT_TRUE(save(request).isSuccess());
    // Checked before the next lookup, because entryNamed() sends a request of its own and would
    // replace the last one. The same order is kept for destParentFolderId below.
    EXPECT_EQ(emulator().lastRequest()->param("fileIdList"), std::to_string(recipe->fileId));
    EXPECT_TRUE(entryNamed(documents->fileId, "recipe.txt"));

    // An unset folder is left out of the request altogether, and the file then lands in the root.
    request.destParentFolderId.reset();
    EXPECT_TRUE(save(request).isSuccess());
    EXPECT_FALSE(emulator().lastRequest()->param("destParentFolderId"));
    EXPECT_TRUE(entryNamed(kRootFolder, "recipe.txt"));

    request.fileIdList = std::to_string(documents->fileId);   // the caller's own folder: no received share
    EXPECT_EQ(save(request).code, kShareInfoNotFound);
}

// The link's own code, as its address carries it.
std::string verifyCodeOf(const CARespShareLink& link) {
    const auto at = link.url.find("verifyCode=");
    // Skips the 11 characters of "verifyCode=" and takes the rest of the address, so the code must
    // be its last parameter: an address ending in "verifyCode=ab12" gives "ab12". Without the
    // parameter the result is empty, which the private link test asserts against.
    return at == std::string::npos ? std::string() : link.url.substr(at + 11);
}

TEST_F(SharesE2ETest, PrivateLinkIsSavedOnlyWithItsVerifyCodeAndAccessCode) {
    const auto notes = entryNamed(kRootFolder, "notes.md");
    ASSERT_TRUE(notes);
    CAReqShareLink request;
    request.fileId = notes->fileId;
    request.shareType = 3;
    CloudAPI::instance().shareLinkFile(request, shares);
    const Shared created = shares->next();
    ASSERT_TRUE(created.error.isSuccess() && created.link);
    const CARespShareLink link = *created.link;
    const std::string verifyCode = verifyCodeOf(link);
    ASSERT_FALSE(verifyCode.empty()) << link.url;
    // Picks a code that is sure to differ from the real one, even when that happens to be "0000".
    const std::string wrongAccess = link.accessCode == "0000" ? "1111" : "0000";

    signInAs(kFriendLogin);
    // Collects the answers of every saveWith() call below. Each call waits for one more than are
    // already there and reads that entry, so the third call waits for three and returns heard[2].
    Inbox<std::pair<std::int64_t, CloudAPIError>> saves;
    // A blank code is not sent.
    const auto saveWith = [&](const std::optional<std::string>& verify, const std::optional<std::string>& accessCode) {
        // Counted before the request: its answer arrives on a queue thread, maybe at once.
        const std::size_t count = saves.size() + 1;
        CASaveShareFileBlock().saveShareFileApi({link.shareId, verify, accessCode},
                                                [&saves](std::int64_t folderId, const CloudAPIError& error) {
                                                    saves.put({folderId, error});
                                                });
        EXPECT_TRUE(saves.waitFor(count));
        const auto heard = saves.items();
        return heard.size() >= count ? heard[count - 1] : std::pair<std::int64_t, CloudAPIError>{};
    };

    // The id and the access code alone, as a guessed link would carry them, save nothing.
    EXPECT_EQ(saveWith(std::string("   "), link.accessCode).second.code, kVerificationCodeError);
    // A wrong verify code of the right length is answered as though the share did not exist, while
    // a blank verify code and a missing or wrong access code give kVerificationCodeError.
    EXPECT_EQ(saveWith(std::string(verifyCode.size(), 'a'), link.accessCode).second.code, kShareInfoNotFound);
    EXPECT_EQ(saveWith(verifyCode, std::nullopt).second.code, kVerificationCodeError);
    const auto wrong = saveWith(verifyCode, wrongAccess);
    EXPECT_EQ(wrong.second.code, kVerificationCodeError);
    EXPECT_EQ(wrong.first, 0);
    // Checked before the good save, so a file left by one of the refused attempts would show.
    EXPECT_FALSE(entryNamed(kRootFolder, "notes.md"));

    const auto saved = saveWith(verifyCode, link.accessCode);
    ASSERT_TRUE(saved.second.isSuccess()) << saved.second.code;
    // Into the folder of saved shares, made for the first save.
    const auto savedFolder = entryNamed(kRootFolder, "转存的文件");
    ASSERT_TRUE(savedFolder);
    EXPECT_EQ(saved.first, savedFolder->fileId);
    EXPECT_TRUE(entryNamed(savedFolder->fileId, "notes.md"));

    // The owner sees the save counted.
    signIn();
    Inbox<std::shared_ptr<ShareFileDetails>> details;
    GetShareFileDetailsRequest detailsRequest;
    detailsRequest.shareId = link.shareId;
    CAGetShareFileDetailsBlock().getShareFileDetailsApi(
        detailsRequest, [&details](std::shared_ptr<ShareFileDetails> record) { details.put(std::move(record)); });
    const auto record = awaited(details);
    ASSERT_TRUE(record);
    // Four attempts were refused and one succeeded, so refused ones do not count.
    EXPECT_EQ(record->dumpCount, 1);
}

TEST_F(SharesE2ETest, WrongAccessCodesAreLimitedAndShareIdsCannotBeCounted) {
    const auto notes = entryNamed(kRootFolder, "notes.md");
    const auto documents = entryNamed(kRootFolder, "Documents");
    ASSERT_TRUE(notes && documents);
    std::vector<CARespShareLink> links;
    // The order of the ids matters: links[0] is the link to notes.md, which the rest of the test
    // tries to save.
    for (const std::int64_t fileId : {notes->fileId, documents->fileId}) {
        CAReqShareLink request;
        request.fileId = fileId;
        request.shareType = 3;
        CloudAPI::instance().shareLinkFile(request, shares);
        const Shared created = shares->next();
        ASSERT_TRUE(created.error.isSuccess() && created.link) << created.error.code;
        links.push_back(*created.link);
    }
    // Ids far apart: one link tells nothing of the next.
    EXPECT_GT(links[1].shareId - links[0].shareId, 1000);

    const CARespShareLink& link = links[0];
    signInAs(kFriendLogin);
    const auto saveWith = [&](const std::string& accessCode) {
        Inbox<CloudAPIError> inbox;
        CASaveShareFileBlock().saveShareFileApi({link.shareId, verifyCodeOf(link), accessCode},
                                                [&inbox](std::int64_t, const CloudAPIError& error) { inbox.put(error); });
        return awaited(inbox);
    };
    const std::string wrong = link.accessCode == "0000" ? "1111" : "0000";
    // Five wrong codes, i from 0 to 4, each get the ordinary error. The sixth attempt carries the
    // right code and is refused all the same, so the limit comes before the code is accepted.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(saveWith(wrong).code, kVerificationCodeError) << i;
    const CloudAPIError limited = saveWith(link.accessCode);
    EXPECT_EQ(limited.code, cloudapi::kTooManyRequests);   // saying when to try again
    EXPECT_THAT(limited.localizedDescription(), ::testing::HasSubstr("分钟后再试"));
    // That folder is made by the first save, so its absence shows that not even the last attempt,
    // with the right code, saved anything.
    EXPECT_FALSE(entryNamed(kRootFolder, "转存的文件"));
}

TEST_F(SharesE2ETest, MovingAFileIntoThePrivateSpaceEndsItsShares) {
    const auto notes = entryNamed(kRootFolder, "notes.md");
    ASSERT_TRUE(notes);
    CAReqShareLink request;
    request.fileId = notes->fileId;
    request.shareType = 1;
    CloudAPI::instance().shareLinkFile(request, shares);
    const Shared created = shares->next();
    ASSERT_TRUE(created.error.isSuccess() && created.link);
    const CARespShareLink link = *created.link;
    // The file now has a link and a share with a person, and the move has to end both.
    CloudAPI::instance().shareFile(notes->fileId, std::nullopt, std::vector<std::string>{kFriendEmail}, shares);
    ASSERT_TRUE(shares->next().error.isSuccess());
    signInAs(kFriendLogin);
    // Fetched while the share still exists. After the move the friend's list no longer has it, and
    // the file id is needed to try the save again.
    const auto received = named(receivedShares(), "notes.md");
    ASSERT_TRUE(received);

    signIn();
    // Follows signIn(), so that the private space is open in the owner's session when the file is
    // moved there.
    openPrivateSpace();
    Inbox<CloudAPIError> moved;
    CAMoveFileBlock().moveFileApi({notes->fileId, std::nullopt, kPrivateFolder},
                                  [&moved](std::shared_ptr<CARespFile>, const CloudAPIError& error) { moved.put(error); });
    ASSERT_TRUE(awaited(moved).isSuccess());
    EXPECT_FALSE(named(sentShares(), "notes.md")) << "the owner sees the shares gone from My shares";

    signInAs(kFriendLogin);
    EXPECT_FALSE(named(receivedShares(), "notes.md"));
    CloudAPI::instance().tranBeSharedFiles(received->fileId, shares);
    EXPECT_EQ(shares->next().error.code, kShareInfoNotFound);
    Inbox<CloudAPIError> saved;
    // Uses the address data kept from before the move: a link that was handed out earlier must
    // stop working too. Type 1 is saved here without an access code.
    CASaveShareFileBlock().saveShareFileApi({link.shareId, verifyCodeOf(link), std::nullopt},
                                            [&saved](std::int64_t, const CloudAPIError& error) { saved.put(error); });
    EXPECT_EQ(awaited(saved).code, kShareInfoNotFound);
    EXPECT_FALSE(entryNamed(kRootFolder, "转存的文件"));
}

TEST_F(SharesE2ETest, ShareWaitingForActivationIsActivatedByItsOwner) {
    // Read as the owner, before the switch, since the friend's attempt needs the id of a share
    // that is not the friend's. Photos is in the list from the start with activeState 2.
    const auto photos = named(sentShares(), "Photos");
    ASSERT_TRUE(photos);
    ASSERT_EQ(photos->activeState, 2);

    // Both attempts report here, so the second wait is for two answers. Waiting after each request
    // keeps the friend's answer at index 0 and the owner's at index 1.
    Inbox<CloudAPIError> heard;
    const auto hear = [&heard](const CloudAPIError& error) { heard.put(error); };
    signInAs(kFriendLogin);   // not the owner's
    CAActiveShareBlock().activeShareApi({photos->shareId}, hear);
    ASSERT_TRUE(heard.waitFor(1));
    EXPECT_EQ(heard.items()[0].code, kShareInfoNotFound);

    signIn();
    CAActiveShareBlock().activeShareApi({photos->shareId}, hear);
    ASSERT_TRUE(heard.waitFor(2));
    EXPECT_TRUE(heard.items()[1].isSuccess()) << heard.items()[1].code;
    // Lists again, because the photos record still holds the state from before the activation.
    EXPECT_EQ(named(sentShares(), "Photos")->activeState, 1);
}

TEST_F(SharesE2ETest, DeletedFileLeavesTheShareListsUntilRestored) {
    const auto notes = entryNamed(kRootFolder, "notes.md");
    ASSERT_TRUE(notes);
    CloudAPI::instance().shareFile(notes->fileId, std::nullopt, std::vector<std::string>{kFriendEmail}, shares);
    ASSERT_TRUE(shares->next().error.isSuccess());
    CloudAPI::instance().deleteFile(notes->fileId, shares);
    ASSERT_TRUE(shares->next().error.isSuccess());
    // Deleting hides the share from both sides without ending it, unlike a move into the private
    // space.
    EXPECT_FALSE(named(sentShares(), "notes.md"));
    signInAs(kFriendLogin);
    EXPECT_FALSE(named(receivedShares(), "notes.md"));

    signIn();
    // The file keeps its id in the recycle bin, so the one from before the deletion still names
    // it.
    CloudAPI::instance().restoreFileFromRecycleBin(notes->fileId, -1, shares);
    ASSERT_TRUE(shares->next().error.isSuccess());
    // The file is not shared a second time after the restore, so finding it in both lists shows
    // that the first share came back with it.
    EXPECT_TRUE(named(sentShares(), "notes.md"));
    signInAs(kFriendLogin);
    EXPECT_TRUE(named(receivedShares(), "notes.md"));
}

}  // namespace
}  // namespace cloudtest
