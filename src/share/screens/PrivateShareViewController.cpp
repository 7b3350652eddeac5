/*
 * Shows a cloud file on a card and turns its button into a link request, then shows the resulting
 * link, with two screens that share one nib. The first screen asks ShareManager and gets its
 * answer as a notification, which it moves to the main thread if needed; a good answer pushes the
 * second screen. That one runs the base class's loading steps, then swaps the explanation for the
 * link and code and makes the button copy them. It overrides the observing with nothing, so later
 * answers do not make it push screens of its own.
 */
#include "share/screens/PrivateShareViewController.h"

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/UIUtil.h"
#include "files/FileSystemManager.h"
#include "platform/device/pasteboard.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "share/ShareManager.h"
#include "share/SocialSenders.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(PrivateShareViewController, "PrivateShareViewController", "CloudBaseController");
CV_REGISTER_CLASS(PrivateShareView, "PrivateShareView", "PrivateShareViewController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

constexpr std::int32_t kPrivateLink = 3;

// The card (icon, name, link and code) above the explanation and the button.
CV_REGISTER_NIB("PrivateShareViewController", [](const std::shared_ptr<platform::Object>& owner) {
    // The second screen derives from this class and has no nib name of its own, so it passes
    // through here too and gets the same views.
    const auto screen = std::dynamic_pointer_cast<PrivateShareViewController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, 320, 504));
    root->setBackgroundColor(Color::white(0.95));
    auto card = std::make_shared<View>(Rect(10, 20, 300, 170));
    card->setBackgroundColor(Color::white());
    card->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    auto icon = std::make_shared<platform::ui::ImageView>(Rect(10, 12, 50, 50));
    auto name = std::make_shared<platform::ui::Label>(Rect(70, 12, 220, 20));
    name->setFont(platform::Font::system(15));
    name->setAutoresizingMask(View::FlexibleWidth);
    // This frame and the explanation below both start at (10, 80) on the card, so one of them has
    // to be hidden at any time. The nib hides this one; the second screen reverses it.
    auto codeFrame = std::make_shared<View>(Rect(10, 80, 280, 76));
    // The flexible top margin moves the frame down when the card grows for a long name, so the
    // name does not run into it.
    codeFrame->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    codeFrame->setHidden(true);
    auto url = std::make_shared<platform::ui::Label>(Rect(8, 6, 264, 36));
    url->setFont(platform::Font::system(13));
    url->setNumberOfLines(2);
    url->setHidden(true);
    url->setAutoresizingMask(View::FlexibleWidth);
    auto code = std::make_shared<platform::ui::Label>(Rect(8, 46, 264, 22));
    code->setFont(platform::Font::system(13));
    code->setTextColor(Color::rgb(59, 143, 229));
    code->setHidden(true);
    code->setAutoresizingMask(View::FlexibleWidth);
    codeFrame->addSubview(url);
    codeFrame->addSubview(code);
    auto prompt = std::make_shared<platform::ui::Label>(Rect(10, 80, 280, 60));
    prompt->setText("私密链接需要访问码才能查看，只有收到链接和访问码的好友可以访问。");
    prompt->setFont(platform::Font::system(13));
    prompt->setTextColor(Color::white(0.45));
    prompt->setNumberOfLines(3);
    prompt->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    card->addSubview(icon);
    card->addSubview(name);
    card->addSubview(codeFrame);
    card->addSubview(prompt);
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(20, 220, 280, 44));
    button->setTitle("创建私密链接");
    button->setTitleColor(Color::white());
    button->setBackgroundColor(Color::rgb(59, 143, 229));
    button->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    root->addSubview(card);
    root->addSubview(button);
    if (screen) {
        screen->contentView = card;
        screen->fileImage = icon;
        screen->fileName = name;
        screen->accessCodeView = codeFrame;
        screen->fileUrl = url;
        screen->fileAccessCode = code;
        screen->promptLabel = prompt;
        screen->privateSharebtn = button;
        // The screen owns the button and the button its action, so a strong pointer here would
        // keep the screen alive after it is closed.
        const std::weak_ptr<PrivateShareViewController> weak = screen;
        button->addAction("btn_Click:", platform::ui::ControlEvents::TouchUpInside,
                          [weak](platform::ui::Control&, const platform::ui::Event*) {
                              if (const auto self = weak.lock()) self->btn_Click();
                          });
    }
    return platform::ui::Nib::Objects{root};
});

// Returns the first address that is filled in, trying the smallest icon first, or an empty string
// when there is none.
std::string firstIconAddress(const CARespFile& file) {
    for (const auto* address : {&file.iconSmallUrl, &file.iconMediumUrl, &file.iconLargeUrl, &file.icon600maxUrl})
        if (!address->empty()) return *address;
    return {};
}

std::int64_t errorCode(const platform::Notification& note) {
    if (const auto* value = note.userInfo.find("error"))
        if (const auto error = value->asObject<FSMErrorObject>()) return error->error.code;
    // A note without an error object counts as failed: success needs an object that is there and
    // carries code 0.
    return -1;
}

}  // namespace

