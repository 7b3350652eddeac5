/*
 * Keeps one bar for the whole process and reconfigures it for each announcement. The make
 * functions fill in images, text and y and unhide it; addToParentView() then takes the width, lays
 * out the children and attaches the bar. Both layout functions read announcementWidth_ and
 * verticalOffset_, so these must be set before a layout runs. While the bar is attached,
 * layoutSubviews() repeats the fit to the parent; onDismiss() detaches it and resets width, offset
 * and opacity for the next use.
 */
#include "kesto/KestoAnnouncement.h"

#include "kesto/KestoUEDConfig.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

using platform::Color;
using platform::Rect;
using platform::ui::Screen;

namespace {

// Width the text cannot use beside a picture: it starts at 64 and ends 28 before the right edge, 5
// short of the close button. At a bar width of 320 the text is 228 wide, from 64 to 292.
constexpr double kMargins = 92;   // 6 + 48 + 10 + 18 + 5 + 5
const Color kPictureBackground = Color::white(0.83);

}  // namespace

KestoAnnouncement::KestoAnnouncement()
    : leftIconView_(std::make_shared<platform::ui::ImageView>()),
      centerText_(std::make_shared<platform::ui::Label>()),
      rightCloseButton_(std::make_shared<platform::ui::Button>()) {
    announcementWidth_ = Screen::main().bounds().width();
    setBackgroundColor(Color::black().withAlpha(0.5));
    centerText_->setNumberOfLines(2);
    centerText_->setTextColor(Color::white());
    centerText_->setFont(platform::Font::named(KestoUEDConfig::instanceConfig().KestofontName(), 16));
    centerText_->setTextAlignment(platform::TextAlignment::Left);
    rightCloseButton_->addAction("onDismiss:", platform::ui::ControlEvents::TouchUpInside,
                                 [this](platform::ui::Control&, const platform::ui::Event*) { onDismiss(); });
    addSubview(leftIconView_);
    addSubview(centerText_);
    addSubview(rightCloseButton_);
    updateFrame();
}

KestoAnnouncement::~KestoAnnouncement() = default;

std::shared_ptr<KestoAnnouncement> KestoAnnouncement::shareAnnouncement() {
    // Built on first use and never freed, so the bar is not destroyed among other statics at exit.
    static const auto* shared = new std::shared_ptr<KestoAnnouncement>(std::make_shared<KestoAnnouncement>());
    return *shared;
}

std::shared_ptr<KestoAnnouncement> KestoAnnouncement::makeAnnouncementWithImage(const platform::Image& image,
                                                                                const platform::Image& closeButtonImage,
                                                                                const std::string& centerText,
                                                                                double verticalPosition) {
    auto bar = shareAnnouncement();
    bar->setCloseButtonImage(closeButtonImage);
    bar->setLeftImageView(image);
    bar->setCenterTextContent(centerText);
    // The shared bar still has the y of its last use, so it is written on each call, 0 included.
    bar->setVerticalPosition(verticalPosition);
    bar->setHidden(false);
    return bar;
}

std::shared_ptr<KestoAnnouncement> KestoAnnouncement::makeAnnouncementWithImage(const platform::Image& image,
                                                                                const std::string& centerText,
                                                                                double verticalPosition) {
    const auto close = platform::Image::named(KestoUEDConfig::instanceConfig().KestoAnnouncementCloseImageName());
    return makeAnnouncementWithImage(image, close, centerText, verticalPosition);
}

std::shared_ptr<KestoAnnouncement> KestoAnnouncement::addAnnouncementWithImage(const platform::Image& image,
                                                                               const std::string& centerText,
                                                                               double verticalPosition,
                                                                               platform::ui::View& parentView) {
    auto bar = makeAnnouncementWithImage(image, centerText, verticalPosition);
    bar->addToParentView(parentView);
    return bar;
}

void KestoAnnouncement::addToParentView(platform::ui::View& parent) {
    // A parent 92 wide or less would leave no room for text, so the previous width stays; one 93
    // wide is taken and leaves the text 1.
    if (parent.frame().width() - kMargins > 0) announcementWidth_ = parent.frame().width();
    updateFrameShowImage(showImage_);
    // layoutSubviews() comes through here with the current parent, so a bar already in place is
    // brought to the front and not added again.
    if (superview().get() == &parent)
        parent.bringSubviewToFront(this);
    else
        parent.addSubview(std::static_pointer_cast<View>(shared_from_this()));
}

void KestoAnnouncement::onDismiss() {
    // The completion runs after the fade, so it holds the bar weakly and does nothing if the bar
    // is gone by then.
    const std::weak_ptr<KestoAnnouncement> weakSelf = std::static_pointer_cast<KestoAnnouncement>(shared_from_this());
    View::animate(kFadeDuration, [this] { setAlpha(0); }, [weakSelf](bool) {
        const auto self = weakSelf.lock();
        if (!self) return;
        self->announcementWidth_ = Screen::main().bounds().width();
        self->verticalOffset_ = 0;
        self->removeFromSuperview();
        // Restored only once the bar has left its parent, as it would flash up otherwise; without
        // this the next show would be transparent. showImage_ is not reset and carries over.
        self->setAlpha(1);
    });
}

void KestoAnnouncement::setCloseButtonImage(const platform::Image& image) { rightCloseButton_->setImage(image); }

void KestoAnnouncement::setLeftImageView(const platform::Image& image) { leftIconView_->setImage(image); }

void KestoAnnouncement::setCenterTextContent(const std::string& text) { centerText_->setText(text); }

void KestoAnnouncement::setCenterTextHaveLeftImage(const std::string& text) {
    centerText_->setText(text);
    showImage_ = true;
    updateFrameShowImage(true);
}

void KestoAnnouncement::setCenterTextNoLeftImage(const std::string& text) {
    centerText_->setText(text);
    showImage_ = false;
    updateFrameShowImage(false);
}

void KestoAnnouncement::setVerticalPosition(double y) {
    // Stored besides moving the frame, since both layout functions rebuild the frame from it.
    verticalOffset_ = y;
    Rect f = frame();
    f.origin.y = y;
    setFrame(f);
}

void KestoAnnouncement::updateFrame() {
    const double w = announcementWidth_;
    setFrame({0, verticalOffset_, w, kHeight});
    leftIconView_->setFrame({6, 5, 48, 48});
    leftIconView_->layer()->setCornerRadius(2);
    leftIconView_->setClipsToBounds(true);
    leftIconView_->setBackgroundColor(kPictureBackground);
    centerText_->setFrame({64, 6, w - kMargins, 48});
    rightCloseButton_->setFrame({w - 23, 5, 18, 18});
}

void KestoAnnouncement::updateFrameShowImage(bool showImage) {
    const double w = announcementWidth_;
    setFrame({0, verticalOffset_, w, kHeight});
    leftIconView_->setFrame({6, 6, 48, 48});
    leftIconView_->setHidden(!showImage);
    rightCloseButton_->setFrame({w - 23, 5, 28, 28});
    // The insets take 10 off the width and the height, so the image keeps an 18 square inside a 28
    // square touch area.
    rightCloseButton_->setImageEdgeInsets({0, 0, 10, 10});
    // Without a picture the text has equal margins of 28: at width 320 it runs from 28 to 292,
    // clear of the close button at 297.
    centerText_->setFrame(showImage ? Rect{64, 6, w - kMargins, 48} : Rect{28, 0, w - 56, 24});
}

void KestoAnnouncement::layoutSubviews() {
    if (const auto parent = superview()) addToParentView(*parent);
}
