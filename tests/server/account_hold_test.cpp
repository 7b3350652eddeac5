// The account service holding the answers to one action: the other actions answer meanwhile, and
// the held requests go on when the hold ends.
#include "server/account_service.h"

#include "support/hang_guard.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace account_hold {

constexpr char kHeld[] = "clientSuit/autoLogin.do";

// The status of a POST to the action (0 when no answer came).
int post(int port, const std::string& action) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(testsupport::kHangLimit);
    const auto answer = client.Post("/api/" + action, "", "application/x-www-form-urlencoded");
    return answer ? answer->status : 0;
}

bool heard(const emu::AccountService& service, const std::string& action) {
    for (const auto& call : service.calls())
        if (call.action == action) return true;
    return false;
}

TEST(AccountServiceHold, OneActionWaitsUntilReleasedWhileOthersAnswer) {
    emu::AccountService service({});
    ASSERT_TRUE(service.start());
    service.holdAnswers(kHeld, true);
    auto held = std::async(std::launch::async, [&] { return post(service.port(), kHeld); });
    ASSERT_TRUE(testsupport::pollUntil([&] { return service.heldRequests(kHeld) == 1; }));

    EXPECT_EQ(post(service.port(), "account/isUserNameExist.do"), 200);
    EXPECT_TRUE(heard(service, "account/isUserNameExist.do"));
    EXPECT_FALSE(heard(service, kHeld)) << "answered while held";
    EXPECT_EQ(service.heldRequests("account/isUserNameExist.do"), 0);

    service.holdAnswers(kHeld, false);
    EXPECT_EQ(held.get(), 200);
    EXPECT_TRUE(heard(service, kHeld));
    EXPECT_EQ(service.heldRequests(kHeld), 0);
    EXPECT_EQ(post(service.port(), kHeld), 200) << "the next request is not held";
    service.stop();
}

// Stopping the service lets a held request go, as it does those of the whole interface.
TEST(AccountServiceHold, StopLetsAHeldRequestGo) {
    emu::AccountService service({});
    ASSERT_TRUE(service.start());
    service.holdAnswers(kHeld, true);
    auto held = std::async(std::launch::async, [&] { return post(service.port(), kHeld); });
    ASSERT_TRUE(testsupport::pollUntil([&] { return service.heldRequests(kHeld) == 1; }));
    service.stop();
    held.wait();
    EXPECT_TRUE(testsupport::pollUntil([&] { return service.heldRequests(kHeld) == 0; }));
}

}  // namespace account_hold
