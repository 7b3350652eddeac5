/*
 * Shows the details of one sent share, on one screen for a link share and another for a share to a
 * person. A factory stores the details in shareInfo, viewDidLoad builds the labels, and the base's
 * viewWillAppear passes shareInfo to the virtual showSendShareFileInfo, which each screen
 * overrides to fill its own labels. That method may also be called directly from another thread:
 * it then posts itself to the main one. The link screen keeps the shown link and access code for
 * its copy button.
 */
#include "share/screens/SendShareInfoViewController.h"

#include <cstdio>
#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CmnLib/UIUtil.h"
#include "CloudAPI/Classes/CAShareTasks.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "platform/device/pasteboard.h"
#include "share/screens/ShareScreensCommon.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"

CV_REGISTER_CLASS(SendShareInfoViewController, "SendShareInfoViewController", "CloudBaseController");
CV_REGISTER_CLASS(SendShareFileInfoViewController, "SendShareFileInfoViewController", "CloudBaseController");

using platform::Color;
using platform::Rect;

namespace {

std::string countText(std::int64_t count) { return std::to_string(count); }

// The string's bytes are stored as they are, without a terminating zero, under the plain-text
// type.
void putTextOnPasteboard(const std::string& text) {
    platform::PasteboardItem item;
    item["public.utf8-plain-text"] = std::vector<std::uint8_t>(text.begin(), text.end());
    platform::Pasteboard::general().setItems({std::move(item)});
}

}  // namespace

// --- Both screens

void SendShareDetailsBase::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    view()->setBackgroundColor(Color::white());
    setTitle("分享详情");
    navigationItem()->setRightBarButtonItem(createRightItem());
    // With the back button hidden and the left item cleared, the close button on the right is what
    // remains in the bar for leaving the screen.
    navigationItem()->setHidesBackButton(true);
    navigationItem()->setLeftBarButtonItem(nullptr);
}

void SendShareDetailsBase::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    // Runs on every appearance, so labels are refilled from shareInfo when the screen comes back.
    // Details given straight to showSendShareFileInfo are not stored in shareInfo and are replaced
    // at that point.
    showSendShareFileInfo(shareInfo);
}

std::shared_ptr<platform::ui::BarButtonItem> SendShareDetailsBase::createRightItem() {
    // The button is built once and then reused, so its action is registered a single time; each
    // call still wraps it in a new bar item.
    if (!rightButton) {
        rightButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 50, 50));
        rightButton->setTitle("关闭");
        rightButton->titleLabel()->setFont(platform::Font::system(13));
        rightButton->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Right);
        rightButton->setTitleColor(Util::defaultNavigationBtnColor());
        rightButton->setTintColor(Util::defaultNavigationBarColor());
        // The screen owns the button and the button owns this action. A strong capture would close
        // that circle and keep the screen alive.
        const std::weak_ptr<SendShareDetailsBase> weak = std::static_pointer_cast<SendShareDetailsBase>(shared_from_this());
        rightButton->addAction("close_Click", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, auto*) {
            if (const auto self = weak.lock()) self->close_Click();
        });
    }
    return std::make_shared<platform::ui::BarButtonItem>(rightButton);
}

void SendShareDetailsBase::close_Click() {
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}

// Adds a caption and a value side by side and returns the value label; the caption is held by the
// view alone. The value starts where the caption ends, 20 + 90 = 110, and leaves 20 points at the
// right: in a 320-point view it is 190 wide and ends at 300. The view's width is read here, so
// rows are added after the view exists.
std::shared_ptr<platform::ui::Label> SendShareDetailsBase::addRow(const std::string& caption, double y) {
    auto head = std::make_shared<platform::ui::Label>(Rect(20, y, 90, 30));
    head->setText(caption);
    head->setFont(platform::Font::system(14));
    head->setTextColor(Color::rgb(102, 102, 102));
    auto value = std::make_shared<platform::ui::Label>(Rect(110, y, view()->bounds().width() - 130, 30));
    value->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    value->setFont(platform::Font::system(14));
    value->setTextColor(Color::rgb(51, 51, 51));
    view()->addSubview(head);
    view()->addSubview(value);
    return value;
}

// --- Link share

