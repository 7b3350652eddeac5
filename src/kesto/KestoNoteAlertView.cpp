/*
 * Shows a card with a picture, two lines of text and a button over a dimmed first window. The
 * constructor builds the whole card, so the setters can fill it before show() adds the alert to
 * the window and fades it in. Frames come later, from layout in the parent, which scales the card
 * to the screen and redraws the disc behind the picture. The button leads to dismiss(), which
 * fades out and takes the alert apart, so each message needs a new alert.
 */
#include "kesto/KestoNoteAlertView.h"

#include <algorithm>

#include "kesto/KestoUEDConfig.h"
#include "platform/graphics/font.h"
#include "platform/graphics/path.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer_types.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

const Color kBlue = Color::rgb(59, 143, 229);

}  // namespace

std::shared_ptr<KestoNoteAlertView> KestoNoteAlertView::showWithMainText(const std::string& mainText,
                                                                         const std::string& subText) {
    return showWithImage(platform::Image::named(KestoUEDConfig::instanceConfig().KestoNoteAlertViewMiddleImageName()),
                         mainText, subText);
}

std::shared_ptr<KestoNoteAlertView> KestoNoteAlertView::showWithImage(platform::Image image,
                                                                      const std::string& mainText,
                                                                      const std::string& subText) {
    auto alert = std::make_shared<KestoNoteAlertView>();
    alert->setNoteImage(std::move(image));
    alert->setMainText(mainText);
    alert->setSubText(subText);
    alert->show();
    // The alert is returned even when there was no window to show it in.
    return alert;
}

KestoNoteAlertView::KestoNoteAlertView() { addSubview(containerView()); }

// Builds the card on the first call and returns the same one afterwards; the constructor makes
// that call, and the setters rely on the labels and picture view created here.
const std::shared_ptr<View>& KestoNoteAlertView::containerView() {
    if (containerView_) return containerView_;
    containerView_ = std::make_shared<View>();
    containerView_->layer()->setCornerRadius(4);
    containerView_->setBackgroundColor(Color::white());

    noteImageView_ = std::make_shared<platform::ui::ImageView>();
    addDisc();
    containerView_->addSubview(noteImageView_);

    mainTextLabel_ = std::make_shared<platform::ui::Label>();
    subTextLabel_ = std::make_shared<platform::ui::Label>();
    for (const auto& label : {mainTextLabel_, subTextLabel_}) {
        label->setFont(platform::Font::system(14));
        label->setTextColor(Color::rgb(136, 136, 136));
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setNumberOfLines(1);
        containerView_->addSubview(label);
    }

    dismissBtn_ = std::make_shared<platform::ui::Button>();
    dismissBtn_->layer()->setCornerRadius(4);
    dismissBtn_->setTitle("确定");
    dismissBtn_->setBackgroundColor(kBlue);
    dismissBtn_->setTitleColor(Color::white());
    dismissBtn_->titleLabel()->setFont(platform::Font::system(17));
    // Captures a plain pointer because the alert owns the button; a shared one would make the
    // alert keep itself alive.
    dismissBtn_->addAction("onDismiss", platform::ui::ControlEvents::TouchUpInside,
                           [this](platform::ui::Control&, const platform::ui::Event*) { dismiss(); });
    containerView_->addSubview(dismissBtn_);
    return containerView_;
}

// The path is fixed to the bounds it was made from, so the disc is replaced whenever the picture
// is laid out. The old one must go first, or the 10% fills would pile up and darken.
void KestoNoteAlertView::addDisc() {
    if (imageShapeLayer_) imageShapeLayer_->removeFromSuperlayer();
    imageShapeLayer_ = std::make_shared<platform::ui::ShapeLayer>();
    const Rect bounds = noteImageView_->bounds();
    imageShapeLayer_->setFrame(bounds);
    imageShapeLayer_->setBackgroundColor(Color::clear());
    imageShapeLayer_->setFillColor(kBlue.withAlpha(0.1));
    imageShapeLayer_->setPath(platform::Path::ellipse(bounds));
    noteImageView_->layer()->addSublayer(imageShapeLayer_);
}

