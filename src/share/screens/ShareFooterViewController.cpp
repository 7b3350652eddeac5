#include "share/screens/ShareFooterViewController.h"

#include <algorithm>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAClientServices.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "UI/CommonUI/popups/WaitHub.h"
#include "contacts/screens/SelectContactBaseViewCtr.h"
#include "discovery/ActionList.h"
#include "files/FileSystemManager.h"
#include "files/browser/FileListWorkerViewController.h"
#include "platform/device/device.h"
#include "platform/device/pasteboard.h"
#include "platform/device/url_schemes.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "share/ShareManager.h"
#include "share/ShareToasts.h"
#include "share/SocialSenders.h"
#include "share/screens/ActivityViewController.h"
#include "share/screens/CmnShareViewController.h"
#include "share/screens/MicroblogShare.h"
#include "share/screens/ShareMainViewController.h"
#include "shell/base/AnimatedNavigationController.h"
#include "shell/base/CustomBarNavationController.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/hub/TransferListManager.h"

CV_REGISTER_CLASS(ShareFooterViewController, "ShareFooterViewController", "UIViewController");
CV_REGISTER_CLASS(ShareFooterViewController_iPad, "ShareFooterViewController_iPad", "ShareFooterViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::View;

namespace {

constexpr const char* kAgreementTitle = "Aurin云服务协议";
constexpr const char* kAgreementPath = "/licence/service_agreement.html";

std::string agreementAddress() { return CAClientServices::url(CAOutsideService::MobileWeb) + kAgreementPath; }

struct OptionSpec {
    std::shared_ptr<View> ShareFooterViewController::*view;
    const char* title;
    const char* icon;
    void (ShareFooterViewController::*action)();
};

// The eleven ways in the phone's place order.
const OptionSpec kOptions[] = {
    {&ShareFooterViewController::contactView, "联系人", "share_contact.png", &ShareFooterViewController::contactBtn_Click},
    {&ShareFooterViewController::groupSpaceView, "群空间", "share_group.png", &ShareFooterViewController::groupSpaceBtn_Click},
    {&ShareFooterViewController::dlnaView, "云播", "share_dlna.png", &ShareFooterViewController::dlnaBtn_Click},
    {&ShareFooterViewController::yixinView, "易信", "share_yixin.png", &ShareFooterViewController::yixinBtn_Click},
    {&ShareFooterViewController::yixinFriendView, "易信朋友圈", "share_yixinfriend.png", &ShareFooterViewController::yixinPYQBtn_Click},
    {&ShareFooterViewController::weixinView, "微信", "share_weixin.png", &ShareFooterViewController::weixinBtn_Click},
    {&ShareFooterViewController::friendView, "朋友圈", "share_pengyouquan.png", &ShareFooterViewController::PYQBtn_Click},
    {&ShareFooterViewController::weiboView, "微博", "share_weibo.png", &ShareFooterViewController::weiboBtn_Click},
    {&ShareFooterViewController::emailView, "邮件", "share_mail.png", &ShareFooterViewController::eMailBtn_Click},
    {&ShareFooterViewController::activityView, "活动", "share_activity.png", &ShareFooterViewController::activityBtn_Click},
    {&ShareFooterViewController::publicshareView, "公开分享", "share_public.png", &ShareFooterViewController::publicShare},
};

constexpr double kPlaceWidth = 80;
constexpr double kPlaceHeight = 86;

template <class Action>
void wire(const std::shared_ptr<Button>& button, const std::shared_ptr<ShareFooterViewController>& sheet, const char* name,
          Action action) {
    if (!sheet) return;
    const std::weak_ptr<ShareFooterViewController> weak = sheet;
    button->addAction(name, platform::ui::ControlEvents::TouchUpInside,
                      [weak, action](platform::ui::Control&, const platform::ui::Event*) {
                          if (const auto self = weak.lock()) ((*self).*action)();
                      });
}

std::shared_ptr<Button> plainButton(const Rect& frame, const std::string& title, Color titleColor) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(titleColor);
    button->titleLabel()->setFont(platform::Font::system(15));
    return button;
}

// The grid: four places a row; an option view is a round icon over its caption. Below it the
// cancel button (and on a tablet the copy button) and the agreement link.
platform::ui::Nib::Objects buildSheet(const std::shared_ptr<platform::Object>& owner, bool tablet) {
    const auto sheet = std::dynamic_pointer_cast<ShareFooterViewController>(owner);
    const double width = tablet ? 390 : 320;
    auto root = std::make_shared<View>(Rect(0, 0, width, tablet ? 483 : 504));
    root->setBackgroundColor(Color::white(245.0 / 255));
    const double left = (width - 4 * kPlaceWidth) / 2;
    // The popover's content has a fixed height: its spare height goes evenly above, between and
    // below the grid's rows, so that the panel ends with its agreement link rather than a blank band.
    const double used = 16 + 3 * kPlaceHeight + 8 + 32 + 52 + 22 + 16;
    const double gap = tablet ? std::max(0.0, root->frame().height() - used) / 4 : 0;
    // Each layout arranges the ways in its device's order (the tablet's puts e-mail third).
    static constexpr std::size_t kTabletPlace[] = {0, 1, 3, 4, 5, 6, 7, 8, 2, 9, 10};
    std::size_t phonePlace = 0;
    for (const auto& option : kOptions) {
        const std::size_t index = tablet ? kTabletPlace[phonePlace] : phonePlace;
        const double x = left + static_cast<double>(index % 4) * kPlaceWidth;
        const double y = 16 + gap + static_cast<double>(index / 4) * (kPlaceHeight + gap);
        // The button covers the whole place: its icon at the top, its caption under it.
        auto holder = std::make_shared<View>(Rect(x, y, kPlaceWidth, kPlaceHeight));
        auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, holder->bounds());
        button->setImage(platform::Image::named(option.icon));
        button->setImageEdgeInsets({0, 0, kPlaceHeight - 58, 0});
        button->setAccessibilityLabel(option.title);
        holder->addSubview(button);
        auto caption = std::make_shared<platform::ui::Label>(Rect(0, 58, kPlaceWidth, 18));
        caption->setText(option.title);
        caption->setFont(platform::Font::system(12));
        caption->setTextColor(Color::white(0.3));
        caption->setTextAlignment(platform::TextAlignment::Center);
        caption->setUserInteractionEnabled(false);
        button->addSubview(caption);
        root->addSubview(holder);
        if (sheet) {
            (*sheet).*option.view = holder;
            wire(button, sheet, option.title, option.action);
        }
        ++phonePlace;
    }
    const double bottom = 16 + 3 * kPlaceHeight + 3 * gap + 8;
    auto tip = plainButton(Rect(left, bottom, 4 * kPlaceWidth, 20), "分享给好友可获得流量币", Color::rgb(230, 120, 40));
    tip->titleLabel()->setFont(platform::Font::system(12));
    root->addSubview(tip);
    const double buttonsTop = bottom + 32;
    auto cancel = plainButton(tablet ? Rect(20, buttonsTop, 170, 40) : Rect(20, buttonsTop, width - 40, 40), "取消",
                              Color::white(0.2));
    cancel->setBackgroundColor(Color::white());
    cancel->layer()->setCornerRadius(5);
    cancel->layer()->setBorderWidth(1);
    cancel->layer()->setBorderColor(Color::white(0.85));
    root->addSubview(cancel);
    std::shared_ptr<Button> copy;
    if (tablet) {
        copy = plainButton(Rect(200, buttonsTop, 170, 40), "复制链接", Color::white(0.2));
        copy->setBackgroundColor(Color::white());
        copy->layer()->setCornerRadius(5);
        copy->layer()->setBorderWidth(1);
        copy->layer()->setBorderColor(Color::white(0.85));
        root->addSubview(copy);
    }
    auto agreement = plainButton(Rect(20, buttonsTop + 52, width - 40, 22), std::string("《") + kAgreementTitle + "》",
                                 Color::rgb(10, 132, 203));
    agreement->titleLabel()->setFont(platform::Font::system(13));
    root->addSubview(agreement);
    if (sheet) {
        sheet->grantCoinTip = tip;
        wire(cancel, sheet, "cancelBtn_Click:", &ShareFooterViewController::cancelBtn_Click);
        wire(agreement, sheet, "shareProtocol:", &ShareFooterViewController::shareProtocol);
        if (copy) wire(copy, sheet, "copyUrl:", &ShareFooterViewController::copyUrl);
    }
    return platform::ui::Nib::Objects{root};
}
CV_REGISTER_NIB("ShareFooterViewController", [](const auto& owner) { return buildSheet(owner, false); });
CV_REGISTER_NIB("ShareFooterViewController_iPad", [](const auto& owner) { return buildSheet(owner, true); });

