// The wait pop-up over a view while a request runs: a message over a mask that taps do not
// dismiss (the least form of the common views' wait progress that the screen base uses).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/base/MaskLayerInfoViewController.h"

namespace platform::ui {
class Label;
}

class Dismissable {
public:
    virtual ~Dismissable() = default;
    virtual void dismiss(bool animated, std::function<void()> completion) = 0;
};

class CloudWaitProgress : public Dismissable {
public:
    virtual void showMessage(const std::string& message, bool animated) = 0;
};

class CloudWaitProgressViewController : public MaskLayerInfoViewController, public CloudWaitProgress {
public:
    CloudWaitProgressViewController();
    // Bound weakly to the view it shows over.
    static std::shared_ptr<CloudWaitProgressViewController> initWithView(const std::shared_ptr<View>& view);

    // Pops centred over the bound view when not on screen (fading in when animated); an empty
    // message shows a white mask without text, another a black mask with the text.
    void showMessage(const std::string& message, bool animated) override;
    void dismiss(bool animated, std::function<void()> completion) override;

    // Outlets.
    std::shared_ptr<platform::ui::Label> messageLabel;
    std::shared_ptr<View> messageBackground;

private:
    std::weak_ptr<View> boundView_;
};

// UIView(CloudWaitProgress): a new wait pop-up bound to the view.
std::shared_ptr<CloudWaitProgress> getWaitProgress(const std::shared_ptr<platform::ui::View>& view);
