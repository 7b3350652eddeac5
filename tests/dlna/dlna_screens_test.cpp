// The casting screens through the UI driver against scripted renderers: the floating picker, the
// full-screen "云播" list, the panel over the players and the remote controls, with their pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>

#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "dlna_fixture.h"
#include "files/browser/FileListWorkerViewController.h"
#include "media/dlna/DLNARendererBridge.h"
#include "media/screens/Dlna_MediaPlayerViewController.h"
#include "media/screens/dlna/DlnaScreens.h"
#include "UI/CommonUI/controls/CustomNavigationBar.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/nib.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/floating_panel.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "support/hang_guard.h"
#include "support/window_support.h"

namespace dlnatest {

namespace {

std::shared_ptr<CARespFile> mediaFile(std::int64_t id, const std::string& name, std::int32_t mediaType) {
    auto file = std::make_shared<CARespFile>();
    file->fileId = id;
    file->fileName = name;
    file->fileSize = 1000;
    file->mediaType = mediaType;
    return file;
}

// Counts the notices of these names as they reach the main thread. Made after the casting objects,
// it hears each notice after them, and each is handed to the main loop after theirs: once counted, a
// notice has been handled by the casting objects and their screens.
class HeardOnMain {
public:
    explicit HeardOnMain(std::initializer_list<const char*> names) {
        for (const char* name : names)
            tokens_.push_back(platform::NotificationCenter::defaultCenter().observe(
                name, nullptr, [count = count_](const platform::Notification&) { ++*count; },
                platform::DispatchQueue::main()));
    }
    int count() const { return count_->load(); }

private:
    std::shared_ptr<std::atomic<int>> count_ = std::make_shared<std::atomic<int>>(0);
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> tokens_;
};

class PickRecorder : public CADlnaDeviceDelegate, public DlnaDevicesSearchProtocal {
public:
    std::vector<platform::Dictionary> selections;
    int closes = 0;
    void DlnaDeviceSelectedRes(const platform::Dictionary& result) override { selections.push_back(result); }
    bool implementsDlnaDeviceSelectedRes() const override { return true; }
    bool implementsDlnaDeviceDidClickClose() const override { return true; }
    void DlnaDeviceDidClickClose() override { ++closes; }
};

}  // namespace

class DlnaScreensTest : public DlnaFixture {
protected:
    void SetUp() override {
        DlnaFixture::SetUp();
        if (IsSkipped()) return;
        navigation_ = testsupport::showMainWindow(window_);
        maskWindow_ = testsupport::hookMaskWindow(window_);
    }
    void TearDown() override {
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        if (navigation_) navigation_->popToRootViewController(false);
        if (floating_) floating_->dismissAnimated(false);
        floating_.reset();
        ui_.advance(1);   // the screens leave and let their casting objects go
        navigation_.reset();
        maskWindow_.reset();
        window_.reset();
        DlnaFixture::TearDown();
    }
    // After the rows' fade-in has run on the clock.
    void render(const std::string& name) {
        ui_.advance(1);
        EXPECT_TRUE(ui_.saveScreenshot("dlna_" + name + ".png"));
    }
    // Waits until a view shows the text.
    bool waitForText(const std::string& text, double seconds = testsupport::kHangLimitSeconds) {
        return runMainUntil([&] { return ui_.findByText(text) != nullptr; }, seconds);
    }
    std::size_t rowsShowing(const std::string& text) { return ui_.views(text).size(); }

