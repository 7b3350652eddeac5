// The manual backup screen driven through the UI driver against a scripted manual backup service
// that keeps the five lists as the real one does: cards, segments, the sorting decisions, the
// bottom bar and its badge, and the count badge itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../backup_reminder_fixture.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/widgets/TransferNumMax999View.h"
#include "backup/screens/AssetListWorker.h"
#include "backup/screens/BackupedAssetListWorkerViewController.h"
#include "backup/screens/ManualBackupDateImageListWorkerViewController.h"
#include "backup/screens/PhotoBackupSettingViewController.h"
#include "backup/screens/PhotoManualBackupViewController.h"
#include "platform/device/device.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/ui/application_delegate.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/segmented_control.h"
#include "viewers/CloudPhotoBrowserVariants.h"

namespace {

using Information = PhotoManualBackupService::Information;
using InformationList = PhotoManualBackupService::InformationList;
using ListsBlock = PhotoManualBackupService::ListsBlock;

// Manual backup's five lists and its decisions, answering at once as the service's queue would.
class ScriptedManualService {
public:
    // Every handler below notes its name in calls first, then changes the lists, then answers with
    // all five of them, so a test can check the request and its result separately. The lambdas
    // capture this and are stored outside the object, which is why the class cannot be copied and
    // why the destructor has to take them out again.
    ScriptedManualService() {
        auto& services = ManualBackupScreenServices::current();
        services.queryPhotoBackupList = [this](ListsBlock block, bool) {
            calls.push_back("query");
            answer(block);
        };
        services.toBackupAssets = [this](InformationList records, ListsBlock block) {
            calls.push_back("toBackupAssets");
            for (const auto& r : records) {
                // The record may come from either segment, so both lists are tried; erasing one
                // that is absent does nothing. Nothing checks whether backup already holds the
                // record, so sending it twice would list it twice.
                erase(pending, r);
                erase(wait, r);
                backup.push_back(r);
            }
            answer(block);
        };
        services.toWaitWithAsset = [this](InformationList records, ListsBlock block) {
            calls.push_back("toWaitWithAsset");
            for (const auto& r : records) {
                // Where the record was found decides where it goes. Coming from pending, it is put
                // at the front of wait. Otherwise it counts as already put aside and moves to the
                // end: with wait {a, b, c}, sending a leaves {b, c, a}.
                if (erase(pending, r)) {
                    wait.insert(wait.begin(), r);
                } else {
                    erase(wait, r);
                    wait.push_back(r);
                }
            }
            answer(block);
        };
        services.toProcessAsset = [this](InformationList records, ListsBlock block) {
            calls.push_back("toProcessAsset");
            for (const auto& r : records) {
                erase(wait, r);
                // Each record is put at the very front in turn, so a batch {a, b} ends up in
                // pending as b, a.
                pending.insert(pending.begin(), r);
            }
            answer(block);
        };
        services.toRemoveAsset = [this](InformationList records, ListsBlock block) {
            calls.push_back("toRemoveAsset");
            for (const auto& r : records) {
                // Only the two unsorted lists give the record up; backup is not searched.
                erase(pending, r);
                erase(wait, r);
                remove.push_back(r);
            }
            answer(block);
        };
    }
    // The stored lambdas point at this object, so the whole set is replaced by an empty one before
    // the members go.
    ~ScriptedManualService() { ManualBackupScreenServices::current() = {}; }
    ScriptedManualService(const ScriptedManualService&) = delete;
    ScriptedManualService& operator=(const ScriptedManualService&) = delete;

    void answer(const ListsBlock& block) {
        // The handler has already changed the lists by now, so holding delays only the answer. To
        // deliver a held block, set holdAnswers back to false first, otherwise answer() stores it
        // once more instead of calling it.
        if (holdAnswers) {
            held.push_back(block);
            return;
        }
        // The first list is pending followed by wait; photos chosen for backup or removal are not
        // in it. It is put together at the moment of answering, so a block delivered late gets the
        // lists as they are then, not as they were when it was asked for.
        InformationList all = pending;
        all.insert(all.end(), wait.begin(), wait.end());
        block(all, pending, wait, backup, remove);
    }

