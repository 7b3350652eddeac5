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

namespace platform::upnp {

class DeviceListing {
public:
    // Reads a description: its text, empty when it cannot be read.
    using Reader = std::function<std::string(const std::string& location)>;
    // Told of each renderer listed (added) or taken off, in the order of the changes.
    using Told = std::function<void(const std::shared_ptr<DeviceData>& device, bool added)>;

    DeviceListing(Reader reader, Told told);
    DeviceListing(const DeviceListing&) = delete;
    DeviceListing& operator=(const DeviceListing&) = delete;

    // Devices (root or renderer UUIDs) never listed.
    void ignore(std::string uuid);
    // An announcement or search answer of a root device: its description is read (one read at a
    // time per root) and its renderers listed, unless a bye-bye came during the read.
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
    // Held while the list changes and until the listeners have been told, so that they hear the
    // changes in the order they were made.
    std::mutex listing_;
};

}  // namespace platform::upnp
