#include "discovery/WebPageSupport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "CloudAPI/Classes/CAClientServices.h"
#include "platform/net/url_parts.h"

namespace web_page {

std::string maskSecrets(std::string_view text) {
    std::string out(text);
    for (const std::string_view name : {"sessionKey=", "accessToken="}) {
        std::size_t at = 0;
        while ((at = out.find(name, at)) != std::string::npos) {
            // Only a parameter's own name: at the start or after "?", "&", ";" or "%26".
            const bool starts = at == 0 || out[at - 1] == '?' || out[at - 1] == '&' || out[at - 1] == ';' ||
                                (at >= 3 && (out.compare(at - 3, 3, "%26") == 0 || out.compare(at - 3, 3, "%3F") == 0));
            at += name.size();
            if (!starts) continue;
            std::size_t end = at;
            while (end < out.size() && out[end] != '&' && out[end] != '#' && out[end] != ' ' && out[end] != '"' &&
                   out.compare(end, 3, "%26") != 0)
                ++end;
            out.replace(at, end - at, "***");
        }
    }
    // The same names percent-encoded inside another address ("sessionKey%3D...").
    for (const std::string_view name : {"sessionKey%3D", "accessToken%3D"}) {
        std::size_t at = 0;
        while ((at = out.find(name, at)) != std::string::npos) {
            at += name.size();
            std::size_t end = at;
            while (end < out.size() && out[end] != '&' && out.compare(end, 3, "%26") != 0 && out[end] != ' ') ++end;
            out.replace(at, end - at, "***");
        }
    }
    return out;
}

void debugLog(std::string_view line) {
    const std::string masked = maskSecrets(line);
    std::fprintf(stderr, "%s\n", masked.c_str());
}

std::string origin(std::string_view url) {
    const auto parts = platform::url::parse(url);
    return parts ? parts->origin() : std::string();
}

bool isServiceHost(std::string_view url) {
    const std::string page = origin(url);
    if (page.empty()) return false;
    for (const CAOutsideService service : {CAOutsideService::MobileWeb, CAOutsideService::HelpWeb}) {
        const std::string host = origin(CAClientServices::url(service));
        if (!host.empty() && host == page) return true;
    }
    return false;
}

}  // namespace web_page