    std::shared_ptr<platform::ui::Window> window_, maskWindow_;
    std::shared_ptr<platform::ui::NavigationController> navigation_;
    std::shared_ptr<platform::ui::FloatingPanelController> floating_;
    platform::ui::UIDriver ui_;
};

TEST_F(DlnaScreensTest, FloatingPickerListsEachRendererOnceAndHandsTheChoiceBack) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    auto& other = renderer({.uuid = "uuid:5c0e1d2a-0000-4000-8000-0000000000d1", .friendlyName = "Bedroom"});
    const auto files = HandOffFiles{mediaFile(1, "a.mp3", 2), mediaFile(2, "b.mp3", 2)};
    auto recorder = std::make_shared<PickRecorder>();
    auto picker = std::make_shared<DlnaDeviceViewController>();
    picker->initDlnaDataSource(files, 1);
    picker->delegate = recorder;
    floating_ = std::make_shared<platform::ui::FloatingPanelController>();
    floating_->showInView(navigation_->view(), picker, false);
    ASSERT_TRUE(waitForText("TestTV"));
    ASSERT_TRUE(waitForText("Bedroom"));
    EXPECT_TRUE(ui_.findByText("选择云播设备"));
    EXPECT_EQ(picker->title(), "选择云播设备");
    const auto searched = tv.searchesAnswered();
    tv.announce();
    picker->refresh();
    ASSERT_TRUE(runMainUntil([&] { return tv.searchesAnswered() > searched; }));
    // The repeated announcement and search answer reach the kit on libupnp's threads, and a listed
    // renderer's is dropped there.
    // waits-check: allow (nothing shows that a dropped answer has been heard)
    runMainUntil([] { return false; }, 1);
    EXPECT_EQ(rowsShowing("TestTV"), 1u);
    EXPECT_EQ(picker->deviceArray.size(), 2u);
    render("picker");

    // Losing the first row removes exactly that row.
    const bool tvFirst = picker->deviceArray[0]->uuid == tv.options().uuid;
    (tvFirst ? tv : other).stop();
    ASSERT_TRUE(runMainUntil([&] { return picker->deviceArray.size() == 1; }));
    EXPECT_EQ(picker->deviceArray[0]->name, tvFirst ? "Bedroom" : "TestTV");
    EXPECT_EQ(picker->tableView->numberOfRowsInSection(0), 1);
    // The spinner stopped with the first renderer found; a renderer that goes does not start it again.
    ASSERT_TRUE(picker->progressInd);
    EXPECT_FALSE(picker->progressInd->isAnimating());

    ui_.tap(tvFirst ? "Bedroom" : "TestTV");
    ASSERT_EQ(recorder->selections.size(), 1u);
    const auto& chosen = recorder->selections[0];
    EXPECT_EQ(chosen.at("DLNACURINDEX").toInt(), 1);
    EXPECT_EQ(chosen.at("DLNADATASOURCE").asArray()->size(), 2u);
    const auto ctr = chosen.at("DLNAMEDIACTR").asObject<DLNAMediaController>();
    ASSERT_NE(ctr, nullptr);
    ASSERT_NE(ctr->getCurrentMediaRender(), nullptr);
    EXPECT_EQ(ctr->getCurrentMediaRender()->name, tvFirst ? "Bedroom" : "TestTV");
}

