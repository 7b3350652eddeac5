/*
 * Shows photos as a pile of cards that the user drags away in four directions, and can pull a new
 * card in from the left edge. The data source supplies the photos, and stackViews_ holds the cards
 * front to back, so index 0 is the top card and an index also fixes a card's size and height in
 * the pile. handlePanGesture drives everything: it moves the top card or the incoming one, and on
 * release removes, returns or adds a card. The delegate hears of removals and additions, and cards
 * are reused once the pile is full. Tapping a card opens a photo browser over the window, fed by
 * the same photos.
 */
#include "backup/screens/ImageStackView.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <utility>

#include "CmnLib/UIUtil.h"
#include "platform/device/device.h"
#include "platform/device/photo_library.h"
#include "platform/graphics/context.h"
#include "platform/graphics/font.h"
#include "platform/kits/photo_browser_photo.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "storage/Util.h"
#include "viewers/SimplePhotoBrowser.h"

CV_REGISTER_CLASS(StackImage, "StackImage", "NSObject");
CV_REGISTER_CLASS(StackView, "StackView", "UIControl");
CV_REGISTER_CLASS(ImageStackView, "ImageStackView", "UIView");

using platform::Point;
using platform::Rect;
using platform::Size;
using platform::ui::View;

namespace {

// Flexible margins with a fixed size: a card keeps its dimensions and its relative place when the
// parent is resized.
constexpr unsigned kStackFlexibleMargins =
    View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin | View::FlexibleBottomMargin;
constexpr unsigned kStackFlexibleAll = kStackFlexibleMargins | View::FlexibleWidth | View::FlexibleHeight;

// Both pointers refer to string literals, so nothing here is owned or freed.
struct StackPrompt {
    const char* imageName;
    const char* title;
};

// The prompt of a move direction; none for other values.
std::optional<StackPrompt> stackPromptFor(std::int64_t direction, bool segmentOne) {
    switch (direction) {
        // The left title is the one text that depends on the segment; outside segment one it
        // matches the right title.
        case ImageStackView::Left: return StackPrompt{"waitBackground", segmentOne ? "暂不备份" : "稍后处理"};
        case ImageStackView::Right: return StackPrompt{"waitBackground", "稍后处理"};
        case ImageStackView::Up: return StackPrompt{"backupBackground", "备份"};
        case ImageStackView::Down: return StackPrompt{"deleteBackground", "删除"};
        default: return std::nullopt;
    }
}

Point stackCentreOf(const Rect& r) { return {r.x() + r.width() / 2, r.y() + r.height() / 2}; }

// May return null when neither window exists, so callers have to check.
std::shared_ptr<platform::ui::Window> stackHostWindow() {
    if (auto window = Util::mainWindow()) return window;
    return platform::ui::Application::instance().keyWindow();
}

}  // namespace

// --- StackImage

std::shared_ptr<StackImage> StackImage::stackImageWithAsset(std::shared_ptr<const platform::Asset> asset) {
    auto stackImage = std::make_shared<StackImage>();
    stackImage->asset = std::move(asset);
    return stackImage;
}

std::shared_ptr<StackImage> StackImage::stackImageWithImage(platform::Image image) {
    auto stackImage = std::make_shared<StackImage>();
    stackImage->image = std::move(image);
    return stackImage;
}

// The picture is loaded right here, unlike an asset's, which is decoded when displayImage is first
// called.
std::shared_ptr<StackImage> StackImage::stackImageWithImageName(const std::string& name) {
    return stackImageWithImage(UIUtil::imageWithName(name));
}

// Makes the picture on the first call and keeps it. A ready image wins over the asset, which is
// consulted only when there is no image. The result may be an empty image.
const platform::Image& StackImage::displayImage() {
    if (displayMade_) return displayImage_;
    // Set before the work, so a failed decode is remembered too and is not tried again on each
    // call. It also means an image or asset assigned after the first call has no effect.
    displayMade_ = true;
    if (image) {
        displayImage_ = image;
    } else if (asset && asset->defaultRepresentation) {
        const auto& representation = *asset->defaultRepresentation;
        // Stills are decoded from their stored bytes. Videos and representations of size zero skip
        // this and use the full-screen picture below.
        if (asset->type != platform::Asset::Type::Video && representation.size > 0) {
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(representation.size));
            const std::size_t read = representation.getBytes(bytes, 0);
            // getBytes may deliver fewer bytes than asked for. Cutting the buffer to the count
            // read keeps the zero-filled tail out of the decoder.
            bytes.resize(read);
            if (!bytes.empty()) displayImage_ = platform::Image::decode(std::span<const std::uint8_t>(bytes));
        }
        // Reached with an empty image for videos, for empty or unread data and for bytes that did
        // not decode.
        if (!displayImage_) displayImage_ = representation.fullScreenImage();
    }
    return displayImage_;
}

// --- StackView

StackView::StackView(const Rect& frame) : Control(frame) {}

