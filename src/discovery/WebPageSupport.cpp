/*
 * Hides query values in log lines before they reach stderr, and decides by comparing origins
 * whether a page belongs to one of the two listed web services.
 */
#include "discovery/WebPageSupport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "CloudAPI/Classes/CAClientServices.h"
#include "platform/net/url_parts.h"

namespace web_page {

// For p?id=7&x=&flag#top the result is p?id=***&x=&flag#top: only a non-empty value after "=" is
// replaced, while names, separators and the fragment are copied.
std::string maskQueryValues(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Word by word: in a word with a query, each value up to the next "&" or the fragment.
    std::size_t at = 0;
    while (at < text.size()) {
        // The min turns a failed find into the end of the text; the fragment and pair searches
        // below do the same with their own limits.
        const std::size_t end = std::min(text.find_first_of(" \t\r\n\"'", at), text.size());
        const std::string_view word = text.substr(at, end - at);
        const std::size_t query = word.find('?');
        if (query == std::string_view::npos) {
            out.append(word);
        } else {
            out.append(word.substr(0, query + 1));
            const std::size_t fragment = std::min(word.find('#', query), word.size());
            std::size_t pair = query + 1;
            while (pair < fragment) {
                const std::size_t next = std::min(word.find('&', pair), fragment);
                const std::string_view field = word.substr(pair, next - pair);
                const std::size_t equals = field.find('=');
                out.append(field.substr(0, equals == std::string_view::npos ? field.size() : equals + 1));
                if (equals != std::string_view::npos && equals + 1 < field.size()) out.append("***");
                if (next < fragment) out.push_back('&');
                // After the last pair this is fragment + 1, which ends the loop.
                pair = next + 1;
            }
            out.append(word.substr(fragment));
        }
        if (end < text.size()) out.push_back(text[end]);
        at = end + 1;
    }
    return out;
}

void debugLog(std::string_view line) {
    // The copy is also null-terminated, as %s needs and a string_view does not promise.
    const std::string masked = maskQueryValues(line);
    std::fprintf(stderr, "%s\n", masked.c_str());
}

std::string origin(std::string_view url) {
    const auto parts = platform::url::parse(url);
    return parts ? parts->origin() : std::string();
}

bool isServiceHost(std::string_view url) {
    const std::string page = origin(url);
    // An address that cannot be parsed has an empty origin, which must not match a service whose
    // own address gives an empty one.
    if (page.empty()) return false;
    for (const CAOutsideService service : {CAOutsideService::MobileWeb, CAOutsideService::HelpWeb}) {
        const std::string host = origin(CAClientServices::url(service));
        if (!host.empty() && host == page) return true;
    }
    return false;
}

}  // namespace web_page
