// Other apps reached by URL scheme: a stand-in whose outside side the host and tests play. They
// register the schemes that an installed app answers, read the URLs the app opened, and hand URLs
// to the app as another app would. Thread-safe.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class UrlSchemes {
public:
    // The scheme of an address ("AurinAccountClient" of "AurinAccountClient://?a=1"); empty when it has none.
    static std::string schemeOf(std::string_view url);

    // Whether an installed app answers the scheme (compared without case).
    static void setInstalled(const std::string& scheme, bool installed);
    static bool canOpenURL(std::string_view url);
    // Records the address and answers whether an installed app took it.
    static bool openURL(std::string_view url);
    static std::vector<std::string> openedURLs();

    // The app's receiver of incoming addresses (its delegate's open-URL operation).
    static void setIncomingHandler(std::function<bool(const std::string& url)> handler);
    // Hands the address to the app's receiver on the calling thread; false without a receiver.
    static bool deliverIncomingURL(const std::string& url);

    // No installed apps, no opened addresses, no receiver (tests).
    static void reset();
};

}  // namespace platform