    // Tests fill these directly. Order matters: the front of the list belonging to the selected
    // segment is the record expected on the top card.
    InformationList pending, wait, backup, remove;
    std::vector<std::string> calls;
    bool holdAnswers = false;
    std::vector<ListsBlock> held;

private:
    static bool erase(InformationList& list, const Information& record) {
        // Records are matched by identity, not by content: two photos made with the same index are
        // different records. Only the first match goes, and the return value tells toWaitWithAsset
        // which case it has.
        const auto it = std::find(list.begin(), list.end(), record);
        if (it == list.end()) return false;
        list.erase(it);
        return true;
    }
};

// Joins one scripted service to one screen. Tests put records into service_, open the screen, act
// through the driver, then compare the service's lists and calls with what the screen shows.
class ManualBackupScreenTest : public backup_reminder_fixture::ReminderTest {
protected:
    void SetUp() override {
        ReminderTest::SetUp();
        // Installed before a test creates a screen, so that the query sent on opening already
        // reaches the scripted lists.
        service_ = std::make_unique<ScriptedManualService>();
    }
    void TearDown() override {
        // The screen goes first, while the functions it calls are still installed. The empty
        // profile after that undoes what the device variants set, so no later test inherits their
        // model or system version.
        screen_.reset();
        service_.reset();
        platform::Device::setProfile({});
        // The bar's lists and the settings reach the process-wide service itself.
        backup_reminder_fixture::signOutManualBackupService();
        ReminderTest::TearDown();
    }

    // A photo of `bytes` bytes whose picture is a small PNG of its own colour.
    Information photo(int index, std::int64_t bytes = 1000, double date = 0) {
        // The index drives the file name, the URL, the default date and the colour. The red part
        // is 0.1 * (index % 10), so photos 2 and 12 look alike but have separate files.
        const std::string path = home() + "/card" + std::to_string(index) + ".png";
        platform::Image::fromColor(platform::Color{0.1 * (index % 10), 0.4, 0.7, 1}, {60, 60}).writePNG(path);
        auto representation = std::make_shared<platform::AssetRepresentation>();
        representation->url = "assets-library://asset/asset.PNG?id=" + std::to_string(index) + "&ext=PNG";
        representation->filename = "IMG_" + std::to_string(index) + ".PNG";
        representation->uti = "public.png";
        representation->size = bytes;
        representation->path = path;
        auto asset = std::make_shared<platform::Asset>();
        asset->url = representation->url;
        // A date of 0 stands for "choose one": photos are then a minute apart by index, so
        // photo(2) gets 1.7e9 + 120. The zero date itself can therefore not be requested.
        asset->date = platform::Date{date != 0 ? date : 1.7e9 + index * 60.0};
        asset->defaultRepresentation = representation;
        auto information = std::make_shared<BackupAssetInformation>();
        information->asset = asset;
        return information;
    }

    void addPending(int count) {
        // Indices run from 0 with photo 0 at the front. Tests that add further photos use higher
        // indices, so that they do not write over these picture files.
        for (int i = 0; i < count; ++i) service_->pending.push_back(photo(i));
    }

    // Pushes the screen and waits for its first answer.
    void open() {
        // Lists meant for the first drawing have to be filled before this call, because the query
        // goes out while the screen opens.
        screen_ = PhotoManualBackupViewController::initManualBackupView(-1, -20001);
        stage_->navigation->pushViewController(screen_, false);
        settle();
        // The wait progress disappears once the answer is in. A failure here leaves only open();
        // the test body carries on.
        ASSERT_FALSE(screen_->isWaitProgressShown());
    }

