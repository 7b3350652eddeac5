// The tablet's main frame: the split controller at the main window's root, the section column on
// the left and the detail column on the right. Main thread only.
#pragma once

#include <memory>

#include "platform/ui/autorotation.h"
#include "platform/ui/split_view_controller.h"
#include "shell/base/TabletDetailPane.h"

class DetailShowViewController_iPad;
class MainViewController_iPad;

class CloudVeltoViewController_iPad : public platform::ui::SplitViewController,
                                      public platform::ui::AutorotationQuestion,
                                      public TabletDetailPaneOwner {
public:
    // A view of this tag survives the hiding of the frame's own image views.
    static constexpr std::int64_t kKeptImageTag = 12345;

    // The frame with its two panes, as the main interface builds it.
    static std::shared_ptr<CloudVeltoViewController_iPad> load();

    void viewDidAppear(bool animated) override;
    // The very first question of the process is answered yes; later ones by the landscape rule.
    bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) override;
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }

    std::shared_ptr<TabletDetailPane> detailPane() const override;

    std::shared_ptr<MainViewController_iPad> rootViewController_ipad;
    std::shared_ptr<DetailShowViewController_iPad> detailviewController_ipad;

    // Makes the next question count as the first again (a new process, for tests).
    static void forgetFirstOrientationQuestion();
};