// The preview is a child of the host view, not of the card, so it would stay on screen after the
// card is gone.
StackView::~StackView() {
    if (previewLargeView) previewLargeView->removeFromSuperview();
}

void StackView::setUp() {
    layer()->setCornerRadius(5.0);
    setClipsToBounds(true);
    setAutoresizingMask(kStackFlexibleMargins);
}

// Decodes the picture at once if it has not been made yet, so the cost falls on the caller. A null
// image clears the card, which matters when a card is reused.
void StackView::setStackImage(std::shared_ptr<StackImage> image) {
    stackImage_ = std::move(image);
    normalImageView()->setImage(stackImage_ ? stackImage_->displayImage() : platform::Image{});
}

// Created on first use and added above whatever the card already contains. makeCard calls
// setStackImage before anything asks for the prompt, which keeps the photo beneath the prompt.
const std::shared_ptr<platform::ui::ImageView>& StackView::normalImageView() {
    if (!normalImageView_) {
        normalImageView_ = std::make_shared<platform::ui::ImageView>(bounds());
        normalImageView_->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
        normalImageView_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        addSubview(normalImageView_);
    }
    return normalImageView_;
}

// A clear layer the size of the card that carries the prompt picture and its title, so hiding this
// one view hides both.
const std::shared_ptr<View>& StackView::promptActionView() {
    if (!promptActionView_) {
        promptActionView_ = std::make_shared<View>(bounds());
        promptActionView_->setAutoresizingMask(kStackFlexibleAll);
        promptActionView_->setBackgroundColor(platform::Color::clear());
        promptActionView_->setUserInteractionEnabled(true);
        promptActionView_->setTag(kPromptTag);
        addSubview(promptActionView_);
        bringSubviewToFront(promptActionView_.get());
    }
    return promptActionView_;
}

// Half the card's width and height, centred: a 200 by 300 card gets a 100 by 150 picture centred
// on (100, 150). The place is worked out once, at creation.
const std::shared_ptr<platform::ui::ImageView>& StackView::showImageView() {
    if (!showImageView_) {
        const auto& prompt = promptActionView();
        showImageView_ = std::make_shared<platform::ui::ImageView>(Rect(0, 0, bounds().width() / 2, bounds().height() / 2));
        showImageView_->setBackgroundColor(platform::Color::clear());
        prompt->addSubview(showImageView_);
        showImageView_->setCenter(stackCentreOf(prompt->bounds()));
    }
    return showImageView_;
}

const std::shared_ptr<platform::ui::Label>& StackView::operatLab() {
    if (!operatLab_) {
        const auto& prompt = promptActionView();
        operatLab_ = std::make_shared<platform::ui::Label>(Rect(0, 0, 100, 21));
        operatLab_->setBackgroundColor(platform::Color::clear());
        operatLab_->setTextColor(platform::Color::white());
        operatLab_->setTextAlignment(platform::TextAlignment::Center);
        prompt->addSubview(operatLab_);
        operatLab_->setCenter(stackCentreOf(prompt->bounds()));
    }
    return operatLab_;
}

// Clears and hides both parts first, so a call with an empty name, an empty title or no opacity
// leaves no prompt from an earlier move. A card at full scale passes opacity 0 and so shows none.
void StackView::setShowImage(const std::string& imageName, double alpha, const std::string& title) {
    const auto& imageView = showImageView();
    const auto& label = operatLab();
    label->setText({});
    imageView->setHidden(true);
    label->setHidden(true);
    if (imageName.empty() || title.empty() || alpha <= 0) return;
    imageView->setHidden(false);
    label->setHidden(false);
    // The opacity is drawn into a new picture on each call, which happens at every step of a drag.
    imageView->setImage(imageByApplyingAlpha(alpha, UIUtil::imageWithName(imageName)));
    label->setText(title);
}

// Drawing at the screen's scale keeps the copy as sharp as the display allows. An empty image is
// returned as empty, since it has no size to make a context from.
platform::Image StackView::imageByApplyingAlpha(double alpha, const platform::Image& image) {
    if (!image) return {};
    const Size size = image.size();
    // The context's space already runs top-down, so the picture needs no flip to stand upright.
    platform::GraphicsContext context(size, platform::ui::Screen::main().scale());
    context.setBlendMode(platform::BlendMode::Multiply);
    context.setAlpha(alpha);
    context.drawImage(image, Rect(0, 0, size.width, size.height));
    return context.makeImage();
}