    // Moves the driver's time on far enough for pushes, card removals and answers to show; tests
    // call it after each action before looking at the screen.
    void settle() { ui.advance(0.6); }

    std::vector<std::string> titles() {
        const auto& control = screen_->segmentedControl();
        // Segment 0 holds the photos not yet sorted, segment 1 those put aside. A count appears in
        // brackets only when it is above zero, so an empty segment shows its bare name.
        return {control->titleForSegmentAtIndex(0), control->titleForSegmentAtIndex(1)};
    }

    // The record shown on the top card.
    Information topRecord() {
        const auto card = screen_->imageStackView->getTopStackView();
        // Null comes back for an empty stack, for a card without an image and for an image
        // carrying some other kind of data, so a null result alone does not prove that the stack
        // is empty.
        if (!card || !card->stackImage()) return nullptr;
        const auto record = std::dynamic_pointer_cast<ManualBackupStackRecord>(card->stackImage()->additionalData);
        return record ? record->information : nullptr;
    }

    void swipeTop(platform::Point translation) {
        const auto card = screen_->imageStackView->getTopStackView();
        // Without a card this ends the helper only, and the test goes on to its next line. In the
        // translation a negative y is up and a negative x is left.
        ASSERT_TRUE(card);
        ui.drag(*card, translation);
        settle();
    }

    bool emptyTipShown(const std::string& text) {
        const auto& tip = screen_->emptyTipView();
        // A tip view that does not exist counts as not shown. The text is compared as well because
        // the two segments use different tips, and the wrong one must not pass.
        return tip && !tip->isHidden() && tip->tipsLabel->text() == text;
    }

