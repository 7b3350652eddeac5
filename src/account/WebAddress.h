// An http or https address taken apart, for deciding whether it belongs to one of the service's
// own sites: the lower-case scheme and host, the port (80 or 443 when none is written) and the path
// (from the first "/" of the address up to its query or fragment, "/" when there is none).
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct WebAddress {
    std::string scheme;
    std::string host;
    int port = 0;
    std::string path;

    // None for any other scheme, an empty host, user information ("@"), a backslash, or a port that
    // is not a number from 1 to 65535.
    static std::optional<WebAddress> parse(std::string_view text);

    // The same host and port, exactly (no sub-domain, no other port).
    bool sameSite(const WebAddress& other) const { return host == other.host && port == other.port; }
};
