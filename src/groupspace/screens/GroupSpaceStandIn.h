// The group screens that later group issues build (the group container, search, creation, hot
// groups, the information page, the settings panel, the feeds) stand in as a titled screen that
// keeps what it was opened with, until each lands. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/base/CloudBaseController.h"

class CARespGetNewGroupSpaceInfo;

class GroupSpaceStandIn : public CloudBaseController {
public:
    // `screen` is the class the stand-in takes the place of, `title` what it shows.
    GroupSpaceStandIn(std::string screen, std::string title);
    void viewDidLoad() override;

    const std::string& screenName() const { return screen_; }
    // The group it was opened for (the container's record), or its id.
    std::shared_ptr<CARespGetNewGroupSpaceInfo> groupSpace;
    std::int64_t groupSpaceId = 0;

private:
    std::string screen_;
};
