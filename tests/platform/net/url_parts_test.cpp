// Addresses taken apart as the HTTP exchange reads them: the host a check decides on is the host
// a fetch goes to, whatever the text does to mislead a hand-written split.
#include "platform/net/url_parts.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlPartsTest, TakesAddressesApartAsAFetchReadsThem) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        int port;
        bool portWritten;
        bool credentials;
        const char* path;
        const char* query;
        const char* origin;
    } cases[] = {
        {"https://Cloud.Example.COM/a/b?x=1#top", "https", "cloud.example.com", 443, false, false, "/a/b", "x=1",
         "https://cloud.example.com"},
        {"HTTP://host:8080", "http", "host", 8080, true, false, "/", "", "http://host:8080"},
        {"http://host:80/p", "http", "host", 80, true, false, "/p", "", "http://host"},
        // The host is after the last "@", not before it.
        {"https://trusted.example@evil.example/x", "https", "evil.example", 443, false, true, "/x", "",
         "https://evil.example"},
        {"http://[::1]:9/", "http", "[::1]", 9, true, false, "/", "", "http://[::1]:9"},
        {"cloudvelto://open?id=3", "cloudvelto", "open", 0, false, false, "/", "id=3", "cloudvelto://open"},
    };
    for (const auto& c : cases) {
        const auto parts = platform::url::parse(c.text);
        ASSERT_TRUE(parts) << c.text;
        EXPECT_EQ(parts->scheme, c.scheme) << c.text;
        EXPECT_EQ(parts->host, c.host) << c.text;
        EXPECT_EQ(parts->port, c.port) << c.text;
        EXPECT_EQ(parts->portWritten, c.portWritten) << c.text;
        EXPECT_EQ(parts->credentials, c.credentials) << c.text;
        EXPECT_EQ(parts->path, c.path) << c.text;
        EXPECT_EQ(parts->query, c.query) << c.text;
        EXPECT_EQ(parts->origin(), c.origin) << c.text;
    }
    for (const char* text : {"", "no scheme here", "/relative/path", "http://", "http://host:99999/", "http://host:x/"})
        EXPECT_FALSE(platform::url::parse(text)) << text;
}

}  // namespace