// Shows the card's photo large over the parent, or over the window when the parent is null; with
// neither, nothing happens. The mask, the photo and the close button are added in that order, so
// each lies above the one before. All start transparent, and the photo also grows from a tenth of
// its size.
void StackView::presentModalImageOnView(const std::shared_ptr<View>& parent) {
    std::shared_ptr<View> host = parent;
    if (!host) host = stackHostWindow();
    if (!host) return;
    modalView = host;
    previewLargeView = std::make_shared<View>(host->frame());
    previewLargeView->setAutoresizingMask(kStackFlexibleAll);
    previewLargeView->setBackgroundColor(platform::Color::clear());
    previewLargeView->setUserInteractionEnabled(true);
    host->addSubview(previewLargeView);
    const Rect inner = previewLargeView->bounds();
    previewBgMask = std::make_shared<View>(inner);
    previewBgMask->setBackgroundColor(platform::Color::black());
    previewBgMask->setAlpha(0);
    previewBgMask->setAutoresizingMask(kStackFlexibleAll);
    previewLargeView->addSubview(previewBgMask);
    largeImageView = std::make_shared<platform::ui::ImageView>(inner);
    largeImageView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    largeImageView->layer()->setMasksToBounds(true);
    largeImageView->setAlpha(0);
    largeImageView->setAutoresizingMask(kStackFlexibleAll);
    largeImageView->setTransform(platform::AffineTransform::scale(0.1, 0.1));
    if (stackImage_) largeImageView->setImage(stackImage_->displayImage());
    previewLargeView->addSubview(largeImageView);
    closeBtn = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(18, 20, 50, 50));
    const auto normal = UIUtil::imageWithName("signedInCloseNormal");
    // The button takes the size of its picture when there is one. Without it the text title is
    // used in the 50 by 50 frame given above.
    if (normal) {
        closeBtn->setImage(normal, platform::ui::ControlState::Normal);
        closeBtn->setImage(UIUtil::imageWithName("signedInClosePress"), platform::ui::ControlState::Highlighted);
        closeBtn->setFrame(Rect(14, 30, normal.size().width, normal.size().height));
        closeBtn->setAccessibilityLabel("关闭");
    } else {
        closeBtn->setTitle("关闭", platform::ui::ControlState::Normal);
        closeBtn->titleLabel()->setFont(platform::Font::system(15));
    }
    closeBtn->setAlpha(0);
    closeBtn->setAutoresizingMask(View::FlexibleRightMargin | View::FlexibleBottomMargin);
    // Needs a card already owned by a shared pointer. The close button is held by the card, so its
    // action keeps only a weak pointer to it.
    const std::weak_ptr<StackView> weak = std::static_pointer_cast<StackView>(shared_from_this());
    closeBtn->addAction("dismissModalImage", platform::ui::ControlEvents::TouchUpInside,
                        [weak](platform::ui::Control&, const platform::ui::Event*) {
                            if (const auto self = weak.lock()) self->dismissModalImage();
                        });
    previewLargeView->addSubview(closeBtn);
    View::animate(
        0.25,
        [this] {
            closeBtn->setAlpha(1);
            previewBgMask->setAlpha(0.85);
            largeImageView->setAlpha(1);
            largeImageView->setTransform(platform::AffineTransform::identity());
        },
        [weak](bool) {
            // The card itself stops taking touches while its preview is open; dismissModalImage
            // turns them on again.
            if (const auto self = weak.lock()) self->setUserInteractionEnabled(false);
        });
}

// Plays the opening backwards and takes the preview out of the host once the fade has ended. Does
// nothing if no preview was ever presented.
void StackView::dismissModalImage() {
    if (!previewLargeView) return;
    const std::weak_ptr<StackView> weak = std::static_pointer_cast<StackView>(shared_from_this());
    View::animate(
        0.25,
        [this] {
            if (previewBgMask) previewBgMask->setAlpha(0);
            if (largeImageView) {
                largeImageView->setAlpha(0);
                largeImageView->setTransform(platform::AffineTransform::scale(0.1, 0.1));
            }
        },
        [weak](bool) {
            const auto self = weak.lock();
            if (!self) return;
            if (self->previewLargeView) self->previewLargeView->removeFromSuperview();
            self->setUserInteractionEnabled(true);
        });
}

// --- ImageStackView

ImageStackView::ImageStackView(const Rect& frame, Size stackContainerSize)
    : View(frame), stackContainerSize_(stackContainerSize) {
    setAutoresizingMask(kStackFlexibleMargins);
}

// Construction takes two steps because setUp calls shared_from_this, which does not work until a
// shared pointer owns the view. Build stacks through here rather than by the constructor alone.
std::shared_ptr<ImageStackView> ImageStackView::make(const Rect& frame, Size stackContainerSize) {
    auto stack = std::make_shared<ImageStackView>(frame, stackContainerSize);
    stack->setUp();
    return stack;
}

void ImageStackView::setUp() {
    // A second call must not attach a second recognizer, which would handle every drag twice.
    if (panGesture) return;
    panGesture = std::make_shared<platform::ui::PanGestureRecognizer>();
    panGesture->setMaximumNumberOfTouches(1);
    const std::weak_ptr<ImageStackView> weak = std::static_pointer_cast<ImageStackView>(shared_from_this());
    panGesture->addAction([weak](platform::ui::GestureRecognizer& recognizer) {
        if (const auto self = weak.lock())
            self->handlePanGesture(static_cast<platform::ui::PanGestureRecognizer&>(recognizer));
    });
    // Makes the recognizer ask gestureRecognizerShouldBegin before a drag starts.
    panGesture->setDelegate(std::static_pointer_cast<ImageStackView>(shared_from_this()));
    addGestureRecognizer(panGesture);
}

