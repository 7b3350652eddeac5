/*
 * Builds the panel in code and keeps it in step with the account, the daily check-in and the music
 * engine. The builder near the top creates the views, stores them in the controller's public
 * members and wires the taps. From viewDidLoad on, the controller styles them and subscribes to
 * notifications. Each appearance refreshes the avatar, account data and check-in state; service
 * replies are moved to the main queue before they touch a view. Name and badge layout ends in
 * changePersonRect, and check-in display goes through changeSignedInState. Callbacks hold the
 * controller weakly, so a late reply finds nothing to update once it is gone.
 */
#include "shell/LeftMaskViewController.h"
#include "share/screens/QrCodeScanManager.h"
#include "share/screens/MyShareViewController.h"

#include "discovery/screens/DiscoveryViewController.h"
#include "discovery/screens/SquareViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAClientServices.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARewardTasks.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/CmnFunc.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "account/UserManager.h"
#include "account/UserManagerNotifications.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/net/url_parts.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/progress_view.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "security/TouchIDManager.h"
#include "settings/screens/InAppSetting.h"
#include "shell/base/IconTitleConfirmViewController.h"
#include "discovery/MessageTips.h"
#include "discovery/screens/MessageViewController.h"
#include "media/screens/MusicPlayListViewController.h"
#include "storage/Util.h"

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::View;

CV_REGISTER_CLASS(LeftMaskViewController, "LeftMaskViewController", "MaskLayerInfoViewController");

namespace {

// Height of one menu entry. The unread dot's position is derived from it as well, so a change here
// moves the rows and the dot together.
constexpr double kLeftMenuRow = 50;

// Creates the label and adds it to the parent, which then shares ownership with the caller's
// member. The frame may have zero width: the name label starts that way and gets its real width in
// changePersonRect once a name is known.
std::shared_ptr<Label> leftMenuLabel(const std::shared_ptr<View>& parent, const Rect& frame, const std::string& text,
                                     double size = 16) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(platform::Font::system(size));
    parent->addSubview(label);
    return label;
}

