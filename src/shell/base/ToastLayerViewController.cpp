/*
 * Builds the toast panel in code, fills it from stored texts, sizes it to the tip and puts it on
 * screen for a set time. The setters only store the values while the view is not loaded, and
 * showValues() copies them into the labels later. Layout is a separate step, adjustTipLabel(),
 * which measures the text already in the label and so has to run after showValues(). The
 * CloudToast helpers all end in makeToastDuration(), which retires the previous toast before it
 * shows the new one.
 */
#include "shell/base/ToastLayerViewController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CmnLib/UIUtil.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/toast_overlay.h"
#include "shell/base/PopViewManager.h"

CV_REGISTER_CLASS(ToastLayerViewController, "ToastLayerViewController", "MaskLayerInfoViewController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

using Toast = ToastLayerViewController;

constexpr double kToastPanelWidth = 220;
// The panel's least height; a tip of three lines or more makes it taller.
constexpr double kToastPanelHeight = 200;
// Room for a tip of five lines of the CJK font (a longer one is cut).
constexpr double kTipHeight = 110;
// What the panel keeps below its last text.
constexpr double kPanelBottomMargin = 24;

platform::ui::Nib::Objects buildToastLayer(const std::shared_ptr<platform::Object>& owner) {
    const auto [root, mask, panel] =
        Toast::makeCentredLayerViews(Color::clear(), 1, {kToastPanelWidth, kToastPanelHeight});
    // White with a grey edge: a box of its own on the grey pages and over their white fields alike.
    panel->setBackgroundColor(Color::white());
    panel->layer()->setBorderWidth(1);
    panel->layer()->setBorderColor(Color::rgb(210, 210, 210));
    // Centred across the panel: 220 / 2 - 20 = 90 leaves 90 points on either side of the 40-point
    // icon.
    auto icon = std::make_shared<platform::ui::ImageView>(Rect(kToastPanelWidth / 2 - 20, 68, 40, 40));
    auto tip = std::make_shared<platform::ui::Label>(Rect(10, Toast::kTipY, kToastPanelWidth - 20, kTipHeight));
    tip->setFont(platform::Font::system(15));
    tip->setTextAlignment(platform::TextAlignment::Center);
    // Zero lifts the limit on lines; the label's height is set from the measured text in
    // adjustTipLabel().
    tip->setNumberOfLines(0);
    // The y of 150 is only a starting value: adjustTipLabel() moves the label below the tip when
    // there is a detail text, and showValues() hides it when there is none.
    auto detail = std::make_shared<platform::ui::Label>(Rect(10, 150, kToastPanelWidth - 20, 20));
    detail->setFont(platform::Font::system(12));
    detail->setTextColor(Color::rgb(153, 153, 153));
    detail->setTextAlignment(platform::TextAlignment::Center);
    panel->addSubview(icon);
    panel->addSubview(tip);
    panel->addSubview(detail);
    // The outlets must be set here, before viewDidLoad() reads them; another kind of owner gets
    // the bare views.
    if (const auto toast = std::dynamic_pointer_cast<Toast>(owner)) {
        toast->setMaskView(mask);
        toast->setInfoView(panel);
        toast->setOutlets(tip, icon, detail);
    }
    return platform::ui::Nib::Objects{root};
}

CV_REGISTER_NIB("ToastLayerViewController", buildToastLayer);

void makeTypedToast(const std::shared_ptr<View>& view, const std::string& tip, const std::string& detail, int type) {
    CloudToast::makeToast(view, Toast::initWithTipsDetailToastType(tip, detail, type));
}

}  // namespace

ToastLayerViewController::ToastLayerViewController() : MaskLayerInfoViewController("ToastLayerViewController") {}

// Creates the controller without asking for its view, so the setters called by the other factories
// just store their values.
std::shared_ptr<Toast> ToastLayerViewController::initToast() { return std::make_shared<Toast>(); }

std::shared_ptr<Toast> ToastLayerViewController::initWithTips(const std::string& tips, int toastType) {
    auto toast = initToast();
    toast->setTips(tips, toastType);
    return toast;
}

std::shared_ptr<Toast> ToastLayerViewController::initWithTipsDetailToastType(const std::string& tips,
                                                                             const std::string& detail, int toastType) {
    auto toast = initToast();
    toast->setTipsDetailToastType(tips, detail, toastType);
    return toast;
}

std::shared_ptr<Toast> ToastLayerViewController::initWithIconName(const std::string& iconName, const std::string& tips,
                                                                  std::optional<Color> tipsColor,
                                                                  const std::string& detail) {
    auto toast = initToast();
    toast->setIconName(iconName, tips, tipsColor, detail);
    return toast;
}

std::string ToastLayerViewController::defaultIconForToastType(int toastType) {
    switch (toastType) {
        case ToastTypeSuccess: return "toast_success";
        case ToastTypeFail: return "toast_fail";
        case ToastTypeWarning: return "toast_warning";
        // An empty name makes showValues() clear the picture.
        default: return {};
    }
}

