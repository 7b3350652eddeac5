// A rounded speech bubble with an arrow pointing at a target view or bar button item, showing a
// wrapped message or a view of the caller's. Shown plainly, a tap on the bubble dismisses it;
// shown modally, a clear touch catcher (TouchPeekView) over the key window dismisses it on a
// touch outside the bubble and reports a touch inside, while touches still reach the views
// beneath. An optional interval dismisses it by itself; any dismissal cancels that timer. Main
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/text_provider.h"
#include "platform/ui/view.h"

namespace platform {
class Timer;
}
namespace platform::ui {
class BarButtonItem;
}  // namespace platform::ui

class BubbleTipView;

class TextPadding {
public:
    TextPadding() = default;
    TextPadding(double left, double right, double top, double bottom)
        : leftPadding(left), rightPadding(right), topPadding(top), bottomPadding(bottom) {}

    double leftPadding = 0;
    double rightPadding = 0;
    double topPadding = 0;
    double bottomPadding = 0;
};

class ArrowPosition {
public:
    ArrowPosition() = default;
    ArrowPosition(double height, double leftWidth, double rightWidth)
        : height(height), leftWidth(leftWidth), rightWidth(rightWidth) {}

    // From the bubble's edge to the tip; from the tip to the base corners on either side.
    double height = 0;
    double leftWidth = 0;
    double rightWidth = 0;
};

// Operations a delegate leaves out are skipped.
class TouchPeekViewDelegate {
public:
    virtual ~TouchPeekViewDelegate() = default;
    virtual void onTouchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) {}
    // The point is in the catcher's coordinates.
    virtual void onHitTest(platform::Point point, const platform::ui::Event* event) {}
};

// Reports every hit test to its delegate and is never hit itself.
class TouchPeekView : public platform::ui::View {
public:
    explicit TouchPeekView(const platform::Rect& frame);

    std::shared_ptr<platform::ui::View> hitTest(platform::Point point, const platform::ui::Event* event) override;
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;

    std::weak_ptr<TouchPeekViewDelegate> peekDelegate;
};

// Operations a delegate leaves out are skipped.
class BubbleTipViewDelegate {
public:
    virtual ~BubbleTipViewDelegate() = default;
    // After every dismissal, whatever caused it.
    virtual void popTipViewWasDismissedByUser(BubbleTipView& tip) {}
    // A touch inside the bubble of a modal tip.
    virtual void onClickView(BubbleTipView& tip) {}
};

class BubbleTipView : public platform::ui::View, public platform::ui::TextProvider, public TouchPeekViewDelegate {
public:
    static constexpr const char* kPresentAnimationId = "PresentPointPopId";
    // How far the tip slides in and out.
    static constexpr double kSlideOffset = 10;
    static constexpr double kPopDuration = 0.15;
    static constexpr double kPopSettleDuration = 0.1;

    explicit BubbleTipView(const platform::Rect& frame = {});
    static std::shared_ptr<BubbleTipView> initWithMessage(std::string message);
    static std::shared_ptr<BubbleTipView> initWithCustomView(std::shared_ptr<platform::ui::View> view);
    ~BubbleTipView() override;

    // Presentation: lays the tip out in the container, pointing at the target, and shows it.
    void presentPointingAtView(const std::shared_ptr<platform::ui::View>& targetView,
                               const std::shared_ptr<platform::ui::View>& containerView, bool animated);
    void presentPointingAtBarButtonItem(const std::shared_ptr<platform::ui::BarButtonItem>& item, bool animated);
    void presentModalPointingAtView(const std::shared_ptr<platform::ui::View>& targetView,
                                    const std::shared_ptr<platform::ui::View>& containerView, bool animated);
    void presentModalPointingAtBarButtonItem(const std::shared_ptr<platform::ui::BarButtonItem>& item, bool animated);

    // Dismissal: hides the tip and reports it to the delegate.
    void dismissAnimated(bool animated);
    // Takes the touch catcher off the window first.
    void dismissModalWithAnimated(bool animated);
    void dismissSelf();
    void finaliseDismiss();

    platform::Rect bubbleFrame() const;
    platform::Rect contentFrame() const;
    bool isTouchInView(const platform::ui::Touches& touches) const;
    int getPointDirection() const { return pointDirection_; }
    platform::Size bubbleSize() const { return bubbleSize_; }
    platform::Point targetPoint() const { return targetPoint_; }
    bool highlight() const { return highlight_; }
    const std::shared_ptr<TouchPeekView>& touchPeekView() const { return touchPeekView_; }
    // Whether the auto-dismiss is waiting.
    bool isAutoDismissPending() const;

    void createAndAttachTouchPeekView();

    // The bubble's fill: kept by the tip, the view's own background stays clear.
    void setBackgroundColor(platform::Color color) override { fillColor_ = color; }
    platform::Color bubbleColor() const { return fillColor_; }

    // The message, for the outline and the UI driver.
    std::string displayedText() const override { return message; }

    void layoutSubviews() override;
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;
    void onTouchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;
    void onHitTest(platform::Point point, const platform::ui::Event* event) override;

    std::weak_ptr<BubbleTipViewDelegate> delegate;
    std::string message;
    std::shared_ptr<platform::Object> targetObject;
    platform::Color textColor = platform::Color::white();
    platform::Font textFont = platform::Font::boldSystem(14);
    // 0 slide in, 1 pop.
    int animation = 0;
    double cornerRadius = 10;
    static constexpr double sidePadding = 2;
    static constexpr double topMargin = 2;
    std::shared_ptr<TextPadding> textPadding;
    std::shared_ptr<ArrowPosition> arrowPos = std::make_shared<ArrowPosition>(8, 10, 8);
    bool disableTapToDismiss = false;
    bool bColorGradient = false;
    bool bCoverModal = false;
    std::shared_ptr<platform::ui::View> customView;
    // Kept for callers; the message is always drawn centred.
    platform::TextAlignment textAlignment = platform::TextAlignment::Center;
    // The content width limit; 0: a share of the container's width.
    double maxWidth = 0;
    double frameBorderWidth = 0;
    // Seconds after the presentation until the tip dismisses itself; 0 or less: never.
    double intervalForAutoDimiss = 0;

private:
    std::shared_ptr<BubbleTipView> selfPtr() { return std::static_pointer_cast<BubbleTipView>(shared_from_this()); }
    TextPadding padding() const { return textPadding ? *textPadding : TextPadding(); }
    ArrowPosition arrow() const { return arrowPos ? *arrowPos : ArrowPosition(); }
    void scheduleAutoDismiss();
    void cancelAutoDismiss();
    void popAnimationDidStop(const std::string& animationId, unsigned generation);

    platform::Color fillColor_ = platform::Color::rgb(62, 60, 154);
    platform::Size bubbleSize_;
    bool highlight_ = false;
    int pointDirection_ = 0;
    platform::Point targetPoint_;
    std::shared_ptr<TouchPeekView> touchPeekView_;
    std::shared_ptr<platform::Timer> autoDismissTimer_;
    // Counts presentations, so that late ends of an earlier one's animations leave a new one alone.
    unsigned presentation_ = 0;
    bool presented_ = false;
};
