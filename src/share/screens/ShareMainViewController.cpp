/*
 * Shows the share screen for one file and carries out the way of sharing the user picks. Four
 * child controllers are stacked in contentView and report back through delegate calls, which push
 * a picker, open the menu of other ways or start a request. Link shares take two steps:
 * ShareSelOtherType stores the chosen code in curShareType and requests a link, and the
 * notification that brings the link later reads that code to choose the receiving app. Callbacks
 * hold the screen weakly, and results that may arrive off the main thread are moved there before
 * they touch the interface.
 */
#include "share/screens/ShareMainViewController.h"

#include <initializer_list>
#include <mutex>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "UI/CommonUI/alerts/CloudActionSheet.h"
#include "discovery/FlowMarketingManager.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/window.h"
#include "share/screens/QrArchivedViewController.h"
#include "CmnLib/Swizzle.h"
#include "files/FileSystemManager.h"
#include "files/browser/FileListWorkerViewController.h"
#include "platform/device/pasteboard.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/notification_center.h"
#include "security/TouchIDManager.h"
#include "share/ShareManager.h"
#include "share/SocialSenders.h"
#include "share/screens/MicroblogShare.h"
#include "share/screens/PrivateShareViewController.h"
#include "shell/base/CustomBarNavationController.h"
#include "storage/FileSystemHelperNotifications.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(ShareMainViewController, "ShareMainViewController", "CloudBaseController");
// ShareSelOtherType passes this same string to Interceptors::run; keep the two equal when
// renaming.
CV_DECLARE_METHODS("ShareMainViewController::ShareSelOtherType");
CV_REGISTER_CLASS(ShareWayViewController, "ShareWayViewController", "UIViewController");
CV_REGISTER_CLASS(PromptMsakViewController, "PromptMsakViewController", "MaskLayerInfoViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::View;

namespace {

constexpr std::int64_t kFileAlreadyExists = 1000;
constexpr std::int64_t kGroupFrozen = 6019;
// Link kinds for ShareManager::shareLinkFile: code 12 asks for the public one, codes 5 to 8 and
// the step after a QQ login for the social one.
constexpr std::int32_t kPublicLink = 2;
constexpr std::int32_t kSocialLink = 4;

// Allocated once and never freed, so the mutex stays valid even for code that runs while static
// objects are being destroyed. The same holds for the maker below, which this mutex guards.
std::mutex& pickerMutex() {
    static auto* const mutex = new std::mutex;
    return *mutex;
}

// Starts as an empty function, so a caller has to test it before calling. Touch it only with
// pickerMutex held.
ShareMainViewController::GroupPickerMaker& pickerMaker() {
    static auto* const maker = new ShareMainViewController::GroupPickerMaker;
    return *maker;
}

// The content view that holds the four stacked children.
CV_REGISTER_NIB("ShareMainViewController", [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 504));
    root->setBackgroundColor(Color::white(245.0 / 255));
    auto content = std::make_shared<View>(root->bounds());
    content->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->addSubview(content);
    // With any other owner contentView stays unset, and addControlVeiw then places nothing.
    if (const auto screen = std::dynamic_pointer_cast<ShareMainViewController>(owner)) screen->contentView = content;
    return platform::ui::Nib::Objects{root};
});

