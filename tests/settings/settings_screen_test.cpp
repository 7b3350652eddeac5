// The application's settings screen over the app's own settings description, against the
// emulator: the referral row and panels, the mail-notice switch, the tablet's title and modal.
#include <algorithm>
#include <regex>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "discovery/RecommendManager.h"
#include "discovery/screens/RecommendPanels.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/nib.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "settings/screens/SettingCells.h"
#include "server/emulator.h"
#include "settings/SettingSchemaReader.h"
#include "settings/SettingSpecifier.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "settings/screens/CloudSettingsCells.h"
#include "settings/screens/InAppSetting.h"
#include "shell/base/AnimatedNavigationController.h"
#include "storage/MEUserDefaults.h"
#include "support/emulator_client.h"
#include "settings_fixture.h"

namespace {

using settingstest::NoticeLog;
// The paths by which the emulator is told which requests to fail and asked how many it has
// received.
constexpr const char* kCheckPath = "/mkt/checkRecommendTask.action";
constexpr const char* kClaimPath = "/mkt/doRecommend.action";

// Runs the settings screen signed in, with the emulator answering its requests. Session and user
// live in APIUtil, which is shared by the process, so TearDown clears them again. Tests reach the
// screen through inApp, which hands out the same controller on repeated calls.
class CloudSettingsTest : public settingstest::SettingsScreenTest {
protected:
    void SetUp() override {
        // The base comes first: it makes the sandbox whose home the emulator uses for its data.
        SettingsScreenTest::SetUp();
        emulator_ = testsupport::startEmulatorForClient(sandbox_->home() + "/emulator");
        // A fatal failure in SetUp skips the test's body, but TearDown still runs.
        ASSERT_TRUE(emulator_);
        const auto grant = emulator_->openSession("demo");
        ASSERT_TRUE(grant);
        // The session is opened on the emulator directly and handed to the client, so no sign-in
        // screen is needed.
        APIUtil::setSessionKey(grant->sessionKey);
        APIUtil::setSessionSecret(grant->sessionSecret);
        auto user = std::make_shared<CARespUserInfo>();
        user->loginName = "demo@velto.com";
        APIUtil::setUserInfo(user);
    }
    void TearDown() override {
        while (!UICustomModalManager::instance().modalVCArr().empty()) UICustomModalManager::instance().dismissCustomModal();
        // First the operations end, then the main loop runs what they queued there. In this order
        // late answers arrive while the screen still exists, not in the middle of the next test.
        CloudAPITaskManager::instance().waitUntilAllOperationsAreFinished();
        platform::RunLoop::main().runUntilIdle();
        // A test may end with a panel still up, so both are taken out of their superviews before
        // the screen is let go.
        if (const auto screen = inApp->appSettingsViewController()) {
            if (screen->inputView()) screen->inputView()->removeFromSuperview();
            if (screen->confirmView()) screen->confirmView()->removeFromSuperview();
        }
        // Released before the base takes down the window and sweeps the navigator, so that this
        // reference does not keep the screen alive through it.
        inApp.reset();
        SettingsScreenTest::TearDown();
        APIUtil::setUserInfo(nullptr);
        APIUtil::setSessionKey(std::nullopt);
        APIUtil::setSessionSecret(std::nullopt);
        // Last of all, once the requests waited for above have ended and the client has no session
        // left.
        emulator_.reset();
    }

