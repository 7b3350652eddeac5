// The media renderers a control point lists, kept from what it hears of root devices: an
// announcement or search answer with the description address (the description read, then its
// renderers listed) and a bye-bye. Any thread; libupnp calls in on its own threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/upnp/upnp_kit.h"

namespace platform::http {
class Exchange;
}

namespace platform::upnp {

// A description as read: its text, empty when it could not be read. A refused one passed its size
// cap (tooLarge) or its time cap (tooSlow); see DeviceListing::found for when it is read again.
struct Description {
    enum class Refusal { none, tooLarge, tooSlow };
    Description(std::string text = {}, Refusal refused = Refusal::none) : text(std::move(text)), refused(refused) {}
    std::string text;
    Refusal refused = Refusal::none;
};

// A description is a few KiB: one larger than kMaxDescriptionBytes, or one not read whole within
// kDescriptionSeconds (a peer sending a byte now and then, or one slowed by a crowded machine), is
// refused.
inline constexpr std::int64_t kMaxDescriptionBytes = 1 << 20;
inline constexpr double kDescriptionSeconds = 10;
// A description refused for its time is read again at an announcement or search answer heard once
// kSlowDescriptionRetrySeconds have passed; the wait doubles at each refusal in a row at the same
// address, up to kSlowDescriptionRetryMostSeconds.
inline constexpr double kSlowDescriptionRetrySeconds = 30;
inline constexpr double kSlowDescriptionRetryMostSeconds = 480;

// Reads the description at `location` (http only) on `exchange`, which another thread may cancel.
Description readDescription(http::Exchange& exchange, const std::string& location);

class DeviceListing {
public:
    using Reader = std::function<Description(const std::string& location)>;
    // Told of each renderer listed (added) or taken off, in the order of the changes.
    using Told = std::function<void(const std::shared_ptr<DeviceData>& device, bool added)>;

    DeviceListing(Reader reader, Told told);
    DeviceListing(const DeviceListing&) = delete;
    DeviceListing& operator=(const DeviceListing&) = delete;

    // Devices (root or renderer UUIDs) never listed.
    void ignore(std::string uuid);
    // An announcement or search answer of a root device: its description is read (one read at a
    // time per root) and its renderers listed, unless a bye-bye came during the read. A device
    // listed, or refused for its size, at the same description address is not read again until its
    // bye-bye; one refused for its time is read again once its wait (on the platform clock) has
    // passed. At another address it is a new device: its renderers are taken off and it is read anew.
    void found(const std::string& rootId, const std::string& location);
    // A bye-bye: its renderers are taken off and a read under way is voided.
    void gone(const std::string& rootId);
    // The root device holding this renderer is read again; when it cannot be, it has gone without
    // a bye-bye. One such read at a time per root.
    void checkThere(const std::string& rendererUuid);
    // The listed root devices not heard of since `since` whose description cannot be read are gone.
    void dropSilent(std::chrono::steady_clock::time_point since);

private:
    const Reader read_;
    const Told told_;
    std::mutex mutex_;
    std::set<std::string> ignored_;
    std::map<std::string, std::shared_ptr<DeviceData>> renderers_;   // by UUID
    std::map<std::string, std::uint64_t> fetching_;                   // root UUID -> the read under way
    std::uint64_t lastRead_ = 0;
    // Root UUID -> its description address and when it last announced itself or answered a search.
    std::map<std::string, std::pair<std::string, std::chrono::steady_clock::time_point>> heard_;
    std::set<std::string> checking_;   // root UUIDs being read to see they are there
    std::map<std::string, std::vector<std::string>> byRoot_;   // root UUID -> renderer UUIDs
    // A root refused at an address: not read there before `retryAt` (platform clock, monotonic ns;
    // INT64_MAX for a size refusal), after `slowReads` time refusals in a row.
    struct Refused {
        std::string location;
        std::int64_t retryAt = 0;
        int slowReads = 0;
    };
    std::map<std::string, Refused> refused_;   // by root UUID
    // Held while the list changes and until the listeners have been told, so that they hear the
    // changes in the order they were made.
    std::mutex listing_;
};

}  // namespace platform::upnp