// Three ways, each an icon over its name.
platform::ui::Nib::Objects buildShareWayBar(const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, ShareWayViewController::kHeight));
    root->setBackgroundColor(Color::white());
    const auto way = std::dynamic_pointer_cast<ShareWayViewController>(owner);
    struct Way {
        std::int64_t tag;
        const char* title;
        const char* icon;
    };
    // The tags are the very codes ShareToSelectType expects, so a new way needs a matching branch
    // there and in btn_Click, which turns unknown tags into 3.
    const Way ways[] = {{1, "扫码转存", "shareWay_qrcode.png"}, {2, "分享到群", "shareWay_group.png"}, {3, "更多方式", "shareWay_more.png"}};
    double x = 0;
    for (const auto& each : ways) {
        auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(x, 0, 106, ShareWayViewController::kHeight));
        button->setTag(each.tag);
        button->setImage(platform::Image::named(each.icon));
        // The bottom inset lifts the icon clear of the name, whose label starts 26 points above
        // the lower edge.
        button->setImageEdgeInsets({0, 0, 24, 0});
        button->setAccessibilityLabel(each.title);
        // Each way keeps its third of the bar at any width (the tablet's bar is wider).
        button->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleWidth | View::FlexibleRightMargin);
        auto label = std::make_shared<platform::ui::Label>(Rect(0, ShareWayViewController::kHeight - 26, 106, 20));
        label->setAutoresizingMask(View::FlexibleWidth);
        label->setText(each.title);
        label->setFont(platform::Font::system(13));
        label->setTextColor(Color::white(0.3));
        label->setTextAlignment(platform::TextAlignment::Center);
        // The label lies on top of the button, so it must let touches through for a tap on the
        // name to count.
        label->setUserInteractionEnabled(false);
        button->addSubview(label);
        if (way) {
            // The button hangs in the controller's own view, so a strong capture would keep the
            // two alive through each other.
            const std::weak_ptr<ShareWayViewController> weak = way;
            button->addAction("btn_Click:", platform::ui::ControlEvents::TouchUpInside,
                              [weak](platform::ui::Control& sender, const platform::ui::Event*) {
                                  if (const auto self = weak.lock()) self->btn_Click(&sender);
                              });
            if (each.tag == 1) way->QrcodeBtn = button;
        }
        root->addSubview(button);
        // Buttons are 106 wide with a one-point gap: they start at 0, 107 and 214, and the last
        // ends at 320, the full design width.
        x += 107;
    }
    auto line = std::make_shared<View>(Rect(0, ShareWayViewController::kHeight - 1, 320, 1));
    line->setAutoresizingMask(View::FlexibleWidth);
    line->setBackgroundColor(Color::white(0.88));
    root->addSubview(line);
    return platform::ui::Nib::Objects{root};
}
CV_REGISTER_NIB("ShareWayViewController", buildShareWayBar);

// A dim mask and, at the top right, a card that explains the ways of sharing.
platform::ui::Nib::Objects buildPromptMask(const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    auto mask = std::make_shared<View>(root->bounds());
    mask->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    mask->setBackgroundColor(Color::black());
    mask->setAlpha(0.5);
    // The origin here is irrelevant, since showPromptMaskView works out the final place; what
    // counts is the size of 240 by 150.
    auto card = std::make_shared<View>(Rect(0, 0, 240, 150));
    card->setBackgroundColor(Color::white());
    const char* lines[] = {"分享帮助", "扫码转存: 好友扫码即可保存文件", "分享到群: 把文件放进群空间", "添加联系人: 按手机号分享"};
    double y = 12;
    for (const char* text : lines) {
        auto label = std::make_shared<platform::ui::Label>(Rect(12, y, 216, 24));
        label->setText(text);
        // Only the first line, at y 12, is below 20 and gets the bold heading font. The others
        // follow at 44, 76 and 108, and the last ends at 132, inside the card's 150.
        label->setFont(y < 20 ? platform::Font::boldSystem(15) : platform::Font::system(13));
        card->addSubview(label);
        y += 32;
    }
    // The mask goes in first so that the card is drawn over it at full strength.
    root->addSubview(mask);
    root->addSubview(card);
    if (const auto panel = std::dynamic_pointer_cast<PromptMsakViewController>(owner)) {
        panel->setMaskView(mask);
        panel->setInfoView(card);
    }
    return platform::ui::Nib::Objects{root};
}
CV_REGISTER_NIB("PromptMsakViewController", buildPromptMask);

}  // namespace

// --- ShareWayViewController

ShareWayViewController::ShareWayViewController() : ViewController("ShareWayViewController") {}

std::shared_ptr<ShareWayViewController> ShareWayViewController::initShareWayView(std::int64_t fileId) {
    auto bar = std::make_shared<ShareWayViewController>();
    bar->fileId = fileId;
    return bar;
}

void ShareWayViewController::btn_Click(const View* sender) {
    // A null sender counts as tag 0 and, like any tag outside 1 to 3, falls back to code 3, the
    // menu of other ways.
    const std::int64_t tag = sender ? sender->tag() : 0;
    const std::int64_t code = tag == 1 || tag == 2 || tag == 3 ? tag : 3;
    if (const auto owner = delegate.lock()) owner->ShareToSelectType(code);
}

// --- The two panels

PromptMsakViewController::PromptMsakViewController() : MaskLayerInfoViewController("PromptMsakViewController") {}

// --- ShareMainViewController

void ShareMainViewController::setGroupPickerMaker(GroupPickerMaker maker) {
    // May be called from another thread than the one that opens the picker; ShareToSelectType
    // copies the maker under the same lock.
    std::lock_guard lock(pickerMutex());
    pickerMaker() = std::move(maker);
}

ShareMainViewController::ShareMainViewController() : CloudBaseController("ShareMainViewController") {
    // Keeps the content from running under the navigation bar, so a child placed at y 0 is not
    // covered by it.
    setEdgesForExtendedLayout(platform::ui::RectEdgeNone);
}

