// An address taken apart the way the HTTP exchange reads it (libcurl's URL parser), so that the host,
// port and scheme a decision is made on are the ones a fetch goes to. Every split of an address into
// scheme, host, port and path goes through here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::url {

struct Parts {
    std::string scheme;      // lower case
    bool credentials = false;   // user information ("user:password@") was written
    std::string userInfo;    // that information as written, without its "@"
    std::string host;        // lower case; an IPv6 address in brackets
    int port = 0;            // as written, else the scheme's own (80 for http, 443 for https), else 0
    bool portWritten = false;
    std::string path;        // "/" when none is written
    bool hasQuery = false;   // a "?" was written
    std::string query;       // without its "?"
    std::string fragment;    // without its "#"

    // "scheme://host[:port]", with the port only where it is not the scheme's own.
    std::string origin() const;
    // The path with its query: what a request line carries.
    std::string pathAndQuery() const;
};

// None for text that is not an absolute address with a scheme and a host ("scheme://host...");
// schemes of every kind are taken apart, so callers decide which they accept. A raw space is taken
// outside the scheme and host, as the service's own addresses carry one (an unencoded number or name).
std::optional<Parts> parse(std::string_view text);

// The scheme (lower case) of text that reads as "scheme://...", also where it has no host ("file:///x").
std::optional<std::string> schemeOf(std::string_view text);

// What follows "scheme://" in text that starts so, the scheme written in any case (`scheme` in lower
// case); none for text that does not. The test of an address's scheme by its prefix.
std::optional<std::string_view> afterScheme(std::string_view text, std::string_view scheme);
// Whether text starts with "http://" or "https://", in any case.
bool isHttpAddress(std::string_view text);

// A reference ("x", "/x", "//host/x", "?q", or an absolute address) resolved against an absolute base
// address; none when the base is not one or the result does not parse.
std::optional<std::string> resolve(std::string_view base, std::string_view reference);

}  // namespace platform::url
