/*
 * Drives the settings screen: opens and closes it, supplies its cells and headers, and carries out
 * what its rows ask for. A button row's key becomes a number on its button, and click_cellBtn
 * switches on that number; questions put in an alert come back through the alert's tag. Each
 * appearance of the screen requests user data and the microblog state from CloudAPI, and the
 * answers hop to the main run loop before they touch cells or state. isSettingActive_ keeps the
 * screen from opening twice, isPopup_ records which way it must be closed, and nState_ decides
 * what a microblog check leads to.
 */
#include "settings/screens/InAppSetting.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CAClientServices.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/CmnFunc.h"
#include "CmnLib/LocalURLCache.h"
#include "CmnLib/Swizzle.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "account/UserManager.h"
#include "discovery/screens/RecommendViewController.h"
#include "discovery/screens/SpaceCardExchangeViewController.h"
#include "discovery/web/SquareViewController_iPad.h"
#include "files/FileSystemManager.h"
#include "files/screens/SortMenuViewController.h"
#include "platform/device/device.h"
#include "platform/device/url_schemes.h"
#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/kits/web_image_cache.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "security/screens/AccountSecurityViewController.h"
#include "security/screens/SecurityVerify.h"
#include "settings/SettingSchemaReader.h"
#include "settings/SettingSpecifier.h"
#include "settings/SettingStore.h"
#include "settings/screens/AboutCloudVeltoViewController.h"
#include "settings/screens/CloudSettingsCells.h"
#include "settings/screens/HelpManager.h"
#include "share/screens/MicroblogShare.h"
#include "shell/base/AnimatedNavigationController.h"
#include "shell/base/CloudWaitProgressViewController.h"
#include "shell/base/CustomBarNavationController.h"
#include "shell/base/IconTitleConfirmViewController.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/MEUserDefaults.h"
#include "storage/Util.h"
#include "transfer/engine/GeneralDownloadManager.h"
#include "transfer/screens/TransferControl.h"
#include "viewers/LargeImageManager.h"

CV_REGISTER_CLASS(InAppSetting, InAppSetting::kClassName, "NSObject");
// The same name string is passed to the interceptor run in click_cellBtn, so renaming the method
// means changing both places together.
CV_DECLARE_METHODS("InAppSetting::click_cellBtn");

namespace {
constexpr double kRowHeight = 48;
constexpr double kUserRowHeight = 110;
// These number the alerts, not the buttons: alertViewDidDismissWithButtonIndex switches on them.
// The two unbind values tell the button row's question from the microblog row's, though both end
// in unbindMicroblog.
constexpr std::int64_t kClearCacheAlert = 1, kSignOutAlert = 2, kUnbindAlert = 3, kUnbindRowAlert = 4;
// The clear-cache wait: the clearing 0.2 s after confirmation, the end of the wait after 2 s.
constexpr double kClearDelay = 0.2;
constexpr double kClearWaitSeconds = 2;

// Maps the key of a button row to the tag its button carries. The bare case numbers in
// click_cellBtn and the tag tests in tableViewCellForSpecifier refer to these values, so
// renumbering one entry means changing them as well. "logoutButton", for example, gives 7, which
// is the case that asks about signing out.
const std::map<std::string, std::int64_t>& buttonTags() {
    static const std::map<std::string, std::int64_t> tags{
        {"clearButton", 1},      {"SpaceCardExchange", 2}, {"commandToBtn", 3},     {"inviteCodeBtn", 4},
        {"App_Score", 5},        {"Upgrade_Version", 6},   {"logoutButton", 7},     {"Dimensional_Bind", 8},
        {"updateExtButton", 9},  {"bindButton", 10},       {"unbindButton", 11},    {"About_Cloud", 12},
        {"VISIT_HOST", 13},      {"Transfer_Manager", 14}, {"Sort_Type", 15},       {"accountSecurity", 16},
        {"feedBack", 17}};
    return tags;
}

// Rows 48 points high besides the button rows.
bool isPlainHeightKey(const std::string& key) { return key == "Micro_Blog" || key == "allowWWAN"; }

// Guards the slot below. setPrompts and prompts both take it, so a reader gets either the old set
// of callbacks or the new one, not a mixture.
std::mutex promptsMutex;
SettingPrompts& promptsSlot() {
    static auto* const prompts = new SettingPrompts();
    return *prompts;
}

// A ready cell of the layout, reused by its name; `loaded` tells whether it was made now.
template <class Cell>
std::shared_ptr<Cell> layoutCell(platform::ui::TableView& tableView, const char* name, bool* loaded = nullptr) {
    // A reused cell of another class fails the cast and counts as absent, so a new one is loaded
    // from the layout instead of being misread as Cell.
    if (auto reused = std::dynamic_pointer_cast<Cell>(tableView.dequeueReusableCell(name))) {
        if (loaded) *loaded = false;
        return reused;
    }
    if (loaded) *loaded = true;
    return platform::ui::Nib::instantiate<Cell>(name);
}

// The response handlers below pass through here, because what follows them changes labels, nState_
// and the wait view. The work must own what it uses: by the time it runs, the caller's references
// may be gone.
void onMain(std::function<void()> work) { platform::RunLoop::main().post(std::move(work)); }

// Wraps one controller in a navigation with the application's bar colour. The result is null when
// the layout can't be loaded, so callers test it before presenting.
std::shared_ptr<platform::ui::NavigationController> barNavigation(const std::shared_ptr<platform::ui::ViewController>& only) {
    const auto navigation = CustomBarNavationController::load(nullptr);
    if (!navigation) return nullptr;
    navigation->navigationBar()->setBarTintColor(Util::defaultNavigationBarColor());
    navigation->setViewControllers({only}, false);
    return navigation;
}
}  // namespace