// A size of zero by zero means none was given, and a square of 90 percent of the shorter side is
// used: bounds of 320 by 400 give 288 by 288. The result is kept, so later changes of the bounds
// do not alter it. While the bounds are still empty it stays zero and is worked out again next
// time.
Size ImageStackView::stackContainerSize() {
    if (stackContainerSize_.width == 0 && stackContainerSize_.height == 0) {
        const double side = 0.9 * std::min(bounds().width(), bounds().height());
        stackContainerSize_ = {side, side};
    }
    return stackContainerSize_;
}

// Asks the data source until it gives a positive count, then keeps that count. Without a source
// the stored value, zero or less, is returned, and reloadData treats it as no cards.
std::int64_t ImageStackView::maxCountOfStacks() {
    if (maxCountOfStacks_ <= 0)
        if (const auto source = dataSource()) maxCountOfStacks_ = source->numberOfStacksInImageStackView(*this);
    return maxCountOfStacks_;
}

// Takes cards that drop out of the list off the screen, but does not add new ones to the view; the
// caller must have inserted them.
void ImageStackView::setStackViews(std::vector<std::shared_ptr<StackView>> cards) {
    for (const auto& card : stackViews_)
        if (std::find(cards.begin(), cards.end(), card) == cards.end()) card->removeFromSuperview();
    stackViews_ = std::move(cards);
}

std::shared_ptr<StackView> ImageStackView::getTopStackView() const {
    return stackViews_.empty() ? nullptr : stackViews_.front();
}

// The resting place of the top card, taken from the bounds. It stays fixed while the card itself
// is being dragged.
Point ImageStackView::getTopStackCenter() const { return stackCentreOf(bounds()); }

