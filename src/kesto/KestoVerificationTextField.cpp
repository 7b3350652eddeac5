/*
 * Builds the row in two steps, since its callbacks need weak pointers to a row that is already
 * shared. The style chosen then decides which button is made and which flow a tap starts. In the
 * message flow a tap calls the owner's block, and a one-second timer drives the count until a
 * resend is offered. In the picture flow a tap or a layout clears the old picture and hands the
 * owner a callback, which brings the new one back on the main thread. Both flows turn the button's
 * touches off while they wait and check the same state before they start.
 */
#include "kesto/KestoVerificationTextField.h"

#include <string>

#include "platform/foundation/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

using platform::Color;
using platform::Font;
using platform::Rect;
using platform::RunLoop;
using platform::ui::ControlEvents;

namespace {

// Grey shared by the countdown title and the picture's loading text.
const Color kCountingColor = Color::rgb(188, 188, 188);
constexpr double kButtonWidth = 80;

}  // namespace

KestoVerificationTextField::KestoVerificationTextField() = default;

// The timer's callback holds the row weakly, so a row can go away in mid-countdown; its timer has
// to be ended here.
KestoVerificationTextField::~KestoVerificationTextField() { stopTimer(); }

std::shared_ptr<KestoVerificationTextField> KestoVerificationTextField::makeDefaultVerificationTextField() {
    return makeVerificationTextFieldWithStyle(StyleMessage);
}

// Initialisation can't move into the constructor: it calls shared_from_this(), which needs an
// owning shared_ptr to exist first.
std::shared_ptr<KestoVerificationTextField> KestoVerificationTextField::makeVerificationTextFieldWithStyle(std::int64_t style) {
    auto row = std::make_shared<KestoVerificationTextField>();
    row->initVerificationTextFieldWithStyle(style);
    return row;
}

void KestoVerificationTextField::initVerificationTextFieldWithStyle(std::int64_t style) {
    initWithTextFieldMode(1);
    verifyStyle_ = style;
    textfield()->setClearButtonMode(platform::ui::TextFieldViewMode::Never);
    sendMessageInterval_ = kDefaultInterval;
    setLeftLabelText("验证码");
    setLeftLabelTextColor(Color::black());
    verticalIntervalView_ = std::make_shared<View>();
    verticalIntervalView_->setBackgroundColor(Color::rgb(229, 229, 229));
    addSubview(verticalIntervalView_);
    // Any style other than StyleMessage, not just StyleImage, builds the picture button.
    if (style != StyleMessage) {
        rightButton_ = imageVerifyButton();
        // The row stores this callback itself, so a strong pointer in it would keep the row alive
        // for ever.
        const std::weak_ptr<KestoVerificationTextField> weakSelf =
            std::static_pointer_cast<KestoVerificationTextField>(shared_from_this());
        imageVerifyCallback_ = [weakSelf](platform::Image image) {
            if (!RunLoop::isMainThread()) {
                // Off the main thread the weak pointer is passed on without being locked, so a
                // worker never holds the row and can't be the one that destroys it.
                RunLoop::main().post([weakSelf, image = std::move(image)] {
                    if (auto self = weakSelf.lock()) self->updateImageVerifyButton(image);
                });
            } else if (auto self = weakSelf.lock()) {
                self->updateImageVerifyButton(std::move(image));
            }
        };
        setTextFieldPlaceHolder("输入右侧验证码");
    } else {
        rightButton_ = sendMessageButton();
        // The getter that builds the button sets no title colour, so the first one is given here.
        setMessageButtonTextColor(Color::rgb(66, 133, 244));
        setTextFieldPlaceHolder("输入短信验证码");
    }
    addSubview(rightButton_);
}