InAppSetting& InAppSetting::instance() {
    // The object is held by a shared_ptr because its methods call shared_from_this to hand
    // themselves out as delegates; a plain static object could not do that.
    static auto* const setting = new std::shared_ptr<InAppSetting>(std::make_shared<InAppSetting>());   // never destroyed
    return **setting;
}

void InAppSetting::setPrompts(SettingPrompts prompts) {
    std::lock_guard lock(promptsMutex);
    promptsSlot() = std::move(prompts);
}

SettingPrompts InAppSetting::prompts() {
    // Returns a copy made under the lock. The caller runs the callbacks after the lock is
    // released, so a callback may itself call setPrompts without blocking on this mutex.
    std::lock_guard lock(promptsMutex);
    return promptsSlot();
}

// --- Showing and hiding the screen.

std::shared_ptr<CloudSettingsViewController> InAppSetting::appSettingsViewController() {
    // The screen is built on first use and the same one is returned from then on, so many methods
    // here use this getter freely. Calling it may therefore create the screen and load its view.
    if (!appSettingsViewController_) {
        const auto me = std::static_pointer_cast<InAppSetting>(shared_from_this());
        auto screen = std::make_shared<CloudSettingsViewController>(me);
        screen->setDelegate(me);
        screen->setNavDelegate(me);
        screen->setShowCreditsFooter(false);
        screen->setShowDoneButton(false);
        appSettingsViewController_ = screen;   // before its table asks this object anything
        // Made along with the screen because row 9 only shows it: click_cellBtn does nothing for
        // that row while this pointer is null.
        if (!securityModifyViewController_) securityModifyViewController_ = SecurityModifyViewController::init();
        screen->loadViewIfNeeded();
        if (const auto& table = screen->tableView()) {
            table->setSeparatorColor(platform::Color{0, 0, 0, 0.1});
            table->setRowHeight(kRowHeight);
        }
    }
    return appSettingsViewController_;
}

std::shared_ptr<platform::ui::NavigationController> InAppSetting::settingsNavigation() {
    // Null while the screen sits in no navigation, so each caller tests the result before pushing,
    // popping or dismissing.
    return appSettingsViewController()->navigationController();
}

void InAppSetting::pushSettingToNavigationController(
    const std::shared_ptr<platform::ui::NavigationController>& navigation, bool) {
    // A second request while the screen is up is dropped. Without this test the one shared screen
    // could be pushed again while it is already on display.
    if (isSettingActive_) return;
    isSettingActive_ = true;
    // signOut and cloudSettingsViewWillAppear read this: false means the screen is closed by
    // popping it and gets the help button instead of the cancel button.
    isPopup_ = false;
    if (const auto animated = std::dynamic_pointer_cast<AnimatedNavigationController>(navigation))
        animated->pushViewControllerAnimatedWithTransition(appSettingsViewController(), 4);
}

void InAppSetting::popupSetting(bool animated) {
    const auto root = Util::rootViewController();
    if (!root || isSettingActive_) return;
    isSettingActive_ = true;
    // Set before the presentation, because the appearance that follows picks the cancel button by
    // it, and signOut later dismisses instead of popping.
    isPopup_ = true;
    const auto navigation = barNavigation(appSettingsViewController());
    if (!navigation) return;
    navigation->setModalTransitionStyle(platform::ui::ModalTransitionStyle::CoverVertical);
    root->presentViewController(navigation, animated);
}

void InAppSetting::popoverSetting(bool) {
    const auto navigation = CustomBarNavationController::load(nullptr);
    navigation->setViewControllers({appSettingsViewController()});
    navigation->setPreferredContentSize(appSettingsViewController()->preferredContentSize());
    CustomModal::showCustomModal(navigation, true, true);
}

void InAppSetting::cancelPopup(bool animated) {
    // Closes the presented navigation that holds the screen.
    if (const auto navigation = settingsNavigation()) {
        // The dismissal goes through the controller that presented the navigation, which removes
        // the navigation and the screen inside it together. With no navigation or no presenter
        // only the flag below changes.
        if (const auto presenter = navigation->presentingViewController()) presenter->dismissViewController(animated);
    }
    isSettingActive_ = false;
}

void InAppSetting::navigationControllerWillShowViewController(platform::ui::NavigationController&,
                                                              platform::ui::ViewController& controller, bool) {
    // Lowers the active flag as soon as some other kind of controller is about to show, which is
    // how leaving by the back button lets the screen be opened again. Showing a settings table
    // does not raise the flag; only the opening methods do.
    if (!dynamic_cast<SettingTableViewController*>(&controller)) isSettingActive_ = false;
}

// --- Data and caches.

void InAppSetting::clearAppData() {
    // Goes further than clearCache on downloads, which it removes altogether, where clearCache
    // only calls releaseSpaces. It leaves the URL, image and cut-image caches alone.
    FileSystemManager::instance().clearCache();
    GeneralDownloadManager::instance()->removeAll();
}