void copyText(const std::string& text) {
    platform::PasteboardItem item;
    item["public.utf8-plain-text"] = std::vector<std::uint8_t>(text.begin(), text.end());
    platform::Pasteboard::general().setItems({std::move(item)});
}

// Whether a link notice answers the file: notices carry the id of the file they were asked for.
bool answersFile(const platform::Notification& note, const std::shared_ptr<CARespFile>& file) {
    const auto* id = note.userInfo.find("fileId");
    return file && id && id->toInt(-1) == file->fileId;
}

}  // namespace

// --- The sheet.

ShareFooterViewController::ShareFooterViewController() : ShareFooterSheet("ShareFooterViewController") {}

ShareFooterViewController::ShareFooterViewController(std::string nibName) : ShareFooterSheet(std::move(nibName)) {}

ShareFooterViewController::~ShareFooterViewController() { removeNotification(); }

std::shared_ptr<ShareFooterViewController> ShareFooterViewController::initWithFileId(
    std::vector<std::shared_ptr<CARespFile>> files, std::string img, std::string url, std::string cache,
    std::vector<std::shared_ptr<CARespFile>> totalFileList) {
    auto sheet = std::make_shared<ShareFooterViewController>();
    if (!files.empty()) sheet->file = files.front();
    sheet->img = std::move(img);
    sheet->imgUrl = std::move(url);
    sheet->cacheUrl = std::move(cache);
    sheet->shareFileLists = std::move(totalFileList);
    return sheet;
}

