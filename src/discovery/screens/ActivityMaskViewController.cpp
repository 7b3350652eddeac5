/*
 * Builds the pop-up's views in code, registers that builder under the nib name, and runs the
 * check-in from request to result. The panel has a fixed title strip and a content area that holds
 * either giftView or giftErrorView. viewWillAppear shows the wait indicator and sends the request;
 * the answer returns through the main queue to userSignResponse, which picks the view. The two
 * link buttons pass an address from signInfo to the delegate and close the pop-up, each guarded by
 * a flag that viewWillAppear sets again.
 */
#include "discovery/screens/ActivityMaskViewController.h"

#include "CloudAPI/Classes/CARewardTasks.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/foundation/dispatch.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "shell/base/CloudWaitProgressViewController.h"

CV_REGISTER_CLASS(ActivityMaskViewController, "ActivityMaskViewController", "MaskLayerInfoViewController");

namespace {

constexpr double kMaskPanelWidth = 270;
constexpr double kMaskPanelHeight = 300;
constexpr double kMaskContentTop = 44;

// All texts of the pop-up are centred and may wrap to a second line, since several of them come
// from the service and vary in length.
std::shared_ptr<platform::ui::Label> maskLabel(const platform::Rect& frame, double size, platform::Color color,
                                               std::string text = {}) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setFont(platform::Font::system(size));
    label->setTextColor(color);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setNumberOfLines(2);
    label->setText(std::move(text));
    return label;
}

// Makes the whole view tree and, if the owner is an ActivityMaskViewController, fills its view
// fields and connects the buttons. For another owner the views are still returned, but
// unconnected.
platform::ui::Nib::Objects buildActivityMask(const std::shared_ptr<platform::Object>& owner) {
    using platform::Rect;
    using platform::ui::Button;
    using platform::ui::ButtonType;
    using platform::ui::ControlEvents;
    const auto [root, mask, panel] =
        MaskLayerInfoViewController::makeCentredLayerViews(platform::Color::black(), 0.4, {kMaskPanelWidth, kMaskPanelHeight});
    panel->setBackgroundColor(platform::Color::white());
    const auto dark = platform::Color::rgb(51, 51, 51);
    const auto grey = platform::Color::rgb(136, 136, 136);
    const auto blue = platform::Color::rgb(59, 143, 229);

    auto title = maskLabel(Rect(0, 10, kMaskPanelWidth, 24), 17, dark, "每日签到");
    panel->addSubview(title);
    auto close = std::make_shared<Button>(ButtonType::Custom, Rect(kMaskPanelWidth - 40, 4, 36, 36));
    close->setTitle("×");
    close->setTitleColor(grey);
    close->setAccessibilityLabel("关闭");
    panel->addSubview(close);

    // The area below the title strip is 300 - 44 = 256 high; the lowest block, the button area,
    // ends at 190 + 50 = 240. The title and close button lie outside it and so stay while the
    // content is exchanged.
    const Rect contentFrame(0, kMaskContentTop, kMaskPanelWidth, kMaskPanelHeight - kMaskContentTop);
    auto content = std::make_shared<platform::ui::View>(contentFrame);
    panel->addSubview(content);

    // The result view.
    auto gift = std::make_shared<platform::ui::View>(Rect(0, 0, contentFrame.width(), contentFrame.height()));
    auto headline = maskLabel(Rect(0, 16, kMaskPanelWidth, 30), 22, blue, ActivityMaskViewController::kSignSuccessTitle);
    auto successTip = maskLabel(Rect(15, 50, kMaskPanelWidth - 30, 40), 14, grey);
    // This label overlaps the headline and the success tip (24 to 80 against 16 to 46 and 50 to
    // 90), so it must be hidden whenever they are shown; showSignResultView switches them
    // together.
    auto alreadyTip = maskLabel(Rect(15, 24, kMaskPanelWidth - 30, 56), 16, dark);
    alreadyTip->setHidden(true);
    auto prompt = maskLabel(Rect(15, 100, kMaskPanelWidth - 30, 44), 14, dark);
    auto prizeArea = std::make_shared<platform::ui::View>(Rect(0, 150, kMaskPanelWidth, 30));
    auto prizeLink = std::make_shared<Button>(ButtonType::Custom, Rect(60, 0, kMaskPanelWidth - 120, 30));
    prizeLink->setTitle(ActivityMaskViewController::kPrizeLinkTitle);
    prizeLink->setTitleColor(blue);
    prizeArea->addSubview(prizeLink);
    auto buttonArea = std::make_shared<platform::ui::View>(Rect(0, 190, kMaskPanelWidth, 50));
    auto giftButton = std::make_shared<Button>(ButtonType::Custom, Rect(45, 4, kMaskPanelWidth - 90, 40));
    giftButton->setTitleColor(platform::Color::white());
    buttonArea->addSubview(giftButton);
    // The element type is spelled out because the list mixes labels and plain views, from which no
    // common type would be deduced.
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{headline, successTip, alreadyTip,
                                                                                       prompt, prizeArea, buttonArea})
        gift->addSubview(view);

    // The error view.
    auto error = std::make_shared<platform::ui::View>(Rect(0, 0, contentFrame.width(), contentFrame.height()));
    error->addSubview(maskLabel(Rect(15, 80, kMaskPanelWidth - 30, 50), 16, grey, ActivityMaskViewController::kErrorText));

    // gift and error are not added to the panel here. The controller's strong fields keep them
    // alive while they are detached, and showContentSubView puts one of them into the content
    // area.
    if (const auto layer = std::dynamic_pointer_cast<ActivityMaskViewController>(owner)) {
        layer->setMaskView(mask);
        layer->setInfoView(panel);
        layer->contentView = content;
        layer->giftView = gift;
        layer->giftErrorView = error;
        layer->myPrizeView = prizeArea;
        layer->getGiftBtn = giftButton;
        layer->promptLab = prompt;
        layer->btnView = buttonArea;
        layer->signSuccessTipLab = successTip;
        layer->signSuccessLab = headline;
        layer->alreadySignTipLab = alreadyTip;
        // The controller owns the buttons through its views, so a strong pointer in their actions
        // would form a cycle and neither would be freed.
        std::weak_ptr<ActivityMaskViewController> weak = layer;
        // Turns a member function without parameters into a button action; the generic parameter
        // pack accepts and ignores whatever the control passes.
        const auto action = [weak](void (ActivityMaskViewController::*operation)()) {
            return [weak, operation](auto&&...) {
                if (const auto self = weak.lock()) (self.get()->*operation)();
            };
        };
        close->addAction("close_Click:", ControlEvents::TouchUpInside, action(&ActivityMaskViewController::close_Click));
        prizeLink->addAction("myPrize_Click:", ControlEvents::TouchUpInside,
                             action(&ActivityMaskViewController::myPrize_Click));
        giftButton->addAction("getGift_Click:", ControlEvents::TouchUpInside,
                              action(&ActivityMaskViewController::getGift_Click));
    }
    return platform::ui::Nib::Objects{root};
}

