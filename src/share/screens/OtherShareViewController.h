// The other share ways: a panel sliding up from the bottom of the main window with a paged grid of
// channels. Every button reports its share-way code to the delegate: 3 mail, 4 microblog, 5 WeChat
// chat, 6 WeChat timeline, 7 YiXin chat, 8 YiXin timeline, 11 QQ, 12 public link, 13 private link,
// 14 casting. Subclasses may offer their own grid or fewer pages. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"
#include "shell/base/MaskLayerInfoViewController.h"

namespace platform::ui {
class PageControl;
}

class OtherShareViewDelegate {
public:
    virtual ~OtherShareViewDelegate() = default;
    virtual void ShareSelOtherType(std::int64_t code) = 0;
};

class OtherShareViewController : public platform::ui::ViewController, public platform::ui::ScrollViewDelegate {
public:
    static constexpr const char* kNibName = "OtherShareViewController";
    static constexpr double kPageHeight = 100;

    OtherShareViewController();
    static std::shared_ptr<OtherShareViewController> initOtherShareView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The pages, in order; by default the three pages of buttons.
    virtual std::vector<std::shared_ptr<platform::ui::View>> getShareViewControllers();
    void loadScrollViewWithPage(std::int64_t page);
    void changePage();
    // Sends the code to the delegate.
    void shareStart(std::int64_t code);

    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

    std::vector<std::shared_ptr<platform::ui::View>> viewControllers;
    bool pageControlUsed = false;
    std::weak_ptr<OtherShareViewDelegate> delegate;
    std::shared_ptr<platform::ui::ScrollView> scrollView;
    std::shared_ptr<platform::ui::PageControl> pageControl;
    std::shared_ptr<platform::ui::View> shareWayOneView, shareWayTwoView, shareWayThreeView;
    std::weak_ptr<platform::ui::View> dlnaShareContentView;
    bool canShareDlna = false;
};

class ShareMenuOtherViewController : public MaskLayerInfoViewController {
public:
    static constexpr const char* kNibName = "ShareMenuOtherViewController";

    ShareMenuOtherViewController();
    static std::shared_ptr<ShareMenuOtherViewController> initShareMenuOtherView(const std::shared_ptr<OtherShareViewDelegate>& delegate);

    void viewDidLoad() override;
    // The grid; subclasses return their own.
    virtual std::shared_ptr<OtherShareViewController> getOhterShareViewController();
    void cancel_Click();

    std::weak_ptr<OtherShareViewDelegate> delegate;
    std::shared_ptr<OtherShareViewController> otherView;
    std::shared_ptr<platform::ui::View> contentView;
    bool canShareDlna = false;
};
