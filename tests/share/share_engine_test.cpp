// The share engine against the emulator: links of each type and their notifications, direct shares
// of cloud files to numbers, and the queue of shares that wait for an upload into a group.
#include <fstream>
#include <random>

#include "platform/foundation/notification_center.h"
#include "share/ShareObject.h"
#include "share_flow_support.h"
#include "storage/FileSystemHelperNotifications.h"
#include "support/work_under_way.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadObject.h"

namespace sharetest {
namespace {

// The link notifications posted while it lives.
struct LinkNotes {
    // One list takes the notes of all four names, so an index into it is the order in which links
    // were answered, whatever their type. The handlers capture this, so the object must stay where
    // it was built.
    LinkNotes() {
        for (const char* name : {ExtractShareNofitication, PUBLICShareNofitication, AccessShareNofitication, SocialShareNofitication})
            tokens.push_back(platform::NotificationCenter::defaultCenter().observe(
                name, nullptr, [this](const platform::Notification& note) {
                    // A note may be posted on another thread than the one the test reads from, so
                    // both sides take the lock.
                    std::lock_guard lock(mutex);
                    heard.push_back(note);
                }));
    }
    // Returns a copy made under the lock, so the caller can index it without holding anything. Two
    // calls are two snapshots: let the engine settle before comparing a size from one with an
    // element from another.
    std::vector<platform::Notification> all() {
        std::lock_guard lock(mutex);
        return heard;
    }
    std::mutex mutex;
    std::vector<platform::Notification> heard;
    // Declared last and so destroyed first: the observers' tokens go while the list and the mutex
    // their handlers use still exist.
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> tokens;
};

// The code inside the note's error object, or -1 when the entry is missing or of another type.
// Expecting 0 therefore also proves that the note carried an error object.
std::int64_t errorCodeOf(const platform::Notification& note) {
    const auto* error = note.userInfo.find("error");
    const auto object = error ? error->asObject<FSMErrorObject>() : nullptr;
    return object ? object->error.code : -1;
}

// Fills in the content and the type alone. The targets (numbers or a group) and hasSetInfo are
// left to the caller, and the queue test uses such a bare share on purpose.
std::shared_ptr<ShareObject> shareOf(std::shared_ptr<platform::Object> content, std::int64_t type) {
    auto share = std::make_shared<ShareObject>();
    share->contentObj = std::move(content);
    share->ShareType = type;
    return share;
}

class ShareEngineTest : public ShareFlowFixture {};

// Both links are made under one LinkNotes and one reward count, so the second half checks what the
// extract link adds to the first: one more note and no reward.
TEST_F(ShareEngineTest, LinksAnnounceTheirTypeWithTheFileAndOnlyThePublicLinkAsksForTheReward) {
    const auto file = rootEntry("doc.txt");
    ASSERT_TRUE(file);
    LinkNotes notes;
    ShareManager::instance().shareLinkFile(file->fileId, 2);
    settle();
    const auto request = server().lastRequest("/createShareLink.action");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->param("fileId"), std::to_string(file->fileId));
    EXPECT_EQ(request->param("shareType"), "2");
    ASSERT_EQ(notes.all().size(), 1u);
    // Copied, not bound by reference: all() returns a temporary list that is gone at the end of
    // this line.
    const auto publicLink = notes.all()[0];
    EXPECT_EQ(publicLink.name, PUBLICShareNofitication);
    EXPECT_EQ(errorCodeOf(publicLink), 0);
    EXPECT_EQ(publicLink.userInfo.at(kShareLinkFileIdKey).toInt(), file->fileId);
    // The link is the form the scanner reads back into a save.
    EXPECT_NE(publicLink.userInfo.at("url").toText().find("/share.action?id="), std::string::npos);
    EXPECT_NE(publicLink.userInfo.at("url").toText().find("&verifyCode="), std::string::npos);
    EXPECT_FALSE(publicLink.userInfo.find("accessUrl"));
    // SetUp cleared the count, so this 1 comes from the public link.
    EXPECT_EQ(rewards(), 1u);