ShareMainViewController::~ShareMainViewController() = default;

std::shared_ptr<ShareMainViewController> ShareMainViewController::initShareMainView(std::shared_ptr<CARespFile> file) {
    auto screen = std::make_shared<ShareMainViewController>();
    screen->file = std::move(file);
    return screen;
}

std::shared_ptr<ShareMainViewController> ShareMainViewController::initShareMainView(
    std::shared_ptr<CARespFile> file, std::vector<std::shared_ptr<CARespFile>> sources) {
    // dataSources is set only by this form. Without it the cast picker gets the file alone, as
    // dlnaFiles explains.
    auto screen = initShareMainView(std::move(file));
    screen->dataSources = std::move(sources);
    return screen;
}

void ShareMainViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle("分享");
    const std::int64_t fileId = file ? file->fileId : 0;
    shareWayView = ShareWayViewController::initShareWayView(fileId);
    searchBarView = SearchBarViewController::initSearchBarView();
    addContactsInfoView = AddContactsInfoViewController::initAddContactsInfoView();
    contactShowView = ContactShowViewController::initContactView(std::nullopt, nullptr);
    // Adds flexible width to whatever mask each child already has, so the children follow the
    // content view to tablet widths. Calling view() also loads each child's view here.
    for (const auto& child : std::initializer_list<std::shared_ptr<platform::ui::ViewController>>
         {std::static_pointer_cast<platform::ui::ViewController>(shareWayView),
          std::static_pointer_cast<platform::ui::ViewController>(searchBarView),
          std::static_pointer_cast<platform::ui::ViewController>(addContactsInfoView),
          std::static_pointer_cast<platform::ui::ViewController>(contactShowView)})
        child->view()->setAutoresizingMask(child->view()->autoresizingMask() | View::FlexibleWidth);

    // The help button, pulled to the bar's edge by a negative fixed space.
    auto space = std::make_shared<platform::ui::BarButtonItem>(platform::ui::BarButtonSystemItem::FixedSpace);
    space->setWidth(platform::Device::systemVersionNumber() >= 7 ? -16 : -4);
    auto help = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 40, 40));
    help->setImage(platform::Image::named("preview_about_nor"), platform::ui::ControlState::Normal);
    help->setImage(platform::Image::named("preview_about_sel"), platform::ui::ControlState::Highlighted);
    help->setAdjustsImageWhenHighlighted(false);
    help->setAdjustsImageWhenDisabled(false);
    help->setAccessibilityLabel("分享帮助");
    // The button belongs to this screen's navigation item, so its action must not hold the screen
    // strongly.
    const std::weak_ptr<ShareMainViewController> weak = std::static_pointer_cast<ShareMainViewController>(shared_from_this());
    help->addAction("showPromptMaskView", platform::ui::ControlEvents::TouchUpInside,
                    [weak](platform::ui::Control&, const platform::ui::Event*) {
                        if (const auto self = weak.lock()) self->showPromptMaskView();
                    });
    auto holder = std::make_shared<View>(Rect(0, 0, 40, 40));
    holder->addSubview(help);
    navigationItem()->setRightBarButtonItems({space, std::make_shared<platform::ui::BarButtonItem>(holder)});
    // Needs the four children, so it has to come after they are created; it sets their delegates
    // and stacks them.
    addControlVeiw();

    // Each observer is kept in a member for as long as it is needed. One handles links meant for a
    // social app, the other the outcome of a public share, and both do nothing once the screen is
    // gone.
    auto& center = platform::NotificationCenter::defaultCenter();
    socialObserver_ = center.observe(SocialShareNofitication, nullptr, [weak](const platform::Notification& note) {
        if (const auto self = weak.lock()) self->extractShareRequestUrlFinishNotification(note);
    });
    publicObserver_ = center.observe(PUBLICShareNofitication, nullptr, [weak](const platform::Notification& note) {
        if (const auto self = weak.lock()) self->publicShareRequestUrlFinishNotification(note);
    });
}