    // The settings screen pushed as the user menu does, once the referrer check has answered.
    std::shared_ptr<CloudSettingsViewController> showSettings() {
        const auto screen = inApp->appSettingsViewController();
        push(screen);
        answered();
        return screen;
    }
    // Shows the screen again (a screen pushed over it and popped).
    void appearAgain() {
        // The blank screen on top makes the settings screen disappear and appear again, and
        // appearing starts a new referrer check. Each call therefore adds one value to a log of
        // the checks.
        navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
        ui.advance(0.5);
        navigation->popViewController(false);
        ui.advance(0.5);
        answered();
    }
    // Scrolls the settings table to the row of the key; whether the row shows its title then.
    bool rowShows(const std::string& key, const std::string& title) {
        const auto screen = inApp->appSettingsViewController();
        const auto reader = screen->settingsReader();
        for (std::int64_t section = 0; section < reader->numberOfSections(); ++section)
            for (std::int64_t row = 0; row < reader->numberOfRowsForSection(section); ++row)
                if (reader->specifierForIndexPath(section, row)->key() == key) {
                    // A table keeps cells just for the rows in view, so the text can be found only
                    // after scrolling there.
                    ui.scrollToRow(*screen->tableView(), platform::ui::IndexPath::forRow(row, section));
                    ui.advance(0.5);
                    // A row that exists but is hidden gives false here, the same answer as a key
                    // the description lacks. The first row with the key decides.
                    return ui.findByText(title) != nullptr;
                }
        return false;
    }
    // The number carried by each notice, in order of arrival. Comparing the whole list checks
    // count, order and values at once.
    std::vector<std::int64_t> values(const NoticeLog& log) const {
        std::vector<std::int64_t> out;
        for (const auto& info : log.infos) out.push_back(info.at(DICTIONARYVALUE).toInt());
        return out;
    }
    std::size_t shown(const std::string& text) {
        // Counts labels whose whole text matches; buttons and text views with the same words are
        // left out. A count, unlike a plain search, also shows a toast that came up twice.
        return ui.findAll([&](const platform::ui::View& view) {
                     const auto* label = dynamic_cast<const platform::ui::Label*>(&view);
                     return label && label->text() == text;
                 })
            .size();
    }

    std::unique_ptr<emu::Emulator> emulator_;
    std::shared_ptr<InAppSetting> inApp = std::make_shared<InAppSetting>();
};

// A button row taken back from the reuse pool while its content view still has the size of its
// last row (the hidden invitation row is 0 high) keeps its button the size of the row it shows next.
TEST(SettingButtonCellTest, AReusedRowsButtonIsTheRowsSizeWhateverTheContentViewHadBefore) {
    // No window or table here: the calls a table would make are made by hand, in the order that
    // matters.
    const auto cell = platform::ui::Nib::instantiate<SettingButtonCell>(SettingButtonCell::kNibName);
    ASSERT_TRUE(cell);
    cell->setFrame({0, 0, 320, 0});
    cell->layoutIfNeeded();
    cell->setFrame({0, 0, 320, 48});   // the table sizes it for the next row before laying it out
    // The cell is 48 high by now, but its content view was last laid out at 0. A button sized from
    // the content view at this point would come out 0 high.
    cell->prepareForReuse();
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->btn->frame(), platform::Rect(0, 0, 320, 48));
    // A change of width alone, without reuse, has to reach the button too.
    cell->setFrame({0, 0, 450, 48});
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->btn->frame(), platform::Rect(0, 0, 450, 48));
}

// The account card's space figures: those with a text share the bar's width, the first flush with
// the bar's start and the last with its end; an empty one (no mail used) leaves no blank column.
TEST(ShowMyInfoCellTest, FiguresWithATextShareTheBarWidth) {
    const auto cell = platform::ui::Nib::instantiate<ShowMyInfoCell>(ShowMyInfoCell::kNibName);
    ASSERT_TRUE(cell);
    cell->setFrame({0, 0, 450, 110});
    // Laid out once before anything is measured, so that the bar's frame read below is the one for
    // a width of 450.
    cell->layoutIfNeeded();
    const auto fill = [&](const char* mail, const char* cloud, const char* free) {
        cell->usedVeltoSpace->setText(mail);
        cell->usedCloudSpace->setText(cloud);
        cell->freeSpace->setText(free);
        // Called directly, so the figures are placed at once whether or not a changed text asks
        // for a new layout.
        cell->layoutSubviews();
    };
    const auto bar = cell->spaceProgressView->frame();
    // Two texts: each gets half of the bar, and the empty mail figure shrinks to width 0, so the
    // cloud figure starts where the bar does.
    fill("", "2.00M", "10.00G");
    EXPECT_EQ(cell->usedVeltoSpace->frame().width(), 0);
    EXPECT_EQ(cell->usedCloudSpace->frame(), platform::Rect(bar.x(), 62, bar.width() / 2, 20));
    EXPECT_EQ(cell->freeSpace->frame(), platform::Rect(bar.x() + bar.width() / 2, 62, bar.width() / 2, 20));
    EXPECT_EQ(cell->usedCloudSpace->textAlignment(), platform::TextAlignment::Left);
    EXPECT_EQ(cell->freeSpace->textAlignment(), platform::TextAlignment::Right);
    fill("1.00M", "2.00M", "10.00G");
    const double third = bar.width() / 3;
    EXPECT_EQ(cell->usedVeltoSpace->frame(), platform::Rect(bar.x(), 62, third, 20));
    EXPECT_EQ(cell->usedCloudSpace->frame().x(), bar.x() + third);
    // The same label was aligned left above, when it came first. Alignment follows the place among
    // the figures shown, not the label.
    EXPECT_EQ(cell->usedCloudSpace->textAlignment(), platform::TextAlignment::Center);
    EXPECT_EQ(cell->freeSpace->frame().maxX(), bar.maxX());
}

