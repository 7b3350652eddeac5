// The loader's protocol registry: which class takes a request, what the loader makes of a protocol's
// events (redirects followed, cancelling), the canonical request and challenge outcomes.
#include "platform/net/url_protocol.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace http = platform::http;

namespace {

// Serves "<name>:<path>" for its host without touching the network; "/old" redirects to "/new",
// "/hang" waits until stopped.
class CannedProtocol : public http::URLProtocol {
public:
    // The name ends up in the body that is served, so a test can read from an answer which of
    // several registered classes took the request.
    CannedProtocol(http::Request request, http::ProtocolClient& client, std::string name)
        : URLProtocol(std::move(request), client), name_(std::move(name)) {}
    void startLoading() override {
        const std::string path = request().url.substr(request().url.find('/', 8));
        if (path == "/old") {
            // A copy of the request, so settings such as followRedirects carry over and just the
            // URL differs.
            http::Request next = request();
            next.url = "http://canned.example/new";
            http::Response moved;
            moved.status = 302;
            client().wasRedirectedToRequest(next, moved);
            // After the redirect notice the object ends its own load as cancelled. Both redirect
            // tests expect ok(), so the loader must not pass this error on as the result.
            client().didFailWithError(platform::Error{http::kCocoaErrorDomain, http::kCocoaUserCancelled, {}});
            return;
        }
        if (path == "/hang") {
            std::unique_lock lock(mutex_);
            // The flag is tested before sleeping, so a stop that came first still ends the wait.
            // While asleep the wait gives up the mutex, which lets stopLoading take it from
            // another thread.
            stopped_cv_.wait(lock, [&] { return stopped_; });
            client().didFailWithError(platform::Error{http::kErrorDomain, http::kErrorCancelled, {}});
            return;
        }
        http::Response response;
        response.status = 200;
        response.url = request().url;
        client().didReceiveResponse(response, http::CacheStoragePolicy::NotAllowed);
        const std::string body = name_ + ":" + path;
        // The span points into the local string, so the bytes last just until this method returns.
        client().didLoadData(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
        client().didFinishLoading();
    }
    void stopLoading() override {
        // Setting the flag under the mutex that the wait uses keeps the wake-up from falling
        // between the waiter's test and its sleep.
        std::lock_guard lock(mutex_);
        stopped_ = true;
        stopped_cv_.notify_all();
    }

private:
    std::string name_;
    std::mutex mutex_;
    std::condition_variable stopped_cv_;
    bool stopped_ = false;
};

// Each call makes a separate class object that accepts the same URLs, so the tests can register
// several and see which one wins. The factory keeps its own copy of the name because it runs long
// after this call has returned.
http::ProtocolClassPtr cannedClass(const std::string& name) {
    return std::make_shared<const http::ProtocolClass>(http::ProtocolClass{
        name, [](const http::Request& r) { return r.url.starts_with("http://canned.example/"); }, {},
        [name](http::Request request, http::ProtocolClient& client) -> std::unique_ptr<http::URLProtocol> {
            return std::make_unique<CannedProtocol>(std::move(request), client, name);
        }});
}

std::string text(const http::Result& result) { return std::string(result.body.begin(), result.body.end()); }

class UrlProtocolTest : public ::testing::Test {
protected:
    // The registry outlives a single test. Classes left in it would answer in later tests and
    // break the check that nothing is registered at the start.
    void TearDown() override {
        for (const auto& cls : http::registeredProtocolClasses()) http::unregisterProtocolClass(cls);
    }
};

TEST_F(UrlProtocolTest, TheLatestRegisteredClassAndThenTheConfigurationsListComeFirst) {
    EXPECT_FALSE(http::anyProtocolClassRegistered());
    const auto first = cannedClass("first"), second = cannedClass("second"), own = cannedClass("own");
    http::registerProtocolClass(first);
    http::registerProtocolClass(second);
    http::Exchange exchange;
    EXPECT_EQ(text(exchange.perform(http::Request{"http://canned.example/a"})), "second:/a");
    http::Exchange configured;
    // This class is given to one exchange and never registered, yet it goes ahead of both
    // registered ones there.
    configured.setProtocolClasses({own});
    EXPECT_EQ(text(configured.perform(http::Request{"http://canned.example/a"})), "own:/a");
    // With the latest class gone, the one registered before it answers again, here through a new
    // exchange.
    http::unregisterProtocolClass(second);
    EXPECT_EQ(text(http::Exchange().perform(http::Request{"http://canned.example/a"})), "first:/a");
}

TEST_F(UrlProtocolTest, ARedirectNoticeIsFollowedOnlyWhereTheRequestFollowsRedirects) {
    http::registerProtocolClass(cannedClass("c"));
    const auto followed = http::Exchange().perform(http::Request{"http://canned.example/old"});
    ASSERT_TRUE(followed.ok());
    EXPECT_EQ(text(followed), "c:/new");
    http::Request stay{"http://canned.example/old"};
    stay.followRedirects = false;
    const auto kept = http::Exchange().perform(stay);
    ASSERT_TRUE(kept.ok());
    // When the redirect is not followed, the 302 itself is the result and counts as a success, not
    // as an error.
    EXPECT_EQ(kept.response->status, 302);
}

TEST_F(UrlProtocolTest, CancellingStopsTheProtocolObject) {
    http::registerProtocolClass(cannedClass("c"));
    http::Exchange exchange;
    http::Result result;
    // perform blocks until the load ends, and this path ends just when stopped, so it needs a
    // thread of its own.
    std::thread running([&] { result = exchange.perform(http::Request{"http://canned.example/hang"}); });
    while (http::exchangesInFlight() == 0) std::this_thread::yield();
    // The loop above holds the cancel back until the exchange counts as in flight, so there is a
    // load to stop.
    exchange.cancel();
    // The join comes before result is read, since the other thread writes it.
    running.join();
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, http::kErrorCancelled);
}

TEST(CanonicalRequestTest, SchemeAndHostLowerCaseDefaultPortAndPath) {
    // Port 80 is dropped for http and 443 for https, while 8080 stays. Scheme and host are lowered
    // but "/P" and "?Q=1" keep their case, and an absent path becomes "/" even in front of a
    // query.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"HTTP://Files.Example:80", "http://files.example/"},
                 {"https://A.example:443/x?Q=1", "https://a.example/x?Q=1"},
                 {"http://a.example:8080/P", "http://a.example:8080/P"},
                 {"http://a.example?x", "http://a.example/?x"}};
    for (const auto& c : cases) EXPECT_EQ(http::canonicalRequest(http::Request{c.in}).url, c.out) << c.in;
}

TEST(ChallengeTest, ATrustCredentialIsHonouredOnlyForAValidTrust) {
    http::AuthenticationChallenge challenge;
    challenge.protectionSpace.serverTrust = http::ServerTrust{"a.example", false};
    const auto invalid = http::Credential::forTrust(*challenge.protectionSpace.serverTrust);
    EXPECT_FALSE(http::challengeProceeds(challenge, http::ChallengeDisposition::UseCredential, invalid));
    EXPECT_FALSE(http::challengeProceeds(challenge, http::ChallengeDisposition::PerformDefaultHandling, std::nullopt));
    challenge.protectionSpace.serverTrust->evaluatedValid = true;
    // The credential is made again from the changed trust, so that it carries the valid state too.
    const auto valid = http::Credential::forTrust(*challenge.protectionSpace.serverTrust);
    EXPECT_TRUE(http::challengeProceeds(challenge, http::ChallengeDisposition::UseCredential, valid));
    // Cancelling wins even when a valid credential comes with it.
    EXPECT_FALSE(http::challengeProceeds(challenge, http::ChallengeDisposition::CancelChallenge, valid));
}

}  // namespace