void ShareMainViewController::addControlVeiw() {
    if (!contentView) return;
    const auto self = std::static_pointer_cast<ShareMainViewController>(shared_from_this());
    const double width = contentView->bounds().width();
    // Fixes only the width and keeps the child's own height, which adjustControls relies on when
    // it adds up the positions. The child controller is added before its view joins the hierarchy.
    const auto place = [&](const std::shared_ptr<platform::ui::ViewController>& child) {
        Rect frame = child->view()->frame();
        frame.size.width = width;
        child->view()->setFrame(frame);
        addChildViewController(child);
        contentView->addSubview(child->view());
    };
    if (searchBarView) {
        searchBarView->delegate = self;
        searchBarView->setFileId(file ? file->fileId : 0);
        // The file id and this switch are set before the bar is placed, so it never appears in
        // another state.
        searchBarView->setBCanSearch(false);
        place(searchBarView);
    }
    if (shareWayView) {
        shareWayView->delegate = self;
        place(shareWayView);
    }
    if (addContactsInfoView) {
        addContactsInfoView->delegate = self;
        place(addContactsInfoView);
    }
    if (contactShowView) {
        contactShowView->setContactShowdelegate(self);
        place(contactShowView);
    }
    adjustControls();
}

// Stacks the views by their current heights and gives the contact list what is left. With heights
// of 44, 80 and 50 in a content view 504 high, the list starts at 174 and is 330 high. A missing
// child takes up no room. Safe to repeat, as each run starts again from 0.
void ShareMainViewController::adjustControls() {
    double top = 0;
    for (const auto& child : std::initializer_list<std::shared_ptr<platform::ui::ViewController>>
         {std::static_pointer_cast<platform::ui::ViewController>(searchBarView),
          std::static_pointer_cast<platform::ui::ViewController>(shareWayView),
          std::static_pointer_cast<platform::ui::ViewController>(addContactsInfoView)}) {
        if (!child) continue;
        Rect frame = child->view()->frame();
        frame.origin.y = top;
        child->view()->setFrame(frame);
        top = frame.maxY();
    }
    if (contactShowView && contentView) {
        Rect frame = contactShowView->view()->frame();
        frame.origin.y = top;
        frame.size.height = contentView->bounds().height() - top;
        contactShowView->view()->setFrame(frame);
    }
}

void ShareMainViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    if (const auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

void ShareMainViewController::viewDidAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewDidAppear", [&](bool a) { CloudBaseController::viewDidAppear(a); }, animated);
    // At load time the content view may still have its nib height of 504. Once on screen it has
    // its real size, so the contact list's height is worked out again.
    adjustControls();
}

void ShareMainViewController::showPromptMaskView() {
    const auto window = Util::mainWindow();
    if (!window) return;
    if (!promptMaskView) promptMaskView = std::make_shared<PromptMsakViewController>();
    if (promptMaskView->isViewLoaded() && promptMaskView->view()->superview()) promptMaskView->dismissWithAnimate(true);
    const Rect bounds = window->bounds();
    // Asking for view() loads it, which hands the panel its mask and card; the card's size is read
    // only after that.
    promptMaskView->view()->setFrame(bounds);
    const auto info = promptMaskView->getInfoViewOriSize();
    // Right-aligns the card at the top: in a window 320 wide, the 240-wide card gets x 80.
    promptMaskView->pushInViewTransition(window, bounds, Rect(bounds.width() - info.width, 0, info.width, info.height), 0);
}

// --- The contact picker

void ShareMainViewController::ShowContactSelectView(const std::shared_ptr<PersonContact>& contact, bool custom) {
    // The one way into the picker for all three delegate calls below: search passes no contact, a
    // tapped contact is preselected, and adding one turns on the custom mode. A new picker is made
    // each time, so no earlier selection carries over.
    auto picker = std::make_shared<ContactSelectViewController>();
    picker->setFileId(file ? file->fileId : 0);
    if (contact) picker->setSelectObject(contact);
    if (custom) picker->setIsCustomContact(true);
    if (const auto nav = navigationController()) nav->pushViewController(picker, true);
}

void ShareMainViewController::searchPushViewController() { ShowContactSelectView(nullptr); }

void ShareMainViewController::contactPushViewController(const std::shared_ptr<PersonContact>& contact) {
    ShowContactSelectView(contact);
}

void ShareMainViewController::addContact_Click() { ShowContactSelectView(nullptr, true); }

// --- Share ways

void ShareMainViewController::ShareToSelectType(std::int64_t code) {
    const auto nav = navigationController();
    if (code == 3) {
        showShareMenuOtherView();
    } else if (code == 2) {
        // The maker is copied under the lock and called after it is released. A maker that itself
        // called setGroupPickerMaker would otherwise block on this non-recursive mutex.
        GroupPickerMaker maker;
        {
            std::lock_guard lock(pickerMutex());
            maker = pickerMaker();
        }
        if (maker && nav)
            if (auto picker = maker(std::static_pointer_cast<ShareMainViewController>(shared_from_this())))
                nav->pushViewController(picker, true);
    } else if (code == 1) {
        // Needs a file, unlike the other two branches, which pass on a missing one or leave it to
        // later steps.
        if (nav && file) nav->pushViewController(QrArchivedViewController::initQrArchivedView(file), true);
    }
}

