// The settings of photo backup: mobile data, videos, charging only and the album choice for
// automatic backup; in the manual mode only a prompt and the mobile-data switch. Every value is read
// from and written to the backup services. Main thread.
#pragma once

#include <memory>

#include "shell/base/CloudBaseController.h"

namespace platform::ui {
class Switch;
class View;
}  // namespace platform::ui

class PhotoBackupSettingViewController : public CloudBaseController {
public:
    static std::shared_ptr<PhotoBackupSettingViewController> initSetting(bool isManualBackup);
    PhotoBackupSettingViewController();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void swtich2GAction(platform::ui::Switch& sender);
    void switchVideoAction(platform::ui::Switch& sender);
    void switchChargeAction(platform::ui::Switch& sender);
    void selectGroupAction();
    void adjustSubview();
    void adjustManualBackupSubview();

    std::shared_ptr<platform::ui::Switch> switch2G, switchVideo, switchCharge;
    std::shared_ptr<platform::ui::View> promptView, DirView, chargeView, VideoView, view2g, viewTop;
    bool alreadyAdjustSubview = false;
    bool isManualBackup = false;
};
