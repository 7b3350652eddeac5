// Screens and pop-ups of subsystems that have not landed yet, as the phone frame opens them:
// recording adapters that show their title and list every opening (StandInScreen::opened()).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/base/CloudBaseController.h"
#include "shell/base/MaskLayerInfoViewController.h"

class StandInScreen : public CloudBaseController {
public:
    // `name` is the class the subsystem will bring; `detail` what it was opened with.
    StandInScreen(std::string name, std::string title, std::string detail = {});
    void viewDidLoad() override;
    const std::string& name() const { return name_; }
    const std::string& detail() const { return detail_; }

    // "name" or "name detail" of every stand-in made, in order.
    static const std::vector<std::string>& opened();
    // Records a call to a subsystem that has not landed yet (in the same list).
    static void record(std::string call);
    static void resetOpened();

private:
    std::string name_;
    std::string detail_;
};

