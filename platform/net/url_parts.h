// An address taken apart the way the HTTP exchange reads it (libcurl's URL parser), so that the host,
// port and scheme a decision is made on are the ones a fetch goes to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::url {

struct Parts {
    std::string scheme;      // lower case
    bool credentials = false;   // user information ("user:password@") was written
    std::string host;        // lower case; an IPv6 address in brackets
    int port = 0;            // as written, else the scheme's own (80 for http, 443 for https), else 0
    bool portWritten = false;
    std::string path;        // "/" when none is written
    std::string query;       // without its "?"
    std::string fragment;    // without its "#"

    // "scheme://host[:port]", with the port only where it is not the scheme's own.
    std::string origin() const;
};

// None for text that is not an absolute address with a scheme and a host ("scheme://host...");
// schemes of every kind are taken apart, so callers decide which they accept.
std::optional<Parts> parse(std::string_view text);

}  // namespace platform::url