// Built on first use, for a row of either style; on a picture row the button exists but isn't
// added to the row. The row must be owned by a shared_ptr.
const std::shared_ptr<platform::ui::Button>& KestoVerificationTextField::sendMessageButton() {
    if (!sendMessageButton_) {
        sendMessageButton_ = std::make_shared<platform::ui::Button>();
        sendMessageButton_->setBackgroundColor(Color::clear());
        sendMessageButton_->setTitle("发送验证码");
        sendMessageButton_->titleLabel()->setFont(Font::system(15));
        const std::weak_ptr<KestoVerificationTextField> weakSelf =
            std::static_pointer_cast<KestoVerificationTextField>(shared_from_this());
        sendMessageButton_->addAction("messageButtonOnClick:", ControlEvents::TouchUpInside,
                                      [weakSelf](platform::ui::Control&, const platform::ui::Event*) {
                                          if (auto self = weakSelf.lock()) self->messageButtonOnClick();
                                      });
    }
    return sendMessageButton_;
}

// Creates the picture view, the loading text and the refresh icon along with the button. Those
// three members are null until this has run, so code that touches them calls this getter first or
// relies on initialisation having done so.
const std::shared_ptr<platform::ui::Button>& KestoVerificationTextField::imageVerifyButton() {
    if (!imageVerifyButton_) {
        imageVerifyButton_ = std::make_shared<platform::ui::Button>();
        imageVerifyCodeView_ = std::make_shared<platform::ui::ImageView>();
        imageVerifyCodeView_->setContentMode(platform::ui::ContentMode::ScaleToFill);
        imageVerifyCodeView_->setBackgroundColor(Color::clear());
        imageVerifyCodePlaceholder_ = std::make_shared<platform::ui::Label>();
        imageVerifyCodePlaceholder_->setText("加载中");
        imageVerifyCodePlaceholder_->setFont(Font::system(15));
        imageVerifyCodePlaceholder_->setTextColor(kCountingColor);
        refreshButton_ = std::make_shared<platform::ui::ImageView>(
            platform::Image::named("KestoUEDResources.bundle/KestoRefresh.png"));
        refreshButton_->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
        imageVerifyButton_->addSubview(imageVerifyCodeView_);
        imageVerifyButton_->addSubview(imageVerifyCodePlaceholder_);
        imageVerifyButton_->addSubview(refreshButton_);
        const std::weak_ptr<KestoVerificationTextField> weakSelf =
            std::static_pointer_cast<KestoVerificationTextField>(shared_from_this());
        imageVerifyButton_->addAction("imageVerifyButtonOnClick:", ControlEvents::TouchUpInside,
                                      [weakSelf](platform::ui::Control&, const platform::ui::Event*) {
                                          if (auto self = weakSelf.lock()) self->imageVerifyButtonOnClick();
                                      });
    }
    return imageVerifyButton_;
}

void KestoVerificationTextField::setKeyboardType(std::int64_t type) {
    // The raw number is kept even when it has no keyboard of its own: 7 shows the default
    // keyboard, yet keyboardType() returns 7.
    keyboardType_ = type;
    using platform::ui::KeyboardType;
    KestoTextField::setKeyboardType(type == 1 ? KeyboardType::NumberPad
                                    : type == 2 ? KeyboardType::ASCIICapable
                                                : KeyboardType::Default);
}

void KestoVerificationTextField::setMessageButtonTextColor(Color color) {
    // Kept as well as applied, because timeCounter() puts it back when the count ends. A colour
    // set during the count shows until the next tick paints the title grey again.
    messageButtonTextColor_ = color;
    sendMessageButton()->setTitleColor(color);
}

void KestoVerificationTextField::updateImageVerifyButton(platform::Image image) {
    if (!RunLoop::isMainThread()) {
        RunLoop::main().post([weakSelf = weak_from_this(), image = std::move(image)] {
            if (auto self = weakSelf.lock()) static_cast<KestoVerificationTextField&>(*self).updateImageVerifyButton(image);
        });
        return;
    }
    // Comes before the two members below, as the getter creates them if need be.
    imageVerifyButton()->setUserInteractionEnabled(true);
    imageVerifyCodeView_->setImage(std::move(image));
    imageVerifyCodePlaceholder_->setHidden(true);
}

