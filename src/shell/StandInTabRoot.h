// The tab roots whose subsystems have not landed yet (photos, discovery, group spaces, contacts
// backup), as recording adapters: a plain tab root under the subsystem's class name that shows its
// title and counts the times it became the current tab. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "shell/tabs/TabBaseController.h"

class StandInTabRoot : public TabBaseController {
public:
    StandInTabRoot(std::string className, std::string title);

    std::string_view className() const override { return className_; }
    void viewDidLoad() override;
    void loadCurrentView() override { ++loadCount; }

    int loadCount = 0;

private:
    std::string className_;
};
