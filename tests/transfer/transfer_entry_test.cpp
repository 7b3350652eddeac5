// The phone's transfer entry: the badge styles and texts, the list of buttons on screen, the count
// chain from a hub event to every badge, and the status-bar messages the events call for.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"
#include "support/clock_fixture.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/hub/TransferListManager.h"
#include "discovery/AppMessageManager.h"
#include "transfer/screens/TransferControl.h"
#include "transfer/screens/TransferEntranceView.h"
#include "transfer/screens/TransferNumView.h"

namespace {

// An upload task in a chosen state.
class EntryTestUpload : public UploadObject {
public:
    using UploadObject::setState;
};

// Tests share the TransferControl_iphone singleton, which keeps the entries that are on screen.
// Placing an entry in `host` is what registers it, and TearDown undoes that state for the next
// test.
class TransferEntryTest : public testsupport::ClockFixture {
protected:
    void TearDown() override {
        // The host and the entries in it go first, then the singleton's own state. An entry left
        // over would break tests that expect no target, or exactly one kept entry, at a given
        // point.
        host.reset();
        TransferControl_iphone::instance().resetEntrance();
        ClockFixture::TearDown();
    }

    // Creating an entry does not make the control keep it; adding it to the host does.
    std::shared_ptr<TransferEntranceView> placedEntry() {
        auto entry = TransferControl_iphone::instance().createTransferEntranceView();
        host->addSubview(entry);
        return entry;
    }

    // Posted from a thread of its own, as the hub's worker posts.
    static void postFromWorker(const char* name, platform::Dictionary info) {
        // On return the post has been made, but main-thread work it caused may still be waiting,
        // which is why callers follow with runMainUntil.
        std::thread([name, info = std::move(info)] {
            platform::NotificationCenter::defaultCenter().post(name, nullptr, info);
        }).join();
    }

    // GoogleTest builds a new fixture object for each test, so each starts with an empty host.
    std::shared_ptr<platform::ui::View> host = std::make_shared<platform::ui::View>(platform::Rect(0, 0, 320, 64));
};

TEST_F(TransferEntryTest, BadgeStyleTextAndImageFollowTheCounts) {
    struct Case {
        std::int64_t t, e, p, n;
        bool shown;
        const char* text;
        const char* image;
    };
    // Errors decide the image first: 1 error among 1234 gives the "err" one. Without errors, 5
    // paused of 5 gives "pause", while 3 of 12 stays "trans"; 0 paused of 0 is also "trans". The
    // text follows n, up to "999+". Errors alone keep the badge up, so 2 errors with n = 0 show
    // "0".
    const Case cases[] = {
        {5, 0, 5, 5, true, "5", "numbg_pause.png"},
        {0, 0, 0, 120, true, "120", "num999bg_trans_l.png"},
        {1234, 1, 0, 1234, true, "999+", "num999bg_err_l.png"},
        {12, 0, 3, 12, true, "12", "numbg_trans_l.png"},
        {0, 2, 0, 0, true, "0", "numbg_err.png"},
        {0, 0, 0, 0, false, "", ""},
    };
    // Reused for all rows, so each call must replace what the last one set; the final row also
    // expects the image name to be emptied.
    TransferEntranceView entry;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " shown " + std::to_string(c.shown));
        entry.setTransferingCount(c.t, c.e, c.p, c.n);
        EXPECT_EQ(!entry.numContainer->isHidden(), c.shown);
        EXPECT_EQ(entry.badgeImageName, c.image);
        // A hidden badge's text is left open: the all-zero row makes no demand on it.
        if (c.shown) {
            EXPECT_EQ(entry.numLabel->text(), c.text);
        }
        EXPECT_EQ(entry.curCount, c.n);
    }
}

TEST_F(TransferEntryTest, OnlyButtonsOnScreenAreKeptAndTheLastIsTheTarget) {
    auto& control = TransferControl_iphone::instance();
    // Held in a variable, so the null target below means that an entry without a parent is not
    // kept, not that the entry has been destroyed.
    const auto loose = control.createTransferEntranceView();
    EXPECT_EQ(control.getLastTransferEntranceView(), nullptr);
    const auto first = placedEntry();
    const auto second = placedEntry();
    EXPECT_EQ(control.getLastTransferEntranceView(), second);
    second->removeFromSuperview();
    EXPECT_EQ(control.getLastTransferEntranceView(), first);
    host->addSubview(first);   // moving within the same parent keeps one entry
    // `loose` was never placed, `second` has left, and `first` counts once although it was added
    // twice.
    EXPECT_EQ(control.transEntranceViews.size(), 1u);
}

