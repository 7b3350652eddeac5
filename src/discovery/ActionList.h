// The marketing action list as the share screens read it, in its least form: the list is handed
// in (setActionList) until the discovery subsystem fetches it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CARespAction;
class CARespFile;

// Posted when the action list is replaced.
inline constexpr const char* ACTIONLISTUPDATENOTIFICATION = "ACTIONLISTUPDATENOTIFICATION";

class ActionList {
public:
    static ActionList& instance();

    // The marketing share actions now valid: readable parameters, type 1, and a "fromTime" to
    // "toTime" window (seconds since 1970, when the parameters give them) that holds now; in order.
    std::vector<std::shared_ptr<CARespAction>> shareList() const;
    // The share ways to offer for the file, one bit a way: every bit (65535) without a valid action of
    // id "share_options", else the bits its parameters turn on ("contact" 1, "group_space" 2,
    // "cloud_play" 4 for photos, music and video only, "yixin" 8, "yixin_tl" 16, "weixin" 32,
    // "weixin_tl" 64, "micro_blog" 128, "email" 256, "public" 1024).
    std::uint64_t currentShareOptions(const CARespFile* file) const;
    // Replaces the list and posts ACTIONLISTUPDATENOTIFICATION.
    void setActionList(std::vector<std::shared_ptr<CARespAction>> list);

private:
    ActionList() = default;
    std::vector<std::shared_ptr<CARespAction>> list_;
};