TEST_F(DlnaScreensTest, FloatingPickerSaysWhenNothingAnswersAndRefreshSearchesAgain) {
    auto picker = std::make_shared<DlnaDeviceViewController>();
    picker->initDlnaDataSource({mediaFile(1, "a.mp3", 2)}, 0);
    floating_ = std::make_shared<platform::ui::FloatingPanelController>();
    floating_->showInView(navigation_->view(), picker, false);
    ASSERT_TRUE(picker->progressInd);
    const auto none = picker->searchResultLabel.lock();
    ASSERT_TRUE(none);
    // While the search may still be answered: the spinner, no verdict.
    EXPECT_TRUE(picker->progressInd->isAnimating());
    EXPECT_TRUE(none->isHidden());
    advanceAndRun(DlnaDeviceViewController::kSearchSeconds);
    EXPECT_FALSE(picker->progressInd->isAnimating());
    EXPECT_FALSE(none->isHidden());
    EXPECT_EQ(none->text(), "没有找到支持DLNA的电视");
    render("picker_none");

    // 刷新 searches again, and a renderer that answers now is listed.
    ui_.tap("刷新");
    EXPECT_TRUE(picker->progressInd->isAnimating());
    EXPECT_TRUE(none->isHidden());
    auto& tv = renderer({.friendlyName = "TestTV"});
    ASSERT_TRUE(runMainUntil([&] {
        if (!picker->deviceArray.empty()) return true;
        picker->refresh();   // a search answer can be lost while the kit starts
        // waits-check: allow (the period between searches; the outer wait is the limit)
        return runMainUntil([&] { return !picker->deviceArray.empty(); }, 2);
    }));
    EXPECT_TRUE(ui_.findByText("TestTV"));
    EXPECT_FALSE(picker->progressInd->isAnimating());
    EXPECT_TRUE(none->isHidden());

    // The last renderer goes: the picker says so again once no search runs.
    advanceAndRun(DlnaDeviceViewController::kSearchSeconds);
    tv.stop();
    ASSERT_TRUE(runMainUntil([&] { return picker->deviceArray.empty(); }));
    EXPECT_FALSE(none->isHidden());
}

// A phone pushes the remote over the picker: when the remote closes, the picker lists what the
// casting object knows now and keeps following it, after the remote is gone too.
TEST_F(DlnaScreensTest, APickerShownAgainUnderAClosedRemoteDropsTheRenderersLostMeanwhile) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    auto& other = renderer({.uuid = "uuid:5c0e1d2a-0000-4000-8000-0000000000f1", .friendlyName = "Bedroom"});
    auto recorder = std::make_shared<PickRecorder>();
    auto picker = std::make_shared<DlnaDeviceViewController>();
    picker->initDlnaDataSource({mediaFile(8, "c.mp3", 2)}, 0);
    picker->delegate = recorder;
    navigation_->pushViewController(picker, false);
    ASSERT_TRUE(runMainUntil([&] {
        if (picker->deviceArray.size() == 2) return true;
        picker->refresh();   // a search answer can be lost while the kit starts
        // waits-check: allow (the period between searches; the outer wait is the limit)
        return runMainUntil([&] { return picker->deviceArray.size() == 2; }, 2);
    }));
    ui_.tap("TestTV");
    ASSERT_EQ(recorder->selections.size(), 1u);
    auto remote = std::make_shared<MediaDlnaCtrViewController>(
        HandOffFiles{mediaFile(8, "c.mp3", 2)}, 0, recorder->selections[0].at("DLNAMEDIACTR").asObject<DLNAMediaController>());
    navigation_->pushViewController(remote, false);
    ui_.advance(0);
    ASSERT_TRUE(runMainUntil([&] { return !tv.actionsNamed("Play").empty(); }));

    // The renderer cast to goes while the remote shows; the remote closes back to the picker.
    tv.stop();
    ASSERT_TRUE(runMainUntil([] { return !platform::ui::AlertView::visibleAlerts().empty(); }));
    platform::ui::AlertView::visibleAlerts().front()->dismissWithClickedButtonIndex(0, false);
    navigation_->popViewController(false);
    ui_.advance(1);
    remote.reset();
    // The remote can hear of the loss (its action failing) before the kit has taken the renderer
    // off its list: the picker follows the list.
    ASSERT_TRUE(runMainUntil([&] { return picker->deviceArray.size() == 1; })) << picker->deviceArray.size();
    EXPECT_EQ(picker->deviceArray[0]->name, "Bedroom");
    EXPECT_FALSE(ui_.findByText("TestTV"));

    // The last renderer goes once the remote has gone: the picker follows, and says so.
    advanceAndRun(DlnaDeviceViewController::kSearchSeconds);
    other.stop();
    ASSERT_TRUE(runMainUntil([&] { return picker->deviceArray.empty(); }));
    EXPECT_FALSE(ui_.findByText("Bedroom"));
    ASSERT_TRUE(waitForText("没有找到支持DLNA的电视"));
}

