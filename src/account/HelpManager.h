// Whether the help pages are on screen, as the sign-in decision reads it. The least form of the
// settings subsystem's help-screen manager: the help pages set the flag while they show.
#pragma once

#include <atomic>

class HelpManager {
public:
    static HelpManager& instance();

    bool isHelpActive() const { return helpActive_.load(); }
    void setHelpActive(bool active) { helpActive_.store(active); }

private:
    HelpManager() = default;
    std::atomic<bool> helpActive_{false};
};