// The panel on the left, the dimmed mask on the rest of the screen.
platform::ui::Nib::Objects buildLeftMaskView(const std::shared_ptr<platform::Object>& owner) {
    // Without a main window the layout starts from a 320 × 568 screen. The resizing masks below
    // then let mask and panel follow a later change of the root's size.
    const auto screen = Util::mainWindow() ? Util::mainWindow()->bounds() : Rect(0, 0, 320, 568);
    const double w = LeftMaskViewController::kPanelWidth;
    auto root = std::make_shared<View>(screen);
    // The mask covers just the strip beside the panel, not the whole screen: on a 320-point screen
    // it starts at x = 270 and is 50 points wide.
    auto mask = std::make_shared<View>(Rect(w, 0, screen.width() - w, screen.height()));
    mask->setBackgroundColor(Color::clear());
    mask->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto panel = std::make_shared<View>(Rect(0, 0, w, screen.height()));
    panel->setBackgroundColor(Color::rgb(245, 248, 252));
    panel->setAutoresizingMask(View::FlexibleHeight);
    root->addSubview(mask);
    root->addSubview(panel);
    // An owner of another class gets the bare mask and panel, with no members filled and no
    // actions connected.
    const auto menu = std::dynamic_pointer_cast<LeftMaskViewController>(owner);
    if (!menu) return platform::ui::Nib::Objects{root};
    menu->setMaskView(mask);
    menu->setInfoView(panel);
    menu->headImage = std::make_shared<RemoteImageView>(Rect(20, 40, 60, 60));
    menu->headImage->setAccessibilityLabel("头像");
    panel->addSubview(menu->headImage);
    menu->NameLable = leftMenuLabel(panel, Rect(90, 44, 0, 24), "", 17);
    menu->VipImage = std::make_shared<ImageView>(Rect(90, 46, 20, 20));
    panel->addSubview(menu->VipImage);
    menu->progressView = std::make_shared<platform::ui::ProgressView>();
    menu->progressView->setFrame(Rect(90, 76, 160, 4));
    panel->addSubview(menu->progressView);
    menu->capacityLable = leftMenuLabel(panel, Rect(90, 82, 170, 20), "", 12);
    menu->signedInBtn = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(20, 114, 36, 36));
    menu->signedInBtn->setAccessibilityLabel("签到");
    panel->addSubview(menu->signedInBtn);
    menu->signedInLab = leftMenuLabel(panel, Rect(62, 120, 190, 24), "", 12);
    menu->signedInPrompt = std::make_shared<ImageView>(platform::Image::named("signedInPrompt"));
    // The badge at its picture's own size (40 × 20), its right edge where a 24-point frame at
    // (230, 114) had it, its middle on the line of the check-in text beside it.
    const platform::Size badge = menu->signedInPrompt->image().isNull() ? platform::Size{24, 24}
                                                                         : menu->signedInPrompt->image().size();
    // With the 40 × 20 picture this gives x = 254 - 40 = 214 and y = 132 - 10 = 122. Without a
    // picture the 24-point square lands at (230, 120).
    menu->signedInPrompt->setFrame(Rect(254 - badge.width, menu->signedInLab->frame().midY() - badge.height / 2,
                                        badge.width, badge.height));
    panel->addSubview(menu->signedInPrompt);
    menu->musicPlayingInfoView = std::make_shared<View>(Rect(0, 160, w, 40));
    panel->addSubview(menu->musicPlayingInfoView);
    menu->playingAniIconView = std::make_shared<ImageView>(Rect(20, 10, 20, 20));
    menu->musicPlayingInfoView->addSubview(menu->playingAniIconView);
    menu->playingMusicNameLabel = leftMenuLabel(menu->musicPlayingInfoView, Rect(48, 8, w - 60, 24), "", 14);
    // The block starts at 170 while the music row above it spans 160 to 200, so the two overlap
    // while the block is at rest. viewDidLoad detects this from the frames, and the block is moved
    // down while the row is visible.
    auto entries = std::make_shared<View>(Rect(0, 170, w, 6 * kLeftMenuRow));
    panel->addSubview(entries);
    // The panel owns this view as a subview and the member is a weak pointer, which is why its
    // users lock it and check the result first.
    menu->menuView = entries;
    // Maps an entry's index to its frame inside the block: row(2) is x = 50, y = 100, width 210,
    // height 50.
    const auto row = [&](int i) { return Rect(50, i * kLeftMenuRow, w - 60, kLeftMenuRow); };
    menu->lblShare = leftMenuLabel(entries, row(0), "我的分享");
    menu->lblMusic = leftMenuLabel(entries, row(1), "音乐");
    menu->lblMsg = leftMenuLabel(entries, row(2), "消息中心");
    menu->lblActivity = leftMenuLabel(entries, row(3), "活动");
    menu->lblQr = leftMenuLabel(entries, row(4), "扫一扫");
    menu->lblSetting = leftMenuLabel(entries, row(5), "设置");
    // The dot belongs to the message entry, index 2: y = 2 * 50 + 20 = 120, with that row running
    // from 100 to 150. If the entries are reordered, this index has to change with them.
    menu->msgIcon = std::make_shared<ImageView>(Rect(140, 2 * kLeftMenuRow + 20, 8, 8));
    menu->msgIcon->setBackgroundColor(Color{1, 0, 0, 1});
    menu->msgIcon->setHidden(true);
    entries->addSubview(menu->msgIcon);
    menu->exitBtn = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(20, screen.height() - 60, w - 40, 44));
    menu->exitBtn->setTitle("注销");
    menu->exitBtn->setTitleColor(Color::rgb(59, 143, 229));
    // Keeps the button's distance from the bottom edge when the panel's height changes.
    menu->exitBtn->setAutoresizingMask(View::FlexibleTopMargin);
    panel->addSubview(menu->exitBtn);
    // The controller owns the buttons and the buttons own their actions, so a strong pointer in an
    // action would form a cycle and keep the menu alive for good.
    std::weak_ptr<LeftMaskViewController> weak = menu;
    // A target that is already a button takes the action directly. A label gets a clear button
    // laid over its bounds, and its user interaction is switched on so that touches can reach that
    // button. The overlay is sized once, here, so a label's frame must be final before it is
    // connected.
    auto connect = [weak](const std::shared_ptr<View>& target, const char* action, void (LeftMaskViewController::*fn)()) {
        auto button = std::dynamic_pointer_cast<Button>(target);
        if (!button) {
            button = std::make_shared<Button>(platform::ui::ButtonType::Custom, target->bounds());
            target->setUserInteractionEnabled(true);
            target->addSubview(button);
        }
        button->addAction(action, platform::ui::ControlEvents::TouchUpInside,
                          [weak, fn](platform::ui::Control&, const platform::ui::Event*) {
                              if (auto self = weak.lock()) ((*self).*fn)();
                          });
    };
    connect(menu->lblShare, "clickShare:", &LeftMaskViewController::clickShare);
    connect(menu->lblMusic, "clickMusic:", &LeftMaskViewController::clickMusic);
    connect(menu->lblMsg, "clickMsgCenter:", &LeftMaskViewController::clickMsgCenter);
    connect(menu->lblSetting, "clickSetting:", &LeftMaskViewController::clickSetting);
    connect(menu->lblQr, "clickQrScan:", &LeftMaskViewController::clickQrScan);
    connect(menu->lblActivity, "clickActivity:", &LeftMaskViewController::clickActivity);
    connect(menu->exitBtn, "Exit_Click:", &LeftMaskViewController::Exit_Click);
    connect(menu->signedInBtn, "signedIn_Click:", &LeftMaskViewController::signedIn_Click);
    return platform::ui::Nib::Objects{root};
}