std::optional<Color> ToastLayerViewController::defalutTextColorForToastType(int toastType) {
    switch (toastType) {
        case ToastTypeSuccess: return Color::rgb(59, 143, 229);
        case ToastTypeFail:
        case ToastTypeWarning: return Color::rgb(255, 121, 74);
        // No colour here means black in showValues().
        default: return std::nullopt;
    }
}

void ToastLayerViewController::setOutlets(const std::shared_ptr<platform::ui::Label>& tip,
                                          const std::shared_ptr<platform::ui::ImageView>& icon,
                                          const std::shared_ptr<platform::ui::Label>& detail) {
    tipLabel_ = tip;
    iconImageView_ = icon;
    detailLabel_ = detail;
}

void ToastLayerViewController::viewDidLoad() {
    callSuper(typeid(MaskLayerInfoViewController), "viewDidLoad", [&] { MaskLayerInfoViewController::viewDidLoad(); });
    // The order matters: the text must be in the label before it is measured, and the tip's built
    // frame must be saved before adjustTipLabel() overwrites it.
    showValues();
    if (const auto& info = infoView()) {
        // Clipping makes the panel's subviews follow the rounded corners too.
        info->setClipsToBounds(true);
        info->layer()->setCornerRadius(kCornerRadius);
    }
    if (const auto tip = tipLabel()) oriTipLabelFrame = tip->frame();
    adjustTipLabel();
}

void ToastLayerViewController::viewDidAppear(bool animated) {
    callSuper(typeid(MaskLayerInfoViewController), "viewDidAppear", [&](bool a) { MaskLayerInfoViewController::viewDidAppear(a); }, animated);
    adjustTipLabel();
}

void ToastLayerViewController::processFirstDidAppear() {
    if (const auto tip = tipLabel()) oriTipLabelFrame = tip->frame();
}

void ToastLayerViewController::showValues() {
    if (const auto tip = tipLabel()) {
        tip->setText(currentTips);
        // No colour of its own: the label's default.
        tip->setTextColor(currentTipsColor.value_or(Color::black()));
    }
    // A toast can be used again with other texts, so the hidden state is set both ways and the old
    // detail is overwritten even when the new one is empty.
    if (const auto detail = detailLabel()) {
        detail->setHidden(currentDetail.empty());
        detail->setText(currentDetail);
    }
    // An empty name sets an empty image, which removes the picture of an earlier use and avoids a
    // lookup without a name.
    if (const auto icon = iconImageView())
        icon->setImage(currentIconName.empty() ? platform::Image() : platform::Image::named(currentIconName));
}

void ToastLayerViewController::setIconName(const std::string& iconName, const std::string& tips,
                                           std::optional<Color> tipsColor, const std::string& detail) {
    currentIconName = iconName;
    currentTips = tips;
    currentTipsColor = tipsColor;
    currentDetail = detail;
    // An unloaded view gets the values in viewDidLoad(). A loaded one shows them at once, but the
    // panel keeps its size until adjustTipLabel() next runs, as it does in popFillInView().
    if (isViewLoaded()) showValues();
}

void ToastLayerViewController::setTips(const std::string& tips, int toastType) {
    setTipsDetailToastType(tips, {}, toastType);
}

void ToastLayerViewController::setTipsDetailToastType(const std::string& tips, const std::string& detail,
                                                      int toastType) {
    setIconName(defaultIconForToastType(toastType), tips, defalutTextColorForToastType(toastType), detail);
}

void ToastLayerViewController::popFillInView(const std::shared_ptr<View>& view) {
    if (!view) return;
    popInCenterView(view, view->bounds(), true);
    // Shown again: the tip is laid out for the texts it has now.
    adjustTipLabel();
}

std::shared_ptr<View> ToastLayerViewController::getInfoView() {
    // The panel is an outlet that exists only after the view has been built, so loading comes
    // first.
    loadViewIfNeeded();
    return infoView();
}

void ToastLayerViewController::clickMask() {
    // Hiding starts before the callback, so a callback that opens another layer finds this one
    // already told to go.
    dismissWithAnimate(true);
    if (onClickCancel) {
        const auto cancel = onClickCancel;   // the block may set another
        cancel();
    }
}

