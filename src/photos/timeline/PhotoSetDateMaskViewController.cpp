/*
 * Shows a date picker panel and passes the confirmed date to a delegate. The view tree is built in
 * code and registered under the name the constructor gives its base; building it also fills the
 * outlets and connects the controls. viewDidLoad then sets up the picker and the borders, so it
 * relies on those outlets. The caller owns the panel and keeps it between showings, while the
 * panel holds its delegate weakly and does nothing on confirm once that is gone.
 */
#include "photos/timeline/PhotoSetDateMaskViewController.h"

#include "platform/foundation/date.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/layer.h"
#include "platform/ui/nib.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(PhotoSetDateMaskViewController, "PhotoSetDateMaskViewController", "MaskLayerInfoViewController");

using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::View;

namespace {

std::shared_ptr<Button> setDatePanelButton(const std::string& title, const Rect& frame) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(platform::Color::rgb(59, 143, 229));
    return button;
}

// A 320 × 260 panel: the two buttons above the picker.
platform::ui::Nib::Objects buildPhotoSetDatePanel(const std::shared_ptr<platform::Object>& owner) {
    using Panel = PhotoSetDateMaskViewController;
    // The root is what the builder returns as the top object; the mask and the panel are handed to
    // the controller separately below.
    const auto [root, mask, panel] = Panel::makeCentredLayerViews(platform::Color::black(), 0.4,
                                                                  {Panel::kPanelWidth, Panel::kPanelHeight});
    auto content = std::make_shared<View>(Rect(0, 0, Panel::kPanelWidth, Panel::kPanelHeight));
    content->setBackgroundColor(platform::Color::white());
    content->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto cancel = setDatePanelButton("取消", Rect(10, 6, 60, 32));
    // Mirrors the cancel button: x is 320 - 70 = 250 and the width 60, which leaves the same
    // margin of 10 at the right edge. The flexible left margin keeps that distance when the
    // content gets wider.
    auto confirm = setDatePanelButton("确定", Rect(Panel::kPanelWidth - 70, 6, 60, 32));
    confirm->setAutoresizingMask(View::FlexibleLeftMargin);
    // Sits against the bottom edge. The buttons end at 6 + 32 = 38, so the picker has 260 - 38 =
    // 222 of height before it would reach them.
    auto picker = std::make_shared<platform::ui::DatePicker>(
        Rect(0, Panel::kPanelHeight - platform::ui::DatePicker::kHeight, Panel::kPanelWidth, platform::ui::DatePicker::kHeight));
    picker->setAutoresizingMask(View::FlexibleWidth);
    content->addSubview(cancel);
    content->addSubview(confirm);
    content->addSubview(picker);
    panel->addSubview(content);
    // With an owner of another type the views are still returned, but no outlet is set and no
    // action connected.
    if (const auto self = std::dynamic_pointer_cast<Panel>(owner)) {
        self->setMaskView(mask);
        self->setInfoView(panel);
        self->contentView = content;
        self->datePicker = picker;
        self->cancelBtn = cancel;
        self->confirmBtn = confirm;
        // The controller owns the controls through its outlets and the controls own these
        // callbacks. A strong capture would close that circle and keep the controller from being
        // freed.
        const std::weak_ptr<Panel> weak = self;
        cancel->addAction("cancel_Click:", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
            if (const auto target = weak.lock()) target->cancel_Click();
        });
        confirm->addAction("confirm_Click:", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
            if (const auto target = weak.lock()) target->confirm_Click();
        });
        // The sender arrives as a plain Control; the pointer cast gives null instead of throwing
        // when it is not a date picker.
        picker->addAction("selectDate:", ControlEvents::ValueChanged, [weak](platform::ui::Control& sender, auto*) {
            const auto target = weak.lock();
            if (const auto* chosen = dynamic_cast<const platform::ui::DatePicker*>(&sender); target && chosen)
                target->selectDate(*chosen);
        });
    }
    return platform::ui::Nib::Objects{root};
}

// This name has to match the one passed to the base in the constructor, or the panel would not
// find its views.
CV_REGISTER_NIB("PhotoSetDateMaskViewController", buildPhotoSetDatePanel);

}  // namespace