// The constructor passes this same string to its base class, so a rename has to change both
// places.
CV_REGISTER_NIB("LeftMaskViewController", buildLeftMaskView);

// Whether the address's host is one of the service's own: those of the configured service
// addresses and of the signed-on web site.
bool leftMaskIsServiceHost(const std::string& address) {
    const auto hostOf = [](std::string_view url) -> std::string {
        const auto parts = platform::url::parse(url);
        if (!parts || parts->credentials) return {};   // user information: not ours
        return parts->host;
    };
    const auto host = hostOf(address);
    // This check must stay ahead of the search: configuration texts that do not parse as addresses
    // enter the list as empty strings, and an empty host would match one of them.
    if (host.empty()) return false;
    std::vector<std::string> ours{hostOf(UserManager::instance().ssoLogin(""))};
    if (const auto config = CmnFunc::getCurrentConfigDictionary())
        for (const auto& [key, value] : *config)
            if (value.isText()) ours.push_back(hostOf(value.toText()));
    // Hosts are compared as whole strings. A subdomain of a listed host does not count unless it
    // is listed itself.
    return std::find(ours.begin(), ours.end(), host) != ours.end();
}

}  // namespace

LeftMaskViewController::LeftMaskViewController() : MaskLayerInfoViewController("LeftMaskViewController") {}

// self() must not be used here: no shared owner is left by the time the destructor runs, so
// shared_from_this would throw.
LeftMaskViewController::~LeftMaskViewController() {
    avatar_.stop();
    removeNotifications();
}

std::shared_ptr<LeftMaskViewController> LeftMaskViewController::initLeftMaskView() {
    return std::make_shared<LeftMaskViewController>();
}

// Works only while a shared_ptr owns the object, so it cannot be called from the constructor. That
// is one reason to keep subscriptions in viewDidLoad rather than there.
std::shared_ptr<LeftMaskViewController> LeftMaskViewController::self() {
    return std::static_pointer_cast<LeftMaskViewController>(shared_from_this());
}

