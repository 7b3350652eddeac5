/*
 * Builds the tablet's left column and content area, then routes each tap on a section button to a
 * screen. A list section highlights its title, sets the tip and hands a controller to
 * TranslateCurViewController, which makes the one content navigation on first use; photos and
 * activities go through presentSection instead. Sign-in notifications end in loginFinished, which
 * reopens the first section unless the same named user is already set up. Cloud replies, sign-ins
 * and appearances refresh the head picture through setUserInfo or setUserHead. Callbacks hold the
 * controller or button weakly, and those that may arrive off the main thread hop to the main
 * queue.
 */
#include "shell/MainViewController_iPad.h"

#include "platform/ui/screen.h"
#include "share/screens/ShareListTables.h"

#include "discovery/web/SquareViewController_iPad.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "groupspace/screens/activity/PersonSpaceViewController.h"
#include "groupspace/screens/list/GroupSpacesViewController.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/CmnFunc.h"
#include "CmnLib/Swizzle.h"
#include "UI/CommonUI/controls/CustomNavigationBar.h"
#include "UI/CommonUI/popups/ToolView.h"
#include "account/UserManagerNotifications.h"
#include "files/screens/FavoritedListController_iPad.h"
#include "files/screens/FileManagerViewController_iPad.h"
#include "files/screens/StarFileListController_iPad.h"
#include "photos/tablet/DateImageListViewController.h"
#include "platform/device/device.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/net/http.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/popover_controller.h"
#include "platform/ui/view.h"
#include "shell/DetailShowViewController_iPad.h"
#include "settings/screens/InAppSetting.h"
#include "shell/base/CustomBarNavationController.h"
#include "storage/Util.h"

using platform::Rect;
using platform::ui::Button;
using platform::ui::View;

namespace {

std::shared_ptr<Button> tabletSectionButton(const std::string& title, const Rect& frame) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, frame);
    button->setTitle(title);
    // Full white is only the starting colour; setBtnTitleAplah sets it again with the section's
    // alpha.
    button->setTitleColor(platform::Color::white());
    button->titleLabel()->setFont(platform::Font::system(12));
    return button;
}

}  // namespace

const std::vector<std::string>& MainViewController_iPad::sectionTitles() {
    // Position carries meaning: entry i labels button i of viewDidLoad's slots and of
    // sectionButtons, and i is the index given to setBtnTitleAplah. Entry 6, "活动", belongs to
    // squareBtn, so click_square highlights 6. viewDidLoad takes one title per button, so the
    // lists must stay equally long and in the same order.
    static const std::vector<std::string> titles{"个人空间", "心标文件", "群空间", "下载文件",
                                                 "照片",     "我的分享", "活动",   "设置"};
    return titles;
}

CV_REGISTER_CLASS(MainViewController_iPad, "MainViewController_iPad", "UIViewController");
CV_DECLARE_METHODS("MainViewController_iPad::alreadyDownload");

MainViewController_iPad::MainViewController_iPad() = default;

MainViewController_iPad::~MainViewController_iPad() { *alive_ = false; }

// Gives the owning pointer behind the weak captures and the delegate casts. shared_from_this needs
// a shared_ptr that already owns the object, so neither the constructor nor the destructor may
// call this.
std::shared_ptr<MainViewController_iPad> MainViewController_iPad::self() {
    return std::static_pointer_cast<MainViewController_iPad>(shared_from_this());
}

// Until viewDidLoad has made the buttons this returns eight null pointers, so code that walks the
// list tests each entry.
std::vector<std::shared_ptr<Button>> MainViewController_iPad::sectionButtons() const {
    return {cloudBtn, heartBtn, spaceBtn, downloadBtn, photoBtn, shareBtn, squareBtn, setBtn};
}