    std::unique_ptr<ScriptedManualService> service_;
    std::shared_ptr<PhotoManualBackupViewController> screen_;
};

TEST_F(ManualBackupScreenTest, TheHomeScreensManualRowOpensTheCardsOfTheUnsortedPhotos) {
    // The manual row is listed only while automatic backup is off, so the switch is stored before
    // the home screen is built.
    platform::UserDefaults::standard().setBool(false, "EnableAutoBackup_alice");
    addPending(10);
    auto home = std::make_shared<PhotoBackUpViewController>();
    stage_->navigation->pushViewController(home, false);
    settle();
    ui.tap("手动备份");
    settle();
    // The home screen created this controller itself. Keeping it in screen_ lets the helpers work
    // on it and lets TearDown release it.
    screen_ = std::dynamic_pointer_cast<PhotoManualBackupViewController>(topScreen());
    ASSERT_TRUE(screen_);
    EXPECT_EQ(service_->calls, std::vector<std::string>{"query"});
    EXPECT_FALSE(screen_->isWaitProgressShown());
    // Ten photos are waiting but only three card views exist; the title, not the stack, carries
    // the full count.
    EXPECT_EQ(screen_->imageStackView->stackViews().size(), 3u);
    EXPECT_EQ(topRecord(), service_->pending.front());
    EXPECT_EQ(titles(), (std::vector<std::string>{"未备份(10)", "暂不备份"}));
    EXPECT_EQ(stage_->navigation->navigationBar()->topItem()->titleView(), screen_->segmentedControl());
    EXPECT_EQ(screen_->upLab->text(), "已备份0张");
    EXPECT_EQ(screen_->doLab->text(), "没有文件待删除\n点击现在删除");
    EXPECT_TRUE(screen_->numView->isHidden());
    EXPECT_FALSE(emptyTipShown("您手机中没有需要备份的照片哦~"));
    home.reset();
}

TEST_F(ManualBackupScreenTest, SwipesSendTheirDecisionAndTheScreenRedrawsFromTheAnswer) {
    service_->pending = {photo(0, 1024), photo(1, 512), photo(2, 1000), photo(3, 1000)};
    // Kept apart from the list because the swipes erase records from it, which shifts the
    // positions.
    const auto first = service_->pending[0], second = service_->pending[1], third = service_->pending[2];
    open();

    swipeTop({0, -200});   // up: back up
    EXPECT_EQ(service_->calls.back(), "toBackupAssets");
    EXPECT_EQ(service_->backup, InformationList{first});
    EXPECT_EQ(screen_->upLab->text(), "已备份1张");
    EXPECT_EQ(titles(), (std::vector<std::string>{"未备份(3)", "暂不备份"}));
    EXPECT_EQ(topRecord(), second);

    // The 10 points downwards show that a slightly slanted drag still counts as left.
    swipeTop({-200, 10});   // left: later
    EXPECT_EQ(service_->calls.back(), "toWaitWithAsset");
    EXPECT_EQ(titles(), (std::vector<std::string>{"未备份(2)", "暂不备份(1)"}));
    EXPECT_EQ(topRecord(), third);

    swipeTop({0, 200});   // down: delete
    EXPECT_EQ(service_->calls.back(), "toRemoveAsset");
    EXPECT_EQ(service_->remove, InformationList{third});
    // The size adds up the remove list alone. It holds the third photo with 1000 bytes, which is
    // below 1024 and so stays in bytes.
    EXPECT_EQ(screen_->doLab->text(), "1000 bytes文件待删除\n点击现在删除");
    EXPECT_FALSE(screen_->numView->isHidden());
    EXPECT_EQ(screen_->numView->numLabel.lock()->text(), "1");
    // The badge starts 5 points to the right of the middle of the delete button's view.
    EXPECT_DOUBLE_EQ(screen_->numView->frame().origin.x, screen_->downBtnView->bounds().size.width / 2 + 5);
    // Every decision came back with the lists and nothing else was asked.
    EXPECT_EQ(service_->calls, (std::vector<std::string>{"query", "toBackupAssets", "toWaitWithAsset", "toRemoveAsset"}));
}

TEST_F(ManualBackupScreenTest, TheOnlyCardPutAsideLeavesTheEmptyTipAndARightwardDragBringsItBack) {
    addPending(1);
    const auto only = service_->pending.front();
    open();
    EXPECT_EQ(screen_->imageStackView->stackViews().size(), 1u);
    swipeTop({-200, 10});
    EXPECT_TRUE(screen_->imageStackView->stackViews().empty());
    EXPECT_TRUE(emptyTipShown("您手机中没有需要备份的照片哦~"));
    // Taking the last unsorted photo brings the first count to zero, so its brackets go while the
    // second title gains (1).
    EXPECT_EQ(titles(), (std::vector<std::string>{"未备份", "暂不备份(1)"}));

    // Nothing to drag: the pull starts on the empty stack.
    ui.drag(*screen_->imageStackView, {300, 0}, 1.0);
    settle();
    // The pull takes the photo out of wait and puts it back into pending, the reverse of the left
    // swipe above.
    EXPECT_EQ(service_->calls.back(), "toProcessAsset");
    EXPECT_EQ(service_->pending, InformationList{only});
    EXPECT_EQ(titles(), (std::vector<std::string>{"未备份(1)", "暂不备份"}));
    EXPECT_EQ(topRecord(), only);
    EXPECT_FALSE(emptyTipShown("您手机中没有需要备份的照片哦~"));
}

TEST_F(ManualBackupScreenTest, TheSecondSegmentShowsThePhotosPutAsideAndSendsThemToTheEnd) {
    addPending(2);
    for (int i = 10; i < 13; ++i) service_->wait.push_back(photo(i));
    const auto later = service_->wait;
    open();
    ASSERT_EQ(titles(), (std::vector<std::string>{"未备份(2)", "暂不备份(3)"}));
    // The first segment locks movement to the right; the second, checked below, locks nothing.
    EXPECT_EQ(screen_->imageStackView->disableMoveDirection, ImageStackView::Right);
    EXPECT_TRUE(screen_->imageStackView->bSegmentOne);

    ui.selectSegment(*screen_->segmentedControl(), 1);
    settle();
    EXPECT_EQ(screen_->imageStackView->disableMoveDirection, ImageStackView::None);
    EXPECT_FALSE(screen_->imageStackView->bSegmentOne);
    EXPECT_EQ(topRecord(), later[0]);

    // In the second segment left and right mean the same thing: the photo stays put aside and goes
    // behind the others.
    for (const platform::Point drag : {platform::Point{200, 10}, platform::Point{-200, 10}}) {
        SCOPED_TRACE(drag.x);
        swipeTop(drag);
        EXPECT_EQ(service_->calls.back(), "toWaitWithAsset");
    }
    // Starting from {0, 1, 2}, the first swipe gives {1, 2, 0} and the second {2, 0, 1}, so the
    // third photo is now on top.
    EXPECT_EQ(service_->wait, (InformationList{later[2], later[0], later[1]}));
    EXPECT_EQ(topRecord(), later[2]);
    EXPECT_EQ(service_->pending.size(), 2u);

    // The list is emptied behind the screen's back, so only the query sent on appearing can bring
    // the change in.
    service_->wait.clear();
    screen_->viewWillAppear(false);
    settle();
    EXPECT_TRUE(emptyTipShown("没有暂不备份的照片哦~"));
}

TEST_F(ManualBackupScreenTest, TheBottomBarSizeTextAndTheButtonsFollowTheDrag) {
    struct Case {
        std::vector<std::int64_t> sizes;
        const char* text;
    };
    // The sizes sit on the edges of the units. 1024 + 512 is 1536, or 1.5 KB. 1073741823 is one
    // byte short of a gigabyte, so it stays in megabytes and rounds to 1024.0. The empty case
    // gives an empty text, not "0 bytes".
    const Case cases[] = {
        {{}, ""},
        {{1023}, "1023 bytes"},
        {{1024, 512}, "1.5 KB"},
        {{1048576}, "1.0 MB"},
        {{1073741823}, "1024.0 MB"},
        {{536870912, 536870912}, "1.0 GB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        InformationList list;
        int index = 0;
        for (const auto size : c.sizes) list.push_back(photo(index++, size));
        list.push_back(std::make_shared<BackupAssetInformation>());   // no asset: adds nothing
        EXPECT_EQ(PhotoManualBackupViewController::getPhotoFileSize(list), c.text);
    }

    open();
    // The block is called directly, without a drag, to fix the exact values. Both scales checked
    // here are 2 minus the value passed: 2 - 0.55 is 1.45 and 2 - 0.8 is 1.2.
    screen_->imageStackView->stackMoveBlock(ImageStackView::Down, 0.55);
    EXPECT_EQ(screen_->doBtn->transform(), platform::AffineTransform::scale(1.45, 1.45));
    screen_->imageStackView->stackMoveBlock(ImageStackView::Up, 0.8);
    EXPECT_EQ(screen_->upBtn->transform(), platform::AffineTransform::scale(1.2, 1.2));
    // A sideways move belongs to neither button, so both have to return to their normal size,
    // including the one enlarged just before.
    screen_->imageStackView->stackMoveBlock(ImageStackView::Left, 0.6);
    EXPECT_EQ(screen_->upBtn->transform(), platform::AffineTransform::identity());
    EXPECT_EQ(screen_->doBtn->transform(), platform::AffineTransform::identity());
}

TEST_F(ManualBackupScreenTest, ARemovalWithoutDirectionSendsNothingAndALateAnswerIsDropped) {
    addPending(3);
    open();
    const auto image = screen_->imageStackView->getTopStackView()->stackImage();
    // The delegate method is called by hand, so the card itself stays in the stack and the same
    // image can be used again below.
    screen_->imageStackViewDidRemovedTopImage(*screen_->imageStackView, image, ImageStackView::None);
    settle();
    EXPECT_EQ(service_->calls, std::vector<std::string>{"query"});

    service_->holdAnswers = true;
    screen_->imageStackViewDidRemovedTopImage(*screen_->imageStackView, image, ImageStackView::Up);
    // The decision has reached the service and its lists have changed; only the answer is still
    // outstanding.
    ASSERT_EQ(service_->held.size(), 1u);
    // The held block is still stored in the service when this pointer is checked, so its expiry
    // shows that a waiting answer does not keep the screen alive.
    const std::weak_ptr<PhotoManualBackupViewController> gone = screen_;
    stage_->navigation->popViewController(false);
    screen_.reset();
    settle();
    ASSERT_TRUE(gone.expired());
    // Cleared first, because answer() would otherwise put the block back among the held ones.
    service_->holdAnswers = false;
    service_->answer(service_->held.front());
    settle();   // nothing to apply it to
}

TEST_F(ManualBackupScreenTest, ReturningToTheForegroundReadsTheListsAgain) {
    addPending(2);
    open();
    setActive(false);
    // Added while the app is inactive and without telling the screen, so the count of 3 can only
    // come from a second query.
    service_->pending.push_back(photo(7));
    setActive(true);
    settle();
    EXPECT_EQ(service_->calls, (std::vector<std::string>{"query", "query"}));
    EXPECT_EQ(titles()[0], "未备份(3)");
}

TEST_F(ManualBackupScreenTest, TheBarsActionsAndTheDeviceVariants) {
    open();
    ui.tap("设置");
    settle();
    const auto settings = std::dynamic_pointer_cast<PhotoBackupSettingViewController>(topScreen());
    ASSERT_TRUE(settings);
    // The settings screen is shared with automatic backup; this flag tells it which of the two
    // opened it.
    EXPECT_TRUE(settings->isManualBackup);
    stage_->navigation->popViewController(false);
    settle();

    // The two labels lead to different lists: this one to the photos awaiting deletion, upLab
    // further down to those chosen for backup.
    ui.tap(*screen_->doLab);
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<DeleteBackupedAssetListWorkerViewController>(topScreen()));
    stage_->navigation->popViewController(false);
    settle();

    ui.tap(*screen_->upLab);
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<ManualBackupDateImageListWorkerViewController>(topScreen()));
    stage_->navigation->popViewController(false);
    settle();
    screen_.reset();