void LeftMaskViewController::viewDidLoad() {
    callSuper(typeid(MaskLayerInfoViewController), "viewDidLoad", [&] { MaskLayerInfoViewController::viewDidLoad(); });
    setNoDimissForMaskClick(true);
    // Half of the 60-point width gives a radius of 30, which turns the square into a circle;
    // clipping to the bounds cuts the picture to that shape.
    headImage->layer()->setCornerRadius(headImage->frame().width() / 2);
    headImage->layer()->setMasksToBounds(true);
    exitBtn->setBackgroundImage(platform::Image::fromColor(Color::rgb(235, 244, 254), {8, 45}));
    exitBtn->setBackgroundImage(platform::Image::fromColor(Color::rgb(238, 243, 247), {8, 45}),
                                platform::ui::ControlState::Highlighted);
    // Matches the initial SignUnknown state. The check-in controls stay out of sight until
    // checkSignState has an answer, so the panel makes no claim about today before then.
    signedInBtn->setHidden(true);
    signedInLab->setHidden(true);
    signedInPrompt->setHidden(true);
    std::weak_ptr<LeftMaskViewController> weak = self();
    // Kept apart from the music observers, so removeNotifications does not end it; it lives as
    // long as the controller.
    logoutObserver_ = platform::NotificationCenter::defaultCenter().observe(
        UMUserLogoutDidFinishedNotification, nullptr, [weak](const platform::Notification&) {
            // The avatar is a view: a sign-out heard on another thread is handled on the main thread.
            auto signOut = [weak] {
                if (auto menu = weak.lock()) menu->avatar_.signOut(*menu->headImage);
            };
            if (platform::RunLoop::isMainThread())
                signOut();
            else
                platform::RunLoop::main().post(signOut);
        });
    // Must be measured before the block is ever moved. With the built frames, 160 + 40 = 200 is
    // greater than 170, so the flag becomes true.
    if (auto block = menuView.lock())
        bTranMenuView = musicPlayingInfoView->frame().maxY() > block->frame().minY();
    musicPlayingInfoView->setHidden(true);
    addNotifications();
}

void LeftMaskViewController::addNotifications() {
    // A second call without a removal in between would add another pair of observers, and each
    // music notification would then be handled twice.
    if (bAddNty) return;
    bAddNty = true;
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<LeftMaskViewController> weak = self();
    const auto main = platform::DispatchQueue::main();
    musicObservers_.push_back(center.observe("APMAudioPlayingIndexChangedNotification", nullptr,
                                             [weak](const platform::Notification& n) {
                                                 if (auto menu = weak.lock()) menu->getPlayMusicChangedIndex(n);
                                             }, main));
    musicObservers_.push_back(center.observe("APMAudioItemStateChangedNotification", nullptr,
                                             [weak](const platform::Notification& n) {
                                                 if (auto menu = weak.lock()) menu->audioItemStateChangedNotification(n);
                                             }, main));
}

void LeftMaskViewController::removeNotifications() {
    // Dropping the tokens gives up the subscriptions, and resetting the flag lets addNotifications
    // subscribe again.
    musicObservers_.clear();
    bAddNty = false;
}

namespace {
// The song's name without its extension, from the file record the music engine posts.
std::string leftMaskTrackName(const platform::Value* item) {
    const auto file = item ? item->asObject<CARespFile>() : nullptr;
    if (!file) return {};
    // Only the last extension is cut: "song.live.mp3" becomes "song.live". A missing item, or one
    // that is not a file record, has already returned an empty name.
    return std::filesystem::path(file->fileName).stem().string();
}
}  // namespace