// --- Into a group

void ShareMainViewController::showConfirmSmgView(const std::shared_ptr<CARespGetNewGroupSpaceInfo>& group) {
    // Stored before the tablet check, so on a tablet the group is remembered although no question
    // is asked. A null group keeps the earlier id.
    if (group) groupSpaceId = group->groupSpaceId;
    if (platform::Device::isTablet()) return;
    const std::weak_ptr<ShareMainViewController> weak = std::static_pointer_cast<ShareMainViewController>(shared_from_this());
    CloudActionSheet::showActionSheetWithNoteTitle(std::string("确认分享到该群?"), {"确定"}, "", [weak](std::int64_t index) {
        // Index 0 is the single confirm button; any other index means the sheet was closed without
        // agreeing.
        if (index != 0) return;
        if (const auto self = weak.lock()) self->transGroupSpaceFile();
    });
}

void ShareMainViewController::transGroupSpaceFile() {
    CAReqTransGroupSpaceFile request;
    request.fileId = file ? file->fileId : 0;
    request.dstParentFolderId = -1;
    request.dstGroupSpaceId = groupSpaceId;
    // The answer comes back through the delegate interface, to transGroupSpaceFilesResponse.
    CloudAPI::instance().transGroupSpaceFileIn(request, std::dynamic_pointer_cast<CADelegateTransGroupSpaceFile>(shared_from_this()));
}

void ShareMainViewController::transGroupSpaceFilesResponse(CloudAPITask&, const CloudAPIError& error) {
    // Can be called on whichever thread the answer arrives, because showResult moves itself to the
    // main one. The coin is granted only for code 0, so a file that is already in the group earns
    // nothing.
    showResult(error.code);
    if (error.code == 0) FlowMarketingManager::instance().grantCoin();
}

// Several codes share a text: 6106 and 6107 both give the daily limit, while 6109, 6110 and 6113
// give the content message. Codes not listed, such as 6111, fall to the general failure text.
std::string ShareMainViewController::groupResultText(std::int64_t code) {
    switch (code) {
        case 0: return "分享成功";
        case kFileAlreadyExists: return "分享文件已存在";
        case kGroupFrozen: return "该群被冻结，分享失败";
        case 6106:
        case 6107: return "您今天分享的次数已达上限";
        case 6108: return "分享文件超过大小限制";
        case 6109:
        case 6110:
        case 6113: return "内容违规,分享失败";
        default: return "分享失败";
    }
}

void ShareMainViewController::showResult(std::int64_t code) {
    // Off the main thread the method posts itself and returns; the second run passes this check.
    // If the screen has gone by then, no toast appears.
    if (!platform::RunLoop::isMainThread()) {
        const std::weak_ptr<ShareMainViewController> weak =
            std::static_pointer_cast<ShareMainViewController>(shared_from_this());
        platform::RunLoop::main().post([weak, code] {
            if (const auto self = weak.lock()) self->showResult(code);
        });
        return;
    }
    const auto window = Util::mainWindow();
    if (!window) return;
    if (code == 0)
        CloudToast::makeOKToast(window, groupResultText(code));
    else
        CloudToast::makeFailToast(window, groupResultText(code));
}

// --- The other ways

bool ShareMainViewController::checkCanShareDlna() const {
    // Without a file the menu gets no casting entry; otherwise only media types 1, 2 and 3
    // qualify.
    if (!file) return false;
    const auto type = FileSystemManager::instance().getFileMediaType(*file);
    return type == 1 || type == 2 || type == 3;
}

void ShareMainViewController::showShareMenuOtherView() {
    if (platform::Device::isTablet()) return;
    // The menu is built once and reused, and canShareDlna is worked out only then, from the file
    // held at that moment. Changing the file later would need the flag set again.
    if (!shareMenuOtherView) {
        shareMenuOtherView = ShareMenuOtherViewController::initShareMenuOtherView(
            std::static_pointer_cast<ShareMainViewController>(shared_from_this()));
        shareMenuOtherView->canShareDlna = checkCanShareDlna();
    }
    // A call while the menu is showing closes it, so the same button opens and shuts it.
    if (shareMenuOtherView->isViewLoaded() && shareMenuOtherView->view()->superview()) {
        shareMenuOtherView->dismissWithAnimate(true);
        return;
    }
    const auto window = Util::mainWindow();
    if (!window) return;
    const Rect bounds = window->bounds();
    shareMenuOtherView->view()->setFrame(bounds);
    const auto info = shareMenuOtherView->getInfoViewOriSize();
    // Puts the panel at the window's lower edge: with a window 568 high and a panel 200 high, y is
    // 368. The first rectangle is the whole window, for the mask.
    shareMenuOtherView->pushInViewTransition(window, Rect(0, 0, bounds.width(), bounds.height()),
                                             Rect(0, bounds.height() - info.height, info.width, info.height),
                                             MaskLayerInfoViewController::EdgeBottom);
}

