// The confirm panel: an icon or none, a main title, an optional subtitle and a cancel and a confirm
// button, in one of four layouts, centred over a view above a full-size mask. Shown, it becomes
// the pop-up registry's current confirm panel, so that a newer tip or confirm panel closes it at
// once. Each button closes it and then runs its block; every way of closing it tells the
// delegate. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "shell/base/MaskLayerInfoViewController.h"

struct KestoLayoutConstraint;

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

class IconTitleConfirmViewDelegate {
public:
    virtual ~IconTitleConfirmViewDelegate() = default;
    virtual void cancelIconTitleConfirmView() = 0;
};

class IconTitleConfirmViewController : public MaskLayerInfoViewController {
public:
    enum IconTitleConfirmType : int {
        IconTitleConfirmTypeIconTitle = 0,
        IconTitleConfirmTypeLargeIconTitle = 1,
        IconTitleConfirmTypeIconTwoTitle = 2,
        IconTitleConfirmTypeTwoTitle = 3,
    };

    // How the panel's image views show a picture from an address. The remote image view of the
    // common views, above this library, installs its own; without it the views are plain image
    // views and an address shows nothing.
    struct RemoteImageSupport {
        std::function<std::shared_ptr<platform::ui::ImageView>(const platform::Rect& frame)> makeImageView;
        // Loads `url` into the view, cached under `cacheUrl`, with a spinner when `showLoading`.
        std::function<void(platform::ui::ImageView& view, const std::string& url, const std::string& cacheUrl,
                           bool showLoading)>
            loadImage;
    };
    static void setRemoteImageSupport(RemoteImageSupport support);

    // The button titles of a nil title, and the icon shown when none is given.
    static constexpr const char* kDefaultCancelTitle = "取消";
    static constexpr const char* kDefaultConfirmTitle = "确定";
    static constexpr const char* kDefaultIconName = "icon_sure";

    IconTitleConfirmViewController();

    static std::shared_ptr<IconTitleConfirmViewController> initWithConfirmType(
        int confirmType, std::optional<std::string> cancelTitle, std::optional<std::string> confirmTitle);
    // With the default titles.
    static std::shared_ptr<IconTitleConfirmViewController> initWithConfirmTypeCancelBlockConfirmBlock(
        int confirmType, Block cancel, Block confirm);
    static std::shared_ptr<IconTitleConfirmViewController> initWithConfirmTypeCancelTitleConfirmTitleCancelBlockConfirmBlock(
        int confirmType, std::optional<std::string> cancelTitle, std::optional<std::string> confirmTitle, Block cancel,
        Block confirm);

    void viewDidLoad() override;

    void setCancelBlock(Block cancel, Block confirm);
    // Stores the type and moves its layout view into the content view.
    void setConfirmType(int confirmType);
    // A nil title becomes the default; loaded buttons change at once.
    void setCancelTitle(std::optional<std::string> cancelTitle, std::optional<std::string> confirmTitle);
    // The icon as an image or from an address; either clears the other. Types 0 to 2 show it.
    void setIcon(platform::Image icon);
    void setIconURL(const std::string& url);
    // A loaded panel sets the title height of layout 0 again.
    void setMainTitle(const std::string& title);
    void setSubTitle(const std::string& subTitle);

    // Shows the panel centred over the whole of the view, fading in, as the current confirm panel
    // (the previous one closes without animation).
    void popFillInView(const std::shared_ptr<View>& view);
    void confirm_Click();
    void cancel_Click();
    // The base's dismissal, then cancelIconTitleConfirmView on the delegate.
    void dismissWithAnimate(bool animate) override;

    // The type's layout view into the content view; the type's image, titles from the stored values.
    void adjustConfirmType();
    void updateIcon();
    // The main title's height in layout 0, up to twice its height in the description, plus 1.
    double getHeightForMainTitle();
    // Sets the title-height constraint of layout 0 and places its views.
    void updateViewConstraints();

    // Held weakly.
    std::shared_ptr<IconTitleConfirmViewDelegate> delagate() const { return delagate_.lock(); }
    void setDelagate(const std::shared_ptr<IconTitleConfirmViewDelegate>& delegate) { delagate_ = delegate; }

    int currentConfirmType() const { return currentConfirmType_; }
    const std::string& currentTitle() const { return currentTitle_; }
    const std::string& currentSubTitle() const { return currentSubTitle_; }
    const platform::Image& currentIcon() const { return currentIcon_; }
    const std::string& currentIconUrl() const { return currentIconUrl_; }
    const std::string& currentCancelTitle() const { return currentCancelTitle_; }
    const std::string& currentConfirmTitle() const { return currentConfirmTitle_; }

    // The type's parts; null for a type without one, or before the view loads.
    std::shared_ptr<View> layoutViewForType(int confirmType) const;
    std::shared_ptr<platform::ui::ImageView> imageViewForType(int confirmType) const;
    std::shared_ptr<platform::ui::Label> titleLabelForType(int confirmType) const;
    std::shared_ptr<platform::ui::Label> subTitleLabelForType(int confirmType) const;

    // Outlets. The layout views are kept here, since only one of them is in the view at a time.
    std::shared_ptr<platform::ui::Button> cancelButton;
    std::shared_ptr<platform::ui::Button> confrimButton;
    std::shared_ptr<platform::ui::Button> cancelBtn;
    std::shared_ptr<View> contentView;
    std::shared_ptr<View> iconTitleView, largeIconTitleView, iconTwoTitleView, twoTitleView;
    std::shared_ptr<platform::ui::ImageView> iconTitle_imageView;
    std::shared_ptr<platform::ui::Label> iconTitle_titleLabel;
    std::shared_ptr<platform::ui::ImageView> largeIconTitle_imageView;
    std::shared_ptr<platform::ui::Label> largeIconTitle_titleLabel, largeIconTitle_subTitleLabel;
    std::shared_ptr<platform::ui::ImageView> iconTwoTitle_imageView;
    std::shared_ptr<platform::ui::Label> iconTwoTitle_titleLabel, iconTwoTitle_subTitleLabel;
    std::shared_ptr<platform::ui::Label> twoTitle_titleLabel, twoTitle_subTitleLabel;
    std::shared_ptr<KestoLayoutConstraint> iconTitle_constraintsForTitleHeight;
    // The frame of iconTitle_titleLabel as loaded.
    platform::Rect oriTileFrame_iconTitle;
    std::shared_ptr<View> currentContentSubView() const { return currentContentSubView_.lock(); }

private:
    void loadIconURL(platform::ui::ImageView& view);

    std::weak_ptr<View> currentContentSubView_;
    int currentConfirmType_ = IconTitleConfirmTypeIconTitle;
    std::string currentTitle_;
    std::string currentSubTitle_;
    platform::Image currentIcon_;
    std::string currentIconUrl_;
    std::string currentCancelTitle_ = kDefaultCancelTitle;
    std::string currentConfirmTitle_ = kDefaultConfirmTitle;
    Block onClickCancel_;
    Block onClickConfirm_;
    std::weak_ptr<IconTitleConfirmViewDelegate> delagate_;
};
