// The phone's cloud-files tab ("云盘"): a tappable title with the drop-down type menu in the top
// area, the current list's own top-right tools beside it, and one child list in the content area.
// The type menu swaps the child for all files, photos, music, video, documents, starred files or
// recent uploads. Child screens of libraries above this one come from makers installed at start-up;
// until one is installed the type shows a plain titled screen. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "UI/CommonUI/controls/TitleView.h"
#include "files/screens/MainFileListWorkerViewController.h"
#include "files/screens/SortMenuViewController.h"
#include "shell/tabs/TabBaseController.h"

class CloudRootViewController : public TabBaseController,
                                public TitleViewDelegate,
                                public SortMenuViewControllerDelegate {
public:
    using ChildMaker = std::function<std::shared_ptr<platform::ui::ViewController>(std::shared_ptr<CARespFile> root)>;

    // The child of a menu type made by a library above this one (the photo grid for 1).
    static void installChildMaker(std::int64_t type, ChildMaker maker);
    // The title of a menu type, "" for a type the tab does not show.
    static std::string titleForType(std::int64_t type);

    CloudRootViewController();
    ~CloudRootViewController() override;

    void viewDidLoad() override;
    // The title view with its arrow, made once.
    std::shared_ptr<platform::ui::View> getTitleView() override;
    void addSegmentChildController(const std::shared_ptr<platform::ui::ViewController>& child) override;
    void removeSegmentChildController(const std::shared_ptr<platform::ui::ViewController>& child);
    // The child's top-right tools into their container.
    void updateComponetViews();
    // Reloads the list shown (when it was loaded before); counted in loadCount.
    void loadCurrentView() override;

    // Opens the type menu, or closes it when shown (then the answer is false).
    bool titleClickMenu();
    void titleClick(bool) override { titleClickMenu(); }
    void sortSelType(std::int64_t type) override;
    void sortselCancel() override;
    // "count" > 0 hides the top area.
    void selectCountChange(const platform::Notification& note);
    // "TopviewHiddenkey" with the move "TopviewAnimatekey" (1 in, 2 out above, 3 out and hidden,
    // other: in and shown per the key).
    void setTopviewHiddenNotify(const platform::Notification& note);

    std::shared_ptr<platform::ui::ViewController> curController() const { return curController_; }
    std::shared_ptr<platform::ui::View> contentView;
    std::shared_ptr<TitleView> titleView;
    std::shared_ptr<SortMenuViewController> sortMenuCtrl;
    std::shared_ptr<platform::ui::View> curRightTop;
    int loadCount = 0;

private:
    static std::map<std::int64_t, ChildMaker>& childMakers();
    std::shared_ptr<platform::ui::ViewController> makeChild(std::int64_t type);
    void addNotification();
    void removeNotification();
    void observeTopView();

    std::shared_ptr<platform::ui::ViewController> curController_;
    std::shared_ptr<platform::NotificationCenter::Token> selectObserver_;
    std::shared_ptr<platform::NotificationCenter::Token> topViewObserver_;
};
