// The UPnP kit's list of renderers between a device's announcements and its bye-bye, told what the
// control point hears, with description reads the test holds and releases: no network is needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/upnp/device_listing.h"
#include "support/hang_guard.h"

namespace dlnatest {

namespace {

using platform::upnp::DeviceData;
using platform::upnp::DeviceListing;

constexpr const char* kRoot = "uuid:7d1e0c55-0000-4000-8000-000000000001";
constexpr const char* kLocation = "http://10.231.0.2:49152/description.xml";
constexpr const char* kDescription =
    "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device>"
    "<deviceType>urn:schemas-upnp-org:device:MediaRenderer:1</deviceType><friendlyName>Held TV</friendlyName>"
    "<UDN>uuid:7d1e0c55-0000-4000-8000-000000000001</UDN><serviceList><service>"
    "<serviceType>urn:schemas-upnp-org:service:AVTransport:1</serviceType>"
    "<serviceId>urn:upnp-org:serviceId:AVTransport</serviceId><controlURL>/AVTransport/control</controlURL>"
    "<eventSubURL>/AVTransport/event</eventSubURL></service></serviceList></device></root>";

// A failure guard for waits on other threads' states, never a pace.
constexpr auto kStuck = testsupport::kHangLimit;

// What the list tells its listener, "+uuid" for added and "-uuid" for removed, from any thread.
class Listing {
public:
    DeviceListing::Told told() {
        return [this](const std::shared_ptr<DeviceData>& device, bool added) { record((added ? "+" : "-") + device->uuid); };
    }
    std::vector<std::string> log() {
        std::lock_guard lock(mutex_);
        return log_;
    }

private:
    void record(std::string entry) {
        std::lock_guard lock(mutex_);
        log_.push_back(std::move(entry));
    }
    std::mutex mutex_;
    std::vector<std::string> log_;
};

// Description reads: the first `held` of them wait until released; the later ones answer at once.
class Reads {
public:
    explicit Reads(int held) : held_(held) {}
    DeviceListing::Reader reader() {
        return [this](const std::string&) {
            std::unique_lock lock(mutex_);
            const int number = ++started_;
            changed_.notify_all();
            if (number <= held_) changed_.wait(lock, [&] { return released_; });
            return std::string(kDescription);
        };
    }
    bool waitStarted(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kStuck, [&] { return started_ >= count; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    const int held_;
    int started_ = 0;
    bool released_ = false;
};

class DlnaKitDiscoveryTest : public testing::Test {
protected:
    void TearDown() override {
        reads_.release();
        for (auto& t : threads_)
            if (t.joinable()) t.join();
    }

    // The announcement handled on a thread of its own, as libupnp does.
    void announceOnAThread() {
        threads_.emplace_back([this] { devices_.found(kRoot, kLocation); });
    }
    void joinAll() {
        for (auto& t : threads_) t.join();
        threads_.clear();
    }

    Listing listing_;
    Reads reads_{1};
    DeviceListing devices_{reads_.reader(), listing_.told()};
    std::vector<std::thread> threads_;
};

TEST_F(DlnaKitDiscoveryTest, ByeByeDuringTheDescriptionReadKeepsTheDeviceUnlistedUntilItAnnouncesAgain) {
    announceOnAThread();
    ASSERT_TRUE(reads_.waitStarted(1));
    devices_.gone(kRoot);
    reads_.release();
    joinAll();
    EXPECT_EQ(listing_.log(), std::vector<std::string>{}) << "listed from a read begun before its bye-bye";

    devices_.found(kRoot, kLocation);
    EXPECT_EQ(listing_.log(), std::vector<std::string>{std::string("+") + kRoot});
}

TEST_F(DlnaKitDiscoveryTest, AnnouncementAfterTheByeByeListsTheDeviceWhileTheEarlierReadIsStillHeld) {
    announceOnAThread();
    ASSERT_TRUE(reads_.waitStarted(1));
    devices_.gone(kRoot);

    // A new announcement reads the description anew instead of waiting on the one begun before the bye-bye.
    devices_.found(kRoot, kLocation);
    const std::vector<std::string> listed{std::string("+") + kRoot};
    EXPECT_EQ(listing_.log(), listed);

    // The earlier read, let through now, neither lists the device twice nor disturbs the new listing.
    reads_.release();
    joinAll();
    EXPECT_EQ(listing_.log(), listed);
    devices_.gone(kRoot);
    EXPECT_EQ(listing_.log(), (std::vector<std::string>{std::string("+") + kRoot, std::string("-") + kRoot}));
}

TEST_F(DlnaKitDiscoveryTest, ADescriptionReadCutShortIsReadAgainAtTheNextAnnouncement) {
    const std::string whole(kDescription);
    std::vector<std::string> answers{whole.substr(0, whole.size() / 2), whole};
    std::size_t reads = 0;
    DeviceListing devices([&](const std::string&) { return answers[std::min(reads++, answers.size() - 1)]; }, listing_.told());
    devices.found(kRoot, kLocation);
    EXPECT_EQ(listing_.log(), std::vector<std::string>{}) << "listed from half a description";
    devices.found(kRoot, kLocation);
    EXPECT_EQ(reads, 2u) << "the cut description was taken for the device's whole one";
    EXPECT_EQ(listing_.log(), std::vector<std::string>{std::string("+") + kRoot});
}

TEST_F(DlnaKitDiscoveryTest, ADescriptionWithoutARendererIsNotReadAgainAtEachAnnouncement) {
    std::size_t reads = 0;
    DeviceListing devices([&](const std::string&) {
        ++reads;
        return std::string("<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device>"
                           "<deviceType>urn:schemas-upnp-org:device:MediaServer:1</deviceType>"
                           "<UDN>uuid:7d1e0c55-0000-4000-8000-000000000001</UDN></device></root>");
    }, listing_.told());
    devices.found(kRoot, kLocation);
    devices.found(kRoot, kLocation);
    EXPECT_EQ(reads, 1u);
    EXPECT_EQ(listing_.log(), std::vector<std::string>{});
}

}  // namespace

}  // namespace dlnatest