    ShareManager::instance().shareLinkFile(file->fileId, 1);
    settle();
    ASSERT_EQ(notes.all().size(), 2u);
    const auto extract = notes.all()[1];
    EXPECT_EQ(extract.name, ExtractShareNofitication);
    for (const char* key : {"url", "accessUrl", "accessCode", "error", kShareLinkFileIdKey})
        EXPECT_TRUE(extract.userInfo.find(key)) << key;
    // The extract link carries its address under both keys, while the public link above has no
    // accessUrl.
    EXPECT_EQ(extract.userInfo.at("accessUrl").toText(), extract.userInfo.at("url").toText());
    EXPECT_EQ(rewards(), 1u);
}

TEST_F(ShareEngineTest, AFailedLinkShowsItsToastAndIsAnnouncedWithItsError) {
    const auto file = rootEntry("doc.txt");
    ASSERT_TRUE(file);
    const struct {
        const char* refusal;
        const char* toast;
    } cases[] = {{"ShareOverLimitedNumber", "您今天分享的次数已达上限"},
                 {"FileAlreadyExists", "分享文件已存在"},
                 {"ShareAuditNo", "分享失败"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        // A fresh listener for each case, so the size of 1 below counts this case's note and not
        // those of earlier rounds.
        LinkNotes notes;
        // Armed for one request before the link is asked for, so the refusal is used up within its
        // own round.
        server().failNextRequests("/createShareLink.action", 1, c.refusal);
        ShareManager::instance().shareLinkFile(file->fileId, 2);
        settle();
        ui.advance(0.1);
        EXPECT_TRUE(toastShows(c.toast));
        ASSERT_EQ(notes.all().size(), 1u);
        // The expected code is looked up from the refusal's name, so the table needs no numbers of
        // its own.
        EXPECT_EQ(errorCodeOf(notes.all()[0]), CloudAPIError::codeForName(c.refusal));
        EXPECT_FALSE(notes.all()[0].userInfo.find("url"));
        EXPECT_EQ(rewards(), 0u);
        // Gives this toast time to leave before the next case looks for its own.
        ui.advance(3);
    }
}

TEST_F(ShareEngineTest, ACloudFileGoesToTwoNumbersInOneRequestWithoutReward) {
    const auto file = rootEntry("doc.txt");
    ASSERT_TRUE(file);
    auto share = shareOf(file, ShareObject::kToMobiles);
    // Two numbers must travel as one field joined by a bar. Both belong to seeded accounts.
    share->shareMobileList = std::vector<std::string>{"13800000000", "13900000000"};
    share->hasSetInfo = true;
    // The answer waits until the wait toast has been seen: the answer's toast takes its place.
    server().holdAnswers("/shareFile.action", true);
    ShareManager::instance().excuteSpecifyAction(share);
    ui.advance(0.1);
    EXPECT_TRUE(toastShows("正在处理"));
    // The request must have reached the service before the hold is lifted, or there would be
    // nothing to release.
    ASSERT_TRUE(runMainUntil([&] { return server().heldRequests("/shareFile.action").size() == 1; }));
    // The hold ends before the waiting request is released, so the second send further down is
    // answered without one.
    server().holdAnswers("/shareFile.action", false);
    server().releaseHeldRequests();
    settle();
    ui.advance(0.1);
    const auto sent = requests("/shareFile.action");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(lastField("/shareFile.action", "fileId"), std::to_string(file->fileId));
    EXPECT_EQ(lastField("/shareFile.action", "shareMobile"), "13800000000|13900000000");
    // lastField gives an empty optional for a missing parameter, so this asks that the field be
    // sent, though empty.
    EXPECT_EQ(lastField("/shareFile.action", "shareEmail"), "");
    EXPECT_TRUE(toastShows("分享成功"));
    EXPECT_EQ(rewards(), 0u);
    // The content is already in the cloud, so the share leaves nothing behind in the waiting
    // queue.
    EXPECT_TRUE(ShareManager::instance().objectArr().empty());
    ui.advance(3);

    server().failNextRequests("/shareFile.action", 1, "FileAlreadyExists");
    ShareManager::instance().excuteSpecifyAction(share);
    settle();
    ui.advance(1.1);
    EXPECT_TRUE(toastShows("分享文件已存在"));
}

class ShareQueueTest : public ShareFlowFixture {
protected:
    // The order matters: stop the uploads, wait for running work to end, drop the manager, then
    // let the base fixture tear down what they used. The test without a manager leaves the pointer
    // null, hence the check.
    void TearDown() override {
        if (uploads) uploads->resetAll();
        // EXPECT, not ASSERT: an ASSERT would return here and skip the rest of the teardown.
        EXPECT_TRUE(testsupport::waitForWorkToEnd());
        uploads.reset();
        ShareFlowFixture::TearDown();
    }

    // Uploads 2048 bytes into the root folder (-11). The stream is a temporary, so the file is
    // closed before the manager reads it. A second call would replace the manager of the first.
    std::shared_ptr<UploadObject> startUpload(const std::string& name) {
        const std::string path = sandbox->home() + "/Documents/" + name;
        std::ofstream(path, std::ios::binary) << std::string(2048, 'x');
        uploads = std::make_shared<UploadManager>();
        uploads->reloadUploadList();
        return uploads->UploadFile("file://" + path, -11, nullptr);
    }

    // Tries up to 400 rounds, moving the clock by 0.5 in each, 200 in all. It looks for exactly
    // this state: a task that ends in another one uses up the rounds and gives false.
    bool waitForState(const std::shared_ptr<UploadObject>& task, int state) {
        for (int i = 0; i < 400 && task->state() != state; ++i) {
            advanceAndRun(0.5);
            runMainUntil([&] { return task->state() == state; }, 0.05);
        }
        return task->state() == state;
    }

    // A share that is ready to send: unlike the bare one from shareOf, it has its group and
    // hasSetInfo.
    static std::shared_ptr<ShareObject> groupShare(const std::shared_ptr<UploadObject>& task, std::int64_t group) {
        auto share = shareOf(task, ShareObject::kToGroupSpace);
        share->spaceId = group;
        share->hasSetInfo = true;
        return share;
    }

    std::shared_ptr<UploadManager> uploads;
};

TEST_F(ShareQueueTest, SharesOfARunningUploadWaitAndGoIntoEachGroupOnceItFinishes) {
    const std::int64_t first = makeGroup("Family");
    const std::int64_t second = makeGroup("Work");
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    const auto task = startUpload("a.jpg");
    ASSERT_TRUE(task);
    // The premise of the test: with the cloud file already there, the shares would have no reason
    // to wait.
    ASSERT_FALSE(task->finishedFile());
    auto& manager = ShareManager::instance();

    // A share without targets waits too, but is never sent.
    manager.excuteSpecifyAction(shareOf(task, ShareObject::kToGroupSpace));
    manager.excuteSpecifyAction(groupShare(task, first));
    ui.advance(0.1);
    EXPECT_TRUE(toastShows("上传完成后会自动进行分享"));
    // A second group for the same upload joins the queue.
    manager.excuteSpecifyAction(groupShare(task, second));
    // The bare share and the two groups: 3 waiting, of which 2 are sent below.
    EXPECT_EQ(manager.objectArr().size(), 3u);
    EXPECT_TRUE(requests("/transGroupSpaceFile.action").empty());

    ASSERT_TRUE(waitForState(task, UploadObject::Finished));
    settle();
    ui.advance(0.1);
    ASSERT_TRUE(task->finishedFile());
    const auto sent = requests("/transGroupSpaceFile.action");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(lastField("/transGroupSpaceFile.action", "fileId"), std::to_string(task->finishedFile()->fileId));
    // Read from the service's store, so the file has really arrived in the group and was not just
    // reported as sent.
    EXPECT_EQ(groupFileNames(first), (std::vector<std::string>{"a.jpg"}));
    EXPECT_EQ(groupFileNames(second), (std::vector<std::string>{"a.jpg"}));
    EXPECT_TRUE(toastShows("分享成功"));
    EXPECT_EQ(rewards(), 2u);
    // Each share was sent once and left the queue: a repeated report sends nothing more.
    EXPECT_TRUE(manager.objectArr().empty());
    platform::NotificationCenter::defaultCenter().post(UMUploadStateChangedNotification, task.get(),
                                                       {{UMUploadStateKey, platform::Value(1)}});
    settle();
    EXPECT_EQ(requests("/transGroupSpaceFile.action").size(), 2u);
}

// The tasks are built without a manager, so no upload runs and the posts below are the sole
// reports of their state.
TEST_F(ShareQueueTest, AFailedUploadNamesItselfAndKeepsItsSharesUntilTheQueueIsEmptied) {
    const auto task = UploadObject::initWithURL("file:///nowhere/a.jpg", -11, nullptr);
    const auto unrelated = UploadObject::initWithURL("file:///nowhere/b.jpg", -11, nullptr);
    auto& manager = ShareManager::instance();
    manager.excuteSpecifyAction(groupShare(task, 5));
    ui.advance(1.5);
    // Posts with the task as the sender, which is how the engine can tell whose upload is meant.
    // The state travels in the note; the helper does not change the task itself.
    const auto post = [](const std::shared_ptr<UploadObject>& which, int state) {
        platform::NotificationCenter::defaultCenter().post(UMUploadStateChangedNotification, which.get(),
                                                           {{UMUploadStateKey, platform::Value(state)}});
    };
    post(unrelated, UploadObject::Failed);
    ui.advance(0.1);
    EXPECT_FALSE(toastShows("\"b.jpg\"上传出错"));
    post(task, UploadObject::Failed);
    ui.advance(0.1);
    EXPECT_TRUE(toastShows("\"a.jpg\"上传出错"));
    // A failure does not drop the share, so it is still there to be sent if the upload finishes
    // later.
    EXPECT_EQ(manager.objectArr().size(), 1u);

    manager.removeAllObjects();
    // The same report that sends waiting shares in the test above finds an empty queue here.
    post(task, UploadObject::Finished);
    settle();
    EXPECT_TRUE(requests("/transGroupSpaceFile.action").empty());
}

}  // namespace
}  // namespace sharetest