// The name must equal kNibName, which the constructor hands to the base class to find these views.
CV_REGISTER_NIB("ActivityMaskViewController", buildActivityMask);

}  // namespace

std::shared_ptr<ActivityMaskViewController> ActivityMaskViewController::initActivityMaskView() {
    return std::make_shared<ActivityMaskViewController>();
}

ActivityMaskViewController::ActivityMaskViewController() : MaskLayerInfoViewController(kNibName) {}

ActivityMaskViewController::~ActivityMaskViewController() = default;

void ActivityMaskViewController::viewDidLoad() {
    callSuper(typeid(MaskLayerInfoViewController), "viewDidLoad", [&] { MaskLayerInfoViewController::viewDidLoad(); });
    if (const auto& box = infoView()) {
        // Clipping makes the rounded corners cut the subviews too. The radius is 2% of the width:
        // 270 * 0.02 = 5.4.
        box->setClipsToBounds(true);
        box->layer()->setCornerRadius(box->bounds().width() * 0.02);
    }
}

void ActivityMaskViewController::viewWillAppear(bool animated) {
    callSuper(typeid(MaskLayerInfoViewController), "viewWillAppear", [&](bool a) { MaskLayerInfoViewController::viewWillAppear(a); },
              animated);
    // Both buttons are made usable again for this appearance, after a click in an earlier one has
    // used them up.
    bGift = true;
    bPrize = true;
    CAUserSignBlock request;
    // Shown before the request is sent, so that the answer always finds the indicator up and can
    // remove it.
    showWaitProgress();
    std::weak_ptr<ActivityMaskViewController> weak =
        std::static_pointer_cast<ActivityMaskViewController>(shared_from_this());
    request.userSignApi([weak](std::shared_ptr<CARespUserSign> info, const CloudAPIError& error) {
        // Only the code is copied out, because error is a reference that need not outlive the
        // callback while the queued block runs later.
        const std::int64_t code = error.code;
        // Views may be touched on the main thread only, so the answer is moved there. The weak
        // pointer lets the pop-up be destroyed meanwhile; the answer is then dropped.
        platform::DispatchQueue::main()->async([weak, info = std::move(info), code] {
            if (const auto self = weak.lock()) self->userSignResponse(info, code);
        });
    });
}

// The indicator goes on both paths. signInfo is replaced only when the code is 0, so the click
// handlers work with the last successful answer.
void ActivityMaskViewController::userSignResponse(const std::shared_ptr<CARespUserSign>& info, std::int64_t errorCode) {
    hideWaitProgress();
    if (errorCode != 0) {
        showContentSubView(giftErrorView);
        return;
    }
    signInfo = info;
    showSignResultView(info);
}

