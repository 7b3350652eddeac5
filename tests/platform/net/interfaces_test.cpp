#include "platform/net/interfaces.h"

#include <gtest/gtest.h>

#include <algorithm>

using platform::HardwareAddress;
using platform::InterfaceNaming;
using platform::NetworkInterface;
using platform::NetworkInterfaces;

namespace {

using Link = NetworkInterfaces::SystemLink;

class InterfacesTest : public ::testing::Test {
protected:
    void TearDown() override {
        NetworkInterfaces::setProvider({});
        NetworkInterfaces::setNaming({});
    }
};

}  // namespace

TEST_F(InterfacesTest, NamingMapsSystemLinksToOriginalNames) {
    struct Case {
        const char* what;
        std::vector<Link> links;
        InterfaceNaming naming;
        std::vector<std::string> names;
    };
    const Link lo{"lo", true, false, true};
    const std::vector<Case> cases = {
        {"first Ethernet link that is up", {lo, {"ifb0", false, true, false}, {"eth0", false, true, true}, {"eth1", false, true, true}},
         {}, {"lo0", "ifb0", "en0", "eth1"}},
        {"none up: the first Ethernet link", {lo, {"tun0", false, false, true}, {"eth0", false, true, false}},
         {}, {"lo0", "tun0", "en0"}},
        {"configured", {lo, {"eth0", false, true, true}, {"wlan0", false, true, true}, {"wwan0", false, false, true}},
         {"wlan0", "wwan0"}, {"lo0", "eth0", "en0", "pdp_ip0"}},
        {"mobile link is never picked as Wi-Fi", {{"usb0", false, true, true}, {"eth0", false, true, true}},
         {"", "usb0"}, {"pdp_ip0", "en0"}},
        {"configured Wi-Fi absent", {lo, {"eth0", false, true, true}}, {"wlan0", ""}, {"lo0", "eth0"}},
        {"no Ethernet at all", {lo, {"tun0", false, false, true}}, {}, {"lo0", "tun0"}},
    };
    for (const auto& c : cases) EXPECT_EQ(NetworkInterfaces::originalNames(c.links, c.naming), c.names) << c.what;
}

TEST_F(InterfacesTest, SystemListHasTheLoopbackUnderItsOriginalName) {
    const auto list = NetworkInterfaces::list();
    ASSERT_TRUE(list);
    const auto lo = std::find_if(list->begin(), list->end(), [](const auto& e) { return e.name == "lo0"; });
    ASSERT_NE(lo, list->end());
    EXPECT_TRUE(lo->up);
    EXPECT_TRUE(lo->hasStatistics);
    EXPECT_FALSE(lo->hardwareAddress);
    EXPECT_LE(std::count_if(list->begin(), list->end(), [](const auto& e) { return e.name == "en0"; }), 1);
    // Whatever became en0 carries an Ethernet address.
    if (std::any_of(list->begin(), list->end(), [](const auto& e) { return e.name == "en0"; })) {
        EXPECT_TRUE(NetworkInterfaces::hardwareAddress("en0"));
    }
}

TEST_F(InterfacesTest, ProviderReplacesTheSystemList) {
    NetworkInterface en0;
    en0.name = "en0";
    en0.up = en0.running = en0.hasStatistics = true;
    en0.bytesReceived = 0xFFFFFFFFu;
    en0.bytesSent = 7;
    en0.lastChange = 1'700'000'000.25;
    en0.hardwareAddress = HardwareAddress{0x02, 0xAB, 0, 0, 0, 1};
    NetworkInterfaces::setProvider([en0] { return std::vector<NetworkInterface>{en0}; });

    const auto list = NetworkInterfaces::list();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].bytesReceived, 0xFFFFFFFFu);
    EXPECT_EQ(NetworkInterfaces::hardwareAddress("en0"), (HardwareAddress{0x02, 0xAB, 0, 0, 0, 1}));
    EXPECT_FALSE(NetworkInterfaces::hardwareAddress("pdp_ip0"));

    NetworkInterfaces::setProvider([] { return std::nullopt; });   // the list cannot be read
    EXPECT_FALSE(NetworkInterfaces::list());
    EXPECT_FALSE(NetworkInterfaces::hardwareAddress("en0"));

    NetworkInterfaces::setProvider({});
    const auto system = NetworkInterfaces::list();
    ASSERT_TRUE(system);
    EXPECT_TRUE(std::any_of(system->begin(), system->end(), [](const auto& e) { return e.name == "lo0"; }));
}

TEST_F(InterfacesTest, ConfiguredNamingAppliesToTheSystemList) {
    NetworkInterfaces::setNaming({"nosuch0", "lo"});   // the loopback stays lo0 whatever is configured
    const auto list = NetworkInterfaces::list();
    ASSERT_TRUE(list);
    for (const auto& entry : *list) {
        EXPECT_NE(entry.name, "en0");
        EXPECT_NE(entry.name, "pdp_ip0");
    }
    EXPECT_TRUE(std::any_of(list->begin(), list->end(), [](const auto& e) { return e.name == "lo0"; }));
    EXPECT_FALSE(NetworkInterfaces::hardwareAddress("en0"));
}