std::shared_ptr<SendShareInfoViewController> SendShareInfoViewController::initSendShareFileInfo(
    std::shared_ptr<ShareFileDetails> details) {
    auto screen = std::make_shared<SendShareInfoViewController>();
    screen->shareInfo = std::move(details);
    return screen;
}

void SendShareInfoViewController::viewDidLoad() {
    callSuper(typeid(SendShareDetailsBase), "viewDidLoad", [&] { SendShareDetailsBase::viewDidLoad(); });
    double y = 80;
    linkLable = addRow("分享链接:", y);
    linkLable->setNumberOfLines(2);
    // A link seldom fits one line: its row is two lines tall.
    Rect linkFrame = linkLable->frame();
    linkFrame.size.height = 40;
    linkLable->setFrame(linkFrame);
    // Each call moves y on, so the order of these lines is the order on screen. The step is 46
    // after the 40-point link row and 36 after the 30-point rows, a gap of 6 each time: 80, 126,
    // 162, 198, 234, 270, 306. The copy button then lands at 356.
    passwordLable = addRow("访问码:", y += 46);
    shareStateLable = addRow("审核状态:", y += 36);
    browsedLable = addRow("浏览次数:", y += 36);
    downloadLable = addRow("下载次数:", y += 36);
    saveLable = addRow("转存次数:", y += 36);
    shareTypeLable = addRow("分享类型:", y += 36);
    linkCopyBtn = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom,
                                                         Rect(20, y + 50, view()->bounds().width() - 40, 40));
    linkCopyBtn->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    linkCopyBtn->setBackgroundColor(Color::rgb(59, 143, 229));
    linkCopyBtn->setTitle("复制分享链接");
    linkCopyBtn->setTitleColor(Color::white());
    linkCopyBtn->layer()->setMasksToBounds(true);
    linkCopyBtn->layer()->setCornerRadius(5);
    const std::weak_ptr<SendShareInfoViewController> weak =
        std::static_pointer_cast<SendShareInfoViewController>(shared_from_this());
    linkCopyBtn->addAction("copy_Click:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, auto*) {
        if (const auto self = weak.lock()) self->copy_Click();
    });
    view()->addSubview(linkCopyBtn);
}

void SendShareInfoViewController::showSendShareFileInfo(const std::shared_ptr<ShareFileDetails>& details) {
    // Labels are touched on the main thread only. The posted block holds the details strongly, so
    // they outlive the caller, but the screen weakly.
    if (!platform::RunLoop::isMainThread()) {
        if (!details) return;
        const std::weak_ptr<SendShareInfoViewController> weak =
            std::static_pointer_cast<SendShareInfoViewController>(shared_from_this());
        platform::RunLoop::main().post([weak, details] {
            if (const auto self = weak.lock()) self->showSendShareFileInfo(details);
        });
        return;
    }
    // The labels exist once viewDidLoad has run. A call before that changes nothing, and
    // viewWillAppear fills the screen from shareInfo later.
    if (!details || !isViewLoaded()) return;
    passwordLable->setText(Util::isEmptyStr(details->accessCode) ? "无" : details->accessCode);
    // A status without a text leaves the label as it was, unlike an unknown share type below,
    // which clears its label.
    if (const auto review = sharescreens::reviewStatusText(details->reviewStatus); !review.empty()) shareStateLable->setText(review);
    // copy_Click reads these two copies, not the labels, so the "无" shown for an empty code never
    // reaches the pasteboard.
    shareLink = details->shareUrl;
    accessCode = details->accessCode;
    linkLable->setText(details->shareUrl);
    browsedLable->setText(countText(details->viewCount));
    downloadLable->setText(countText(details->downCount));
    saveLable->setText(countText(details->dumpCount));
    switch (details->shareType) {
    case 1: shareTypeLable->setText("链接分享"); break;
    case 2: shareTypeLable->setText("公开分享"); break;
    case 3: shareTypeLable->setText("社交分享"); break;
    default: shareTypeLable->setText(""); break;
    }
}