void ShareMainViewController::ShareSelOtherType(std::int64_t code) {
    // The body runs inside the interceptor chain, so it takes the screen and the code as
    // parameters and captures nothing. Use self and type in it, not this and code.
    platform::Interceptors::run<void(ShareMainViewController&, std::int64_t)>(
        className(), "ShareMainViewController::ShareSelOtherType",
        [](ShareMainViewController& self, std::int64_t type) {
            // Must be stored before a link is requested, because shareFileToExtractType reads it
            // when the link arrives, long after this call has returned.
            self.curShareType = type;
            const std::int64_t fileId = self.file ? self.file->fileId : 0;
            const auto nav = self.navigationController();
            const std::weak_ptr<ShareMainViewController> weak =
                std::static_pointer_cast<ShareMainViewController>(self.shared_from_this());
            switch (type) {
                case 3: {
                    auto picker = std::make_shared<ContactSelectViewController>();
                    picker->setFileId(fileId);
                    picker->setIsMail(true);
                    if (nav) nav->pushViewController(picker, true);
                    break;
                }
                case 4:
                    MicroblogShare::instance().showMicroblogShare(fileId);
                    break;
                // These four only request a link here. The app is chosen once it arrives: 5 and 6
                // go to WeChat, 7 and 8 to YiXin.
                case 5:
                case 6:
                case 7:
                case 8:
                    ShareManager::instance().shareLinkFile(fileId, kSocialLink);
                    break;
                case 11:
                    // QQ needs a login first, and the link is requested in shareSDKLoginResponse.
                    // Posting lets this call finish and dismiss the menu before the login begins.
                    platform::RunLoop::main().post([weak] {
                        if (const auto screen = weak.lock()) BNShareManager::loginWithQQWithDelegate(screen);
                    });
                    break;
                case 12:
                    ShareManager::instance().shareLinkFile(fileId, kPublicLink);
                    break;
                case 13:
                    if (nav && self.file) nav->pushViewController(PrivateShareViewController::initPrivateShareview(self.file), true);
                    break;
                case 14: {
                    const auto& picker = FileListHandOffs::installed().dlnaSearchList;
                    const auto files = self.dlnaFiles();
                    // Stays 0 if the file isn't found. dlnaFiles returns a list containing the
                    // file whenever there is one, so a file in third place gives 2.
                    std::int64_t index = 0;
                    for (std::size_t i = 0; i < files.size(); ++i)
                        if (files[i] && self.file && files[i]->fileId == self.file->fileId) index = static_cast<std::int64_t>(i);
                    if (picker && nav)
                        if (auto screen = picker(files, index, std::static_pointer_cast<ShareMainViewController>(self.shared_from_this())))
                            nav->pushViewController(screen, true);
                    break;
                }
                default:
                    break;
            }
            // Runs for every code, unknown ones included, and without animation so that the
            // closing menu doesn't overlap a screen just pushed.
            if (self.shareMenuOtherView) self.shareMenuOtherView->dismissWithAnimate(false);
        },
        *this, code);
}

// Tries the addresses from small to 600max and takes the first that isn't empty, so a share
// thumbnail costs as little loading as possible. With none set the result is nullopt, and the
// senders have to cope with that.
std::optional<std::string> ShareMainViewController::getServiceImageUrl() const {
    if (!file) return std::nullopt;
    for (const auto* address : {&file->iconSmallUrl, &file->iconMediumUrl, &file->iconLargeUrl, &file->icon600maxUrl})
        if (!address->empty()) return *address;
    return std::nullopt;
}

void ShareMainViewController::extractShareRequestUrlFinishNotification(const platform::Notification& note) {
    // The text is copied out here because the notification is only borrowed for this call, while
    // the posted task runs later.
    const std::string url = note.userInfo.at("url").toText();
    const std::weak_ptr<ShareMainViewController> weak = std::static_pointer_cast<ShareMainViewController>(shared_from_this());
    platform::RunLoop::main().post([weak, url] {
        if (const auto self = weak.lock()) self->shareFileToExtractType(url);
    });
}