void MainViewController_iPad::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    const auto root = view();
    const Rect bounds = root->bounds();
    root->setBackgroundColor(platform::Color::rgb(40, 46, 56));
    toolView = std::make_shared<ToolView>(Rect(0, 0, kColumnWidth, bounds.height()));
    toolView->setAutoresizingMask(View::FlexibleHeight);
    root->addSubview(toolView);
    // The content area takes what the column leaves: with bounds 1024 wide it starts at x 80 and
    // is 944 wide. It must exist before click_clound runs below, because
    // TranslateCurViewController puts the navigation's view into it.
    leftContentView = std::make_shared<View>(Rect(kColumnWidth, 0, bounds.width() - kColumnWidth, bounds.height()));
    leftContentView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    leftContentView->setBackgroundColor(platform::Color::white());
    root->addSubview(leftContentView);
    // Added before the buttons so that it lies beneath them, and sized like one section button.
    tabBgImgView = std::make_shared<platform::ui::ImageView>(Rect(0, 0, kColumnWidth, kSectionHeight));
    tabBgImgView->setBackgroundColor(platform::Color::rgb(59, 143, 229));
    toolView->addSubview(tabBgImgView);
    // Centred in the column: (80 - 50) / 2 puts the left edge at 15. It spans y 30 to 80, which
    // leaves 20 free above the first section button.
    personBtn = std::make_shared<Button>(platform::ui::ButtonType::Custom,
                                         Rect((kColumnWidth - kHeadSize) / 2, 30, kHeadSize, kHeadSize));
    personBtn->setAccessibilityLabel("头像");
    personBtn->setImage(platform::Image::named("man.png"));
    toolView->addSubview(personBtn);
    const auto& titles = sectionTitles();
    // Holds the addresses of the member pointers, so that the loop can create each button and
    // store it in its field in one step.
    std::vector<std::shared_ptr<Button>*> slots{&cloudBtn, &heartBtn, &spaceBtn, &downloadBtn,
                                                &photoBtn, &shareBtn, &squareBtn, &setBtn};
    // Section i starts at 100 + i * 70: the first at y 100, the last (i = 7) at 590, ending at
    // 660.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        *slots[i] = tabletSectionButton(titles[i], Rect(0, 100 + i * kSectionHeight, kColumnWidth, kSectionHeight));
        toolView->addSubview(*slots[i]);
    }
    // 1
    loginObserver_ = platform::NotificationCenter::defaultCenter().observe(
        UMUserLoginDidFinishedNotification, nullptr, [weak = std::weak_ptr(self())](const platform::Notification& n) {
            // The weak capture keeps the subscription from extending the controller's life; a
            // notification that comes after its end does nothing.
            if (auto master = weak.lock()) master->loginFinishedNotification(n);
        });
    logoutObserver_ = platform::NotificationCenter::defaultCenter().observe(
        UMUserLogoutDidFinishedNotification, nullptr, [weak = std::weak_ptr(self())](const platform::Notification&) {
            // columnsUser_ is compared and set on the main thread, so the clearing is queued there
            // too. Once it is empty, the next sign-in reopens the first section even for the same
            // user.
            platform::DispatchQueue::main()->async([weak] {
                if (auto master = weak.lock()) master->columnsUser_.clear();
            });
        });
    const std::weak_ptr<MainViewController_iPad> weak = self();
    // Ties a button to one of the member functions. The controller owns the buttons and they hold
    // these lambdas, so a strong capture would make a cycle that is never freed.
    const auto connect = [weak](const std::shared_ptr<Button>& button, const char* action,
                                void (MainViewController_iPad::*fn)()) {
        button->addAction(action, platform::ui::ControlEvents::TouchUpInside,
                          [weak, fn](platform::ui::Control&, const platform::ui::Event*) {
                              if (auto master = weak.lock()) ((*master).*fn)();
                          });
    };
    connect(personBtn, "dymiacInfoClick:", &MainViewController_iPad::dymiacInfoClick);
    connect(cloudBtn, "click_clound:", &MainViewController_iPad::click_clound);
    connect(heartBtn, "click_heart:", &MainViewController_iPad::click_heart);
    connect(spaceBtn, "click_space:", &MainViewController_iPad::click_space);
    connect(downloadBtn, "click_download:", &MainViewController_iPad::click_download);
    connect(photoBtn, "click_photo:", &MainViewController_iPad::click_photo);
    connect(shareBtn, "click_share:", &MainViewController_iPad::click_share);
    connect(squareBtn, "click_square:", &MainViewController_iPad::click_square);
    connect(setBtn, "click_setting:", &MainViewController_iPad::click_setting);
    // 2-4
    click_clound();
    setContentEdge(sectionButtons());
    // Lists just the sections that fill the content area; photos, activities and settings open
    // over the frame and leave the current list in place.
    toolView->setTabButtonList({cloudBtn, heartBtn, spaceBtn, downloadBtn, shareBtn});
    toolView->noNeedToChange = {personBtn};
    toolView->setAnimationTabBackgroud(tabBgImgView);
    lfTag = 1;
    toolView->changTabBtn(cloudBtn);
    // 5
    personBtn->layer()->setCornerRadius(kHeadSize / 2);
    personBtn->setClipsToBounds(true);
}