    struct Case {
        const char* model;
        const char* system;
        bool settingsButton;
        bool bottomBar;
        // Directions combine as bits, so one value can lock several of them.
        std::int64_t firstSegmentLock;
    };
    // The two rows vary independently: the iPod touch has the bar without the settings button, the
    // iPhone on 7.1 the button without the bar. Where the bar is hidden, the first segment locks
    // Down too, so no photo can be swiped into deletion there.
    for (const Case& c : {Case{"iPod touch", "9.0", false, true, ImageStackView::Right},
                          Case{"iPhone", "7.1", true, false, ImageStackView::Right | ImageStackView::Down}}) {
        SCOPED_TRACE(c.model);
        platform::DeviceProfile profile;
        profile.model = c.model;
        profile.systemVersion = c.system;
        // Set before the screen is created, so that loading the view already sees this device.
        platform::Device::setProfile(profile);
        auto screen = PhotoManualBackupViewController::initManualBackupView(-1, -20001);
        screen->loadViewIfNeeded();
        EXPECT_EQ(screen->navigationItem()->rightBarButtonItems().size(), c.settingsButton ? 2u : 0u);
        EXPECT_EQ(!screen->downBtnView->isHidden(), c.bottomBar);
        EXPECT_EQ(screen->imageStackView->disableMoveDirection, c.firstSegmentLock);
    }
}

