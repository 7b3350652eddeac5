#include "interfaces.h"

#include <ifaddrs.h>
#include <linux/if_link.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace platform {

namespace {

struct Settings {
    std::mutex mutex;
    InterfaceNaming naming;
    NetworkInterfaces::Provider provider;
};

Settings& settings() {
    static auto* s = new Settings;
    return *s;
}

std::optional<std::vector<NetworkInterface>> readSystem(const InterfaceNaming& naming) {
    ifaddrs* addresses = nullptr;
    if (getifaddrs(&addresses) != 0) return std::nullopt;
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> guard(addresses, freeifaddrs);

    std::vector<NetworkInterface> entries;
    std::vector<NetworkInterfaces::SystemLink> links;
    for (const ifaddrs* a = addresses; a != nullptr; a = a->ifa_next) {
        if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_PACKET) continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
        const bool loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
        NetworkInterface entry;
        entry.up = (a->ifa_flags & IFF_UP) != 0;
        entry.running = (a->ifa_flags & IFF_RUNNING) != 0;
        if (a->ifa_data != nullptr) {
            const auto* stats = static_cast<const rtnl_link_stats*>(a->ifa_data);
            entry.hasStatistics = true;
            entry.bytesReceived = stats->rx_bytes;
            entry.bytesSent = stats->tx_bytes;
        }
        if (!loopback && link->sll_halen == 6) {
            HardwareAddress mac;
            std::copy_n(link->sll_addr, mac.size(), mac.begin());
            entry.hardwareAddress = mac;
        }
        entries.push_back(std::move(entry));
        links.push_back({a->ifa_name, loopback, link->sll_hatype == ARPHRD_ETHER, (a->ifa_flags & IFF_UP) != 0});
    }
    for (const ifaddrs* a = addresses; a != nullptr; a = a->ifa_next) {
        if (a->ifa_addr == nullptr) continue;
        const auto family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const auto it = std::find_if(links.begin(), links.end(), [&](const auto& l) { return l.name == a->ifa_name; });
        if (it == links.end()) continue;
        auto& entry = entries[static_cast<std::size_t>(it - links.begin())];
        if (family == AF_INET) {
            char text[INET_ADDRSTRLEN] = {};
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
            if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr) entry.ipv4Addresses.emplace_back(text);
        } else {
            char text[INET6_ADDRSTRLEN] = {};
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            if (inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text) != nullptr) entry.ipv6Addresses.emplace_back(text);
        }
    }
    const auto names = NetworkInterfaces::originalNames(links, naming);
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].name = names[i];
    return entries;
}

}  // namespace

std::vector<std::string> NetworkInterfaces::ipv4Addresses() {
    std::vector<std::string> out;
    const auto entries = list();
    if (!entries) return out;
    for (const auto& entry : *entries)
        for (const auto& address : entry.ipv4Addresses)
            if (address != "0.0.0.0" && address != "127.0.0.1") out.push_back(address);
    return out;
}

std::vector<std::string> NetworkInterfaces::originalNames(const std::vector<SystemLink>& links,
                                                          const InterfaceNaming& naming) {
    std::string wifi = naming.wifi;
    if (wifi.empty()) {
        const auto pick = [&](bool mustBeUp) {
            const auto it = std::find_if(links.begin(), links.end(), [&](const SystemLink& l) {
                return !l.loopback && l.ethernet && l.name != naming.mobile && (l.up || !mustBeUp);
            });
            return it == links.end() ? std::string() : it->name;
        };
        wifi = pick(true);
        if (wifi.empty()) wifi = pick(false);
    }
    std::vector<std::string> names;
    names.reserve(links.size());
    for (const auto& link : links) {
        if (link.loopback)
            names.emplace_back("lo0");
        else if (link.name == wifi)
            names.emplace_back("en0");
        else if (!naming.mobile.empty() && link.name == naming.mobile)
            names.emplace_back("pdp_ip0");
        else
            names.push_back(link.name);
    }
    return names;
}

std::optional<std::vector<NetworkInterface>> NetworkInterfaces::list() {
    Provider provider;
    InterfaceNaming naming;
    {
        auto& s = settings();
        std::lock_guard lock(s.mutex);
        provider = s.provider;
        naming = s.naming;
    }
    return provider ? provider() : readSystem(naming);
}

std::optional<HardwareAddress> NetworkInterfaces::hardwareAddress(std::string_view name) {
    const auto entries = list();
    if (!entries) return std::nullopt;
    const auto it = std::find_if(entries->begin(), entries->end(), [&](const auto& e) { return e.name == name; });
    return it == entries->end() ? std::nullopt : it->hardwareAddress;
}

void NetworkInterfaces::setNaming(InterfaceNaming naming) {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    s.naming = std::move(naming);
}

void NetworkInterfaces::setProvider(Provider provider) {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    s.provider = std::move(provider);
}

}  // namespace platform