void InAppSetting::clearCache() {
    // Called 0.2 s after the user confirms, on the main run loop, so the interface stands still
    // until the last cache is emptied.
    GeneralDownloadManager::instance()->releaseSpaces();
    LocalURLCache::sharedLocalURLCache().clearCache();
    FileSystemManager::instance().clearCache();
    LargeImageManager::instance().deleteCutedImage();
    const auto images = platform::kits::WebImageCache::sharedImageCache();
    images->clearMemory();
    std::error_code ignored;
    // Empties the directory but keeps the directory itself. With the error code given, a missing
    // or unreadable directory yields an empty range, and an entry that can't be removed is skipped
    // while the loop goes on.
    for (const auto& entry : std::filesystem::directory_iterator(images->diskCachePath(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

void InAppSetting::showHelp() {
    HelpManager::instance().setIsHelpActive(false);
    HelpManager::instance().showHelpViewWithVersionCheck(false, nullptr);
}

// --- Button rows.

std::optional<std::int64_t> InAppSetting::tagForKey(const std::string& key) {
    // An empty result means that the key is no button row. The height and cell methods rely on
    // this to tell button rows from the others.
    const auto found = buttonTags().find(key);
    if (found == buttonTags().end()) return std::nullopt;
    return found->second;
}

// The action behind the button rows. The work sits in a lambda so that it can be run through the
// interceptors registered for this method name; the lambda receives the object and the button as
// arguments and captures nothing.
void InAppSetting::click_cellBtn(platform::ui::Button& button) {
    platform::Interceptors::run<void(InAppSetting&, platform::ui::Button&)>(
        className(), "InAppSetting::click_cellBtn",
        [](InAppSetting& self, platform::ui::Button& pressed) {
            self.nTag_ = pressed.tag();
            const auto screen = self.appSettingsViewController();
            const auto navigation = self.settingsNavigation();
            // Does nothing without a navigation or without a next controller, so the cases below
            // need no tests of their own. It captures by reference and must not outlive this call.
            const auto push = [&](const std::shared_ptr<platform::ui::ViewController>& next) {
                if (navigation && next) navigation->pushViewController(next, true);
            };
            // A local copy, so the callback stays alive while it runs even if setPrompts replaces
            // the set in the meantime.
            const SettingPrompts prompts = InAppSetting::prompts();
            switch (self.nTag_) {
            case 1: self.showClearCacheAlertView(); break;
            case 2: push(std::make_shared<SpaceCardExchangeViewController>()); break;
            case 3: push(std::make_shared<RecommendViewController>()); break;
            case 4: screen->inputRecommender(); break;
            case 5:
                if (prompts.goToScrore) prompts.goToScrore();
                break;
            case 6:
                if (prompts.handUpgradeAlert) prompts.handUpgradeAlert();
                break;
            case 7: {
                auto alert = std::make_shared<platform::ui::AlertView>(
                    "确认注销", "注销将清除缓存文件", std::static_pointer_cast<InAppSetting>(self.shared_from_this()),
                    "取消", std::vector<std::string>{"注销帐号"});
                // The tag is what leads the answer to signOut; nothing is signed out here. An
                // alert shown without one of the known tags would fall into the default branch and
                // its answer would be ignored.
                alert->setTag(kSignOutAlert);
                alert->show();
                break;
            }
            case 8: screen->qrCodeAction(); break;
            case 9:
                if (self.securityModifyViewController_)
                    self.securityModifyViewController_->show(
                        std::static_pointer_cast<InAppSetting>(self.shared_from_this()));
                break;
            case 10: self.bindMicroblog(); break;
            case 11: {
                auto alert = std::make_shared<platform::ui::AlertView>(
                    "确认取消微博绑定", "是否取消微博绑定？",
                    std::static_pointer_cast<InAppSetting>(self.shared_from_this()), "取消",
                    std::vector<std::string>{"确认"});
                alert->setTag(kUnbindAlert);
                alert->show();
                break;
            }
            case 12: push(std::make_shared<AboutCloudVeltoViewController>()); break;
            case 13:
                // The web site opens in the system browser without the session: the signed-in
                // address would hand the session key to another app.
                platform::UrlSchemes::openURL(CAClientServices::url(CAOutsideService::MobileWeb) + "/" + kWebSitePath);
                break;
            case 14:
                // The controller is asked for with the navigation it will live in, so the row does
                // nothing when the screen is in none.
                if (navigation) push(TransferControl_iPad::instance().getFirstViewController(navigation));
                break;
            case 15: CustomModal::showCustomModal(std::make_shared<SettingSortViewController>(), true, true); break;
            case 16: push(AccountSecurityViewController::initWithNibName()); break;
            case 17: self.showFeedback(); break;
            default: break;
            }
        },
        *this, button);
}

void InAppSetting::alertViewDidDismissWithButtonIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) {
    // Each alert made in this file has a cancel title and one confirming title, and the confirming
    // one is index 1. Any other index leaves everything as it was.
    if (buttonIndex != 1) return;
    switch (alert.tag()) {
    case kClearCacheAlert: clearCacheConfirmed(); break;
    case kSignOutAlert: signOut(); break;
    case kUnbindAlert: unbindMicroblog(); break;
    case kUnbindRowAlert: weiboBindRelease(); break;
    default: break;
    }
}

void InAppSetting::signOut() {
    // Closes the screen first and logs out last, so the logout does not run underneath a settings
    // screen that still shows the old account. A popup is dismissed and a pushed screen popped,
    // both without animation.
    SecurityVerify::instance().unInit();
    if (isPopup_) {
        cancelPopup(false);
    } else if (const auto navigation = settingsNavigation()) {
        navigation->popViewController(false);
    }
    CustomModal::dismissCustomModal();
    // cancelPopup has lowered this already, but the popping branch has not, and a flag left up
    // would block the next opening.
    isSettingActive_ = false;
    UserManager::instance().userLogout();
}

// --- Clearing the cache.

void InAppSetting::showClearCacheAlertView() {
    // A tablet asks with an alert, whose answer arrives through
    // alertViewDidDismissWithButtonIndex. Other devices use a confirmation panel that calls its
    // block directly. Both ways end in clearCacheConfirmed.
    if (platform::Device::isTablet()) {
        auto alert = std::make_shared<platform::ui::AlertView>(
            "确认清除缓存", "是否清除缓存？", std::static_pointer_cast<InAppSetting>(shared_from_this()), "取消",
            std::vector<std::string>{"确认"});
        alert->setTag(kClearCacheAlert);
        alert->show();
        return;
    }
    if (!clearCacheConfirmView_) clearCacheConfirmView_ = IconTitleConfirmViewController::initWithConfirmType(0, "取消", "确定");
    clearCacheConfirmView_->setMainTitle("是否清除缓存");
    // A question: the warning mark, not the panel's default success tick.
    clearCacheConfirmView_->setIcon(platform::Image::named("icon_warning"));
    // The panel is kept in a member and keeps its block. A strong pointer in the block would make
    // the panel and this object hold each other forever.
    const std::weak_ptr<InAppSetting> weak = std::static_pointer_cast<InAppSetting>(shared_from_this());
    clearCacheConfirmView_->setCancelBlock(nullptr, [weak] {
        if (const auto me = weak.lock()) me->clearCacheConfirmed();
    });
    if (const auto window = Util::mainWindow()) clearCacheConfirmView_->popFillInView(window);
}

void InAppSetting::clearCacheConfirmed() {
    // Shows the wait view and schedules two timers on the same run loop. With a clearing that
    // takes 0.5 s, it runs from 0.2 to 0.7 s and the toast comes at 2 s. One that takes 3 s holds
    // the loop until 3.2 s, and the end of the wait comes after that.
    showWaitProgress(std::nullopt);
    const std::weak_ptr<InAppSetting> weak = std::static_pointer_cast<InAppSetting>(shared_from_this());
    // The success toast follows the wait, not the end of the clearing.
    clearTimers_.push_back(platform::RunLoop::main().postDelayed(kClearWaitSeconds, [weak] {
        if (const auto me = weak.lock()) {
            me->hideWaitProgress();
            showOKToast(kCacheCleared);
        }
    }));
    // The short delay returns control to the run loop first, which lets the wait view be drawn
    // before clearCache occupies the main thread.
    clearTimers_.push_back(platform::RunLoop::main().postDelayed(kClearDelay, [weak] {
        if (const auto me = weak.lock()) me->clearCache();
    }));
}

void InAppSetting::showWaitProgress(const std::optional<std::string>& message) {
    // One wait view is shared: a call while it is up only replaces the message. It needs the
    // screen's view to sit in, and without one nothing is shown.
    if (!waitProgress_) {
        const auto view = appSettingsViewController()->view();
        if (!view) return;
        waitProgress_ = getWaitProgress(view);
    }
    waitProgress_->showMessage(message.value_or(""), true);
}

void InAppSetting::hideWaitProgress() {
    if (!waitProgress_) return;
    // The member is emptied before the dismissal, so a showWaitProgress that follows builds a new
    // view and does not write to the one going away. A second hide finds null and returns.
    const auto progress = waitProgress_;
    waitProgress_.reset();
    progress->dismiss(false, nullptr);
}

void InAppSetting::showOKToast(const std::string& text) {
    // The text is captured by value and the window looked up only when the work runs, so response
    // handlers can call this with a local string and the toast lands in the window current at that
    // time.
    onMain([text] { CloudToast::makeOKToast(Util::mainWindow(), text); });
}

void InAppSetting::showFailToast(const std::string& text) {
    onMain([text] { CloudToast::makeFailToast(Util::mainWindow(), text); });
}

void InAppSetting::showStateToast(const std::string& text) {
    onMain([text] { CloudToast::makeStateToast(Util::mainWindow(), text, ""); });
}

// --- The feedback page.

void InAppSetting::showFeedback() {
    const auto me = std::static_pointer_cast<InAppSetting>(shared_from_this());
    // On a tablet the page is presented from the root controller in its own navigation, after any
    // custom modal is closed; elsewhere it is pushed onto the settings navigation. handleCustomURI
    // has to undo exactly the way chosen here.
    if (platform::Device::isTablet()) {
        UICustomModalManager::instance().dismissCustomModal();
        auto page = std::make_shared<WapLnDexViewController_iPad>();
        page->setDelegate(me);
        page->setShowLoading(true);
        const auto navigation = barNavigation(page);
        if (const auto root = Util::rootViewController(); root && navigation) root->presentViewController(navigation, true);
        return;
    }
    auto page = std::make_shared<CustomWebViewController>(CustomWebViewController::kNibName);
    auto title = std::make_shared<platform::ui::Label>(platform::Rect(0, 0, 40, 40));
    title->setText(kFeedbackTitle);
    title->setTextColor(platform::Color::black());
    title->setFont(platform::Font::named("Helvetica", 20));
    title->setTextAlignment(platform::TextAlignment::Center);
    title->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
    title->setBackgroundColor(platform::Color::clear());
    page->navigationItem()->setTitleView(title);
    page->setTitle(kFeedbackTitle);
    page->setDelegate(me);
    page->setShowLoading(true);
    page->setShowPreLoadUI(true);
    page->loadURL(UserManager::instance().wapLnDex());
    if (const auto navigation = settingsNavigation()) navigation->pushViewController(page, true);
}

std::optional<bool> InAppSetting::handleCustomURI(const std::string& url) {
    // The feedback page signals that it is finished by going to this address. False leaves any
    // other address to the caller; true says that the page has been closed here, by dismissal on a
    // tablet and by a pop elsewhere.
    if (url != UserManager::wapLnDexBack()) return false;
    if (platform::Device::isTablet()) {
        if (const auto root = Util::rootViewController()) root->dismissViewController(true);
    } else if (const auto navigation = settingsNavigation()) {
        navigation->popViewController(true);
    }
    return true;
}

// --- Microblog binding.

void InAppSetting::setBlogState(std::int64_t state) {
    // The states are 0 while checking, 1 bound and 2 unbound, in the order of the title table. The
    // number is stored before the tests, so it counts even while the microblog row has no cell to
    // show it in.
    nState_ = state;
    static const char* const kStates[] = {"MicroBlog_Checking", "MicroBlog_Bound", "MicroBlog_UnBound"};
    if (state < 0 || state > 2 || !blogCell_ || !blogCell_->weiboSet) return;
    blogCell_->weiboSet->setText(appSettingsViewController()->settingsReader()->titleForStringId(kStates[state]));
}

void InAppSetting::bindMicroblog() {
    // Sends the same request as unbindMicroblog. The answer carries no word of the user's intent;
    // checkMicroblogBindResponse tells the two apart by nState_.
    showWaitProgress("正在检查微\n博绑定状态");
    CloudAPI::instance().checkMicroblogBind(std::static_pointer_cast<InAppSetting>(shared_from_this()));
}

void InAppSetting::unbindMicroblog() {
    // Starts the chain of check, list and unbind: the code needed for the unbind request is known
    // only from the list, and the list is asked for only when the check finds a binding.
    showWaitProgress("正在解除微博绑定");
    CloudAPI::instance().checkMicroblogBind(std::static_pointer_cast<InAppSetting>(shared_from_this()));
}

void InAppSetting::weiboBindRelease() { unbindMicroblog(); }

void InAppSetting::showBingMicroblogView() {
    if (const auto navigation = settingsNavigation())
        MicroblogShare::instance().pushMicroblogBindToNavigationController(navigation, true);
}

void InAppSetting::checkMicroblogBindResponse(CloudAPITask& task, const CloudAPIError& error) {
    const auto me = std::static_pointer_cast<InAppSetting>(shared_from_this());
    const std::int64_t code = error.code;
    // Only compared, not dereferenced, since the task may be gone when the posted work runs. A
    // recorded check is held by blogStateChecks_ until it is answered, so its address can't be
    // taken over by another task in the meantime.
    const CloudAPITask* answered = &task;
    onMain([me, code, answered] {
        me->hideWaitProgress();
        // An appearance's check only learns the state, even when an earlier one has set it already:
        // the actions of states 1 and 2 answer the user's own bind and unbind.
        const auto stateCheck = std::ranges::find_if(me->blogStateChecks_, [&](const auto& check) { return check.get() == answered; });
        if (stateCheck != me->blogStateChecks_.end()) {
            me->blogStateChecks_.erase(stateCheck);
            me->setBlogState(code == 0 ? 1 : 2);
        } else if (me->nState_ == 1) {
            // Code 0 means that a binding exists. From state 1 the user wanted to unbind, so a
            // binding leads on to the list; from state 2 the user wanted to bind, so code 0 only
            // reports the existing one and another code opens the binding page. From state 0 the
            // answer merely settles the state.
            if (code != 0) showStateToast("还没有已绑定的微博");
            else CloudAPI::instance().listMicroblogBind(me);
        } else if (me->nState_ == 2) {
            if (code != 0) me->showBingMicroblogView();
            else showStateToast("已存在绑定微博");
        } else {
            me->setBlogState(code == 0 ? 1 : 2);
        }
    });
}

void InAppSetting::listMicroblogBindResponse(CloudAPITask&, const std::optional<CAMicroblogBindList>& list,
                                             const CloudAPIError&) {
    // Continues an unbind only, so an answer that arrives in another state is dropped. The first
    // entry of the list is the one unbound; a failed request without a list ends in the same
    // message as an empty list.
    if (nState_ != 1) return;
    if (list && !list->empty() && list->front()) {
        CloudAPI::instance().unbindMicroblog(list->front()->microblogCode,
                                             std::static_pointer_cast<InAppSetting>(shared_from_this()));
    } else {
        showStateToast("未绑定微博");
    }
}

void InAppSetting::unbindMicroblogResponse(CloudAPITask&, const CloudAPIError& error) {
    // On failure the state stays as it was, so the row still reads as bound and can be tried
    // again.
    if (error.code != 0) {
        showFailToast("解除微博绑定失败");
        return;
    }
    showOKToast("解除微博绑定成功");
    const auto me = std::static_pointer_cast<InAppSetting>(shared_from_this());
    // The cell's label is changed, hence the main run loop. After this a tap on the row offers
    // binding.
    onMain([me] { me->setBlogState(2); });
}

void InAppSetting::cloudSettingsViewDidSelectTableView(platform::ui::TableView& tableView,
                                                       const platform::ui::IndexPath& indexPath) {
    // The row is recognised by the identity of its cell, which works because
    // tableViewCellForSpecifier hands out one kept cell for it. In state 0, with the check still
    // running, a tap does nothing.
    if (!blogCell_ || tableView.cellForRowAtIndexPath(indexPath) != blogCell_) return;
    if (nState_ == 1) {
        auto alert = std::make_shared<platform::ui::AlertView>(
            "确认取消微博绑定", "是否取消微博绑定？", std::static_pointer_cast<InAppSetting>(shared_from_this()), "取消",
            std::vector<std::string>{"确认"});
        alert->setTag(kUnbindRowAlert);
        alert->show();
    } else if (nState_ == 2) {
        bindMicroblog();
    }
}

// --- Rows and user information.

std::optional<double> InAppSetting::tableViewHeightForHeaderForKey(platform::ui::TableView&, const std::string& key) {
    // Only these four sections get a visible header; the rest are given height zero.
    if (key == "InfoTitle" || key == "SettingTitle" || key == "AboutTitle" || key == "OtherTitle") return kHeaderHeight;
    return 0.0;
}

std::shared_ptr<platform::ui::View> InAppSetting::tableViewViewForHeaderForKey(platform::ui::TableView&,
                                                                              const std::string& key) {
    return headerViewForKey(key);
}

std::shared_ptr<platform::ui::View> InAppSetting::headerViewForKey(const std::string& key) {
    if (key.empty()) return nullptr;
    const auto table = appSettingsViewController()->tableView();
    // The label leaves 20 points free on each side: at the fallback width of 320 it is 280 wide,
    // and in a table 768 wide it is 728.
    const double width = table ? table->frame().width() : 320;
    if (const auto cached = headerViews_.find(key); cached != headerViews_.end()) {
        // Headers are kept per key. The table may have another width than when the view was made,
        // so the label is measured again at each request.
        if (const auto label = cached->second->viewWithTag(kHeaderLabelTag))
            label->setFrame(platform::Rect(20, 0, width - 40, kHeaderHeight));
        return cached->second;
    }
    const auto header = appSettingsViewController()->settingsReader()->headerSpecifierForKey(key);
    if (!header) return nullptr;
    auto view = std::make_shared<platform::ui::View>(platform::Rect(0, 0, width, kHeaderHeight));
    view->setAutoresizingMask(platform::ui::View::FlexibleLeftMargin | platform::ui::View::FlexibleRightMargin);
    auto label = std::make_shared<platform::ui::Label>(platform::Rect(20, 0, width - 40, kHeaderHeight));
    label->setText(header->title());
    label->setTextColor(header->titleColor());
    label->setBackgroundColor(platform::Color::clear());
    label->setTag(kHeaderLabelTag);
    view->addSubview(label);
    headerViews_[key] = view;
    return view;
}

std::optional<double> InAppSetting::tableViewHeightForSpecifier(platform::ui::TableView&, SettingSpecifier& specifier) {
    const auto key = specifier.key();
    // Tested before the tag lookup, because this key has a tag as well and would otherwise get the
    // full 48 points even when the invitation row is not to be shown.
    if (key == "inviteCodeBtn") return appSettingsViewController()->canShowInviteScoreBtn() ? kRowHeight : 0;
    if (key == "showMyInfo") return kUserRowHeight;
    if (tagForKey(key) || isPlainHeightKey(key)) return kRowHeight;
    return 0.0;
}

std::shared_ptr<platform::ui::TableViewCell> InAppSetting::tableViewCellForSpecifier(platform::ui::TableView& tableView,
                                                                                     SettingSpecifier& specifier) {
    const auto key = specifier.key();
    if (key == "Micro_Blog") {
        if (!blogCell_) {
            blogCell_ = platform::ui::Nib::instantiate<SettingWeiboBindCell>(SettingWeiboBindCell::kNibName);
            // Follows the assignment because setBlogState writes through blogCell_; called
            // earlier, it would set the number but leave the new label without its text.
            setBlogState(0);
        }
        return blogCell_;
    }
    if (key == "showMyInfo") {
        // The user-information cell is made here once and kept, so that the answers fill it.
        if (!userInfoCell_) userInfoCell_ = platform::ui::Nib::instantiate<ShowMyInfoCell>(ShowMyInfoCell::kNibName);
        return userInfoCell_;
    }
    const auto tag = tagForKey(key);
    // Null for a key that is neither a kept cell nor a button row.
    if (!tag) return nullptr;
    auto cell = std::dynamic_pointer_cast<SettingButtonCell>(tableView.dequeueReusableCell(SettingButtonCell::kNibName));
    // The action is attached once, when the cell is made. A reused cell still has it, and
    // attaching it again at each reuse could make one press act several times.
    if (!cell) {
        cell = platform::ui::Nib::instantiate<SettingButtonCell>(SettingButtonCell::kNibName);
        std::weak_ptr<InAppSetting> weak = std::static_pointer_cast<InAppSetting>(shared_from_this());
        cell->btn->addAction("click_cellBtn:", platform::ui::ControlEvents::TouchUpInside,
                             [weak](platform::ui::Control& sender, const auto*) {
                                 if (auto me = weak.lock()) me->click_cellBtn(static_cast<platform::ui::Button&>(sender));
                             });
    }
    // Set on each pass, since a reused cell may come from another row: the tag decides what the
    // shared action does. The image is shown again for the same reason, because the code below
    // only ever hides it.
    cell->btn->setTag(*tag);
    cell->rightImg->setHidden(false);
    auto title = specifier.title();
    // The mobile row shows its usual title only when the stored extended record has a number; with
    // no record or an empty number it reads as unbound.
    if (*tag == 9) {
        const auto ext = CloudAPI::instance().getUserInfoExt();
        if (!ext || ext->safeMobile.empty())
            title = appSettingsViewController()->settingsReader()->titleForStringId("Mobile_UnBound");
    }
    // Blanks the cell when the invitation row is off, in step with the zero height that
    // tableViewHeightForSpecifier returns under the same condition.
    if (*tag == 4 && !appSettingsViewController()->canShowInviteScoreBtn()) {
        cell->btn->setTitle("");
        cell->lblTitle->setText("");
        cell->rightImg->setHidden(true);
    } else {
        cell->lblTitle->setText(title);
        cell->btn->setAccessibilityLabel(title);
    }
    if (*tag == 1 || *tag == 7 || *tag == 8 || *tag == 9) cell->rightImg->setHidden(true);
    cell->btn->layer()->setMasksToBounds(true);
    cell->btn->titleLabel()->setFont(platform::Font::system(15));
    return cell;
}

std::shared_ptr<platform::ui::TableViewCell> InAppSetting::tableViewCustomCellForSpecifier(
    platform::ui::TableView& tableView, SettingSpecifier& specifier) {
    // Builds the cells that have a layout of their own, and returns null for other keys. The
    // built-in text label is hidden because these layouts bring their own label, and both titles
    // would otherwise overlap.
    const auto key = specifier.key();
    bool loaded = false;
    if (key == kSettingToggleSwitchSpecifier) {
        auto cell = layoutCell<ToggleSwitchCell>(tableView, ToggleSwitchCell::kNibName);
        cell->textLabel()->setHidden(true);
        cell->label->setText(specifier.title());
        cell->toggle->setOn(MEUserDefaults::GetIsShowVeltoEmails());
        cell->toggle->setKey(key);
        const auto screen = appSettingsViewController();
        std::weak_ptr<CloudSettingsViewController> weak = screen;
        cell->toggle->addTarget(screen, "toggledValue:", platform::ui::ControlEvents::ValueChanged,
                                [weak](platform::ui::Control& sender, const auto*) {
                                    if (auto me = weak.lock()) me->toggledValue(static_cast<SettingSwitch&>(sender));
                                });
        return cell;
    }
    if (key == "feedBack-old") {
        auto cell = layoutCell<SettingFeedbackCell>(tableView, SettingFeedbackCell::kNibName, &loaded);
        // The accessory is set up only on a cell made now; a reused one has kept it.
        if (loaded) {
            cell->setAccessoryType(platform::ui::TableViewCell::AccessoryType::DisclosureIndicator);
            cell->setAccessoryView(std::make_shared<platform::ui::View>(platform::Rect()));
        }
        cell->textLabel()->setHidden(true);
        cell->titLabel->setText(specifier.title());
        return cell;
    }
    if (key == "visitHost" || key == "Version" || key == "Powered_By") {
        auto cell = layoutCell<SettingNormalCell>(tableView, SettingNormalCell::kNibName, &loaded);
        if (loaded && key == "visitHost") cell->setAccessoryType(platform::ui::TableViewCell::AccessoryType::None);
        cell->textLabel()->setHidden(true);
        if (key == "visitHost") {
            cell->titLabel->setText(specifier.title());
            cell->nomarlImg->setImage(platform::Image::named("setting_guanwang_icon.png"));
        } else if (key == "Version") {
            cell->titLabel->setText(specifier.title() + " " + Util::getAppVersion());
            cell->titLabel->setTextAlignment(platform::TextAlignment::Left);
        } else {
            cell->titLabel->setText(specifier.title());
            cell->titLabel->setTextAlignment(platform::TextAlignment::Left);
        }
        return cell;
    }
    return nullptr;
}

void InAppSetting::setRowText(const std::string& key, const std::string& text) {
    // Changes the stored row value and nothing on display: the new text needs a table reload,
    // which setUserInfo does at its end. A key that the schema lacks is ignored.
    if (const auto row = appSettingsViewController()->settingsReader()->specifierForKey(key))
        row->setValue(platform::Value(text), "Text");
}

void InAppSetting::cloudSettingsViewWillAppear(bool) {
    const auto screen = appSettingsViewController();
    const auto me = std::static_pointer_cast<InAppSetting>(shared_from_this());
    // The button depends on how the screen was opened: a popup needs a way to close itself, while
    // a pushed screen offers help if that is enabled.
    if (isPopup_) {
        std::weak_ptr<InAppSetting> weak = me;
        screen->navigationItem()->setRightBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(
            "取消", platform::ui::BarButtonItemStyle::Plain, [weak](platform::ui::BarButtonItem&) {
                if (const auto self = weak.lock()) self->click_cancel();
            }));
    } else if (HelpManager::isHelpEnabled()) {
        std::weak_ptr<InAppSetting> weak = me;
        screen->navigationItem()->setRightBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(
            "帮助", platform::ui::BarButtonItemStyle::Plain, [weak](platform::ui::BarButtonItem&) {
                if (const auto self = weak.lock()) self->click_help();
            }));
    }
    screen->settingsStore()->setObject(platform::Value(Util::getAppVersion()), "Version");
    // With a network the rows first show placeholders and three requests go out, each answered on
    // its own. Without one the user record already at hand is shown at once, and the microblog
    // state is left as it is.
    if (CmnFunc::checkCanUseNetwork()) {
        setRowText("Capacity", "LOADING");
        setRowText("Account", UserManager::instance().getDisplayLoginName().value_or("LOADING"));
        CloudAPI::instance().getUserInfo(std::static_pointer_cast<CADelegateGetUserInfo>(me));
        setBlogState(0);
        // Keeping the task marks its answer as a plain state check. The answer is handled in work
        // posted to the main run loop, so it can't be looked up before this line has stored it.
        // Several appearances may leave several checks waiting here.
        if (auto check = CloudAPI::instance().checkMicroblogBind(me)) blogStateChecks_.push_back(std::move(check));
        CloudAPI::instance().getUserInfoExt(std::static_pointer_cast<CADelegateGetUserInfoExt>(me));
    } else {
        setUserInfo(CloudAPI::instance().getUserInfo());
    }
}

void InAppSetting::getUserInfoResponse(CloudAPITask&, std::shared_ptr<CARespUserInfo> userInfo,
                                       const CloudAPIError& error) {
    // When the request fails, the record CloudAPI already holds is shown instead. That may be null
    // as well, and setUserInfo then writes the error texts.
    auto record = error.code == 0 ? std::move(userInfo) : CloudAPI::instance().getUserInfo();
    const auto me = std::static_pointer_cast<InAppSetting>(shared_from_this());
    onMain([me, record] { me->setUserInfo(record); });
}

void InAppSetting::getUserInfoExtResponse(CloudAPITask&, std::shared_ptr<CARespUserInfoExt> userInfoExt,
                                          const CloudAPIError& error) {
    // Unlike the basic record there is no fallback here: a failure passes null, and the default
    // portrait is shown.
    auto record = error.code == 0 ? std::move(userInfoExt) : nullptr;
    const auto me = std::static_pointer_cast<InAppSetting>(shared_from_this());
    onMain([me, record] { me->setUserInfoExtOnMain(record); });
}

void InAppSetting::setUserInfo(const std::shared_ptr<CARespUserInfo>& userInfo) {
    if (userInfoCell_ && userInfoCell_->userAccount) {
        // The name comes from the stored records, not from the argument, so it appears even when
        // the argument is null. A nickname wins; otherwise the login name is used as shortened by
        // getAccountPreStr.
        const auto ext = APIUtil::getUserInfoExt();
        const auto cached = APIUtil::getUserInfo();
        if (ext && !ext->nickname.empty()) userInfoCell_->userAccount->setText(ext->nickname);
        else if (cached) userInfoCell_->userAccount->setText(Util::getAccountPreStr(cached->loginName));
    }
    if (userInfo) {
        setRowText("Account", userInfo->loginName);
        // A capacity below 1 is treated as a failed load, which also keeps a zero total out of the
        // ratios below.
        if (userInfo->capacity < 1) {
            setRowText("Capacity", "LOAD_ERROR");
        } else {
            const std::int64_t mail = userInfo->mailVeltoUsedSize;
            // The cloud share is what remains after the free space and the mail share. With
            // capacity 100, available 30 and mail 20 it is 50. With available at -10 it is 90, so
            // the two used shares add up to 110.
            const std::int64_t cloud = userInfo->capacity - userInfo->available - mail;
            const double mailRatio = Util::ratioForUsedSpace(mail, userInfo->capacity);
            const double cloudRatio = Util::ratioForUsedSpace(cloud, userInfo->capacity);
            if (userInfoCell_) {
                userInfoCell_->usedVeltoSpace->setText(Util::formatFileSize(mail).value_or(""));
                // Free space goes negative when more is used than the capacity allows; the label
                // then shows zero instead of a negative size.
                userInfoCell_->freeSpace->setText(userInfo->available < 0
                                                      ? std::string("0KB")
                                                      : Util::formatFileSize(userInfo->available).value_or(""));
                userInfoCell_->usedCloudSpace->setText(Util::formatFileSize(cloud).value_or(""));
                auto& bar = *userInfoCell_->spaceProgressView;
                // Colours and shares are matched by position, mail first and cloud second, and
                // both lists must be filled before setProgress.
                bar.componetColors = {platform::Color::rgb(141, 200, 33), platform::Color::rgb(253, 176, 48)};
                bar.componetPercents = {static_cast<float>(mailRatio), static_cast<float>(cloudRatio)};
                bar.setProgress();
                userInfoCell_->setNeedsLayout();
            }
        }
    } else {
        setRowText("Account", UserManager::instance().getDisplayLoginName().value_or(""));
        setRowText("Capacity", "LOAD_ERROR");
    }
    // Comes last so that the table reads the row texts written above. The user cell survives the
    // reload with its labels, because the same object is handed out again.
    if (const auto table = appSettingsViewController()->tableView()) table->reloadData();
}

void InAppSetting::setUserInfoExtOnMain(const std::shared_ptr<CARespUserInfoExt>& userInfoExt) {
    if (userInfoCell_ && userInfoCell_->setting_use_header) {
        auto& header = *userInfoCell_->setting_use_header;
        if (!userInfoExt || userInfoExt->headPortraitUrl.empty()) {
            header.setImage(platform::Image::named("setting_user_icon.png"));
        } else {
            header.setClipsToBounds(true);
            // The clipping set above is what makes the corner radius cut the loaded picture to a
            // rounded shape.
            header.layer()->setCornerRadius(30);
            header.loadImageFromURL(userInfoExt->headPortraitUrl);
        }
    }
    // The reload also refreshes the mobile row, whose title depends on the extended record.
    if (const auto table = appSettingsViewController()->tableView()) table->reloadData();
}

InAppSetting::~InAppSetting() {
    // The timer work holds only weak pointers, so one that fired late would find nothing to act
    // on; invalidating them also takes the pending work off the run loop. The object from
    // instance() does not reach this point.
    for (const auto& timer : clearTimers_)
        if (timer) timer->invalidate();
}
