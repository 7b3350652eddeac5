/*
 * Shows a clickable title with an arrow that turns when the title is selected or deselected, and
 * narrows itself to fit the text. A click tells the delegate the new state, flips the stored state
 * and starts the arrow animation, whose start callback swaps the arrow picture and whose stop
 * callback removes the animation. Fitting needs the original widths, which the first layout
 * records; a title set earlier is fitted then. The view must be owned by a shared_ptr, because the
 * animation's delegate is made from shared_from_this.
 */
#include "UI/CommonUI/controls/TitleView.h"

#include <numbers>

#include "CmnLib/UIUtil.h"
#include "UI/CommonUI/widgets/AnimationRelay.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"

using platform::Color;
using platform::Rect;
using namespace platform::ui;

namespace {

std::shared_ptr<Label> titleLabel(const Rect& frame) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::boldSystem(17));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(Color::black());
    label->setBackgroundColor(Color::clear());
    return label;
}

}  // namespace

// The title, the arrow at its right, the covering button and the plain title.
CV_REGISTER_NIB("TitleView", [](const std::shared_ptr<platform::Object>&) {
    auto view = std::make_shared<TitleView>(Rect(0, 0, 160, 44));
    view->setBackgroundColor(Color::clear());
    // The labels follow the view's width as it fits the title, so the arrow stays right of the text.
    view->titleLable = titleLabel({0, 0, 140, 44});
    view->titleLable->setAutoresizingMask(View::FlexibleWidth);
    view->addSubview(view->titleLable);
    view->titleLabel2 = titleLabel({0, 0, 160, 44});
    view->titleLabel2->setAutoresizingMask(View::FlexibleWidth);
    view->titleLabel2->setHidden(true);
    view->addSubview(view->titleLabel2);
    view->arwImgView = std::make_shared<ImageView>(Rect(144, 18, 12, 7));
    view->arwImgView->setImage(platform::Image::named("sort_downBlack.png"));
    view->arwImgView->setAutoresizingMask(View::FlexibleLeftMargin);
    view->addSubview(view->arwImgView);
    // Added last, so it lies above the labels and the arrow and takes touches over the whole view.
    view->titleBtn = std::make_shared<Button>(ButtonType::Custom, Rect(0, 0, 160, 44));
    view->titleBtn->setAutoresizingMask(View::FlexibleWidth);
    const std::weak_ptr<TitleView> weak = view;
    view->titleBtn->addAction("clickTitleBtn:", ControlEvents::TouchUpInside, [weak](Control&, const Event*) {
        if (const auto self = weak.lock()) self->clickTitleBtn();
    });
    view->addSubview(view->titleBtn);
    return Nib::Objects{view};
});

TitleView::~TitleView() = default;

std::shared_ptr<TitleView> TitleView::fromNib() { return Nib::instantiate<TitleView>("TitleView"); }

// Both labels get the text because setUserInteractionEnabled decides which of them is visible.
void TitleView::setTitle(const std::string& title) {
    adjustForTitle(title);
    if (titleLable) titleLable->setText(title);
    if (titleLabel2) titleLabel2->setText(title);
}

void TitleView::clickTitleBtn() {
    bAnimation_ = true;
    // The delegate is told the coming state while bSelected_ still has the old one: a click on an
    // unselected title sends true.
    if (const auto delegate = viewDelegate_.lock()) delegate->titleClick(!bSelected_);
    bSelected_ = !bSelected_;
    showAnimation(bSelected_, bSelected_);
}

// Records the state, but animates only if a click has set bAnimation_ since the last animated
// call; that call uses the flag up. The second argument is ignored.
void TitleView::setSelectState(bool selected, bool) {
    bSelected_ = selected;
    if (!bAnimation_) return;
    bAnimation_ = false;
    showAnimation(selected, selected);
}

// Picks the turn from both flags. The click and setSelectState pass the state twice, so selecting
// turns the arrow from 45 degrees to 0 and deselecting from 0 to 45.
void TitleView::showAnimation(bool selected, bool showBtn) {
    if (!arwImgView) return;
    constexpr double quarter = std::numbers::pi / 4;
    double from = 0, to = 0;
    if (selected && showBtn) from = quarter;
    else if (selected) to = -quarter;
    else if (showBtn) from = -quarter;
    else to = quarter;
    auto rotation = std::make_shared<BasicAnimation>("transform.rotation.z");
    rotation->fromValue = from;
    rotation->toValue = to;
    rotation->duration = kArrowDuration;
    rotation->timingFunction = TimingFunction::linear();
    auto group = std::make_shared<AnimationGroup>();
    group->animations = {rotation};
    group->duration = kArrowDuration;
    // The finished animation must stay on the layer, since animationDidStop looks it up by its key
    // before removing it.
    group->removedOnCompletion = false;
    group->autoreverses = false;
    group->setDelegate(std::make_shared<AnimationRelay<TitleView>>(
        std::static_pointer_cast<TitleView>(shared_from_this())));
    arwImgView->layer()->addAnimation(group, kAnimationKey);
}

void TitleView::animationDidStart(const std::shared_ptr<Animation>& animation) {
    // A new animation under the same key replaces the old one. Comparing with the current one
    // stops a late callback of the old from acting on the new.
    if (!arwImgView || animation != arwImgView->layer()->animationForKey(kAnimationKey)) return;
    arwImgView->setImage(platform::Image::named(bSelected_ ? "sort_upBlack.png" : "sort_downBlack.png"));
}

void TitleView::animationDidStop(const std::shared_ptr<Animation>& animation, bool) {
    if (!arwImgView || animation != arwImgView->layer()->animationForKey(kAnimationKey)) return;
    arwImgView->layer()->removeAnimationForKey(kAnimationKey);
}

// Works from the original widths, so repeated titles do not add up. With 160 for the view and 140
// for the label, a text of 90 gives 160 - (140 - 90) = 110, while a text of 200 leaves the full
// 160.
void TitleView::adjustForTitle(const std::string& title) {
    if (!(oriWidth_ > 0) || !(oriLableWidth_ > 0)) return;
    const double textWidth = sizeForIOS7WithFont(title, titleLable ? titleLable->font() : platform::Font::boldSystem(17),
                                                 {9999, 9999})
                                 .width;
    double width = oriWidth_;
    if (textWidth < oriLableWidth_) width -= oriLableWidth_ - textWidth;
    const platform::Point oldCenter = center();
    const Rect f = frame();
    setFrame({f.x(), f.y(), width, f.height()});
    // The new frame kept the left edge, so the centre is put back to narrow the view evenly on
    // both sides.
    setCenter(oldCenter);
}

// When disabled, the view shows only the plain title, which needs no room for an arrow.
void TitleView::setUserInteractionEnabled(bool enabled) {
    View::setUserInteractionEnabled(enabled);
    if (arwImgView) arwImgView->setHidden(!enabled);
    if (titleLable) titleLable->setHidden(!enabled);
    if (titleLabel2) titleLabel2->setHidden(enabled);
}

void TitleView::layoutSubviews() {
    View::layoutSubviews();
    bool taken = false;
    // A width of 0 means not yet recorded, so a layout pass at zero width is simply followed by
    // another try. Fitting runs only when something was recorded, so later passes leave the frame
    // alone.
    if (oriWidth_ == 0) {
        oriWidth_ = frame().width();
        taken = true;
    }
    if (titleLable && oriLableWidth_ == 0) {
        oriLableWidth_ = titleLable->frame().width();
        taken = true;
    }
    if (taken) adjustForTitle(titleLable ? titleLable->text() : std::string());
}
