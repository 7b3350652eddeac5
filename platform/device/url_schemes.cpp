/*
 * Keeps one process-wide record of installed schemes, opened addresses and the incoming receiver,
 * guarded by a single mutex. Installed schemes are stored and looked up in lower case, and an
 * outgoing address is judged against them before it is recorded. Incoming addresses go straight to
 * the receiver and are not recorded.
 */
#include "platform/device/url_schemes.h"

#include <mutex>
#include <set>

#include "platform/foundation/text.h"

namespace platform {
namespace {

struct State {
    std::mutex mutex;
    std::set<std::string> installed;   // lower-case
    std::vector<std::string> opened;
    std::function<bool(const std::string&)> handler;
};

State& state() {
    static auto* s = new State;
    return *s;
}

}  // namespace

std::string UrlSchemes::schemeOf(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    return std::string(url.substr(0, colon));
}

void UrlSchemes::setInstalled(const std::string& scheme, bool installed) {
    std::lock_guard lock(state().mutex);
    if (installed) {
        state().installed.insert(text::lowercase(scheme));
    } else {
        state().installed.erase(text::lowercase(scheme));
    }
}

bool UrlSchemes::canOpenURL(std::string_view url) {
    const std::string scheme = text::lowercase(schemeOf(url));
    std::lock_guard lock(state().mutex);
    return !scheme.empty() && state().installed.contains(scheme);
}

bool UrlSchemes::openURL(std::string_view url) {
    // Asked before the lock is taken: canOpenURL() locks the same non-recursive mutex, so calling
    // it below would deadlock. An address that no app answers is recorded too.
    const bool answered = canOpenURL(url);
    std::lock_guard lock(state().mutex);
    state().opened.emplace_back(url);
    return answered;
}

std::vector<std::string> UrlSchemes::openedURLs() {
    std::lock_guard lock(state().mutex);
    return state().opened;
}

void UrlSchemes::setIncomingHandler(std::function<bool(const std::string& url)> handler) {
    std::lock_guard lock(state().mutex);
    state().handler = std::move(handler);
}

bool UrlSchemes::deliverIncomingURL(const std::string& url) {
    std::function<bool(const std::string&)> handler;
    {
        std::lock_guard lock(state().mutex);
        // Copied out so that the receiver runs unlocked and may call UrlSchemes itself.
        handler = state().handler;
    }
    return handler && handler(url);
}

void UrlSchemes::reset() {
    std::lock_guard lock(state().mutex);
    state().installed.clear();
    state().opened.clear();
    state().handler = nullptr;
}

}  // namespace platform
