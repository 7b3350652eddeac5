#include "CmnLib/DeviceIdentifier.h"

#include <gtest/gtest.h>

#include "CmnLib/DataAdditions.h"
#include "platform/device/device.h"
#include "platform/foundation/bundle.h"
#include "platform/net/interfaces.h"
#include "support/sandbox_fixture.h"

namespace {

class DeviceIdentifierTest : public SandboxFixture {
protected:
    void TearDown() override { platform::NetworkInterfaces::setProvider({}); }

    void useInterfaces(std::optional<platform::HardwareAddress> wifi) {
        platform::NetworkInterfaces::setProvider([wifi] {
            platform::NetworkInterface loopback;
            loopback.name = "lo0";
            loopback.up = true;
            platform::NetworkInterface en0{.name = "en0", .up = true, .hardwareAddress = wifi};
            std::vector<platform::NetworkInterface> list{loopback};
            if (wifi) list.push_back(en0);
            return std::optional(list);
        });
    }
};

TEST_F(DeviceIdentifierTest, MacAddressOfEn0AndTheDerivedIdentifier) {
    useInterfaces(platform::HardwareAddress{0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0xff});
    EXPECT_EQ(macaddress(), "0A:1B:2C:3D:4E:FF");
    EXPECT_EQ(getMac(false), "0A:1B:2C:3D:4E:FF");

    const std::string bundleId = platform::Bundle::main().bundleIdentifier();
    ASSERT_FALSE(bundleId.empty());
    const auto derived = uniqueDeviceIdentifier();
    EXPECT_EQ(derived, stringFromMD5("0A:1B:2C:3D:4E:FF" + bundleId));
    EXPECT_EQ(getMac(true), derived);
}

TEST_F(DeviceIdentifierTest, WithoutEn0TheBundleIdentifierAloneIsHashed) {
    useInterfaces(std::nullopt);
    EXPECT_EQ(macaddress(), std::nullopt);
    const auto derived = uniqueDeviceIdentifier();
    ASSERT_TRUE(derived);
    EXPECT_EQ(derived->size(), 32u);
    EXPECT_EQ(derived, stringFromMD5(platform::Bundle::main().bundleIdentifier()));
    EXPECT_EQ(getMac(true), derived);
}

TEST_F(DeviceIdentifierTest, GlobalIdentifierIsThePersistentOne) {
    const std::string id = uniqueGlobalDeviceIdentifier();
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(id, platform::Device::persistentIdentifier());
    EXPECT_EQ(uniqueGlobalDeviceIdentifier(), id);
}

}  // namespace