TEST_F(DlnaScreensTest, SearchListShowsTheEmptyViewAfterAMinuteAndStillTakesLateRenderers) {
    auto recorder = std::make_shared<PickRecorder>();
    auto list = DlnaDeviceSearchListViewController::initDlnaDataSource({mediaFile(3, "c.mp4", 3)}, 0, recorder);
    navigation_->pushViewController(list, false);
    ui_.advance(0);
    EXPECT_TRUE(list->isSearching());
    EXPECT_TRUE(ui_.findByText("云播"));
    advanceAndRun(DlnaDeviceSearchListViewController::kSearchSeconds);
    EXPECT_FALSE(list->isSearching());
    ASSERT_TRUE(list->emptyTipView);
    EXPECT_FALSE(list->emptyTipView->isHidden());
    EXPECT_EQ(rowsShowing("没有搜索到支持DLNA的设备"), 2u);   // the empty view and the toast
    render("search_list_empty");

    auto& tv = renderer({.friendlyName = "TestTV"});
    list->mediaCtr()->refreshRenderer();
    ASSERT_TRUE(waitForText("TestTV"));
    EXPECT_TRUE(list->emptyTipView->isHidden());
    EXPECT_TRUE(ui_.findByText("已搜索到:"));
    advanceAndRun(3);   // the toast has gone
    render("search_list");

    ui_.tap("TestTV");
    ASSERT_EQ(recorder->selections.size(), 1u);
    EXPECT_EQ(recorder->selections[0].at("DLNADEVICE").asObject<DLNAServiceObject>()->uuid, tv.options().uuid);
    EXPECT_EQ(navigation_->topViewController(), list);   // the list stays after a pick

    // Leaving by the back button stops the renderer.
    tv.clearActions();
    ui_.tap("返回");
    ASSERT_TRUE(runMainUntil([&] { return !tv.actionsNamed("Stop").empty(); }));
    EXPECT_NE(navigation_->topViewController(), list);
}

// The share screen's "投屏" reaches the full-screen list through the hand-off, answering a
// CADlnaDeviceDelegate; on a tablet the list and the remote take the tablet layouts.
TEST_F(DlnaScreensTest, TheShareScreensListIsTheFullScreenListAndHandsThePickOnOnATablet) {
    const FileListHandOffs saved = FileListHandOffs::installed();
    struct Restore {
        FileListHandOffs handOffs;
        ~Restore() {
            FileListHandOffs::install(handOffs);
            platform::ui::Screen::main().selectDevice("phone");
        }
    } restore{saved};
    installDlnaScreens();
    ASSERT_TRUE(platform::ui::Screen::main().selectDevice("tablet"));
    navigation_ = testsupport::showMainWindow(window_);
    maskWindow_ = testsupport::hookMaskWindow(window_);

    auto& tv = renderer({.friendlyName = "TestTV"});
    auto opener = std::make_shared<PickRecorder>();
    const auto files = HandOffFiles{mediaFile(21, "x.mp3", 2), mediaFile(22, "y.mp3", 2)};
    const auto screen = FileListHandOffs::installed().dlnaSearchList(
        files, 1, std::static_pointer_cast<CADlnaDeviceDelegate>(opener));
    const auto list = std::dynamic_pointer_cast<DlnaDeviceSearchListViewController>(screen);
    ASSERT_TRUE(list);
    navigation_->pushViewController(list, false);
    ui_.advance(0);
    EXPECT_TRUE(ui_.findByText("云播"));
    list->mediaCtr()->refreshRenderer();
    ASSERT_TRUE(waitForText("TestTV"));
    advanceAndRun(1);
    render("search_list_tablet");

    ui_.tap("TestTV");
    ASSERT_EQ(opener->selections.size(), 1u);
    const auto& chosen = opener->selections[0];
    EXPECT_EQ(chosen.at("DLNACURINDEX").toInt(), 1);
    EXPECT_EQ(chosen.at("DLNADATASOURCE").asArray()->size(), 2u);
    EXPECT_EQ(chosen.at("DLNADEVICE").asObject<DLNAServiceObject>()->uuid, tv.options().uuid);
    const auto ctr = chosen.at("DLNAMEDIACTR").asObject<DLNAMediaController>();
    ASSERT_TRUE(ctr && ctr->getCurrentMediaRender());
    EXPECT_EQ(ctr->getCurrentMediaRender()->uuid, tv.options().uuid);

    const auto remote = FileListHandOffs::installed().dlnaControlScreen(chosen, false);
    ASSERT_TRUE(std::dynamic_pointer_cast<MediaDlnaCtrViewController>(remote));
    navigation_->pushViewController(remote, false);
    ui_.advance(0);
    EXPECT_TRUE(ui_.findByText("正在电视播放:y.mp3"));
    ASSERT_TRUE(runMainUntil([&] { return !tv.actionsNamed("Play").empty(); }));
    render("remote_tablet");
}