TEST_F(ManualBackupScreenTest, TheChosenPhotosListByDayInTheServicesOrderAndTheViewerOpensOnTheTappedPhoto) {
    const double day = 86400;
    // Cuts 1.7e9 back to the start of its UTC day and adds half a day: the remainder is 80000,
    // giving 1699920000 + 43200 = 1699963200. From midday, offsets of one or two minutes stay
    // within the same day.
    const double noon = 1.7e9 - std::fmod(1.7e9, day) + day / 2;
    service_->backup = {std::make_shared<BackupAssetInformation>(),   // no readable asset
                        photo(0, 1000, noon), photo(1, 1000, noon + 60), photo(2, 1000, noon + 3 * day),
                        photo(3, 1000, noon + 120)};
    auto list = ManualBackupDateImageListWorkerViewController::initAssetList();
    stage_->navigation->pushViewController(list, false);
    // The list fills some time after the push, so the test waits for its three rows before
    // checking anything.
    ASSERT_TRUE(waitUntil([&] { return list->dataListSource.size() == 3; }));
    EXPECT_EQ(list->title(), "手动备份照片");
    EXPECT_EQ(service_->calls, std::vector<std::string>{"query"});
    // Not sorted: the same day twice, around the other one.
    std::vector<std::size_t> sizes;
    for (const auto& row : list->dataListSource)
        sizes.push_back(std::dynamic_pointer_cast<AssetDayGroup>(row)->assets().size());
    // Only neighbours share a group. Photos 0 and 1 form the first, photo 2 is three days later,
    // and photo 3 falls on the first day again but gets a group of its own. The record without an
    // asset adds no row.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 1, 1}));
    EXPECT_TRUE(!list->emptyTipView() || list->emptyTipView()->isHidden());

    // Position 3 in backup is photo(2), because the record without an asset takes position 0.
    // Among the four photos the viewer gets, it is therefore at index 2.
    list->didSelectedImageFile(service_->backup[3]->asset);
    settle();
    const auto browser = std::dynamic_pointer_cast<NoToolCloudPhotoBrowser>(topScreen());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->numberOfPhotos(), 4u);
    EXPECT_EQ(browser->currentIndex(), 2u);
}