PrivateShareViewController::PrivateShareViewController() : CloudBaseController(kNibName) {
    // Keeps the content from running under the navigation bar, so the card's y of 20 counts from
    // below it.
    setEdgesForExtendedLayout(platform::ui::RectEdgeNone);
}

PrivateShareViewController::~PrivateShareViewController() = default;

std::shared_ptr<PrivateShareViewController> PrivateShareViewController::initPrivateShareview(std::shared_ptr<CARespFile> file) {
    auto screen = std::make_shared<PrivateShareViewController>();
    screen->file = std::move(file);
    return screen;
}

void PrivateShareViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle("私密分享");
    // A virtual call: for the second screen it lands in the empty override, and no observer is set
    // up.
    addNotification();
    if (fileName) {
        // The label is set up before anything is measured or filled in. Its three lines match the
        // three-line limit used for measuring, and a longer name is cut off with dots at the end.
        fileName->setLineBreakMode(platform::LineBreakMode::TruncateTail);
        fileName->setNumberOfLines(3);
    }
    // Has to come before the frames are read below, since the first call also widens the card.
    // Label and card then grow by the same amount: with 39 extra, the label goes from 20 to 59 and
    // the card from 170 to 209.
    const double extra = getChangeNameLabelHeigh();
    if (fileName) {
        fileName->setText(file ? file->fileName : std::string());
        Rect frame = fileName->frame();
        frame.size.height += extra;
        fileName->setFrame(frame);
    }
    if (contentView) {
        Rect frame = contentView->frame();
        frame.size.height += extra;
        contentView->setFrame(frame);
        const auto bounds = view()->bounds();
        // Centres the card at its new width; in a view 375 wide, a card of 355 is placed at x =
        // 10.
        frame.origin.x = (bounds.width() - frame.width()) / 2;
        contentView->setFrame(frame);
    }
    if (privateSharebtn) {
        privateSharebtn->setClipsToBounds(true);
        // One percent of the width, so the button of 280 gets a radius of 2.8.
        privateSharebtn->layer()->setCornerRadius(0.01 * privateSharebtn->frame().width());
    }
}

double PrivateShareViewController::getChangeNameLabelHeigh() {
    if (!fileName || !contentView) return 1;
    // A zero size means not yet prepared. The card is fitted to the screen and the measuring box
    // fixed once; later calls reuse the stored font and box.
    if (fileContentSize.width == 0 && fileContentSize.height == 0) {
        Rect card = contentView->frame();
        // Leaves the left margin free on the right as well: with x = 10 on a screen 375 wide, the
        // card becomes 355.
        card.size.width = platform::ui::Screen::main().bounds().width() - 2 * card.minX();
        contentView->setFrame(card);
        // The name label stretches with the card, so the layout must run before its width is read
        // for the measuring box.
        contentView->layoutIfNeeded();
        contentFont = fileName->font();
        fileContentSize = {fileName->frame().width(), 3 * contentFont->lineHeight()};
    }
    const auto measured = sizeForIOS7WithFont(file ? file->fileName : std::string(), contentFont, fileContentSize);
    // A text up to 16 high counts as one line and adds just 1; above that, 15 is taken off. A
    // measured height of 54 gives 39 extra, one of 17 gives 2.
    return measured.height > 16 ? measured.height - 15 : 1;
}

void PrivateShareViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    // Runs at every appearance, so coming back from the link screen loads the icon again.
    loadIconImg();
}

void PrivateShareViewController::loadIconImg() {
    if (!file || !fileImage) return;
    const auto mediaType = FileSystemManager::instance().getFileMediaType(*file);
    // Files of media types 1 and 3 may have a picture of their own; other types, and files without
    // an address, get the named icon for their kind.
    const std::string address = mediaType == 1 || mediaType == 3 ? firstIconAddress(*file) : std::string();
    if (address.empty()) {
        fileImage->setImage(platform::Image::named(FileSystemManager::instance().getIconWithFile(*file, 0)));
        return;
    }
    fileImage->setAutoresizingMask(View::AutoresizingNone);
    const std::weak_ptr<PrivateShareViewController> weak =
        std::static_pointer_cast<PrivateShareViewController>(shared_from_this());
    // The read hands its bytes back directly and so holds up its thread, which must not be the
    // main one. The address is copied into the task, and the weak pointer lets the screen close
    // while the read is running.
    platform::DispatchQueue::global()->async([weak, address] {
        auto data = readAddressData(address);
        if (data.empty()) return;
        // Views are touched on the main queue, so the result goes back there. If the read gives no
        // data or the data cannot be decoded, the image view stays as it was.
        platform::DispatchQueue::main()->async([weak, data = std::move(data)] {
            const auto self = weak.lock();
            if (!self || !self->fileImage) return;
            if (const auto image = platform::Image::decode(data)) self->fileImage->setImage(image);
        });
    });
}

void PrivateShareViewController::btn_Click() { btnClickFunction(); }

