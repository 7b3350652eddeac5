// The kit's verification-code row: a form row captioned "验证码" with a button at its right end,
// separated by a short vertical line. Style 0 asks the owner to send a text-message code and then
// counts down on the clock before it offers to resend; style 1 shows a picture code that the owner
// fetches on a tap and on every layout, handing it back from any thread. Interface thread only,
// except updateImageVerifyButton.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "kesto/KestoTextField.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"

namespace platform {
class Timer;
}
namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

class KestoVerificationTextField : public KestoTextField {
public:
    enum Style : std::int64_t { StyleMessage = 0, StyleImage = 1 };
    enum State : std::int64_t { StateNeverSent = 0, StateCounting = 1, StateMaySendAgain = 2 };
    static constexpr std::int64_t kDefaultInterval = 60;

    using ImageCallback = std::function<void(platform::Image)>;
    using ImageVerifyBlock = std::function<void(ImageCallback)>;

    // Use the factories.
    KestoVerificationTextField();
    ~KestoVerificationTextField() override;

    static std::shared_ptr<KestoVerificationTextField> makeDefaultVerificationTextField();
    static std::shared_ptr<KestoVerificationTextField> makeVerificationTextFieldWithStyle(std::int64_t style);

    std::int64_t verifyStyle() const { return verifyStyle_; }
    std::int64_t verifyState() const { return verifyState_; }
    void setVerifyState(std::int64_t state) { verifyState_ = state; }
    std::int64_t timeCounts() const { return timeCounts_; }
    void setTimeCounts(std::int64_t counts) { timeCounts_ = counts; }
    std::int64_t sendMessageInterval() const { return sendMessageInterval_; }
    // The length of the next countdown, in seconds.
    void setSendMessageInterval(std::int64_t seconds) { sendMessageInterval_ = seconds; }
    std::int64_t keyboardType() const { return keyboardType_; }
    // In place of the row's pass-through: 0 default, 1 number pad, 2 ASCII-capable; others the default.
    void setKeyboardType(std::int64_t type);

    const std::shared_ptr<platform::ui::Button>& rightButton() const { return rightButton_; }
    const std::shared_ptr<platform::ui::Button>& sendMessageButton();
    const std::shared_ptr<platform::ui::Button>& imageVerifyButton();
    const std::shared_ptr<platform::ui::ImageView>& imageVerifyCodeView() const { return imageVerifyCodeView_; }
    const std::shared_ptr<platform::ui::Label>& imageVerifyCodePlaceholder() const { return imageVerifyCodePlaceholder_; }
    const std::shared_ptr<platform::ui::ImageView>& refreshButton() const { return refreshButton_; }
    const std::shared_ptr<platform::ui::View>& verticalIntervalView() const { return verticalIntervalView_; }

    platform::Color messageButtonTextColor() const { return messageButtonTextColor_; }
    // Applied to the send button's normal title at once.
    void setMessageButtonTextColor(platform::Color color);
    void setMessageVerifyBlock(std::function<void()> block) { messageVerifyBlock_ = std::move(block); }
    void setImageVerifyBlock(ImageVerifyBlock block) { imageVerifyBlock_ = std::move(block); }
    // The callback the owner is handed: holds the row weakly. Any thread.
    const ImageCallback& imageVerifyCallback() const { return imageVerifyCallback_; }

    // Shows the picture and enables the button again. Any thread: moves itself to the main thread.
    void updateImageVerifyButton(platform::Image image);
    void imageVerifyButtonOnClick();
    void messageButtonOnClick();
    // A second of the countdown.
    void timeCounter();

    void updateFrameWithParentView(const platform::ui::View* parent) override;

private:
    void initVerificationTextFieldWithStyle(std::int64_t style);
    void stopTimer();

    std::int64_t verifyStyle_ = StyleMessage;
    std::int64_t verifyState_ = StateNeverSent;
    std::int64_t sendMessageInterval_ = kDefaultInterval;
    std::int64_t timeCounts_ = 0;
    std::int64_t keyboardType_ = 0;
    std::shared_ptr<platform::Timer> countTimer_;
    std::shared_ptr<platform::ui::Button> rightButton_, sendMessageButton_, imageVerifyButton_;
    platform::Color messageButtonTextColor_ = platform::Color::rgb(66, 133, 244);
    std::shared_ptr<platform::ui::ImageView> imageVerifyCodeView_, refreshButton_;
    std::shared_ptr<platform::ui::Label> imageVerifyCodePlaceholder_;
    std::shared_ptr<platform::ui::View> verticalIntervalView_;
    std::function<void()> messageVerifyBlock_;
    ImageVerifyBlock imageVerifyBlock_;
    ImageCallback imageVerifyCallback_;
};
