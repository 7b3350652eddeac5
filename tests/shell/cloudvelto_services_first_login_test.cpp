// The first-login flag the session reaction reads is the one the login screen stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/foundation/user_defaults.h"
#include "security/TouchIDManager.h"
#include "shell/CloudVeltoServices.h"
#include "support/sandbox_fixture.h"

namespace {

class CloudVeltoServicesFirstLoginTest : public SandboxFixture {};

TEST_F(CloudVeltoServicesFirstLoginTest, ReadsAndWritesTheTouchIdManagersFlag) {
    CloudVeltoServices services;
    EXPECT_FALSE(services.getUserFirstLogin());   // nothing stored
    TouchIDManager::instance().setUserFirstLogin(true);   // as a sign-in on the login screen does
    EXPECT_TRUE(services.getUserFirstLogin());
    services.setUserFirstLogin(false);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("UserFirstLogin"), "NO");
    EXPECT_FALSE(TouchIDManager::instance().getUserFirstLogin());
    const auto& calls = services.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "TouchIDManager.getUserFirstLogin"), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "TouchIDManager.setUserFirstLogin:NO"), 1);
}

}  // namespace