TEST_F(DlnaScreensTest, PanelPickNeverSendsCloseAndCloseSendsIt) {
    auto recorder = std::make_shared<PickRecorder>();
    auto panel = std::make_shared<DlnaDeviceListViewController>();
    panel->initDlnaDataSource({mediaFile(4, "d.mp4", 3)}, 0);
    panel->setDelegate(recorder);
    const auto bounds = navigation_->view()->bounds();
    panel->pushInViewTransition(navigation_->view(), bounds, {bounds.size.width - 240, 0, 240, bounds.size.height}, 3);
    ui_.advance(1);
    advanceAndRun(DlnaDeviceListViewController::kSearchSeconds);
    EXPECT_TRUE(ui_.findByText("没有找到支持DLNA的电视"));
    render("panel_empty");
    panel->closeAction();
    ui_.advance(1);
    EXPECT_EQ(recorder->closes, 1);

    renderer({.friendlyName = "TestTV"});
    panel->pushInViewTransition(navigation_->view(), bounds, {bounds.size.width - 240, 0, 240, bounds.size.height}, 3);
    ui_.advance(1);
    panel->refresh();
    ASSERT_TRUE(waitForText("TestTV"));
    EXPECT_TRUE(ui_.findByText("已检测到:"));
    render("panel");
    ui_.tap("TestTV");
    ui_.advance(1);
    EXPECT_EQ(recorder->selections.size(), 1u);
    EXPECT_EQ(recorder->closes, 1);
    EXPECT_FALSE(panel->isDismissBySelectDevice());
}

TEST_F(DlnaScreensTest, TheCastingPlayerTogglesTheRendererPanelOverItsControls) {
    renderer({.friendlyName = "TestTV"});
    // No list to start with: the screen loads idle, then plays the video as its current file.
    auto player = std::make_shared<Dlna_MediaPlayerViewController>(std::vector<std::shared_ptr<CARespFile>>{}, 2);
    auto stack = platform::ui::Nib::instantiate<platform::ui::NavigationController>(kUserCustomBarNavationControllerNib);
    ASSERT_TRUE(stack);
    stack->setViewControllers({player}, false);
    navigation_->presentViewController(stack, false);
    ui_.advance(1);
    player->fileList = {mediaFile(4, "海边.mp4", 3)};
    player->currentIndex = 0;
    player->currentPlayingFileName = "海边.mp4";
    player->playerView->updateCurrentVideoInfo();

    player->moviePlayerViewClickPushToDlna(*player->playerView, nullptr);
    ui_.advance(1);
    ASSERT_TRUE(player->dlnaDeviceListCtl);
    EXPECT_TRUE(player->dlnaDeviceListCtl->view()->superview());
    player->dlnaDeviceListCtl->refresh();
    ASSERT_TRUE(waitForText("TestTV"));
    EXPECT_EQ(player->dlnaDeviceListCtl->dataSource.size(), 1u);
    render("casting_player_panel");
    // Casting again takes the panel away.
    player->moviePlayerViewClickPushToDlna(*player->playerView, nullptr);
    ui_.advance(1);
    EXPECT_FALSE(player->dlnaDeviceListCtl->view()->superview());
    navigation_->dismissViewController(false);
    ui_.advance(1);
}