void ShareMainViewController::shareFileToExtractType(const std::string& url) {
    const auto imageUrl = getServiceImageUrl();
    const bool weChat = curShareType == 5 || curShareType == 6;
    const bool yiXin = curShareType == 7 || curShareType == 8;
    // A link that arrives while another way is selected, such as 12, is ignored. The check stands
    // before the Touch ID switch, so that setting is left alone in this case.
    if (!weChat && !yiXin && curShareType != 11) return;
    TouchIDManager::instance().setRequireTouchID(false);
    if (weChat)
        sendWeiChatLinkContent(url, imageUrl);
    else if (yiXin)
        sendYiXinLinkContent(url, imageUrl);
    else {
        const std::weak_ptr<ShareMainViewController> weak =
            std::static_pointer_cast<ShareMainViewController>(shared_from_this());
        // Posted instead of called, so this step returns before the thumbnail data is read and
        // scaled.
        platform::RunLoop::main().post([weak, url, imageUrl] {
            if (const auto self = weak.lock()) self->sendTencentLinkContent(url, imageUrl);
        });
    }
}

namespace {

// A template lets both managers share the choice: any Sender with these two methods fits. A folder
// has no picture of its own and uses the bundled icon, while a file passes its optional address.
// With no file, the file branch runs with an empty name.
template <class Sender>
void sendLink(Sender sender, int type, const CARespFile* file, const std::string& url, const std::optional<std::string>& imageUrl) {
    const std::string name = file ? file->fileName : std::string();
    if (file && !file->isFile())
        sender.sendLinkContentWithImg(type, url, "icon_folder.png", name, name);
    else
        sender.sendLinkContentWithImgUrl(type, url, imageUrl, name, name);
}

}  // namespace

void ShareMainViewController::sendWeiChatLinkContent(const std::string& url, const std::optional<std::string>& imageUrl) {
    // The share code itself is passed on as the sender's type, so 5 and 6, or 7 and 8 below, reach
    // the manager unchanged.
    sendLink(WeiChatManager(), static_cast<int>(curShareType), file.get(), url, imageUrl);
}

void ShareMainViewController::sendYiXinLinkContent(const std::string& url, const std::optional<std::string>& imageUrl) {
    sendLink(YiXinManager(), static_cast<int>(curShareType), file.get(), url, imageUrl);
}

void ShareMainViewController::sendTencentLinkContent(const std::string& url, const std::optional<std::string>& imageUrl) {
    // Stays empty until one of the steps below fills it: the folder icon, the downloaded picture,
    // or the icon for the file's type.
    platform::Image thumbnail;
    const std::string name = file ? file->fileName : std::string();
    if (file && !file->isFile()) {
        thumbnail = platform::Image::named("icon_folder.png");
    } else {
        auto data = imageUrl ? readAddressData(*imageUrl) : platform::Data{};
        // Only data above the limit is repacked; a picture that already fits is passed through
        // without a further loss of quality.
        if (data.size() > WeiChatManager::kLargestThumbnail)
            data = Util::UnpackImg(data, static_cast<std::int32_t>(WeiChatManager::kLargestThumbnail), 100);
        if (!data.empty()) thumbnail = platform::Image::decode(data);
        // Catches both cases, no data at all and data that couldn't be decoded, so a known file
        // still gets a picture.
        if (!thumbnail && file) thumbnail = platform::Image::named(FileSystemManager::instance().getIconWithFile(*file, 0));
    }
    // The screen is passed as delegate, and the outcome comes back to shareSDKResponse.
    BNShareManager::shareContent(BNShareManager::content(name, thumbnail, name, url), 3,
                                 std::static_pointer_cast<ShareMainViewController>(shared_from_this()));
}

void ShareMainViewController::shareSDKLoginResponse(int, const std::optional<platform::Dictionary>&, bool success) {
    // A failed or abandoned login ends the share here without a message.
    if (!success) return;
    const std::weak_ptr<ShareMainViewController> weak = std::static_pointer_cast<ShareMainViewController>(shared_from_this());
    // curShareType is still 11 from the menu choice, so the link requested here finds its way to
    // sendTencentLinkContent.
    platform::RunLoop::main().post([weak] {
        if (const auto self = weak.lock())
            ShareManager::instance().shareLinkFile(self->file ? self->file->fileId : 0, kSocialLink);
    });
}

void ShareMainViewController::shareSDKResponse(int, bool success) {
    const auto window = Util::mainWindow();
    if (!window) return;
    if (success)
        CloudToast::makeOKToast(window, "分享成功");
    else
        CloudToast::makeFailToast(window, "分享失败");
}