void MainViewController_iPad::viewWillAppear(bool animated) {
    callSuper(typeid(ViewController), "viewWillAppear", [&](bool a) { ViewController::viewWillAppear(a); }, animated);
    // Asked at each appearance, so a record that could not be fetched earlier, for want of a
    // network or a session, gets another chance.
    getuserinfowithtime();
    setBtnTitleAplah(0);
}

void MainViewController_iPad::showTip(std::int32_t type) {
    // With no detail controller set the tip is dropped, not kept for later.
    if (detailViewController) detailViewController->showTipView(type);
}

void MainViewController_iPad::click_clound() {
    setBtnTitleAplah(0);
    showTip(DetailShowViewController_iPad::UploadTip);
    // Without a signed-in user just the highlight and the tip change, and the content area stays
    // as it is. loginFinished calls this method again once a user is there, which then brings up
    // the root folder.
    if (APIUtil::getUserInfo()) TranslateCurViewController(FileManagerViewController_iPad::initLoadFolderId(kRootFolderId, 0));
}

void MainViewController_iPad::click_heart() {
    setBtnTitleAplah(1);
    showTip(DetailShowViewController_iPad::StarTip);
    TranslateCurViewController(std::make_shared<StarFileListController_iPad>());
}

void MainViewController_iPad::click_space() {
    setBtnTitleAplah(2);
    showTip(DetailShowViewController_iPad::SpaceTip);
    TranslateCurViewController(std::make_shared<GroupSpacesViewController>());
}

void MainViewController_iPad::click_download() { alreadyDownload(); }

void MainViewController_iPad::alreadyDownload() {
    // The name passed here is the same string that CV_DECLARE_METHODS declares above, so a rename
    // must change both. The work itself sits in alreadyDownloadBody, which should be reached
    // through this call and not directly.
    platform::Interceptors::run<void(MainViewController_iPad&)>(
        className(), "MainViewController_iPad::alreadyDownload",
        [](MainViewController_iPad& self) { self.alreadyDownloadBody(); }, *this);
}

void MainViewController_iPad::alreadyDownloadBody() {
    setBtnTitleAplah(3);
    showTip(DetailShowViewController_iPad::DownloadTip);
    TranslateCurViewController(std::make_shared<FavoritedListController_iPad>(kDownloadedFolderId, kDownloadedFolderId));
}

void MainViewController_iPad::presentSection(const std::shared_ptr<platform::ui::ViewController>& screen) {
    const auto navigation = CustomBarNavationController::load(self());
    navigation->setViewControllers({screen});
    // A presented section closes from its bar's left button.
    std::weak_ptr<platform::ui::NavigationController> weakNavigation = navigation;
    // The navigation holds the screen, the screen its bar item and the item this lambda, so a
    // strong pointer to the navigation would close a cycle and keep a dismissed section alive.
    screen->navigationItem()->setLeftBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(
        kCloseTitle, platform::ui::BarButtonItemStyle::Plain, [weakNavigation](auto&&...) {
            if (auto presented = weakNavigation.lock()) presented->dismissViewController(true);
        }));
    navigation->navigationBar()->setBarTintColor(Util::defaultNavigationBarColor());
    // Held weakly: the field reads as null once the dismissed navigation has been released.
    presentedSection = navigation;
    if (const auto root = Util::rootViewController()) root->presentViewController(navigation, true);
}

void MainViewController_iPad::click_photo() {
    // Neither the tip nor the content navigation is touched, so both still show the earlier
    // section when the modal screen closes.
    setBtnTitleAplah(4);
    presentSection(DateImageListViewController_iPad::initLoadFolderId(kRootFolderId, kPhotoSystemFolderId));
}

void MainViewController_iPad::click_share() {
    setBtnTitleAplah(5);
    showTip(DetailShowViewController_iPad::ShareTip);
    TranslateCurViewController(nullptr);   // the section's navigation, made once
    // nav is an argument here, so it has to exist first. It may not yet: if nobody was signed in
    // at viewDidLoad, click_clound made no navigation, and this section can be the first one
    // opened.
    TranslateCurViewController(ShareControl_iPad::instance().getFirstViewController(nav));
}

void MainViewController_iPad::click_square() {
    setBtnTitleAplah(6);
    presentSection(std::make_shared<SquareViewController_iPad>());
}

void MainViewController_iPad::click_setting() {
    setBtnTitleAplah(7);
    InAppSetting::instance().popoverSetting(true);
}