void LeftMaskViewController::audioItemStateChangedNotification(const platform::Notification& notification) {
    const auto* item = notification.userInfo.find("APMAudioItem");
    const auto* state = notification.userInfo.find("APMAudioStateKey");
    const auto block = menuView.lock();
    // The row is shown for state 2 together with a file record. Anything else, including a
    // notification without these keys, goes to the other branch and hides it.
    if (item && item->asObject<CARespFile>() && state && state->toInt() == 2) {
        if (musicPlayingInfoView->isHidden()) {
            musicPlayingInfoView->setHidden(false);
            playingAniIconView->startAnimating();
            // Moves the block from 170 to 210, clear of the row's lower edge at 200. The transform
            // is set, not added to, so repeated showings do not push the block further down.
            if (bTranMenuView && block)
                block->setTransform(platform::AffineTransform::translation(0, musicPlayingInfoView->frame().height()));
        }
        playingMusicNameLabel->setText(leftMaskTrackName(item));
    } else if (!musicPlayingInfoView->isHidden()) {
        musicPlayingInfoView->setHidden(true);
        playingAniIconView->stopAnimating();
        if (block) block->setTransform(platform::AffineTransform::identity());
    }
}

void LeftMaskViewController::getPlayMusicChangedIndex(const platform::Notification& notification) {
    // A change of track is ignored while the row is hidden, because the state notification that
    // shows the row also sets the name.
    if (musicPlayingInfoView->isHidden()) return;
    playingMusicNameLabel->setText(leftMaskTrackName(notification.userInfo.find("APMAudioItem")));
}

void LeftMaskViewController::updateIcon() {
    std::weak_ptr<LeftMaskViewController> weak = self();
    // The callback leads back into this method, so a refresh can start another one.
    // viewDidDisappear and the destructor call stop on the same object.
    avatar_.update(*headImage, [weak] {
        if (auto menu = weak.lock()) menu->updateIcon();
    });
}

void LeftMaskViewController::viewWillAppear(bool animated) {
    callSuper(typeid(MaskLayerInfoViewController), "viewWillAppear", [&](bool a) { MaskLayerInfoViewController::viewWillAppear(a); }, animated);
    updateIcon();
    // viewWillAppear runs at every opening of the menu, but the unread state is requested once per
    // controller; later changes reach the dot through the callback.
    if (!askedTips_) {
        askedTips_ = true;
        std::weak_ptr<LeftMaskViewController> weak = self();
        messageCenterTips = MessageTips::instance().getMessageCenterTips([weak](bool unread) {
            if (auto menu = weak.lock()) menu->msgIcon->setHidden(!unread);
        });
    }
    auto& api = CloudAPI::instance();
    // When CloudAPI already has the extended record, the panel is filled at once and no request is
    // made. With just the basic record, both are requested and arrive in the two response methods.
    // With neither, the labels stay as they are.
    if (const auto ext = api.getUserInfoExt()) {
        initUserInfo(ext);
        setUserInfo(api.getUserInfo());
    } else if (api.getUserInfo()) {
        api.getUserInfo(std::static_pointer_cast<CADelegateGetUserInfo>(self()));
        api.getUserInfoExt(std::static_pointer_cast<CADelegateGetUserInfoExt>(self()));
    }
    checkSignState();
}

void LeftMaskViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(MaskLayerInfoViewController), "viewDidDisappear", [&](bool a) { MaskLayerInfoViewController::viewDidDisappear(a); }, animated);
    avatar_.stop();
}

void LeftMaskViewController::getUserInfoExtResponse(CloudAPITask&, std::shared_ptr<CARespUserInfoExt> userInfoExt,
                                                    const CloudAPIError& error) {
    // After a failed request CloudAPI's own record is used instead. It may be null, which
    // initUserInfo ignores, so the name already shown remains.
    if (!error.isSuccess()) userInfoExt = CloudAPI::instance().getUserInfoExt();
    std::weak_ptr<LeftMaskViewController> weak = self();
    platform::DispatchQueue::main()->async([weak, userInfoExt] {
        if (auto menu = weak.lock()) menu->initUserInfo(userInfoExt);
    });
}