// Exchanges the content view and does nothing if the wanted one is already in place. The frame is
// set at each exchange, so the view fits the content area as it is at that moment.
void ActivityMaskViewController::showContentSubView(const std::shared_ptr<platform::ui::View>& view) {
    if (!view || !contentView || currentContentSubView.lock() == view) return;
    if (const auto current = currentContentSubView.lock()) current->removeFromSuperview();
    currentContentSubView = view;
    view->setFrame(contentView->bounds());
    contentView->addSubview(view);
}

// The indicator is created on first use for contentView and reused as long as the field holds it.
// Before the views are loaded there is no contentView and nothing is shown.
void ActivityMaskViewController::showWaitProgress() {
    if (!waitProgress && contentView) waitProgress = getWaitProgress(contentView);
    if (waitProgress) waitProgress->showMessage("", true);
}

void ActivityMaskViewController::hideWaitProgress() {
    if (!waitProgress) return;
    // The completion may clear the field, so the local and captured copies keep the indicator
    // alive until its dismissal has ended. The comparison there leaves a different indicator in
    // the field untouched.
    const auto progress = waitProgress;
    std::weak_ptr<ActivityMaskViewController> weak =
        std::static_pointer_cast<ActivityMaskViewController>(shared_from_this());
    progress->dismiss(false, [weak, progress] {
        const auto self = weak.lock();
        if (self && self->waitProgress == progress) self->waitProgress.reset();
    });
}

// Fills the labels and buttons of giftView from the answer and then shows it. activityFlag decides
// whether the prize link and button appear, and signResult chooses between the success and the
// already-checked-in layout.
void ActivityMaskViewController::showSignResultView(const std::shared_ptr<CARespUserSign>& info) {
    if (!info) return;
    // Unhides both areas explicitly, because an earlier answer with activityFlag 0 may have hidden
    // them in the same views.
    const auto applyLinks = [&](const char* normal, const char* pressed) {
        myPrizeView->setHidden(false);
        btnView->setHidden(false);
        promptLab->setText(info->activityTip);
        getGiftBtn->setTitle(info->buttonTip, platform::ui::ControlState::Normal);
        getGiftBtn->setTitle(info->buttonTip, platform::ui::ControlState::Highlighted);
        getGiftBtn->setBackgroundImage(platform::Image::named(normal), platform::ui::ControlState::Normal);
        getGiftBtn->setBackgroundImage(platform::Image::named(pressed), platform::ui::ControlState::Highlighted);
    };
    // Exactly one layout is visible afterwards, and resultTip goes into the label belonging to it.
    const auto showSuccess = [&](bool success) {
        signSuccessLab->setHidden(!success);
        signSuccessTipLab->setHidden(!success);
        alreadySignTipLab->setHidden(success);
        (success ? signSuccessTipLab : alreadySignTipLab)->setText(info->resultTip);
    };
    // With activityFlag 1 and signResult -1, for example, the headline is hidden, resultTip
    // appears in alreadySignTipLab, and the link and button are shown with the normal images. Flag
    // 2 gives the same layout with the disabled image in both states, matching getGift_Click,
    // which ignores the tap.
    if (info->activityFlag == 0) {
        showSuccess(true);
        myPrizeView->setHidden(true);
        btnView->setHidden(true);
    } else if (info->activityFlag == 1 && (info->signResult == 1 || info->signResult == -1)) {
        showSuccess(info->signResult == 1);
        applyLinks("receivePrizeNormal", "receivePrizePress");
    } else if (info->activityFlag == 2) {
        showSuccess(false);
        applyLinks("receivePrizeDisable", "receivePrizeDisable");
    }
    showContentSubView(giftView);
}

// The flag is cleared before anything else, so a second tap during the closing does not open the
// page twice. The pop-up closes even if the delegate is gone.
void ActivityMaskViewController::myPrize_Click() {
    if (!bPrize) return;
    bPrize = false;
    if (const auto delegate = activityMaskViewDelegate()) delegate->showGiftWebView(signInfo ? signInfo->prizeListUrl : "");
    dismissWithAnimate(false);
}

// With activityFlag 2 the tap is ignored before bGift is touched, and the pop-up stays open.
void ActivityMaskViewController::getGift_Click() {
    if (signInfo && signInfo->activityFlag == 2) return;
    if (!bGift) return;
    bGift = false;
    if (const auto delegate = activityMaskViewDelegate()) delegate->showGiftWebView(signInfo ? signInfo->buttonUrl : "");
    dismissWithAnimate(false);
}

void ActivityMaskViewController::close_Click() { dismissWithAnimate(false); }

// The base class removes the layer first; the begin and end calls then report the disappearance
// and must stay paired.
void ActivityMaskViewController::dismissWithAnimate(bool animate) {
    MaskLayerInfoViewController::dismissWithAnimate(animate);
    beginAppearanceTransition(false, animate);
    endAppearanceTransition();
}