std::shared_ptr<ShareFooterViewController> ShareFooterViewController::initWithUploadObject(std::shared_ptr<UploadObject> upload) {
    auto sheet = std::make_shared<ShareFooterViewController>();
    sheet->uploadObject = std::move(upload);
    return sheet;
}

unsigned ShareFooterViewController::supportedInterfaceOrientations() const {
    return Util::supportedInterfaceOrientationsWithController(nullptr);
}

void ShareFooterViewController::viewDidLoad() {
    callSuper(typeid(ShareFooterSheet), "viewDidLoad", [&] { ShareFooterSheet::viewDidLoad(); });
    setEdgesForExtendedLayout(platform::ui::RectEdgeNone);
    setTitle("分享");
    addNotification();
}

void ShareFooterViewController::viewWillAppear(bool animated) {
    callSuper(typeid(ShareFooterSheet), "viewWillAppear", [&](bool a) { ShareFooterSheet::viewWillAppear(a); }, animated);
    if (const auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
    layoutOfferedWays();
}

void ShareFooterViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(ShareFooterSheet), "viewWillDisappear", [&](bool a) { ShareFooterSheet::viewWillDisappear(a); }, animated);
    closeHub();
}

void ShareFooterViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(ShareFooterSheet), "viewDidDisappear", [&](bool a) { ShareFooterSheet::viewDidDisappear(a); }, animated);
    closeHub();
}