TEST_F(CloudSettingsTest, TheInvitationRowFollowsTheReferrerCheck) {
    // Made before the screen is shown, as the log holds just the notices sent while it exists and
    // the first check goes out on appearing.
    NoticeLog checks(HasCommenderNotification);
    const auto screen = showSettings();
    EXPECT_EQ(values(checks), std::vector<std::int64_t>{2});   // the server's -1: no referrer yet
    EXPECT_TRUE(screen->canShowInviteScoreBtn());
    EXPECT_TRUE(rowShows("inviteCodeBtn", "输入邀请码"));
    shot("screen-phone");

    // A failed check hides the row until the next answer of -1.
    emulator_->failNextRequests(kCheckPath, 1, "InternalError", 500);
    appearAgain();
    // A failed request is reported as 0, which differs from both real answers: 2 for no referrer
    // and 1 for a recorded one.
    EXPECT_EQ(values(checks), (std::vector<std::int64_t>{2, 0}));
    EXPECT_FALSE(screen->canShowInviteScoreBtn());
    EXPECT_FALSE(rowShows("inviteCodeBtn", "输入邀请码"));

    // With a referrer recorded the check answers 1, and the row stays hidden.
    auto manager = std::make_shared<RecommendManager>();
    NoticeLog claims(GetSpaceResponseNotification);
    manager->getSpaceWithRecommender("friend");
    answered();
    EXPECT_EQ(values(claims), std::vector<std::int64_t>{0});
    appearAgain();
    EXPECT_EQ(values(checks), (std::vector<std::int64_t>{2, 0, 1}));
    EXPECT_FALSE(screen->canShowInviteScoreBtn());
}