class DlnaRemoteTest : public DlnaScreensTest {
protected:
    // A chosen renderer and the casting object that travels to the remote control.
    std::shared_ptr<DLNAMediaController> castTo(emu::DlnaRenderer& tv) {
        auto delegate = std::make_shared<RecordingDelegate>();
        auto c = controller(delegate);
        if (!waitForRenderer(c, delegate, tv.options().uuid)) return nullptr;
        c->setCurrentMediaRender(delegate->added.back());
        c->delegate.reset();
        return c;
    }
};

TEST_F(DlnaRemoteTest, MusicRemoteKeepsVolumeInRangeAndRestoresItAfterAFailure) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    tv.setVolume(100);
    tv.setPosition("0:04:00", "0:01:00");
    const auto ctr = castTo(tv);
    ASSERT_TRUE(ctr);
    auto remote = std::make_shared<MediaDlnaCtrViewController>(HandOffFiles{mediaFile(5, "one.mp3", 2)}, 0, ctr);
    navigation_->pushViewController(remote, false);
    ui_.advance(0);
    EXPECT_TRUE(ui_.findByText("正在电视播放:one.mp3"));
    EXPECT_FALSE(remote->prePlayBtn->isEnabled());
    EXPECT_FALSE(remote->nextPlayBtn->isEnabled());
    ASSERT_TRUE(runMainUntil([&] { return !tv.actionsNamed("Play").empty(); }));

    advanceAndRun(0.5);
    ASSERT_TRUE(runMainUntil([&] { return remote->currentDeviceVolume == 100 && remote->currentDuration == 240; }));
    EXPECT_TRUE(ui_.findByText("00:04:00"));
    render("remote");

    const HeardOnMain volumeSet({kSetVolumeResultNotification});
    ui_.tap(*remote->volumeUpButton);
    EXPECT_EQ(remote->tempVolume, 100);
    ASSERT_TRUE(runMainUntil([&] { return !tv.actionsNamed("SetVolume").empty(); }));
    EXPECT_EQ(tv.actionsNamed("SetVolume").back().args.at("DesiredVolume"), "100");
    ASSERT_TRUE(runMainUntil([&] { return volumeSet.count() == 1; }));   // its outcome has reached the screen
    EXPECT_EQ(remote->currentDeviceVolume, 100);

    // The step down asks for 99; the refusal can reach the screen before the tap returns, so the
    // request is read at the renderer.
    tv.failNext("SetVolume", 501);
    const auto asked = tv.actionsNamed("SetVolume").size();
    ui_.tap(*remote->volumeDownButton);
    ASSERT_TRUE(runMainUntil([&] { return tv.actionsNamed("SetVolume").size() > asked; }));
    EXPECT_EQ(tv.actionsNamed("SetVolume").back().args.at("DesiredVolume"), "99");
    ASSERT_TRUE(runMainUntil([&] { return remote->tempVolume == 100; }));
    EXPECT_EQ(remote->currentDeviceVolume, 100);
}