PhotoSetDateMaskViewController::PhotoSetDateMaskViewController()
    : MaskLayerInfoViewController("PhotoSetDateMaskViewController") {}

std::shared_ptr<PhotoSetDateMaskViewController> PhotoSetDateMaskViewController::initPhotoSetDateMaskView() {
    return std::make_shared<PhotoSetDateMaskViewController>();
}

// The maker creates a new panel on each call, unlike showSetDateView, which reuses the caller's.
// The result is converted to the base pointer explicitly because the lambda's return type is
// deduced from it.
void PhotoSetDateMaskViewController::install() {
    installPhotoSetDatePanelMaker([](const std::shared_ptr<PhotoSetDateMaskViewDelegate>& delegate) {
        auto panel = initPhotoSetDateMaskView();
        panel->setDelegate(delegate);
        return std::shared_ptr<MaskLayerInfoViewController>(std::move(panel));
    });
}

void PhotoSetDateMaskViewController::showSetDateView(std::shared_ptr<PhotoSetDateMaskViewController>& panel,
                                                     const std::shared_ptr<PhotoSetDateMaskViewDelegate>& delegate) {
    // The delegate is set only when the panel is made; one passed later with an existing panel is
    // ignored.
    if (!panel) {
        panel = initPhotoSetDateMaskView();
        panel->setDelegate(delegate);
    }
    // isViewLoaded is asked first because view() would load the view just to find out that it
    // isn't shown.
    if (panel->isViewLoaded() && panel->view()->superview()) {
        panel->dismissWithAnimate(true);
        return;
    }
    const auto window = Util::mainWindow();
    if (!window) return;
    // Called for its effect: loading the view sets the info view, whose size is read next.
    panel->view();
    const Rect bounds = window->bounds();
    const platform::Size size = panel->getInfoViewOriSize();
    // Centred across and flush with the bottom: a 320 × 260 panel in a 375 × 667 window lands at x
    // = 27.5, y = 407.
    const Rect info{{(bounds.width() - size.width) / 2, bounds.height() - size.height}, size};
    panel->pushInViewTransition(window, bounds, info, EdgeBottom);
}

void PhotoSetDateMaskViewController::viewDidLoad() {
    callSuper(typeid(MaskLayerInfoViewController), "viewDidLoad", [&] { MaskLayerInfoViewController::viewDidLoad(); });
    if (datePicker) {
        // One reading of the clock serves as both the latest date and the starting one, so the
        // start can't fall past the limit. This runs when the view loads, not on each showing, so
        // a reopened panel keeps the date it had.
        const platform::Date now = platform::currentDate();
        datePicker->setDatePickerMode(platform::ui::DatePickerMode::Date);
        datePicker->setMinimumDate(platform::Date{0});
        datePicker->setMaximumDate(now);
        datePicker->setDate(now);
        datePicker->setLocale("zh_CN");
    }
    if (contentView) {
        contentView->setClipsToBounds(true);
        // One hundredth of the width: 3.2 for a content view 320 wide, and 0.6 for the cancel
        // button at 60.
        contentView->layer()->setCornerRadius(0.01 * contentView->frame().width());
        contentView->layer()->setBorderColor(platform::Color{0.851, 0.851, 0.851, 1});
        contentView->layer()->setBorderWidth(1);
    }
    if (cancelBtn) {
        cancelBtn->setClipsToBounds(true);
        cancelBtn->layer()->setCornerRadius(0.01 * cancelBtn->frame().width());
    }
}

// Reads the date from the picker itself, so confirming works even if the user never moved it.
void PhotoSetDateMaskViewController::confirm_Click() {
    if (!datePicker) return;
    if (const auto target = delegate()) target->setPhotoDate(datePicker->date());
}

void PhotoSetDateMaskViewController::cancel_Click() { dismissWithAnimate(true); }

// The panel's own picker already holds the date, so nothing is copied for it; only a different
// sender's date is carried over.
void PhotoSetDateMaskViewController::selectDate(const platform::ui::DatePicker& sender) {
    if (datePicker && datePicker.get() != &sender) datePicker->setDate(sender.date());
}