void MainViewController_iPad::dymiacInfoClick() {
    // The head picture has no index among the eight sections, so the highlight and the tip stay
    // with the last one chosen.
    TranslateCurViewController(std::make_shared<PersonSpaceViewController_iPad>());
}

// Shows a screen as the sole entry of the content navigation. The navigation is made once and then
// reused; a null controller just makes sure that it exists and leaves its stack alone. Needs
// leftContentView, so it must not run before viewDidLoad has made that view.
void MainViewController_iPad::TranslateCurViewController(const std::shared_ptr<platform::ui::ViewController>& controller) {
    if (!nav) {
        nav = platform::ui::Nib::instantiate<platform::ui::NavigationController>(kContentNibName, self());
        // The bar's class is decided by the nib, so the styling applies only if the cast succeeds;
        // any other bar keeps its own look.
        if (const auto bar = std::dynamic_pointer_cast<UserCustomNavigationBar>(nav->navigationBar())) {
            bar->setLeftItemImage(platform::Image::named("ipad_filebkNav.png"));
            bar->setTitleColor(platform::Color::black());
            if (platform::Device::systemVersionNumber() < 7.0)
                bar->setBackgroundImage(platform::Image::named("nav_bar_gray_iOS6.png"));
        }
        // The list screens need their appearance calls: the navigation is always a child here.
        addChildViewController(nav);
        leftContentView->addSubview(nav->view());
        // The band above the list's bar is the status bar's: rows scrolled up under the bar are not
        // seen through it.
        auto band = std::make_shared<platform::ui::View>(
            Rect(0, 0, leftContentView->bounds().width(), platform::ui::Screen::kStatusBarHeight));
        band->setBackgroundColor(platform::Color::white());
        band->setAutoresizingMask(platform::ui::View::FlexibleWidth);
        // Added after the navigation's view, so that it lies above it.
        leftContentView->addSubview(band);
        // Made after the frame appeared (a relaunch signed in silently): the navigation appears
        // with its view, or its screens never hear that they are shown and never load.
        if (isShown()) {
            nav->beginAppearanceTransition(true, false);
            nav->endAppearanceTransition();
        }
        // Ends the containment that addChildViewController began, and so comes after the view is
        // in place and has had its appearance calls.
        nav->didMoveToParentViewController(this);
    }
    if (!controller) return;
    // Sized first, so that the screen is laid out in the content area from its first appearance.
    const Rect frame = nav->view()->frame();
    // Keeps the origin and takes just the size from the content area, which may have been resized
    // since the navigation was made or last used.
    nav->view()->setFrame(Rect(frame.minX(), frame.minY(), leftContentView->bounds().width(),
                               leftContentView->bounds().height()));
    // Replaces the whole stack, so screens pushed within the previous section are dropped and
    // there is nothing to go back to.
    nav->setViewControllers({controller}, false);
    nav->setNavigationBarHidden(false);
}

void MainViewController_iPad::setBtnTitleAplah(std::int64_t index) {
    const auto buttons = sectionButtons();
    // The alpha goes into the title colour: the button restyles its label on every state change.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i])
            buttons[i]->setTitleColor(
                platform::Color::white(1, static_cast<std::int64_t>(i) == index ? 1.0 : kTitleAlphaDimmed));
}

void MainViewController_iPad::setContentEdge(const std::vector<std::shared_ptr<Button>>& buttons) {
    const double left = platform::Device::systemVersionNumber() < 7.0 ? 2 : 13;
    // The left inset is 13 from system 7.0 on and 2 before it; the other insets do not depend on
    // the version.
    for (const auto& button : buttons)
        if (button) button->setImageEdgeInsets({0, left, 20, 0});
}

// Refreshes the user records behind the head picture. Offline it falls back on what is stored;
// online it requests just the records that are not held yet, and only with a session key. The
// answers arrive later in getUserInfoResponse and getUserInfoExtResponse.
void MainViewController_iPad::getuserinfowithtime() {
    auto& api = CloudAPI::instance();
    const bool online = CmnFunc::checkCanUseNetwork();
    if (!online) {
        // The null is not a reset: setUserInfo ignores its argument and goes by the stored
        // extended record, showing "man.png" only when there is none.
        setUserInfo(nullptr);
        return;
    }
    const bool session = APIUtil::getSessionKey().has_value();
    if (!api.getUserInfo() && session) api.getUserInfo(std::static_pointer_cast<CADelegateGetUserInfo>(self()));
    // The else branch covers two cases: the extended record is already held, or there is no
    // session to ask with. In the second the record may be null, and setUserHead then leaves the
    // picture unchanged.
    if (!api.getUserInfoExt() && session)
        api.getUserInfoExt(std::static_pointer_cast<CADelegateGetUserInfoExt>(self()));
    else
        setUserHead(api.getUserInfoExt());
}

