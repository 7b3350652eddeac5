// The UPnP kit's list of renderers between a device's announcements and its bye-bye, told what the
// control point hears, with description reads the test holds and releases: no network is needed.
#include <gtest/gtest.h>
#include <httplib.h>
#include <upnp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/net/http.h"
#include "platform/upnp/action_call.h"
#include "platform/upnp/device_listing.h"
#include "support/bounded_reads.h"
#include "support/hang_guard.h"

namespace dlnatest {

namespace {

using platform::upnp::DeviceData;
using platform::upnp::DeviceListing;

// The same value stands as the UDN in both description texts here. Log entries are built from the
// listed device's uuid and compared with this constant, so all of them must change together.
constexpr const char* kRoot = "uuid:7d1e0c55-0000-4000-8000-000000000001";
// No test connects to this address: each reader used with it ignores its location argument and
// answers from memory.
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
        // The callback keeps a pointer to this object, so a Listing must outlive the DeviceListing
        // it is handed to.
        return [this](const std::shared_ptr<DeviceData>& device, bool added) { record((added ? "+" : "-") + device->uuid); };
    }
    std::vector<std::string> log() {
        // Hands back a copy made under the lock, so a test compares a fixed snapshot even if
        // another thread records meanwhile.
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
    // Reads are numbered from 1 in the order they begin; with `held` at 1, read 1 waits and read 2
    // returns at once.
    explicit Reads(int held) : held_(held) {}
    DeviceListing::Reader reader() {
        return [this](const std::string&) {
            // One lock covers both the count and the wait. Waiting gives the mutex up, which lets
            // a second read begin, and lets waitStarted() and release() get in, while the first is
            // held.
            std::unique_lock lock(mutex_);
            const int number = ++started_;
            // Wakes waitStarted(). A held read shares the condition variable and may wake too, but
            // its own predicate sends it back to waiting.
            changed_.notify_all();
            if (number <= held_) changed_.wait(lock, [&] { return released_; });
            return std::string(kDescription);
        };
    }
    // Returns false if fewer than `count` reads have begun when kStuck runs out, so a read that
    // never starts fails the test instead of hanging it.
    bool waitStarted(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kStuck, [&] { return started_ >= count; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        // Never set back to false, so a held read that starts after the release does not wait
        // either.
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

// Holds the first description read open so that a test can place a bye-bye or another announcement
// inside it. Member order matters: devices_ is built from reads_ and listing_ and its callbacks
// point at both, so it is declared after them and destroyed before them.
class DlnaKitDiscoveryTest : public testing::Test {
protected:
    // A failed ASSERT leaves the test body with the first read still held. Releasing before
    // joining lets that thread finish; the other order would wait forever, and destroying a thread
    // that is still joinable would end the whole program.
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
        // Call this only once the held read has been released, or the join never returns. Clearing
        // the vector afterwards leaves TearDown nothing to join.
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
    // Without this wait the bye-bye could arrive before the announcement had begun its read, and
    // the test would no longer cover the overlap.
    ASSERT_TRUE(reads_.waitStarted(1));
    // This runs on the test's thread while the read is held, so it has to return without waiting
    // for that read: the release comes only afterwards.
    devices_.gone(kRoot);
    reads_.release();
    joinAll();
    EXPECT_EQ(listing_.log(), std::vector<std::string>{}) << "listed from a read begun before its bye-bye";

    // This is read number 2, which is not held, so the announcement can run on the test's own
    // thread and its result is in the log when it returns.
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
    // Checked before the release, so the entry can only come from the second read.
    EXPECT_EQ(listing_.log(), listed);

    // The earlier read, let through now, neither lists the device twice nor disturbs the new listing.
    reads_.release();
    // Joining first means the earlier announcement has run to its end, so a second "+" entry would
    // already be in the log when it is compared.
    joinAll();
    EXPECT_EQ(listing_.log(), listed);
    devices_.gone(kRoot);
    EXPECT_EQ(listing_.log(), (std::vector<std::string>{std::string("+") + kRoot, std::string("-") + kRoot}));
}

TEST_F(DlnaKitDiscoveryTest, ADescriptionReadCutShortIsReadAgainAtTheNextAnnouncement) {
    const std::string whole(kDescription);
    // The first answer stops in the middle of the XML, the second is complete.
    std::vector<std::string> answers{whole.substr(0, whole.size() / 2), whole};
    std::size_t reads = 0;
    // The index is taken before the count goes up: read 1 gets answers[0], read 2 gets answers[1],
    // and any further read would get the whole text again but show up in `reads`.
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
        // Unlike the cut text above, this is a complete document that simply describes another
        // kind of device, so one read settles the matter.
        return std::string("<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device>"
                           "<deviceType>urn:schemas-upnp-org:device:MediaServer:1</deviceType>"
                           "<UDN>uuid:7d1e0c55-0000-4000-8000-000000000001</UDN></device></root>");
    }, listing_.told());
    devices.found(kRoot, kLocation);
    devices.found(kRoot, kLocation);
    // The second announcement adds no read; a count of 2 would mean the first answer had not been
    // remembered.
    EXPECT_EQ(reads, 1u);
    EXPECT_EQ(listing_.log(), std::vector<std::string>{});
}

// A peer whose description came too slowly (on a crowded machine, say) is read again at an
// announcement once a wait has passed, the wait growing while it stays slow; one whose description
// was too large is not read again at that address however long it announces itself.
TEST_F(DlnaKitDiscoveryTest, ADescriptionTooSlowIsReadAgainAfterAWaitAndOneTooLargeNever) {
    using Refusal = platform::upnp::Description::Refusal;
    constexpr double kWait = platform::upnp::kSlowDescriptionRetrySeconds;
    auto clock = std::make_shared<platform::ManualClock>();
    // The installed clock is shared by the whole process, so Restore undoes the installation on
    // every way out of the test, and later tests do not run on a clock that stands still.
    platform::Clock::install(clock);
    struct Restore {
        ~Restore() { platform::Clock::install(nullptr); }
    } restore;
    // Each refusal gets a fresh listing, count and device list. The clock is not set back between
    // them, which does no harm because only the time passed since a read matters.
    for (const Refusal refusal : {Refusal::tooSlow, Refusal::tooLarge}) {
        SCOPED_TRACE(refusal == Refusal::tooSlow ? "too slow" : "too large");
        Listing listing;
        int reads = 0;
        // Refused twice, then the description.
        DeviceListing devices([&](const std::string&) {
            return ++reads <= 2 ? platform::upnp::Description{{}, refusal} : platform::upnp::Description{kDescription};
        }, listing.told());
        // Reads made by an announcement after each move of the clock.
        const auto readsAfter = [&](double seconds) {
            // The clock moves first, then one announcement arrives; the result is the total of
            // reads so far, not the number made by this call.
            clock->advance(seconds);
            devices.found(kRoot, kLocation);
            return reads;
        };
        EXPECT_EQ(readsAfter(0), 1);
        EXPECT_EQ(readsAfter(0), 1) << "read again at once";
        if (refusal == Refusal::tooSlow) {
            // Counted from the first refusal: no read at kWait - 1, the second read at kWait, none
            // at 2 * kWait, and the third at 3 * kWait, which succeeds and lists the device.
            EXPECT_EQ(readsAfter(kWait - 1), 1);
            EXPECT_EQ(readsAfter(1), 2);
            // Slow again: the next wait is twice as long.
            EXPECT_EQ(readsAfter(kWait), 2);
            EXPECT_EQ(readsAfter(kWait), 3);
            EXPECT_EQ(listing.log(), std::vector<std::string>{std::string("+") + kRoot});
        } else {
            EXPECT_EQ(readsAfter(kWait), 1);
            // A whole day later there is still only the first read.
            EXPECT_EQ(readsAfter(24 * 3600), 1);
            EXPECT_EQ(listing.log(), std::vector<std::string>{});
        }
    }
}

// Devices whose descriptions and action answers never end, on a loopback web server, for GET and
// POST alike: "/big.xml", "/endless.xml" and "/trickle.xml". "/description.xml" is a renderer's, and
// "/control" answers GetVolume or the fault it is told. Counts the reads.
class DescriptionServer : public testsupport::EndlessBodies {
public:
    DescriptionServer() {
        auto& http = server_.http();
        for (const auto& [path, body] : {std::pair{"/big.xml", &DescriptionServer::big},
                                         std::pair{"/endless.xml", &DescriptionServer::endless},
                                         std::pair{"/trickle.xml", &DescriptionServer::trickle}}) {
            // The handler keeps its own copy of the member pointer, since the loop's binding is
            // gone by the time a request arrives.
            const auto handler = [this, body = body](const httplib::Request&, httplib::Response& response) {
                ++reads;
                (this->*body)(response);
            };
            http.Get(path, handler);
            http.Post(path, handler);
        }
        http.Get("/description.xml", [this](const httplib::Request&, httplib::Response& response) {
            ++reads;
            response.set_content(kDescription, "text/xml");
        });
        http.Post("/control", [this](const httplib::Request& request, httplib::Response& response) {
            ++reads;
            // Handlers run on the web server's threads while the test sets the fault and reads the
            // last request from its own.
            std::lock_guard lock(mutex_);
            soapAction_ = request.get_header_value("SOAPACTION");
            requestBody_ = request.body;
            // SOAP over HTTP sends a fault with status 500, so the client has to read the body of
            // a failed response to find the errorCode.
            response.status = fault_ == 0 ? 200 : 500;
            const std::string inner =
                fault_ == 0 ? "<u:GetVolumeResponse xmlns:u=\"urn:schemas-upnp-org:service:RenderingControl:1\">"
                              "<CurrentVolume>42</CurrentVolume></u:GetVolumeResponse>"
                            : "<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring><detail>"
                              "<UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\"><errorCode>" +
                                  std::to_string(fault_) + "</errorCode></UPnPError></detail></s:Fault>";
            response.set_content("<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                 "<s:Body>" + inner + "</s:Body></s:Envelope>",
                                 "text/xml");
        });
        // Started last, when all routes are in place.
        server_.start();
    }
    std::string url(const char* path) const { return server_.url(path); }

    // Atomic because handlers raise it on the server's threads while tests read and reset it.
    std::atomic<int> reads{0};

    void setFault(int code) {
        std::lock_guard lock(mutex_);
        fault_ = code;
    }
    // The last action request's SOAPACTION field and body.
    std::pair<std::string, std::string> lastRequest() {
        // Both values are copied under one lock, so they belong to the same request.
        std::lock_guard lock(mutex_);
        return {soapAction_, requestBody_};
    }

private:
    testsupport::LoopbackServer server_;
    std::mutex mutex_;
    int fault_ = 0;
    std::string soapAction_, requestBody_;
};

// Added to the caps below, because the server can have sent more bytes than the client had taken
// in when it gave up.
const std::int64_t kInFlight = testsupport::EndlessBodies::inFlight();

TEST(DlnaKitDescriptionTest, ADescriptionPastItsCapIsRefusedAndReadOnceWhileTheDeviceStaysTheSame) {
    DescriptionServer server;
    Listing listing;
    DeviceListing devices([](const std::string& location) {
        platform::http::Exchange exchange;
        return platform::upnp::readDescription(exchange, location);
    }, listing.told());
    for (const char* path : {"/big.xml", "/endless.xml"}) {
        SCOPED_TRACE(path);
        const std::string location = server.url(path);
        {
            // A direct call shows which refusal comes back, which the device list does not tell.
            // It counts as a read too, so the counters are set to zero after it.
            platform::http::Exchange exchange;
            EXPECT_EQ(platform::upnp::readDescription(exchange, location).refused,
                      platform::upnp::Description::Refusal::tooLarge);
        }
        server.reads = 0;
        server.sent = 0;
        for (int notify = 0; notify < 30; ++notify) devices.found(kRoot, location);
        EXPECT_EQ(server.reads, 1) << "read again at an announcement of the same device";
        // With one read made, this bounds the bytes of a single transfer: the client has to stop
        // near the cap rather than drain the body.
        EXPECT_LT(server.sent, platform::upnp::kMaxDescriptionBytes + kInFlight);
        // After its bye-bye, or at another address, it is a device anew.
        devices.gone(kRoot);
        // The bye-bye makes the list forget the refusal, so the same address is read once more.
        devices.found(kRoot, location);
        EXPECT_EQ(server.reads, 2);
    }
    // The count stood at 2 after the loop's last path. The new address is read at once, although
    // the device was just refused at the old one.
    devices.found(kRoot, server.url("/description.xml"));
    EXPECT_EQ(server.reads, 3);
    // The bye-byes in the loop left no "-" entry, because the device had not been listed then.
    EXPECT_EQ(listing.log(), std::vector<std::string>{std::string("+") + kRoot});
    // Listed: its announcements read nothing until it moves.
    for (int notify = 0; notify < 5; ++notify) devices.found(kRoot, server.url("/description.xml"));
    EXPECT_EQ(server.reads, 3);
    // A listed device that moves is read at its new address; as that description is refused, the
    // device is taken off the list.
    devices.found(kRoot, server.url("/big.xml"));
    EXPECT_EQ(server.reads, 4);
    EXPECT_EQ(listing.log(), (std::vector<std::string>{std::string("+") + kRoot, std::string("-") + kRoot}));
}

TEST(DlnaKitDescriptionTest, ATricklingDescriptionEndsAtItsTime) {
    DescriptionServer server;
    // Starts with some text, so the check for an empty one below proves that the result was
    // replaced.
    platform::upnp::Description description{"not read"};
    ASSERT_TRUE(testsupport::endsWhileTheClockMoves(server, [&] {
        platform::http::Exchange exchange;
        description = platform::upnp::readDescription(exchange, server.url("/trickle.xml"));
    }));
    EXPECT_EQ(description.refused, platform::upnp::Description::Refusal::tooSlow);
    EXPECT_TRUE(description.text.empty());
}

constexpr const char* kRenderingControl = "urn:schemas-upnp-org:service:RenderingControl:1";

platform::upnp::ActionAnswer getVolume(const std::string& controlUrl) {
    platform::http::Exchange exchange;
    // The Channel value carries characters that XML reserves, to show that arguments are escaped
    // on their way out.
    return platform::upnp::callAction(exchange, controlUrl, kRenderingControl, "GetVolume",
                                      {{"InstanceID", "0"}, {"Channel", "Master & <All>"}});
}

TEST(DlnaKitActionTest, AnActionSendsItsArgumentsAndReadsTheAnswerOrTheFaultsCode) {
    DescriptionServer server;
    const auto answer = getVolume(server.url("/control"));
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(answer.out, (std::map<std::string, std::string>{{"CurrentVolume", "42"}}));
    const auto [soapAction, body] = server.lastRequest();
    // The field is the service type, a "#" and the action name, with the double quotes being part
    // of the value.
    EXPECT_EQ(soapAction, std::string("\"") + kRenderingControl + "#GetVolume\"");
    // Arguments appear in the order given, and "Master & <All>" arrives as "Master &amp;
    // &lt;All&gt;".
    EXPECT_NE(body.find(std::string("<u:GetVolume xmlns:u=\"") + kRenderingControl +
                        "\"><InstanceID>0</InstanceID><Channel>Master &amp; &lt;All&gt;</Channel></u:GetVolume>"),
              std::string::npos)
        << body;
    server.setFault(402);
    // The code is the fault's own errorCode, not the HTTP status 500 it came with. UPnP error
    // codes are positive and libupnp's UPNP_E values negative, so one field can carry both.
    EXPECT_EQ(getVolume(server.url("/control")).code, 402);
    // An answer to another action is none.
    server.setFault(0);
    platform::http::Exchange exchange;
    // The server answers any action with a GetVolumeResponse, so asking for SetVolume gets a
    // well-formed answer of the wrong name. The fault has to be cleared first, or its code would
    // come back instead.
    EXPECT_EQ(platform::upnp::callAction(exchange, server.url("/control"), kRenderingControl, "SetVolume", {}).code,
              UPNP_E_BAD_RESPONSE);
}

TEST(DlnaKitActionTest, AnAnswerPastItsCapFails) {
    DescriptionServer server;
    for (const char* path : {"/big.xml", "/endless.xml"}) {
        SCOPED_TRACE(path);
        // Set to zero for each path, so the bound below covers one answer.
        server.sent = 0;
        const auto answer = getVolume(server.url(path));
        EXPECT_EQ(answer.code, UPNP_E_OUTOF_BOUNDS);
        // Nothing from the part received before the cap is passed on.
        EXPECT_TRUE(answer.out.empty());
        EXPECT_LT(server.sent, platform::upnp::kMaxActionAnswerBytes + kInFlight);
    }
}

TEST(DlnaKitActionTest, ATricklingAnswerEndsAtItsTime) {
    DescriptionServer server;
    platform::upnp::ActionAnswer answer;
    // The slow body is reached by POST here, through the same handler that serves the description
    // reads.
    ASSERT_TRUE(testsupport::endsWhileTheClockMoves(server, [&] { answer = getVolume(server.url("/trickle.xml")); }));
    EXPECT_EQ(answer.code, UPNP_E_TIMEDOUT);
}

}  // namespace

}  // namespace dlnatest