void LeftMaskViewController::getUserInfoResponse(CloudAPITask&, std::shared_ptr<CARespUserInfo> userInfo,
                                                 const CloudAPIError& error) {
    if (!error.isSuccess()) userInfo = CloudAPI::instance().getUserInfo();
    std::weak_ptr<LeftMaskViewController> weak = self();
    platform::DispatchQueue::main()->async([weak, userInfo] {
        if (auto menu = weak.lock()) menu->setUserInfo(userInfo);
    });
}

void LeftMaskViewController::initUserInfo(const std::shared_ptr<CARespUserInfoExt>& info) {
    if (!info) return;
    // The login name stands in for an empty nickname. Layout has to follow each change of the
    // text, because the badge is placed by the name's width.
    std::string name = Util::isEmptyStr(info->nickname) ? info->loginName : info->nickname;
    NameLable->setText(Util::getAccountPreStr(name));
    changePersonRect();
}

std::string LeftMaskViewController::badgeImageName(std::int64_t orderAmount) {
    // Amounts are matched exactly, and 0 has a picture of its own. An amount of 15 yields an empty
    // name, for which setUserInfo clears the badge instead of looking up an image.
    switch (orderAmount) {
    case 0: return "VIP_no.png";
    case 5: return "VIP_green.png";
    case 10: return "VIP_orange.png";
    case 20: return "VIP_red.png";
    default: return {};
    }
}

namespace {
constexpr double kLeftMaskGiga = 1024.0 * 1024.0 * 1024.0;
double leftMaskUsed(std::int64_t capacity, std::int64_t available) {
    // A capacity of zero or less counts as nothing used, whatever the available figure says.
    return capacity > 0 ? static_cast<double>(capacity - available) : 0;
}
}  // namespace

std::string LeftMaskViewController::capacityText(std::int64_t capacity, std::int64_t available) {
    double used = leftMaskUsed(capacity, available) / kLeftMaskGiga;
    // For 5 MB used of 2 GB, 5 / 1024 is about 0.005, so the text reads "0.01G / 2.00G". Exactly
    // zero is left alone and reads "0.00G".
    if (used > 0 && used < 0.01) used = 0.01;
    char text[64];
    std::snprintf(text, sizeof text, "%.02fG / %.02fG", used, static_cast<double>(capacity) / kLeftMaskGiga);
    return text;
}

void LeftMaskViewController::setUserInfo(const std::shared_ptr<CARespUserInfo>& info) {
    if (!info) return;
    badgeImage_ = badgeImageName(info->orderAmount);
    VipImage->setImage(badgeImage_.empty() ? platform::Image() : platform::Image::named(badgeImage_));
    const double used = leftMaskUsed(info->capacity, info->available);
    const double share = info->capacity > 0 ? used / static_cast<double>(info->capacity) : 0;
    // With 75 of 100 units available the share is 0.25. An empty account, or one with no capacity,
    // still gets a sliver of 0.01, although the text beside it says 0.00G.
    progressView->setProgress(std::max(0.01, share), false);
    capacityLable->setText(capacityText(info->capacity, info->available));
    changePersonRect();
}

void LeftMaskViewController::changePersonRect() {
    // Measured with practically unlimited width, so the result is the text's natural width and the
    // cap is applied below. A result of 0 leaves the old frame in place.
    const double width = NameLable->sizeThatFits({1e6, NameLable->frame().height()}).width;
    Rect frame = NameLable->frame();
    if (width > 0 && width < kNameMaxWidth) {
        frame.size.width = width;
        NameLable->setFrame(frame);
    } else if (width >= kNameMaxWidth) {
        frame.size.width = kNameMaxWidth;
        NameLable->setFrame(frame);
    }
    // Takes the size of the current picture, so it has to come before the frame is read for
    // placing. For a name 100 points wide the badge then starts at 90 + 100 + 3 = 193. While the
    // name has no width, the badge keeps its x; both user-info setters end here, so the order of
    // the two replies does not matter.
    VipImage->sizeToFit();
    if (NameLable->frame().width() > 0) {
        Rect badge = VipImage->frame();
        badge.origin.x = NameLable->frame().maxX() + 3;
        VipImage->setFrame(badge);
    }
}

