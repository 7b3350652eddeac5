// What the group engines show or push through the screens above them: the screens library installs
// the table at start-up (GroupSpaceScreens::install); an empty entry does nothing. Each runs on the
// main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::ui {
class ViewController;
}

struct GroupSpaceUIHooks {
    using Presenter = std::function<void(const std::shared_ptr<platform::ui::ViewController>& presenter)>;

    std::function<void()> showSensitiveWordTip;                // once on the main window
    std::function<void(const std::string&)> makeOKToast;       // on the main window
    std::function<void(const std::string&)> makeFailToast;     // on the main window
    // Push their screens when the presenter's navigation controller animates its transitions.
    Presenter pushNewCreateGroup;
    Presenter pushCreateGroupSpace;
    Presenter pushSpaceFooter;
};

void setGroupSpaceUIHooks(GroupSpaceUIHooks hooks);
GroupSpaceUIHooks groupSpaceUIHooks();

// A group screen that libraries below the group screens make by class name (platform::ClassRegistry)
// and then point at a group: the container opened from a message ("MessageGroupSpaceFileManageController")
// and the join-request audit list ("GroupSpaceAuditListViewController").
class GroupSpaceIdScreen {
public:
    virtual ~GroupSpaceIdScreen() = default;
    virtual void initWithGroupSpaceId(std::int64_t groupSpaceId) = 0;
};

// The found-group page ("GroupSpaceSearchInfoController"), made by name and pointed at a group
// number, as a scanned group code opens it.
class GroupSpaceNumberScreen {
public:
    virtual ~GroupSpaceNumberScreen() = default;
    virtual void setGroupNumber(const std::string& groupNumber) = 0;
};