double ImageStackView::getDistanceBetweenPoint(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Asked anew on every call, so counts and indexes follow changes the source makes between calls,
// such as during a delegate callback.
std::vector<std::shared_ptr<StackImage>> ImageStackView::imagesSource() {
    const auto source = dataSource();
    return source ? source->imagesSourceForImageStackView(*this) : std::vector<std::shared_ptr<StackImage>>{};
}

std::size_t ImageStackView::numberOfImages() { return imagesSource().size(); }

// Null when the index is past the end, which is also how an empty source shows itself to callers.
std::shared_ptr<StackImage> ImageStackView::getImageForIndex(std::size_t index) {
    const auto images = imagesSource();
    return index < images.size() ? images[index] : nullptr;
}

// Supplying incoming photos is optional for a data source, hence the check before the question is
// put.
bool ImageStackView::canAddNewStackView() {
    const auto source = dataSource();
    return source && source->implementsImagesWillAdd() && !source->imagesWillAddToImageStackView(*this).empty();
}

std::shared_ptr<StackView> ImageStackView::makeCard(const Rect& frame, const std::shared_ptr<StackImage>& image,
                                                    bool tappable) {
    auto card = std::make_shared<StackView>(frame);
    card->setUp();
    card->setStackImage(image);
    if (tappable) {
        const std::weak_ptr<ImageStackView> weak = std::static_pointer_cast<ImageStackView>(shared_from_this());
        card->addAction("touchStackView:", platform::ui::ControlEvents::TouchUpInside,
                        [weak](platform::ui::Control& sender, const platform::ui::Event*) {
                            if (const auto self = weak.lock()) self->touchStackView(static_cast<StackView&>(sender));
                        });
    }
    return card;
}

// Rebuilds the pile from the first photos of the source. The new cards are inserted before the old
// ones are removed, and the view is left without cards when there is nothing to show.
void ImageStackView::reloadData() {
    const auto images = imagesSource();
    const std::int64_t max = maxCountOfStacks();
    // A negative count is raised to zero before the cast, since it would otherwise turn into a
    // huge unsigned number. A limit of 3 with 5 photos gives 3 cards; with 2 photos it gives 2.
    const std::size_t n = std::min(static_cast<std::size_t>(std::max<std::int64_t>(max, 0)), images.size());
    if (n == 0) {
        setStackViews({});
        return;
    }
    const Size size = stackContainerSize();
    const Point centre = getTopStackCenter();
    std::vector<std::shared_ptr<StackView>> cards;
    for (std::size_t i = 0; i < n; ++i) {
        // Card i is smaller by i offsets and its centre higher by as much, so its top edge rises
        // by half that. With an offset of 10 and a container of 288, card 1 is 278 high, its
        // centre is 10 up and it shows 5 above the top card.
        const double shrink = kStackOffset * static_cast<double>(i);
        auto card = makeCard(Rect(0, 0, size.width - shrink, size.height - shrink), images[i], true);
        card->setCenter({centre.x, centre.y - shrink});
        // Each further card goes beneath the one before it, so the order on screen matches the
        // order in the list.
        if (cards.empty())
            insertSubviewAtIndex(card, 0);
        else
            insertSubviewBelowSubview(card, cards.back().get());
        cards.push_back(std::move(card));
    }
    // The previous cards leave; the new ones stay.
    for (const auto& old : stackViews_) old->removeFromSuperview();
    stackViews_ = std::move(cards);
}

// Decides whether a drag may start. In segment one a drag to the right needs a photo waiting to be
// added. Otherwise each direction is allowed while there are cards, and with none left only a drag
// to the right is refused.
bool ImageStackView::gestureRecognizerShouldBegin(platform::ui::GestureRecognizer& recognizer) {
    if (&recognizer != panGesture.get()) return true;
    const double tx = panGesture->translationInView(this).x;
    if (bSegmentOne) return !(tx > 0 && !canAddNewStackView());
    if (!stackViews_.empty()) return true;
    return !(tx > 0);
}

// The longer axis decides: (30, -12) is Right and (5, -40) is Up, as y grows downwards. With equal
// lengths the previous direction stays, which avoids flicker on the diagonal.
void ImageStackView::changeCurrentMoveDirectionWithTranslation(Point t) {
    const double ax = std::fabs(t.x), ay = std::fabs(t.y);
    if (ax > ay) {
        if (t.x > 0) moveDirection = Right;
        else if (t.x < 0) moveDirection = Left;
    } else if (ay > ax) {
        if (t.y > 0) moveDirection = Down;
        else if (t.y < 0) moveDirection = Up;
    }
}

// True once the incoming card's right edge passes the left edge of the centred card's place. With
// bounds 320 wide and a container of 288 that edge is at 16, so the card must show more than 16
// points.
bool ImageStackView::isRightAddingStackViewAvailable() {
    if (!rightMoveAddingStack) return false;
    const Rect frame = rightMoveAddingStack->frame();
    return frame.x() + frame.width() > (bounds().width() - stackContainerSize().width) / 2;
}

// Places the card just outside the parent's left edge by cancelling this view's own offset. With
// the view at x 10 and a container of 288 the centre is -154, so the right edge is at -10, which
// is 0 in the parent.
Point ImageStackView::getRightMoveAddStackViewOriginalCenter() {
    return {-frame().x() - stackContainerSize().width / 2, stackCentreOf(bounds()).y};
}

// Only the first waiting photo is used. The start centre is stored because the drag adds the whole
// translation to it at each step. canAddNewStackView has already established that there is a data
// source.
void ImageStackView::setupNewStackViewAddingFromRight() {
    if (!canAddNewStackView()) return;
    const Size size = stackContainerSize();
    const auto incoming = dataSource()->imagesWillAddToImageStackView(*this);
    rightMoveAddingStack = makeCard(Rect(0, 0, size.width, size.height), incoming.front(), false);
    rightAddingStartCenter_ = getRightMoveAddStackViewOriginalCenter();
    rightMoveAddingStack->setCenter(rightAddingStartCenter_);
    insertSubviewAtIndex(rightMoveAddingStack, 0);
    bringSubviewToFront(rightMoveAddingStack.get());
}

void ImageStackView::dropRightMoveAddingStack() {
    if (rightMoveAddingStack) rightMoveAddingStack->removeFromSuperview();
    rightMoveAddingStack.reset();
}

void ImageStackView::handlePanGesture(platform::ui::PanGestureRecognizer& pan) {
    // A pulled-in card is still gliding to its place, and a new drag would interfere with the pile
    // being changed.
    if (addingStacking) return;
    const auto top = getTopStackView();
    // Measured from the start of the drag, not from the last event, so positions below are worked
    // out from the resting centre each time.
    const Point t = pan.translationInView(this);
    const Point centre = getTopStackCenter();
    // Hidden on every event; changeStackView shows it again when the top card is really being
    // moved.
    if (top) top->promptActionView()->setHidden(true);
    switch (pan.state()) {
        case platform::ui::GestureState::Began:
            return;
        case platform::ui::GestureState::Changed: {
            double dx = t.x, dy = t.y;
            if (disableMoveDirection & Right) {
                if (t.x > 0) dx = 0;
                // With Right disabled the top card may not follow to the right, but a nudge of 0.1
                // marks that a pull has begun. The first event moves the centre from 160 to 160.1,
                // and the next one finds it past 160 and switches to pulling the new card in.
                if (t.x > 0 && canAddNewStackView() && movingType == Idle) dx = 0.1;
            }
            if ((disableMoveDirection & Down) && t.y > 0) dy = 0;
            if ((disableMoveDirection & Up) && dy < 0) dy = 0;
            if ((disableMoveDirection & Left) && dx < 0) dx = 0;
            // Pulling in needs Right to be disabled; otherwise a drag to the right moves the top
            // card like the other directions. It applies when there is no top card, when the
            // incoming card already shows far enough, or when the nudged card is dragged right
            // with less than 30 points of vertical movement.
            const bool pullIn = (disableMoveDirection & Right) &&
                                (!top || isRightAddingStackViewAvailable() ||
                                 (t.x > 0 && top->center().x > centre.x && std::fabs(dy) < 30));
            if (pullIn) {
                movingType = PullingIn;
                // Keeps the nudge in place, so the test above still holds on the next event.
                if (top) top->setCenter({centre.x + 0.1, centre.y});
                if (!rightMoveAddingStack) setupNewStackViewAddingFromRight();
                if (rightMoveAddingStack) {
                    rightMoveAddingStack->setAlpha(1);
                    // Only x follows the finger; the card slides in along the middle line.
                    rightMoveAddingStack->setCenter({rightAddingStartCenter_.x + t.x, rightMoveAddingStack->center().y});
                }
                return;
            }
            movingType = MovingTop;
            // The incoming card is hidden rather than removed, so the same drag can turn back to
            // pulling it in.
            if (rightMoveAddingStack) rightMoveAddingStack->setAlpha(0);
            changeCurrentMoveDirectionWithTranslation(t);
            if (!top) return;
            const Point moved{centre.x + dx, centre.y + dy};
            top->setCenter(moved);
            const double d = getDistanceBetweenPoint(moved, centre);
            // The card keeps full size near the centre and shrinks with distance. For a container
            // 288 high the limit is 86.4: at 50 points the scale is 1, at 100 it is 0.864.
            // Distance zero is handled apart to avoid dividing by it.
            const double scale = d == 0 ? 1.0 : std::min(1.0, 0.3 * stackContainerSize().height / d);
            changeStackView(top, scale);
            return;
        }
        case platform::ui::GestureState::Ended:
        // A cancelled drag is settled like a finished one, by where the card is at that moment.
        case platform::ui::GestureState::Cancelled: {
            if (top) top->promptActionView()->setHidden(true);
            if (movingType == MovingTop) {
                if (top) {
                    const double d = getDistanceBetweenPoint(top->center(), centre);
                    // Passing 20 percent of either side is enough, so the shorter side decides: in
                    // bounds of 320 by 400 the card leaves beyond 64 points.
                    if (d > 0.2 * bounds().height() || d > 0.2 * bounds().width())
                        removeTopStack(top);
                    else
                        returnToOriginalCenter(top);
                }
                dropRightMoveAddingStack();
            } else if (movingType == PullingIn && rightMoveAddingStack) {
                // Read before the animation, since moving the card would change the answer. If it
                // had not come far enough, it stays where it is and fades out.
                const bool passed = isRightAddingStackViewAvailable();
                const auto card = rightMoveAddingStack;
                const std::weak_ptr<ImageStackView> weak = std::static_pointer_cast<ImageStackView>(shared_from_this());
                if (passed) addingStacking = true;
                View::animate(
                    kAnimationDuration,
                    [card, passed, centre] {
                        if (passed) card->setCenter(centre);
                    },
                    [weak, card, passed](bool) {
                        const auto self = weak.lock();
                        if (!self) return;
                        // The real card is put in at the same place first, and the dragged one
                        // then fades away above it.
                        if (passed) self->addTopStack();
                        View::animate(
                            kAnimationDuration, [card] { card->setAlpha(0); },
                            [weak, card](bool) {
                                card->removeFromSuperview();
                                // Drags are allowed again before this fade ends, so the slot may
                                // hold another card by now, which must be kept.
                                if (const auto stack = weak.lock(); stack && stack->rightMoveAddingStack == card)
                                    stack->rightMoveAddingStack.reset();
                            });
                        self->addingStacking = false;
                    });
            }
            // Reset last: removeTopStack and returnToOriginalCenter report moveDirection to the
            // delegate and the move block, and after this it is None.
            movingType = Idle;
            moveDirection = None;
            return;
        }
        default:
            return;
    }
}

void ImageStackView::changeStackView(const std::shared_ptr<StackView>& card, double scale) {
    if (!card) return;
    // On systems before 8.0 a downward drag moves the card without prompt or scaling, and the move
    // block is not called.
    if (!platform::Device::systemVersionAtLeast("8.0") && moveDirection == Down) return;
    // Called before the scale test, so the prompt goes on getting stronger after the card has
    // stopped shrinking.
    showOperatImage(card, scale);
    // Below this range the card keeps its last transform and the move block stays silent. In a
    // container 288 high that begins at about 157 points from the centre, where 86.4 / d reaches
    // 0.55.
    if (scale > 0.55 && scale <= 1) {
        if (scale == 1) {
            if (!card->transform().isIdentity()) card->setTransform(platform::AffineTransform::identity());
        } else {
            card->setTransform(platform::AffineTransform::scale(scale, scale));
        }
        if (stackMoveBlock) stackMoveBlock(moveDirection, scale);
    }
}

void ImageStackView::showOperatImage(const std::shared_ptr<StackView>& card, double scale) {
    card->promptActionView()->setHidden(false);
    // The prompt grows stronger as the card shrinks: scale 0.864 gives an opacity of 0.136.
    // Without a direction, the prompt picture and title are left as they were.
    if (const auto prompt = stackPromptFor(moveDirection, bSegmentOne))
        card->setShowImage(prompt->imageName, 1 - scale, prompt->title);
}

// Takes the card out of the pile and, if the source still has enough photos, reuses it at the back
// for the next one. The remaining cards move up one place in the same animation.
void ImageStackView::removeTopStack(const std::shared_ptr<StackView>& card) {
    if (!card) return;
    // The delegate is told first, while the card still carries the photo that was removed; reuse
    // below replaces it.
    if (const auto observer = delegate()) observer->imageStackViewDidRemovedTopImage(*this, card->stackImage(), moveDirection);
    stackViews_.erase(std::remove(stackViews_.begin(), stackViews_.end(), card), stackViews_.end());
    bool recycled = false;
    const std::int64_t max = maxCountOfStacks();
    // Counted after the delegate call, so a photo it has dropped from the source is no longer
    // included. With a limit of 3, two cards remain; if the source has 3 or more photos, the card
    // takes the one at index 2, otherwise it leaves for good.
    if (static_cast<std::int64_t>(numberOfImages()) >= max) {
        recycled = true;
        card->setAlpha(0);
        card->setStackImage(getImageForIndex(stackViews_.size()));
        stackViews_.push_back(card);
        sendSubviewToBack(card.get());
    }
    const auto cards = stackViews_;
    const std::weak_ptr<ImageStackView> weak = std::static_pointer_cast<ImageStackView>(shared_from_this());
    View::animate(
        kAnimationDuration,
        [weak, card, cards] {
            card->setAlpha(0);
            if (const auto self = weak.lock())
                for (const auto& each : cards) self->stackAnimateMove(each);
        },
        [card, recycled](bool) {
            // A reused card travels to the back unseen and appears once it is there. One that is
            // not reused has faded out and can now leave the view.
            if (recycled)
                card->setAlpha(1);
            else
                card->removeFromSuperview();
        });
}

// Gives a card the size and centre of its current index, by the same rule as reloadData, and
// undoes any shrinking from a drag. Cards that have left the pile in the meantime are skipped.
void ImageStackView::stackAnimateMove(const std::shared_ptr<StackView>& card) {
    const auto it = std::find(stackViews_.begin(), stackViews_.end(), card);
    if (it == stackViews_.end()) return;
    const double shrink = kStackOffset * static_cast<double>(it - stackViews_.begin());
    if (!card->transform().isIdentity()) card->setTransform(platform::AffineTransform::identity());
    const Size size = stackContainerSize();
    card->setBounds(Rect(0, 0, size.width - shrink, size.height - shrink));
    const Point centre = getTopStackCenter();
    card->setCenter({centre.x, centre.y - shrink});
}

// Sets the full container size whatever the index, which fits the top card, the one
// handlePanGesture passes: its index is 0 and its shrink 0.
void ImageStackView::returnToOriginalCenter(const std::shared_ptr<StackView>& card) {
    const auto it = std::find(stackViews_.begin(), stackViews_.end(), card);
    if (it == stackViews_.end()) return;
    const double shrink = kStackOffset * static_cast<double>(it - stackViews_.begin());
    // Tells the listener that the card is back at full scale, while moveDirection still names the
    // drag that ended.
    if (stackMoveBlock) stackMoveBlock(moveDirection, 1.0);
    const Size size = stackContainerSize();
    const Point centre = getTopStackCenter();
    View::animate(kAnimationDuration, [card, size, centre, shrink] {
        card->setTransform(platform::AffineTransform::identity());
        card->setBounds(Rect(0, 0, size.width, size.height));
        card->setCenter({centre.x, centre.y - shrink});
    });
}

// Puts the first waiting photo on top of the pile. Returns without change if the source does not
// offer such photos, has none, or gives a null one.
void ImageStackView::addTopStack() {
    const auto source = dataSource();
    if (!source || !source->implementsImagesWillAdd()) return;
    const auto incoming = source->imagesWillAddToImageStackView(*this);
    if (incoming.empty() || !incoming.front()) return;
    // A reference into the local list, but the completion block below captures it by value and so
    // holds its own shared pointer after the list is gone.
    const auto& photo = incoming.front();
    std::shared_ptr<StackView> card;
    bool recycled = false;
    // A full pile reuses its rearmost card instead of growing: with a limit of 3, a, b, c becomes
    // c, a, b. The card keeps the tap action it was made with.
    if (!stackViews_.empty() && static_cast<std::int64_t>(stackViews_.size()) >= maxCountOfStacks()) {
        card = stackViews_.back();
        stackViews_.pop_back();
        stackViews_.insert(stackViews_.begin(), card);
        bringSubviewToFront(card.get());
        card->setStackImage(photo);
        card->setAlpha(0);
        recycled = true;
    } else {
        const auto top = getTopStackView();
        const Size size = stackContainerSize();
        card = makeCard(top ? top->frame() : Rect(0, 0, size.width, size.height), photo, true);
        // The new card starts exactly over the current top card, so the pile does not jump.
        if (top) {
            card->setCenter(top->center());
            insertSubviewAboveSubview(card, top.get());
        } else {
            card->setCenter(getTopStackCenter());
            addSubview(card);
        }
        stackViews_.insert(stackViews_.begin(), card);
        card->setAlpha(0);
    }
    const auto cards = stackViews_;
    const std::weak_ptr<ImageStackView> weak = std::static_pointer_cast<ImageStackView>(shared_from_this());
    // With a duration of zero the cards take their new places without visible movement. A reused
    // card stays hidden until that is done, because it comes from the back of the pile.
    View::animate(
        0,
        [weak, card, cards, recycled] {
            if (!recycled) card->setAlpha(1);
            if (const auto self = weak.lock())
                for (const auto& each : cards) self->stackAnimateMove(each);
        },
        [weak, card, photo, recycled](bool) {
            if (recycled) View::animate(0, [card] { card->setAlpha(1); });
            // The delegate hears of the new photo after the pile has been rearranged, and not at
            // all if the view is gone by then.
            if (const auto self = weak.lock())
                if (const auto observer = self->delegate()) observer->imageStackViewDidAddedImageToTop(*self, photo);
        });
}

// Opens the browser with a zoom of the photo at index 0, whichever card sent the tap. Touches are
// off from the start until the browser is visible, so a second tap cannot open another; the early
// return has to turn them on again.
void ImageStackView::touchStackView(StackView&) {
    setUserInteractionEnabled(false);
    photoBrowser = std::make_shared<SimplePhotoBrowser>(
        std::static_pointer_cast<platform::kits::PhotoBrowserDataSource>(std::static_pointer_cast<ImageStackView>(shared_from_this())));
    const auto window = stackHostWindow();
    const auto top = getImageForIndex(0);
    if (!window || !top) {
        setUserInteractionEnabled(true);
        return;
    }
    const auto browserView = photoBrowser->view();
    browserView->setFrame(window->bounds());
    const platform::Image image = top->displayImage();
    // An empty picture counts as 1 by 1, which keeps the divisions below from working with a zero
    // size.
    const Size imageSize = image ? image.size() : Size{1, 1};
    const double vw = browserView->bounds().width(), vh = browserView->bounds().height();
    // The larger ratio makes the whole photo fit. For 4000 by 3000 in a view of 320 by 480 the
    // ratios are 12.5 and 6.25, so the photo becomes 320 by 240 at (0, 120).
    const double r = std::max(imageSize.width / vw, imageSize.height / vh);
    const Rect target(vw / 2 - imageSize.width / (2 * r), vh / 2 - imageSize.height / (2 * r), imageSize.width / r,
                      imageSize.height / r);
    // A temporary picture that grows from one point in the middle to the fitted size. It stays
    // beneath the browser during the fade and is removed afterwards, so the background does not
    // show through between them.
    auto zoom = std::make_shared<platform::ui::ImageView>(Rect(vw / 2, vh / 2, 1, 1));
    zoom->setImage(image);
    window->addSubview(zoom);
    const std::weak_ptr<ImageStackView> weak = std::static_pointer_cast<ImageStackView>(shared_from_this());
    View::animate(
        kAnimationDuration, [zoom, target] { zoom->setFrame(target); },
        [weak, zoom, window, browserView](bool) {
            browserView->setAlpha(0);
            window->addSubview(browserView);
            View::animate(
                0.1, [browserView] { browserView->setAlpha(1); },
                [weak, zoom](bool) {
                    zoom->removeFromSuperview();
                    if (const auto self = weak.lock()) self->setUserInteractionEnabled(true);
                });
        });
}

// Counts all photos of the source, so the browser can page beyond the few that have cards.
std::uint64_t ImageStackView::numberOfPhotosInPhotoBrowser(platform::kits::PhotoBrowser&) { return numberOfImages(); }

// An index past the end yields a photo with an empty picture rather than null, which can happen if
// the source shrinks while the browser is open.
std::shared_ptr<platform::kits::PhotoBrowserPhoto> ImageStackView::photoBrowserPhotoAtIndex(platform::kits::PhotoBrowser&,
                                                                                          std::uint64_t index) {
    const auto image = getImageForIndex(static_cast<std::size_t>(index));
    return std::make_shared<platform::kits::PhotoBrowserPhoto>(image ? image->displayImage() : platform::Image{});
}