void ShareMainViewController::publicShareRequestUrlFinishNotification(const platform::Notification& note) {
    if (!platform::RunLoop::isMainThread()) {
        const std::weak_ptr<ShareMainViewController> weak =
            std::static_pointer_cast<ShareMainViewController>(shared_from_this());
        // The notification is captured by value, as the original reference is not valid once the
        // observer call has ended.
        platform::RunLoop::main().post([weak, note] {
            if (const auto self = weak.lock()) self->publicShareRequestUrlFinishNotification(note);
        });
        return;
    }
    // Starts as a failure, so a notification with no error object, or one of another type, is
    // never reported as a success. Only an object carrying code 0 gets past the check below.
    std::int64_t code = -1;
    if (const auto* value = note.userInfo.find("error"))
        if (const auto error = value->asObject<FSMErrorObject>()) code = error->error.code;
    const auto window = Util::mainWindow();
    if (code != 0) {
        // A missing window skips just the toast; the return still keeps a failed share from
        // changing the pasteboard.
        if (window) CloudToast::makeFailToast(window, "公开分享失败");
        return;
    }
    if (window) CloudToast::makeOKToastDuration(window, "分享成功,链接已复制,可在“我的分享-发出的分享”中查看", 3);
    if (const auto* url = note.userInfo.find("url"); url && url->isText()) {
        const std::string text = url->toText();
        platform::PasteboardItem item;
        // The pasteboard takes raw bytes under a type name, so the string is copied byte by byte
        // as UTF-8 text.
        item["public.utf8-plain-text"] = std::vector<std::uint8_t>(text.begin(), text.end());
        platform::Pasteboard::general().setItems({std::move(item)});
    }
}

// Whenever a file is set, the result contains it, which ShareSelOtherType needs to find its index.
// A source list of A, B and C is returned whole for B, but for D the result is D alone. Entries
// may be null, so callers have to test them.
std::vector<std::shared_ptr<CARespFile>> ShareMainViewController::dlnaFiles() const {
    auto files = dataSources.value_or(std::vector<std::shared_ptr<CARespFile>>{});
    if (!file) return files;
    for (const auto& each : files)
        if (each && each->fileId == file->fileId) return files;
    // Opened without the list the file came from (or from one without it): the file alone is cast.
    return {file};
}

void ShareMainViewController::DlnaDeviceSelectedRes(const platform::Dictionary& result) {
    const auto* list = result.find("DLNADATASOURCE");
    std::vector<std::shared_ptr<CARespFile>> files;
    // Entries that aren't files are left out, so no null pointer gets into the list and the loop
    // below can read each id directly.
    if (list && list->isArray())
        for (const auto& entry : list->array())
            if (const auto each = entry.asObject<CARespFile>()) files.push_back(each);
    // A missing or non-numeric index becomes -1, which the range check below turns into a search.
    auto index = result.at("DLNACURINDEX").toInt(-1);
    if (files.empty() && file) {
        files = {file};
        index = 0;
    }
    // An index outside the list is replaced by the place of this screen's file, or 0 if it isn't
    // there. With three files, an index of 5 and the screen's file second, the result is 1.
    if (index < 0 || index >= static_cast<std::int64_t>(files.size())) {
        index = 0;
        for (std::size_t i = 0; i < files.size(); ++i)
            if (file && files[i]->fileId == file->fileId) index = static_cast<std::int64_t>(i);
    }
    // Works on a copy so that the other entries of the result, such as the chosen device, reach
    // the control screen untouched; only the list and the index are replaced.
    platform::Dictionary selection = result;
    selection.set("DLNADATASOURCE", platform::Array(files.begin(), files.end()));
    selection.set("DLNACURINDEX", platform::Value(index));
    const auto& maker = FileListHandOffs::installed().dlnaControlScreen;
    // The control screen comes from an installed hand-off; without one the choice of device has no
    // effect.
    if (!maker) return;
    const auto control = maker(selection, file && file->mediaType == 1);
    const auto root = Util::rootViewController();
    if (!control || !root) return;
    const auto nav = CustomBarNavationController::load(root);
    if (!nav) return;
    nav->navigationBar()->setTintColor(Util::defaultNavigationBarColor());
    // The control screen is put in before presenting, so the navigation controller never appears
    // empty.
    nav->setViewControllers({control}, false);
    // Presented from the root controller instead of pushed, so the control screen doesn't depend
    // on this screen's own navigation stack.
    root->presentViewController(nav, true);
}