// Shared by taps and layouts. The owner has to answer with a picture each time, since
// updateImageVerifyButton() is what turns touches on again.
void KestoVerificationTextField::imageVerifyButtonOnClick() {
    if (verifyState_ != StateNeverSent && verifyState_ != StateMaySendAgain) return;
    // Must come before the block: an owner with a picture at hand may call back at once, and
    // touches would otherwise be turned off after the answer.
    imageVerifyButton()->setUserInteractionEnabled(false);
    imageVerifyCodeView_->setImage({});
    imageVerifyCodePlaceholder_->setHidden(false);
    if (imageVerifyBlock_) imageVerifyBlock_(imageVerifyCallback_);
}

void KestoVerificationTextField::messageButtonOnClick() {
    if (verifyState_ != StateNeverSent && verifyState_ != StateMaySendAgain) return;
    sendMessageButton()->setUserInteractionEnabled(false);
    // Runs before the interval is read, so an interval the owner sets inside the block already
    // counts for this round.
    if (messageVerifyBlock_) messageVerifyBlock_();
    timeCounts_ = sendMessageInterval_;
    verifyState_ = StateCounting;
    // Shows the first number without waiting for the timer. With 60, the title reads 60 at the
    // tap, 59 after one second and 1 after 59 seconds; the tick at 60 seconds finds 0 and offers
    // the resend.
    timeCounter();
    // Ends a timer left from an earlier round, so that two timers never take seconds off the same
    // count.
    stopTimer();
    const std::weak_ptr<KestoVerificationTextField> weakSelf =
        std::static_pointer_cast<KestoVerificationTextField>(shared_from_this());
    countTimer_ = RunLoop::current().addTimer({1.0, 1.0, false, RunLoop::Mode::Common}, [weakSelf](platform::Timer&) {
        if (auto self = weakSelf.lock()) self->timeCounter();
    });
}

void KestoVerificationTextField::timeCounter() {
    const auto& button = sendMessageButton();
    if (timeCounts_ != 0) {
        button->setTitleColor(kCountingColor);
        // The number is shown before it is lowered, so timeCounts_ is one less than the title
        // between ticks.
        button->setTitle(std::to_string(timeCounts_) + "秒后重发");
        --timeCounts_;
        return;
    }
    verifyState_ = StateMaySendAgain;
    button->setTitleColor(messageButtonTextColor_);
    button->setTitle("重发验证码");
    button->setUserInteractionEnabled(true);
    stopTimer();
}

// May be called with no timer running, and more than once.
void KestoVerificationTextField::stopTimer() {
    if (countTimer_) countTimer_->invalidate();
    countTimer_.reset();
}

void KestoVerificationTextField::updateFrameWithParentView(const View* parent) {
    // rightButton_ is set near the end of initialisation, so testing it also keeps out layouts
    // that come before the other views exist.
    if (!parent || !rightButton_) return;
    KestoTextField::updateFrameWithParentView(parent);
    // Copied before the input is narrowed: the button is placed from the right edge that the base
    // layout gave.
    const Rect input = textfield()->frame();
    const double x = input.x(), y = input.y(), iw = input.width(), h = input.height();
    const double shift = leftLabel()->frame().width() - 79;
    rightButton_->setFrame({x + iw - kButtonWidth, y, kButtonWidth, h});
    // The shift cancels out at the right edge, which is always x + iw - 95. With x 100 and iw 200,
    // the input ends at 205, the line stands at 212 and the button starts at 220, leaving 7 points
    // on either side of the line.
    const Rect moved{x - shift, y, iw - (95 - shift), h};
    textfield()->setFrame(moved);
    verticalIntervalView_->setFrame({moved.maxX() + 7, (h - 18) / 2, 1, 18});
    if (verifyStyle_ == StyleMessage) return;
    const double c = y + h / 2;
    // Across the 80-point button, the picture takes 1 to 50 and the icon 66 to 79.
    imageVerifyCodeView_->setFrame({1, c - 9, 49, 18});
    imageVerifyCodePlaceholder_->setFrame({1, c - 9, 49, 18});
    refreshButton_->setFrame({66, c - 6.5, 13, 13});
    // Picture and loading text share one frame, so the picture has to lie on top.
    imageVerifyButton_->bringSubviewToFront(imageVerifyCodeView_.get());
    // The owner's picture block must not lay the row out itself, or the two would call each other
    // without end.
    imageVerifyButtonOnClick();
}