TEST_F(CloudSettingsTest, TheInvitationCodePanelClaimsTheSpaceOnce) {
    const auto screen = showSettings();
    ASSERT_TRUE(rowShows("inviteCodeBtn", "输入邀请码"));
    ui.tap(*ui.findByLabel("输入邀请码"));   // the row's button
    ui.advance(0.5);
    const auto panel = screen->inputView();
    // The panel outlives its time on screen, so having one is not enough: whether it is up is told
    // by its superview.
    ASSERT_TRUE(panel && panel->superview());
    EXPECT_EQ(panel->textView->text(), CloudSettingsViewController::kInvitePrompt);

    // Only spaces: refused, nothing sent, the panel stays.
    ui.tap(*panel->textField);
    ui.typeText("   ");
    ui.tap("确定");
    EXPECT_EQ(shown("号码不能为空"), 1u);
    // Refused before any request goes out, so the count for the claim path is still 0.
    EXPECT_EQ(emulator_->requestCount(kClaimPath), 0);
    EXPECT_TRUE(panel->superview());

    // Twelve characters at most, typed or pasted.
    panel->textField->setText({});
    // Thirteen characters are typed: the first twelve stay and the X is refused. One more by paste
    // is refused as well.
    ui.typeText("nobody-12345X");
    EXPECT_EQ(panel->textField->text(), "nobody-12345");
    ui.paste("6");
    EXPECT_EQ(panel->textField->text(), "nobody-12345");
    panel->textField->setText("abc");
    // 3 + 10 = 13 is over the limit, and the paste is refused as a whole: the field keeps "abc"
    // and is not filled up to twelve.
    ui.paste("0123456789");   // 13 in all
    EXPECT_EQ(panel->textField->text(), "abc");
    panel->textField->setText("nobody");
    shot("invite-panel");

    // Cancelled; the screen shown several times, then one claim: one toast.
    ui.advance(3);
    ui.tap("取消");
    ui.advance(0.5);
    EXPECT_FALSE(panel->superview());
    // Shown twice more on purpose: if each appearance added another listener for the claim's
    // answer, the single claim below would bring up several toasts.
    appearAgain();
    appearAgain();
    ui.advance(3);
    // Opens the panel without going through the row. It is the same object as before, so the
    // pointer taken at the first opening still reaches its text field.
    screen->inputRecommender();
    panel->textField->setText("nobody");
    ui.tap("确定");
    answered();
    // The count runs from the start of the test: neither the refused spaces nor the cancelled code
    // sent anything.
    EXPECT_EQ(emulator_->requestCount(kClaimPath), 1);
    // An unknown code closes the panel, whereas an empty one, refused before sending, leaves it
    // open.
    EXPECT_FALSE(panel->superview());
    EXPECT_EQ(shown("没有此推荐用户"), 1u);

    // A known code: the success panel, coloured by parts; its confirmation hides the row.
    ui.advance(3);
    screen->inputRecommender();
    panel->textField->setText("friend");
    ui.tap("确定");
    answered();
    const auto success = screen->confirmView();
    ASSERT_TRUE(success && success->superview());
    const auto title = success->coreTextView->attributedText();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, CloudSettingsViewController::kSuccessTitle);
    const auto blue = platform::Color::rgb(15, 97, 154), green = platform::Color::rgb(106, 158, 24);
    // The runs join without gap or overlap: 0 + 5 = 5, 5 + 9 = 14, 14 + 2 = 16. A change to the
    // title's wording has to move these positions along with it.
    ASSERT_EQ(title->runs.size(), 3u);
    EXPECT_EQ(std::make_tuple(title->runs[0].location, title->runs[0].length, *title->runs[0].color),
              std::make_tuple(std::size_t{0}, std::size_t{5}, blue));
    EXPECT_EQ(std::make_tuple(title->runs[1].location, title->runs[1].length, *title->runs[1].color),
              std::make_tuple(std::size_t{5}, std::size_t{9}, green));
    EXPECT_EQ(std::make_tuple(title->runs[2].location, title->runs[2].length, *title->runs[2].color),
              std::make_tuple(std::size_t{14}, std::size_t{2}, blue));
    ui.tap("确定");
    EXPECT_FALSE(success->superview());
    // The screen has not appeared again in between, so the row goes without waiting for a new
    // check.
    EXPECT_FALSE(screen->canShowInviteScoreBtn());
    EXPECT_FALSE(rowShows("inviteCodeBtn", "输入邀请码"));

    // The same claim again: a referrer is recorded already.
    ui.advance(3);
    // The row is hidden by now, but the panel can still be opened by this call, and it is the
    // server that turns the second claim down.
    screen->inputRecommender();
    panel->textField->setText("friend");
    ui.tap("确定");
    answered();
    EXPECT_EQ(shown("此推荐用户已经存在"), 1u);
}

TEST_F(CloudSettingsTest, OnlyTheMailNoticeSwitchStoresAnything) {
    // A known start: the switch on and no time stored, so a time found after the tap was written
    // by the tap.
    MEUserDefaults::saveIsShowVeltoEmails(true);
    MEUserDefaults::SaveVeltoOperTime(std::nullopt);
    const auto screen = showSettings();
    NoticeLog changes(kAppSettingChanged);
    auto toggle = std::dynamic_pointer_cast<SettingSwitch>(ui.findByClass("SettingSwitch"));
    ASSERT_TRUE(toggle);
    // findByClass takes the switch it meets on screen; the key makes sure that it is the mail
    // notice's.
    EXPECT_EQ(toggle->key(), kSettingToggleSwitchSpecifier);
    EXPECT_TRUE(toggle->isOn());
    ui.tap(*toggle);
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("IsSaveEmail"));
    const auto time = platform::UserDefaults::standard().stringForKey("VeltoOperTime");
    ASSERT_TRUE(time);
    // regex_match takes the whole text: "20" and twelve more digits, fourteen in all. A separator
    // or a fraction of a second would fail.
    EXPECT_TRUE(std::regex_match(*time, std::regex("20[0-9]{12}"))) << *time;

    SettingSwitch other;
    other.setKey("anotherSwitch");
    other.setOn(true);
    // Handed straight to the handler, as a switch with a key it does not know. Nothing is stored
    // for it.
    screen->toggledValue(other);
    EXPECT_TRUE(platform::UserDefaults::standard().objectForKey("anotherSwitch").isNull());
    // The log has been running since before the tap, so this covers both switches: neither sends
    // the notice of a changed setting.
    EXPECT_TRUE(changes.infos.empty());
}

