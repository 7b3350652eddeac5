// The counts of unseen finished transfers, raised by the hub's finish notifications (posted here on
// a thread of their own, as the hub's worker does), and the badge view.
#include <gtest/gtest.h>

#include <thread>

#include "CloudAPI/Classes/CARespFile.h"
#include "account/UserManagerNotifications.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "support/clock_fixture.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/hub/TransferListManager.h"
#include "transfer/screens/TransferFinishTipsView.h"
#include "transfer/screens/TransferTips.h"

namespace {

// The counter under test is a process-wide singleton, so the fixture zeroes both counts before and
// after a test. The observer's blocks append what they are told to the two vectors, so comparing a
// vector checks the values, their order and how often a block was called.
class TransferTipsTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        TransferTips::instance().clearUncheckedUploadedCount();
        TransferTips::instance().clearUncheckedDownloadedCount();
        // Registered after the clears, so zeroing a count left by an earlier test is not recorded.
        // The download block comes first and the upload block second; both take the same type, so
        // swapping them would still compile.
        observer_ = TransferTips::instance().getTransferFinishedTipDownloadedChangeBlock(
            [this](std::uint64_t count) { downloaded.push_back(count); },
            [this](std::uint64_t count) { uploaded.push_back(count); });
    }
    void TearDown() override {
        // Dropped before the clears, so that zeroing a non-zero count is not reported to blocks
        // that hold `this`.
        observer_.reset();
        TransferTips::instance().clearUncheckedUploadedCount();
        TransferTips::instance().clearUncheckedDownloadedCount();
        ClockFixture::TearDown();
    }

    // Posts as the hub does, from another thread, and lets the counter's main-thread work run.
    void finish(const char* name, const char* key, platform::Value task) {
        // The join keeps the by-reference captures valid, and it ensures the post has returned
        // before the main loop is drained; otherwise the loop could go idle before there was work
        // for it.
        std::thread([&] {
            platform::NotificationCenter::defaultCenter().post(name, nullptr, {{key, task}});
        }).join();
        platform::RunLoop::main().runUntilIdle();
    }
    // Two calls with the same id give two task objects for one file, which is what the counting by
    // file needs.
    static std::shared_ptr<DownloadObject> downloadOf(std::int64_t fileId) {
        CARespFile file;
        file.fileId = fileId;
        file.fileName = "f" + std::to_string(fileId) + ".bin";
        return DownloadObject::initWithFile(file, {});
    }

    std::vector<std::uint64_t> uploaded, downloaded;
    std::shared_ptr<TransferFinishedTips> observer_;
};

TEST_F(TransferTipsTest, CountsEachUploadTaskAndEachDownloadedFileOnce) {
    const auto a = UploadObject::initWithURL("file:///tmp/a.txt", -11, nullptr);
    const auto b = UploadObject::initWithURL("file:///tmp/b.txt", -11, nullptr);
    const auto c = UploadObject::initWithURL("file:///tmp/c.txt", -11, nullptr);
    // Four posts, three tasks: the second post of `a` neither raises the count nor calls the
    // block, so the calls are 1, 2, 3 and not 1, 2, 2, 3.
    for (const auto& task : {a, b, a, c}) finish(TMUploadFinishNotification, TMUploadTaskKey, task);
    EXPECT_EQ(TransferTips::instance().uncheckedUploadedCount().value(), 3u);
    EXPECT_EQ(uploaded, (std::vector<std::uint64_t>{1, 2, 3}));

    finish(TMDownloadFinishNotification, TMDownloadTaskKey, downloadOf(5));
    finish(TMDownloadFinishNotification, TMDownloadTaskKey, downloadOf(5));   // another task, same file
    EXPECT_EQ(observer_->uncheckedDownloadedCount(), 1u);
    EXPECT_EQ(downloaded, (std::vector<std::uint64_t>{1}));

    // Looked at: 0, and the same upload counts again afterwards.
    observer_->checkUploadFinished();
    finish(TMUploadFinishNotification, TMUploadTaskKey, a);
    // The 0 comes from checkUploadFinished, and the last 1 from `a`, which that check made
    // countable again.
    EXPECT_EQ(uploaded, (std::vector<std::uint64_t>{1, 2, 3, 0, 1}));
}

TEST_F(TransferTipsTest, ClearingZeroIsSilentAndSignOutZeroesBoth) {
    // SetUp left both counts at 0, so neither clear changes anything and the vectors must stay
    // empty.
    TransferTips::instance().clearUncheckedUploadedCount();
    observer_->checkDownloadFinished();
    EXPECT_TRUE(uploaded.empty());
    EXPECT_TRUE(downloaded.empty());
    // There is no upload-only observer to be had here: the call returns null, unlike its download
    // counterpart below.
    EXPECT_EQ(TransferTips::instance().getUploadFinishedTips([](std::uint64_t) {}), nullptr);

    std::vector<std::uint64_t> downloadOnly;
    // Declared after the vector its block refers to, so it is destroyed before that vector.
    const auto tips = TransferTips::instance().getDownloadFinishedTips([&](std::uint64_t n) { downloadOnly.push_back(n); });
    finish(TMUploadFinishNotification, TMUploadTaskKey, UploadObject::initWithURL("file:///tmp/d.txt", -11, nullptr));
    finish(TMDownloadFinishNotification, TMDownloadTaskKey, downloadOf(8));
    std::thread([] { platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification); }).join();
    platform::RunLoop::main().runUntilIdle();
    // Each list holds a 1 from its finish and a 0 from the sign-out; the download count reaches
    // both observers.
    EXPECT_EQ(uploaded, (std::vector<std::uint64_t>{1, 0}));
    EXPECT_EQ(downloaded, (std::vector<std::uint64_t>{1, 0}));
    EXPECT_EQ(downloadOnly, (std::vector<std::uint64_t>{1, 0}));

    // The download-only observer zeroes the count but the counted file stays counted.
    finish(TMDownloadFinishNotification, TMDownloadTaskKey, downloadOf(9));
    tips->checkDownloadFinished();
    finish(TMDownloadFinishNotification, TMDownloadTaskKey, downloadOf(9));
    // The second task for file 9 adds nothing to the 0 set by the check, whereas the upload looked
    // at in the previous test counted again.
    EXPECT_EQ(tips->uncheckedDownloadedCount(), 0u);
}

TEST(TransferFinishTipsViewTest, ShowsTheNumberUpTo99AndThen99Plus) {
    const auto badge = TransferFinishTipsView::loadFromNib();
    ASSERT_TRUE(badge && badge->numLabel && badge->iconView);
    struct Case {
        std::uint64_t count;
        bool hidden;
        const char* text;
        double imageWidth;   // "numbg_finished" 18, "numbg_finished_l" 30
    };
    // One badge goes through the cases in order, and the last depends on the one before: a count
    // of 0 hides the badge but leaves the "99+" and the wide image set by 100. The pair 99 and 100
    // marks the limit.
    for (const Case& c : {Case{1, false, "1", 18}, Case{99, false, "99", 18}, Case{100, false, "99+", 30},
                          Case{0, true, "99+", 30}}) {
        badge->refreshFinishedNum(c.count);
        EXPECT_EQ(badge->isHidden(), c.hidden) << c.count;
        EXPECT_EQ(badge->numLabel->text(), c.text) << c.count;
        EXPECT_EQ(badge->iconView->image().size().width, c.imageWidth) << c.count;
    }
}

}  // namespace