// Places the tip, then the detail below it, then fits the panel around both. Positions are
// computed from the stored reference frame and not added to the current ones, so a second run with
// the same texts and reference changes nothing.
void ToastLayerViewController::adjustTipLabel() {
    const auto tip = tipLabel();
    if (!tip) return;
    // As saved in viewDidLoad() this is 200 points wide (220 less 10 on each side) and 110 high,
    // the space in which the tip is measured.
    const Rect reference = oriTipLabelFrame;
    const double height =
        sizeForIOS7WithFont(tip->text(), tip->font(), reference.size).height;
    const bool hasDetail = !currentDetail.empty();
    const double y = hasDetail ? kTipYWithDetail : kTipY;
    tip->setFrame(Rect(reference.origin.x, y, reference.size.width, height));
    double textBottom = y + height;
    if (const auto detail = detailLabel(); detail && hasDetail) {
        Rect frame = detail->frame();
        // A detail text is present here, so kTipYWithDetail is the tip's y from above and the
        // detail follows its measured end. Without one, the hidden label does not count towards
        // the panel's height.
        frame.origin.y = kTipYWithDetail + height + kDetailGap;
        detail->setFrame(frame);
        textBottom = frame.maxY();
    }
    // A long tip is shown whole: the panel grows about its centre to hold it.
    if (const auto& info = infoView()) {
        Rect panel = info->frame();
        // Text ending at 190 needs 190 + 24 = 214 points; text ending at 150 would need 174 and
        // gets the minimum of 200. The same line shrinks the panel again when a shorter tip
        // follows a long one.
        const double wanted = std::max(kToastPanelHeight, std::ceil(textBottom + kPanelBottomMargin));
        if (wanted != panel.height()) {
            // Growing from 200 to 214 moves the top up by 7, so the centre stays where it was.
            panel.origin.y -= (wanted - panel.height()) / 2;
            panel.size.height = wanted;
            info->setFrame(panel);
        }
    }
}

// In seconds; it applies to every toast that goes through makeToast().
double CloudToast::getDefaultToastDuration() { return 2.0; }

std::shared_ptr<View> CloudToast::widestColumn(const std::shared_ptr<View>& frame) {
    return platform::ui::ToastOverlay::widestColumn(frame);
}

void CloudToast::makeOKToast(const std::shared_ptr<View>& view, const std::string& tip) {
    makeTypedToast(view, tip, {}, Toast::ToastTypeSuccess);
}

void CloudToast::makeFailToast(const std::shared_ptr<View>& view, const std::string& tip) {
    makeTypedToast(view, tip, {}, Toast::ToastTypeFail);
}

void CloudToast::makeWarningToast(const std::shared_ptr<View>& view, const std::string& tip) {
    makeTypedToast(view, tip, {}, Toast::ToastTypeWarning);
}

// The caller chooses the picture; the tip gets the same blue as a success toast.
void CloudToast::makeStateToast(const std::shared_ptr<View>& view, const std::string& tip,
                                const std::string& iconName) {
    makeToast(view, Toast::initWithIconName(iconName, tip, Color::rgb(59, 143, 229)));
}

void CloudToast::makeOKToastSubMessage(const std::shared_ptr<View>& view, const std::string& tip,
                                       const std::string& detail) {
    makeTypedToast(view, tip, detail, Toast::ToastTypeSuccess);
}

void CloudToast::makeFailToastSubMessage(const std::shared_ptr<View>& view, const std::string& tip,
                                         const std::string& detail) {
    makeTypedToast(view, tip, detail, Toast::ToastTypeFail);
}

void CloudToast::makeWarningToastSubMessage(const std::shared_ptr<View>& view, const std::string& tip,
                                            const std::string& detail) {
    makeTypedToast(view, tip, detail, Toast::ToastTypeWarning);
}

void CloudToast::makeStateToastSubMessageWithIconName(const std::shared_ptr<View>& view, const std::string& tip,
                                                      const std::string& detail, const std::string& iconName) {
    // With a detail line the tip is nearly black, unlike the blue of makeStateToast().
    makeToast(view, Toast::initWithIconName(iconName, tip, Color::rgb(10, 10, 10), detail));
}

void CloudToast::makeOKToastDuration(const std::shared_ptr<View>& view, const std::string& tip, double seconds) {
    // Goes past makeToast(), which would put the default duration in place of the caller's.
    makeToastDuration(view, Toast::initWithTips(tip, Toast::ToastTypeSuccess), seconds);
}

void CloudToast::makeToast(const std::shared_ptr<View>& view, const std::shared_ptr<Toast>& toast) {
    makeToastDuration(view, toast, getDefaultToastDuration());
}

void CloudToast::makeToastDuration(const std::shared_ptr<View>& view, const std::shared_ptr<Toast>& toast,
                                   double seconds) {
    // Returns before the manager is touched, so a call without a view or toast leaves the current
    // toast on screen.
    if (!view || !toast) return;
    // Over a tablet's window the toast covers the column it stands in, not the whole window.
    const auto shown = toast->view();
    shown->setFrame(platform::ui::ToastOverlay::areaFor(*view));
    // The manager takes the previous toast off the screen in this call, so it has to come before
    // the new one is shown.
    PopViewManager::instance().setCurrentPopToast(shown);
    platform::ui::ToastOverlay::showToast(view, shown, seconds, "center");
}
