// The web-share menu in the least form the activity pages need until the sharing subsystem brings
// its own: four rows, "微信", "微信朋友圈", "易信", "易信朋友圈"; a tap sends selectMenuType with 5, 6,
// 7 or 8 to the delegate. Main thread only.
#pragma once

#include <memory>

#include "platform/ui/view_controller.h"

class ShareViewDelegate {
public:
    virtual ~ShareViewDelegate() = default;
    virtual void selectMenuType(int type) = 0;
};

class ShareViewController : public platform::ui::ViewController {
public:
    static constexpr const char* kNibName = "ShareViewController";
    static constexpr double kRowHeight = 44;
    static constexpr double kWidth = 160;

    ShareViewController();
    void viewDidLoad() override;

    // Held weakly.
    void setDelegate(const std::shared_ptr<ShareViewDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<ShareViewDelegate> delegate() const { return delegate_.lock(); }

private:
    std::weak_ptr<ShareViewDelegate> delegate_;
};