TEST_F(TransferEntryTest, CountsReachEveryBadgeThroughTheMessageCounter) {
    const auto first = placedEntry();
    const auto second = placedEntry();
    postFromWorker(TransferTaskListCountChangedNotification,
                   {{TMTransferingCountKey, 3}, {TMErrorCountKey, 0}, {TMPauseCountKey, 3}});
    // The wait looks at `second` alone, yet both entries are checked right after it, so the test
    // also expects them to be updated together.
    ASSERT_TRUE(runMainUntil([&] { return second->curCount == 3; }));
    for (const auto& entry : {first, second}) {
        EXPECT_FALSE(entry->numContainer->isHidden());
        EXPECT_EQ(entry->numLabel->text(), "3");
        EXPECT_EQ(entry->badgeImageName, "numbg_pause.png");
    }
    // The application icon wears the sum too, set on the main thread.
    EXPECT_TRUE(runMainUntil([] { return platform::ui::Application::instance().applicationIconBadgeNumber() == 3; }));
}

TEST_F(TransferEntryTest, TheControlsCountViewFollowsTheCountsOnlyWhileAnEntryIsOnScreen) {
    auto& control = TransferControl_iphone::instance();
    // The test supplies its own count view, so the control has one to update once an entry is
    // placed.
    control.transferNumView = std::make_shared<TransferNumView>();
    const auto counts = [](std::int64_t t, std::int64_t e, std::int64_t p) {
        return platform::Dictionary{{TMTransferingCountKey, t}, {TMErrorCountKey, e}, {TMPauseCountKey, p}};
    };
    // No entry on screen: the counts reach the counter but no view.
    postFromWorker(TransferTaskListCountChangedNotification, counts(4, 0, 0));
    // The icon's 4 proves that the counts have been handled. Without this wait, the check that the
    // view is still hidden could pass before anything had run.
    ASSERT_TRUE(runMainUntil([] { return platform::ui::Application::instance().applicationIconBadgeNumber() == 4; }));
    EXPECT_TRUE(control.transferNumView->isHidden());

    const auto entry = placedEntry();
    postFromWorker(TransferTaskListCountChangedNotification, counts(7, 1, 0));
    ASSERT_TRUE(runMainUntil([&] { return entry->curCount == 7; }));
    EXPECT_FALSE(control.transferNumView->isHidden());
    // The 7 is the transferring count alone; the one error changes the image, not the number.
    EXPECT_EQ(control.transferNumView->numLabel->text(), "7");
    EXPECT_EQ(control.transferNumView->badgeImageName, "numbg_err.png");
    postFromWorker(TransferTaskListCountChangedNotification, counts(0, 0, 0));
    ASSERT_TRUE(runMainUntil([&] { return entry->curCount == 0; }));
    EXPECT_TRUE(control.transferNumView->isHidden());
    EXPECT_EQ(platform::ui::Application::instance().applicationIconBadgeNumber(), 0);
}

TEST_F(TransferEntryTest, CountViewsDrawFinishedAndTransferCounts) {
    // This view stops at "99+", where the entry's badge goes on to "999+". One character gives a
    // width of 12, two or more give 20. Font size differs by kind: a finished count of 100 drops
    // to 10 points, while 150 transfers stay at 11.
    struct Case {
        bool finished;   // setFinishedCount with t, else setTransferingCount(t, e, p)
        std::int64_t t, e, p;
        const char* text;   // "" hidden
        const char* image;
        double width, pointSize;
    };
    const Case cases[] = {
        {true, 0, 0, 0, "", "", 0, 0},
        {true, 5, 0, 0, "5", "numbg_err.png", 12, 11},
        {true, 42, 0, 0, "42", "numbg_err_l.png", 20, 11},
        {true, 100, 0, 0, "99+", "numbg_err_l.png", 20, 10},
        {false, 5, 0, 5, "5", "numbg_pause.png", 12, 11},
        {false, 12, 0, 3, "12", "numbg_trans_l.png", 20, 11},
        {false, 150, 1, 0, "99+", "numbg_err_l.png", 20, 11},
        {false, 0, 0, 0, "", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.finished ? "finished " : "transfers ") + std::to_string(c.t));
        TransferNumView view;
        // Shown beforehand, so in the zero rows it is the setter that must hide the view, and in
        // the others the setter must leave it visible.
        view.setHidden(false);
        if (c.finished)
            view.setFinishedCount(static_cast<std::uint64_t>(c.t));
        else
            view.setTransferingCount(c.t, c.e, c.p);
        EXPECT_EQ(view.isHidden(), std::string(c.text).empty());
        EXPECT_FALSE(view.isUserInteractionEnabled());
        // Rows that expect a hidden view carry placeholder text, image and sizes, which are not
        // compared.
        if (view.isHidden()) continue;
        EXPECT_EQ(view.numLabel->text(), c.text);
        EXPECT_EQ(view.badgeImageName, c.image);
        EXPECT_FALSE(view.numBg->image().isNull());   // the bundle has the artwork
        EXPECT_DOUBLE_EQ(view.numContainer->frame().width(), c.width);
        EXPECT_DOUBLE_EQ(view.numLabel->font().pointSize(), c.pointSize);
    }
}