void ShareFooterViewController::addNotification() {
    if (!observers_.empty()) return;
    const std::weak_ptr<ShareFooterViewController> weak =
        std::static_pointer_cast<ShareFooterViewController>(shared_from_this());
    auto& centre = platform::NotificationCenter::defaultCenter();
    observers_.push_back(centre.observe(ExtractShareNofitication, nullptr, [weak](const platform::Notification& note) {
        if (const auto self = weak.lock()) self->extractShareRequestUrlFinishNotification(note);
    }));
    observers_.push_back(centre.observe(PUBLICShareNofitication, nullptr, [weak](const platform::Notification& note) {
        if (const auto self = weak.lock()) self->publicShareRequestUrlFinishNotification(note);
    }));
    observers_.push_back(centre.observe(ACTIONLISTUPDATENOTIFICATION, nullptr, [weak](const platform::Notification&) {
        platform::RunLoop::main().post([weak] {
            if (const auto self = weak.lock()) self->actionListUpdateNotification();
        });
    }));
}

void ShareFooterViewController::removeNotification() { observers_.clear(); }

// --- Laying out the offered ways.

std::vector<std::shared_ptr<View>> ShareFooterViewController::optionViewsInPlaceOrder() const {
    if (platform::Device::isTablet())
        return {contactView, groupSpaceView, emailView, dlnaView, yixinView, yixinFriendView,
                weixinView, friendView, weiboView, activityView, publicshareView};
    return {contactView, groupSpaceView, dlnaView, yixinView, yixinFriendView, weixinView,
            friendView, weiboView, emailView, activityView, publicshareView};
}

void ShareFooterViewController::actionListUpdateNotification() { layoutOfferedWays(); }

void ShareFooterViewController::layoutOfferedWays() {
    if (allPositons || !isViewLoaded()) return;
    SaveAllObjPositons();
    SaveChangObject(ActionList::instance().currentShareOptions(file.get()));
}

void ShareFooterViewController::SaveAllObjPositons() {
    allPositons.emplace();
    for (const auto& option : optionViewsInPlaceOrder())
        if (option) allPositons->push_back(option->frame());
}

void ShareFooterViewController::SaveChangObject(std::uint64_t mask) {
    const auto bitOf = [this](const std::shared_ptr<View>& option) -> std::uint64_t {
        const std::pair<const std::shared_ptr<View>*, std::uint64_t> bits[] = {
            {&contactView, kContact}, {&groupSpaceView, kGroupSpace}, {&dlnaView, kDlna}, {&yixinView, kYixin},
            {&yixinFriendView, kYixinFriend}, {&weixinView, kWeixin}, {&friendView, kFriend}, {&weiboView, kWeibo},
            {&emailView, kEmail}, {&activityView, kActivity}, {&publicshareView, kPublicShare}};
        for (const auto& [view, bit] : bits)
            if (*view == option) return bit;
        return 0;
    };
    std::vector<std::shared_ptr<View>> shown;
    for (const auto& option : optionViewsInPlaceOrder()) {
        if (!option) continue;
        if (mask & bitOf(option))
            shown.push_back(option);
        else
            option->setHidden(true);
    }
    changFrameView(shown);
}

void ShareFooterViewController::changFrameView(const std::vector<std::shared_ptr<View>>& shown) {
    if (!allPositons) return;
    for (std::size_t i = 0; i < shown.size() && i < allPositons->size(); ++i) {
        shown[i]->setFrame((*allPositons)[i]);
        shown[i]->setHidden(false);
    }
}

// --- Opening screens.

void ShareFooterViewController::openScreen(const std::shared_ptr<platform::ui::ViewController>& screen) {
    if (const auto nav = navigationController(); nav && screen) nav->pushViewController(screen, true);
}

void ShareFooterViewController::contactBtn_Click() { customShare(0, 2); }

void ShareFooterViewController::customShare(std::int64_t, std::int64_t type) {
    if (!file) return;
    if (type == 2) {
        openScreen(ShareMainViewController::initShareMainView(file));
    } else if (type == 3) {
        auto picker = std::make_shared<SelectEmailViewController>();
        picker->setFileId(file->fileId);
        openScreen(picker);
    }
}

void ShareFooterViewController::groupSpaceBtn_Click() {
    auto sheet = CmnShareViewController::initWithFileId({file}, img, imgUrl, cacheUrl);
    openScreen(sheet);
}

