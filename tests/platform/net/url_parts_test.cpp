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
        {"http://host\\@evil.example/", "http", "evil.example", 80, false, true, "/", "", "http://evil.example"},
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
    for (const char* text : {"", "no scheme here", "/relative/path", "http://", "http://host:99999/", "http://host:x/",
                             "http://ho st/", "file:///etc/hosts"})
        EXPECT_FALSE(platform::url::parse(text)) << text;
}

TEST(UrlPartsTest, TakesTheRawSpacesOfTheServicesOwnAddressesAndKeepsUserInformation) {
    const auto report = platform::url::parse("https://m.example/toReportGroup.action?groupNumber=88 01&x=1");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->host, "m.example");
    EXPECT_EQ(report->pathAndQuery(), "/toReportGroup.action?groupNumber=88 01&x=1");
    const auto signedIn = platform::url::parse("http://me:pw@Host.example:8080/a");
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(signedIn->userInfo, "me:pw");
    EXPECT_EQ(signedIn->host, "host.example");
    EXPECT_EQ(platform::url::parse("http://h/a")->pathAndQuery(), "/a");
}

TEST(UrlPartsTest, SchemesOfAddressesWithAndWithoutAHost) {
    EXPECT_EQ(platform::url::schemeOf("FILE:///etc/hosts"), "file");
    EXPECT_EQ(platform::url::schemeOf("https://h/x"), "https");
    EXPECT_FALSE(platform::url::schemeOf("no scheme here"));
    EXPECT_FALSE(platform::url::schemeOf("/relative"));
}

TEST(UrlPartsTest, ASchemeIsReadFromItsPrefixInAnyCase) {
    const struct {
        const char* text;
        const char* scheme;
        const char* rest;   // null: none
    } cases[] = {
        {"file:///tmp/a b.jpg", "file", "/tmp/a b.jpg"},
        {"FILE:///tmp/x", "file", "/tmp/x"},
        {"File://localhost/x", "file", "localhost/x"},
        {"HTTPS://Host/x", "https", "Host/x"},
        {"https://h/x", "http", nullptr},
        {"http:/h/x", "http", nullptr},
        {"file:", "file", nullptr},
        {"file://", "file", ""},
        {"xfile:///x", "file", nullptr},
        {"/tmp/file:///x", "file", nullptr},
    };
    for (const auto& c : cases) {
        const auto rest = platform::url::afterScheme(c.text, c.scheme);
        EXPECT_EQ(rest.has_value(), c.rest != nullptr) << c.text;
        if (rest && c.rest) EXPECT_EQ(*rest, c.rest) << c.text;
    }
    EXPECT_TRUE(platform::url::isHttpAddress("HTTP://h/x"));
    EXPECT_TRUE(platform::url::isHttpAddress("Https://h/x"));
    EXPECT_FALSE(platform::url::isHttpAddress("httpx://h/x"));
    EXPECT_FALSE(platform::url::isHttpAddress("ftp://h/x"));
}

TEST(UrlPartsTest, ResolvesReferencesAgainstABase) {
    const struct {
        const char* base;
        const char* reference;
        const char* resolved;   // null: none
    } cases[] = {
        {"http://h:8080/dir/list.m3u8?t=1", "seg1.ts", "http://h:8080/dir/seg1.ts"},
        {"http://h/dir/list.m3u8", "/root.ts", "http://h/root.ts"},
        {"http://h/dir/list.m3u8", "../up.ts", "http://h/up.ts"},
        {"https://h/dir/page", "//other.example/x", "https://other.example/x"},
        {"http://h/desc.xml", "http://elsewhere.example/ctl", "http://elsewhere.example/ctl"},
        {"http://h", "ctl", "http://h/ctl"},
        {"not an address", "ctl", nullptr},
    };
    for (const auto& c : cases) {
        const auto resolved = platform::url::resolve(c.base, c.reference);
        if (c.resolved == nullptr)
            EXPECT_FALSE(resolved) << c.base << " + " << c.reference;
        else
            EXPECT_EQ(resolved.value_or("(none)"), c.resolved) << c.base << " + " << c.reference;
    }
}

}  // namespace
