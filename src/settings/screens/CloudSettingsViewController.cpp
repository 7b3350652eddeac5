/*
 * Runs the settings screen's referral flow and passes row taps and switch changes on. Each
 * appearance renews two observers and asks RecommendManager about a referrer; the answer comes
 * back as a notification and may turn the invite flag on. A code entered in the input panel goes
 * to the manager, and the result arrives at getSpaceNotification, which shows the success panel or
 * a toast. Both panels are made once, kept, and laid over the navigation controller's view.
 */
#include "settings/screens/CloudSettingsViewController.h"

#include <mutex>

#include "CloudAPI/Classes/APIUtil.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "discovery/RecommendManager.h"
#include "discovery/screens/RecommendPanels.h"
#include "platform/device/device.h"
#include "platform/foundation/date.h"
#include "platform/graphics/font.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/nib.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "platform/ui/toast_overlay.h"
#include "settings/screens/SettingCells.h"
#include "storage/MEUserDefaults.h"
#include "storage/Util.h"

using platform::Color;
using platform::Rect;

namespace {
std::mutex openerMutex;
// Use the returned reference just while holding openerMutex, as both callers do.
CloudSettingsViewController::QrCodeScannerOpener& qrOpener() {
    static auto* const opener = new CloudSettingsViewController::QrCodeScannerOpener;   // never destroyed
    return *opener;
}

std::shared_ptr<platform::ui::Label> titleLabel(Color color) {
    auto label = std::make_shared<platform::ui::Label>(Rect(0, 0, 40, 40));
    label->setText(CloudSettingsViewController::kTitle);
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(platform::TextAlignment::Center);
    return label;
}

// A toast never takes the touches meant for what it lies over (the invitation-code field).
void toast(const std::string& text, const char* position) {
    if (const auto shown = platform::ui::ToastOverlay::makeToast(Util::mainWindow(), text,
                                                                 CloudSettingsViewController::kToastSeconds, position))
        shown->setUserInteractionEnabled(false);
}

// The success title: the first five and the last two characters in blue, the nine between in green.
platform::AttributedText successTitle() {
    platform::AttributedText text;
    text.text = CloudSettingsViewController::kSuccessTitle;
    const auto font = platform::Font::named("Helvetica", 18);
    const auto blue = Color::rgb(15, 97, 154), green = Color::rgb(106, 158, 24);
    // Each run is start, length, font and colour: 0 to 4, 5 to 13 and 14 to 15, 16 characters
    // without a gap. Another text in kSuccessTitle needs other ranges.
    text.runs = {{0, 5, font, blue}, {5, 9, font, green}, {14, 2, font, blue}};
    return text;
}
}  // namespace

CloudSettingsViewController::CloudSettingsViewController(std::shared_ptr<CloudSettingsViewDelegate> delegate)
    : SettingTableViewController_iOS7(kNibName), settingDelegate_(std::move(delegate)) {
    setPreferredContentSize(kPopoverSize);
}

CloudSettingsViewController::~CloudSettingsViewController() { stopObservingReferrals(); }

// Clears the tokens as well as the observers, so a repeated call does no harm: viewWillAppear
// calls it before it registers and the destructor calls it at the end.
void CloudSettingsViewController::stopObservingReferrals() {
    auto& center = platform::NotificationCenter::defaultCenter();
    if (hasRecommenderToken_) center.remove(hasRecommenderToken_);
    if (getSpaceToken_) center.remove(getSpaceToken_);
    hasRecommenderToken_.reset();
    getSpaceToken_.reset();
}

// viewWillAppear and recommendConfirmAction make a new manager when they find none.
void CloudSettingsViewController::viewDidUnload() { recommendMgr_.reset(); }

void CloudSettingsViewController::setQrCodeScannerOpener(QrCodeScannerOpener opener) {
    std::lock_guard lock(openerMutex);
    qrOpener() = std::move(opener);
}