void ShareFooterViewController::dlnaBtn_Click() {
    const auto& picker = FileListHandOffs::installed().dlnaDevicePicker;
    if (!picker || !file) return;
    const auto list = FileSystemManager::getSpecifyTypeData(FileSystemManager::instance().getFileMediaType(*file), shareFileLists);
    std::int64_t index = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == file || (list[i] && list[i]->fileId == file->fileId)) index = static_cast<std::int64_t>(i);
    const auto screen = picker(list, index, std::static_pointer_cast<ShareFooterViewController>(shared_from_this()));
    if (!screen) return;
    if (auto* tablet = dynamic_cast<ShareFooterViewController_iPad*>(this)) tablet->curDlnaCtrl = screen;
    openScreen(screen);
}

void ShareFooterViewController::DlnaDeviceSelectedRes(const platform::Dictionary& result) {
    if (floatingController) {
        floatingController->dismissViewController(false);
        floatingController.reset();
    }
    const auto& maker = FileListHandOffs::installed().dlnaControlScreen;
    if (!maker) return;
    platform::Dictionary selection = result;
    selection.set("DLNACURINDEX", platform::Value(result.at("DLNACURINDEX").toInt(0)));
    const auto control = maker(selection, file && file->mediaType == 1);
    if (!control) return;
    if (platform::Device::isTablet()) {
        const auto root = Util::rootViewController();
        if (!root) return;
        const auto nav = CustomBarNavationController::load(root);
        if (!nav) return;
        nav->navigationBar()->setBarTintColor(Util::defaultNavigationBarColor());
        nav->setViewControllers({control}, false);
        root->presentViewController(nav, true);
        return;
    }
    if (const auto nav = navigationController()) nav->pushViewController(control, true);
}

void ShareFooterViewController::activityBtn_Click() {
    if (!file) return;
    auto screen = std::make_shared<ActivityViewController>(platform::Device::isTablet() ? "ActivityViewController_iPad"
                                                                                          : "ActivityViewController");
    screen->fileId = file->fileId;
    openScreen(screen);
    if (!platform::Device::isTablet())
        if (const auto nav = navigationController()) nav->navigationBar()->setTintColor(Color::white());
}

void ShareFooterViewController::shareProtocol() {
    auto page = std::make_shared<CustomWebViewController>("CustomWebViewController");
    page->setTitle(kAgreementTitle);
    page->setShowPreLoadUI(true);
    page->loadURL(agreementAddress());
    const auto nav = std::dynamic_pointer_cast<AnimatedNavigationController>(navigationController());
    if (!nav) return;
    nav->navigationBar()->setBarTintColor(Util::defaultNavigationBarColor());
    nav->pushViewControllerAnimatedWithTransition(page, 3);
}

void ShareFooterViewController::cancelBtn_Click() {
    if (const auto nav = navigationController()) nav->popViewController(true);
}

// --- Public link.

void ShareFooterViewController::publicShare() {
    if (file) ShareManager::instance().shareLinkFile(file->fileId, 2);
}

void ShareFooterViewController::publicShareRequestUrlFinishNotification(const platform::Notification& note) {
    if (!answersFile(note, file)) return;
    const std::weak_ptr<ShareFooterViewController> weak =
        std::static_pointer_cast<ShareFooterViewController>(shared_from_this());
    const platform::Dictionary info = note.userInfo;
    platform::RunLoop::main().post([weak, info] {
        if (!weak.lock()) return;
        const auto* error = info.find("error");
        const auto failure = error ? error->asObject<FSMErrorObject>() : nullptr;
        if (failure && failure->error.code != 0) {
            showShareToast(ShareToastKind::Fail, "公开分享失败");
            return;
        }
        showShareToast(ShareToastKind::OKLong, "分享成功，链接已复制，可在“我的分享－发出的分享”中查看");
        if (const auto* url = info.find("url"); url && url->isText()) copyText(url->toText());
    });
}

// --- Social ways.