TEST_F(CloudSettingsTest, PushedOnceUntilTheUserLeaves) {
    // Its blank first screen counts as one, so the 2 expected below means that the settings screen
    // was pushed a single time.
    auto animated = std::make_shared<AnimatedNavigationController>(std::make_shared<platform::ui::ViewController>());
    window->setRootViewController(animated);
    ui.advance(0.5);
    auto& setting = *inApp;
    setting.pushSettingToNavigationController(animated, true);
    // Called again before the clock has moved, while the first push is still under way; it must
    // add nothing.
    setting.pushSettingToNavigationController(animated, true);
    ui.advance(1);
    EXPECT_EQ(animated->viewControllers().size(), 2u);
    EXPECT_EQ(animated->topViewController(), setting.appSettingsViewController());
    EXPECT_TRUE(setting.isSettingActive());
    animated->popViewController(false);
    ui.advance(1);
    // Leaving by a plain pop, without a word to inApp, has to clear the active state; if it stayed
    // set, the next push would be ignored.
    EXPECT_FALSE(setting.isSettingActive());
    setting.pushSettingToNavigationController(animated, true);
    ui.advance(1);
    EXPECT_EQ(animated->topViewController(), setting.appSettingsViewController());
    animated->popViewController(false);
    ui.advance(1);
    // The fixture's TearDown works on its own navigation controller, so that one goes back into
    // the window.
    window->setRootViewController(navigation);
}

TEST_F(CloudSettingsTest, OnATabletTheModalHasItsTitleAndABackButton) {
    // Screen size and device idiom are set apart from each other and both must say tablet. The
    // window was made at phone size and does not follow, so its frame is set too.
    ASSERT_TRUE(platform::ui::Screen::main().selectDevice("tablet"));
    platform::DeviceProfile profile;
    profile.idiom = platform::DeviceIdiom::Pad;
    platform::Device::setProfile(profile);
    window->setFrame(platform::ui::Screen::main().bounds());
    ui.advance(0.5);
    inApp->popoverSetting(true);
    ui.advance(1);
    // The check's answer decides whether the invitation row shows, so it has to be in before the
    // rows are looked at.
    answered();
    ASSERT_EQ(UICustomModalManager::instance().modalVCArr().size(), 1u);
    EXPECT_EQ(UICustomModalManager::instance().modalVCArr()[0]->popController->popoverContentSize(),
              CloudSettingsViewController::kPopoverSize);
    const auto screen = inApp->appSettingsViewController();
    const auto titleView = std::dynamic_pointer_cast<platform::ui::Label>(screen->navigationItem()->titleView());
    ASSERT_TRUE(titleView);
    EXPECT_EQ(titleView->text(), "设置");
    EXPECT_EQ(titleView->textAlignment(), platform::TextAlignment::Center);
    // The heading is carried by the label in the title view, while the screen's own title stays
    // empty.
    EXPECT_TRUE(screen->title().empty());
    EXPECT_TRUE(rowShows("inviteCodeBtn", "输入邀请码"));
    shot("screen-tablet");
    // Every button row, the first shown and those made while scrolling, keeps its button inside the
    // row and as wide as it.
    const auto reader = screen->settingsReader();
    // Counts checks, not rows: a cell that stays in view over several scroll steps is measured at
    // each of them.
    std::size_t checked = 0;
    for (std::int64_t section = 0; section < reader->numberOfSections(); ++section)
        for (std::int64_t row = 0; row < reader->numberOfRowsForSection(section); ++row) {
            ui.scrollToRow(*screen->tableView(), platform::ui::IndexPath::forRow(row, section));
            ui.advance(0.5);
            for (const auto& view : ui.findAll([](const platform::ui::View& v) { return dynamic_cast<const SettingButtonCell*>(&v); })) {
                // The cast needs no check of its own, as the search let through only views that
                // are a SettingButtonCell.
                const auto& cell = static_cast<const SettingButtonCell&>(*view);
                SCOPED_TRACE(cell.lblTitle->text());
                const auto button = cell.btn->frame();
                EXPECT_GE(button.y(), 0);
                // The button may be lower than the row but must not reach beyond it; its width, by
                // contrast, has to match exactly.
                EXPECT_LE(button.maxY(), cell.bounds().height());
                EXPECT_EQ(button.width(), cell.contentView()->bounds().width());
                ++checked;
            }
        }
    // Without this the loops would pass even if no button row had been found.
    EXPECT_GT(checked, 0u);
    // The back button has to close the modal itself, as seen by the manager's list being empty
    // again.
    ui.tap("返回");
    ui.advance(1);
    EXPECT_TRUE(UICustomModalManager::instance().modalVCArr().empty());
}

}  // namespace