void CloudSettingsViewController::viewWillAppear(bool animated) {
    callSuper(typeid(SettingTableViewController_iOS7), "viewWillAppear", [&](bool a) { SettingTableViewController_iOS7::viewWillAppear(a); }, true);
    // The invite flag starts off on each appearance and waits for a new answer to hasRecommender.
    canShowInviteScoreBtn_ = false;
    view()->setBackgroundColor(Color::rgb(248, 248, 248));
    if (const auto& table = tableView()) {
        auto frame = table->frame();
        // Sets the position rather than adding to it, so repeated appearances do not push the
        // table further down.
        frame.origin.y = 12;
        table->setFrame(frame);
        table->setBackgroundColor(Color::clear());
    }
    if (settingDelegate_) settingDelegate_->cloudSettingsViewWillAppear(animated);
    if (const auto navigation = navigationController()) {
        if (navigation->topViewController().get() == this) navigation->setNavigationBarHidden(false);
        navigation->setNavigationBarHidden(false);
        navigation->navigationBar()->setTranslucent(false);
    }
    // One observer each, however often the screen shows.
    stopObservingReferrals();
    auto& center = platform::NotificationCenter::defaultCenter();
    // shared_from_this needs a shared pointer that already owns the screen, so this cannot move to
    // the constructor. The observers hold the screen weakly: a shared pointer would keep it alive
    // through the notification centre, and the destructor that removes them would not run.
    std::weak_ptr<CloudSettingsViewController> weak =
        std::static_pointer_cast<CloudSettingsViewController>(shared_from_this());
    hasRecommenderToken_ = center.observe(HasCommenderNotification, nullptr, [weak](const platform::Notification& n) {
        if (auto me = weak.lock()) me->hasRecomenderNotification(n);
    });
    getSpaceToken_ = center.observe(GetSpaceResponseNotification, nullptr, [weak](const platform::Notification& n) {
        if (auto me = weak.lock()) me->getSpaceNotification(n);
    });
    if (!indicatorView_) {
        indicatorView_ = std::make_shared<platform::ui::ActivityIndicatorView>(platform::ui::ActivityIndicatorViewStyle::Gray);
        indicatorView_->setHidesWhenStopped(true);
        view()->addSubview(indicatorView_);
    }
    const auto bounds = view()->bounds();
    // Half of 35 is 17.5, so a view 320 wide puts the indicator at x 142.5; the flexible margins
    // keep it centred after a resize.
    indicatorView_->setFrame(Rect(bounds.width() / 2 - 17.5, bounds.height() / 2 - 17.5, 35, 35));
    indicatorView_->setAutoresizingMask(platform::ui::View::FlexibleLeftMargin | platform::ui::View::FlexibleRightMargin |
                                        platform::ui::View::FlexibleTopMargin | platform::ui::View::FlexibleBottomMargin);
    if (!recommendMgr_) recommendMgr_ = std::make_shared<RecommendManager>();
    // Asked after the observers are in place, so that even an immediate answer is received.
    recommendMgr_->hasRecommender();
    if (platform::Device::isTablet()) {
        navigationItem()->setTitleView(titleLabel(Color::black()));
        setTitle("");
        auto back = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 40, 30));
        back->setTitle("返回");
        back->setTitleColor(Color::black());
        back->addAction("navBackPoppverViewController", platform::ui::ControlEvents::TouchUpInside,
                        [weak](auto&&...) {
                            if (auto me = weak.lock()) me->navBackPoppverViewController();
                        });
        navigationItem()->setLeftBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(back));
    } else {
        if (!title().empty()) setTitle("");
        navigationItem()->setTitleView(getTitleView());
    }
}

std::shared_ptr<platform::ui::Label> CloudSettingsViewController::getTitleView() const {
    auto label = titleLabel(Util::defaultNavigationTitleColor());
    label->setFont(platform::Font::named("Helvetica", 20));
    label->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
    return label;
}

// The tablet's back button closes the modal panel instead of popping a page.
void CloudSettingsViewController::navBackPoppverViewController() { CustomModal::dismissCustomModal(); }

void CloudSettingsViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                                                   const platform::ui::IndexPath& indexPath) {
    SettingTableViewController_iOS7::tableViewDidSelectRowAtIndexPath(tableView, indexPath);
    if (settingDelegate_) settingDelegate_->cloudSettingsViewDidSelectTableView(tableView, indexPath);
}

void CloudSettingsViewController::toggledValue(SettingSwitch& toggle) {
    // A switch with another key is ignored and stores nothing.
    if (toggle.key() != kSettingToggleSwitchSpecifier) return;
    MEUserDefaults::saveIsShowVeltoEmails(toggle.isOn());
    // Fourteen digits from year to second, so that later times also sort later as text.
    MEUserDefaults::SaveVeltoOperTime(platform::DateFormatter("yyyyMMddHHmmss").string(platform::currentDate()));
}

