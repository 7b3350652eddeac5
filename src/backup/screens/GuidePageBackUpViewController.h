// The first-run guide that offers automatic photo backup: a framed panel with a switch and an
// accept button. Accepting marks the guide as seen and closes it; leaving it in any way hands the
// switch to the automatic backup service (choosing the camera roll once per user) and starts the
// service. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/color.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
class Switch;
class View;
}  // namespace platform::ui

class GuidePageBackUpViewController : public platform::ui::ViewController {
public:
    static constexpr const char* kNibName = "GuidePageBackUpViewController";
    // The new mark of the guide, set once the user accepts it.
    static constexpr const char* kGuideMarkTag = "PhotoAutoBackViewController";
    // The per-user marker of the default album choice.
    static constexpr const char* kAutoBackUpPhotoServiceKey = "kAutoBackUpPhotoService";

    GuidePageBackUpViewController();

    // How the guide stores its new mark (the shell's new-mark manager, installed at start).
    using MarkSetter = std::function<void(const std::string& tag, std::int64_t value)>;
    static void setMarkSetter(MarkSetter setter);

    // What leaving the guide asks of the automatic backup service; each empty entry goes to the
    // real service (tests script them).
    struct Services {
        std::function<void(std::int64_t types)> starWatchDefualtAssestGroup;
        std::function<void(bool enable)> setEnableAutoBackup;
        std::function<void()> InitService;
    };
    static Services& services();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void acceptAction();
    static platform::Color enableButtonColor() { return platform::Color::rgb(59, 143, 229); }
    static platform::Color disableButtonColor() { return platform::Color::rgb(153, 153, 153); }

    // Outlets.
    std::shared_ptr<platform::ui::Button> enterCloudBtn;
    std::shared_ptr<platform::ui::View> contentView;
    std::shared_ptr<platform::ui::Switch> switchPhotoAutoBackup;
};