void ShareFooterViewController::shareManage(std::int64_t type) {
    if (file) showUploadTip(type);
}

void ShareFooterViewController::showUploadTip(std::int64_t type) {
    curShareType = type;
    if (file || (uploadObject && uploadObject->finishedFile())) {
        executeShareToBlog();
        return;
    }
    if (!uploadObject) return;
    if (uploadObject->state() == 4)
        if (const auto& manager = TransferListManager::instance().uploadManager()) manager->ResumeUpload(uploadObject);
    if (!t_WaitHub) {
        t_WaitHub = std::make_shared<WaitHub>(*view());
        t_WaitHub->setTitleText("上传中...");
        const std::weak_ptr<ShareFooterViewController> weak =
            std::static_pointer_cast<ShareFooterViewController>(shared_from_this());
        t_WaitHub->addTarget(shared_from_this(), "executeShareToBlog", [weak] {
            if (const auto self = weak.lock()) self->executeShareToBlog();
        });
    }
    view()->addSubview(t_WaitHub);
    t_WaitHub->setMode(0);
}

void ShareFooterViewController::closeHub() {
    if (t_WaitHub) t_WaitHub->closeHub();
}

void ShareFooterViewController::executeShareToBlog() {
    closeHub();
    auto target = file;
    if (!target && uploadObject) target = uploadObject->finishedFile();
    if (target) shareToSpecifyType(target);
}

void ShareFooterViewController::shareToSpecifyType(const std::shared_ptr<CARespFile>& target) {
    if (curShareType >= 5 && curShareType <= 8)
        getShareFileUrl(target);
    else if (curShareType == 4)
        MicroblogShare::instance().showMicroblogShare(target->fileId);
}

void ShareFooterViewController::getShareFileUrl(const std::shared_ptr<CARespFile>& target) {
    ShareManager::instance().shareLinkFile(target->fileId, 1);
}

std::optional<std::string> ShareFooterViewController::getServiceImageUrl(const std::shared_ptr<CARespFile>& target) const {
    if (!target) return std::nullopt;
    for (const auto* address : {&target->iconSmallUrl, &target->iconMediumUrl, &target->iconLargeUrl, &target->icon600maxUrl})
        if (!address->empty()) return *address;
    return std::nullopt;
}

void ShareFooterViewController::extractShareRequestUrlFinishNotification(const platform::Notification& note) {
    auto target = file;
    if (!target && uploadObject) target = uploadObject->finishedFile();
    if (!answersFile(note, target)) return;
    const auto* url = note.userInfo.find("url");
    if (!url || !url->isText()) return;
    shareFileToExtractType(url->toText());
}

void ShareFooterViewController::shareFileToExtractType(const std::string& url) {
    auto target = file;
    if (!target && uploadObject) target = uploadObject->finishedFile();
    if (!target) return;
    const int type = static_cast<int>(curShareType);
    std::unique_ptr<SocialLinkSender> sender;
    if (type == 7 || type == 8)
        sender = std::make_unique<YiXinManager>();
    else if (type == 5 || type == 6)
        sender = std::make_unique<WeiChatManager>();
    else
        return;
    if (target->isFile())
        sender->sendLinkContentWithImgUrl(type, url, getServiceImageUrl(target), target->fileName, target->fileName);
    else
        sender->sendLinkContentWithImg(type, url, "icon_folder.png", target->fileName, target->fileName);
}

std::optional<bool> ShareFooterViewController::handleCustomURI(const std::string& url) {
    const std::string market = CAClientServices::url(CAOutsideService::MobileWeb) + "/include/market/index.jsp";
    if (url == market) return false;
    platform::UrlSchemes::openURL(url);
    return true;
}

// --- The tablet variant.

ShareFooterViewController_iPad::ShareFooterViewController_iPad() : ShareFooterViewController("ShareFooterViewController_iPad") {}

