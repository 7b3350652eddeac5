// The service's marketing actions: the client configuration document, fetched at every activation
// of the application, with the current actions of each kind and the share-option mask. One
// process-wide instance; the list is replaced whole by each answer and read from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "discovery/MarketingNotifications.h"
#include "platform/foundation/date.h"

class CARespAction;
class CARespFile;


class ActionList {
public:
    using Actions = std::vector<std::shared_ptr<CARespAction>>;

    // The instance; made on first use, when it starts observing the application's activations.
    static ActionList& instance();
    // The activation observer: fetches the document again.
    static void loadActionList(const void* notification);

    // Sends a new request for the document (every call sends one; sign-in is not needed).
    void loadActionList();
    // The answer: applied on the main thread without waiting. A failed fetch gives the empty list.
    void getActionListResponse(Actions actionList);
    // Stores the list and posts ACTIONLISTUPDATENOTIFICATION on the main thread.
    void processNewActionList(Actions actionList);

    // The last answer in document order; none before the first.
    std::optional<Actions> actionList() const;

    // The actions of one kind that are current now ("fromTime" < now < "toTime"), in order.
    // shareList is empty when nothing matches; the others are none while no list (or an empty
    // one) is known.
    Actions shareList() const;
    std::optional<Actions> flowFreeList() const;
    std::optional<Actions> webShareList() const;
    std::optional<Actions> advertisementList() const;
    std::optional<Actions> alertAdvertisementList() const;

    // The share ways the service allows for the file, one bit a way (0xFFFF: all): decided by the
    // first readable action named "share_options" ("contact" 0x1, "group_space" 0x2, "cloud_play"
    // 0x4 for media types 1 to 3 only, "yixin" 0x8, "yixin_tl" 0x10, "weixin" 0x20, "weixin_tl"
    // 0x40, "micro_blog" 0x80, "email" 0x100, "public" 0x400).
    std::uint64_t currentShareOptions(const CARespFile* file) const;

    // "yyyy-MM-dd HH:mm:ss" in "en_US" and the device's zone; none when unreadable.
    static std::optional<platform::Date> dateFromString(const std::string& text);

    // Forgets the list, as before the first answer (tests).
    void reset();

private:
    ActionList();
    std::optional<Actions> currentActions(std::int64_t kind) const;
    std::shared_ptr<const Actions> snapshot() const;

    struct Delegate;
    std::shared_ptr<Delegate> delegate_;
    std::shared_ptr<void> activationToken_;
    mutable std::mutex lock_;
    std::shared_ptr<const Actions> list_;
};
