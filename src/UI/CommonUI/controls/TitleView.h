// A navigation-bar title that works as a drop-down switch: a title with an arrow, covered by a
// button. A tap flips the selected state, tells the delegate and turns the arrow; the owner sets
// the state back when its menu closes. With interaction off a plain title shows instead. The view
// narrows to fit a title shorter than the one of its first layout. Interface thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/animation.h"
#include "platform/ui/view.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
}

class TitleViewDelegate {
public:
    virtual ~TitleViewDelegate() = default;
    virtual void titleClick(bool selected) = 0;
};

class TitleView : public platform::ui::View, public platform::ui::AnimationDelegate {
public:
    static constexpr const char* kAnimationKey = "Animation";
    static constexpr double kArrowDuration = 0.2;

    using View::View;
    ~TitleView() override;

    // Made from the interface description "TitleView" (with its four subviews).
    static std::shared_ptr<TitleView> fromNib();

    void setTitle(const std::string& title);
    void clickTitleBtn();
    // The arrow animates only when the change follows a tap; `animate` is not consulted.
    void setSelectState(bool selected, bool animate);
    void showAnimation(bool selected, bool showBtn);
    void adjustForTitle(const std::string& title);

    void setUserInteractionEnabled(bool enabled) override;
    void layoutSubviews() override;

    void animationDidStart(const std::shared_ptr<platform::ui::Animation>& animation) override;
    void animationDidStop(const std::shared_ptr<platform::ui::Animation>& animation, bool finished) override;

    std::shared_ptr<platform::ui::Label> titleLable;
    std::shared_ptr<platform::ui::Label> titleLabel2;
    std::shared_ptr<platform::ui::Button> titleBtn;
    std::shared_ptr<platform::ui::ImageView> arwImgView;

    std::shared_ptr<TitleViewDelegate> viewDelegate() const { return viewDelegate_.lock(); }
    void setViewDelegate(const std::shared_ptr<TitleViewDelegate>& delegate) { viewDelegate_ = delegate; }
    bool bSelected() const { return bSelected_; }
    bool bAnimation() const { return bAnimation_; }
    double oriWidth() const { return oriWidth_; }
    double oriLableWidth() const { return oriLableWidth_; }

private:
    std::weak_ptr<TitleViewDelegate> viewDelegate_;
    bool bSelected_ = false;
    bool bAnimation_ = false;
    double oriWidth_ = 0;
    double oriLableWidth_ = 0;
};