void LeftMaskViewController::changeSignedInState(int state) {
    // A value outside the enum is dropped and the current state stays on screen.
    if (state < SignUnknown || state > SignDone) return;
    signState_ = state;
    if (state == SignUnknown) {
        signedInBtn->setHidden(true);
        signedInLab->setHidden(true);
        signedInPrompt->setHidden(true);
        return;
    }
    signedInBtn->setHidden(false);
    signedInLab->setHidden(false);
    signedInLab->setText(state == SignDone ? kSignDoneText : kSignNotYetText);
    // SignFirstLogin and SignNotYet share the same text and button; the prompt picture is the one
    // difference between them.
    signedInPrompt->setHidden(state != SignFirstLogin);
    signButtonImage_ = state == SignDone ? "alreadySignedInNormal" : "signedInNormal";
    signedInBtn->setImage(platform::Image::named(signButtonImage_));
    signedInBtn->setImage(platform::Image::named(state == SignDone ? "alreadySignedInPress" : "signedInPress"),
                          platform::ui::ControlState::Highlighted);
}

void LeftMaskViewController::checkSignState() {
    if (!CloudAPI::instance().getUserInfo()) return;
    std::weak_ptr<LeftMaskViewController> weak = self();
    auto request = std::make_shared<CAUserSignCheckBlock>();
    // The callback holds the request because the local pointer, its other owner here, is gone as
    // soon as this method returns.
    request->userSignChickApi([weak, request](std::int32_t result, const CloudAPIError& error) {
        // The error is reduced to a bool now: it arrives by reference and need not exist any more
        // when the queued block runs.
        const bool ok = error.isSuccess();
        platform::DispatchQueue::main()->async([weak, result, ok] {
            auto menu = weak.lock();
            // A failed check leaves the shown state untouched, unlike an unexpected result value,
            // which hides the controls.
            if (!menu || !ok) return;
            if (result == 1)
                menu->changeSignedInState(SignDone);
            else if (result == 0)
                menu->changeSignedInState(TouchIDManager::instance().getUserFirstLogin() ? SignFirstLogin : SignNotYet);
            else
                menu->changeSignedInState(SignUnknown);
        });
    });
}

void LeftMaskViewController::clickMask() {
    MaskLayerInfoViewController::clickMask();
    // The base class goes first, then the delegate if it still exists. signedIn_Click also calls
    // this method, so the menu is asked to close before the check-in layer opens.
    if (auto delegate = leftMaskViewDelegate.lock()) delegate->didClickMask();
}

namespace {
void leftMaskPush(const std::shared_ptr<platform::ui::ViewController>& screen) {
    const auto window = Util::mainWindow();
    const auto navigation =
        window ? std::dynamic_pointer_cast<platform::ui::NavigationController>(window->rootViewController()) : nullptr;
    // Screens go onto the main window's root navigation controller, not onto anything owned by the
    // menu. If the root is of another kind, or there is no window, the tap has no effect.
    if (navigation && screen) navigation->pushViewController(screen, true);
}
}  // namespace

void LeftMaskViewController::clickShare() { leftMaskPush(MyShareViewController::initMyShareView()); }

void LeftMaskViewController::clickMusic() {
    leftMaskPush(MusicPlayListViewController::initLoadFolderId(MusicPlayListViewController::kRootFolderId,
                                                               MusicPlayListViewController::kMusicSystemFolderId));
}

void LeftMaskViewController::clickMsgCenter() {
    leftMaskPush(MessageViewController::initMessageView());
}

void LeftMaskViewController::clickQrScan() {
    const auto window = Util::mainWindow();
    const auto navigation =
        window ? std::dynamic_pointer_cast<platform::ui::NavigationController>(window->rootViewController()) : nullptr;
    if (navigation && navigation->topViewController()) QrCodeScanManager::instance().OpenQrCodeScanner(navigation->topViewController());
}