TEST_F(DlnaRemoteTest, OnlyTheLossOfTheRendererInUseEndsTheRemote) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    auto& other = renderer({.uuid = "uuid:5c0e1d2a-0000-4000-8000-0000000000e1", .friendlyName = "Other"});
    const auto ctr = castTo(tv);
    ASSERT_TRUE(ctr);
    ASSERT_TRUE(runMainUntil([&] {
        const auto list = ctr->getMediaRenderList();
        return std::any_of(list.begin(), list.end(), [&](const auto& r) { return r->uuid == other.options().uuid; });
    }, 20));
    const auto files = HandOffFiles{mediaFile(6, "a.mp3", 2), mediaFile(7, "b.mp3", 2)};
    auto remote = std::make_shared<MediaDlnaCtrViewController>(files, 0, ctr);
    navigation_->pushViewController(remote, false);
    ui_.advance(0);
    EXPECT_FALSE(remote->prePlayBtn->isEnabled());
    EXPECT_TRUE(remote->nextPlayBtn->isEnabled());

    const HeardOnMain lost({MRRemovedNotification});
    other.stop();
    ASSERT_TRUE(runMainUntil([&] { return lost.count() == 1; }));   // the screen has heard of it
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());
    EXPECT_TRUE(remote->nextPlayBtn->isEnabled());

    tv.stop();
    ASSERT_TRUE(runMainUntil([] { return !platform::ui::AlertView::visibleAlerts().empty(); }));
    const auto alert = platform::ui::AlertView::visibleAlerts().front();
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "当前设备已被移除");
    render("remote_lost");
    for (const auto& button : {remote->playBtn, remote->prePlayBtn, remote->nextPlayBtn, remote->volumeUpButton,
                               remote->volumeDownButton})
        EXPECT_FALSE(button->isEnabled());
}

TEST_F(DlnaRemoteTest, PhotoSlideShowStartedAtTheLastGoesToTheFirstAfterTenSeconds) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    const auto ctr = castTo(tv);
    ASSERT_TRUE(ctr);
    const auto photos = HandOffFiles{mediaFile(8, "p0.jpg", 1), mediaFile(9, "p1.jpg", 1), mediaFile(10, "p2.jpg", 1)};
    auto remote = std::make_shared<PhotoDlnaCtrViewController>(photos, 2, ctr);
    navigation_->pushViewController(remote, false);
    ui_.advance(0);
    EXPECT_TRUE(ui_.findByText("正在电视播放:p2.jpg"));
    EXPECT_TRUE(remote->prePlayBtn->isEnabled());
    EXPECT_FALSE(remote->nextPlayBtn->isEnabled());
    for (int i = 0; i < 20; ++i) advanceAndRun(0.5);   // the poll's pace, which the kit's queue keeps up with
    EXPECT_TRUE(ui_.findByText("正在电视播放:p0.jpg"));
    EXPECT_EQ(remote->curIndex, 0);

    // Stopping ends only the slide show: nothing goes to the renderer.
    // The first photo's address and the Play after it have reached the renderer first.
    ASSERT_TRUE(runMainUntil([&] {
        const auto actions = tv.actions();
        const auto set = std::find_if(actions.rbegin(), actions.rend(), [](const auto& a) { return a.name == "SetAVTransportURI"; });
        return set != actions.rend() && set->args.count("CurrentURIMetaData") &&
               set->args.at("CurrentURIMetaData").find("<dc:title>p0") != std::string::npos &&
               std::any_of(actions.rbegin(), set, [](const auto& a) { return a.name == "Play"; });
    }));
    DLNAManager::instance().waitForKitQueue();
    tv.clearActions();
    const auto commands = DLNAManager::instance().transportCommandsSent(tv.options().uuid);
    ui_.tap(*remote->stopPlayBtn);
    for (int i = 0; i < 40; ++i) advanceAndRun(0.5);
    // What the taps and the clock gave the kit has been handed on: a command would be counted.
    DLNAManager::instance().waitForKitQueue();
    EXPECT_EQ(DLNAManager::instance().transportCommandsSent(tv.options().uuid), commands);
    EXPECT_TRUE(tv.actionsNamed("Stop").empty());
    EXPECT_TRUE(tv.actionsNamed("SetAVTransportURI").empty());
    EXPECT_EQ(remote->curIndex, -1);
}

}  // namespace dlnatest