void KestoNoteAlertView::setNoteImage(platform::Image image) { noteImageView_->setImage(std::move(image)); }

void KestoNoteAlertView::setMainText(const std::string& text) { mainTextLabel_->setText(text); }

void KestoNoteAlertView::setSubText(const std::string& text) { subTextLabel_->setText(text); }

void KestoNoteAlertView::layoutSubviews() { updateFrameWithParentView(superview()); }

void KestoNoteAlertView::updateFrameWithParentView(const std::shared_ptr<View>& parent) {
    if (!parent) return;
    const Rect screen = platform::ui::Screen::main().bounds();
    // A parent wider than the screen's reported width means the two sides are swapped: with a
    // screen of 375 × 667 and a parent 667 wide, the alert becomes 667 × 375.
    const double width = parent->frame().width() > screen.width() ? screen.height() : screen.width();
    const double height = width == screen.width() ? screen.height() : screen.width();
    setFrame({0, 0, width, height});

    // Sizes are drawn for a short side of 375: 320 gives about 0.85, while 768 would give 2.05 and
    // is held at 1.15.
    const double c = std::min(std::min(width, height) / 375, 1.15);
    const double cardWidth = 270 * c;
    // The card's centre aims at 40% of the height: at 667 high and scale 1, y is 108.8. At 375
    // high it would be -8, so the card is centred instead, at 29.5.
    double y = 0.4 * height - 158 * c;
    if (y < 0) y = 0.5 * height - 158 * c;
    containerView_->setFrame({(width - cardWidth) / 2, y, cardWidth, 316 * c});

    noteImageView_->setFrame({(cardWidth - 160 * c) / 2, 30 * c, 160 * c, 160 * c});
    addDisc();
    const Rect picture = noteImageView_->frame();
    // The text heights stay at 15 unscaled, as the font size is fixed too. At scale 1 the picture
    // ends at 190, the texts at 220 and 243, and the button at 302 of 316.
    mainTextLabel_->setFrame({picture.minX(), picture.maxY() + 15 * c, 160 * c, 15});
    subTextLabel_->setFrame({picture.minX(), mainTextLabel_->frame().maxY() + 8 * c, 160 * c, 15});
    dismissBtn_->setFrame({(cardWidth - 240 * c) / 2, subTextLabel_->frame().maxY() + 15 * c, 240 * c, 44 * c});
}

void KestoNoteAlertView::show() {
    const auto windows = platform::ui::Application::instance().windows();
    if (windows.empty()) return;
    windows.front()->addSubview(std::static_pointer_cast<View>(shared_from_this()));
    // The starting state must be set before the animation, which runs from here to full size. The
    // layer's opacity also applies to the background, so the window is dimmed by 0.8 × 0.8 = 0.64.
    layer()->setOpacity(0);
    containerView_->setTransform(platform::AffineTransform::scale(0.5, 0.5));
    View::animate(0.2, [this] {
        setBackgroundColor(Color::black().withAlpha(0.8));
        layer()->setOpacity(0.8);
        containerView_->setTransform(platform::AffineTransform::identity());
    });
}

void KestoNoteAlertView::dismiss() {
    layer()->setOpacity(0.8);
    // Held by the completion below, so the alert lives until the fade has ended and the views are
    // removed.
    const auto self = std::static_pointer_cast<KestoNoteAlertView>(shared_from_this());
    View::animate(
        0.25, 0, platform::ui::AnimationOptions::CurveEaseOut,
        [this] {
            setBackgroundColor(Color::black().withAlpha(0));
            layer()->setOpacity(0);
        },
        [self](bool) {
            // A copy of the list, since removing a view changes the original. The card is removed
            // as well and only the constructor adds it, so showing this alert again would bring up
            // the dimming alone.
            const auto subviews = self->subviews();
            for (const auto& subview : subviews) subview->removeFromSuperview();
            self->removeFromSuperview();
        });
}