std::shared_ptr<ShareFooterViewController_iPad> ShareFooterViewController_iPad::initWithFileId(
    std::vector<std::shared_ptr<CARespFile>> files, std::string img, std::string url, std::string cache,
    std::vector<std::shared_ptr<CARespFile>> totalFileList) {
    auto sheet = std::make_shared<ShareFooterViewController_iPad>();
    if (!files.empty()) sheet->file = files.front();
    sheet->img = std::move(img);
    sheet->imgUrl = std::move(url);
    sheet->cacheUrl = std::move(cache);
    sheet->shareFileLists = std::move(totalFileList);
    return sheet;
}

std::shared_ptr<platform::ui::NavigationController> ShareFooterViewController_iPad::getNavigationController() {
    return CustomBarNavationController::load(shared_from_this());
}

void ShareFooterViewController_iPad::openScreen(const std::shared_ptr<platform::ui::ViewController>& screen) {
    if (!screen) return;
    hidePopoverController();
    std::shared_ptr<platform::ui::NavigationController> nav;
    if (std::dynamic_pointer_cast<SelectContactBaseViewCtr>(screen)) {
        nav = getNavigationController();
        if (nav) nav->setViewControllers({screen}, false);
    } else if (std::dynamic_pointer_cast<CmnShareViewController>(screen)) {
        nav = std::make_shared<platform::ui::NavigationController>(screen);
    }
    CustomModal::showCustomModal(nav ? std::static_pointer_cast<platform::ui::ViewController>(nav) : screen, true, false);
}

void ShareFooterViewController_iPad::customShare(std::int64_t, std::int64_t type) {
    if (!file || (type != 2 && type != 3)) return;
    std::shared_ptr<SelectEmailViewController> picker;
    if (type == 2)
        picker = std::make_shared<SelectTelViewController>();
    else
        picker = std::make_shared<SelectEmailViewController>();
    picker->setFileId(file->fileId);
    openScreen(picker);
}

void ShareFooterViewController_iPad::showUploadTip(std::int64_t type) {
    if (type == 4) hidePopoverController();
    ShareFooterViewController::showUploadTip(type);
}

void ShareFooterViewController_iPad::publicShare() { ShareFooterViewController::publicShare(); }

void ShareFooterViewController_iPad::publicShareRequestUrlFinishNotification(const platform::Notification& note) {
    if (!file || !note.userInfo.find("fileId") || note.userInfo.at("fileId").toInt(-1) != file->fileId) return;
    const std::weak_ptr<ShareFooterViewController_iPad> weak =
        std::static_pointer_cast<ShareFooterViewController_iPad>(shared_from_this());
    platform::RunLoop::main().post([weak] {
        if (const auto self = weak.lock()) self->hidePopoverController();
    });
    ShareFooterViewController::publicShareRequestUrlFinishNotification(note);
}

void ShareFooterViewController_iPad::copyUrl() {
    if (imgUrl.empty()) {
        showShareToast(ShareToastKind::BottomLong, "仅只支持图片");
        return;
    }
    copyText(imgUrl);
    // The link is taken: the panel closes, so that its message stands in the column it came from.
    hidePopoverController();
    showShareToast(ShareToastKind::BottomLong, "已复制到剪贴板——可粘贴到其它地方");
}

void ShareFooterViewController_iPad::shareProtocol() {
    hidePopoverController();
    const auto root = Util::rootViewController();
    if (!root) return;
    // The tablet agreement page comes with the settings screens, which register it by name.
    const auto page = std::dynamic_pointer_cast<platform::ui::ViewController>(
        platform::ClassRegistry::instance().create("ProtocolViewController_iPad"));
    if (!page) return;
    const auto nav = CustomBarNavationController::load(root);
    if (!nav) return;
    nav->navigationBar()->setBarTintColor(Util::defaultNavigationBarColor());
    nav->setViewControllers({page}, false);
    root->presentViewController(nav, true);
}

void ShareFooterViewController_iPad::DlnaDeviceSelectedRes(const platform::Dictionary& result) {
    if (curDlnaCtrl) CustomModal::dismissCustomModal();
    ShareFooterViewController::DlnaDeviceSelectedRes(result);
}