void CloudSettingsViewController::qrCodeAction() {
    QrCodeScannerOpener opener;
    {
        // The opener is copied under the lock and called after it is released; called while
        // locked, an opener that sets a new one would block on the same mutex.
        std::lock_guard lock(openerMutex);
        opener = qrOpener();
    }
    if (opener) opener(*this);
}

// Panels go on the navigation controller's view, so that they cover its bar as well as this page.
// Outside a navigation controller the result is null and the callers show nothing.
std::shared_ptr<platform::ui::View> CloudSettingsViewController::panelHost() const {
    const auto navigation = navigationController();
    return navigation ? navigation->view() : nullptr;
}

void CloudSettingsViewController::inputRecommender() {
    const auto host = panelHost();
    if (!host) return;
    if (!inputView_) {
        inputView_ = platform::ui::Nib::instantiate<RecommendInput>(RecommendInput::kNibName);
        inputView_->textView->setText(kInvitePrompt);
        inputView_->addActionWithTarget(
            shared_from_this(),
            [](platform::Object& target) { static_cast<CloudSettingsViewController&>(target).recommendConfirmAction(); },
            [](platform::Object& target) { static_cast<CloudSettingsViewController&>(target).cancelAction(); });
    }
    // The kept panel still has the last code in it, so each opening empties the field and fits the
    // frame to the host's present bounds.
    inputView_->textField->setText({});
    inputView_->textField->setBorderStyle(platform::ui::TextBorderStyle::Line);
    inputView_->setFrame(host->bounds());
    host->addSubview(inputView_);
}

void CloudSettingsViewController::recommendConfirmAction() {
    if (!inputView_) return;
    const auto code = inputView_->textField->text();
    if (APIUtil::isEmptyStr(code)) {
        // The panel stays open here, so the user can go on typing.
        toast("号码不能为空", "center");
        return;
    }
    inputView_->textField->resignFirstResponder();
    inputView_->removeFromSuperview();
    if (indicatorView_) {
        // The indicator is added early, and views added later could cover it. It spins until
        // getSpaceNotification stops it.
        view()->bringSubviewToFront(indicatorView_.get());
        indicatorView_->startAnimating();
    }
    if (!recommendMgr_) recommendMgr_ = std::make_shared<RecommendManager>();
    recommendMgr_->getSpaceWithRecommender(code);
}

void CloudSettingsViewController::cancelAction() {
    // Does nothing unless the panel is on screen. The typed code is left in the field until the
    // next opening empties it.
    if (inputView_ && inputView_->superview()) {
        inputView_->textField->resignFirstResponder();
        inputView_->removeFromSuperview();
    }
}

void CloudSettingsViewController::confirmAction() {
    // A tap after the panel has gone is ignored. The flag is cleared before the reload, so rows
    // asked for during it see the new value.
    if (!confirmView_ || !confirmView_->superview()) return;
    confirmView_->removeFromSuperview();
    canShowInviteScoreBtn_ = false;
    if (tableView()) tableView()->reloadData();
}

void CloudSettingsViewController::hasRecomenderNotification(const platform::Notification& notification) {
    // Values other than 2 leave the flag as it was and cause no reload.
    if (notification.userInfo.at(DICTIONARYVALUE).toInt() != 2) return;
    canShowInviteScoreBtn_ = true;
    if (tableView()) tableView()->reloadData();
}

void CloudSettingsViewController::getSpaceNotification(const platform::Notification& notification) {
    // Stopped before the result is looked at, so that no outcome, nor the early return below,
    // leaves it spinning.
    if (indicatorView_) indicatorView_->stopAnimating();
    switch (notification.userInfo.at(DICTIONARYVALUE).toInt()) {
    case 0: {
        const auto host = panelHost();
        if (!host) return;
        // Title and action are set once, with the panel; a later success just fits it to the host
        // and shows it. The invite flag is left alone until confirmAction.
        if (!confirmView_) {
            confirmView_ = platform::ui::Nib::instantiate<RecommendCommit>(RecommendCommit::kNibName);
            confirmView_->setTitle(successTitle());
            confirmView_->addConfirmWithTarget(shared_from_this(), [](platform::Object& target) {
                static_cast<CloudSettingsViewController&>(target).confirmAction();
            });
        }
        confirmView_->setFrame(host->bounds());
        host->addSubview(confirmView_);
        break;
    }
    case 1100: toast("没有此推荐用户", "bottom"); break;
    case 1101: toast("此推荐用户已经存在", "bottom"); break;
    // Codes without a case of their own are told to the user as a failed connection.
    default: toast("网络连接失败", "bottom"); break;
    }
}