void PrivateShareViewController::btnClickFunction() { getShareLink(); }

void PrivateShareViewController::getShareLink() {
    // The call's result is not used here; the link arrives later through the notification observed
    // in addNotification. Without a file nothing is requested.
    if (file) ShareManager::instance().shareLinkFile(file->fileId, kPrivateLink);
}

void PrivateShareViewController::addNotification() {
    const std::weak_ptr<PrivateShareViewController> weak =
        std::static_pointer_cast<PrivateShareViewController>(shared_from_this());
    // The handle lives in observer_, so observing ends when it is reset or the screen is
    // destroyed. The callback holds the screen weakly, because a strong pointer would keep that
    // from happening.
    observer_ = platform::NotificationCenter::defaultCenter().observe(
        AccessShareNofitication, nullptr, [weak](const platform::Notification& note) {
            if (const auto self = weak.lock()) self->shareLinkNotification(note);
        });
}

void PrivateShareViewController::removeNotification() { observer_.reset(); }

void PrivateShareViewController::shareLinkNotification(const platform::Notification& note) {
    if (!platform::RunLoop::isMainThread()) {
        const std::weak_ptr<PrivateShareViewController> weak =
            std::static_pointer_cast<PrivateShareViewController>(shared_from_this());
        // The note is copied into the task, as the reference may be gone when it runs. The second
        // pass is on the main thread and goes on below.
        platform::RunLoop::main().post([weak, note] {
            if (const auto self = weak.lock()) self->shareLinkNotification(note);
        });
        return;
    }
    const std::string url = note.userInfo.at("url").toText();
    const std::string code = note.userInfo.at("accessCode").toText();
    // Failed or unusable answers end here without a message, and the first screen stays open for
    // another try.
    if (errorCode(note) != 0 || Util::isEmptyStr(url) || Util::isEmailNumber(code) || Util::isEmailNumber(url)) return;
    // The label and brackets become part of the stored text: code ab12 turns into (访问码:ab12),
    // which is both shown and copied in that form.
    const std::string password = std::string("(") + "访问码:" + code + ")";
    if (const auto nav = navigationController())
        nav->pushViewController(PrivateShareView::initPrivateShareView(file, url, password), true);
}

// --- PrivateShareView

std::shared_ptr<PrivateShareView> PrivateShareView::initPrivateShareView(std::shared_ptr<CARespFile> file, const std::string& shareUrl,
                                                                         const std::string& password) {
    auto screen = std::make_shared<PrivateShareView>();
    screen->file = std::move(file);
    screen->shareUrl = shareUrl;
    screen->password = password;
    return screen;
}

void PrivateShareView::viewDidLoad() {
    // The base step comes first because it sizes the card and sets the first screen's title, which
    // the next line replaces.
    callSuper(typeid(PrivateShareViewController), "viewDidLoad", [&] { PrivateShareViewController::viewDidLoad(); });
    setTitle("私密链接");
    if (accessCodeView) accessCodeView->setHidden(false);
    if (fileUrl) fileUrl->setHidden(false);
    if (fileAccessCode) fileAccessCode->setHidden(false);
    if (promptLabel) promptLabel->setHidden(true);
    if (accessCodeView) {
        accessCodeView->setClipsToBounds(true);
        accessCodeView->layer()->setBorderWidth(1);
        accessCodeView->layer()->setBorderColor(Color::rgb(201, 201, 201));
        // Uses the button's width and not its own, so that both get the same corner radius.
        if (privateSharebtn) accessCodeView->layer()->setCornerRadius(0.01 * privateSharebtn->frame().width());
    }
}

void PrivateShareView::viewWillAppear(bool animated) {
    callSuper(typeid(PrivateShareViewController), "viewWillAppear", [&](bool a) { PrivateShareViewController::viewWillAppear(a); }, animated);
    if (fileUrl) fileUrl->setText(shareUrl);
    if (fileAccessCode) fileAccessCode->setText(password);
    // Replaces the nib's title, which offers to create a link, to match what btnClickFunction does
    // on this screen.
    if (privateSharebtn) privateSharebtn->setTitle("复制链接");
}

void PrivateShareView::btnClickFunction() {
    if (!fileUrl || fileUrl->isHidden()) return;
    // Takes the text from the labels, which viewWillAppear has filled, so what is copied is what
    // is on screen: the link, a space, then the code in its brackets.
    const std::string text = fileUrl->text() + " " + (fileAccessCode ? fileAccessCode->text() : std::string());
    if (Util::isEmptyStr(text)) {
        showFailToast("复制失败,请重试");
        return;
    }
    platform::PasteboardItem item;
    // Stored as raw bytes under the type name for UTF-8 plain text, so other apps can paste it as
    // text; setting the items replaces what the pasteboard held before.
    item["public.utf8-plain-text"] = std::vector<std::uint8_t>(text.begin(), text.end());
    platform::Pasteboard::general().setItems({std::move(item)});
    showOKToast("复制成功");
}