TEST_F(TransferEntryTest, StatusMessageRules) {
    using Control = TransferControl_iphone;
    struct Case {
        const char* name;
        std::int64_t state, error, transfering;
        std::optional<std::optional<std::string>> message;   // none; done (no text); an error text
    };
    // The outer optional is filled and the inner one empty: a message without an error text. A
    // plain std::nullopt in the table leaves the outer one empty, meaning no message at all.
    const auto done = std::make_optional(std::optional<std::string>());
    // The same text comes from different codes: 4 is the network error for an upload, 3 for a
    // download. Codes 5 and 9999 give the general failure text, and an upload error of 0 gives no
    // message. For a download's state change, state 1 reports done and state 2 nothing.
    const Case cases[] = {
        {TMUploadFinishNotification, 1, 0, 0, done},
        {TMUploadFinishNotification, 1, 0, 1, std::nullopt},   // a download still runs
        {TMDownloadStateChangeNotification, 1, 0, 0, done},
        {TMDownloadStateChangeNotification, 2, 0, 0, std::nullopt},
        {TMUploadErrorNotification, 7, 4, 0, std::optional<std::string>("网络异常")},
        {TMUploadErrorNotification, 7, 5, 0, std::optional<std::string>("上传/下载失败")},
        {TMUploadErrorNotification, 7, 0, 0, std::nullopt},
        {TMDownloadErrorNotification, 6, 3, 0, std::optional<std::string>("网络异常")},
        {TMDownloadErrorNotification, 6, 9999, 0, std::optional<std::string>("上传/下载失败")},
        {TMUploadListRefreshNotification, 1, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.state) + "/" + std::to_string(c.error));
        const auto message = Control::statusMessageFor(c.name, c.state, c.error, c.transfering);
        // Must stop the test on a mismatch, because the comparison below dereferences the expected
        // message once the actual one exists.
        ASSERT_EQ(message.has_value(), c.message.has_value());
        if (message) {
            EXPECT_EQ(message->error, *c.message);
        }
    }
}

TEST_F(TransferEntryTest, AFinishedUploadWithNothingElseRunningFlipsTheDoneMessageIn) {
    auto& control = TransferControl_iphone::instance();
    const auto entry = placedEntry();
    // Gives the badge a visible 1 to begin with, so that its hiding later shows a real update.
    entry->setTransferingCount(1, 0, 0, 1);
    auto task = std::make_shared<EntryTestUpload>();
    task->setState(UploadObject::Finished);
    // The cast stores a pointer of the base type in the dictionary, as a real upload task would be
    // posted, rather than one of the test's subclass.
    postFromWorker(TMUploadFinishNotification, {{TMUploadTaskKey, std::static_pointer_cast<UploadObject>(task)}});
    // The overlay may not exist until the message is handled, so the condition tests the pointer
    // before its flag.
    ASSERT_TRUE(runMainUntil([&] { return control.transStatBarOverlay && control.transStatBarOverlay->bFliping; }));
    EXPECT_EQ(control.transStatBarOverlay->textLabel->text(), TransferStatusBarOverlay::kDoneText);
    // The hub has nothing in progress: the badge goes away.
    ASSERT_TRUE(runMainUntil([&] { return entry->numContainer->isHidden(); }));
    // Covers the whole showing, a flip in, the stay and a flip out, with 0.1 to spare, after which
    // the flag must be down again.
    advanceAndRun(TransferStatusBarOverlay::kStay + 2 * StatusBarOverlay::kFlipDuration + 0.1);
    EXPECT_FALSE(control.transStatBarOverlay->bFliping);
}

}  // namespace
