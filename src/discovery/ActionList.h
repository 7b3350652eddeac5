// The marketing action list as the share screens read it, in its least form: the list is handed
// in (setActionList) until the discovery subsystem fetches it. Main thread only.
#pragma once

#include <memory>
#include <vector>

class CARespAction;

// Posted when the action list is replaced.
inline constexpr const char* ACTIONLISTUPDATENOTIFICATION = "ACTIONLISTUPDATENOTIFICATION";

class ActionList {
public:
    static ActionList& instance();

    // The marketing share actions now valid: readable parameters, type 1, and a "fromTime" to
    // "toTime" window (seconds since 1970, when the parameters give them) that holds now; in order.
    std::vector<std::shared_ptr<CARespAction>> shareList() const;
    // Replaces the list and posts ACTIONLISTUPDATENOTIFICATION.
    void setActionList(std::vector<std::shared_ptr<CARespAction>> list);

private:
    ActionList() = default;
    std::vector<std::shared_ptr<CARespAction>> list_;
};