// The service's promotions page, signed in, as the discovery page's activity row opens it.
void LeftMaskViewController::clickActivity() {
    auto page = std::make_shared<SquareViewController>();
    page->loadURL(UserManager::instance().ssoLogin(CAClientServices::url(CAOutsideService::MobileWeb) +
                                                   DiscoveryViewController::kMarketPath));
    leftMaskPush(page);
}

void LeftMaskViewController::clickSetting() {
    leftMaskPush(InAppSetting::instance().appSettingsViewController());
}

void LeftMaskViewController::showLogoutAlertView() {
    if (!logoutConfirm) {
        logoutConfirm = IconTitleConfirmViewController::initWithConfirmType(2, std::string("取消"), std::string("确定"));
        logoutConfirm->setMainTitle("确认注销");
        logoutConfirm->setSubTitle("注销将清除缓存文件");
    }
    // The dialog is built once and reused, so a call while it is on screen closes it instead of
    // stacking a second one. Asking isViewLoaded first avoids creating the view just for this
    // test.
    if (logoutConfirm->isViewLoaded() && logoutConfirm->view()->superview()) {
        logoutConfirm->dismissWithAnimate(true);
        return;
    }
    // The picture is set anew at each showing, so the reused dialog does not keep an earlier
    // portrait.
    const auto ext = APIUtil::getUserInfoExt();
    if (ext && !ext->headPortraitUrl.empty())
        logoutConfirm->setIconURL(ext->headPortraitUrl);
    else
        logoutConfirm->setIcon(platform::Image::named("man"));
    std::weak_ptr<LeftMaskViewController> weak = self();
    // The controller owns the dialog and the dialog holds these blocks, hence the weak pointer.
    // Cancelling needs no work from the menu; the second block carries out the sign-out.
    logoutConfirm->setCancelBlock([] {}, [weak] {
        if (auto menu = weak.lock()) menu->confirmToLogout();
    });
    if (const auto window = Util::mainWindow()) logoutConfirm->popFillInView(window);
}

void LeftMaskViewController::confirmToLogout() { UserManager::instance().logOutCurUser(); }

void LeftMaskViewController::signedIn_Click() {
    // Shown as done straight away, ahead of any reply. The next appearance of the menu runs
    // checkSignState, which sets the state from the service's answer.
    changeSignedInState(SignDone);
    clickMask();
    if (!activityMask) {
        activityMask = ActivityMaskViewController::initActivityMaskView();
        activityMask->setActivityMaskViewDelegate(std::static_pointer_cast<ActivityMaskViewDelegate>(self()));
    }
    if (activityMask->isViewLoaded() && activityMask->view()->superview()) {
        activityMask->dismissWithAnimate(true);
        return;
    }
    const auto window = Util::mainWindow();
    if (!window) return;
    const auto bounds = window->bounds();
    activityMask->view()->setFrame(Rect(bounds.minX(), 0, bounds.width(), bounds.height()));
    activityMask->popInCenterView(window, Rect(bounds.minX(), 0, bounds.width(), bounds.height()), true);
    // A layer's view is placed by hand: its appearance (which checks the user in) is told here.
    activityMask->beginAppearanceTransition(true, true);
    // Completes the transition begun above. The layer is kept for reuse, so the pair runs at each
    // showing and not just when it is created.
    activityMask->endAppearanceTransition();
}

void LeftMaskViewController::showGiftWebView(const std::string& address) {
    // An address on another host, or one that cannot be parsed, is loaded exactly as given and
    // does not go through ssoLogin.
    const std::string url = leftMaskIsServiceHost(address) ? UserManager::instance().ssoLogin(address) : address;
    auto page = std::make_shared<SquareViewController>();
    page->loadURL(url);
    leftMaskPush(page);
}