void SendShareInfoViewController::copy_Click() {
    const std::string code = std::string("(") + "访问码:" + accessCode + ")";
    const std::string longText = shareLink + " " + code;
    // An empty link, as before any details were shown, ends here with the pasteboard untouched.
    if (APIUtil::isEmptyStr(shareLink)) {
        showFailToast("复制分享链接失败");
        return;
    }
    // Share type 1 copies the link with its code: link L and code ab12 give "L (访问码:ab12)". Other
    // types, or a null shareInfo, copy the bare link.
    putTextOnPasteboard(shareInfo && shareInfo->shareType == 1 ? longText : shareLink);
    showOKToast("复制分享链接成功");
}

// --- Share to a person

std::shared_ptr<SendShareFileInfoViewController> SendShareFileInfoViewController::initSendShareFileInfo(
    std::shared_ptr<ShareFileDetails> details) {
    auto screen = std::make_shared<SendShareFileInfoViewController>();
    screen->shareInfo = std::move(details);
    return screen;
}

void SendShareFileInfoViewController::viewDidLoad() {
    callSuper(typeid(SendShareDetailsBase), "viewDidLoad", [&] { SendShareDetailsBase::viewDidLoad(); });
    const double width = view()->bounds().width();
    // Centres the 70-point picture: a 320-point view puts it at x = 125. The two flexible margins
    // keep it centred when the width changes.
    headImageView = std::make_shared<RemoteImageView>(Rect((width - 70) / 2, 84, 70, 70));
    headImageView->setAutoresizingMask(platform::ui::View::FlexibleLeftMargin | platform::ui::View::FlexibleRightMargin);
    view()->addSubview(headImageView);
    nameLable = std::make_shared<platform::ui::Label>(Rect(20, 164, width - 40, 26));
    nameLable->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    nameLable->setTextAlignment(platform::TextAlignment::Center);
    nameLable->setFont(platform::Font::system(16));
    view()->addSubview(nameLable);
    double y = 210;
    // Loops over the addresses of the members, so each new label is stored in the field itself.
    // The rows land at 210, 246 and 282.
    for (auto* label : {&browsedLable, &downloadLable, &saveLable}) {
        *label = std::make_shared<platform::ui::Label>(Rect(20, y, width - 40, 30));
        (*label)->setAutoresizingMask(platform::ui::View::FlexibleWidth);
        (*label)->setFont(platform::Font::system(14));
        (*label)->setTextColor(Color::rgb(51, 51, 51));
        view()->addSubview(*label);
        y += 36;
    }
}

void SendShareFileInfoViewController::viewWillAppear(bool animated) {
    // The bar is brought back without animation before the base runs, since the close button sits
    // in it.
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    callSuper(typeid(SendShareDetailsBase), "viewWillAppear", [&](bool a) { SendShareDetailsBase::viewWillAppear(a); }, animated);
}

void SendShareFileInfoViewController::showSendShareFileInfo(const std::shared_ptr<ShareFileDetails>& details) {
    if (!platform::RunLoop::isMainThread()) {
        if (!details) return;
        const std::weak_ptr<SendShareFileInfoViewController> weak =
            std::static_pointer_cast<SendShareFileInfoViewController>(shared_from_this());
        platform::RunLoop::main().post([weak, details] {
            if (const auto self = weak.lock()) self->showSendShareFileInfo(details);
        });
        return;
    }
    if (!details || !isViewLoaded()) return;
    browsedLable->setText("浏览次数:" + countText(details->viewCount));
    downloadLable->setText("下载次数:" + countText(details->downCount));
    saveLable->setText("转存次数:" + countText(details->dumpCount));
    const auto& receiver = details->receiver;
    // Falls back to the account when the nickname is empty. With no receiver the name label is
    // left alone.
    if (receiver) nameLable->setText(Util::isEmptyStr(receiver->nickname) ? receiver->userAccount : receiver->nickname);
    // The stock picture is set first, so it stays when there is no portrait address.
    headImageView->setImage(UIUtil::imageWithName("man.png"));
    if (receiver && !receiver->headPortraitUrl.empty()) {
        headImageView->layer()->setMasksToBounds(true);
        // Half the width makes a circle, 35 for the 70-point view. It is set only when a portrait
        // is to be loaded, so the stock picture alone is not rounded here.
        headImageView->layer()->setCornerRadius(headImageView->frame().width() / 2);
        if (const auto remote = std::dynamic_pointer_cast<RemoteImageView>(headImageView))
            remote->loadImageFromURL(receiver->headPortraitUrl);
    }
}