void MainViewController_iPad::loginFinishedNotification(const platform::Notification& notification) {
    // Only whether a record came counts: the head picture comes from the stored extended record.
    const bool withRecord = notification.object != nullptr;
    if (!platform::RunLoop::isMainThread()) {
        // Only the flag and a weak pointer cross to the main queue; the notification is a
        // reference that need not outlive this call.
        platform::DispatchQueue::main()->async([weak = std::weak_ptr(self()), withRecord] {
            if (const auto master = weak.lock()) master->loginFinished(withRecord);
        });
        return;
    }
    loginFinished(withRecord);
}

void MainViewController_iPad::loginFinished(bool withRecord) {
    const auto user = APIUtil::getUserInfo();
    // Runs before the early returns, so the head picture is refreshed even when the columns stay
    // as they are.
    setUserInfo(user);
    if (!withRecord) return;
    // The same user's session set up again (the network came back): the columns keep their place,
    // the open folder and its selection.
    const std::string name = user ? user->loginName : std::string();
    // Example: a first sign-in as "a" finds columnsUser_ empty, stores "a" and opens the root
    // folder; a second notification for "a" stops here. After a sign-out has cleared the field,
    // "a" passes again. An empty name never stops here, so the columns are then set up each time.
    if (!name.empty() && name == columnsUser_) return;
    columnsUser_ = name;
    click_clound();
    // click_clound changes the title, the tip and the list but does not tell toolView, so the
    // selected tab is moved separately.
    toolView->changTabBtn(cloudBtn);
}

void MainViewController_iPad::getUserInfoResponse(CloudAPITask&, std::shared_ptr<CARespUserInfo> userInfo,
                                                  const CloudAPIError&) {
    // The reply may come on another thread, and views are changed on the main one. The error is
    // not looked at.
    platform::DispatchQueue::main()->async([weak = std::weak_ptr(self()), userInfo] {
        if (auto master = weak.lock()) master->setUserInfo(userInfo);
    });
}

void MainViewController_iPad::getUserInfoExtResponse(CloudAPITask&, std::shared_ptr<CARespUserInfoExt> userInfoExt,
                                                     const CloudAPIError&) {
    platform::DispatchQueue::main()->async([weak = std::weak_ptr(self()), userInfoExt] {
        if (auto master = weak.lock()) master->setUserHead(userInfoExt);
    });
}

void MainViewController_iPad::setUserInfo(const std::shared_ptr<CARespUserInfo>&) {
    const auto stored = APIUtil::getUserInfoExt();
    // With no extended record the address is cleared along with the picture, so that
    // headPictureUrl stays empty while the placeholder shows.
    if (!stored) {
        headPictureUrl.clear();
        personBtn->setImage(platform::Image::named("man.png"));
        return;
    }
    setUserHead(stored);
}

void MainViewController_iPad::setUserHead(const std::shared_ptr<CARespUserInfoExt>& userInfoExt) {
    // Null means no news: the present picture and address stay.
    if (!userInfoExt) return;
    const std::string url = userInfoExt->headPortraitUrl;
    headPictureUrl = Util::isEmptyStr(url) ? std::string() : url;
    if (headPictureUrl.empty()) {
        personBtn->setImage(platform::Image::named("man.png"));
        return;
    }
    // Loaded on a background queue each time; a picture that does not come leaves the old one.
    platform::DispatchQueue::global()->async([url, weak = std::weak_ptr(personBtn)] {
        // perform returns the finished result, so this queue waits for the network and the main
        // thread does not.
        platform::http::Exchange exchange;
        platform::http::Request request;
        request.url = url;
        const auto result = exchange.perform(request);
        // Anything but a completed exchange with status 200 ends here, before the body is decoded.
        if (!result.ok() || !result.response || result.response->status != 200) return;
        auto picture = platform::Image::decode(result.body);
        if (!picture) return;
        // Decoding is done by now, so the main queue only has to set the image. The button is held
        // weakly and may be gone when the download ends.
        platform::DispatchQueue::main()->async([weak, picture = std::move(picture)] {
            if (auto button = weak.lock()) button->setImage(picture);
        });
    });
}

double MainViewController_iPad::getFirstCellHeight() {
    return platform::Device::systemVersionNumber() >= 7.0 ? 64.0 : 44.0;
}
