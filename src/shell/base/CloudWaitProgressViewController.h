// The wait pop-up: a mask over a view with an animated loading icon in its middle and an optional
// message, while the program waits. Taps on the mask do nothing; only the code that showed it
// closes it. Callers get one from any view with getWaitProgress() and talk to it through
// CloudWaitProgress. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/base/MaskLayerInfoViewController.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

class Dismissable {
public:
    virtual ~Dismissable() = default;
    // Animated: fades out over 0.25 s, is removed, then runs the block; else removed at once.
    virtual void dismiss(bool animated, std::function<void()> completion) = 0;
};

class CloudWaitProgress : public Dismissable {
public:
    virtual void showMessage(const std::string& message, bool animated) = 0;
};

class CloudWaitProgressViewController : public MaskLayerInfoViewController, public CloudWaitProgress {
public:
    // The bundle image of the loading icon.
    static constexpr const char* kLoadingImageName = "loading@3x.gif";
    static constexpr double kMessageCornerRadius = 5;

    CloudWaitProgressViewController();
    ~CloudWaitProgressViewController() override;
    // Covers `view` (held weakly) once shown.
    static std::shared_ptr<CloudWaitProgressViewController> initWithView(const std::shared_ptr<View>& view);

    void viewDidLoad() override;

    std::shared_ptr<CloudWaitProgress> getDismissable();
    // Pops over the whole of the view when not shown yet (fading in when animated; nothing when
    // the view is gone); then a non-empty message shows with a black mask, an empty one hides the
    // message and its background and gives a white mask.
    void showMessage(const std::string& message, bool animated) override;
    void dismiss(bool animated, std::function<void()> completion) override;

    std::shared_ptr<View> superView() const { return superView_.lock(); }

    // Outlets.
    std::shared_ptr<platform::ui::Label> message;
    std::shared_ptr<platform::ui::ImageView> loadingIcon;
    std::shared_ptr<View> infoBgView() const { return infoBgView_.lock(); }
    void setInfoBgView(const std::shared_ptr<View>& view) { infoBgView_ = view; }

private:
    std::weak_ptr<View> superView_;
    std::weak_ptr<View> infoBgView_;
};

// UIView(CloudWaitProgress): a new wait pop-up for the view, not shown yet.
std::shared_ptr<CloudWaitProgress> getWaitProgress(const std::shared_ptr<platform::ui::View>& view);
