/*
 * Checks how Set-Cookie text becomes a cookie, which stored cookies a request address gets, and
 * how cookies are replaced, expired and deleted. The tests work on one shared store, which the
 * fixture empties after each of them, since they check exact sizes and positions. Expiry times are
 * set relative to the fixture's clock, so a test moves that clock forward instead of waiting.
 */
#include "platform/net/cookie_store.h"

#include <gtest/gtest.h>

#include "platform/foundation/clock.h"
#include "platform/net/http.h"
#include "support/clock_fixture.h"

namespace {

using platform::http::Cookie;
using platform::http::CookieStore;
using platform::http::parseSetCookie;

class CookieStoreTest : public testsupport::ClockFixture {
protected:
    void TearDown() override {
        // Cookies left in the shared store would change the counts and headers that a later test
        // expects.
        store.deleteAll();
        ClockFixture::TearDown();
    }
    CookieStore& store = CookieStore::shared();
};

TEST_F(CookieStoreTest, ParsesSetCookieFields) {
    const auto plain = parseSetCookie("id=a1; Path=/app; Secure; HttpOnly", "https://Example.com/app/page");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->name, "id");
    EXPECT_EQ(plain->value, "a1");
    EXPECT_EQ(plain->domain, "example.com");
    EXPECT_TRUE(plain->hostOnly);
    EXPECT_EQ(plain->path, "/app");
    EXPECT_TRUE(plain->secure);
    EXPECT_TRUE(plain->httpOnly);
    EXPECT_FALSE(plain->expires);

    // Spaces around name and value are trimmed. Without a Path, the cookie takes the address's
    // path up to its last slash, without the query, so /dir/page?x=1 gives /dir.
    const auto defaults = parseSetCookie("k = v ", "http://example.com/dir/page?x=1");
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->value, "v");
    EXPECT_EQ(defaults->path, "/dir");

    const auto wide = parseSetCookie("k=v; Domain=.example.com; Max-Age=60; Expires=Thu, 01 Jan 1970 00:00:00 GMT",
                                     "http://www.example.com/");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->domain, "example.com");
    EXPECT_FALSE(wide->hostOnly);
    EXPECT_DOUBLE_EQ(*wide->expires, platform::Clock::current().now() + 60);   // Max-Age wins

    EXPECT_FALSE(parseSetCookie("novalue", "http://example.com/"));
    EXPECT_FALSE(parseSetCookie("=v", "http://example.com/"));
    EXPECT_FALSE(parseSetCookie("k=v; Domain=other.com", "http://example.com/"));       // foreign domain
    EXPECT_FALSE(parseSetCookie("k=v; Domain=ample.com", "http://example.com/"));       // not a parent domain
    EXPECT_FALSE(parseSetCookie("k=v", "not a url"));
}

TEST_F(CookieStoreTest, SendsMatchingCookiesOnly) {
    platform::http::Headers headers{{"Set-Cookie", "a=1; Path=/"},
                                    {"Set-Cookie", "b=2; Path=/deep"},
                                    {"Set-Cookie", "c=3; Domain=example.com"},
                                    {"Set-Cookie", "s=4; Secure"},
                                    {"X-Other", "ignored=1"}};
    store.setCookiesFromHeaders(headers, "http://www.example.com/");
    // The longer path goes first, and equal paths keep the order in which they were set. The
    // Secure cookie is held back because the address is plain http.
    EXPECT_EQ(store.cookieHeader("http://www.example.com/deep/x"), "b=2; a=1; c=3");
    // A path matches only at a slash boundary, so /deep covers /deep/x but not /deeper.
    EXPECT_EQ(store.cookieHeader("http://www.example.com/deeper"), "a=1; c=3");
    EXPECT_EQ(store.cookieHeader("https://www.example.com/"), "a=1; c=3; s=4");
    EXPECT_EQ(store.cookieHeader("http://api.example.com/"), "c=3");
    EXPECT_EQ(store.cookieHeader("http://example.org/"), "");
}

TEST_F(CookieStoreTest, ReplacesExpiresAndDeletes) {
    store.setCookie(Cookie{.name = "t", .value = "1", .domain = "a.example"});
    store.setCookie(Cookie{.name = "t", .value = "2", .domain = "a.example"});
    // The same name on another domain is a separate cookie, so this adds one where the line before
    // replaced one.
    store.setCookie(Cookie{.name = "t", .value = "3", .domain = "b.example"});
    store.setCookie(Cookie{.name = "u", .value = "4", .domain = "a.example",
                           .expires = platform::Clock::current().now() + 10});
    ASSERT_EQ(store.cookies().size(), 3u);
    EXPECT_EQ(store.cookies()[0].value, "2");   // replaced in place

    advanceAndRun(11);
    EXPECT_EQ(store.cookies().size(), 2u);   // "u" expired

    // An expired cookie only removes the one it names.
    store.setCookie(Cookie{.name = "t", .value = "", .domain = "b.example", .expires = 0});
    // The value "3" on b.example is gone, which leaves "2" on a.example.
    ASSERT_EQ(store.cookies().size(), 1u);
    store.setCookie(Cookie{.name = "t", .value = "5", .domain = "b.example"});
    EXPECT_EQ(store.deleteCookiesNamed("t"), 2u);
    store.setCookie(Cookie{.name = "x", .value = "6", .domain = "c.example"});
    store.setCookie(Cookie{.name = "y", .value = "7", .domain = "d.example"});
    EXPECT_EQ(store.deleteCookiesForDomain("c.example"), 1u);
    EXPECT_TRUE(store.deleteCookie(Cookie{.name = "y", .domain = "d.example"}));
    // The return value tells whether something was removed, so repeating the deletion gives false.
    EXPECT_FALSE(store.deleteCookie(Cookie{.name = "y", .domain = "d.example"}));
    EXPECT_TRUE(store.cookies().empty());
}

}  // namespace
