/*
 * Checks which addresses may be opened, how attempts are recorded and how incoming addresses reach
 * a handler. The installed schemes, the record and the handler are static state shared by the
 * whole process, so each test ends with a reset.
 */
#include <gtest/gtest.h>

#include "platform/device/url_schemes.h"

namespace {

class UrlSchemesTest : public ::testing::Test {
protected:
    void TearDown() override { platform::UrlSchemes::reset(); }
};

TEST_F(UrlSchemesTest, OpensOnlyInstalledSchemesAndRecordsEveryAttempt) {
    // Asking leaves no trace, whereas the refused open below still appears in openedURLs().
    EXPECT_FALSE(platform::UrlSchemes::canOpenURL("AurinAccountClient://"));
    EXPECT_FALSE(platform::UrlSchemes::openURL("AurinAccountClient://?appId=x"));

    platform::UrlSchemes::setInstalled("AurinAccountClient", true);
    // Scheme names match whatever their case.
    EXPECT_TRUE(platform::UrlSchemes::canOpenURL("aurinaccountclient://"));
    EXPECT_TRUE(platform::UrlSchemes::openURL("AurinAccountClient://?appId=y"));
    EXPECT_FALSE(platform::UrlSchemes::canOpenURL("no-scheme"));
    EXPECT_EQ(platform::UrlSchemes::openedURLs(),
              (std::vector<std::string>{"AurinAccountClient://?appId=x", "AurinAccountClient://?appId=y"}));

    platform::UrlSchemes::setInstalled("AurinAccountClient", false);
    EXPECT_FALSE(platform::UrlSchemes::canOpenURL("AurinAccountClient://"));
}

TEST_F(UrlSchemesTest, IncomingAddressesReachTheAppsReceiver) {
    // Without a handler delivery reports false; afterwards the handler's own return value comes
    // back.
    EXPECT_FALSE(platform::UrlSchemes::deliverIncomingURL("app://x"));
    std::vector<std::string> received;
    platform::UrlSchemes::setIncomingHandler([&](const std::string& url) {
        received.push_back(url);
        return true;
    });
    EXPECT_TRUE(platform::UrlSchemes::deliverIncomingURL("app://x?y=1"));
    EXPECT_EQ(received, std::vector<std::string>{"app://x?y=1"});
    EXPECT_EQ(platform::UrlSchemes::schemeOf("app://x"), "app");
    EXPECT_EQ(platform::UrlSchemes::schemeOf("://x"), "");
}

}  // namespace
