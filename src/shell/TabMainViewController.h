// The phone's main screen: a bar of four tab buttons under a content area that shows the root of
// the chosen tab (cloud files first). It hides its tab bar while a list is in multi-select mode and
// marks the group-space tab while group spaces have news. It sits in the right menu slot of the
// phone main controller, which builds it with its roots and buttons. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/ui/view_controller.h"
#include "shell/tabs/TabBaseController.h"

class GroupSpaceCollectTips;

namespace platform::ui {
class Button;
class View;
}  // namespace platform::ui

class TabMainViewController : public platform::ui::ViewController, public TabHolder {
public:
    TabMainViewController();
    ~TabMainViewController() override;

    void loadView() override;
    void viewDidLoad() override;

    void clickDisk(const platform::ui::Button* sender);
    void clickBck(const platform::ui::Button* sender);
    void clickDiscover(const platform::ui::Button* sender);
    void clickGroupSpacesTab(const platform::ui::Button* sender);
    // A root that is a TabBaseController is sent loadCurrentView each time it becomes current.
    void showTabController(const std::shared_ptr<platform::ui::ViewController>& root,
                           const std::shared_ptr<platform::ui::Button>& button);
    void setTabBarHidden(bool hidden);
    void selectCountChange(const platform::Notification& notification);
    void setTabbarHiddenNotify(const platform::Notification& notification);
    void addNty();
    void removeNty();

    std::shared_ptr<platform::ui::ViewController> currentTab() const override { return curCtrl.lock(); }
    // The group-space tab's tips mark.
    bool groupSpacesTabShowsTips() const;

    // Outlets, filled by the main controller's interface description.
    std::shared_ptr<platform::ui::Button> diskTab, bckTab, discoverTab, groupSpacesTab;
    std::shared_ptr<platform::ui::View> contentView;
    std::shared_ptr<platform::ui::ViewController> bckCtrl, exploreCtrl, groupSpacesCtrl, tabAppleCtrl, albumContainerCtrl;
    std::shared_ptr<platform::ui::Button> curTab;
    std::weak_ptr<platform::ui::ViewController> curCtrl;
    std::weak_ptr<platform::ui::View> tabBarView;
    std::shared_ptr<GroupSpaceCollectTips> groupSpaceTips;
    bool bAddNty = false;
    // Holds the tab bar until the view takes it; the photo root's maker (plain init, first use).
    std::shared_ptr<platform::ui::View> tabBarKeeper;
    std::function<std::shared_ptr<platform::ui::ViewController>()> makeAlbumContainer;

private:
    void onTab(const platform::ui::Button* sender, const std::shared_ptr<platform::ui::ViewController>& root,
               const std::shared_ptr<platform::ui::Button>& button);
    std::shared_ptr<platform::ui::View> tipsMark_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};