TEST(TransferNumMax999ViewTest, TheBadgeWidensWithTheDigitsAndStopsAt999Plus) {
    struct Case {
        std::int64_t count;
        const char* text;
        const char* image;
        double fontSize;
        double width;
    };
    // Pairs on both sides of each change: 9 and 10, 99 and 100, 999 and 1000. Above 999 only the
    // text changes; picture, font and width stay those of three digits.
    const Case cases[] = {
        {1, "1", "numbg_err.png", 11, 12},       {9, "9", "numbg_err.png", 11, 12},
        {10, "10", "numbg_err_l.png", 11, 20},   {99, "99", "numbg_err_l.png", 11, 20},
        {100, "100", "num999bg_err_l.png", 10, 28}, {999, "999", "num999bg_err_l.png", 10, 28},
        {1000, "999+", "num999bg_err_l.png", 10, 28}, {123456, "999+", "num999bg_err_l.png", 10, 28},
    };
    const auto badge = TransferNumMax999View::loadFromNib();
    ASSERT_TRUE(badge);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // One badge goes through all the counts, so each call has to replace whatever the previous
        // one set.
        badge->setFinishedCount(c.count);
        EXPECT_FALSE(badge->isHidden());
        EXPECT_EQ(badge->numLabel.lock()->text(), c.text);
        EXPECT_DOUBLE_EQ(badge->numLabel.lock()->font().pointSize(), c.fontSize);
        EXPECT_DOUBLE_EQ(badge->numContainer.lock()->frame().size.width, c.width);
        const auto shown = badge->numBg.lock()->image();
        // Checked before the comparison so that a missing picture fails by itself.
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(shown.isSame(platform::Image::named(c.image)));
    }
    // Comes last, when the badge is visible, so zero really has to hide it.
    badge->setFinishedCount(0);
    EXPECT_TRUE(badge->isHidden());
}

}  // namespace
