// Photo-library address helpers of Util.
#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>

#include "platform/device/photo_library.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "storage/Util.h"

namespace {

constexpr std::string_view kAssetsLibraryScheme = "assets-library";

// The scheme of an address: what stands before its first ":", when there is one.
std::optional<std::string_view> schemeOf(std::string_view url) {
    const auto colon = url.find(':');
    // A colon in first place leaves an empty scheme, which is answered as none: "a:b" gives "a",
    // while ":b" gives none.
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    return url.substr(0, colon);
}

// The query of an address: from after its first "?" to a "#"; none without a "?".
std::optional<std::string_view> queryOf(std::string_view url) {
    const auto fragment = url.find('#');
    // Without a "#" the position is npos and the whole address stays. Cutting first means a "?"
    // inside the fragment is not taken for a query: "a#b?c" has none.
    const std::string_view beforeFragment = url.substr(0, fragment);
    const auto mark = beforeFragment.find('?');
    if (mark == std::string_view::npos) return std::nullopt;
    return beforeFragment.substr(mark + 1);
}

bool bothNonEmptyAndEqual(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // Testing one side for emptiness is enough, because the comparison then rules out an empty
    // other side.
    return a && b && !a->empty() && *a == *b;
}

// Asks the library and waits for its answer: on the main thread the run loop turns meanwhile (the
// answer wakes it), elsewhere the thread blocks. A failure answers none.
template <class T, class Ask>
std::shared_ptr<const T> waitFor(const Ask& ask) {
    struct Answer {
        std::mutex mutex;
        std::condition_variable answered;
        bool done = false;
        std::shared_ptr<const T> found;
    };
    // Both callbacks own a share of the answer, so it stays valid for them even if the library
    // holds or calls them after this function has returned.
    const auto answer = std::make_shared<Answer>();
    // Null off the main thread; this one value decides both how the wait is done and whether
    // finish has a loop to wake.
    const auto waitingLoop = platform::RunLoop::isMainThread() ? platform::RunLoop::currentShared() : nullptr;
    const auto finish = [answer, waitingLoop](std::shared_ptr<const T> found) {
        {
            std::lock_guard lock(answer->mutex);
            answer->found = std::move(found);
            answer->done = true;
        }
        answer->answered.notify_all();
        // The loop waits without a time limit, so setting the flag alone would not end its turn.
        // The empty task wakes it, and it is posted after the flag is set so that the next check
        // sees the answer.
        if (waitingLoop) waitingLoop->post([] {});
    };
    ask([finish](std::shared_ptr<const T> found) { finish(std::move(found)); },
        [finish](const platform::Error&) { finish(nullptr); });
    const auto isDone = [&answer] {
        std::lock_guard lock(answer->mutex);
        return answer->done;
    };
    if (waitingLoop) {
        while (!isDone()) waitingLoop->runOnce(std::numeric_limits<double>::infinity());
    } else {
        // The predicate is checked under the lock before sleeping, so an answer that came before
        // this line is not lost.
        std::unique_lock lock(answer->mutex);
        answer->answered.wait(lock, [&answer] { return answer->done; });
    }
    std::lock_guard lock(answer->mutex);
    return answer->found;
}

}  // namespace

std::optional<std::string> Util::getAssetIdWihtUrl(std::optional<std::string_view> url) {
    // An address without a scheme yields none, which also differs from the constant, so one
    // comparison rejects both cases. The match is case-sensitive.
    if (!url || schemeOf(*url) != kAssetsLibraryScheme) return std::nullopt;
    const auto query = queryOf(*url);
    if (!query) return std::nullopt;
    // Names and values go into one flat list: "id=AB&ext=JPG" becomes id, AB, ext, JPG and the
    // answer is "AB". The id has to be the first parameter; "ext=JPG&id=AB" gives none.
    std::vector<std::string> parts;
    for (const auto& pair : platform::text::split(*query, "&"))
        for (auto& part : platform::text::split(pair, "=")) parts.push_back(std::move(part));
    if (parts.size() >= 2 && parts[0] == "id") return parts[1];
    return std::nullopt;
}

bool Util::assetUrl(std::optional<std::string_view> url, std::optional<std::string_view> otherUrl) {
    return url && otherUrl && bothNonEmptyAndEqual(getAssetIdWihtUrl(url), getAssetIdWihtUrl(otherUrl));
}

std::optional<std::string> Util::persistentIdForGroupURL(std::optional<std::string_view> url) {
    if (!url) return std::nullopt;
    const auto query = queryOf(*url);
    if (!query) return std::nullopt;
    // The answer is the whole first parameter with its name, so "id=G1&x=2" gives "id=G1". It
    // serves for comparing groups, not as a bare id.
    return platform::text::split(*query, "&").front();
}

bool Util::isAssetsGroupUrl(std::optional<std::string_view> url, std::optional<std::string_view> otherUrl) {
    return url && otherUrl && bothNonEmptyAndEqual(persistentIdForGroupURL(url), persistentIdForGroupURL(otherUrl));
}

bool Util::findGroupUrl(std::optional<std::string_view> url, const std::vector<std::string>& list) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& entry) { return isAssetsGroupUrl(url, entry); });
}

// Every entry of the same group is erased, not just the first; the result tells whether at least
// one went. A url without a query matches nothing and leaves the list as it was.
bool Util::removeGroupUrl(std::optional<std::string_view> url, std::vector<std::string>& list) {
    return std::erase_if(list, [&](const std::string& entry) { return isAssetsGroupUrl(url, entry); }) > 0;
}

std::shared_ptr<const platform::Asset> Util::assetForURL(std::string_view url, const platform::PhotoLibrary* library) {
    if (!library) return nullptr;
    // The lambda may capture by reference because waitFor calls it before it starts to wait.
    return waitFor<platform::Asset>([&](auto result, auto failure) {
        library->assetForURL(std::string(url), std::move(result), std::move(failure));
    });
}

std::shared_ptr<const platform::AssetsGroup> Util::groupForURL(std::string_view url,
                                                               const platform::PhotoLibrary* library) {
    if (!library) return nullptr;
    return waitFor<platform::AssetsGroup>([&](auto result, auto failure) {
        library->groupForURL(std::string(url), std::move(result), std::move(failure));
    });
}

std::optional<std::string> Util::suffixByAsset(const std::shared_ptr<const platform::Asset>& asset) {
    if (!asset || !asset->defaultRepresentation) return std::nullopt;
    const auto mimeType = platform::mimeTypeForUTI(asset->defaultRepresentation->uti);
    if (!mimeType) return std::nullopt;
    // For "image/jpeg" the slash is at 5 and the text from 6 on is "jpeg". Without a slash npos +
    // 1 wraps to 0, so the whole type is returned.
    return mimeType->substr(mimeType->rfind('/') + 1);
}
