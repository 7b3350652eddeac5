// The paged guide screen of the first-run chain: its pages (one today) in a paging scroll view with
// a page control, a register button and the finish button, which lays a still picture of the page
// over the root view and closes the screen; its disappearance tells the delegate. Main thread.
#pragma once

#include <memory>

#include "platform/ui/image_view.h"
#include <vector>

#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
class ImageView;
}  // namespace platform::ui
class HelpViewDelegate;
class ImagePageControl;

class HelpViewController : public platform::ui::ViewController, public platform::ui::ScrollViewDelegate {
public:
    static constexpr const char* kNibName = "HelpViewController";

    HelpViewController();
    static std::shared_ptr<HelpViewController> initWithDelegate(const std::shared_ptr<HelpViewDelegate>& delegate);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void doneAction(platform::ui::Button& button);
    void finishHelp();
    // Opens "Register_Url" of the bundle's information in the system browser, when there is one.
    void resignAction();
    void changePage();

    void initPageViews();
    void setNewPageViews(std::vector<std::shared_ptr<platform::ui::View>> pages);
    void reloadPages();
    void loadPage(std::int64_t index);
    void loadAdjacencyPages(std::int64_t index);
    void scrollToPage(std::int64_t index, bool animated);
    void refreshPage();

    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDecelerating(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

    // Outlets and state.
    std::shared_ptr<platform::ui::ScrollView> pageScrollView;
    std::shared_ptr<ImagePageControl> pageCtrl;
    std::weak_ptr<HelpViewDelegate> hvDelegate;
    bool bAppearAnimated = false;
    bool bPageRefreshed = false;
    std::shared_ptr<platform::ui::View> firstView, secondView, thirdView, fourthView;
    std::shared_ptr<platform::ui::ImageView> firstImgView, secondImgView, thirdImgView, fourthImgView;
    std::vector<std::shared_ptr<platform::ui::View>> pageViews;
    std::shared_ptr<platform::ui::ImageView> snapShot;
    double btnTopLayoutConstraint = 0;
    std::shared_ptr<platform::ui::Button> btnDone;
    std::shared_ptr<platform::ui::Button> btnRegister;
};
